// The warship orders (buy, move, hold, fleets), hits on ships and the troops a
// landing boat brings home.

#include <algorithm>
#include <optional>
#include <set>

#include "wq_base/numeric.h"
#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/sea_router.h"

namespace wq::sim {

namespace {

constexpr usize FLEET_MAX = 64;
constexpr i64 FLEET_SPACING = 3;

// The realm's live Port nearest the tile (squared distance, the earlier on ties).
const Unit* nearest_port(const Match& match, u16 realm, u32 tile) {
  const Unit* best = nullptr;
  u64 best_d = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Port || u.owner != realm) continue;
    const u64 d = sq_tile_distance(*match.map, u.tile, tile);
    if (best == nullptr || d < best_d) {
      best = &u;
      best_d = d;
    }
  }
  return best;
}

Refusal ship_refusal(const Match& match, u16 realm, u32 unit) {
  if (unit >= match.units.size() || !match.units[unit].alive) return "no such ship";
  const Unit& u = match.units[unit];
  if (u.owner != realm || u.kind != UnitKind::Warship) return "not your warship";
  return std::nullopt;
}

}  // namespace

bool trireme_pens_active(const Match& match, u16 realm) {
  return match.settings.cultures && realm_culture(match, realm) == Culture::Greece &&
         !match.settings.part3_off.heritage && has_research(match, realm, TechId::Heritage);
}

std::optional<u32> boat_cut_percent(const UnitData::Transport& boat) {
  if (boat.hits == 0) return std::nullopt;
  return static_cast<u32>((1.0 - HERITAGE_BOAT_HIT_KEEPS) * 100.0 + 0.5);
}

bool rocketry(const Match& match, u16 realm) { return has_research(match, realm, TechId::Rocketry); }

bool allied_or_team(const Match& match, u16 a, u16 b) {
  return a != 0 && b != 0 && a != b && (realms_allied(match, a, b) || same_team(match, a, b));
}

bool attack_joins(const Match& match, u16 a, u16 b) {
  if (a == 0 || b == 0) return false;
  return std::any_of(match.attacks.begin(), match.attacks.end(), [a, b](const AttackState& at) {
    return !at.finished && ((at.attacker == a && at.target == b) || (at.attacker == b && at.target == a));
  });
}

WarshipPlacement warship_spot_refusal(const Match& match, u16 realm, u32 tile) {
  if (structure_disabled(match, UnitKind::Warship)) return {.refusal = "disabled in this match"};
  const Unit* port = nearest_port(match, realm, tile < match.map->tile_count() ? tile : 0);
  if (port == nullptr) return {.refusal = "you need a port"};
  const std::optional<u32> sea = water_neighbour(*match.map, port->tile);
  if (!sea) return {.refusal = "your nearest port has no open sea"};
  return {.spot = {.port = port->tile, .spawn = *sea}};
}

