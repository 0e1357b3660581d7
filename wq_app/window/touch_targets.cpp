#include "wq_app/window/touch_targets.h"

#include <cmath>
#include <vector>

#include "wq_app/window/app.h"
#include "wq_app/window/session.h"
#include "wq_base/log.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"

namespace wq::app {
namespace {

// The box of the on-screen search: x within [x0 W, x1 W], y within [y0 H, y1 H].
struct ScreenBox {
  f32 x0, x1, y0, y1;
};
constexpr ScreenBox CENTRAL_BOX{0.2f, 0.8f, 0.25f, 0.75f};
constexpr ScreenBox SPAWN_BOX{0.3f, 0.7f, 0.3f, 0.7f};

// A tile's centre on the screen at its ground height.
std::optional<ui::Pos2> tile_point(const view::View& view, const render::Camera& camera, u32 width, u32 height,
                                   const sim::TileMap& map, u32 tile) {
  const render::Vec3 p = view::ground_height_at(view, static_cast<f32>(map.x_of(tile)) + 0.5f,
                                                static_cast<f32>(map.y_of(tile)) + 0.5f);
  const auto s = render::project_to_screen(camera, width, height, p);
  if (!s) return std::nullopt;
  return ui::Pos2{s->x, s->y};
}

// The on-screen search over candidates given in scan order: the point in the
// box, free of the interface, nearest the screen's centre (the first of equals).
class OnScreen {
 public:
  OnScreen(const TouchScreen& s, ScreenBox box) : s_(s), box_(box) {}
  void offer(u32 tile) {
    const std::optional<ui::Pos2> p =
        tile_point(s_.session->view, s_.camera, s_.width, s_.height, *s_.session->match.map, tile);
    if (!p) return;
    const f32 w = static_cast<f32>(s_.width), h = static_cast<f32>(s_.height);
    if (p->x < box_.x0 * w || p->x > box_.x1 * w || p->y < box_.y0 * h || p->y > box_.y1 * h) return;
    if (!interface_free_at(s_.ui, *p)) return;
    const f32 dx = p->x - w / 2, dy = p->y - h / 2, key = dx * dx + dy * dy;
    if (!best_ || key < key_) {
      best_ = p;
      key_ = key;
    }
  }
  std::optional<ui::Pos2> best() const { return best_; }

 private:
  const TouchScreen& s_;
  ScreenBox box_;
  std::optional<ui::Pos2> best_;
  f32 key_ = 0;
};

// The squared distance in tiles from a tile to the label point, truncated.
u64 label_key(const sim::TileMap& map, u32 tile, std::pair<f32, f32> label) {
  const f32 dx = static_cast<f32>(map.x_of(tile)) - label.first, dy = static_cast<f32>(map.y_of(tile)) - label.second;
  const f32 d = dx * dx + dy * dy;
  return d > 0 ? static_cast<u64>(d) : 0;
}

// Calls `visit(tile)` for each neighbour of the seat's tiles (ascending; left,
// right, up, down, no wrapping), with the seat's tile and the neighbour.
template <class Visit>
void seat_neighbours(const sim::Match& m, u16 seat, Visit&& visit) {
  const sim::TileMap& map = *m.map;
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (m.tile_owner[t] != seat) continue;
    const u32 x = map.x_of(t), y = map.y_of(t);
    if (x > 0) visit(t, t - 1);
    if (x + 1 < map.width) visit(t, t + 1);
    if (y > 0) visit(t, t - map.width);
    if (y + 1 < map.height) visit(t, t + map.width);
  }
}

bool open_ground(const sim::Match& m, u32 tile) { return m.map->is_land(tile) && m.tile_owner[tile] == 0; }

bool border_candidate(const sim::Match& m, u16 seat, u32 tile) {
  return m.map->is_land(tile) && m.tile_owner[tile] != seat;
}

// The candidate nearest the label point (the first of equals).
template <class Each>
std::optional<u32> nearest_to_label(const sim::TileMap& map, std::pair<f32, f32> label, Each&& each) {
  std::optional<u32> best;
  u64 key = 0;
  each([&](u32 tile) {
    const u64 k = label_key(map, tile, label);
    if (!best || k < key) {
      best = tile;
      key = k;
    }
  });
  return best;
}

}  // namespace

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

bool interface_free_at(const ui::Context* ui, ui::Pos2 at) {
  if (ui == nullptr) return true;
  const ui::PointerInteraction& p = ui->pointer_interaction();
  if (p.pressed_on || p.dragged) return false;
  const std::optional<ui::LayerId> layer = ui->layer_id_at(at);
  return !layer || layer->order == ui::Order::Background;
}

std::optional<ui::Pos2> find_border_target(const TouchScreen& s, std::optional<u16> seat) {
  if (!seat) return std::nullopt;
  const sim::Match& m = s.session->match;
  OnScreen search(s, CENTRAL_BOX);
  seat_neighbours(m, *seat, [&](u32, u32 n) {
    if (border_candidate(m, *seat, n)) search.offer(n);
  });
  return search.best();
}

