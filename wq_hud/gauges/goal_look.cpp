#include "wq_hud/gauges/goal_look.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/setup/starts.h"
#include "wq_view/snow_marks.h"

namespace wq::hud {
namespace {

constexpr u32 TOUR_LAST_BELL = 9600;
constexpr u32 TOUR_STAGE_TICKS = 1200;

u32 map_width(const sim::Match& m) { return m.map->width; }

MapLook look_tile_point(const sim::Match& m, u32 tile) {
  const u32 w = map_width(m);
  return {static_cast<f32>(tile % w) + 0.5f, static_cast<f32>(tile / w) + 0.5f};
}

// The realm's tiles in index order.
std::vector<u32> owned_tiles(const sim::Match& m, u16 realm) {
  std::vector<u32> out;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] == realm) out.push_back(t);
  return out;
}

std::optional<MapLook> biggest_realm_piece(const sim::Match& m) {
  const std::vector<u16> order = sim::standings_realm_view(m);
  if (order.empty()) return std::nullopt;
  return largest_piece_point(m, order.front());
}

std::optional<MapLook> whiteout_look(const sim::Match& m, u16 realm) {
  const std::optional<sim::StormView> storm = sim::whiteout_storm_view(m);
  if (!storm) return biggest_realm_piece(m);
  const MapLook c{static_cast<f32>(storm->cx) + 0.5f, static_cast<f32>(storm->cy) + 0.5f};
  const u32 minutes = sim::match_minutes_capped(m);
  if (minutes == 9) return c;
  const f32 r = static_cast<f32>(ring_radius(*storm, minutes + 1));
  // Nobody (realm 0) holds no land of its own: a spectator looks at the centre.
  if (realm == 0 || realm >= m.players.size()) return c;
  const std::vector<u32> tiles = owned_tiles(m, realm);
  if (tiles.empty()) return c;
  std::optional<u32> best;
  f32 best_gap = 0;
  for (const u32 t : tiles) {
    const MapLook p = look_tile_point(m, t);
    const f32 gap = std::abs(std::hypot(p.first - c.first, p.second - c.second) - r);
    if (!best || gap < best_gap) {
      best = t;
      best_gap = gap;
    }
  }
  const MapLook p = look_tile_point(m, *best);
  const f32 dx = p.first - c.first, dy = p.second - c.second;
  const f32 n = std::hypot(dx, dy);
  if (n < 0.001f) return MapLook{c.first + r, c.second};
  return MapLook{c.first + dx * r / n, c.second + dy * r / n};
}

std::optional<MapLook> tour_look(const sim::Match& m) {
  const bool stages = m.settings.starts && !m.settings.starts->stages.empty();
  if (m.winner || !stages || m.tick >= TOUR_LAST_BELL) return biggest_realm_piece(m);
  const std::vector<sim::Stage>& list = m.settings.starts->stages;
  usize i = m.tick / TOUR_STAGE_TICKS;
  if (i >= list.size()) i %= list.size();
  return MapLook{static_cast<f32>(list[i].x) + 0.5f, static_cast<f32>(list[i].y) + 0.5f};
}

bool has_invader_kind(const sim::Match& m) {
  if (!m.settings.outsiders) return false;
  for (const sim::LiveOutsider& o : m.modes->outsider_state) {
    if (o.realm >= m.players.size() || !m.players[o.realm].outsider) continue;
    const u8 group = m.players[o.realm].outsider_group;
    if (group < m.settings.outsiders->cast.size() &&
        !std::holds_alternative<sim::Entry::Door>(m.settings.outsiders->cast[group].how.value))
      return true;
  }
  return false;
}

std::optional<u32> nearest_or_first(const sim::Match& m, const std::vector<u32>& spots, std::optional<MapLook> own) {
  if (spots.empty()) return std::nullopt;
  if (!own) return spots.front();
  return sim::nearest_tile_to_point(*m.map, own->first, own->second, spots);
}

// The landing spots already taken: the spots of the outsiders already placed,
// sorted by tile without repeats.
std::vector<u32> taken_landing_spots(const sim::Match& m) {
  std::vector<u32> taken;
  for (const sim::LiveOutsider& o : m.modes->outsider_state)
    if (o.arrived) taken.insert(taken.end(), o.sites.begin(), o.sites.end());
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  return taken;
}

// The spots of `from` that pass the spot filter: every one while none is taken,
// else those not taken (no outsider's record keeps all its spots).
void passing_spots(const std::vector<u32>& from, const std::vector<u32>& taken, std::vector<u32>& out) {
  for (const u32 t : from)
    if (taken.empty() || !std::binary_search(taken.begin(), taken.end(), t)) out.push_back(t);
}

