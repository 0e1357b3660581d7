#pragma once
// One line of the phone's goal gauge: a dim caption at the left, the value at
// the right (its m:ss clocks in amber, red on alarm) and a thin progress bar
// under them. A row too narrow takes the value in the small font and drops the
// caption when even that does not fit.

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud {

// Whether the value is laid out again small and whether the caption shows,
// from the widths of the caption, the value in each font and the row.
struct GoalRowFit {
  bool small_value = false;
  bool caption_shown = true;
  friend bool operator==(const GoalRowFit&, const GoalRowFit&) = default;
};
GoalRowFit goal_row_fit(f32 caption_width, f32 value_width, f32 small_value_width, f32 row_width, f32 scale);
// The filled part of the bar: max(progress × width, 4 × scale) with the
// progress clamped to 0..1; none when that is 0.
std::optional<f32> goal_bar_fill(f32 progress, f32 row_width, f32 scale);

void goal_gauge_row(ui::Painter& painter, ui::Rect row, std::string_view caption, std::string_view value, f32 progress,
                    bool alarm, f32 scale);

}  // namespace wq::hud
