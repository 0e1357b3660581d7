#include "wq_app/frame_helpers/frame_marks_draw.h"

#include <cmath>
#include <string>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::app {

namespace {

constexpr ui::Color32 SATELLITE_ARROW{120, 200, 255, 230};
constexpr ui::Color32 STRIKE_ON_US{255, 92, 92, 240};
constexpr ui::Color32 STRIKE_ELSEWHERE{255, 190, 90, 200};

}  // namespace

void draw_frame_marks(ui::Context& ctx, std::span<const SatelliteEdgeMarker> satellites,
                      std::span<const std::pair<StrikeMarker, render::ScreenPoint>> strikes) {
  if (satellites.empty() && strikes.empty()) return;
  // The lists are in pixels; the painter draws in points.
  const f32 ppp = ctx.pixels_per_point() > 0 ? ctx.pixels_per_point() : 1.0f;
  ui::Painter p = ctx.layer_painter({ui::Order::Background, ui::Id::make("frame_warning_marks")});
  for (const SatelliteEdgeMarker& m : satellites) {
    const ui::Pos2 tip{m.x / ppp, m.y / ppp};
    const f32 c = std::cos(m.angle), s = std::sin(m.angle);
    // A filled triangle whose tip points along the angle.
    const ui::Pos2 back{tip.x - 14 * c, tip.y - 14 * s};
    p.polygon({tip, {back.x - 7 * s, back.y + 7 * c}, {back.x + 7 * s, back.y - 7 * c}}, SATELLITE_ARROW,
              ui::Stroke{1.0f, ui::Color32{10, 20, 40, 200}});
  }
  for (const auto& [m, at] : strikes) {
    const ui::Pos2 c{at.x / ppp, at.y / ppp};
    const ui::Color32 colour = m.concern != 0 ? STRIKE_ON_US : STRIKE_ELSEWHERE;
    p.circle_stroke(c, 12, ui::Stroke{2.5f, colour});
    if (m.count > 1)
      p.text({c.x + 15, c.y}, ui::Align2::left_center(), std::to_string(m.count), ui::body_font(13), colour);
  }
}

}  // namespace wq::app
