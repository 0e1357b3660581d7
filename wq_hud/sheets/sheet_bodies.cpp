#include "wq_hud/sheets/sheet_bodies.h"

#include <algorithm>

#include "wq_hud/areas/bodies.h"
#include "wq_hud/menus/rules_card.h"
#include "wq_hud/settings/panel.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"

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

constexpr f32 SHEET_ROW_LEAST = 32;
constexpr f32 SHEET_CLOSE_SIDE = 28;
constexpr f32 SHEET_SPACING = 6;

}  // namespace

std::pair<ui::Rect, f32> sheet_title_row(ui::Ui& ui, const SheetHead& head) {
  const auto title = ui.ctx().layout_no_wrap(std::string(head.title), ui::display_font(20), SHEET_TITLE_COLOUR);
  const f32 row_h = std::max(SHEET_ROW_LEAST, title->size().y);
  const auto [row, placed] = ui.allocate_exact_size({head.width, row_h}, ui::Sense::hover());
  const ui::Rect text = ui::Rect::from_min_size({row.min.x, row.center().y - title->size().y / 2}, title->size());
  ui.painter().galley(text.min, title, SHEET_TITLE_COLOUR);
  ui.interact(text, ui.id().with("sheet_title").with(head.title), ui::Sense::hover())
      .widget_info(ui::WidgetInfo::labeled(ui::WidgetType::Label, true, std::string(head.title)));
  ui::Ui corner = ui.child_ui_with_id(row, ui::Layout::right_to_left(ui::Align::Center),
                                      ui.id().with("sheet_close").with(head.title));
  const ui::Response close = ui::close_button(corner, SHEET_CLOSE_SIDE);
  if (close.clicked()) {
    head.close = true;
    ui::surrender_widget_focus(ui.ctx(), close.id());
  }
  return {row, title->size().x};
}

void sheet_separator(ui::Ui& ui, f32 width) {
  ui.add_space(SHEET_SPACING / 2);
  const ui::Rect at = ui.available_rect_before_wrap();
  ui.painter().hline(at.min.x, at.min.x + width, at.min.y, ui::Stroke{1, ui::RIM});
  ui.add_space(SHEET_SPACING / 2);
}

void sheet_head(ui::Ui& ui, const SheetHead& head) {
  sheet_title_row(ui, head);
  if (!head.subtitle.empty())
    ui::Label(ui::LayoutJob::simple_singleline(std::string(head.subtitle), ui::body_font(13), ui::SOFT_OUTLINE)).ui(ui);
  sheet_separator(ui, head.width);
}

void settings_sheet_body_touch(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud) {
  sheet_head(ui, head);
  shrinking_scroll(ui, "settings_scroll", head.width, max_height,
                   [&](ui::Ui& content) { settings_panel(content, hud, 1); });
}

void settings_sheet_body(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud, usize columns) {
  sheet_head(ui, head);
  shrinking_scroll(ui, "settings_scroll", head.width, max_height, [&](ui::Ui& content) {
    in_column(content, content.available_width() - 24, [&](ui::Ui& column) { settings_panel(column, hud, columns); });
  });
}

void mode_rules_sheet_body(ui::Ui& ui, f32 width, f32 scale, u8 mode, std::string_view map, bool& close) {
  in_column(ui, width - 12 * scale, [&](ui::Ui& column) {
    if (mode_rules_card(column, mode, map, {.scale = scale})) close = true;
  });
}

void settings_page_body(ui::Ui& ui, Hud& hud) { settings_panel(ui, hud, 1); }

}  // namespace wq::hud
