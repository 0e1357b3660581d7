#include "wq_hud/sheets/sheet_bodies.h"

#include "wq_hud/menus/rules_card.h"
#include "wq_hud/settings/panel.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

namespace {

// A child column of the given width under the cursor; the cursor moves below it.
template <class Body>
void in_column(ui::Ui& ui, f32 width, Body&& body) {
  const ui::Pos2 at = ui.available_rect_before_wrap().min;
  ui::Ui column = ui.child_ui(ui::Rect{at, {at.x + std::max(width, 0.0f), at.y + 100000}}, ui::Layout::top_down());
  body(column);
  ui.advance_cursor_after_rect(column.min_rect());
}

}  // namespace

void mode_rules_sheet_body(ui::Ui& ui, f32 width, f32 scale, u8 mode, std::string_view map, bool& close) {
  in_column(ui, width - 12 * scale, [&](ui::Ui& column) {
    if (mode_rules_card(column, mode, map, {.scale = scale})) close = true;
  });
}

void settings_page_body(ui::Ui& ui, Hud& hud) { settings_panel(ui, hud, 1); }

void settings_sheet_body(ui::Ui& ui, Hud& hud, usize columns) {
  in_column(ui, ui.available_width() - 24, [&](ui::Ui& column) { settings_panel(column, hud, columns); });
}

}  // namespace wq::hud
