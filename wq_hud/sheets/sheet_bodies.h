#pragma once
// The head every sheet body starts with: the title row with its close button,
// then a line. The bodies themselves stand beside their panels (the realms
// list, "How to play", the settings, "Most wins", a mode's rules); the openers
// around them own the frame and the closing.

#include <string_view>
#include <utility>
#include <string_view>

#include "wq_base/types.h"

#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {


// What every sheet body gets from its opener: its content width, its title and
// the flag its close button sets (never cleared here; the opener closes).
// A sheet whose opener gives it a subtitle shows it under the title row.
struct SheetHead {
  f32 width = 0;
  std::string_view title;
  bool& close;
  std::string_view subtitle = {};
};

inline constexpr ui::Color32 SHEET_TITLE_COLOUR = ui::Color32::from_rgb(242, 244, 248);
// The head's height with its least title row: the row (32) and the line's spacing (6).
inline constexpr f32 SHEET_HEAD_HEIGHT = 32 + 6;

// The title row, exactly the head's width: the sheets' title bar
// (`sheet_title_bar`) with its close button and the desktop sizes, setting
// `close` when clicked. Returns the row and the title's width.
std::pair<ui::Rect, f32> sheet_head_row(ui::Ui& ui, const SheetHead& head);
// The line under the head across the width, with the default spacing of 6.
void sheet_separator(ui::Ui& ui, f32 width);
// The title row, the subtitle when there is one, and the line: what every body
// but the realms list starts with.
void sheet_head(ui::Ui& ui, const SheetHead& head);

}  // namespace wq::hud
