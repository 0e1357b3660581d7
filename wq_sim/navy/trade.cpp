// Trade by sea: who may trade, how often a port sends a trade ship and where
// to, the ship's voyage one tile a tick, and the gold it pays on arrival, more
// the farther it sailed.

#include <algorithm>

#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/sea_router.h"
#include "wq_sim/navy/stage.h"

namespace wq::sim {

namespace {

bool trade_present(const Match& match, u16 realm) {
  return realm < match.players.size() && match.players[realm].seated && match.players[realm].alive;
}

bool greek_trader(const Match& match, u16 realm) {
  return match.settings.cultures && realm_culture(match, realm) == Culture::Greece;
}

// The part of a port's sending chance that hangs on n, the trade ships at sea
// alone: the larger of the two falling curves and the lift while few sail.
struct SendingCurve {
  f64 top = 0.0;
  f64 lift = 0.0;
};
SendingCurve sending_curve(f64 n) {
  const f64 s1 = 1.0 - 1.0 / (1.0 + det_exp(-(n - 230.0) * 0.013862943611198907));
  const f64 s2 = 0.25 * (1.0 - 1.0 / (1.0 + det_exp(-(n - 800.0) * 0.006931471805599453)));
  f64 top = s1 < s2 ? s2 : s1;
  if (top != top) top = s1;  // not a number
  return {top, 1.0 + 0.45 * det_exp(-n / 120.0)};
}

// The chance a tick that a port of the level sends a ship while n trade ships sail.
f64 sending_rate(u32 level, const SendingCurve& c) { return f64(level) * c.top * c.lift * 0.01; }

f64 voyage_value(f64 length) { return 50.0 * length + 75000.0 / (1.0 + det_exp(-0.03 * (length - 300.0))); }

u32 port_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? std::max(s->level, 1u) : 1;
}

void credit(Match& match, u16 realm, f64 gold) {
  Realm& r = match.players[realm];
  if (r.outsider) return;
  const f64 k = r.culture == Culture::NorthKorea ? 0.85 : 1.0;
  r.gold += gold * k;
  log_flow(match, realm, 2, gold * k);
}

struct TradePort {
  u32 unit;
  u16 owner;
  u32 tile;
};

}  // namespace

bool can_trade(const Match& match, u16 a, u16 b) {
  if (a == b || !trade_present(match, a) || !trade_present(match, b)) return false;
  if (match.players[a].outsider || match.players[b].outsider) return false;
  if (match.diplomacy->blocked_pairs.contains({a, b}) || match.diplomacy->blocked_pairs.contains({b, a})) return false;
  return !attack_joins(match, a, b);
}

namespace {

u32 merchant_cap_of(bool greek, bool free_port, u32 level) {
  const u32 c = std::max(level, 1u) * (free_port ? FREE_PORT_SHIPS_A_LEVEL : PORT_SHIPS_A_LEVEL);
  return greek ? 3 * c / 2 : c;
}

}  // namespace

u32 merchant_cap(const Match& match, u16 realm, u32 port, u32 level) {
  return merchant_cap_of(greek_trader(match, realm), pick_live_on(match, port, PickKind::FreePort), level);
}

f64 port_trade_income(const Match& match, u32 tile) {
  if (tile >= match.tile_unit.size() || match.tile_unit[tile] == 0) return 0.0;
  const Unit& port = match.units[match.tile_unit[tile] - 1];
  if (!port.alive || port.kind != UnitKind::Port) return 0.0;
  const u16 o = port.owner;
  u32 ships = 0;
  for (const Unit& u : match.units) ships += u.alive && u.kind == UnitKind::TradeShip ? 1 : 0;
  f64 r = sending_rate(port_level(port), sending_curve(f64(ships)));
  if (pick_live_on(match, tile, PickKind::FreePort)) r *= FREE_PORT_SENDING;
  if (greek_trader(match, o)) r *= 1.5;
  f64 sum = 0.0;
  u32 partners = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Port || u.owner == o || !can_trade(match, o, u.owner)) continue;
    sum += voyage_value(tile_distance(*match.map, tile, u.tile));
    ++partners;
  }
  return partners == 0 ? 0.0 : r * (sum / f64(partners)) * 600.0;
}

