#include "wq_hud/sheets/sheet_bodies.h"

#include <algorithm>

#include "wq_hud/windows/panel_window.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {

namespace {

constexpr f32 SHEET_SPACING = 6;

}  // namespace

std::pair<ui::Rect, f32> sheet_head_row(ui::Ui& ui, const SheetHead& head) {
  // The row in a child of exactly the head's width, under the ui's own id so
  // that the close button keeps its id.
  const ui::Rect at = ui.available_rect_before_wrap();
  ui::Ui row_ui = ui.child_ui_with_id(ui::Rect::from_min_size(at.min, {head.width, std::max(at.height(), 0.0f)}),
                                      ui::Layout::top_down(ui::Align::Min), ui.id());
  const std::optional<ui::Response> close = sheet_title_bar(row_ui, head.title, true, false, 1);
  const ui::Rect row = row_ui.min_rect();
  ui.advance_cursor_after_rect(row);
  if (close && close->clicked()) {
    head.close = true;
    ui::surrender_widget_focus(ui.ctx(), close->id());
  }
  const f32 title_w = ui.ctx().layout_no_wrap(std::string(head.title), ui::display_font(20), SHEET_TITLE_COLOUR)->size().x;
  return {row, title_w};
}

void sheet_separator(ui::Ui& ui, f32 width) {
  ui.add_space(SHEET_SPACING / 2);
  const ui::Rect at = ui.available_rect_before_wrap();
  ui.painter().hline(at.min.x, at.min.x + width, at.min.y, ui::Stroke{1, ui::RIM});
  ui.add_space(SHEET_SPACING / 2);
}

void sheet_head(ui::Ui& ui, const SheetHead& head) {
  sheet_head_row(ui, head);
  if (!head.subtitle.empty())
    ui::Label(ui::LayoutJob::simple_singleline(std::string(head.subtitle), ui::body_font(13), ui::SOFT_OUTLINE)).ui(ui);
  sheet_separator(ui, head.width);
}

}  // namespace wq::hud
