#include "wq_app/window/touch_targets.h"

#include "wq_app/window/app.h"
#include "wq_app/window/session.h"
#include "wq_base/log.h"
#include "wq_sim/game/match.h"

namespace wq::app {

std::optional<std::pair<f32, f32>> realm_label_point(const MatchSession& s, u16 realm) {
  const sim::Match& m = s.match;
  if (realm >= m.players.size()) return std::nullopt;
  if (!m.spawn_phase)
    for (const view::RealmCentroid& c : s.view.realm_centroids)
      if (c.realm == realm) return std::pair{c.x, c.z};
  if (const std::optional<u32> start = m.players[realm].start)
    return std::pair{static_cast<f32>(m.map->x_of(*start)) + 0.5f, static_cast<f32>(m.map->y_of(*start)) + 0.5f};
  return std::nullopt;
}

std::optional<ui::Pos2> carry_camera_over(const MatchSession& s, render::Camera& camera, u32 width, u32 height,
                                          u32 tile) {
  const view::View& view = s.view;
  const sim::TileMap& map = *s.match.map;
  const f32 cx = static_cast<f32>(map.x_of(tile)) + 0.5f, cz = static_cast<f32>(map.y_of(tile)) + 0.5f;
  camera.target = view::ground_height_at(view, cx, cz);
  log::info(LOG_WINDOW, "the camera brought over {:.0f},{:.0f}", cx, cz);
  const auto p = render::project_to_screen(camera, width, height, camera.target);
  if (!p) return std::nullopt;
  return ui::Pos2{p->x, p->y};
}

}  // namespace wq::app