f64 warship_price(const Match& match, u16 realm, u32 port) {
  const u32 ships = count_realm_units(match, realm, UnitKind::Warship);
  f64 price = std::min(f64(ships + 1) * 250'000.0, 1'000'000.0);
  if (trireme_pens_active(match, realm)) price = price * SALAMIS_WARSHIP_PRICE;
  if (pick_live_on(match, port, PickKind::NavalYard)) price *= NAVAL_YARD_WARSHIP_PRICE;
  return price;
}

f64 warship_quote(const Match& match, u16 realm, u32 tile) {
  const WarshipPlacement place = warship_spot_refusal(match, realm, tile);
  if (!place.refusal) return warship_price(match, realm, place.spot.port);
  return std::min(f64(count_realm_units(match, realm, UnitKind::Warship) + 1) * 250'000.0, 1'000'000.0);
}

f64 cheapest_warship_price(const Match& match, u16 realm) {
  std::optional<f64> cheapest;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Port || u.owner != realm || !water_neighbour(*match.map, u.tile)) continue;
    const f64 price = warship_price(match, realm, u.tile);
    if (!cheapest || total_less(price, *cheapest)) cheapest = price;
  }
  if (cheapest) return *cheapest;
  return std::min(f64(count_realm_units(match, realm, UnitKind::Warship) + 1) * 250'000.0, 1'000'000.0);
}

Refusal check_buy_warship(const Match& match, u16 realm, u32 tile) {
  const WarshipPlacement place = warship_spot_refusal(match, realm, tile);
  if (place.refusal) return place.refusal;
  if (warship_price(match, realm, place.spot.port) > match.players[realm].gold) return "not enough gold";
  return std::nullopt;
}

Refusal buy_warship(Match& match, u16 realm, u32 tile) {
  refresh_map_after_terrain_change(match);
  if (const Refusal no = check_buy_warship(match, realm, tile)) return no;
  const WarshipSpot spot = warship_spot_refusal(match, realm, tile).spot;
  match.players[realm].gold -= warship_price(match, realm, spot.port);
  const u32 body = water_body(match, spot.spawn);
  const bool same_sea = tile < match.map->tile_count() && !match.map->is_land(tile) && body != 0 &&
                        water_body(match, tile) == body;
  const u32 patrol = same_sea ? tile : spot.spawn;
  const u32 slot = create_unit(match, UnitKind::Warship, realm, spot.spawn,
                               UnitData::Warship{.health = WARSHIP_HEALTH, .patrol_center = patrol, .patrol_target = patrol});
  match.events.push_back(events::UnitBuilt{.owner = realm, .kind = UnitKind::Warship, .tile = spot.spawn, .unit = slot});
  return std::nullopt;
}

Refusal move_warship(Match& match, u16 realm, u32 unit, u32 tile) {
  refresh_map_after_terrain_change(match);
  if (const Refusal no = ship_refusal(match, realm, unit)) return no;
  if (tile >= match.map->tile_count() || match.map->is_land(tile)) return "warships need water";
  Unit& u = match.units[unit];
  const u32 body = water_body(match, u.tile);
  if (body == 0 || body != water_body(match, tile)) return "no way there by sea";
  if (auto* w = u.data.get_if<UnitData::Warship>()) {
    w->patrol_center = tile;
    w->patrol_target = tile;
    w->target.reset();
    w->path.clear();
    w->step = 0;
    w->mend = ShipMend::Patrol{};
    w->manual_until = match.tick + 50;
  }
  match.events.push_back(events::WarshipOrdered{.owner = realm, .unit = unit, .tile = tile});
  return std::nullopt;
}

Refusal set_ship_stance(Match& match, u16 realm, u32 unit, bool hold) {
  if (const Refusal no = ship_refusal(match, realm, unit)) return no;
  if (!hold) {
    match.navy->held_ships.erase(unit);
    return std::nullopt;
  }
  match.navy->held_ships.insert(unit);
  Unit& u = match.units[unit];
  if (auto* w = u.data.get_if<UnitData::Warship>()) {
    w->patrol_center = u.tile;
    w->patrol_target = u.tile;
    w->target.reset();
    w->path.clear();
    w->step = 0;
    w->mend = ShipMend::Patrol{};
    w->manual_until = 0;
  }
  return std::nullopt;
}

std::vector<u32> stationed_points(const Match& match, u16 realm, std::span<const u32> fleet) {
  std::set<u32> points;
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != realm) continue;
    const auto* w = u.data.get_if<UnitData::Warship>();
    if (w == nullptr || std::binary_search(fleet.begin(), fleet.end(), u.index)) continue;
    if (w->manual_until != 0 || match.navy->held_ships.contains(u.index)) points.insert(w->patrol_center);
  }
  return {points.begin(), points.end()};
}