std::optional<ui::Pos2> border_target(const TouchScreen& s, render::Camera& camera, std::optional<u16> seat) {
  if (const std::optional<ui::Pos2> on = find_border_target(s, seat)) return on;
  if (!seat) return std::nullopt;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(*s.session, *seat);
  if (!label) return std::nullopt;
  const sim::Match& m = s.session->match;
  const std::optional<u32> tile = nearest_to_label(*m.map, *label, [&](auto&& take) {
    seat_neighbours(m, *seat, [&](u32, u32 n) {
      if (border_candidate(m, *seat, n)) take(n);
    });
  });
  if (!tile) return std::nullopt;
  return carry_camera_over(*s.session, camera, s.width, s.height, *tile);
}

std::optional<ui::Pos2> find_open_land_run(const TouchScreen& s, std::optional<u16> seat) {
  if (!seat || *seat == 0) return std::nullopt;
  const sim::Match& m = s.session->match;
  const sim::TileMap& map = *m.map;
  OnScreen search(s, CENTRAL_BOX);
  seat_neighbours(m, *seat, [&](u32 own, u32 n) {
    if (!open_ground(m, n)) return;
    const i64 dx = i64{map.x_of(n)} - map.x_of(own), dy = i64{map.y_of(n)} - map.y_of(own);
    i64 x = map.x_of(n), y = map.y_of(n);
    for (int k = 1; k <= 6; ++k) {
      x += dx;
      y += dy;
      if (x < 0 || y < 0 || x >= map.width || y >= map.height) return;
      if (!open_ground(m, static_cast<u32>(y * map.width + x))) return;
    }
    search.offer(static_cast<u32>(y * map.width + x));
  });
  return search.best();
}

std::optional<ui::Pos2> find_open_land_near(const TouchScreen& s, std::optional<u16> seat) {
  if (!seat || *seat == 0) return std::nullopt;
  const sim::Match& m = s.session->match;
  OnScreen search(s, CENTRAL_BOX);
  seat_neighbours(m, *seat, [&](u32, u32 n) {
    if (open_ground(m, n)) search.offer(n);
  });
  return search.best();
}

std::optional<ui::Pos2> open_land(const TouchScreen& s, render::Camera& camera, std::optional<u16> seat) {
  if (const auto run = find_open_land_run(s, seat)) return run;
  if (const auto near = find_open_land_near(s, seat)) return near;
  if (!seat || *seat == 0) return std::nullopt;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(*s.session, *seat);
  if (!label) return std::nullopt;
  const sim::Match& m = s.session->match;
  const std::optional<u32> tile = nearest_to_label(*m.map, *label, [&](auto&& take) {
    seat_neighbours(m, *seat, [&](u32, u32 n) {
      if (open_ground(m, n)) take(n);
    });
  });
  if (!tile) return std::nullopt;
  return carry_camera_over(*s.session, camera, s.width, s.height, *tile);
}

std::optional<u32> aim_enemy_land(const MatchSession& s, std::optional<u16> seat) {
  if (!seat) return std::nullopt;
  const sim::Match& m = s.match;
  const auto rival = [&](u32 tile) {
    const u16 owner = m.tile_owner[tile];
    return m.map->is_land(tile) && owner != 0 && owner != *seat && owner < m.players.size() &&
           m.players[owner].kind != sim::RealmKind::Tribe;
  };
  std::optional<u32> first;
  seat_neighbours(m, *seat, [&](u32, u32 n) {
    if (!first && rival(n)) first = n;
  });
  if (first) return first;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(s, *seat);
  if (!label) return std::nullopt;
  return nearest_to_label(*m.map, *label, [&](auto&& take) {
    for (u32 t = 0; t < m.map->tile_count(); ++t)
      if (rival(t)) take(t);
  });
}

std::optional<u32> find_quiet_land(const MatchSession& s, std::optional<u16> seat) {
  if (!seat) return std::nullopt;
  const sim::Match& m = s.match;
  const std::optional<std::pair<f32, f32>> label = realm_label_point(s, *seat);
  if (!label) return std::nullopt;
  std::vector<u32> busy;
  for (const sim::Unit& u : m.units)
    if (u.alive && u.owner == *seat) busy.push_back(u.tile);
  const sim::TileMap& map = *m.map;
  return nearest_to_label(map, *label, [&](auto&& take) {
    for (u32 t = 0; t < map.tile_count(); ++t) {
      if (m.tile_owner[t] != *seat || !map.is_land(t)) continue;
      bool quiet = true;
      for (const u32 b : busy)
        if (!(sim::tile_distance(map, t, b) > 5.0)) {
          quiet = false;
          break;
        }
      if (quiet) take(t);
    }
  });
}

std::optional<ui::Pos2> find_spawn_point(const TouchScreen& s) {
  const sim::Match& m = s.session->match;
  OnScreen search(s, SPAWN_BOX);
  for (u32 t = 0; t < m.map->tile_count(); t += 5)
    if (open_ground(m, t)) search.offer(t);
  return search.best();
}

}  // namespace wq::app
