#include "wq_sim/game/conquest.h"

#include <algorithm>
#include <deque>
#include <set>

#include "wq_base/numeric.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/rails/trains.h"

namespace wq::sim {

namespace {

// Land that a start may take: land, Nobody's, not closed, outside every wild circle.
bool free_for_claim(const Match& m, u32 tile) {
  return m.map->is_land(tile) && m.tile_owner[tile] == 0 && !tile_closed(m, tile) && !in_closed_circle(m, tile);
}

bool building_kind(UnitKind kind) { return ((0x3807Fu >> static_cast<u32>(kind)) & 1) != 0; }

// In a match with outsiders, a realm that falls is recorded with the tick and
// its tile count at the start of the tick; tribes (the Wardens among them),
// outsiders and withdrawn realms are left out.
void record_outsider_event(Match& match, u16 realm) {
  const Realm& r = match.players[realm];
  if (match.modes->outsider_state.empty() || r.kind == RealmKind::Tribe || r.outsider || r.withdrawn) return;
  const u32 tiles = realm < match.tick_start_tiles.size() ? match.tick_start_tiles[realm] : 0;
  match.modes->outsider_events.push_back(OutsiderEvent{.tick = match.tick, .tiles = tiles, .realm = realm});
}

}  // namespace

f64 opening_people(RealmKind kind, Difficulty difficulty) {
  switch (kind) {
    case RealmKind::Player:
      return 25'000.0;
    case RealmKind::Tribe:
      return 10'000.0;
    case RealmKind::Nation:
      break;
  }
  switch (difficulty) {
    case Difficulty::Easy:
      return 12'500.0;
    case Difficulty::Medium:
      return 18'750.0;
    case Difficulty::Hard:
      return 25'000.0;
    case Difficulty::Impossible:
      return 31'250.0;
  }
  return 18'750.0;
}

f64 spawn_realm(Match& match, u16 realm) {
  Realm& r = match.players[realm];
  r.alive = true;
  r.entered_at = match.tick;
  const f64 people = opening_people(r.kind, match.settings.difficulty);
  r.troops = r.troop_ratio * people;
  r.workers = people - r.troops;
  r.gold = 0.0;
  return r.workers;
}

void claim_start(Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  const bool closed_one = match.closed_on != 0 && tile < match.closed_mask.size() && match.closed_mask[tile] == 1;
  if (closed_one || in_closed_circle(match, tile)) {
    const i64 cx = map.x_of(tile), cy = map.y_of(tile);
    std::optional<u32> best;
    i64 best_d2 = 0;
    for (i64 dy = -40; dy <= 40; ++dy) {
      for (i64 dx = -40; dx <= 40; ++dx) {
        const i64 x = cx + dx, y = cy + dy;
        if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
        const u32 t = static_cast<u32>(y * map.width + x);
        if (!free_for_claim(match, t)) continue;
        const i64 d2 = dx * dx + dy * dy;
        // Rows and columns ascend, so tiles ascend: a strict test keeps the lower
        // tile on an equal distance.
        if (!best || d2 < best_d2 || (d2 == best_d2 && t < *best)) {
          best = t;
          best_d2 = d2;
        }
      }
    }
    if (best) {
      match.players[realm].start = *best;
      tile = *best;
    }
  }

  if (free_for_claim(match, tile)) {
    std::vector<u32> claim;
    std::set<u32> stamped{tile};
    std::deque<u32> queue{tile};
    while (!queue.empty()) {
      const u32 t = queue.front();
      queue.pop_front();
      claim.push_back(t);
      const NeighbourList around = neighbour_list(map, t);
      for (u32 n : neighbour_slice(around)) {
        if (stamped.contains(n)) continue;
        if (!free_for_claim(match, n) || tile_distance(map, tile, n) > 4.0) continue;
        stamped.insert(n);
        queue.push_back(n);
      }
    }
    for (u32 t : claim) tile_owner_change(match, t, realm);
  }
  spawn_realm(match, realm);
}

std::optional<u32> nearest_land_tile(const TileMap& map, u32 tile, i32 radius) {
  WQ_ASSERT(tile < map.tile_count(), "tile outside the map");
  if (map.is_land(tile)) return tile;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile), r = radius;
  std::optional<u32> best;
  f64 best_distance = 0.0;
  for (i64 dy = -r; dy <= r; ++dy) {
    for (i64 dx = -r; dx <= r; ++dx) {
      const i64 x = cx + dx, y = cy + dy;
      if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t)) continue;
      const f64 d = det_sqrt(static_cast<f64>(dx * dx + dy * dy));
      if (!best || d < best_distance) {
        best = t;
        best_distance = d;
      }
    }
  }
  return best;
}