Refusal send_fleet(Match& match, u16 realm, std::span<const u32> units, u32 tile) {
  refresh_map_after_terrain_change(match);
  if (units.empty()) return "no ships named";
  if (units.size() > FLEET_MAX) return "too many ships in one order";
  const TileMap& map = *match.map;
  if (tile >= map.tile_count() || map.is_land(tile)) return "warships need water";
  std::vector<u32> fleet(units.begin(), units.end());
  std::sort(fleet.begin(), fleet.end());
  fleet.erase(std::unique(fleet.begin(), fleet.end()), fleet.end());
  const usize k = fleet.size();
  const std::vector<u32> stations = stationed_points(match, realm, fleet);
  const auto station = [&stations](u32 t) { return std::binary_search(stations.begin(), stations.end(), t); };
  const u32 body = water_body(match, tile);
  const i64 tx = map.x_of(tile), ty = map.y_of(tile);
  std::vector<u32> candidates;
  if (!station(tile)) candidates.push_back(tile);
  for (i64 m = 1; m <= static_cast<i64>(k) && (m == 1 || candidates.size() < k); ++m) {
    for (i64 dy = -m; dy <= m; ++dy) {
      for (i64 dx = -m; dx <= m; ++dx) {
        if (std::max(std::abs(dx), std::abs(dy)) != m) continue;
        const i64 x = tx + FLEET_SPACING * dx, y = ty + FLEET_SPACING * dy;
        if (x < 0 || y < 0 || x >= i64{map.width} || y >= i64{map.height}) continue;
        const u32 t = static_cast<u32>(y * map.width + x);
        const u32 b = water_body(match, t);
        if (b != 0 && b == body && !station(t)) candidates.push_back(t);
      }
    }
  }
  const auto manhattan = [&map](u32 a, u32 b) {
    return std::abs(i64{map.x_of(a)} - i64{map.x_of(b)}) + std::abs(i64{map.y_of(a)} - i64{map.y_of(b)});
  };
  std::stable_sort(candidates.begin(), candidates.end(), [&](u32 a, u32 b) {
    const i64 da = manhattan(a, tile), db = manhattan(b, tile);
    return da != db ? da < db : a < b;
  });
  if (candidates.size() < k) return "not enough water for this fleet";
  bool moved = false;
  Refusal last;
  for (usize i = 0; i < k; ++i) {
    const u32 ship = fleet[i];
    usize pick = 0;
    if (i > 0) {
      const u32 from = ship < match.units.size() ? match.units[ship].tile : tile;
      for (usize c = 1; c < candidates.size(); ++c) {
        const i64 dc = manhattan(candidates[c], from), dp = manhattan(candidates[pick], from);
        if (dc < dp || (dc == dp && candidates[c] < candidates[pick])) pick = c;
      }
    }
    const u32 spot = candidates[pick];
    candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
    last = move_warship(match, realm, ship, spot);
    moved = moved || !last;
  }
  return moved ? std::nullopt : last;
}

void damage_unit(Match& match, u32 unit, f64 damage, u16 by) {
  if (unit >= match.units.size() || !match.units[unit].alive) return;
  Unit& u = match.units[unit];
  if (u.kind == UnitKind::Fortress) {
    damage_fortress(match, unit, damage, by, FortressHitCause::Shell{});
    return;
  }
  if (u.kind == UnitKind::TradeShip && by != 0 && by != u.owner && u.data.get_if<UnitData::TradeShip>() != nullptr) {
    if (const Unit* port = nearest_port(match, by, u.tile)) {
      const std::optional<u32> sea = water_neighbour(*match.map, port->tile);
      const u32 port_slot = port->index;
      std::optional<SeaRoute> route = sea ? sea_route(match, u.tile, *sea) : std::nullopt;
      if (route) {
        Unit& ship = match.units[unit];
        const u16 from = ship.owner;
        ship.owner = by;
        const f64 len = static_cast<f64>(route->size());
        ship.data = UnitData::TradeShip{.path = std::move(*route), .dest_owner = by, .dest_port = port_slot, .route_len = len};
        for (Unit& s : match.units) {
          const auto* shell = s.data.get_if<UnitData::Shell>();
          if (s.alive && shell != nullptr && shell->warning && shell->target == unit) s.alive = false;
        }
        match.events.push_back(events::UnitCaptured{.kind = UnitKind::TradeShip, .from = from, .to = by, .tile = ship.tile});
        return;
      }
    }
  }
  if (u.kind == UnitKind::Warship) {
    if (auto* w = u.data.get_if<UnitData::Warship>()) {
      w->health -= damage;
      if (w->health > 0.0) {
        if (by != 0 && by != u.owner) {
          match.events.push_back(events::ShipHit{
              .owner = u.owner, .unit = unit, .by = by, .damage = damage, .left = w->health, .tile = u.tile});
        }
        return;
      }
    }
  }
  // Destruction.
  Unit& gone = match.units[unit];
  gone.alive = false;
  if (is_building_kind(gone.kind) && gone.tile < match.tile_unit.size() && match.tile_unit[gone.tile] == unit + 1) {
    match.tile_unit[gone.tile] = 0;
  }
  const auto* boat = gone.data.get_if<UnitData::Transport>();
  match.events.push_back(events::UnitDestroyed{
      .owner = gone.owner, .kind = gone.kind, .tile = gone.tile, .by = by, .troops = boat != nullptr ? boat->troops : 0.0});
}

void return_troops(Match& match, u16 realm, f64 amount) {
  if (realm >= match.players.size()) return;
  Realm& r = match.players[realm];
  const f64 before = r.troops;
  r.troops += std::max(amount, 0.0);
  if (match.flow_log_on && r.outsider) {
    FlowRecord f;
    f.kind = 13;
    f.a = realm;
    f.words[0] = match.tick;
    f.amounts[0] = amount;
    f.amounts[1] = r.troops - before;
    match.flow_log.push_back(f);
  }
}

}  // namespace wq::sim
