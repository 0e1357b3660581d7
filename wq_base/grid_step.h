#pragma once
// A walk over whole steps of a progress whose steps are b / c long: the
// landing boats' pace and the campaign's lesson walk take the same steps.

#include <algorithm>
#include <utility>

#include "wq_base/types.h"

namespace wq {

// One step of a progress whose steps are b / c long, from a: with b and c at
// least 1 and k = ceil(a c / b), the whole part and the remainder of (k + 1) b / c.
inline std::pair<u64, u64> next_grid_step(u64 a, u32 b, u32 c) {
  const u64 bb = std::max<u32>(b, 1);
  const u64 cc = std::max<u32>(c, 1);
  const unsigned __int128 num = static_cast<unsigned __int128>(a) * cc;
  const unsigned __int128 k = (num + bb - 1) / bb;
  const unsigned __int128 next = (k + 1) * bb;
  return {static_cast<u64>(next / cc), static_cast<u64>(next % cc)};
}

}  // namespace wq
