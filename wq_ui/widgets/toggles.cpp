#include "wq_ui/widgets/toggles.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::ui {

namespace {
constexpr f32 METER_TOLERANCE = 4;
constexpr f64 SMALLEST_MOVE = 0.004;
}  // namespace

Response circle_toggle_button(Ui& ui, std::string_view label, bool lit, f32 diameter) {
  const std::optional<UiMetrics> m = ui_metrics(ui.ctx());
  const f32 least = m ? m->interact_height : 28.0f;
  return round_glyph_button(ui, label, lit, std::max(diameter, least));
}

std::optional<f32> ratio_at(Rect rect, std::optional<Pos2> drag, bool down, f32 minimum) {
  if (!drag || !down || !(rect.width() > 0)) return std::nullopt;
  const Pos2 p = *drag;
  if (p.x < rect.min.x || p.x > rect.max.x) return std::nullopt;
  if (p.y < rect.min.y - METER_TOLERANCE || p.y > rect.max.y + METER_TOLERANCE) return std::nullopt;
  return std::clamp((p.x - rect.min.x) / rect.width(), minimum, 1.0f);
}

// Within a float's step of 0.004 counts as 0.004 (the value and the fraction are f32).
bool ratio_moved(f32 before, f32 after) { return !(std::fabs(static_cast<f64>(after) - before) <= SMALLEST_MOVE + 1e-6); }

bool ratio_slider(Ui& ui, std::optional<Pos2> drag, bool phone, f32& value, f32 minimum, Color32 colour,
                  std::string_view label, std::string_view hover, Vec2 size, bool marker) {
  auto [rect, response] = ui.allocate_exact_size(size, phone && size.y > 30 ? Sense::click_and_drag() : Sense::drag());
  const bool down = ui.ctx().input().pointer.button_down(PointerButton::Primary);
  bool moved = false;
  if (ui.is_enabled())
    if (const std::optional<f32> next = ratio_at(rect, drag, down, minimum); next && ratio_moved(value, *next)) {
      value = *next;
      moved = true;
      response.mark_changed();
    }

  Painter& p = ui.painter();
  const CornerRadius radius = CornerRadius::same(4);
  p.rect_filled(rect, radius, CONTROL_FILL);
  const f32 share = std::clamp(value, 0.0f, 1.0f);
  const Color32 dim = Color32::from_rgba_premultiplied(colour.r / 2, colour.g / 2, colour.b / 2, 200);
  p.rect_filled(Rect{rect.min, {rect.min.x + rect.width() * share, rect.max.y}}, radius, dim);
  p.rect_stroke_inside(rect, radius, Stroke{1, response.hovered() ? SOFT_OUTLINE : RIM});
  if (marker) {
    const f32 x = rect.min.x + rect.width() * share;
    p.line_segment({x, rect.min.y + 2}, {x, rect.max.y - 2}, Stroke{2, colour});
  }
  const f32 text_size = phone ? 13 * size.y / 40 : 12;
  p.text({rect.min.x + 8, rect.center().y}, Align2::left_center(), std::string(label), body_font(text_size), LIGHT_TEXT);
  p.text({rect.max.x - 8, rect.center().y}, Align2::right_center(), fmt::format("{:.0f}%", static_cast<f64>(100 * value)),
         body_font(text_size), LIGHT_TEXT);
  response.widget_info(WidgetInfo::slider(ui.is_enabled(), value, std::string(label)));
  hover_text(response, hover);
  return moved;
}

Response pill_button(Ui& ui, bool& value, std::string_view label, f32 font_size, Color32 text, u8 style) {
  auto galley = ui.ctx().layout_no_wrap(std::string(label), body_font(font_size), text);
  const Vec2 size{galley->size().x + 28, std::max(galley->size().y + 10, 26.0f)};
  auto [rect, response] = ui.allocate_exact_size(size, Sense::click());
  if (response.clicked()) {
    value = !value;
    response.mark_changed();
  }
  const bool lit = style == 1;
  const bool hot = response.hovered() || response.is_pointer_button_down_on();
  const CornerRadius radius = CornerRadius::same(CornerRadius::clamp_round(size.y / 2));
  Painter& p = ui.painter();
  p.rect_filled(rect, radius, value ? DEEP_BLUE : hot ? CONTROL_HOVER_FILL : CONTROL_FILL);
  p.rect_stroke_inside(rect, radius, value || lit ? Stroke{1.5f, GOLD} : hot ? Stroke{1, SOFT_OUTLINE} : Stroke{1.5f, RIM});
  // The switch's dot: filled while on.
  const Pos2 dot{rect.min.x + 11, rect.center().y};
  if (value) p.circle_filled(dot, 3.5f, GOLD);
  else p.circle_stroke(dot, 3.5f, Stroke{1, SOFT_OUTLINE});
  p.galley({rect.min.x + 18, rect.center().y - galley->size().y / 2}, galley, text);
  response.widget_info(WidgetInfo::selected_state(WidgetType::Checkbox, ui.is_enabled(), value, std::string(label)));
  return response;
}

}  // namespace wq::ui
