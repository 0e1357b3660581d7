#include "wq_sim/bots/nation_late.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "wq_base/numeric.h"
#include "wq_sim/bots/council.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/bots/wanderburg.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/modes/whiteout.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/research.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/trench.h"

namespace wq::sim {

namespace {

using Orders = std::vector<Intent>;

i64 nation_late_sq_dist(const TileMap& map, u32 a, u32 b) { return static_cast<i64>(sq_tile_distance(map, a, b)); }

bool nation_late_seated_alive(const Match& m, u16 r) { return r < m.players.size() && m.players[r].seated && m.players[r].alive; }

bool opposed(const Match& m, u16 a, u16 b) {
  return std::any_of(m.attacks.begin(), m.attacks.end(), [&](const AttackState& at) {
    return !at.finished && ((at.attacker == a && at.target == b) || (at.attacker == b && at.target == a));
  });
}

// ---------------------------------------------------------------- satellites

// The turn's tally of the nation's units (its turn adds, loses and takes none),
// or a fresh one (kept in `fresh`) for a turn that carries none.
const RealmUnitTally& turn_units(const Match& m, const NationTurn& turn, RealmUnitTally& fresh) {
  if (turn.units.realm == turn.nation) return turn.units;
  fresh = tally_realm_units(m, turn.nation);
  return fresh;
}

void beam_satellites(const Match& m, const NationTurn& turn, const RealmUnitTally& units, Orders& orders) {
  const u16 n = turn.nation;
  for (const u32 slot : units.slots) {
    const Unit& u = m.units[slot];
    const auto* sat = u.data.get_if<UnitData::Satellite>();
    if (!u.alive || u.owner != n || sat == nullptr || sat->kind != SatKind::Beam) continue;
    const bool announced = std::any_of(m.space->beam_assignments.begin(), m.space->beam_assignments.end(),
                                       [&](const BeamWarning& w) { return w.satellite == u.index; });
    if (announced) continue;
    const SatOrder automatic = SatOrder::Auto{};
    if (!turn.retaliation) {
      if (sat->order != automatic) orders.push_back({n, Action::UnitOrder{u.index, automatic}});
      continue;
    }
    const SatOrder on_striker = SatOrder::Realm{turn.retaliation_target};
    if (sat->order == on_striker) continue;
    if (!check_beam_order(m, n, u.index, on_striker)) {
      orders.push_back({n, Action::UnitOrder{u.index, on_striker}});
    } else if (sat->order != automatic) {
      orders.push_back({n, Action::UnitOrder{u.index, automatic}});
    }
  }
}

bool live_laser_of(const Unit& u, u16 n) {
  const auto* sat = u.data.get_if<UnitData::Satellite>();
  return u.alive && u.owner == n && sat != nullptr && sat->kind == SatKind::Laser;
}

const Unit* first_laser(const Match& m, u16 n) {
  for (const Unit& u : m.units) {
    if (live_laser_of(u, n)) return &u;
  }
  return nullptr;
}

// The same, read off a tally of the nation's units made while the match is as it is.
const Unit* first_laser(const Match& m, const RealmUnitTally& units) {
  for (const u32 slot : units.slots) {
    if (live_laser_of(m.units[slot], units.realm)) return &m.units[slot];
  }
  return nullptr;
}

// The realms the laser's open runs are aimed at, in run order: the announced
// strikes, then the sweeps still burning.
std::vector<u16> open_run_realms(const Match& m, u32 slot) {
  std::vector<u16> out;
  for (const StrikeWarning& w : m.space->satellite_aims) {
    if (w.satellite == slot && !w.fired) out.push_back(w.victim);
  }
  for (const Sweep& s : m.space->orbital_strikes) {
    if (s.satellite == slot && s.step < SWEEP_STEPS) out.push_back(s.victim);
  }
  return out;
}

u16 other_side(const AttackState& a, u16 n) { return a.attacker == n ? a.target : a.attacker; }

bool laser_wants_aim(const Match& m, u16 n) {
  const Unit* laser = first_laser(m, n);
  if (laser == nullptr) return false;
  const SatOrder& order = laser->data.get_if<UnitData::Satellite>()->order;
  if (order != SatOrder{SatOrder::Auto{}} && order != SatOrder{SatOrder::Hold{}}) return false;
  const AttackState* front = running_front_of(m, n, false, 0);
  for (u16 g : open_run_realms(m, laser->index)) {
    const bool busy = (g != 0 && g != n &&
                       (m.diplomacy->blocked_pairs.count({n, g}) != 0 || m.diplomacy->blocked_pairs.count({g, n}) != 0 || opposed(m, n, g))) ||
                      (front != nullptr && g == other_side(*front, n));
    if (busy) return false;
  }
  return true;
}

struct LaserAim {
  std::optional<u32> front;
  std::optional<u32> tile;
};

LaserAim laser_aim(const Match& m, u16 n) {
  const TileMap& map = *m.map;
  if (const auto a = strongest_front_on_side(m, n, 0, 0.05 * std::max(m.players[n].troops, 0.0))) return {.front = a};
  const AttackState* front = running_front_of(m, n, false, 0);
  if (front == nullptr) return {};
  const u16 e = other_side(*front, n);
  const std::optional<GridPoint> centre = front_centre(m, *front, false, 0);
  if (!centre) return {};
  std::optional<std::pair<i64, u32>> silo;
  for (const Unit& u : m.units) {
    if (!u.alive || u.owner != e || u.kind != UnitKind::MissileSilo) continue;
    const i64 dx = static_cast<i64>(map.x_of(u.tile)) - centre->x, dy = static_cast<i64>(map.y_of(u.tile)) - centre->y;
    const i64 d = dx * dx + dy * dy;
    if (d > 150 * 150 || check_strike_tile(m, n, u.tile)) continue;
    if (!silo || d < silo->first || (d == silo->first && u.tile < silo->second)) silo = std::pair{d, u.tile};
  }
  if (silo) return {.tile = silo->second};
  if (const auto a = strongest_front_on_side(m, n, 1, 1.0)) return {.front = a};
  const std::optional<u32> t = strike_point_near(m, e, centre->x, centre->y);
  if (t && !check_strike_tile(m, n, *t)) return {.tile = t};
  return {};
}

void laser_order(const Match& m, u16 n, const LaserAim& aim, Orders& orders) {
  if (aim.tile) {
    orders.push_back({n, Action::AimLaser{*aim.tile}});
  } else if (aim.front) {
    if (const Unit* laser = first_laser(m, n)) {
      orders.push_back({n, Action::UnitOrder{laser->index, SatOrder::Front{*aim.front}}});
    }
  }
}

// ---------------------------------------------------------------- fleet

struct LateShip {
  u32 slot = 0;
  u32 tile = 0;
};

bool mending(const UnitData::Warship& w) { return w.mend.value.index() != 0; }

std::vector<LateShip> fit_warships(const Match& m, u16 n) {
  std::vector<LateShip> out;
  for (const Unit& u : m.units) {
    const auto* w = u.data.get_if<UnitData::Warship>();
    if (u.alive && u.owner == n && w != nullptr && !mending(*w) && w->health >= 750.0) out.push_back({u.index, u.tile});
  }
  return out;
}

std::vector<u16> air_peace_spared(const Match& m, u16 n) {
  std::vector<u16> out;
  if (!has_strategy(m, n, Strategy::AirPeace)) return out;
  if (const std::optional<u16> p = air_peace_partner(m, n)) out.push_back(*p);
  const std::optional<u16> focus = m.players[n].air_focus;
  if (focus && nation_late_seated_alive(m, *focus)) out.push_back(*focus);
  return out;
}

bool spared(const std::vector<u16>& list, u16 r) { return std::find(list.begin(), list.end(), r) != list.end(); }

bool share_sea(const Match& m, u32 a, u32 b) {
  const u32 body = water_body(m, a);
  return body != 0 && body == water_body(m, b);
}

void landing_defence(const Match& m, u16 n, Orders& orders) {
  const TileMap& map = *m.map;
  const bool rocketry = has_research(m, n, TechId::Rocketry);
  const f64 guard = rocketry ? WARSHIP_GUN_REACH_ROCKETRY : WARSHIP_GUN_REACH;
  const f64 patrol = rocketry ? WARSHIP_WATCH_ROCKETRY : WARSHIP_WATCH;
  const std::vector<LateShip> fit = fit_warships(m, n);
  std::vector<u32> patrols;
  for (const Unit& u : m.units) {
    const auto* w = u.data.get_if<UnitData::Warship>();
    if (u.alive && u.owner == n && w != nullptr && !mending(*w)) patrols.push_back(w->patrol_center);
  }
  const std::vector<u16> spare = air_peace_spared(m, n);
  for (const Unit& u : m.units) {
    const auto* boat = u.data.get_if<UnitData::Transport>();
    if (!u.alive || boat == nullptr || boat->target != n || boat->returning || boat->path.empty()) continue;
    if (spared(spare, u.owner)) continue;
    const u32 landing = boat->path.back();
    const bool guarded =
        std::any_of(fit.begin(), fit.end(), [&](const LateShip& s) { return tile_distance(map, s.tile, landing) <= guard; }) ||
        std::any_of(patrols.begin(), patrols.end(), [&](u32 p) {
          return tile_distance(map, p, landing) <= patrol && share_sea(m, p, landing);
        });
    if (guarded) continue;
    const f64 d0 = tile_distance(map, u.tile, landing);
    std::optional<LateShip> best;
    f64 best_d = 0.0;
    for (const LateShip& s : fit) {
      const f64 d = tile_distance(map, s.tile, landing);
      if (!share_sea(m, s.tile, landing) || !(d < d0)) continue;
      if (!best || d < best_d) {
        best = s;
        best_d = d;
      }
    }
    if (!best) continue;
    orders.push_back({n, Action::MoveWarship{best->slot, landing}});
    return;
  }
}

void port_raid(const Match& m, const NationTurn& turn, Orders& orders) {
  const u16 n = turn.nation;
  const TileMap& map = *m.map;
  const std::vector<u16> spare = air_peace_spared(m, n);
  std::vector<u32> targets;
  for (const Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::Port || turn.at_war.count(u.owner) == 0 || spared(spare, u.owner)) continue;
    if (const std::optional<u32> w = water_neighbour(map, u.tile)) targets.push_back(*w);
  }
  std::optional<std::pair<u32, u32>> pick;  // (raider slot, target)
  f64 best = 0.0;
  for (const Unit& u : m.units) {
    const auto* w = u.data.get_if<UnitData::Warship>();
    if (!u.alive || u.owner != n || w == nullptr || w->target || mending(*w) || w->health < 750.0) continue;
    const bool posted = std::any_of(targets.begin(), targets.end(),
                                    [&](u32 t) { return tile_distance(map, w->patrol_center, t) <= 20.0; });
    if (posted) continue;
    for (u32 t : targets) {
      const f64 d = tile_distance(map, u.tile, t);
      if (!pick || d < best) {
        pick = std::pair{u.index, t};
        best = d;
      }
    }
  }
  if (pick) orders.push_back({n, Action::MoveWarship{pick->first, pick->second}});
}

void blockade(const Match& m, u16 n, Orders& orders) {
  const TileMap& map = *m.map;
  std::vector<u32> targets;
  for (const Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::Port || u.owner == 0 || u.owner == n || !opposed(m, n, u.owner)) continue;
    const NeighbourList around = neighbour_list(map, u.tile);
    for (u32 t : neighbour_slice(around)) {
      if (!map.is_land(t)) targets.push_back(t);
    }
  }
  for (const Unit& u : m.units) {
    if (!u.alive || u.owner != n || u.kind != UnitKind::Warship) continue;
    const u32 body = water_body(m, u.tile);
    if (body == 0) continue;
    std::optional<u32> best;
    u64 best_d = 0;
    for (u32 t : targets) {
      if (water_body(m, t) != body) continue;
      const u64 d = sq_tile_distance(map, u.tile, t);
      if (!best || d < best_d || (d == best_d && t < *best)) {
        best = t;
        best_d = d;
      }
    }
    if (!best) continue;
    orders.push_back({n, Action::MoveWarship{u.index, *best}});
    orders.push_back({n, Action::ShipStance{u.index, true}});
  }
}