std::optional<MapLook> neighbours_look(const sim::Match& m, u16 realm) {
  const std::vector<sim::LiveOutsider>& records = m.modes->outsider_state;
  if (records.empty()) return biggest_realm_piece(m);
  std::optional<MapLook> own;
  if (realm != 0 && realm < m.players.size()) {
    own = largest_piece_point(m, realm);
    if (!own && m.players[realm].start) own = look_tile_point(m, *m.players[realm].start);
  }
  const auto arrival = sim::next_outsider_arrival(m);
  if (arrival && has_invader_kind(m)) {
    std::vector<const sim::LiveOutsider*> arriving;
    for (const u16 r : arrival->second)
      if (const sim::LiveOutsider* o = sim::outsider_entry_of(m, r)) arriving.push_back(o);
    if (realm != 0) {
      for (const sim::LiveOutsider* o : arriving) {
        if (o->sites.empty()) continue;
        const auto it = std::find(o->victims.begin(), o->victims.end(), realm);
        if (it == o->victims.end()) continue;
        const usize i = static_cast<usize>(it - o->victims.begin());
        return look_tile_point(m, i < o->sites.size() ? o->sites[i] : o->sites.front());
      }
    }
    const std::vector<u32> taken = taken_landing_spots(m);
    std::vector<u32> spots;
    for (const sim::LiveOutsider* o : arriving) passing_spots(o->sites, taken, spots);
    if (const std::optional<u32> t = nearest_or_first(m, spots, own)) return look_tile_point(m, *t);
    return biggest_realm_piece(m);
  }
  if (arrival) {
    const std::vector<u32> taken = taken_landing_spots(m);
    std::vector<u32> spots;
    for (const sim::LiveOutsider& o : records)
      if (o.realm < m.players.size() && m.players[o.realm].outsider && !m.players[o.realm].alive)
        passing_spots(o.sites, taken, spots);
    if (const std::optional<u32> t = nearest_or_first(m, spots, own)) return look_tile_point(m, *t);
    return biggest_realm_piece(m);
  }
  std::vector<u16> arrived;
  for (const sim::LiveOutsider& o : records)
    if (o.realm < m.players.size() && m.players[o.realm].seated && m.players[o.realm].alive) arrived.push_back(o.realm);
  if (arrived.empty()) return biggest_realm_piece(m);
  if (own) {
    std::vector<u32> tiles;
    for (const u16 r : arrived) {
      const std::vector<u32> t = owned_tiles(m, r);
      tiles.insert(tiles.end(), t.begin(), t.end());
    }
    if (const std::optional<u32> t = sim::nearest_tile_to_point(*m.map, own->first, own->second, tiles))
      return look_tile_point(m, *t);
    return biggest_realm_piece(m);
  }
  // The most tiles; at equal tiles the lower realm id.
  u16 most = arrived.front();
  for (const u16 r : arrived)
    if (m.players[r].tiles > m.players[most].tiles || (m.players[r].tiles == m.players[most].tiles && r < most)) most = r;
  if (const std::optional<MapLook> p = largest_piece_point(m, most)) return p;
  return biggest_realm_piece(m);
}

}  // namespace

i32 ring_radius(const sim::StormView& storm, u32 k) { return view::snow_ring_radius(storm.radius, k); }

std::optional<MapLook> start_look_point(const sim::Match& m, u16 realm) {
  if (!m.spawn_phase && !m.gate) return std::nullopt;
  if (!m.settings.starts || m.settings.starts->points.empty()) return std::nullopt;
  for (const sim::DealtPreview& d : sim::spawn_candidates_view(m)) {
    if (d.realm != realm) continue;
    if (const std::optional<u32> tile = sim::start_point_tile(m, d.point)) return look_tile_point(m, *tile);
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<MapLook> largest_piece_point(const sim::Match& m, u16 realm) {
  if (realm >= m.players.size()) return std::nullopt;
  const u32 w = map_width(m);
  const u32 n = static_cast<u32>(m.tile_owner.size());
  const std::vector<u32> candidates = owned_tiles(m, realm);
  std::vector<u8> visited(n, 0);
  std::vector<u32> best, piece;
  std::deque<u32> queue;
  for (const u32 start : candidates) {
    if (visited[start] || m.tile_owner[start] != realm) continue;
    piece.clear();
    visited[start] = 1;
    queue.push_back(start);
    while (!queue.empty()) {
      const u32 t = queue.front();
      queue.pop_front();
      piece.push_back(t);
      const u32 x = t % w;
      const auto visit = [&](u32 next) {
        if (visited[next] || m.tile_owner[next] != realm) return;
        visited[next] = 1;
        queue.push_back(next);
      };
      if (x > 0) visit(t - 1);
      if (x + 1 < w) visit(t + 1);
      if (t >= w) visit(t - w);
      if (t + w < n) visit(t + w);
    }
    if (piece.size() > best.size()) best = piece;
  }
  if (best.empty()) return std::nullopt;
  f64 sx = 0, sy = 0;
  for (const u32 t : best) {
    sx += static_cast<f64>(t % w);
    sy += static_cast<f64>(t / w);
  }
  const f64 cx = sx / static_cast<f64>(best.size()), cy = sy / static_cast<f64>(best.size());
  u32 pick = best.front();
  f64 pick_d = -1;
  for (const u32 t : best) {
    const f64 dx = static_cast<f64>(t % w) - cx, dy = static_cast<f64>(t / w) - cy;
    const f64 d = dx * dx + dy * dy;
    if (pick_d < 0 || d < pick_d || (d == pick_d && t < pick)) {
      pick = t;
      pick_d = d;
    }
  }
  return look_tile_point(m, pick);
}

std::optional<MapLook> goal_look_target(const sim::Match& m, u16 realm) {
  if (const std::optional<MapLook> start = start_look_point(m, realm)) return start;
  switch (m.settings.mode) {
    case sim::Mode::Doomsday: {
      const std::vector<u16> ranked = sim::ranked_realms(m);
      if (ranked.empty()) return std::nullopt;
      return largest_piece_point(m, ranked.front());
    }
    case sim::Mode::Whiteout: return whiteout_look(m, realm);
    case sim::Mode::CaptureTheFlag:
      if (!m.flag) return biggest_realm_piece(m);
      return look_tile_point(m, m.flag->tile);
    case sim::Mode::TourDeSuisse: return tour_look(m);
    case sim::Mode::Neighbours: return neighbours_look(m, realm);
    default: return biggest_realm_piece(m);
  }
}

}  // namespace wq::hud
