#include "wq_sim/game/scenario_seats.h"

#include <algorithm>

#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/rails/trains.h"

namespace wq::sim {

namespace {

bool placeable(UnitKind kind) {
  switch (kind) {
    case UnitKind::City:
    case UnitKind::Port:
    case UnitKind::DefensePost:
    case UnitKind::MissileSilo:
    case UnitKind::SamLauncher:
    case UnitKind::Factory:
    case UnitKind::Airport:
    case UnitKind::Reactor:
    case UnitKind::Laboratory:
    case UnitKind::LaunchPad:
      return true;
    default:
      return false;
  }
}

i32 match_scale(const Match& match) { return match.scenario_state ? match.scenario_state->scale : 1; }

// Land that a start area may take.
bool claimable(const Match& m, u32 tile) {
  return m.map->is_land(tile) && m.tile_owner[tile] == 0 && !tile_closed(m, tile) && !in_closed_circle(m, tile);
}

}  // namespace

u32 scenario_radius(u32 r, i32 scale) { return r == 0 ? 0 : std::max<u32>(r / static_cast<u32>(scale), 1); }

std::optional<u32> scenario_tile(const Match& match, Position at) {
  const TileMap& map = *match.map;
  const i32 s = match_scale(match);
  const i64 x = at.x / s, y = at.y / s;
  if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) return std::nullopt;
  return static_cast<u32>(y * map.width + x);
}

std::optional<u32> seat_start_tile(const Match& match, Position at) {
  const std::optional<u32> tile = scenario_tile(match, at);
  if (!tile) return std::nullopt;
  const std::optional<u32> land = nearest_land_tile(*match.map, *tile, 40);
  if (!land || !match.map->is_land(*land)) return std::nullopt;
  return land;
}

std::vector<u8> claim_start_areas(Match& match, std::span<const StartSeed> seeds, std::span<const u32> budgets) {
  const TileMap& map = *match.map;
  std::vector<u8> placed(match.players.size(), 0);
  std::vector<u8> visited(map.tile_count(), 0);
  const auto budget = [&budgets](u16 realm) { return realm < budgets.size() ? budgets[realm] : 0u; };
  const auto take = [&](u32 tile, u16 realm) {
    visited[tile] = 1;
    tile_owner_change(match, tile, realm);
  };

  std::vector<StartSeed> frontier(seeds.begin(), seeds.end());
  std::sort(frontier.begin(), frontier.end());
  std::vector<StartSeed> next;
  for (const StartSeed& s : frontier) {
    if (s.tile >= map.tile_count() || visited[s.tile] != 0 || !claimable(match, s.tile)) continue;
    take(s.tile, s.realm);
    if (s.realm < placed.size()) placed[s.realm] = 1;
    next.push_back(s);
  }
  frontier = std::move(next);
  for (u32 ring = 1; !frontier.empty(); ++ring) {
    std::sort(frontier.begin(), frontier.end());
    next.clear();
    for (const StartSeed& s : frontier) {
      if (budget(s.realm) < ring) continue;
      const NeighbourList around = neighbour_list(map, s.tile);
      for (u32 n : neighbour_slice(around)) {
        if (visited[n] != 0 || !claimable(match, n)) continue;
        take(n, s.realm);
        next.push_back({n, s.realm});
      }
    }
    std::swap(frontier, next);
  }
  return placed;
}

void apply_seat_start(Match& match, u16 realm, const Start& start, i32 scale) {
  Realm& r = match.players[realm];
  r.gold = static_cast<f64>(start.gold);
  if (start.troops > 0) {
    const f64 people = static_cast<f64>(start.troops);
    r.troops = r.troop_ratio * people;
    r.workers = people - r.troops;
  }
  const TileMap& map = *match.map;
  for (const StructureEntry& e : start.structures) {
    const i64 x = e.at.x / scale, y = e.at.y / scale;
    if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
    scenario_place_structure(match, realm, e.kind, static_cast<u32>(y * map.width + x), e.level);
  }
}

bool scenario_place_structure(Match& match, u16 realm, UnitKind kind, u32 tile, u32 level) {
  if (!placeable(kind) || tile >= match.tile_owner.size()) return false;
  if (match.tile_owner[tile] != realm || match.tile_unit[tile] != 0) return false;
  UnitData::Structure s;
  s.level = std::max<u32>(level, 1);
  s.cooldown_until = 0;
  s.ready_at = match.tick;
  s.pending = 0;
  const u32 levels = s.level;
  const u32 slot = create_unit(match, kind, realm, tile, std::move(s));
  match.players[realm].bought[static_cast<u8>(kind)] += levels;
  match.events.push_back(events::UnitBuilt{.owner = realm, .kind = kind, .tile = tile, .unit = slot});
  connect_rails(match, slot, 2);
  if (kind == UnitKind::Airport) {
    for (u32 l = 1; l <= levels; ++l) airport_capacity_changed(match, tile, l);
  }
  return true;
}

void enter_seat(Match& match, usize seat) {
  const Settings& settings = match.settings;
  if (!settings.scenario || !match.scenario_state || seat >= settings.scenario->seats.size()) return;
  ScenarioState& state = *match.scenario_state;
  if (seat >= state.seat_realms.size() || seat >= state.seat_flags.size() || !state.seat_flags[seat].waiting) return;
  state.seat_flags[seat].waiting = false;
  const SeatSpec& spec = settings.scenario->seats[seat];
  const u16 realm = state.seat_realms[seat];
  const std::optional<u32> tile = seat_start_tile(match, spec.at);
  if (!tile) return;
  match.players[realm].start = *tile;
  bool in_place = false;
  if (spec.start.reach != 0) {
    std::vector<u32> budgets(match.players.size(), 0);
    budgets[realm] = std::max<u32>(spec.start.reach / static_cast<u32>(state.scale), 1);
    const StartSeed seed{*tile, realm};
    in_place = claim_start_areas(match, std::span(&seed, 1), budgets)[realm] != 0;
  }
  if (in_place) {
    spawn_realm(match, realm);
  } else {
    claim_start(match, realm, *tile);
  }
  apply_seat_start(match, realm, spec.start, state.scale);
}

DiscCensus land_in_disc(const Match& match, i64 cx, i64 cy, u32 radius) {
  const TileMap& map = *match.map;
  DiscCensus c;
  c.owned.assign(match.players.size(), 0);
  const i64 r = radius;
  const u64 r2 = u64{radius} * radius;
  const i64 y0 = std::max<i64>(cy - r, 0), y1 = std::min<i64>(cy + r, i64{map.height} - 1);
  const i64 x0 = std::max<i64>(cx - r, 0), x1 = std::min<i64>(cx + r, i64{map.width} - 1);
  for (i64 y = y0; y <= y1; ++y) {
    for (i64 x = x0; x <= x1; ++x) {
      const i64 dx = x - cx, dy = y - cy;
      if (static_cast<u64>(dx * dx + dy * dy) > r2) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t)) continue;
      ++c.land;
      const u16 owner = match.tile_owner[t];
      if (owner < c.owned.size()) ++c.owned[owner];
    }
  }
  return c;
}

u32 realm_permille_in_disc(const Match& match, u16 realm, u32 centre, u32 radius) {
  const TileMap& map = *match.map;
  const DiscCensus c = land_in_disc(match, map.x_of(centre), map.y_of(centre), radius);
  const u64 owned = realm < c.owned.size() ? c.owned[realm] : 0;
  return c.land == 0 ? 0 : static_cast<u32>(owned * 1000 / c.land);
}

}  // namespace wq::sim
