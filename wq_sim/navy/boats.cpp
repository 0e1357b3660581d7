// Landing boats: where a boat lands and sets out, its launch with the attack
// share of the realm's troops, the order that turns it back, and its step of
// the naval phase: sailing at its pace, then landing or coming home.

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "wq_sim/cultures/heritage_figures.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/sea_router.h"
#include "wq_sim/navy/stage.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/landing.h"

namespace wq::sim {

namespace {

constexpr u32 SITE_SEARCH = 20000;
constexpr u32 LAUNCH_SEARCH = 100000;

// Whether the realm's coast touches the sea of the tile, with the bodies along
// its coast cached for the order.
struct Reach {
  Refusal refusal;
  bool reachable = false;
};
Reach can_reach_body(const Match& match, u16 realm, u32 tile, std::optional<std::vector<u32>>& cache) {
  const std::optional<u32> sea = water_neighbour(*match.map, tile);
  if (!sea) return {};
  const u32 body = water_body(match, *sea);
  if (!cache) {
    if (coast_on_body(match, realm, body)) return {.reachable = true};
    cache = coast_bodies(match, realm);
    if (cache->empty()) return {.refusal = "you need a coast or a port"};
    return {};
  }
  return {.reachable = std::binary_search(cache->begin(), cache->end(), body)};
}

struct Site {
  Refusal refusal;
  u32 tile = 0;
};

// The tiles a search has met and their costs: the sea router's per-tile
// records under a generation of their own, taken with the search's first mark,
// for the match's own searches.
struct RouterMarks {
  Match* match = nullptr;
  std::vector<SeaMark>* marks = nullptr;
  u32 gen = 0;
  bool seen(u32 t) const { return (*marks)[t].stamp == gen; }
  u32 cost(u32 t) const { return (*marks)[t].cost(); }
  void mark(u32 t, u32 cost) {
    if (!marks) {
      gen = fresh_search_generation(*match);
      marks = &match->navy->sea_router.marks;
    }
    (*marks)[t] = sea_mark(gen, cost);
  }
};
// The same, kept apart from the match: a question asked between ticks leaves
// every record of the match as it was.
struct OwnMarks {
  std::unordered_map<u32, u32> costs;
  bool seen(u32 t) const { return costs.contains(t); }
  u32 cost(u32 t) const {
    const auto it = costs.find(t);
    return it == costs.end() ? 0 : it->second;
  }
  void mark(u32 t, u32 cost) { costs[t] = cost; }
};

template <class Marks>
Site landing_site(const Match& match, u16 realm, u32 clicked, Marks seen) {
  const TileMap& map = *match.map;
  const u16 owner = match.tile_owner[clicked];
  std::optional<std::vector<u32>> cache;
  bool asked = false;
  const auto try_tile = [&](u32 t) -> std::optional<Site> {
    asked = true;
    const Reach r = can_reach_body(match, realm, t, cache);
    if (r.refusal) return Site{.refusal = r.refusal};
    if (r.reachable) return Site{.tile = t};
    return std::nullopt;
  };
  if (is_shore(map, clicked)) {
    if (auto s = try_tile(clicked)) return *s;
  }
  // The tiles met are marked; the queue is read from its front.
  seen.mark(clicked, 0);
  std::vector<u32> queue{clicked};
  usize head = 0;
  u32 taken = 0;
  while (head < queue.size() && taken < SITE_SEARCH) {
    const u32 t = queue[head++];
    ++taken;
    if (t != clicked && is_shore(map, t)) {
      if (auto s = try_tile(t)) return *s;
    }
    const NeighbourList list = neighbour_list(map, t);
    for (u32 n : neighbour_slice(list)) {
      if (!map.is_land(n) || match.tile_owner[n] != owner || seen.seen(n)) continue;
      if (owner == 0 && tile_closed_or_protected(match, n)) continue;
      seen.mark(n, 0);
      queue.push_back(n);
    }
  }
  return {.refusal = asked ? "no sea route" : "no coast to land on"};
}

Refusal no_coast_refusal(const Match& match, u16 realm) {
  for (u32 t : border_tiles(match, realm)) {
    if (is_shore(*match.map, t)) return "no sea route";
  }
  return "you need a coast or a port";
}

struct Launch {
  Refusal refusal;
  u32 land = 0;
  u32 water = 0;
};

template <class Marks>
Launch launch_point(const Match& match, u16 realm, u32 landing, Marks r) {
  const TileMap& map = *match.map;
  const std::optional<u32> wl = water_neighbour(map, landing);
  if (!wl) return {.refusal = "no sea at the landing"};
  const u32 body = water_body(match, *wl);
  if (!coast_on_body(match, realm, body)) return {.refusal = no_coast_refusal(match, realm)};
  std::vector<u32> ports = realm_port_tiles(match, realm);
  std::sort(ports.begin(), ports.end());
  struct Candidate {
    u32 land;
    u32 water;
    u32 distance;
  };
  std::optional<Candidate> coast, port;
  std::optional<u32> bound;
  std::vector<u32> queue{*wl};  // read from its front
  usize head = 0;
  r.mark(*wl, 0);
  u32 taken = 0;
  while (head < queue.size()) {
    const u32 m = queue[head];
    const u32 n = r.cost(m);
    if ((bound && n > *bound) || taken >= LAUNCH_SEARCH) break;
    ++head;
    ++taken;
    const NeighbourList list = neighbour_list(map, m);
    for (u32 nb : neighbour_slice(list)) {
      if (map.is_land(nb)) {
        if (match.tile_owner[nb] != realm) continue;
        if (!coast) {
          coast = Candidate{nb, m, n};
          if (!ports.empty()) bound = n + std::min(n / 4, 20u);
        } else if (n == coast->distance && nb < coast->land) {
          coast = Candidate{nb, m, n};
        }
        if (std::binary_search(ports.begin(), ports.end(), nb) &&
            (!port || n < port->distance || (n == port->distance && nb < port->land))) {
          port = Candidate{nb, m, n};
        }
      } else if (!r.seen(nb)) {
        r.mark(nb, n + 1);
        queue.push_back(nb);
      }
    }
  }
  if (port) return {.land = port->land, .water = port->water};
  if (coast) return {.land = coast->land, .water = coast->water};
  std::optional<Candidate> best;
  u64 best_d = 0;
  for (u32 t : border_tiles(match, realm)) {
    const NeighbourList list = neighbour_list(map, t);
    for (u32 nb : neighbour_slice(list)) {
      if (map.is_land(nb) || water_body(match, nb) != body) continue;
      const u64 d = sq_tile_distance(map, t, landing);
      if (!best || d < best_d) {
        best = Candidate{t, nb, 0};
        best_d = d;
      }
      break;
    }
  }
  if (best) return {.land = best->land, .water = best->water};
  return {.refusal = no_coast_refusal(match, realm)};
}

// The boat's troops come home, or land.
void boats_arrive(Match& match, u32 slot) {
  Unit& u = match.units[slot];
  u.alive = false;
  const u16 realm = u.owner;
  const UnitData::Transport boat = *u.data.get_if<UnitData::Transport>();
  if (boat.returning) {
    return_troops(match, realm, boat.troops);
    return;
  }
  const u32 landing = boat.landing;
  match.events.push_back(events::BoatLanded{.owner = realm, .tile = landing, .troops = boat.troops});
  const u16 owner = match.tile_owner[landing];
  const bool friends = owner == realm || (realm != 0 && owner != 0 && allied_or_team(match, realm, owner));
  if (friends || stronghold_at_tile_is_active(match, landing) || tile_closed_or_protected(match, landing)) {
    return_troops(match, realm, boat.troops);
    return;
  }
  const Seizure taken = seize_landing(match, realm, owner, landing, boat.troops, true);
  raise_camp(match, realm, landing);
  const f64 left = taken.troops_left;
  if (left < 1.0) return;
  if (owner != 0) {
    const Realm& victim = match.players[owner];
    if (victim.tiles < (victim.outsider ? 8u : 100u) && !holds_flag(match, owner)) {
      conquer_realm(match, owner, realm);
      return_troops(match, realm, left);
      return;
    }
  }
  const usize events_before = match.events.size();
  const f64 troops_before = match.players[realm].troops;
  start_attack(match, realm, owner, left, ATTACK_LANDING, landing, taken.region);
  if (match.flow_log_on && match.players[realm].outsider) {
    // The attack the landing opened: its events and what it took of the realm's troops.
    FlowRecord f;
    f.kind = FLOW_BOAT_LANDED;
    f.a = realm;
    f.words[0] = match.tick;
    f.words[1] = static_cast<u32>(events_before);
    f.words[2] = static_cast<u32>(match.events.size());
    f.amounts[0] = match.players[realm].troops - troops_before;
    match.flow_log.push_back(f);
  }
}

}  // namespace

BoatPlan plan_boat(Match& match, u16 realm, u32 tile) {
  const Site site = landing_site(match, realm, tile, RouterMarks{&match});
  if (site.refusal) return {.refusal = site.refusal};
  if (stronghold_at_tile_is_active(match, site.tile)) return {.refusal = "a fortress holds that beach"};
  const Launch from = launch_point(match, realm, site.tile, RouterMarks{&match});
  if (from.refusal) return {.refusal = from.refusal};
  const std::optional<u32> beach = water_neighbour(*match.map, site.tile);
  if (!beach) return {.refusal = "no sea at the landing"};
  std::optional<SeaRoute> route = sea_route(match, from.water, *beach);
  if (!route) return {.refusal = "no sea route"};
  return {.landing = site.tile, .launch_land = from.land, .launch_water = from.water, .route = std::move(route)};
}

std::optional<u32> boat_launch_tile(const Match& match, u16 realm, u32 tile) {
  if (tile >= match.map->tile_count() || !match.map->is_land(tile) || realm >= match.players.size()) return std::nullopt;
  const Site site = landing_site(match, realm, tile, OwnMarks{});
  if (site.refusal || stronghold_at_tile_is_active(match, site.tile)) return std::nullopt;
  const Launch from = launch_point(match, realm, site.tile, OwnMarks{});
  if (from.refusal) return std::nullopt;
  return from.land;
}

Refusal landing_boat_refusal(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  if (realm >= match.players.size()) return "no such player";
  if (tile >= map.tile_count() || !map.is_land(tile)) return "landing boats land on land";
  if (const auto no = closed_land_refusal(match, tile)) return no;
  if (count_realm_transports(match, realm) >= landing_boat_limit(match, realm)) return "every landing boat is at sea";
  const u16 owner = match.tile_owner[tile];
  if (owner == realm) return "that is your own land";
  if (owner != 0) {
    if (realms_are_friends(match, realm, owner)) {
      return same_team(match, realm, owner) ? "that is your teammate" : "break the alliance first";
    }
    if (at_peace(match, realm, owner)) return "nations and you are at peace";
  }
  const Site site = landing_site(match, realm, tile, OwnMarks{});
  if (site.refusal) return site.refusal;
  if (stronghold_at_tile_is_active(match, site.tile)) return "a fortress holds that beach";
  const Launch from = launch_point(match, realm, site.tile, OwnMarks{});
  if (from.refusal) return from.refusal;
  if (!water_neighbour(map, site.tile)) return "no sea at the landing";
  const Realm& r = match.players[realm];
  if (!(std::min(r.troops * r.attack_ratio, r.troops) >= 1.0)) return "no troops";
  return std::nullopt;
}

std::optional<std::pair<u32, u32>> landing_route(Match& match, u16 realm, u32 tile) {
  if (tile >= match.map->tile_count() || !match.map->is_land(tile) || realm >= match.players.size() ||
      tile_closed_or_protected(match, tile)) {
    return std::nullopt;
  }
  const BoatPlan plan = plan_boat(match, realm, tile);
  if (plan.refusal) return std::nullopt;
  return std::pair{plan.landing, plan.launch_land};
}

std::optional<std::pair<u32, u32>> boat_pace_of(const Match& match, u16 realm) {
  if (match.settings.cultures && realm_culture(match, realm) == Culture::Greece) return std::pair<u32, u32>{3, 2};
  return std::nullopt;
}

Refusal launch_landing_boat(Match& match, u16 realm, u32 tile) {
  refresh_map_after_terrain_change(match);
  const TileMap& map = *match.map;
  if (tile >= map.tile_count() || !map.is_land(tile)) return "landing boats land on land";
  if (const auto no = closed_land_refusal(match, tile)) return no;
  if (count_realm_transports(match, realm) >= landing_boat_limit(match, realm)) {
    return "every landing boat is at sea";
  }
  const u16 owner = match.tile_owner[tile];
  if (owner == realm) return "that is your own land";
  if (owner != 0) {
    if (realms_are_friends(match, realm, owner)) {
      return same_team(match, realm, owner) ? "that is your teammate" : "break the alliance first";
    }
    if (at_peace(match, realm, owner)) return "nations and you are at peace";
  }
  BoatPlan plan = plan_boat(match, realm, tile);
  if (plan.refusal) return plan.refusal;
  std::optional<SeaRoute> route = std::move(plan.route);
  const Site site{.tile = plan.landing};
  const Launch from{.land = plan.launch_land, .water = plan.launch_water};
  std::optional<std::pair<u32, u32>> pace;
  f64 divisor = 1.0;
  if (trireme_pens_near(match, realm, from.land)) {
    pace = std::pair<u32, u32>{TRIREME_STEPS_A_TICK, 1};
    divisor = 2.0;
  } else if (const std::optional<std::pair<u32, u32>> greek = boat_pace_of(match, realm)) {
    divisor = f64(greek->first) / f64(greek->second);
  }
  const f64 legs = f64(route->size() - 1) / divisor;
  const f64 whole = f64(sat_cast<u64>(legs));
  const f64 eta = legs - whole >= 0.5 ? whole + 1.0 : whole;  // halves away from zero
  Realm& r = match.players[realm];
  f64 troops = std::min(r.troops * r.attack_ratio, r.troops);
  if (troops != troops) troops = r.troops * r.attack_ratio;
  if (!(troops >= 1.0)) return "no troops";
  r.troops -= std::min(r.troops, std::max(troops, 0.0));
  const u32 start = route->front();
  const u32 slot =
      create_unit(match, UnitKind::Transport, realm, start,
                  UnitData::Transport{.path = std::move(*route), .troops = troops, .target = owner, .landing = site.tile,
                                      .pace = pace});
  match.events.push_back(events::BoatLaunched{
      .owner = realm, .target_owner = owner, .tile = site.tile, .eta_ticks = sat_cast<u32>(eta)});
  log_boat(match, realm, slot, tile, pace);
  return std::nullopt;
}

Refusal retreat_boat(Match& match, u16 realm, u32 unit) {
  if (unit >= match.units.size()) return "no such landing boat";
  Unit& u = match.units[unit];
  if (!u.alive || u.owner != realm || u.kind != UnitKind::Transport) return "not your landing boat";
  auto* boat = u.data.get_if<UnitData::Transport>();
  if (boat == nullptr) return "not a landing boat";
  if (boat->returning) return "already returning";
  const usize keep = boat->path.empty() ? 0 : std::min<usize>(boat->step, boat->path.size() - 1) + 1;
  boat->path.resize(keep);
  std::reverse(boat->path.begin(), boat->path.end());
  boat->step = 0;
  boat->returning = true;
  return std::nullopt;
}

void landing_boat_step(Match& match, u32 slot) {
  Unit& u = match.units[slot];
  const u16 realm = u.owner;
  if (realm >= match.players.size() || !match.players[realm].seated) {
    u.alive = false;
    return;
  }
  auto* boat = u.data.get_if<UnitData::Transport>();
  if (boat == nullptr) return;
  std::pair<u32, u32> pace = boat_pace_of(match, realm).value_or(std::pair<u32, u32>{1, 1});
  if (pick_in_version(match.settings, PickKind::TriremePens) && boat->pace) pace = *boat->pace;
  const auto [a, b] = pace;
  if (b == 1) {
    boat->step += a;
  } else {
    const u64 a1 = std::max(a, 1u), b1 = std::max(b, 1u);
    const u64 k = (boat->step * b1 + a1 - 1) / a1;
    boat->step = (k + 1) * a1 / b1;
  }
  if (boat->step >= boat->path.size()) {
    boats_arrive(match, slot);
    return;
  }
  u.tile = boat->path[boat->step];
}

}  // namespace wq::sim
