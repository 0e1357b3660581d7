#include "wq_hud/gauges/info_card.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {

namespace {

constexpr f32 INFO_CARD_RADIUS = 6;
// The ticks' colour as stored: already premultiplied.
constexpr ui::Color32 INFO_CARD_TICK = ui::Color32::from_rgba_premultiplied(11, 13, 21, 170);
// The eight outline offsets of a gauge's texts, in their drawing order.
constexpr std::array<std::pair<f32, f32>, 8> INFO_CARD_OUTLINE{
    {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}}};

}  // namespace

f32 info_card_marker_x(ui::Rect bar, f32 fraction) {
  const f32 f = std::clamp(fraction, 0.0f, 1.0f);
  return std::clamp(bar.min.x + f * bar.width(), bar.min.x + 6, bar.max.x - 6);
}

ui::Response info_card(ui::Ui& ui, f32 width, f32 height, f32 fraction, ui::Color32 fill, std::string_view left,
                       std::string_view right, bool marker) {
  const auto [bar, response] = ui.allocate_exact_size({width, height}, ui::Sense::hover());
  const f32 f = std::isnan(fraction) ? 0.0f : std::clamp(fraction, 0.0f, 1.0f);
  ui::Painter& p = ui.painter();
  const ui::CornerRadius round = ui::CornerRadius::same(INFO_CARD_RADIUS);
  p.rect_filled(bar, round, ui::Color32::from_rgb(8, 10, 18));
  if (f > 0) p.rect_filled({bar.min, {bar.min.x + std::max(f * width, 6.0f), bar.max.y}}, round, fill);
  for (int i = 1; i <= 9; ++i) {
    const f32 x = bar.min.x + i * width / 10;
    p.line_segment({x, bar.min.y + 1}, {x, bar.max.y - 1}, {1.0f, INFO_CARD_TICK});
  }
  p.rect_stroke_inside(bar, round, {1.0f, ui::RIM});
  const f32 cy = bar.center().y;
  if (marker) {
    const ui::Pos2 at{info_card_marker_x(bar, f), cy};
    p.circle_filled(at, 6, ui::GOLD);
    p.circle_stroke(at, 6, {1.0f, ui::Color32::from_rgb(18, 20, 28)});
  }
  const ui::FontId left_font = ui::body_font(height > 30 ? 15 : 12);
  const ui::FontId right_font = ui::display_font(16);
  const ui::Color32 shade = ui::Color32::from_rgba_premultiplied(0, 0, 0, 210);
  for (const auto& [dx, dy] : INFO_CARD_OUTLINE) {
    p.text({bar.min.x + 8 + dx, cy + 1 + dy}, ui::Align2::left_center(), std::string(left), left_font, shade);
    p.text({bar.max.x - 8 + dx, cy + dy}, ui::Align2::right_center(), std::string(right), right_font, shade);
  }
  p.text({bar.min.x + 8, cy + 1}, ui::Align2::left_center(), std::string(left), left_font, ui::LIGHT_TEXT);
  p.text({bar.max.x - 8, cy}, ui::Align2::right_center(), std::string(right), right_font, ui::LIGHT_TEXT);
  return response;
}

}  // namespace wq::hud
