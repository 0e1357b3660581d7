#include "wq_ui/widgets/switches.h"

#include <algorithm>
#include <cmath>

#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/focus_keys.h"
#include "wq_ui/widgets/icons.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {
constexpr Vec2 LABELLED_SWITCH{34, 18};
constexpr f32 LABEL_GAP = 10;
constexpr f32 PADLOCK_ROOM = 20;  // its 8 of space and 12 of icon
}  // namespace

f32 icon_toggle(Painter& painter, Rect rect, bool on, SwitchMode mode, bool hovered, bool touch, f32 scale) {
  const f32 h = rect.height();
  const bool lit = on && mode == SwitchMode::Normal;
  const CornerRadius round = CornerRadius::same(static_cast<u8>(std::clamp(std::round(h / 2), 0.0f, 255.0f)));
  painter.rect_filled(rect, round, lit ? SWITCH_TRACK_LIT : SWITCH_TRACK_DARK);
  if (!lit)
    painter.rect_stroke_inside(rect, round,
                               {1, hovered && mode == SwitchMode::Normal ? SWITCH_OUTLINE_HOVER : SWITCH_OUTLINE});
  const f32 inset = touch ? 3 * scale : 3;
  const f32 radius = h / 2 - inset;
  const f32 cy = rect.center().y;
  const bool right = on && mode != SwitchMode::Locked;
  const f32 cx = right ? rect.max.x - inset - radius : rect.min.x + inset + radius;
  painter.circle_filled({cx, cy}, radius, lit ? SWITCH_KNOB_LIT : SWITCH_KNOB_DARK);
  if (mode != SwitchMode::Locked) return rect.max.x;
  const f32 g = touch ? scale : 1;
  const f32 side = touch ? 14 * scale : 12;
  const Rect lock = Rect::from_min_size({rect.max.x + 8 * g, cy - side / 2}, {side, side});
  draw_icon(painter, lock, IconKind::Lock, SWITCH_KNOB_DARK);
  return lock.max.x;
}

void settings_control(const Response& response, bool enabled, bool selected, std::string_view label) {
  response.widget_info(WidgetInfo::selected_state(WidgetType::Checkbox, enabled, selected, std::string(label)));
}

Response labelled_switch(Ui& ui, bool& value, std::string_view label, f32 font_size, Color32 colour, SwitchState state) {
  const std::optional<UiMetrics> metrics = ui_metrics(ui.ctx());
  const f32 height = metrics && metrics->is_touch ? 44.0f : 24.0f;
  const bool locked = state == SwitchState::Locked;
  const bool active = state == SwitchState::Active;
  const Color32 text = state == SwitchState::Disabled ? ui::DIM_TEXT : colour;
  std::shared_ptr<const Galley> galley;
  f32 width = LABELLED_SWITCH.x + (locked ? PADLOCK_ROOM : 0.0f);
  if (!label.empty()) {
    const f32 beside = locked ? 64.0f : 44.0f;
    galley = ui.ctx().layout_no_wrap(std::string(label), body_font(font_size), text);
    width = galley->size().x + beside;
  }
  auto [rect, response] = ui.allocate_exact_size({width, height}, active ? Sense::click() : Sense::hover());
  if (active && response.clicked()) {
    value = !value;
    response.mark_changed();
  }
  const Rect track = Rect::from_min_size({rect.min.x, rect.center().y - LABELLED_SWITCH.y / 2}, LABELLED_SWITCH);
  const SwitchMode mode = locked ? SwitchMode::Locked : active ? SwitchMode::Normal : SwitchMode::Dimmed;
  const f32 edge = icon_toggle(ui.painter(), track, value, mode, response.hovered() && active, false, 1);
  if (galley) ui.painter().galley({edge + LABEL_GAP, rect.center().y - galley->size().y / 2}, galley, text);
  settings_control(response, active, value && !locked, label);
  paint_focus_ring(ui, response, rect, 8, false, 1, label, false);
  return response;
}

}  // namespace wq::ui
