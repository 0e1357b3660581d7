#pragma once
// 64-bit identifiers of widgets, areas, layers and memory slots. An id is made
// from a source (text or number) and usually combined with its parent's id, so
// that two widgets named alike under different parents stay apart.

#include <functional>
#include <string_view>

#include "wq_base/types.h"

namespace wq::ui {

class Id {
 public:
  constexpr Id() = default;
  // The id of a text (its bytes hashed).
  static Id make(std::string_view source);
  // The id of a number.
  static Id make(u64 source);
  static constexpr Id from_value(u64 v) { return Id(v); }
  static constexpr Id null() { return Id(0); }

  // This id combined with a child source.
  Id with(std::string_view child) const;
  Id with(u64 child) const;
  Id with(Id child) const;

  constexpr u64 value() const { return value_; }
  constexpr bool is_null() const { return value_ == 0; }
  friend constexpr bool operator==(Id, Id) = default;
  friend constexpr auto operator<=>(Id, Id) = default;

 private:
  constexpr explicit Id(u64 v) : value_(v) {}
  u64 value_ = 0;
};

// Bytes hashed as the ids hash them (FNV-1a 64, then a finaliser).
u64 hash_bytes(std::string_view bytes);
// Two hashes combined, order-sensitive.
u64 hash_combine(u64 a, u64 b);

}  // namespace wq::ui

template <>
struct std::hash<wq::ui::Id> {
  std::size_t operator()(wq::ui::Id id) const noexcept { return static_cast<std::size_t>(id.value()); }
};
