#include "wq_sim/setup/starts.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <tuple>

#include "wq_base/panic.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/scenario_seats.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/vsai.h"
#include "wq_sim/seating.h"

namespace wq::sim {

namespace {

i64 distance2(const TileMap& map, u32 a, u32 b) { return seat_distance2(seat_point(map, a), seat_point(map, b)); }

bool starts_inside(const Circle& c, i64 x, i64 y) {
  const i64 dx = x - c.x, dy = y - c.y, r = c.r;
  return dx * dx + dy * dy <= r * r;
}

bool inside_any(std::span<const Circle> circles, i64 x, i64 y) {
  return std::any_of(circles.begin(), circles.end(), [&](const Circle& c) { return starts_inside(c, x, y); });
}

bool in_forbidden(const Match& m, u32 tile) {
  if (!m.settings.starts) return false;
  return inside_any(m.settings.starts->forbidden, m.map->x_of(tile), m.map->y_of(tile));
}

// The realm's circle: its team's zone when it is in a team and one exists, else
// the first zone without a team.
const Zone* realm_zone(const Starts& starts, const Realm* realm) {
  if (realm != nullptr && realm->in_team) {
    for (const Zone& z : starts.zones) {
      if (z.team && *z.team == realm->team) return &z;
    }
  }
  for (const Zone& z : starts.zones) {
    if (!z.team) return &z;
  }
  return nullptr;
}

// The open point indices: the listed ones below the number of points, else all.
std::vector<u64> open_point_indices(const Starts& starts) {
  std::vector<u64> open;
  if (!starts.open.empty()) {
    for (u8 i : starts.open) {
      if (i < starts.points.size()) open.push_back(i);
    }
    std::sort(open.begin(), open.end());
    open.erase(std::unique(open.begin(), open.end()), open.end());
  } else {
    for (u64 i = 0; i < starts.points.size(); ++i) open.push_back(i);
  }
  return open;
}

struct StartGroup {
  std::vector<u16> players;
  std::vector<u16> nations;
  u64 player_slots = 0;
  u64 nation_slots = 0;
};

bool players_in_team(const Match& m, std::span<const u16> players) {
  return std::any_of(players.begin(), players.end(), [&](u16 id) { return m.players[id].in_team; });
}

// The ids of the realms of one kind (outsiders left out), in realm order.
std::vector<u16> realms_of_kind(const Match& m, RealmKind kind) {
  std::vector<u16> ids;
  for (usize id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (r.kind == kind && !r.outsider) ids.push_back(static_cast<u16>(id));
  }
  return ids;
}

// The starts of every realm after realm 0 but `self` that is not a nation.
std::vector<u32> other_starts(const Match& m, u16 self) {
  std::vector<u32> tiles;
  for (usize id = 1; id < m.players.size(); ++id) {
    const Realm& r = m.players[id];
    if (r.id != self && r.kind != RealmKind::Nation && r.start) tiles.push_back(*r.start);
  }
  return tiles;
}

std::optional<u32> circle_start(Match& m, u16 id, const Zone& zone) {
  const TileMap& map = *m.map;
  const i64 cx = zone.x, cy = zone.y, r = zone.r;
  i64 step = r / 24;
  if (step < 2) step = 1;
  struct Candidate {
    i64 d2;
    u32 tile;
  };
  std::vector<Candidate> candidates;
  for (i64 y = cy - r; y <= cy + r; y += step) {
    for (i64 x = cx - r; x <= cx + r; x += step) {
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const i64 d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d2 > r * r) continue;
      const u32 tile = static_cast<u32>(y * map.width + x);
      if (!free_for_start(m, tile) || in_forbidden(m, tile)) continue;
      candidates.push_back({d2, tile});
    }
  }
  if (candidates.empty()) return std::nullopt;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return std::tie(a.d2, a.tile) < std::tie(b.d2, b.tile); });
  const std::vector<u32> others = other_starts(m, id);
  if (others.empty()) return candidates.front().tile;
  const f64 gap2 = m.settings.mode == Mode::Doomsday ? 3600.0 : 900.0;
  for (const Candidate& c : candidates) {
    i64 nearest = std::numeric_limits<i64>::max();
    for (u32 o : others) nearest = std::min(nearest, distance2(map, c.tile, o));
    if (static_cast<f64>(nearest) >= gap2) return c.tile;
  }
  std::vector<u32> tiles;
  for (const Candidate& c : candidates) tiles.push_back(c.tile);
  std::vector<SeatPoint> points;
  for (u32 o : others) points.push_back(seat_point(map, o));
  return tiles[pick_farthest_candidate(tiles, points, map)];
}

