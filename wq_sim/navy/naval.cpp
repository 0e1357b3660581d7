// The tick's naval stage: held warships that are gone are forgotten, ports
// under a hostile warship's guns are blockaded, ports send trade ships, and
// every ship and shell takes its step; then, every tenth tick, the harbour
// batteries fire.

#include <algorithm>
#include <map>
#include <memory>

#include "wq_sim/diplomacy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/stage.h"

namespace wq::sim {

namespace {

constexpr f64 BLOCKADE_REACH = 30.0;
constexpr u64 BATTERY_REACH_SQ = HARBOUR_BATTERY_REACH * HARBOUR_BATTERY_REACH;
constexpr u32 NAVAL_GONE = UINT32_MAX;

// The most rows apart two tiles within a squared reach can lie.
u64 reach_rows(u64 reach_sq) {
  u64 r = 0;
  while ((r + 1) * (r + 1) <= reach_sq) ++r;
  return r;
}

// The realms that an unfinished attack sets against another, by realm: a port
// of any other realm is blockaded by no one.
std::vector<u8> realms_in_attacks(const Match& match) {
  std::vector<u8> in(match.players.size(), 0);
  for (const AttackState& at : match.attacks) {
    if (at.finished || at.attacker == 0 || at.target == 0) continue;
    if (at.attacker < in.size()) in[at.attacker] = 1;
    if (at.target < in.size()) in[at.target] = 1;
  }
  return in;
}

void blockade_pass(Match& match) {
  struct Ship {
    u16 owner;
    u32 tile;
    u32 row;
    u32 order;  // its place among the warships, in unit order
  };
  const TileMap& map = *match.map;
  static const u64 reach = sq_reach(BLOCKADE_REACH);
  std::map<u32, u16> now;
  if (!match.attacks.empty()) {
    const std::vector<u8> fighting = realms_in_attacks(match);
    const auto in_attack = [&fighting](u16 r) { return r < fighting.size() && fighting[r] != 0; };
    // Only warships of a realm in some attack can blockade; kept by row so a
    // port looks only at the rows within reach, then at those ships in unit
    // order, which is the order the rule weighs them in.
    std::vector<Ship> ships;
    for (const Unit& u : match.units) {
      if (u.alive && u.kind == UnitKind::Warship && in_attack(u.owner)) {
        ships.push_back(Ship{u.owner, u.tile, u.tile / map.width, static_cast<u32>(ships.size())});
      }
    }
    std::stable_sort(ships.begin(), ships.end(), [](const Ship& a, const Ship& b) { return a.row < b.row; });
    static const u32 rows = static_cast<u32>(reach_rows(reach));
    std::vector<const Ship*> near;
    for (const Unit& port : match.units) {
      if (!port.alive || port.kind != UnitKind::Port) continue;
      const u16 p = port.owner;
      if (p == 0 || !in_attack(p) || ships.empty()) continue;
      const u32 row = port.tile / map.width;
      const u32 low = row > rows ? row - rows : 0;
      near.clear();
      auto it = std::lower_bound(ships.begin(), ships.end(), low, [](const Ship& s, u32 r) { return s.row < r; });
      for (; it != ships.end() && it->row <= row + rows; ++it) {
        if (it->owner != p && sq_tile_distance(map, it->tile, port.tile) <= reach) near.push_back(&*it);
      }
      std::sort(near.begin(), near.end(), [](const Ship* a, const Ship* b) { return a->order < b->order; });
      std::optional<u16> by;
      f64 best = 0.0;
      for (const Ship* s : near) {
        const f64 d = tile_distance(map, s->tile, port.tile);
        if (by && d >= best) continue;
        if (!attack_joins(match, p, s->owner)) continue;
        by = s->owner;
        best = d;
      }
      if (by) now[port.tile] = *by;
    }
  }
  for (const auto& [tile, realm] : now) {
    const auto was = match.navy->blockades.find(tile);
    if (was == match.navy->blockades.end() || was->second != realm) {
      match.events.push_back(events::PortBlockaded{.owner = match.tile_owner[tile], .by = realm, .tile = tile});
    }
  }
  for (const auto& [tile, realm] : match.navy->blockades) {
    if (!now.contains(tile)) {
      match.events.push_back(events::BlockadeLifted{.owner = match.tile_owner[tile], .by = realm, .tile = tile});
    }
  }
  match.navy->blockades = std::move(now);
}

// The sea routes found between ports, kept for one map, each as its first tile
// and its steps two bits each, the longest unused forgotten first once they
// pass KEPT_SEA_ROUTE_BYTES (pairs with no route are the search's own to
// keep). The map is held weakly, as the land routes' record holds its own, so
// that its identity cannot pass to a later map at the same address.
struct KeptSeaRoute {
  u32 first = 0;
  u32 tiles = 0;
  std::vector<u8> steps;
  u64 used = 0;
};
struct KeptSeaAnswers {
  std::weak_ptr<const TileMap> map;
  const TileMap* tiles = nullptr;
  std::map<u64, KeptSeaRoute> routes;
  usize route_bytes = 0;
  u64 uses = 0;
};
// The packed steps and a share for each kept route's own record.
constexpr usize KEPT_SEA_ROUTE_BYTES = usize{512} << 10;
constexpr usize KEPT_SEA_ROUTE_RECORD = 96;

KeptSeaAnswers& kept_sea_answers() {
  thread_local KeptSeaAnswers kept;
  return kept;
}

bool on_kept_map(const KeptSeaAnswers& k, const Match& match) {
  return k.tiles == match.map.get() && !k.map.expired() && !k.map.owner_before(match.map) &&
         !match.map.owner_before(k.map);
}

// The answers kept for the match's map, forgotten first if they were another's.
KeptSeaAnswers& answers_for(const Match& match) {
  KeptSeaAnswers& k = kept_sea_answers();
  if (!on_kept_map(k, match)) {
    k = KeptSeaAnswers{};
    k.map = match.map;
    k.tiles = match.map.get();
  }
  return k;
}

// The route's steps, two bits each (right, left, down, up), or none when a
// step is not to a neighbour along a row or a column.
std::optional<std::vector<u8>> pack_steps(const SeaRoute& route, u32 width) {
  std::vector<u8> steps((route.size() + 2) / 4, 0);
  for (usize i = 1; i < route.size(); ++i) {
    const u32 a = route[i - 1], b = route[i];
    u8 code = 0;
    if (b == a + 1) {
      code = 0;
    } else if (a == b + 1) {
      code = 1;
    } else if (b == a + width) {
      code = 2;
    } else if (a == b + width) {
      code = 3;
    } else {
      return std::nullopt;
    }
    steps[(i - 1) / 4] |= static_cast<u8>(code << 2 * ((i - 1) % 4));
  }
  return steps;
}

SeaRoute unpack_route(const KeptSeaRoute& kept, u32 width) {
  SeaRoute route;
  route.reserve(kept.tiles);
  u32 at = kept.first;
  route.push_back(at);
  for (usize i = 1; i < kept.tiles; ++i) {
    switch ((kept.steps[(i - 1) / 4] >> 2 * ((i - 1) % 4)) & 3) {
      case 0: at += 1; break;
      case 1: at -= 1; break;
      case 2: at += width; break;
      default: at -= width; break;
    }
    route.push_back(at);
  }
  return route;
}

void keep_sea_route(KeptSeaAnswers& k, u64 pair, const SeaRoute& route, u32 width) {
  std::optional<std::vector<u8>> steps = pack_steps(route, width);
  if (!steps || route.empty()) return;
  const usize bytes = steps->size() + KEPT_SEA_ROUTE_RECORD;
  if (bytes > KEPT_SEA_ROUTE_BYTES) return;
  while (k.route_bytes + bytes > KEPT_SEA_ROUTE_BYTES) {
    const auto oldest = std::min_element(k.routes.begin(), k.routes.end(),
                                         [](const auto& a, const auto& b) { return a.second.used < b.second.used; });
    k.route_bytes -= oldest->second.steps.size() + KEPT_SEA_ROUTE_RECORD;
    k.routes.erase(oldest);
  }
  k.route_bytes += bytes;
  k.routes[pair] = KeptSeaRoute{
      .first = route.front(), .tiles = static_cast<u32>(route.size()), .steps = std::move(*steps), .used = ++k.uses};
}

}  // namespace

std::optional<SeaRoute> port_sea_route(Match& match, u32 from, u32 to) {
  if (match.navy->route_budget.window) return sea_route(match, from, to);
  KeptSeaAnswers& k = answers_for(match);
  const u64 pair = u64{from} << 32 | to;
  if (const auto it = k.routes.find(pair); it != k.routes.end()) {
    it->second.used = ++k.uses;
    return unpack_route(it->second, match.map->width);
  }
  std::optional<SeaRoute> route = sea_route(match, from, to);
  if (route) keep_sea_route(k, pair, *route, match.map->width);
  return route;
}

namespace {

struct Battery {
  u32 tile;
  u16 owner;
};

// The battery of the list nearest the tile within reach (the lower tile on ties).
const Battery* battery_for(const Match& match, const std::vector<const Battery*>& batteries, u32 tile) {
  const Battery* best = nullptr;
  u64 best_d = 0;
  for (const Battery* b : batteries) {
    const u64 d = sq_tile_distance(*match.map, b->tile, tile);
    if (d > BATTERY_REACH_SQ) continue;
    if (best == nullptr || d < best_d) {
      best = b;
      best_d = d;
    }
  }
  return best;
}

struct Volley {
  u16 owner;
  u32 at;
  CoastTarget kind;
};

void note_volley(std::map<u32, Volley>& volleys, const Battery& b, u32 at, CoastTarget kind) {
  const auto it = volleys.find(b.tile);
  if (it == volleys.end()) {
    volleys.emplace(b.tile, Volley{b.owner, at, kind});
  } else if (it->second.kind != kind) {
    it->second.kind = CoastTarget::Both;
  }
}

}  // namespace

void naval_phase(Match& match) {
  refresh_map_after_terrain_change(match);
  std::erase_if(match.navy->held_ships, [&match](u32 slot) { return slot >= match.units.size() || !match.units[slot].alive; });
  timed(TickStage::Blockades, [&] { blockade_pass(match); });
  timed(TickStage::MerchantsOut, [&] { merchants_out(match); });
  const std::vector<DockPort> ports = dock_ports(match);
  SeaUnits sea = sea_units(match);
  const Positions positions = sea_positions(match, sea);
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    const u32 slot = static_cast<u32>(i);
    if (!match.units[slot].alive) continue;
    switch (match.units[slot].kind) {
      case UnitKind::Warship:
        timed(TickStage::Warships, [&] { warship_step(match, slot, ports, positions, sea); });
        note_sea_move(sea, match, slot);
        break;
      case UnitKind::Transport:
        landing_boat_step(match, slot);
        note_sea_move(sea, match, slot);
        break;
      case UnitKind::TradeShip:
        trade_ship_step(match, slot);
        note_sea_move(sea, match, slot);
        break;
      case UnitKind::Shell: shell_step(match, slot); break;
      default: break;
    }
  }
}

