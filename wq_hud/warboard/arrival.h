#pragma once
// When a landing boat arrives, for the war board: the ticks a `Transport` still
// needs (the view's overlays count them) and the seconds they make.

#include <optional>

#include "wq_base/types.h"
#include "wq_view/landings.h"

namespace wq::hud {

// The landing boats' remaining ticks belong to the view's overlays.
using view::pace_next_step;
using view::steps_to_finish;

// Ticks as whole seconds at 10 ticks a second, a part second counting as one.
constexpr u32 seconds_rounded_up(u32 ticks) { return ticks / 10 + (ticks % 10 != 0 ? 1 : 0); }

}  // namespace wq::hud
