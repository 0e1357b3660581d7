#pragma once
// The GUI's timings for fingers: a quicker tooltip and a shorter press that
// still counts as a click, and the touch flag kept for the widgets to read.

#include "wq_ui/gui/context.h"

namespace wq::ui {

// Sets the timings for touch (or for a mouse); writes only what differs.
void apply_touch_timing(Context& ctx, bool touch);
// The flag as the last `apply_touch_timing` left it (false before any).
bool touch_timing_flag(const Context& ctx);

}  // namespace wq::ui
