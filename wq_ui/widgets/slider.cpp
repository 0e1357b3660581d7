#include "wq_ui/widgets/slider.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_base/panic.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/widgets/focus_groups.h"
#include "wq_ui/widgets/hold_repeat.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {
constexpr Color32 TRACK = Color32::from_rgb(8, 10, 18);
}  // namespace

std::pair<Response, Response> step_buttons(Ui& ui, Id slider, Rect minus, Rect plus, bool enabled, bool can_step_down,
                                          bool can_step_up, bool touch, f32 scale, std::string_view label) {
  const StepperTargets t = stepper_targets(ui, slider, minus, plus, enabled, can_step_down, can_step_up, touch, scale, label);
  return {t.minus, t.plus};
}

void paint_step_button(Painter& painter, Rect rect, bool minus, bool can_step, bool hovered) {
  const CornerRadius round = CornerRadius::same(6);
  painter.rect_filled(rect, round, !can_step ? ui::DARK_FILL : hovered ? ui::HOVER_FILL : ui::CONTROL_FILL);
  painter.rect_stroke_inside(rect, round, {1, hovered ? ui::SOFT_OUTLINE : ui::RIM});
  // The sign's arms reach a fifth of the height to either side of the centre.
  const f32 a = std::round(0.2f * rect.height());
  const Pos2 c = rect.center();
  const Stroke glyph{1.5f, can_step ? ui::LIGHT_TEXT : ui::DIM_TEXT};
  painter.line_segment({c.x - a, c.y}, {c.x + a, c.y}, glyph);
  if (!minus) painter.line_segment({c.x, c.y - a}, {c.x, c.y + a}, glyph);
}

Response themed_slider(Ui& ui, u32& value, const SliderSpec& spec) {
  if (spec.min > spec.max) panic(fmt::format("min > max. min = {}, max = {}", spec.min, spec.max));
  const u32 given = value;
  value = std::clamp(value, spec.min, spec.max);
  const bool touch = spec.scale.has_value();
  const f32 l = spec.scale.value_or(1.0f);
  const f32 height = touch ? 48 * l : 40;
  const f32 width = std::max(ui.available_width(), touch ? 204 * l : 164.0f);
  const auto [row, body] = ui.allocate_exact_size({width, height}, Sense::hover());
  const f32 g = touch ? 22 * l : 12;
  const f32 x0 = row.min.x, x1 = row.max.x, cy = row.center().y;
  const Rect minus{{x0, cy - g}, {x0 + 2 * g, cy + g}};
  const Rect plus{{x1 - 52 * l - 2 * g, cy - g}, {x1 - 52 * l, cy + g}};
  const Rect region{{minus.max.x + 8 * l, row.min.y}, {std::max(minus.max.x + 8 * l, plus.min.x - 8 * l), row.max.y}};
  const f32 track_left = region.min.x + 8 * l;
  const f32 track_w = std::max(0.0f, region.width() - 16 * l);
  const Rect track{{track_left, cy - 3 * l}, {track_left + track_w, cy + 3 * l}};

  const Id id = ui.id().with("slider").with(spec.label);
  const bool enabled = ui.is_enabled();
  const bool can_down = enabled && value > spec.min;
  const bool can_up = enabled && value < spec.max;
  auto [down, up] = step_buttons(ui, id, minus, plus, enabled, can_down, can_up, touch, l, spec.label);
  Response bar = ui.interact(region, id.with("track"), enabled ? Sense::click_and_drag() : Sense::click());
  u8 cause = 0;  // 1 minus, 2 plus, 3 track
  if (held_repeat(ui, down, can_down)) {
    value = std::max(spec.min, value >= spec.step ? value - spec.step : 0u);
    cause = 1;
  }
  if (held_repeat(ui, up, can_up)) {
    const u32 room = std::numeric_limits<u32>::max() - value;
    value = std::min(spec.max, spec.step <= room ? value + spec.step : std::numeric_limits<u32>::max());
    cause = 2;
  }
  const std::optional<Pos2> pointer = ui.ctx().input().pointer.hover_pos;
  if (enabled && (bar.dragged() || bar.is_pointer_button_down_on()) && pointer) {
    const f32 t = std::clamp((pointer->x - track_left) / std::max(track_w, 1.0f), 0.0f, 1.0f);
    const u32 next = spec.min + static_cast<u32>(std::round(static_cast<f64>(spec.max - spec.min) * t));
    if (next != value) {
      value = next;
      cause = 3;
    }
  }

  Painter& p = ui.painter();
  paint_step_button(p, minus, true, can_down, down.hovered() && can_down);
  paint_step_button(p, plus, false, can_up, up.hovered() && can_up);
  const f32 f = spec.max == spec.min ? 0.0f
                                     : static_cast<f32>(static_cast<f64>(value - spec.min) / (spec.max - spec.min));
  const CornerRadius round = CornerRadius::same(static_cast<u8>(std::clamp(std::round(track.height() / 2), 0.0f, 255.0f)));
  p.rect_filled(track, round, TRACK);
  if (f > 0)
    p.rect_filled(Rect{track.min, {track.min.x + track_w * std::min(f, 1.0f), track.max.y}}, round,
                  enabled ? ui::GOLD : ui::RIM);
  p.circle({track.min.x + track_w * f, cy}, 8 * l, enabled ? ui::LIGHT_TEXT : ui::DIM_TEXT, {1, ui::RIM});
  p.text({x1, cy}, Align2::right_center(), fmt::format("{}{}", value, spec.unit), body_font(touch ? 15 * l : 13),
         enabled ? ui::LIGHT_TEXT : ui::DIM_TEXT);

  const std::string label(spec.label);
  const WidgetInfo info = WidgetInfo::slider(enabled, value, label);
  if (cause == 1) down.mark_changed();
  if (cause == 2) up.mark_changed();
  if (cause == 3) bar.mark_changed();
  down.widget_info(WidgetInfo::labeled(WidgetType::Button, can_down, label + " -"));
  up.widget_info(WidgetInfo::labeled(WidgetType::Button, can_up, label + " +"));
  bar.widget_info(info);
  Response whole = bar.union_with(down).union_with(up);
  if (value != given) whole.mark_changed();
  return whole;
}

}  // namespace wq::ui
