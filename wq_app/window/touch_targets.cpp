#include "wq_app/window/touch_targets.h"

#include <cmath>
#include <functional>
#include <vector>

#include "wq_app/window/app.h"
#include "wq_app/window/session.h"
#include "wq_base/log.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/layers.h"
#include "wq_view/view.h"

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
  log::info(LOG_WINDOW, "touch demo: the camera brought over {:.0f},{:.0f}", cx, cz);
  const auto p = render::project_to_screen(camera, width, height, camera.target);
  if (!p) return std::nullopt;
  return ui::Pos2{p->x, p->y};
}

std::optional<std::pair<f32, f32>> ground_point_under(const render::Camera& camera, u32 width, u32 height,
                                                      ui::Pos2 point) {
  const render::Ray ray = render::screen_ray(camera, width, height, point.x, point.y);
  if (std::abs(ray.direction.y) < 1e-6f) return std::nullopt;
  const f32 t = (camera.target.y - ray.origin.y) / ray.direction.y;
  if (!(t > 0)) return std::nullopt;
  return std::pair{ray.origin.x + t * ray.direction.x, ray.origin.z + t * ray.direction.z};
}

std::optional<ui::Pos2> tile_centre_point(const MatchSession& s, const render::Camera& camera, u32 width, u32 height,
                                          u32 tile) {
  const sim::TileMap& map = *s.match.map;
  const f32 cx = static_cast<f32>(map.x_of(tile)) + 0.5f, cz = static_cast<f32>(map.y_of(tile)) + 0.5f;
  const auto p = render::project_to_screen(camera, width, height, view::ground_height_at(s.view, cx, cz));
  if (!p) return std::nullopt;
  return ui::Pos2{p->x, p->y};
}

namespace {

struct Box {
  f32 x0, x1, y0, y1;
};
Box central_box(const TouchScreen& s) {
  const f32 w = static_cast<f32>(s.width), h = static_cast<f32>(s.height);
  return {0.2f * w, 0.8f * w, 0.25f * h, 0.75f * h};
}

bool interface_free(const TouchScreen& s, ui::Pos2 p) {
  if (s.pointer_busy) return false;
  if (!s.gui) return true;
  const std::optional<ui::LayerId> layer = s.gui->layer_id_at(p);
  return !layer || layer->order == ui::Order::Background;
}

// The candidate nearest the screen's centre among those that project into the
// box clear of the interface; the first found on equal keys.
std::optional<ui::Pos2> on_screen_search(const MatchSession& session, const render::Camera& camera,
                                         const TouchScreen& s, const std::vector<u32>& candidates, Box box) {
  const f32 cx = static_cast<f32>(s.width) / 2, cy = static_cast<f32>(s.height) / 2;
  std::optional<std::pair<f32, ui::Pos2>> best;
  for (const u32 t : candidates) {
    const std::optional<ui::Pos2> p = tile_centre_point(session, camera, s.width, s.height, t);
    if (!p || p->x < box.x0 || p->x > box.x1 || p->y < box.y0 || p->y > box.y1 || !interface_free(s, *p)) continue;
    const f32 key = (p->x - cx) * (p->x - cx) + (p->y - cy) * (p->y - cy);
    if (!best || key < best->first) best = std::pair{key, *p};
  }
  if (!best) return std::nullopt;
  return best->second;
}

u32 label_key(const sim::TileMap& map, u32 t, std::pair<f32, f32> label) {
  const f32 dx = static_cast<f32>(map.x_of(t)) - label.first, dy = static_cast<f32>(map.y_of(t)) - label.second;
  return static_cast<u32>(dx * dx + dy * dy);
}

// The candidate of the smallest label key, the first on equal keys.
std::optional<u32> nearest_label(const sim::TileMap& map, const std::vector<u32>& candidates,
                                 std::pair<f32, f32> label) {
  std::optional<std::pair<u32, u32>> best;
  for (const u32 t : candidates) {
    const u32 key = label_key(map, t, label);
    if (!best || key < best->first) best = std::pair{key, t};
  }
  if (!best) return std::nullopt;
  return best->second;
}

// The neighbours, in scan and neighbour order, of the seat's tiles that pass `wanted`.
template <class F>
std::vector<u32> border_candidates(const sim::Match& m, u16 realm, F&& wanted) {
  std::vector<u32> out;
  const sim::TileMap& map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != realm) continue;
    sim::for_each_neighbour_at(map, t, map.x_of(t), [&](u32 n) {
      if (wanted(n)) out.push_back(n);
    });
  }
  return out;
}