std::optional<u32> random_start(Match& m, u16 id) {
  const TileMap& map = *m.map;
  const u32 area = static_cast<u32>(u64{map.width} * map.height);
  const bool doomsday = m.settings.mode == Mode::Doomsday && m.players.size() >= 2;
  std::optional<u32> fallback;
  for (int attempt = 0; attempt < 500; ++attempt) {
    u32 t = 0;
    if (area != 0) t = static_cast<u32>(m.rng.below(area));
    if (t >= map.tile_count() || !free_for_start(m, t) || in_forbidden(m, t)) continue;
    if (doomsday) {
      bool too_close = false;
      for (u32 o : other_starts(m, id)) {
        if (o == t || det_sqrt(static_cast<f64>(distance2(map, t, o))) < 60.0) {
          too_close = true;
          break;
        }
      }
      if (too_close) {
        if (!fallback) fallback = t;
        continue;
      }
    }
    return t;
  }
  return fallback;
}

}  // namespace

// ---------------------------------------------------------------- fixed start points

std::optional<u32> start_point_tile(const Match& match, u64 point) {
  const Starts& starts = *match.settings.starts;
  const StartPoint& p = starts.points[point];
  const TileMap& map = *match.map;
  if (p.x < 0 || p.y < 0 || static_cast<u32>(p.x) >= map.width || static_cast<u32>(p.y) >= map.height) {
    return std::nullopt;
  }
  const std::optional<u32> tile = nearest_land_tile(map, static_cast<u32>(p.y) * map.width + static_cast<u32>(p.x), 40);
  if (tile && map.is_land(*tile)) return tile;
  return std::nullopt;
}

std::vector<UsablePoint> usable_start_points(const Match& match) {
  std::vector<UsablePoint> usable;
  if (!match.settings.starts) return usable;
  for (u64 i : open_point_indices(*match.settings.starts)) {
    if (const std::optional<u32> tile = start_point_tile(match, i)) usable.push_back({i, *tile});
  }
  return usable;
}

std::vector<u64> shuffled_indices(MatchRng& rng, u64 n) {
  std::vector<u64> order(n);
  for (u64 i = 0; i < n; ++i) order[i] = i;
  for (u64 j = n; j-- > 1;) {
    const u64 k = rng.below(j + 1);
    std::swap(order[j], order[k]);
  }
  return order;
}

void assign_nearest_points(const Match& match, std::span<const u64> candidates, std::span<const u16> realms,
                           std::span<const UsablePoint> usable, std::vector<DealEntry>& deal) {
  struct Pair {
    i64 d2;
    u64 c;
    u16 realm;
  };
  const TileMap& map = *match.map;
  std::vector<Pair> pairs;
  for (u64 c : candidates) {
    if (deal[c].assigned) continue;
    for (u16 r : realms) {
      const Realm& realm = match.players[r];
      const std::optional<u32> reference = realm.home_tile ? realm.home_tile : realm.start;
      if (!reference) continue;
      pairs.push_back({distance2(map, *reference, usable[c].tile), c, r});
    }
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
    return std::tie(a.d2, a.c, a.realm) < std::tie(b.d2, b.c, b.realm);
  });
  std::vector<u16> served;
  for (const Pair& p : pairs) {
    if (deal[p.c].assigned || std::find(served.begin(), served.end(), p.realm) != served.end()) continue;
    deal[p.c] = DealEntry{true, p.realm};
    served.push_back(p.realm);
  }
}