void sea_landing(const Match& m, const NationTurn& turn, Orders& orders) {
  const u16 n = turn.nation;
  const TileMap& map = *m.map;
  u32 boats = 0;
  for (const Unit& u : m.units) boats += u.alive && u.owner == n && u.kind == UnitKind::Transport ? 1 : 0;
  if (!(turn.troops > 0.3 * realm_troop_cap(m, n))) return;
  if (boats >= landing_boat_limit(m, n)) return;
  const std::vector<u32> regions = coast_bodies(m, n);
  for (usize r = 1; r < m.players.size(); ++r) {
    const u16 other = static_cast<u16>(r);
    if (other == n || !opposed(m, n, other)) continue;
    for (u32 t : border_tiles(m, other)) {
      if (!is_shore(map, t)) continue;
      const std::optional<u32> w = water_neighbour(map, t);
      if (!w || !std::binary_search(regions.begin(), regions.end(), water_body(m, *w))) continue;
      if (!realm_tile_claim(m, n, t)) continue;
      orders.push_back({n, Action::Boat{t}});
      return;
    }
  }
}

// ---------------------------------------------------------------- Wanderburg

const Unit* first_wanderburg(const Match& m, u16 n) {
  for (const Unit& u : m.units) {
    if (u.alive && u.owner == n && u.kind == UnitKind::Fortress) return &u;
  }
  return nullptr;
}

