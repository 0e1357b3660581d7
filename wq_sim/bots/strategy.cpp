#include "wq_sim/bots/strategy.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>

#include "wq_base/numeric.h"
#include "wq_sim/bots/nation_build.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"

namespace wq::sim {

namespace {

bool is(u8 strategy, Strategy s) { return strategy == static_cast<u8>(s); }

std::vector<const Unit*> live_units(const Match& m, u16 realm, UnitKind kind) {
  std::vector<const Unit*> out;
  for (const Unit& u : m.units) {
    if (u.alive && u.owner == realm && u.kind == kind) out.push_back(&u);
  }
  return out;
}

u32 unit_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}
u32 unit_pending(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->pending : 0;
}

// The price of one more level of the structure on the tile.
f64 raise_price(const Match& m, u16 realm, const Unit& u) { return upgrade_price(m, realm, u.index); }

std::optional<Action> near_front(Match& m, u16 realm, UnitKind kind, f64 gold, std::optional<u32> point) {
  return bot_build_order(m, realm, kind, gold, point.has_value(), point.value_or(0));
}

std::optional<Action> air_building(Match& m, u16 realm, f64 gold, std::optional<u32> point) {
  std::vector<const Unit*> airports = live_units(m, realm, UnitKind::Airport);
  if (airports.size() < 2) return near_front(m, realm, UnitKind::Airport, gold, point);
  order_airports_by_front(*m.map, point, airports);
  for (usize i = 0; i < 2; ++i) {
    const Unit& a = *airports[i];
    if (unit_level(a) >= 3 || upgrade_refusal(m, realm, a.tile)) continue;
    if (raise_price(m, realm, a) * 1.3 < gold) return Action::Build{.kind = UnitKind::Airport, .tile = a.tile};
  }
  const bool topped = airports.size() == 2 && std::all_of(airports.begin(), airports.end(), [](const Unit* a) {
                        return unit_level(*a) >= 3 && unit_pending(*a) == 0;
                      });
  if (topped) return near_front(m, realm, UnitKind::Airport, gold, point);
  return std::nullopt;
}

// The realm's border tiles beside a realm it fights.
std::set<u32> war_front_tiles(const Match& m, u16 realm) {
  std::set<u16> foes;
  for (const AttackState& a : m.attacks) {
    if (a.finished) continue;
    if (a.attacker == realm && a.target != 0 && a.target != realm) foes.insert(a.target);
    if (a.target == realm && a.attacker != 0 && a.attacker != realm) foes.insert(a.attacker);
  }
  std::set<u32> out;
  if (foes.empty()) return out;
  for (u32 t : border_tiles(m, realm)) {
    const NeighbourList around = neighbour_list(*m.map, t);
    for (u32 n : neighbour_slice(around)) {
      if (foes.count(m.tile_owner[n]) != 0) {
        out.insert(t);
        break;
      }
    }
  }
  return out;
}

std::optional<Action> land_building(const Match& m, u16 realm, f64 gold) {
  const TileMap& map = *m.map;
  std::set<u32> left = war_front_tiles(m, realm);
  const std::vector<const Unit*> posts = live_units(m, realm, UnitKind::DefensePost);
  const bool affordable = gold > 1.3 * build_price(m, realm, UnitKind::DefensePost);
  while (!left.empty()) {
    std::vector<u32> segment;
    std::deque<u32> queue{*left.begin()};
    left.erase(left.begin());
    while (!queue.empty()) {
      const u32 t = queue.front();
      queue.pop_front();
      segment.push_back(t);
      const NeighbourList around = neighbour_list(map, t);
      for (u32 n : neighbour_slice(around)) {
        if (left.erase(n) != 0) queue.push_back(n);
      }
    }
    std::vector<u32> near;
    for (const Unit* p : posts) {
      if (std::any_of(segment.begin(), segment.end(), [&](u32 t) { return tile_distance(map, t, p->tile) <= 40.0; })) {
        near.push_back(p->tile);
      }
    }
    std::optional<u32> best;
    for (u32 t : segment) {
      if (std::any_of(near.begin(), near.end(), [&](u32 p) { return tile_distance(map, t, p) < 25.0; })) continue;
      if (!near.empty() &&
          std::none_of(near.begin(), near.end(), [&](u32 p) { return tile_distance(map, t, p) <= 40.0; })) {
        continue;
      }
      if (build_refusal(m, realm, UnitKind::DefensePost, t)) continue;
      if (!best || t < *best) best = t;
    }
    if (best && affordable) return Action::Build{.kind = UnitKind::DefensePost, .tile = *best};
  }
  return std::nullopt;
}

std::optional<Action> nukes_building(Match& m, u16 realm, f64 gold, std::optional<u32> point) {
  const usize silos = live_units(m, realm, UnitKind::MissileSilo).size();
  const usize reactors = live_units(m, realm, UnitKind::Reactor).size();
  std::optional<UnitKind> kind;
  if (silos == 0) kind = UnitKind::MissileSilo;
  else if (reactors == 0) kind = UnitKind::Reactor;
  else if (silos == 1) kind = UnitKind::MissileSilo;
  if (!kind) return std::nullopt;
  return near_front(m, realm, *kind, gold, point);
}

// The realm's live Port at which it may buy and pay for a warship now.
std::optional<u32> warship_buy_port(const Match& m, u16 realm, f64 gold) {
  for (const Unit* p : live_units(m, realm, UnitKind::Port)) {
    if (!warship_spot_refusal(m, realm, p->tile).refusal && warship_price(m, realm, p->tile) <= gold) return p->tile;
  }
  return std::nullopt;
}

std::optional<Action> sea_building(Match& m, u16 realm, f64 gold, std::optional<u32> point) {
  if (live_units(m, realm, UnitKind::Port).size() < 2) return near_front(m, realm, UnitKind::Port, gold, point);
  if (live_units(m, realm, UnitKind::Warship).size() >= 2) return std::nullopt;
  if (const std::optional<u32> port = warship_buy_port(m, realm, gold)) return Action::BuyWarship{.tile = *port};
  return std::nullopt;
}

std::optional<Action> economy_building(Match& m, u16 realm, f64 gold) {
  std::array<std::pair<UnitKind, u32>, 4> kinds{};
  const std::array<UnitKind, 4> listed{UnitKind::City, UnitKind::Factory, UnitKind::Port, UnitKind::Laboratory};
  for (usize i = 0; i < listed.size(); ++i) {
    kinds[i] = {listed[i], static_cast<u32>(live_units(m, realm, listed[i]).size())};
  }
  order_economy_kinds(kinds);
  for (const auto& [kind, count] : kinds) {
    if (!(gold > 1.3 * build_price(m, realm, kind))) continue;
    const std::optional<u32> t = build_spot(m, realm, kind);
    if (t && m.tile_unit[*t] == 0) return Action::Build{.kind = kind, .tile = *t};
  }
  return std::nullopt;
}

std::optional<Action> sam_heavy_building(Match& m, u16 realm, f64 gold) {
  const TileMap& map = *m.map;
  std::vector<u32> anchors;
  for (const AttackState& a : m.attacks) {
    if (a.finished || !(a.troops >= 1.0) || (a.attacker != realm && a.target != realm)) continue;
    anchors.insert(anchors.end(), a.front.begin(), a.front.end());
  }
  for (const Unit* a : live_units(m, realm, UnitKind::Airport)) anchors.push_back(a->tile);
  std::sort(anchors.begin(), anchors.end());
  anchors.erase(std::unique(anchors.begin(), anchors.end()), anchors.end());
  const std::vector<const Unit*> sams = live_units(m, realm, UnitKind::SamLauncher);
  for (u32 anchor : anchors) {
    if (std::any_of(sams.begin(), sams.end(), [&](const Unit* s) { return tile_distance(map, s->tile, anchor) <= 60.0; })) {
      continue;
    }
    std::optional<Action> order = bot_build_order(m, realm, UnitKind::SamLauncher, gold, true, anchor);
    if (order && tile_distance(map, order->get_if<Action::Build>()->tile, anchor) <= 60.0) return order;
  }
  return std::nullopt;
}

// The realm an order is aimed at, where it names one.
std::optional<u16> aimed_at(const Match& m, const Action& a) {
  const auto owner = [&m](u32 tile) -> std::optional<u16> {
    if (tile >= m.tile_owner.size()) return std::nullopt;
    return m.tile_owner[tile];
  };
  const auto attack_target = [&m](u32 id) -> std::optional<u16> {
    for (const AttackState& q : m.attacks) {
      if (q.id == id) return q.target;
    }
    return std::nullopt;
  };
  if (const auto* o = a.get_if<Action::Attack>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::Boat>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::Nuke>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::LaunchToward>()) return owner(o->toward);
  if (const auto* o = a.get_if<Action::AimLaser>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::AimFortress>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::MoveFortress>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::Spearhead>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::Airlift>()) return owner(o->tile);
  if (const auto* o = a.get_if<Action::Embargo>()) {
    if (o->on) return o->target;
    return std::nullopt;
  }
  if (const auto* o = a.get_if<Action::UnitOrder>()) {
    if (const auto* t = std::get_if<SatOrder::Tile>(&o->order.value)) return owner(t->tile);
    if (const auto* r = std::get_if<SatOrder::Realm>(&o->order.value)) return r->realm;
    if (const auto* f = std::get_if<SatOrder::Front>(&o->order.value)) return attack_target(f->attack);
    return std::nullopt;
  }
  if (const auto* o = a.get_if<Action::UseItem>()) {
    if (const auto* t = std::get_if<ItemTarget::Attack>(&o->target.value)) return attack_target(t->attack);
    if (const auto* t = std::get_if<ItemTarget::Tile>(&o->target.value)) return owner(t->tile);
    return std::nullopt;
  }
  return std::nullopt;
}

// A live Port of the realm lies within 20 tiles of the tile.
bool port_near(const Match& m, u16 realm, u32 tile) {
  if (tile >= m.map->tile_count()) return false;
  return std::any_of(m.units.begin(), m.units.end(), [&](const Unit& u) {
    return u.alive && u.owner == realm && u.kind == UnitKind::Port && tile_distance(*m.map, u.tile, tile) <= 20.0;
  });
}

}  // namespace