std::vector<DealEntry> deal_start_points(const Match& match, MatchRng& rng, std::span<const UsablePoint> usable) {
  const u64 n = usable.size();
  std::vector<DealEntry> deal(n);
  const std::vector<u16> players = realms_of_kind(match, RealmKind::Player);
  const std::vector<u16> nations = realms_of_kind(match, RealmKind::Nation);
  std::vector<u64> all(n);
  for (u64 i = 0; i < n; ++i) all[i] = i;

  if (!players_in_team(match, players)) {
    const std::vector<u64> perm = shuffled_indices(rng, n);
    for (u64 k = 0; k < players.size() && k < n; ++k) deal[perm[k]] = DealEntry{true, players[k]};
    assign_nearest_points(match, all, nations, usable, deal);
    return deal;
  }

  std::vector<u8> teams;
  for (u16 id : players) {
    if (match.players[id].in_team) teams.push_back(match.players[id].team);
  }
  for (u16 id : nations) {
    if (match.players[id].in_team) teams.push_back(match.players[id].team);
  }
  std::sort(teams.begin(), teams.end());
  teams.erase(std::unique(teams.begin(), teams.end()), teams.end());

  std::vector<StartGroup> groups;
  for (u8 team : teams) {
    StartGroup g;
    for (u16 id : players) {
      if (match.players[id].in_team && match.players[id].team == team) g.players.push_back(id);
    }
    for (u16 id : nations) {
      if (match.players[id].in_team && match.players[id].team == team) g.nations.push_back(id);
    }
    groups.push_back(std::move(g));
  }
  for (u16 id : players) {
    if (!match.players[id].in_team) groups.push_back(StartGroup{{id}, {}, 0, 0});
  }
  std::vector<u16> pool;
  for (u16 id : nations) {
    if (!match.players[id].in_team) pool.push_back(id);
  }

  u64 m = n;
  for (StartGroup& g : groups) {
    g.player_slots = std::min<u64>(g.players.size(), m);
    m -= g.player_slots;
  }
  u64 pool_slots = 0;
  while (m > 0) {
    bool took = false;
    for (StartGroup& g : groups) {
      if (m == 0) break;
      if (g.nation_slots < g.nations.size()) {
        g.nation_slots += 1;
        m -= 1;
        took = true;
      }
    }
    if (m > 0 && pool_slots < pool.size()) {
      pool_slots += 1;
      m -= 1;
      continue;
    }
    if (!took) break;
  }
  const u64 spare = m + pool_slots;

  const u64 count = groups.size();
  const std::vector<u64> order = shuffled_indices(rng, count);
  u64 offset = 0;
  if (n > 0) offset = rng.next_u64() % n;
  std::vector<u64> pool_list;
  for (u64 j = 0; j < count; ++j) {
    const StartGroup& g = groups[order[j]];
    const u64 size = g.player_slots + g.nation_slots;
    std::vector<u64> block;
    for (u64 i = 0; i < size; ++i) block.push_back((offset + i) % n);
    offset += size;
    const u64 chunk = spare / count + (j < spare % count ? 1 : 0);
    for (u64 i = 0; i < chunk; ++i) pool_list.push_back((offset + i) % n);
    offset += chunk;
    const std::vector<u64> p = shuffled_indices(rng, size);
    for (u64 l = 0; l < g.players.size() && l < size && l < g.player_slots; ++l) {
      deal[block[p[l]]] = DealEntry{true, g.players[l]};
    }
    assign_nearest_points(match, block, g.nations, usable, deal);
  }
  assign_nearest_points(match, pool_list, pool, usable, deal);
  return deal;
}

std::vector<Circle> start_exclusion_circles(const Match& match) {
  std::vector<Circle> circles;
  if (!match.settings.starts) return circles;
  const Starts& starts = *match.settings.starts;
  for (const Zone& z : starts.zones) {
    if (!z.team) circles.push_back(Circle{z.x, z.y, z.r});
  }
  const Mode mode = match.settings.mode;
  if (mode == Mode::CaptureTheFlag && starts.objective) {
    const Position o = *starts.objective;
    std::optional<i64> nearest;
    for (u64 i : open_point_indices(starts)) {
      const StartPoint& p = starts.points[i];
      const i64 dx = i64{p.x} - o.x, dy = i64{p.y} - o.y;
      const i64 d2 = dx * dx + dy * dy;
      if (!nearest || d2 < *nearest) nearest = d2;
    }
    if (nearest) {
      // The largest whole r with r² below max(m, 1).
      const i64 bound = std::max<i64>(*nearest, 1);
      i64 r = static_cast<i64>(det_sqrt(static_cast<f64>(bound)));
      while (r > 0 && r * r >= bound) --r;
      while ((r + 1) * (r + 1) < bound) ++r;
      circles.push_back(Circle{o.x, o.y, static_cast<i32>(std::min<i64>(r, INT32_MAX))});
    }
  }
  if (mode == Mode::Whiteout && starts.objective && starts.ring_r && *starts.ring_r > 0) {
    circles.push_back(Circle{starts.objective->x, starts.objective->y, *starts.ring_r / 10});
  }
  if (mode == Mode::TourDeSuisse) {
    for (const Circle& c : starts.forbidden) circles.push_back(c);
  }
  return circles;
}