i64 sq_centres(const TileMap& map, u32 a, u32 b) { return nation_late_sq_dist(map, a, b); }

void wanderburg_orders(const Match& m, const NationTurn& turn, bool tile_aimed, Orders& orders) {
  const u16 n = turn.nation;
  const TileMap& map = *m.map;
  const Unit* fort = first_wanderburg(m, n);
  if (fort == nullptr) return;
  const auto* f = fort->data.get_if<UnitData::Fortress>();
  const WanderburgGoal goal = wanderburg_goal(m, n);
  if (goal.moved) orders.push_back({n, Action::MoveFortress{fort->index, goal.goal == fort->tile ? NO_TILE : goal.goal}});
  const bool workable = f != nullptr && !f->scuttle_at;
  if (!workable) return;
  const AttackState* front = turn.at_war.empty() ? nullptr : running_front_of(m, n, false, 0);
  const GunStance wanted = front != nullptr && front->attacker == n ? GunStance::Support : GunStance::Defend;
  if (wanted != f->stance) orders.push_back({n, Action::FortressStance{fort->index, wanted}});
  if (tile_aimed) return;
  for (const AttackState& a : m.attacks) {
    if (a.finished || a.retreating || a.target != n || a.attacker == n) continue;
    if (a.attacker != 0 && realms_are_friends(m, n, a.attacker)) continue;
    const bool close =
        std::any_of(a.front.begin(), a.front.end(), [&](u32 t) { return sq_centres(map, t, fort->tile) <= 3'600; });
    if (!close) continue;
    if (f->aim) orders.push_back({n, Action::AimFortress{fort->index, NO_TILE}});
    return;
  }
  std::vector<std::pair<i64, u32>> targets;  // (squared distance, tile)
  for (const Unit& u : m.units) {
    if (!u.alive || turn.at_war.count(u.owner) == 0) continue;
    if (u.kind != UnitKind::DefensePost && u.kind != UnitKind::MissileSilo && u.kind != UnitKind::SamLauncher &&
        u.kind != UnitKind::Airport) {
      continue;
    }
    const i64 d = nation_late_sq_dist(map, u.tile, fort->tile);
    if (d <= 3'600) targets.emplace_back(d, u.tile);
  }
  order_defence_targets(m, targets);
  for (const auto& target : targets) {
    const u32 tile = target.second;
    const std::vector<u32> shot = aim_preview_tiles(m, n, tile);
    const bool hits = std::any_of(shot.begin(), shot.end(), [&](u32 s) { return tile_distance(map, s, tile) <= 3.0; });
    if (!hits) continue;
    if (!f->aim || f->aim->first != tile) orders.push_back({n, Action::AimFortress{fort->index, tile}});
    return;
  }
}

void breach_aim(const Match& m, u16 n, Orders& orders) {
  if (n == 0) return;
  const Unit* fort = first_wanderburg(m, n);
  if (fort == nullptr) return;
  std::optional<u32> best;
  u64 best_d = 0;
  for (const Unit& u : m.units) {
    if (!u.alive || u.kind != UnitKind::DefensePost || u.owner == 0 || u.owner == n || !opposed(m, n, u.owner)) continue;
    const u64 d = sq_tile_distance(*m.map, u.tile, fort->tile);
    if (!best || d < best_d || (d == best_d && u.tile < *best)) {
      best = u.tile;
      best_d = d;
    }
  }
  if (best) orders.push_back({n, Action::AimFortress{fort->index, *best}});
}

// ---------------------------------------------------------------- relations

bool plan_allows_ally(const AlliancePolicy& policy, u16 r) {
  if (std::holds_alternative<AllianceOpen>(policy)) return true;
  if (const auto* refuse = std::get_if<AllianceRefuse>(&policy)) {
    return std::find(refuse->realms.begin(), refuse->realms.end(), r) == refuse->realms.end();
  }
  return false;
}

void alliance_request(Match& m, const NationTurn& turn, Orders& orders) {
  const u16 n = turn.nation;
  if (alliance_partners(m, n).size() >= 2 || m.settings.vs_ai) return;
  std::vector<u16> candidates;
  for (const LandNeighbour& e : turn.neighbours) {
    const u16 r = e.owner;
    if (r == 0 || r == n || m.players[r].outsider || realms_allied(m, n, r) || same_team(m, n, r)) continue;
    if (const auto op = m.diplomacy->opinion.find({n, r}); op != m.diplomacy->opinion.end() && op->second < 0.0) continue;
    if (turn.at_war.count(r) != 0 || win_progress(m, r) >= 0.25 || !plan_allows_ally(turn.plan.alliance_policy, r)) {
      continue;
    }
    if (std::find(candidates.begin(), candidates.end(), r) == candidates.end()) candidates.push_back(r);
  }
  if (candidates.empty()) return;
  const u64 draw = m.rng.next_u64();
  orders.push_back({n, Action::RequestAlliance{candidates[draw % candidates.size()]}});
}

// ---------------------------------------------------------------- the storm and the hold

// The tile of a `Boat`, `Build`, `BuyWarship` or `Airlift` order.
std::optional<u32> order_tile(const Action& a) {
  if (const auto* boat = a.get_if<Action::Boat>()) return boat->tile;
  if (const auto* build = a.get_if<Action::Build>()) return build->tile;
  if (const auto* buy = a.get_if<Action::BuyWarship>()) return buy->tile;
  if (const auto* lift = a.get_if<Action::Airlift>()) return lift->tile;
  return std::nullopt;
}

void keep_inside_storm(const Match& m, const NationTurn& turn, Orders& orders) {
  if (m.settings.mode != Mode::Whiteout || m.tick >= 5'400) return;
  const std::optional<StormView> storm = whiteout_storm_view(m);
  if (!storm || storm->radius <= 0) return;
  const TileMap& map = *m.map;
  const i64 minute = std::min<i64>(m.tick / 600, 9);
  const i64 rho = static_cast<i64>(storm->radius) * (9 - minute) / 10;
  const auto outside = [&](u32 t) {
    const i64 dx = static_cast<i64>(map.x_of(t)) - storm->cx, dy = static_cast<i64>(map.y_of(t)) - storm->cy;
    return dx * dx + dy * dy > rho * rho;
  };
  const auto closed_land = [&](u32 t) {
    return m.closed_on != 0 && t < m.closed_mask.size() && m.closed_mask[t] != 0 && map.is_land(t);
  };
  const u16 n = turn.nation;
  const auto first = orders.begin() + static_cast<std::ptrdiff_t>(std::min(turn.start_index, orders.size()));
  orders.erase(std::stable_partition(first, orders.end(),
                                     [&](const Intent& o) {
                                       const std::optional<u32> tile = o.player == n ? order_tile(o.action) : std::nullopt;
                                       return !(tile && *tile < map.tile_count() && outside(*tile) && !closed_land(*tile));
                                     }),
               orders.end());
  const bool over = m.winner.has_value() && !m.playing_on;
  if (over || minute * 600 + 600 - static_cast<i64>(m.tick) > 200) return;
  for (const AttackState& a : m.attacks) {
    if (a.finished || a.retreating || a.attacker != n || a.front.empty()) continue;
    const bool away = std::all_of(a.front.begin(), a.front.end(), [&](u32 t) { return outside(t) && !closed_land(t); });
    if (!away) continue;
    const bool given = std::any_of(orders.begin(), orders.end(), [&](const Intent& o) {
      const auto* r = o.action.get_if<Action::Retreat>();
      return o.player == n && r != nullptr && r->attack == a.id;
    });
    if (!given) orders.push_back({n, Action::Retreat{a.id}});
  }
}

void hold_attacks(const NationTurn& turn, Orders& orders) {
  if (!turn.hold_attacks) return;
  const auto first = orders.begin() + static_cast<std::ptrdiff_t>(std::min(turn.start_index, orders.size()));
  orders.erase(std::stable_partition(first, orders.end(),
                                     [](const Intent& o) {
                                       const Action& a = o.action;
                                       return !(a.get_if<Action::Attack>() || a.get_if<Action::Boat>() ||
                                                a.get_if<Action::AutoExpand>() || a.get_if<Action::FortressHome>() ||
                                                a.get_if<Action::Airlift>());
                                     }),
               orders.end());
}

}  // namespace

std::optional<u32> strongest_front_on_side(const Match& m, u16 realm, u8 side, f64 min_troops) {
  std::optional<std::pair<f64, u32>> best;
  for (const AttackState& a : m.attacks) {
    if (a.retreating || !(a.troops >= min_troops)) continue;
    const u32 stand = front_side(m, realm, a, false, 0);
    if (side_of(stand) == SIDE_NONE || side_role(stand) != side) continue;
    if (!best || a.troops > best->first || (a.troops == best->first && a.id < best->second)) best = std::pair{a.troops, a.id};
  }
  if (!best) return std::nullopt;
  return best->second;
}

std::optional<Action> laser_embargo(const Match& m, u16 n, std::optional<u32> new_aim, const RealmUnitTally* units) {
  const Unit* laser = units != nullptr && units->realm == n ? first_laser(m, *units) : first_laser(m, n);
  if (laser == nullptr) return std::nullopt;
  const SatOrder& order = laser->data.get_if<UnitData::Satellite>()->order;
  std::optional<u16> t;
  if (new_aim && *new_aim < m.tile_owner.size()) {
    t = m.tile_owner[*new_aim];
  } else if (const auto* tile = std::get_if<SatOrder::Tile>(&order.value); tile && tile->tile < m.tile_owner.size()) {
    t = m.tile_owner[tile->tile];
  } else if (const std::vector<u16> runs = open_run_realms(m, laser->index); !runs.empty()) {
    t = runs.front();
  }
  if (!t || *t == 0 || *t == n || realms_are_friends(m, n, *t) || !nation_late_seated_alive(m, *t)) return std::nullopt;
  const auto it = m.diplomacy->blocked_pairs.find({n, *t});
  if (it != m.diplomacy->blocked_pairs.end() && it->second > m.tick + 200) return std::nullopt;
  return Action::Embargo{*t, true};
}

bool realm_tile_claim(const Match& m, u16 /*realm*/, u32 tile) {
  return tile < m.map->tile_count() && m.map->is_land(tile) && !tile_closed_or_protected(m, tile);
}

void late_game(Match& m, const NationTurn& turn, Orders& orders) {
  const u16 n = turn.nation;
  RealmUnitTally fresh;
  const RealmUnitTally& units = turn_units(m, turn, fresh);
  const u32 phase = m.tick + 3u * n;
  // 1. The propaganda satellites.
  beam_satellites(m, turn, units, orders);
  // 2. The cadences.
  const bool wanderburg_turn =
      m.players[n].kind == RealmKind::Nation && phase % 100 == 0 && first_wanderburg(m, n) != nullptr;
  const bool raid_turn = !turn.at_war.empty() && phase % 300 == 0;
  const bool laser_wants = !turn.at_war.empty() && phase % 200 == 0 && laser_wants_aim(m, n);
  // 3. Warships against landings.
  if (phase % 50 == 0) landing_defence(m, n, orders);
  // 4-5. The laser, the Wanderburg and the port raid.
  const auto embargo = [&](std::optional<u32> aim) {
    if (std::optional<Action> e = laser_embargo(m, n, aim, &units)) {
      orders.push_back({n, std::move(*e)});
    }
  };
  if (!wanderburg_turn && !raid_turn && !laser_wants) {
    embargo(std::nullopt);
  } else {
    const LaserAim aim = laser_wants ? laser_aim(m, n) : LaserAim{};
    if (wanderburg_turn) wanderburg_orders(m, turn, aim.tile.has_value(), orders);
    if (raid_turn) port_raid(m, turn, orders);
    embargo(aim.tile);
    laser_order(m, n, aim, orders);
  }
  // 6. The strategy's own orders.
  if (has_strategy(m, n, Strategy::Blockade)) blockade(m, n, orders);
  if (has_strategy(m, n, Strategy::Breach)) breach_aim(m, n, orders);
  if (has_strategy(m, n, Strategy::Sea) && phase % 600 == 0) sea_landing(m, turn, orders);
  // 7. An alliance request.
  if (m.tick % 300 == 0) alliance_request(m, turn, orders);
  // 8. The mode's troop gift.
  if (turn.plan.gift && phase % 600 == 0) {
    orders.push_back({n, Action::DonateTroops{turn.plan.gift->to, turn.plan.gift->troops}});
  }
  // 9-10. The storm's limits and the hold.
  keep_inside_storm(m, turn, orders);
  hold_attacks(turn, orders);
}

}  // namespace wq::sim