std::vector<u32> border_land(const sim::Match& m, u16 realm) {
  return border_candidates(m, realm, [&](u32 n) { return m.map->is_land(n) && m.tile_owner[n] != realm; });
}

std::vector<u32> open_neighbours(const sim::Match& m, u16 realm) {
  return border_candidates(m, realm, [&](u32 n) { return m.map->is_land(n) && m.tile_owner[n] == 0; });
}

std::optional<u16> seat_of(const MatchSession& s) {
  if (!s.local_realm || *s.local_realm >= s.match.players.size()) return std::nullopt;
  return s.local_realm;
}

bool foe_land(const sim::Match& m, u16 seat, u32 t) {
  const u16 owner = m.tile_owner[t];
  return m.map->is_land(t) && owner != 0 && owner != seat && owner < m.players.size() &&
         m.players[owner].kind != sim::RealmKind::Tribe;
}

}  // namespace

std::optional<ui::Pos2> find_border_target(const MatchSession& s, const render::Camera& camera,
                                           const TouchScreen& screen) {
  const std::optional<u16> seat = seat_of(s);
  if (!seat) return std::nullopt;
  return on_screen_search(s, camera, screen, border_land(s.match, *seat), central_box(screen));
}

std::optional<ui::Pos2> border_target(const MatchSession& s, render::Camera& camera, const TouchScreen& screen) {
  if (const std::optional<ui::Pos2> p = find_border_target(s, camera, screen)) return p;
  const std::optional<u16> seat = seat_of(s);
  if (!seat) return std::nullopt;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(s, *seat);
  if (!label) return std::nullopt;
  const std::optional<u32> tile = nearest_label(*s.match.map, border_land(s.match, *seat), *label);
  if (!tile) return std::nullopt;
  return carry_camera_over(s, camera, screen.width, screen.height, *tile);
}

std::optional<ui::Pos2> find_open_land_run(const MatchSession& s, const render::Camera& camera,
                                           const TouchScreen& screen) {
  const std::optional<u16> seat = seat_of(s);
  if (!seat || *seat == 0) return std::nullopt;
  const sim::Match& m = s.match;
  const sim::TileMap& map = *m.map;
  const auto open = [&](i64 x, i64 y) {
    if (x < 0 || y < 0 || x >= map.width || y >= map.height) return false;
    const u32 t = static_cast<u32>(y * map.width + x);
    return map.is_land(t) && m.tile_owner[t] == 0;
  };
  std::vector<u32> candidates;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != *seat) continue;
    sim::for_each_neighbour_at(map, t, map.x_of(t), [&](u32 u) {
      if (!map.is_land(u) || m.tile_owner[u] != 0) return;
      const i64 dx = static_cast<i64>(map.x_of(u)) - map.x_of(t), dy = static_cast<i64>(map.y_of(u)) - map.y_of(t);
      const i64 ux = map.x_of(u), uy = map.y_of(u);
      for (i64 k = 1; k <= 6; ++k)
        if (!open(ux + k * dx, uy + k * dy)) return;
      candidates.push_back(static_cast<u32>((uy + 6 * dy) * map.width + ux + 6 * dx));
    });
  }
  return on_screen_search(s, camera, screen, candidates, central_box(screen));
}

std::optional<ui::Pos2> find_open_land_near(const MatchSession& s, const render::Camera& camera,
                                            const TouchScreen& screen) {
  const std::optional<u16> seat = seat_of(s);
  if (!seat || *seat == 0) return std::nullopt;
  return on_screen_search(s, camera, screen, open_neighbours(s.match, *seat), central_box(screen));
}