std::optional<Action> bot_build_order(Match& m, u16 realm, UnitKind kind, f64 gold, bool near, u32 anchor) {
  if (gold <= 1.3 * build_price(m, realm, kind)) return std::nullopt;
  const TileMap& map = *m.map;
  if (near) {
    const i64 ax = map.x_of(anchor), ay = map.y_of(anchor);
    std::optional<u32> best;
    f64 best_d = 0.0;
    for (i64 y = std::max<i64>(0, ay - 60); y <= std::min<i64>(i64{map.height} - 1, ay + 60); y += 3) {
      for (i64 x = std::max<i64>(0, ax - 60); x <= std::min<i64>(i64{map.width} - 1, ax + 60); x += 3) {
        const u32 t = static_cast<u32>(y * i64{map.width} + x);
        if (m.tile_owner[t] != realm || m.tile_unit[t] != 0 || build_refusal(m, realm, kind, t)) continue;
        const f64 d = tile_distance(map, t, anchor);
        if (!best || total_cmp(d, best_d) < 0) {  // row-major: the lower tile on ties
          best = t;
          best_d = d;
        }
      }
    }
    if (!best) return std::nullopt;
    return Action::Build{.kind = kind, .tile = *best};
  }
  const std::optional<u32> t = build_spot(m, realm, kind);
  if (!t || m.tile_unit[*t] != 0) return std::nullopt;
  return Action::Build{.kind = kind, .tile = *t};
}