void merchants_out(Match& match) {
  std::vector<TradePort> ports;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::Port || !trade_present(match, u.owner)) continue;
    const auto* s = u.data.get_if<UnitData::Structure>();
    if (s != nullptr && s->pending != 0) continue;
    ports.push_back(TradePort{u.index, u.owner, u.tile});
  }
  std::vector<u32> at_sea(match.players.size(), 0);
  u32 n = 0;
  for (const Unit& u : match.units) {
    if (!u.alive || u.kind != UnitKind::TradeShip) continue;
    if (u.owner < at_sea.size()) at_sea[u.owner] += 1;
    ++n;
  }
  // The curve is taken anew only when a ship sets out (n is all it reads).
  SendingCurve curve = sending_curve(f64(n));
  u32 curve_n = n;
  std::vector<const TradePort*> partners;
  std::vector<u8> trade_row;  // per realm: 0 not asked, 1 no trade, 2 trade
  u16 trade_row_owner = 0;
  for (const TradePort& port : ports) {
    if (match.navy->blockades.contains(port.tile)) continue;
    const u32 level = port_level(match.units[port.unit]);
    if (at_sea[port.owner] >= merchant_cap(match, port.owner, port.tile, level)) continue;
    const bool free_port = pick_live_on(match, port.tile, PickKind::FreePort);
    const bool greek = greek_trader(match, port.owner);
    if (curve_n != n) {
      curve = sending_curve(f64(n));
      curve_n = n;
    }
    f64 p = sending_rate(level, curve);
    if (free_port) p *= 1.5;
    if (greek) p *= 1.5;
    const f64 u = match.rng.uniform();
    if (!(u < p)) continue;
    // Who may trade with whom does not change while ports send ships: the
    // answers for this port's owner are kept for the ports after it.
    if (trade_row_owner != port.owner) {
      trade_row.assign(match.players.size(), 0);
      trade_row_owner = port.owner;
    }
    const auto trades_with = [&](u16 other) {
      if (other >= trade_row.size()) return can_trade(match, port.owner, other);
      if (trade_row[other] == 0) trade_row[other] = can_trade(match, port.owner, other) ? 2 : 1;
      return trade_row[other] == 2;
    };
    partners.clear();
    for (const TradePort& other : ports) {
      if (other.owner != port.owner && trades_with(other.owner)) partners.push_back(&other);
    }
    if (partners.empty()) continue;
    const TradePort& partner = *partners[match.rng.next_u64() % partners.size()];
    const std::optional<u32> a = water_neighbour(*match.map, port.tile);
    const std::optional<u32> b = water_neighbour(*match.map, partner.tile);
    if (!a || !b) continue;
    // Two ports on different waters have no route: the search answers so at
    // once, and asking would only crowd the remembered routes. Outside a
    // ration of searches the question is not asked.
    if (!match.navy->route_budget.window && water_body(match, *a) != water_body(match, *b)) continue;
    std::optional<SeaRoute> route = port_sea_route(match, *a, *b);
    if (!route) continue;
    const u32 first = route->front();
    const f64 len = f64(route->size());
    create_unit(match, UnitKind::TradeShip, port.owner, first,
                UnitData::TradeShip{.path = std::move(*route), .dest_owner = partner.owner, .dest_port = partner.unit,
                                    .route_len = len});
    at_sea[port.owner] += 1;
    ++n;
  }
}

void trade_ship_step(Match& match, u32 slot) {
  Unit& u = match.units[slot];
  auto* ship = u.data.get_if<UnitData::TradeShip>();
  if (ship == nullptr) return;
  const u32 t = match.tick;
  if (ship->held_until > t) return;
  ship->step += 1;
  if (ship->step < ship->path.size()) {
    u.tile = ship->path[ship->step];
    if (is_coastal_water(*match.map, u.tile)) ship->safe_until = t + 20;
    return;
  }
  u.alive = false;
  const u16 owner = u.owner;
  const Unit* port = ship->dest_port < match.units.size() ? &match.units[ship->dest_port] : nullptr;
  const bool port_stands = port != nullptr && port->alive && port->kind == UnitKind::Port;
  const u16 partner = port_stands ? port->owner : ship->dest_owner;
  const u32 place = port_stands ? port->tile : u.tile;
  if (!trade_present(match, owner)) return;
  f64 g = voyage_value(ship->route_len);
  if (port_stands && pick_live_on(match, place, PickKind::FreePort)) g *= FREE_PORT_PAY;
  if (partner == owner) {
    credit(match, owner, g);
  } else {
    if (!can_trade(match, owner, partner)) return;
    credit(match, owner, g);
    credit(match, partner, g);
  }
  match.events.push_back(
      events::TradeCompleted{.from = owner, .to = partner, .gold = g, .tile = place, .by = UnitKind::TradeShip});
}

}  // namespace wq::sim
