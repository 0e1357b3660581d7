#pragma once
// A sum over a log of timed amounts: what a selected Airport lost lately.

#include <span>
#include <utility>

#include "wq_base/types.h"

namespace wq::hud {

// The amounts of the entries (tick, amount) whose tick + `window` is past `at`:
// the last `window` ticks before `at` and any later ones, in 32-bit arithmetic.
u32 windowed_sum(std::span<const std::pair<u32, u32>> log, u32 at, u32 window);

}  // namespace wq::hud
