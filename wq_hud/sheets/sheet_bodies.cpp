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

ui::Rect realms_grid_body(ui::Ui& ui, const std::array<f32, 9>& widths, std::span<const f32> row_heights,
                          const std::function<void(ui::Ui&, usize, const std::array<ui::Rect, 9>&)>& row) {
  constexpr ui::Color32 REALMS_GRID_STRIPE = ui::Color32::from_rgba_premultiplied(9, 10, 10, 10);
  f32 grid_width = 0;
  for (usize c = 0; c < widths.size(); ++c) grid_width += widths[c] + (c > 0 ? REALMS_GRID_SPACING_X : 0);
  f32 grid_height = 0;
  for (usize r = 0; r < row_heights.size(); ++r) grid_height += row_heights[r] + (r > 0 ? REALMS_GRID_SPACING_Y : 0);
  const ui::Pos2 origin = ui.available_rect_before_wrap().min;
  const ui::Rect outer = ui::Rect::from_min_size(origin, {grid_width, grid_height});
  f32 top = origin.y;
  for (usize r = 0; r < row_heights.size(); ++r) {
    const f32 h = row_heights[r];
    if (r % 2 == 1)
      ui.painter().rect_filled(ui::Rect::from_min_size({origin.x, top}, {grid_width, h}), ui::CornerRadius::same(4),
                               REALMS_GRID_STRIPE);
    std::array<ui::Rect, 9> cells;
    f32 x = origin.x;
    for (usize c = 0; c < widths.size(); ++c) {
      cells[c] = ui::Rect::from_min_size({x, top}, {widths[c], h});
      x += widths[c] + REALMS_GRID_SPACING_X;
    }
    row(ui, r, cells);
    top += h + REALMS_GRID_SPACING_Y;
  }
  ui.allocate_rect_with_id(outer, ui::Id::make("realms_grid"), ui::Sense::hover());
  return outer;
}

}  // namespace wq::hud