u32 push_outside_circles(const Match& match, std::span<const Circle> circles, u32 tile) {
  const TileMap& map = *match.map;
  const i64 tx = map.x_of(tile), ty = map.y_of(tile);
  if (!inside_any(circles, tx, ty)) return tile;
  i64 largest = 0;
  for (const Circle& c : circles) largest = std::max<i64>(largest, c.r);
  const i64 span = largest * 2 + 2;
  const u32 own_mass = tile < map.land_labels.size() ? map.land_labels[tile] : 0;
  std::optional<std::tuple<u8, i64, u32>> best;
  for (i64 y = ty - span; y <= ty + span; ++y) {
    for (i64 x = tx - span; x <= tx + span; ++x) {
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t) || inside_any(circles, x, y)) continue;
      const u8 other_mass = own_mass == 0 || own_mass != map.land_labels[t] ? 1 : 0;
      const std::tuple<u8, i64, u32> key{other_mass, (x - tx) * (x - tx) + (y - ty) * (y - ty), t};
      if (!best || key < *best) best = key;
    }
  }
  return best ? std::get<2>(*best) : tile;
}

// ---------------------------------------------------------------- the start phase

std::optional<std::string_view> start_refusal(const Match& match, u16 realm, u32 tile) {
  const Realm* r = realm < match.players.size() ? &match.players[realm] : nullptr;
  const Settings& s = match.settings;
  if (s.starts && !s.starts->points.empty() && r != nullptr && r->kind == RealmKind::Player) {
    return "your start is dealt";
  }
  const TileMap& map = *match.map;
  if (tile >= map.tile_count() || !map.is_land(tile)) return "a start must be on land";
  if (const auto closed = closed_land_refusal(match, tile)) return closed;
  if (realm == 1 && s.scenario) {
    if (s.scenario->human.at) return "your place is already set";
    const auto& state = match.scenario_state;
    if (state && state->has_spawn_ring) {
      const i64 dx = i64{map.x_of(tile)} - state->spawn_ring_x, dy = i64{map.y_of(tile)} - state->spawn_ring_y;
      const i64 radius = state->spawn_ring_r;
      if (dx * dx + dy * dy > radius * radius) return "choose inside the ring";
    }
  }
  if (s.starts) {
    if (const Zone* zone = realm_zone(*s.starts, r)) {
      if (!starts_inside(Circle{zone->x, zone->y, zone->r}, map.x_of(tile), map.y_of(tile))) {
        return zone->team ? "start inside your team's circle" : "start inside the home circle";
      }
    }
    if (in_forbidden(match, tile)) return "too near a stage's city";
  }
  if (match.players.size() >= 2) {
    for (usize id = 1; id < match.players.size(); ++id) {
      const Realm& other = match.players[id];
      if (other.id == realm || !other.start) continue;
      if (det_sqrt(static_cast<f64>(distance2(map, tile, *other.start))) < 9.0) return "too close to another start";
    }
  }
  return std::nullopt;
}

std::vector<DealtPreview> spawn_candidates_view(const Match& match) {
  std::vector<DealtPreview> view;
  if (!match.spawn_phase || !match.settings.starts || match.settings.starts->points.empty()) return view;
  const std::vector<UsablePoint> usable = usable_start_points(match);
  MatchRng copy = match.rng;
  const std::vector<DealEntry> deal = deal_start_points(match, copy, usable);
  for (usize i = 0; i < usable.size(); ++i) {
    if (deal[i].assigned) view.push_back({deal[i].realm, usable[i].index});
  }
  return view;
}

