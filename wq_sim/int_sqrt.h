#pragma once
// Integer square roots for the rules that measure distances on whole tiles.

#include <algorithm>

#include "wq_base/types.h"

namespace wq::sim {

// The largest r with r * r <= x.
inline u64 int_sqrt(u64 x) {
  u64 lo = 0, hi = std::min<u64>(x, 0xFFFF'FFFF);
  while (lo < hi) {
    const u64 mid = lo + (hi - lo + 1) / 2;
    if (mid * mid <= x) {
      lo = mid;
    } else {
      hi = mid - 1;
    }
  }
  return lo;
}

}  // namespace wq::sim
