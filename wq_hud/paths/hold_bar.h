#pragma once
// The small painters under and on the path cards: the hold bar that fills while
// held, the "Not now" / "Close" link, and the rubber stamp on the chosen card.

#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::paths {

// The fill's width for the progress; none drawn at 0.5 points or less.
f32 hold_fill_width(ui::Rect bar, f32 progress);
void draw_hold_bar(ui::Painter& painter, ui::Rect bar, f32 scale, f32 progress, std::string_view label);
void draw_dismiss_link(ui::Painter& painter, ui::Rect rect, f32 scale, std::string_view label, bool hovered);

// The stamp at tau: opacity (at most 0.7), size factor (1.8 down to 1) and text size.
struct StampLook {
  f32 opacity = 0;
  f32 grow = 1;
};
StampLook stamp_look(f64 tau);
// The centre of line n of `count` lines around the stamp's centre.
ui::Pos2 stamp_line_centre(ui::Pos2 centre, usize n, usize count, f32 scale, f32 grow);
void draw_choice_stamp(ui::Painter& painter, ui::Pos2 centre, f32 stamp_width, f32 scale, const std::vector<std::string>& lines,
                       f64 tau);
// The stamp's text size for its widest line: from 11 x scale x grow down by
// halves while too wide, not below 8 x scale.
f32 stamp_text_size(ui::Painter& painter, const std::vector<std::string>& lines, f32 radius, f32 scale, f32 grow);

}  // namespace wq::hud::paths
