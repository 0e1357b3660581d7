#include "wq_hud/sheets/sheet_bodies.h"

#include <algorithm>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

constexpr f32 SHEET_ROW_LEAST = 32;
constexpr f32 SHEET_CLOSE_SIDE = 28;
constexpr f32 SHEET_SPACING = 6;

}  // namespace

std::pair<ui::Rect, f32> sheet_title_bar(ui::Ui& ui, const SheetHead& head) {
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
  sheet_title_bar(ui, head);
  if (!head.subtitle.empty())
    ui::Label(ui::LayoutJob::simple_singleline(std::string(head.subtitle), ui::body_font(13), ui::SOFT_OUTLINE)).ui(ui);
  sheet_separator(ui, head.width);
}

}  // namespace wq::hud