void conquer_realm(Match& match, u16 victim, u16 conqueror) {
  Realm& v = match.players[victim];
  if (!v.seated) return;
  if (match.flag && victim != 0 && match.tile_owner[match.flag->tile] == victim) return;
  // Its tiles pass in ascending order. They are found from its border; a realm
  // whose border does not reach all of its tiles (one that holds the whole map)
  // is read off the owner plane instead.
  std::vector<u32> land = land_from_border(match, victim);
  if (land.size() == v.tiles) {
    std::sort(land.begin(), land.end());
  } else {
    land.clear();
    for (u32 t = 0; t < match.tile_owner.size(); ++t) {
      if (match.tile_owner[t] == victim) land.push_back(t);
    }
  }
  for (u32 t : land) tile_owner_change(match, t, conqueror);
  Realm& c = match.players[conqueror];
  f64 gold = 0.0;
  if (!c.outsider && !v.outsider) gold = v.gold * (v.kind == RealmKind::Tribe ? 1.0 : 0.5);
  v.gold = 0.0;
  c.gold += gold;
  if (match.flow_log_on) {
    FlowRecord record;
    record.kind = 3;
    record.flag = 3;
    record.a = conqueror;
    record.amounts[0] = gold;
    match.flow_log.push_back(record);
  }
  log_outsider_loss(match, victim, conqueror);
  v.conquered_by = conqueror;
  match.events.push_back(events::PlayerConquered{.victim = victim, .by = conqueror, .gold = gold});
  hand_over_fortresses(match, victim, conqueror);
  eliminate_realm(match, victim);
}

void eliminate_realm(Match& match, u16 realm) {
  Realm& v = match.players[realm];
  if (!v.seated) return;
  v.seated = false;
  v.troops = 0.0;
  v.workers = 0.0;

  std::vector<u32> fortress_tiles;
  std::vector<u32> stations;
  std::vector<std::pair<KeepKind, u32>> keeps;
  for (Unit& u : match.units) {
    if (!u.alive || u.owner != realm) continue;
    if (u.kind == UnitKind::Nuke || u.kind == UnitKind::Shell) continue;
    const auto* keep = u.data.get_if<UnitData::Stronghold>();
    if (keep != nullptr && keep->keep == KeepKind::Pass) continue;
    u.alive = false;
    if ((building_kind(u.kind) || u.kind == UnitKind::Stronghold) && u.tile < match.tile_unit.size() &&
        match.tile_unit[u.tile] == u.index + 1) {
      match.tile_unit[u.tile] = 0;
    }
    if (u.kind == UnitKind::Fortress) fortress_tiles.push_back(u.tile);
    if (is_station_kind(u.kind)) stations.push_back(u.index);
    if (keep != nullptr) keeps.emplace_back(keep->keep, u.tile);
  }
  for (u32 slot : stations) clear_rail_stops(match, slot);

  for (AttackState& a : match.attacks) {
    if (a.attacker == realm) a.finished = true;
  }
  std::erase_if(match.diplomacy->alliances, [realm](const Alliance& a) { return a.a == realm || a.b == realm; });
  std::erase_if(match.diplomacy->alliance_requests,
                [realm](const AllianceRequest& r) { return r.asking == realm || r.asked == realm; });
  std::erase_if(match.air->drop_records, [realm](const AirliftFlight& d) { return d.owner == realm; });

  record_outsider_event(match, realm);
  match.events.push_back(events::PlayerDied{.player = realm});
  const u16 by = v.conquered_by.value_or(0);
  for (u32 tile : fortress_tiles) {
    match.events.push_back(events::UnitDestroyed{.owner = realm, .kind = UnitKind::Fortress, .tile = tile, .by = by});
  }
  for (const auto& [keep, tile] : keeps) {
    match.events.push_back(events::StrongholdFell{
        .owner = realm, .keep = keep, .tile = tile, .by = by, .why = KeepFallCause::from_code(7)});
  }
}

std::optional<RealmHold> realm_hold(const Match& match, u16 realm, u32 t) {
  const Realm& r = match.players[realm];
  std::optional<RealmHold> hold;
  if (r.last_stand_at && u64{t} < u64{*r.last_stand_at} + 600) {
    hold = RealmHold{HoldKind::LastStand, *r.last_stand_at + 600};
  }
  if (const auto law = match.martial_law_ends.find(realm); law != match.martial_law_ends.end() && law->second > t) {
    if (!hold || law->second > hold->until) hold = RealmHold{HoldKind::MartialLaw, law->second};
  }
  for (const LeaderRecord& l : match.leaders) {
    if (l.realm != realm || l.mourning_until <= t) continue;
    if (!hold || l.mourning_until > hold->until) hold = RealmHold{HoldKind::Mourning, l.mourning_until};
    break;
  }
  return hold;
}

std::optional<RealmHold> realm_hold_next_tick(const Match& match, u16 realm) {
  return realm_hold(match, realm, match.tick + 1);
}

SeatBalanceParams seat_balance_params(const Match& match) {
  const TileMap& map = *match.map;
  f64 c = 1.0;
  if (map.resolution == Resolution::Quarter) c = 2.0;
  if (map.resolution == Resolution::Sixteenth) c = 4.0;
  const f64 s = 2.0 / c;
  const bool doomsday = match.settings.mode == Mode::Doomsday;
  SeatBalanceParams p;
  p.anchor_gap = std::max(45.0 * s, 30.0);
  if (doomsday) p.anchor_gap = std::max(p.anchor_gap, 60.0);
  p.reach = 120.0 * s;
  p.drift = 180.0 * s;
  p.spacing = doomsday ? 60.0 : 30.0;
  p.min_gap = doomsday ? 60.0 : 11.0;
  p.grid_step = std::max(sat_cast<i32>(6.0 * s), 2);
  p.land_tiles = map.land_tiles;
  if (match.settings.mode == Mode::Neighbours) {
    p.land_tiles = match.land_reserve < map.land_tiles ? map.land_tiles - match.land_reserve : 0;
  }
  return p;
}

}  // namespace wq::sim
