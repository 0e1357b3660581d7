#include "wq_hud/front/settings/sheet.h"

#include <algorithm>
#include <functional>
#include <memory>

#include "wq_hud/front/settings/panel.h"
#include "wq_hud/hud.h"
#include "wq_hud/sheets/sheet_bodies.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/gui/style.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/buttons.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panel_box.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/widgets/scroll_area.h"

namespace wq::hud {

namespace {
constexpr f32 SETTINGS_SHEET_MARGIN = 24;
constexpr f32 SETTINGS_TITLE_ROW = 52;
}  // namespace

SheetSize settings_sheet_size(u8 layout_class, f32 content_width, f32 content_height, std::optional<f32> phone_scale) {
  if (layout_class == 1 || layout_class == 2) {
    const f32 c = 60 * phone_scale.value_or(1.0f);
    return {560, std::max(content_height - 24 - c - 40, 200.0f), 1};
  }
  const bool wide = content_width >= 1500;
  return {wide ? 1052.0f : 572.0f, std::max(content_height - 140, 200.0f), wide ? usize{2} : usize{1}};
}

namespace {

// The panel under the head in a themed scroll area that shrinks to the rows
// and scrolls them once they are taller than `max_height`.
void settings_scroll(ui::Ui& ui, f32 width, f32 max_height, const std::function<void(ui::Ui&)>& body) {
  ui::themed_scroll_style(ui, ui::scroll_bar_room(ui));
  ui::shrinking_scroll_area(ui, ui.id().with("settings_scroll"), width, max_height, body);
}

}  // namespace

void settings_sheet_body_touch(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud) {
  sheet_head(ui, head);
  settings_scroll(ui, head.width, max_height, [&](ui::Ui& content) { settings_panel(content, hud, 1); });
}

void settings_sheet_body(ui::Ui& ui, const SheetHead& head, f32 max_height, Hud& hud, usize columns) {
  sheet_head(ui, head);
  settings_scroll(ui, head.width, max_height, [&](ui::Ui& content) {
    const ui::Pos2 at = content.available_rect_before_wrap().min;
    ui::Ui column = content.child_ui(ui::Rect{at, {at.x + std::max(content.available_width() - 24, 0.0f), at.y + 100000}},
                                     ui::Layout::top_down());
    settings_panel(column, hud, columns);
    content.advance_cursor_after_rect(column.min_rect());
  });
}

bool settings_sheet_frame(ui::Context& ctx, Hud& hud, std::string_view id, std::string_view title,
                          std::string_view subtitle, const SheetSize& size) {
  const ui::Rect screen = ctx.screen_rect();
  const f32 width = std::min(size.width, screen.width());
  const f32 height = std::min(size.max_height, screen.height());
  const ui::Rect sheet = ui::Rect::from_center_size(screen.center(), {width, height});
  ui::Ui ui = ui::popup_shell(ctx, id, sheet);
  const ui::Rect inner = sheet.shrink(SETTINGS_SHEET_MARGIN);
  ui::Ui body = ui.child_ui(inner, ui::Layout::top_down(ui::Align::Min));
  bool closing = false;
  const SheetHead head{inner.width(), title, closing, subtitle};
  const f32 list = std::max(inner.height() - SETTINGS_TITLE_ROW - 8, 24.0f);
  if (hud.layout_class == 1 || hud.layout_class == 2)
    settings_sheet_body_touch(body, head, list, hud);
  else
    settings_sheet_body(body, head, list, hud, size.columns);
  return closing;
}

bool settings_sheet(ui::Context& ctx, Hud& hud) {
  const ui::Rect content = ctx.screen_rect();
  // The phone layouts scale the room kept for the bar by the touch scale while it is on.
  const std::optional<f32> phone = hud.touch_scale;
  const SheetSize size = settings_sheet_size(hud.layout_class, content.width(), content.height(), phone);
  return settings_sheet_frame(ctx, hud, "settings", SETTINGS_SHEET_TITLE, SETTINGS_SHEET_SUBTITLE, size);
}

bool settings_window(ui::Context& ctx, Hud& hud) { return settings_sheet(ctx, hud); }

}  // namespace wq::hud
