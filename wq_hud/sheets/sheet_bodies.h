#pragma once
// The bodies that sheets and pages hand their space to: the head every sheet
// body starts with (the title row with its close button, then a line), the
// "How to play", settings and "Most wins" sheets' contents, a mode's rules card
// and the settings panel as the settings page shows it. Each sizes itself and
// draws; the openers around them own the frame and the closing.

#include <span>
#include <utility>
#include <string_view>

#include "wq_base/types.h"

#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;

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

// The title row: the width set to exactly the head's, the title in the display
// font at 20, the row at least 32 tall, the close button at its right (id from
// "sheet_close" and the title) setting `close` when clicked. Returns the row
// and the title's width.
std::pair<ui::Rect, f32> sheet_title_row(ui::Ui& ui, const SheetHead& head);
// The line under the head across the width, with the default spacing of 6.
void sheet_separator(ui::Ui& ui, f32 width);
// The title row, the subtitle when there is one, and the line: what every body
// but the realms list starts with.
void sheet_head(ui::Ui& ui, const SheetHead& head);

// The settings sheets: the head, then the settings panel in a themed scroll
// area `max_height` tall, in one column on touch screens, or in `columns` at
// the available width less 24 on the desktop.
void settings_sheet_body_touch(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud);
void settings_sheet_body(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud, usize columns);

// The rules card of `mode` on `map`, `width` − 12 × `scale` wide at that scale;
// sets `close` when its Back was pressed, and never clears it.
void mode_rules_sheet_body(ui::Ui& ui, f32 width, f32 scale, u8 mode, std::string_view map, bool& close);

// The settings panel in one column, as the settings page shows it.
void settings_page_body(ui::Ui& ui, Hud& hud);

}  // namespace wq::hud
