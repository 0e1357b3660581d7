#pragma once
// One line of the goal gauge in the phone's look: the caption and the value
// (its clocks in amber) over a thin progress bar.

#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::phone {

// Draws into `rect` (clipped to it): the caption at the left and the value at
// the right on the line 0.34 of the way down, the value smaller (and the caption
// left out) when both do not fit; the bar from 0.62 of the way down, 6 s tall,
// filled up to `progress` (at least 4 s when above 0) in the value's colour,
// which is red with `alarm`.
void goal_row(ui::Painter& painter, ui::Rect rect, std::string_view caption, std::string_view value, f32 progress,
              bool alarm, f32 s);

}  // namespace wq::hud::phone