std::optional<ui::Pos2> open_land(const MatchSession& s, render::Camera& camera, const TouchScreen& screen) {
  if (const std::optional<ui::Pos2> p = find_open_land_run(s, camera, screen)) return p;
  if (const std::optional<ui::Pos2> p = find_open_land_near(s, camera, screen)) return p;
  const std::optional<u16> seat = seat_of(s);
  if (!seat || *seat == 0) return std::nullopt;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(s, *seat);
  if (!label) return std::nullopt;
  const std::optional<u32> tile = nearest_label(*s.match.map, open_neighbours(s.match, *seat), *label);
  if (!tile) return std::nullopt;
  return carry_camera_over(s, camera, screen.width, screen.height, *tile);
}

std::optional<u32> aim_enemy_land(const MatchSession& s) {
  const std::optional<u16> seat = seat_of(s);
  if (!seat) return std::nullopt;
  const sim::Match& m = s.match;
  const std::vector<u32> beside = border_candidates(m, *seat, [&](u32 n) { return foe_land(m, *seat, n); });
  if (!beside.empty()) return beside.front();
  const std::optional<std::pair<f32, f32>> label = realm_label_point(s, *seat);
  if (!label) return std::nullopt;
  std::vector<u32> all;
  for (u32 t = 0; t < m.map->tile_count(); ++t)
    if (foe_land(m, *seat, t)) all.push_back(t);
  return nearest_label(*m.map, all, *label);
}

std::optional<u32> find_quiet_land(const MatchSession& s) {
  const std::optional<u16> seat = seat_of(s);
  if (!seat) return std::nullopt;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(s, *seat);
  if (!label) return std::nullopt;
  const sim::Match& m = s.match;
  const sim::TileMap& map = *m.map;
  std::vector<std::pair<f32, f32>> busy;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == *seat) busy.emplace_back(static_cast<f32>(map.x_of(u.tile)), static_cast<f32>(map.y_of(u.tile)));
  std::vector<u32> quiet;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != *seat || !map.is_land(t)) continue;
    const f32 x = static_cast<f32>(map.x_of(t)), y = static_cast<f32>(map.y_of(t));
    bool far = true;
    for (const auto& [bx, by] : busy)
      if ((x - bx) * (x - bx) + (y - by) * (y - by) <= 25.0f) {
        far = false;
        break;
      }
    if (far) quiet.push_back(t);
  }
  return nearest_label(map, quiet, *label);
}

std::optional<ui::Pos2> find_spawn_point(const MatchSession& s, const render::Camera& camera,
                                         const TouchScreen& screen) {
  const sim::Match& m = s.match;
  std::vector<u32> candidates;
  for (u32 t = 0; t < m.map->tile_count(); t += 5)
    if (m.map->is_land(t) && m.tile_owner[t] == 0) candidates.push_back(t);
  const f32 w = static_cast<f32>(screen.width), h = static_cast<f32>(screen.height);
  return on_screen_search(s, camera, screen, candidates, {0.3f * w, 0.7f * w, 0.3f * h, 0.7f * h});
}

std::optional<ui::Pos2> clear_point_on_row(ui::Pos2 from, f32 width, const std::function<bool(ui::Pos2)>& clear) {
  constexpr f32 STEP = 8;
  if (from.x >= 0 && from.x < width && clear(from)) return from;
  for (f32 d = STEP; from.x - d >= 0 || from.x + d < width; d += STEP) {
    const ui::Pos2 left{from.x - d, from.y}, right{from.x + d, from.y};
    if (left.x >= 0 && left.x < width && clear(left)) return left;
    if (right.x >= 0 && right.x < width && clear(right)) return right;
  }
  return std::nullopt;
}

std::optional<ui::Pos2> tap_away_point(const TouchScreen& screen, ui::Pos2 from) {
  return clear_point_on_row(from, static_cast<f32>(screen.width), [&](ui::Pos2 p) { return interface_free(screen, p); });
}

}  // namespace wq::app
