#pragma once
// 64-bit FNV-1a with the standard offset basis and prime: the content hash of
// the embedded map bundle's files and of the map-file log lines.

#include <span>
#include <string_view>

#include "wq_base/types.h"

namespace wq {

inline constexpr u64 FNV64_OFFSET_BASIS = 0xcbf29ce484222325ULL;
inline constexpr u64 FNV64_PRIME = 0x100000001b3ULL;

// An FNV-1a hash fed in pieces: hashing "ab" equals hashing "a" then "b".
class Fnv1a64 {
 public:
  constexpr void update(std::span<const u8> bytes) {
    for (u8 b : bytes) {
      state_ ^= b;
      state_ *= FNV64_PRIME;
    }
  }
  constexpr void update(std::string_view text) {
    for (char c : text) {
      state_ ^= static_cast<u8>(c);
      state_ *= FNV64_PRIME;
    }
  }
  // The value as 8 bytes, least significant first.
  constexpr void update_u64_le(u64 v) {
    for (int i = 0; i < 8; ++i) {
      state_ ^= static_cast<u8>(v >> (8 * i));
      state_ *= FNV64_PRIME;
    }
  }
  constexpr u64 value() const { return state_; }

 private:
  u64 state_ = FNV64_OFFSET_BASIS;
};

constexpr u64 fnv1a64(std::span<const u8> bytes) {
  Fnv1a64 h;
  h.update(bytes);
  return h.value();
}
constexpr u64 fnv1a64(std::string_view text) {
  Fnv1a64 h;
  h.update(text);
  return h.value();
}

}  // namespace wq
