#include "wq_hud/marks/tour_marks.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

namespace wq::hud {

std::vector<std::pair<f32, f32>> projected_circle(const GroundProjection& project, const sim::Stage& stage, f32 cx,
                                                  f32 cz, u32 first, u32 end) {
  std::vector<std::pair<f32, f32>> points;
  const f32 r = static_cast<f32>(stage.r);
  for (u32 k = first; k < end; ++k) {
    const f32 a = static_cast<f32>(k) / static_cast<f32>(TOUR_CIRCLE_POINTS) * 2.0f * std::numbers::pi_v<f32>;
    if (const auto p = project(cx + r * std::cos(a), cz + r * std::sin(a))) points.push_back(*p);
  }
  return points;
}

std::vector<TourStageMarker> tour_stage_markers(const sim::Match& match, const GroundProjection& project) {
  std::vector<TourStageMarker> markers;
  if (match.settings.mode != sim::Mode::TourDeSuisse || !match.settings.starts) return markers;
  const std::vector<sim::Stage>& stages = match.settings.starts->stages;
  if (stages.empty()) return markers;
  const u32 n = static_cast<u32>(stages.size());
  const bool running = !match.winner && match.tick <= TOUR_LAST_TICK;
  const u32 leg = match.tick / TOUR_LEG_TICKS;
  const u32 current = leg % n;
  const u32 remaining = (leg + 1) * TOUR_LEG_TICKS - match.tick;
  const u32 seconds = (remaining + 9) / 10;
  for (u32 i = 0; i < n; ++i) {
    const sim::Stage& stage = stages[i];
    const f32 cx = static_cast<f32>(stage.x) + 0.5f, cz = static_cast<f32>(stage.y) + 0.5f;
    const auto centre = project(cx, cz);
    if (!centre) continue;
    TourStageMarker m{.label = stage.name,
                      .circle = projected_circle(project, stage, cx, cz, 0, TOUR_CIRCLE_POINTS),
                      .centre = *centre};
    if (running) {
      // The first leg from the running one on that comes here; the eighth leg
      // goes wherever the count lands.
      u32 number = 8;
      bool upcoming = 7 % n == i;
      for (u32 j = leg; j <= 6; ++j)
        if (j % n == i) {
          number = j + 1;
          upcoming = true;
          break;
        }
      if (i == current) {
        m.label = fmt::format("STAGE {} \u00b7 {} {}:{:02}", leg + 1, stage.name, seconds / 60, seconds % 60);
        m.current = true;
        m.upcoming = upcoming;
      } else if (upcoming) {
        m.label = fmt::format("{} {}", number, stage.name);
        m.upcoming = true;
      }
    }
    markers.push_back(std::move(m));
  }
  return markers;
}

}  // namespace wq::hud