void forget_kept_sea_routes() { kept_sea_answers() = KeptSeaAnswers{}; }

void coast_batteries(Match& match) {
  if (match.tick % 10 != 0 || match.picks.empty()) return;
  std::vector<Battery> batteries;
  for (const auto& [tile, entry] : match.picks) {
    if (entry.kind != PickKind::HarbourBattery || !pick_live_on(match, tile, PickKind::HarbourBattery)) continue;
    batteries.push_back(Battery{tile, unit_on_tile(match, tile)->owner});
  }
  if (batteries.empty()) return;
  std::map<u32, Volley> volleys;
  const bool pens = pick_in_version(match.settings, PickKind::TriremePens);
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    const Unit& u = match.units[i];
    const auto* boat = u.data.get_if<UnitData::Transport>();
    if (!u.alive || u.kind != UnitKind::Transport || boat == nullptr || boat->returning || !(boat->troops > 0.0)) continue;
    const u16 owner = u.owner, target = boat->target;
    if (target == 0 || target == owner || (owner != 0 && allied_or_team(match, owner, target))) continue;
    std::vector<const Battery*> able;
    for (const Battery& b : batteries) {
      if (b.owner == owner || allied_or_team(match, b.owner, owner)) continue;
      if (b.owner == target || pair_blocked_either_way(match, b.owner, owner)) able.push_back(&b);
    }
    const Battery* fire = battery_for(match, able, u.tile);
    if (fire == nullptr) continue;
    auto& hit = *match.units[i].data.get_if<UnitData::Transport>();
    const f64 f = pens && hit.pace ? HARBOUR_BATTERY_TRIREME_HIT : HARBOUR_BATTERY_BOAT_HIT;
    hit.troops -= hit.troops * f / 100.0;
    if (hit.troops < 1.0) {
      hit.troops = 0.0;
      const usize keep = std::min<usize>(hit.step, hit.path.empty() ? 0 : hit.path.size() - 1) + 1;
      hit.path.resize(std::min(keep, hit.path.size()));
      std::reverse(hit.path.begin(), hit.path.end());
      hit.step = 0;
      hit.returning = true;
    }
    note_volley(volleys, *fire, u.tile, CoastTarget::Transport);
  }
  std::vector<u16> owners;
  for (const Battery& b : batteries) {
    if (std::find(owners.begin(), owners.end(), b.owner) == owners.end()) owners.push_back(b.owner);
  }
  for (u16 x : owners) {
    std::vector<const Battery*> own;
    for (const Battery& b : batteries) {
      if (b.owner == x) own.push_back(&b);
    }
    for (usize i = 0; i < count; ++i) {
      const Unit& u = match.units[i];
      if (!u.alive || u.kind != UnitKind::Warship || !pair_blocked_either_way(match, x, u.owner)) continue;
      const Battery* fire = battery_for(match, own, u.tile);
      if (fire == nullptr) continue;
      const u32 at = u.tile;
      damage_unit(match, static_cast<u32>(i), HARBOUR_BATTERY_WARSHIP_DAMAGE, x);
      note_volley(volleys, *fire, at, CoastTarget::Warship);
    }
  }
  for (const auto& [tile, v] : volleys) {
    match.events.push_back(events::CoastFired{.tile = tile, .owner = v.owner, .at = v.at, .target_kind = v.kind});
  }
}

void remap_naval_units(Match& match, std::span<const u32> remap) {
  const auto moved = [&remap](u32 slot) { return slot < remap.size() ? remap[slot] : NAVAL_GONE; };
  std::set<u32> held;
  for (u32 slot : match.navy->held_ships) {
    if (moved(slot) != NAVAL_GONE) held.insert(moved(slot));
  }
  match.navy->held_ships = std::move(held);
  for (Unit& u : match.units) {
    if (auto* w = u.data.get_if<UnitData::Warship>()) {
      std::vector<u64> waits;
      for (u64 e : w->boat_waits) {
        if (moved(boat_wait_slot(e)) != NAVAL_GONE) waits.push_back(boat_wait(moved(boat_wait_slot(e)), boat_wait_tick(e)));
      }
      w->boat_waits = std::move(waits);
    } else if (auto* s = u.data.get_if<UnitData::Shell>()) {
      s->from = moved(s->from);
    }
  }
}

}  // namespace wq::sim
