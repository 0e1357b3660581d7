#pragma once
// 64-bit FNV-1a with the standard offset basis and prime: the content hash of
// the embedded map bundle's files and of the map-file log lines.

#include <span>
#include <string_view>

#include "wq_base/types.h"

namespace wq {

inline constexpr u64 FNV64_OFFSET_BASIS = 0xcbf29ce484222325ULL;
inline constexpr u64 FNV64_PRIME = 0x100000001b3ULL;

// FNV64_PRIME to the powers 0 to 8.
inline constexpr u64 FNV64_PRIME_POWERS[9] = {
    1,
    FNV64_PRIME,
    FNV64_PRIME * FNV64_PRIME,
    FNV64_PRIME * FNV64_PRIME * FNV64_PRIME,
    FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME,
    FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME,
    FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME,
    FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME,
    FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME * FNV64_PRIME,
};

// Folds the value's eight bytes, lowest first, into a running FNV-1a state.
// A zero byte only multiplies the state by the prime, so the zero bytes above
// the highest set one are folded as one multiplication by the prime's power:
// most words hashed are small (the match state hash's ticks, tiles, realms),
// and the fold is a chain of dependent multiplications that this shortens.
// Inlined, with the compiler's own count of leading zeros and a plain table,
// even in an unoptimised build: the determinism check's -O0 build folds the
// match state of every step, and calls there were most of its run.
[[gnu::always_inline]] constexpr inline void fnv_fold_u64(u64& state, u64 value) {
  const int lead = value == 0 ? 64 : __builtin_clzll(value);
  const int bytes = (71 - lead) / 8;  // up to the highest set byte; 0 for 0
  for (int i = 0; i < bytes; ++i) {
    state ^= (value >> (8 * i)) & 0xFF;
    state *= FNV64_PRIME;
  }
  state *= FNV64_PRIME_POWERS[8 - bytes];
}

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
  constexpr void update_u64_le(u64 v) { fnv_fold_u64(state_, v); }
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