std::optional<u64> dealt_point_of(const Match& match, u16 realm) {
  if (realm >= match.players.size() || !match.players[realm].start) return std::nullopt;
  const u32 start = *match.players[realm].start;
  for (const UsablePoint& p : usable_start_points(match)) {
    if (p.tile == start) return p.index;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------- placement and opening

bool free_for_start(const Match& match, u32 tile) {
  return match.map->is_land(tile) && match.tile_owner[tile] == 0 && !tile_closed(match, tile);
}

std::vector<u16> deal_fixed_starts(Match& match) {
  std::vector<u16> dealt_nations;
  if (!match.settings.starts || match.settings.starts->points.empty()) return dealt_nations;
  const std::vector<UsablePoint> usable = usable_start_points(match);
  MatchRng copy = match.rng;
  const std::vector<DealEntry> deal = deal_start_points(match, copy, usable);
  match.rng = copy;
  for (usize i = 0; i < usable.size(); ++i) {
    if (!deal[i].assigned) continue;
    Realm& r = match.players[deal[i].realm];
    r.start = usable[i].tile;
    match.events.push_back(events::StartDealt{.player = r.id, .point = static_cast<u8>(usable[i].index)});
    if (r.kind == RealmKind::Nation) dealt_nations.push_back(r.id);
  }
  return dealt_nations;
}

void place_player_starts(Match& match) {
  for (usize i = 1; i < match.players.size(); ++i) {
    const u16 id = static_cast<u16>(i);
    if (match.players[i].kind != RealmKind::Player || match.players[i].start) continue;
    if (match.settings.starts) {
      if (const Zone* zone = realm_zone(*match.settings.starts, &match.players[i])) {
        if (const std::optional<u32> tile = circle_start(match, id, *zone)) {
          match.players[i].start = *tile;
          continue;
        }
      }
    }
    match.players[i].start = random_start(match, id);
  }
}

void settle_nations(Match& match, std::span<const u16> dealt_nations) {
  const bool with_starts = match.settings.starts.has_value();
  std::vector<u32> anchors, others, seats;
  std::vector<u16> seat_realms;
  const std::vector<Circle> circles = with_starts ? start_exclusion_circles(match) : std::vector<Circle>{};
  for (usize id = 1; id < match.players.size(); ++id) {
    const Realm& r = match.players[id];
    if (!r.start) continue;
    const bool dealt = std::find(dealt_nations.begin(), dealt_nations.end(), r.id) != dealt_nations.end();
    if (r.kind == RealmKind::Player || (with_starts && r.kind == RealmKind::Nation && dealt)) {
      anchors.push_back(*r.start);
    } else if (r.kind == RealmKind::Tribe) {
      others.push_back(*r.start);
    } else if (r.kind == RealmKind::Nation) {
      seats.push_back(with_starts ? push_outside_circles(match, circles, *r.start) : *r.start);
      seat_realms.push_back(r.id);
    }
  }
  if (seats.empty()) return;
  const SeatBalanceParams params = seat_balance_params(match);
  SeatFilter filter = with_starts ? landmass_and_circles_filter(circles) : landmass_filter();
  SeatBalance balance = new_seat_balance(match.map, params, anchors, others, seats, std::move(filter));
  balance_seats(balance);
  for (usize k = 0; k < seat_realms.size(); ++k) match.players[seat_realms[k]].start = balance.tiles[k];
}

namespace {

// The human of a scenario without a fixed start: near the centre of its ring,
// else a free tile drawn from the scenario's own stream.
void scenario_human_start(Match& match) {
  ScenarioState& st = *match.scenario_state;
  Realm& human = match.players[1];
  const TileMap& map = *match.map;
  if (st.has_spawn_ring) {
    const i64 x = st.spawn_ring_x, y = st.spawn_ring_y;
    if (x >= 0 && y >= 0 && x < i64{map.width} && y < i64{map.height}) {
      // A radius past the map's longer side finds nothing more; the search stays within the map.
      const i32 r = static_cast<i32>(std::min<u32>(std::max<u32>(st.spawn_ring_r, 1), std::max(map.width, map.height)));
      human.start = nearest_land_tile(map, static_cast<u32>(y * map.width + x), r);
    }
    return;
  }
  const u64 area = u64{map.width} * map.height;
  const bool wild = !st.wild.empty();
  for (int attempt = 0; attempt < (area == 0 ? 1 : 500); ++attempt) {
    const u32 t = area == 0 ? 0 : static_cast<u32>(st.rng.next_u64() % area);
    if (t >= map.tile_count()) continue;
    const bool free = map.is_land(t) && match.tile_owner[t] == 0 && !tile_closed(match, t);
    if (!free || (wild && in_closed_circle(match, t))) continue;
    human.start = t;
    return;
  }
}

// The scenario's road through start placement: the human's start, then the
// start areas of the human and the seats that reach beyond their start tile.
std::vector<u8> scenario_starts(Match& match) {
  if (match.players.size() > 1 && !match.players[1].start) scenario_human_start(match);
  const Settings& s = match.settings;
  if (!s.scenario) return {};
  const ScenarioState& st = *match.scenario_state;
  const u32 scale = static_cast<u32>(st.scale);
  std::vector<StartSeed> seeds;
  std::vector<u32> budgets(match.players.size(), 0);
  const auto source = [&](u16 realm, const Start& start) {
    const std::optional<u32> tile = match.players[realm].start;
    if (!tile || start.reach == 0) return;
    seeds.push_back({*tile, realm});
    budgets[realm] = std::max<u32>(start.reach / scale, 1);
  };
  if (match.players.size() > 1) source(1, s.scenario->human.start);
  for (usize k = 0; k < st.seat_realms.size() && k < s.scenario->seats.size(); ++k) {
    source(st.seat_realms[k], s.scenario->seats[k].start);
  }
  return claim_start_areas(match, seeds, budgets);
}

// The scenario's starting gold, troops and buildings for the human and the
// seats that are on the map.
void scenario_seat_equipment(Match& match) {
  const Settings& s = match.settings;
  if (!s.scenario || !match.scenario_state) return;
  const ScenarioState& st = *match.scenario_state;
  if (match.players.size() > 1 && match.players[1].alive) apply_seat_start(match, 1, s.scenario->human.start, st.scale);
  for (usize k = 0; k < st.seat_realms.size() && k < s.scenario->seats.size(); ++k) {
    const u16 realm = st.seat_realms[k];
    if (match.players[realm].alive) apply_seat_start(match, realm, s.scenario->seats[k].start, st.scale);
  }
}

// The Doomsday mode arms every realm that is not a tribe at once: 20 million in
// gold, a Missile Silo and a SAM Launcher on the free own tiles nearest its start.
void doomsday_opener(Match& match) {
  const u16 count = static_cast<u16>(match.players.size());
  for (u16 id = 1; id < count; ++id) {
    Realm& r = match.players[id];
    if (r.kind == RealmKind::Tribe || !r.seated || !r.alive || r.tiles == 0 || !r.start) continue;
    r.gold = DOOMSDAY_START_GOLD;
    const std::vector<u32> spots = own_tiles_near_start(match, id, *r.start);
    for (UnitKind kind : {UnitKind::MissileSilo, UnitKind::SamLauncher}) {
      for (u32 t : spots) {
        if (build_refusal(match, id, kind, t)) continue;
        scenario_place_structure(match, id, kind, t, 1);
        break;
      }
    }
  }
}

}  // namespace

std::vector<u32> own_tiles_near_start(const Match& match, u16 realm, u32 start) {
  const TileMap& map = *match.map;
  const i64 sx = map.x_of(start), sy = map.y_of(start);
  std::vector<std::pair<i64, u32>> spots;  // (squared offset, tile)
  for (i64 y = std::max<i64>(sy - 12, 0); y <= std::min<i64>(sy + 12, i64{map.height} - 1); ++y) {
    for (i64 x = std::max<i64>(sx - 12, 0); x <= std::min<i64>(sx + 12, i64{map.width} - 1); ++x) {
      const u32 t = static_cast<u32>(y * map.width + x);
      if (match.tile_owner[t] == realm) spots.emplace_back((x - sx) * (x - sx) + (y - sy) * (y - sy), t);
    }
  }
  std::sort(spots.begin(), spots.end());
  std::vector<u32> tiles;
  tiles.reserve(spots.size());
  for (const auto& [offset, t] : spots) tiles.push_back(t);
  return tiles;
}

void place_starts(Match& match) {
  match.spawn_phase = false;
  match.start_now = false;
  if (match.scenario_state) {
    const std::vector<u8> opened = scenario_starts(match);
    open_match(match, opened);
    return;
  }
  const std::vector<u16> dealt_nations = deal_fixed_starts(match);
  place_player_starts(match);
  settle_nations(match, dealt_nations);
  open_match(match, {});
}

void open_match(Match& match, std::span<const u8> opened) {
  const u16 count = static_cast<u16>(match.players.size());
  for (u16 id = 1; id < count; ++id) {
    const Realm& r = match.players[id];
    if (!r.start || r.withdrawn || is_wardens(match, id)) continue;  // the Wardens stand on their land already
    if (id < opened.size() && opened[id] != 0) {
      spawn_realm(match, id);
    } else {
      claim_start(match, id, *r.start);
    }
  }
  scenario_seat_equipment(match);
  culture_openers(match);
  if (match.settings.mode == Mode::Doomsday) doomsday_opener(match);
  opening_auto_picks(match);
  if (match.settings.vs_ai) reset_vs_ai_waves(match);
  match.events.push_back(events::SpawnPhaseEnded{});
}

}  // namespace wq::sim