std::optional<Action> strategy_building(Match& m, u16 realm, f64 gold) {
  const u8 strategy = strategy_of(m, realm);
  if (strategy == NO_BYTE) return std::nullopt;
  if (std::optional<Action> heritage = pyramid_upgrade_order(m, realm, gold)) return heritage;
  const std::optional<u32> point = front_point(m, realm);
  if (is(strategy, Strategy::Air) || is(strategy, Strategy::AirNoFocus) || is(strategy, Strategy::AirPeace)) {
    return air_building(m, realm, gold, point);
  }
  if (is(strategy, Strategy::Land) || is(strategy, Strategy::Breach)) return land_building(m, realm, gold);
  if (is(strategy, Strategy::Nukes)) return nukes_building(m, realm, gold, point);
  if (is(strategy, Strategy::Sea) || is(strategy, Strategy::Blockade)) return sea_building(m, realm, gold, point);
  if (is(strategy, Strategy::Economy)) return economy_building(m, realm, gold);
  if (is(strategy, Strategy::SamHeavy)) return sam_heavy_building(m, realm, gold);
  return std::nullopt;
}

void strategy_order_filter(const Match& m, u16 realm, usize first, std::vector<Intent>& orders) {
  const u8 strategy = strategy_of(m, realm);
  if (strategy == NO_BYTE || first >= orders.size()) return;
  std::vector<u16> spared;
  if (is(strategy, Strategy::AirPeace)) {
    if (const std::optional<u16> p = air_peace_partner(m, realm)) spared.push_back(*p);
    const std::optional<u16> focus = m.players[realm].air_focus;
    if (focus && *focus < m.players.size() && m.players[*focus].seated && m.players[*focus].alive) {
      spared.push_back(*focus);
    }
  }
  const auto removed = [&](const Intent& o) {
    if (o.player != realm) return false;
    if (!spared.empty()) {
      const u32* fleet_tile = nullptr;
      if (const auto* w = o.action.get_if<Action::MoveWarship>()) fleet_tile = &w->tile;
      if (const auto* f = o.action.get_if<Action::SendFleet>()) fleet_tile = &f->tile;
      for (u16 s : spared) {
        if (fleet_tile != nullptr ? port_near(m, s, *fleet_tile) : aimed_at(m, o.action) == s) return true;
      }
    }
    const auto* build = o.action.get_if<Action::Build>();
    return is(strategy, Strategy::Economy) && build != nullptr && build->kind == UnitKind::MissileSilo;
  };
  orders.erase(std::remove_if(orders.begin() + static_cast<std::ptrdiff_t>(first), orders.end(), removed), orders.end());
}

}  // namespace wq::sim
