#pragma once
// Float -> integer conversions that never hit undefined behaviour, and the IEEE
// total order of f64.

#include <bit>
#include <cmath>
#include <compare>
#include <concepts>
#include <limits>

#include "wq_base/types.h"

namespace wq {

// Converts with truncation toward zero, saturating: NaN gives 0, values below
// the type's range give its minimum, values above give its maximum.
template <std::integral I>
constexpr I sat_cast(f64 v) noexcept {
  if (v != v) return 0;
  constexpr f64 lo = static_cast<f64>(std::numeric_limits<I>::min());
  // 2^bits for unsigned, 2^(bits-1) for signed: the first value out of range.
  constexpr f64 hi_excl = static_cast<f64>(std::numeric_limits<I>::max() / 2 + 1) * 2.0;
  if (v <= lo) return std::numeric_limits<I>::min();
  if (v >= hi_excl) return std::numeric_limits<I>::max();
  return static_cast<I>(v);
}

template <std::integral I>
constexpr I sat_cast(f32 v) noexcept {
  return sat_cast<I>(static_cast<f64>(v));
}

// The key of the IEEE 754 totalOrder predicate: -NaN < -inf < ... < -0 < +0 < ... < +inf < +NaN.
constexpr i64 total_order_key(f64 v) noexcept {
  i64 bits = std::bit_cast<i64>(v);
  bits ^= static_cast<i64>(static_cast<u64>(bits >> 63) >> 1);
  return bits;
}

constexpr std::strong_ordering total_cmp(f64 a, f64 b) noexcept { return total_order_key(a) <=> total_order_key(b); }

constexpr bool total_less(f64 a, f64 b) noexcept { return total_order_key(a) < total_order_key(b); }

}  // namespace wq
