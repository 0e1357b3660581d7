#include "wq_sim/bots/nation_build.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <span>

#include "wq_base/numeric.h"
#include "wq_sim/air/air.h"
#include "wq_sim/airlift.h"

#include "wq_sim/bots/nation.h"
#include "wq_sim/bots/nation_bombs.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/bots/orderings.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/bots/sea_landings.h"
#include "wq_sim/bots/strategy.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/economy.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/research.h"
#include "wq_sim/space/space.h"

namespace wq::sim {

namespace {

bool owns(const Match& m, u16 realm, u32 tile) { return tile < m.tile_owner.size() && m.tile_owner[tile] == realm; }

bool knows(const Match& m, u16 realm, TechId t) { return has_research(m, realm, t); }

// A structure's size: its level and pending levels, 1 outside the structure state.
u32 structure_size(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level + s->pending : 1;
}

u32 structure_level(const Unit& u) {
  const auto* s = u.data.get_if<UnitData::Structure>();
  return s != nullptr ? s->level : 1;
}

// The spot choices ask through the tally of the realm's units that the turn made.
bool refused(const Match& m, const RealmUnitTally& units, UnitKind kind, u32 tile) {
  return build_refusal(m, units, kind, tile).has_value();
}

// The first live unit of the realm of the kind, in unit order.
const Unit* first_unit(const Match& m, u16 realm, UnitKind kind) {
  for (const Unit& u : m.units) {
    if (u.alive && u.owner == realm && u.kind == kind) return &u;
  }
  return nullptr;
}


// ---------------------------------------------------------------- spots

// A tile near an air threat that the realm's launchers do not cover.
std::optional<u32> sam_threat_spot(const Match& m, u16 realm) { return sam_site_choice(m, realm); }

std::optional<u32> general_spot(Match& m, const RealmUnitTally& units, UnitKind kind) {
  for (u32 i = 0; i < 8; ++i) {
    const std::optional<u32> t = random_own_tile_walk(m, units.realm, 4);
    if (!t) return std::nullopt;
    if (!refused(m, units, kind, *t)) return t;
  }
  return std::nullopt;
}

std::optional<u32> port_spot(Match& m, const RealmUnitTally& units) {
  std::vector<u32> shore;
  for (u32 t : border_tiles(m, units.realm)) {
    if (is_shore(*m.map, t)) shore.push_back(t);
  }
  if (shore.empty()) return std::nullopt;
  for (u32 i = 0; i < 8; ++i) {
    const u32 t = shore[random_below(m.rng, shore.size())];
    if (!refused(m, units, UnitKind::Port, t)) return t;
  }
  return std::nullopt;
}

// Where the realm's third and later launchers go: the City or silo left
// outside every launcher's reach that lies nearest a hostile silo, else
// nearest the front.
std::optional<u32> sam_coverage_anchor(const Match& m, u16 realm) {
  const TileMap& map = *m.map;
  std::vector<std::pair<u32, f64>> circles;
  std::vector<u32> threats;
  for (const Unit& u : m.units) {
    if (!u.alive) continue;
    if (u.owner == realm && u.kind == UnitKind::SamLauncher) circles.emplace_back(u.tile, sam_reach(m, u));
    if (u.kind == UnitKind::MissileSilo && unfriendly_to(m, realm, u.owner)) threats.push_back(u.tile);
  }
  const std::optional<u32> front = front_point(m, realm);
  if (threats.empty() && !front) return std::nullopt;
  std::optional<u32> best;
  f64 best_score = 0.0;
  for (UnitKind kind : {UnitKind::City, UnitKind::MissileSilo}) {
    for (const Unit& u : m.units) {
      if (!u.alive || u.owner != realm || u.kind != kind) continue;
      if (std::any_of(circles.begin(), circles.end(),
                      [&](const auto& c) { return tile_distance(map, u.tile, c.first) <= c.second; })) {
        continue;
      }
      f64 score = 0.0;
      if (threats.empty()) {
        score = tile_distance(map, u.tile, *front);
      } else {
        score = tile_distance(map, u.tile, threats[0]);
        for (u32 t : threats) score = std::min(score, tile_distance(map, u.tile, t));
      }
      if (!best || score < best_score) {  // unit order keeps the lower id on ties
        best = u.tile;
        best_score = score;
      }
    }
  }
  return best;
}

std::optional<u32> sam_spot(Match& m, const RealmUnitTally& units) {
  const u16 realm = units.realm;
  if (const std::optional<u32> t = sam_threat_spot(m, realm)) return t;
  const u32 launchers = units.live[static_cast<u8>(UnitKind::SamLauncher)];
  std::optional<u32> anchor;
  if (launchers == 0) {
    u32 biggest = 0;
    for (const u32 slot : units.slots) {
      const Unit& u = m.units[slot];
      if (!u.alive || u.owner != realm || u.kind != UnitKind::City) continue;
      if (!anchor || structure_size(u) > biggest) {
        anchor = u.tile;
        biggest = structure_size(u);
      }
    }
  } else if (launchers == 1) {
    if (const Unit* silo = first_unit(m, realm, UnitKind::MissileSilo)) anchor = silo->tile;
  } else {
    anchor = sam_coverage_anchor(m, realm);
  }
  if (anchor) {
    std::vector<TileAtDistance> around = tiles_within_radius(*m.map, *anchor, 10);
    order_tiles_by_distance(around);
    for (const TileAtDistance& t : around) {
      if (!refused(m, units, UnitKind::SamLauncher, t.tile)) return t.tile;
    }
  }
  return general_spot(m, units, UnitKind::SamLauncher);
}

bool airlift_minded(const Match& m, u16 realm) {
  if (m.realm_rules[realm].picks[4] == static_cast<u8>(PickKind::Airlift)) return true;
  const auto list = strategy_picks(strategy_of(m, realm));
  if (std::find(list.begin(), list.end(), PickKind::Airlift) != list.end()) return true;
  for (const auto& [tile, pick] : m.picks) {
    if (pick.kind != PickKind::Airlift) continue;
    const u32 link = m.tile_unit[tile];
    if (link != 0 && m.units[link - 1].alive && m.units[link - 1].owner == realm) return true;
  }
  return false;
}

std::optional<u32> airport_spot(Match& m, const RealmUnitTally& units) {
  std::optional<u32> t;
  if (airlift_minded(m, units.realm)) t = spread_spot(m, units, UnitKind::Airport, false, 0, true, 90.0);
  if (!t) t = spread_spot(m, units, UnitKind::Airport, false, 0, true, 150.0);
  return t ? t : general_spot(m, units, UnitKind::Airport);
}

std::optional<u32> tallied_build_spot(Match& m, const RealmUnitTally& units, UnitKind kind) {
  switch (kind) {
    case UnitKind::Port: return port_spot(m, units);
    case UnitKind::SamLauncher: return sam_spot(m, units);
    case UnitKind::Airport: return airport_spot(m, units);
    case UnitKind::Fortress: {
      const std::optional<u32> region = attack_front_measure(m, units.realm);
      return spread_spot(m, units, kind, region.has_value(), region.value_or(0), false, 0.0);
    }
    default: return general_spot(m, units, kind);
  }
}

// ---------------------------------------------------------------- the stage's counts and goal

struct Counts {
  u32 cities = 0, ports = 0, posts = 0, silos = 0, sams = 0, factories = 0, airports = 0, reactors = 0, labs = 0,
      pads = 0;
};

Counts count_structures(const RealmUnitTally& tally) {
  const auto live = [&tally](UnitKind kind) { return tally.live[static_cast<u8>(kind)]; };
  return Counts{.cities = live(UnitKind::City),
                .ports = live(UnitKind::Port),
                .posts = live(UnitKind::DefensePost),
                .silos = live(UnitKind::MissileSilo),
                .sams = live(UnitKind::SamLauncher),
                .factories = live(UnitKind::Factory),
                .airports = live(UnitKind::Airport),
                .reactors = live(UnitKind::Reactor),
                .labs = live(UnitKind::Laboratory),
                .pads = live(UnitKind::LaunchPad)};
}

// The first unfinished attack with a real target on either side of which the
// nation fights a realm that is not a tribe.
bool at_war_with_a_realm(const Match& m, u16 n) {
  for (const AttackState& a : m.attacks) {
    if (a.finished || a.retreating || a.target == 0) continue;
    if (a.attacker != n && a.target != n) continue;
    const u16 other = a.attacker == n ? a.target : a.attacker;
    return m.players[other].kind != RealmKind::Tribe;
  }
  return false;
}

std::optional<SavingsGoal> korean_war_goal(const Match& m, const RealmUnitTally& units, const Counts& c) {
  const u16 n = units.realm;
  if (!m.settings.cultures || realm_culture(m, n) != Culture::NorthKorea || item_charges(m.players[n]) == 0 ||
      c.cities == 0 || structure_disabled(m, UnitKind::MissileSilo) || !at_war_with_a_realm(m, n)) {
    return std::nullopt;
  }
  std::optional<UnitKind> kind;
  if (c.silos == 0) kind = UnitKind::MissileSilo;
  else if (c.reactors == 0) kind = UnitKind::Reactor;
  if (!kind || structure_disabled(m, *kind)) return std::nullopt;
  const f64 price = build_price(m, units, *kind);
  if (price > build_price(m, units, UnitKind::City)) return std::nullopt;
  return SavingsGoal{.amount = 1.3 * price, .action = GoalAction::Build, .kind = *kind};
}

std::optional<SavingsGoal> warhead_goal(const Match& m, const RealmUnitTally& units) {
  const u16 n = units.realm;
  // Every warhead goal needs a silo of the nation's own.
  if (structure_disabled(m, UnitKind::MissileSilo) || units.live[static_cast<u8>(UnitKind::MissileSilo)] == 0) {
    return std::nullopt;
  }
  const std::optional<u32> mirv = mirv_silo(m, n);
  if (knows(m, n, TechId::Mirv) && war_target(m, n)) {
    if (mirv) {
      if (ready_rounds_at(m, *mirv) >= 8) {
        return SavingsGoal{.amount = nuke_price(m, n, NukeKind::Mirv), .action = GoalAction::Warhead,
                           .warhead = NukeKind::Mirv, .kind = UnitKind::Nuke};
      }
    } else {
      std::optional<u32> best;
      u32 most = 0;
      for (const u32 slot : units.slots) {
        const Unit& u = m.units[slot];
        if (!u.alive || u.owner != n || u.kind != UnitKind::MissileSilo) continue;
        const auto* s = u.data.get_if<UnitData::Structure>();
        if (s != nullptr && s->level == 0) continue;
        const u32 store = ready_rounds_at(m, u.tile);
        if (!best || store > most) {
          best = slot;
          most = store;
        }
      }
      if (best) {
        return SavingsGoal{.amount = 1.3 * upgrade_price(m, n, *best), .action = GoalAction::Raise,
                           .target = m.units[*best].tile, .kind = UnitKind::MissileSilo};
      }
    }
  }
  if (!knows(m, n, TechId::Thermonuclear)) return std::nullopt;
  const std::optional<WarheadTarget> strike = strike_target(m, n);
  if (!strike || !strike->big) return std::nullopt;
  const bool stocked = std::any_of(units.slots.begin(), units.slots.end(), [&](u32 slot) {
    const Unit& u = m.units[slot];
    return u.alive && u.owner == n && u.kind == UnitKind::MissileSilo && u.tile != mirv.value_or(~u32{0}) &&
           ready_rounds_at(m, u.tile) > 2;
  });
  if (!stocked) return std::nullopt;
  f64 amount = m.settings.mode == Mode::Doomsday ? 1'500'000.0 : 3'000'000.0;
  const HeritageProject* h = culture_heritage(realm_culture(m, n));
  if (m.settings.cultures && !m.settings.part3_off.heritage && knows(m, n, TechId::Heritage) && h != nullptr &&
      pick_building(h->path) == UnitKind::MissileSilo) {
    amount *= 0.8;
  }
  return SavingsGoal{.amount = amount, .action = GoalAction::Warhead, .warhead = NukeKind::Hydrogen,
                     .kind = UnitKind::Nuke};
}

std::optional<SavingsGoal> goal_for(const Match& m, const RealmUnitTally& units, bool hostile) {
  const u16 n = units.realm;
  const Counts c = count_structures(units);
  if (has_strategy(m, n, Strategy::Economy)) return std::nullopt;
  if (auto g = korean_war_goal(m, units, c)) return g;
  if (!structure_disabled(m, UnitKind::Fortress) && hostile &&
      (knows(m, n, TechId::Wanderburg) || m.realm_rules[n].current == static_cast<u8>(TechId::Wanderburg)) &&
      units.live[static_cast<u8>(UnitKind::Fortress)] == 0) {
    return SavingsGoal{.amount = 5'000'000.0, .kind = UnitKind::Fortress, .act = knows(m, n, TechId::Wanderburg)};
  }
  for (usize i = 0; units.live[static_cast<u8>(UnitKind::Fortress)] != 0 && i < units.slots.size(); ++i) {
    const u32 slot = units.slots[i];
    const Unit& u = m.units[slot];
    if (!u.alive || u.owner != n || u.kind != UnitKind::Fortress) continue;
    if (!refit_order_check(m, n, slot)) {
      const auto* f = u.data.get_if<UnitData::Fortress>();
      const u32 level = f != nullptr ? f->level : 0;
      const f64 amount = level == 1 ? 3'250'000.0 : level == 2 ? 6'500'000.0 : 0.0;
      return SavingsGoal{.amount = amount, .action = GoalAction::Refit, .target = slot, .kind = UnitKind::Fortress};
    }
    break;
  }
  if (!structure_disabled(m, UnitKind::LaunchPad) && knows(m, n, TechId::Satellites) && c.pads == 0) {
    return SavingsGoal{.amount = 1.3 * build_price(m, units, UnitKind::LaunchPad), .kind = UnitKind::LaunchPad};
  }
  return warhead_goal(m, units);
}

// The nation waits for its next research project rather than build.
bool research_hold(const Match& m, const BuildStage& s, const ModePlan& plan, const Counts& c, f64 gold) {
  const u16 n = s.nation;
  if (m.realm_rules[n].current != NO_BYTE || s.researched || plan.doom_endgame) return false;
  for (u8 p : research_plan(m, n)) {
    const TechId t = static_cast<TechId>(p);
    if (knows(m, n, t) || project_unwanted(m, n, t)) continue;
    const auto& needs = research_project_info(t).needs;
    if (!std::all_of(needs.begin(), needs.end(), [&](TechId need) { return knows(m, n, need); })) continue;
    const f64 price = research_fee(m, n, t);
    return c.labs != 0 && price > gold && gold > 0.15 * price;
  }
  return false;
}

// ---------------------------------------------------------------- the cascade

struct Wants {
  bool airport = false, post = false, silo = false, reactor = false, lab = false, pad = false, sam = false;
  bool first_sam = false;
  std::optional<UnitKind> opener;
  std::optional<u32> threat_spot;
};

bool affordable(const Match& m, const RealmUnitTally& tally, UnitKind kind, f64 gold, f64 factor) {
  return gold > factor * build_price(m, tally, kind);
}

Wants building_wants(Match& m, const BuildStage& s, const ModePlan& plan, const RealmUnitTally& tally, const Counts& c,
                     f64 g) {
  const u16 n = s.nation;
  const u32 t = m.players[n].tiles;
  const bool doomsday = m.settings.mode == Mode::Doomsday;
  const u8 strategy = strategy_of(m, n);
  const bool air = strategy == static_cast<u8>(Strategy::Air) || strategy == static_cast<u8>(Strategy::AirNoFocus) ||
                   strategy == static_cast<u8>(Strategy::AirPeace);
  const f64 income = income_per_minute(m.players[n].workers, RealmKind::Nation);
  Wants w;
  w.airport = !doomsday && !air && c.cities >= 1 && c.airports <= t / 4000 && g > 900'000.0;
  w.post = !s.at_war.empty() && c.posts <= t / 6000;
  const bool silo_base = doomsday ? c.silos <= std::min(t / 2000, 3u) : c.silos <= c.reactors && t >= 1501;
  w.silo = silo_base && strategy != static_cast<u8>(Strategy::Economy) &&
           !(c.silos >= 1 && s.korea_item && s.silo_room) && g > (doomsday ? 650'000.0 : 1'300'000.0);
  w.reactor = c.silos >= 1 && c.reactors <= t / 5000 && !doomsday && affordable(m, tally, UnitKind::Reactor, g, 1.3);
  if (m.settings.cultures && realm_culture(m, n) == Culture::Usa) {
    if (c.cities >= 1 && !doomsday && c.airports == 0) w.opener = UnitKind::Airport;
  } else if (c.cities >= 1 && s.korea) {
    if (c.silos == 0) w.opener = UnitKind::MissileSilo;
    else if (!doomsday && c.reactors == 0) w.opener = UnitKind::Reactor;
  }
  if (w.opener && !affordable(m, tally, *w.opener, g, 1.3)) w.opener.reset();
  w.lab = c.factories >= 1 && !plan.doom_endgame && c.labs <= 3 && affordable(m, tally, UnitKind::Laboratory, g, 1.3);
  w.pad = !doomsday && c.pads <= 1 && knows(m, n, TechId::Satellites) &&
          affordable(m, tally, UnitKind::LaunchPad, g, 1.3);
  const f64 sam_price = build_price(m, tally, UnitKind::SamLauncher);
  const f64 e1 = std::isnan(1.2 * income) ? sam_price : std::max(sam_price, 1.2 * income);
  if (g > e1) w.threat_spot = sam_threat_spot(m, n);
  if (w.threat_spot) {
    w.sam = true;
  } else if (doomsday) {
    w.sam = c.sams <= t / 2000 && g > 1.3 * sam_price;
  } else {
    // The walk for a foreign silo runs only once the cheaper conditions hold.
    const auto hostile_silo = [&m, n] {
      return std::any_of(m.units.begin(), m.units.end(), [n](const Unit& u) {
        return u.alive && u.kind == UnitKind::MissileSilo && u.owner != n;
      });
    };
    const auto raid = air_raid(m).find(n);
    const u32 pressure = raid == air_raid(m).end() ? 0 : raid->second;
    if (t >= 1001 && c.sams <= t / 4000 && g > std::max(sam_price, 1.5 * income) && hostile_silo()) {
      w.sam = true;
    } else if (pressure >= 151 && c.sams < pressure / 300 + t / 2500 + 2) {
      w.sam = g > e1;
    }
  }
  w.first_sam = c.sams == 0 && plan.needs_sam && !structure_disabled(m, UnitKind::SamLauncher);
  return w;
}

std::optional<Action> build_at(Match& m, const RealmUnitTally& units, UnitKind kind) {
  if (const std::optional<u32> t = tallied_build_spot(m, units, kind)) return Action::Build{.kind = kind, .tile = *t};
  return std::nullopt;
}

// Anti-satellite SAMs: a hostile laser satellite is up and the nation knows
// how to reach it.
std::optional<Action> anti_satellite_raise(const Match& m, const RealmUnitTally& units, f64 g) {
  const u16 n = units.realm;
  if (!knows(m, n, TechId::AntiSatellite)) return std::nullopt;
  const bool hostile_laser = std::any_of(m.units.begin(), m.units.end(), [&](const Unit& u) {
    const auto* sat = u.data.get_if<UnitData::Satellite>();
    if (!u.alive || sat == nullptr || sat->kind != SatKind::Laser || u.owner == 0 || u.owner == n) return false;
    const bool embargo = m.diplomacy->blocked_pairs.count({n, u.owner}) != 0 || m.diplomacy->blocked_pairs.count({u.owner, n}) != 0;
    const bool war = std::any_of(m.attacks.begin(), m.attacks.end(), [&](const AttackState& a) {
      return !a.finished && ((a.attacker == n && a.target == u.owner) || (a.attacker == u.owner && a.target == n));
    });
    return embargo || war;
  });
  if (!hostile_laser) return std::nullopt;
  u32 high = 0;
  for (const u32 slot : units.slots) {
    const Unit& u = m.units[slot];
    if (u.alive && u.owner == n && u.kind == UnitKind::SamLauncher && structure_level(u) >= 2) ++high;
  }
  if (high >= m.players[n].tiles / 30000 + 1) return std::nullopt;
  const u32 home = m.players[n].start.value_or(0);
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (const u32 slot : units.slots) {
    const Unit& u = m.units[slot];
    if (!u.alive || u.owner != n || u.kind != UnitKind::SamLauncher || structure_level(u) >= 2) continue;
    if (upgrade_refusal(m, units, u.tile) || g < 1.3 * upgrade_price(m, units, slot)) continue;
    const f64 d = tile_distance(*m.map, u.tile, home);
    if (!best || d < best_d) {
      best = u.tile;
      best_d = d;
    }
  }
  if (!best) return std::nullopt;
  return Action::Build{.kind = UnitKind::SamLauncher, .tile = *best};
}

// The chance raise of a City or Port: a draw for the chance, a draw for the choice.
enum class RaiseStep { Missed, Ended };
RaiseStep level_raise(Match& m, const RealmUnitTally& units, f64 g, f64 income, std::optional<Action>& order) {
  const u16 n = units.realm;
  const std::optional<f64> p = cheapest_city_or_port_price(m, units);
  if (!p) return RaiseStep::Missed;
  const f64 bar = std::isnan(1.5 * income) ? *p : std::max(*p, 1.5 * income);
  if (!(g > bar)) return RaiseStep::Missed;
  if (!random_chance(m.rng, 0.3)) return RaiseStep::Missed;
  std::vector<u32> candidates;
  // The walk changes nothing: each kind's price and the realm's Foundries are read once.
  const f64 city_price = build_price(m, units, UnitKind::City), port_price = build_price(m, units, UnitKind::Port);
  FoundryDiscount discounted(m, n);
  for (const u32 slot : units.slots) {
    const Unit& u = m.units[slot];
    if (!u.alive || u.owner != n || (u.kind != UnitKind::City && u.kind != UnitKind::Port)) continue;
    if (upgrade_refusal(m, units, u.tile)) continue;
    const f64 price = u.kind == UnitKind::City ? city_price : port_price;
    if (g < (discounted(u.kind, u.tile, true) ? price * 17.0 / 20.0 : price)) continue;
    candidates.push_back(slot);
  }
  if (candidates.empty()) return RaiseStep::Ended;
  const u32 tile = m.units[candidates[random_below(m.rng, candidates.size())]].tile;
  const Unit* there = unit_on_tile(m, tile);
  order = Action::Build{.kind = there != nullptr ? there->kind : UnitKind::City, .tile = tile};
  return RaiseStep::Ended;
}

struct GoalFacts {
  bool fire = false;
  bool reserve = false;
  std::optional<u32> aim;
};

// Whether the hydrogen warhead the nation saved for is fired now or its price kept.
GoalFacts warhead_facts(Match& m, u16 n, const SavingsGoal& goal) {
  GoalFacts f;
  f.reserve = true;
  const std::optional<u32> mirv = mirv_silo(m, n);
  const std::optional<WarheadTarget> strike = strike_target(m, n);
  if (!strike || !strike->big) return f;
  // Aimed as any warhead of its kind, away from the silo that keeps the MIRVs.
  const std::optional<u32> aim = warhead_aim_tile(m, n, strike->realm, goal.warhead, mirv.has_value(), mirv.value_or(0));
  if (!aim) return f;
  const LaunchCheck launch = check_nuke_launch(m, n, goal.warhead, *aim);
  if (!launch) return f;
  const u16 owner = launch->target_owner;
  if (owner == n || (owner != 0 && same_team(m, n, owner))) return f;
  if (mirv && launch->silo_tile == *mirv) return f;
  f.fire = true;
  f.reserve = false;
  f.aim = aim;
  return f;
}

std::optional<Action> reached_goal(Match& m, const BuildStage& s, const RealmUnitTally& units, const SavingsGoal& goal,
                                   const GoalFacts& facts) {
  const u16 n = s.nation;
  switch (goal.action) {
    case GoalAction::Build:
      return build_at(m, units, goal.kind);
    case GoalAction::Raise:
      if (!upgrade_refusal(m, units, goal.target)) return Action::Build{.kind = goal.kind, .tile = goal.target};
      return std::nullopt;
    case GoalAction::Warhead:
      if (s.hold_warheads) return std::nullopt;
      if (goal.warhead == NukeKind::Mirv) {
        const std::optional<u16> target = war_target(m, n);
        const std::optional<u32> aim = target ? nuke_aim_tile(m, n, *target) : std::nullopt;
        if (aim && check_nuke_target(m, n, NukeKind::Mirv, *aim)) return Action::Nuke{.kind = NukeKind::Mirv, .tile = *aim};
        return std::nullopt;
      }
      if (facts.fire && facts.aim) return Action::Nuke{.kind = goal.warhead, .tile = *facts.aim};
      return std::nullopt;
    case GoalAction::Refit:
      if (!fortress_refit_check(m, n, goal.target)) return Action::RefitFortress{.unit = goal.target};
      return std::nullopt;
  }
  return std::nullopt;
}

// The first step of the cascade that gives an order, or ends it.
std::optional<Action> cascade(Match& m, const BuildStage& s, const ModePlan& plan, const RealmUnitTally& tally,
                              const Counts& c, const std::optional<SavingsGoal>& goal, const GoalFacts& facts, f64 g0,
                              f64 g, bool hold) {
  const u16 n = s.nation;
  const u32 t = m.players[n].tiles;
  const bool doomsday = m.settings.mode == Mode::Doomsday;
  const f64 income = income_per_minute(m.players[n].workers, RealmKind::Nation);
  const Wants w = building_wants(m, s, plan, tally, c, g);
  const f64 sam_price = build_price(m, tally, UnitKind::SamLauncher);

  // 1-2. The plan's posts and first SAM Launcher.
  if (plan.post_tiles && !plan.post_tiles->empty()) {
    if (g < build_price(m, tally, UnitKind::DefensePost)) return std::nullopt;
    const PostSpot spot = defence_post_spot(m, n, *plan.post_tiles);
    if (spot.found) return Action::Build{.kind = UnitKind::DefensePost, .tile = spot.tile};
  }
  if (w.first_sam) {
    if (g >= sam_price) {
      if (auto order = build_at(m, tally, UnitKind::SamLauncher)) return order;
    }
    if (sam_price > g || hold) return std::nullopt;
  } else if (hold) {
    return std::nullopt;
  }
  // 3. The savings goal reached.
  if (goal && goal->act && g0 >= goal->amount && !facts.reserve) return reached_goal(m, s, tally, *goal, facts);
  // 4. A Wanderburg refit (the walk only when the tally holds one).
  for (usize i = 0; tally.live[static_cast<u8>(UnitKind::Fortress)] != 0 && i < tally.slots.size(); ++i) {
    const u32 slot = tally.slots[i];
    const Unit& u = m.units[slot];
    if (!u.alive || u.owner != n || u.kind != UnitKind::Fortress) continue;
    const auto* f = u.data.get_if<UnitData::Fortress>();
    const u32 level = f != nullptr ? f->level : 0;
    const f64 need = level == 1 ? 10'000'000.0 : level == 2 ? 20'000'000.0 : -1.0;
    if (need >= 0.0 && g >= need && !fortress_refit_check(m, n, slot)) return Action::RefitFortress{.unit = slot};
    break;
  }
  // 5-7. Anti-satellite launchers, the threat SAM, the heritage City.
  if (auto order = anti_satellite_raise(m, tally, g)) return order;
  if (w.threat_spot) return Action::Build{.kind = UnitKind::SamLauncher, .tile = *w.threat_spot};
  if (auto order = pyramid_upgrade_order(m, tally, g)) return order;
  // 8-10. The culture opener, a City, a Doomsday silo.
  if (w.opener) {
    if (auto order = build_at(m, tally, *w.opener)) return order;
  }
  if (c.cities <= t / 1500 && g > 1.2 * build_price(m, tally, UnitKind::City)) {
    if (auto order = build_at(m, tally, UnitKind::City)) return order;
  }
  if (doomsday && w.silo) {
    if (auto order = build_at(m, tally, UnitKind::MissileSilo)) return order;
  }
  // 11. A level raise by chance.
  if (c.cities >= 1) {
    std::optional<Action> raise;
    if (level_raise(m, tally, g, income, raise) == RaiseStep::Ended) return raise;
  }
  // 12-15. Factory, Airport, Port, a post on the war front.
  if (c.cities >= 1 && c.factories <= t / 3000 && g > 400'000.0 && affordable(m, tally, UnitKind::Factory, g, 1.5)) {
    return build_at(m, tally, UnitKind::Factory);
  }
  if (w.airport && affordable(m, tally, UnitKind::Airport, g, 1.5)) {
    if (auto order = build_at(m, tally, UnitKind::Airport)) return order;
  }
  if (c.ports <= t / 3000 && g > 1.2 * build_price(m, tally, UnitKind::Port)) return build_at(m, tally, UnitKind::Port);
  if (w.post && affordable(m, tally, UnitKind::DefensePost, g, 1.5)) {
    const std::vector<u32> front = post_front_tiles(m, n, s.at_war);
    if (front.empty()) return std::nullopt;
    const PostSpot spot = defence_post_spot(m, n, front);
    if (spot.found) return Action::Build{.kind = UnitKind::DefensePost, .tile = spot.tile};
    return std::nullopt;
  }
  // 16. The first other want.
  const std::array<std::pair<bool, UnitKind>, 5> rest{{{w.pad, UnitKind::LaunchPad},
                                                         {w.lab, UnitKind::Laboratory},
                                                         {w.reactor, UnitKind::Reactor},
                                                         {w.silo, UnitKind::MissileSilo},
                                                         {w.sam, UnitKind::SamLauncher}}};
  for (const auto& [wanted, kind] : rest) {
    if (wanted) return build_at(m, tally, kind);
  }
  // 17. A warship.
  if (c.ports >= 1 && !doomsday) {
    if (tally.live[static_cast<u8>(UnitKind::Warship)] > c.ports / 2) return std::nullopt;
    if (g > warship_budget(m, tally)) {
      if (const std::optional<u32> port = warship_port(m, n)) return Action::BuyWarship{.tile = *port};
    }
  }
  return std::nullopt;
}

// A laser satellite towards the running front, or a propaganda one.
void launch_step(Match& m, const BuildStage& s, const Counts& c, std::vector<Intent>& orders) {
  const u16 n = s.nation;
  if (c.pads == 0) return;
  const f64 u = m.rng.uniform();
  if (!(u < 0.25) || s.parade) return;
  std::array<u32, 2> flying{};
  for (const Unit& unit : m.units) {
    const auto* sat = unit.data.get_if<UnitData::Satellite>();
    if (unit.alive && unit.owner == n && sat != nullptr) flying[static_cast<usize>(sat->kind)] += 1;
  }
  std::array<std::pair<SatKind, u32>, 2> order{std::pair{SatKind::Laser, flying[0]}, std::pair{SatKind::Beam, flying[1]}};
  order_craft_kinds(order);
  for (const auto& [kind, count] : order) {
    if (check_launch_craft(m, n, kind)) continue;
    if (kind == SatKind::Laser) {
      if (const AttackState* front = running_front_of(m, n, false, 0)) {
        const u16 other = front->attacker == n ? front->target : front->attacker;
        if (const std::optional<GridPoint> centre = front_centre(m, *front, false, 0)) {
          if (const std::optional<u32> tile = strike_point_near(m, other, centre->x, centre->y)) {
            orders.push_back({n, Action::LaunchToward{.kind = kind, .toward = *tile}});
            return;
          }
        }
      }
    }
    orders.push_back({n, Action::Launch{.kind = kind}});
    return;
  }
}

}  // namespace

// The land region holding most tiles of the realm's running front (the lower
// region on ties).
std::optional<u32> attack_front_measure(const Match& m, u16 realm) {
  const AttackState* front = running_front_of(m, realm, false, 0);
  if (front == nullptr) return std::nullopt;
  std::map<u32, u32> counts;
  for (u32 t : front->front) counts[m.map->land_labels[t]] += 1;
  std::optional<u32> best;
  u32 most = 0;
  for (const auto& [region, n] : counts) {
    if (!best || n > most) {
      best = region;
      most = n;
    }
  }
  return best;
}

namespace {

// Egypt's raise of its best City towards the Pyramid; `units` is the realm's
// tally when the caller has one. A scenario that keeps paths out keeps it out.
std::optional<Action> pyramid_raise(const Match& m, u16 n, const RealmUnitTally* units, f64 g) {
  const Settings& s = m.settings;
  // A realm list of one entry holds the unowned land alone: no nation builds.
  if (s.no_bot_picks || m.players.size() == 1 || s.part3_off.heritage || (s.scenario && !s.scenario->picks) ||
      realm_culture(m, n) != Culture::Egypt || !knows(m, n, TechId::Heritage)) {
    return std::nullopt;
  }
  const std::optional<u32> site = heritage_site(m, n);
  if (!site) return std::nullopt;
  const u32 link = m.tile_unit[*site];
  if (link == 0) return std::nullopt;
  const Unit& city = m.units[link - 1];
  if (!city.alive || city.kind != UnitKind::City || structure_level(city) > 3 ||
      (units != nullptr ? upgrade_refusal(m, *units, *site) : upgrade_refusal(m, n, *site))) {
    return std::nullopt;
  }
  const f64 price = units != nullptr ? upgrade_price(m, *units, link - 1) : upgrade_price(m, n, link - 1);
  if (!(g > 1.3 * price)) return std::nullopt;
  return Action::Build{.kind = UnitKind::City, .tile = *site};
}

}  // namespace

std::optional<Action> pyramid_upgrade_order(const Match& m, u16 n, f64 g) { return pyramid_raise(m, n, nullptr, g); }

std::optional<Action> pyramid_upgrade_order(const Match& m, const RealmUnitTally& units, f64 g) {
  return pyramid_raise(m, units.realm, &units, g);
}

std::optional<u32> front_point(const Match& m, u16 realm) {
  const AttackState* front = running_front_of(m, realm, false, 0);
  if (front == nullptr) return std::nullopt;
  const std::optional<GridPoint> c = front_centre(m, *front, false, 0);
  if (!c || c->x < 0 || c->y < 0 || c->x >= i64{m.map->width} || c->y >= i64{m.map->height}) return std::nullopt;
  return static_cast<u32>(c->y * i64{m.map->width} + c->x);
}

std::optional<u32> random_own_tile_walk(Match& m, u16 realm, u32 attempts, std::optional<u32> landmass) {
  const TileMap& map = *m.map;
  std::vector<u32> on_landmass;
  if (landmass) {
    for (u32 t : border_tiles(m, realm)) {
      if (t < map.land_labels.size() && map.land_labels[t] == *landmass) on_landmass.push_back(t);
    }
  }
  for (u32 i = 0; i < attempts; ++i) {
    const std::span<const u32> border = landmass ? std::span<const u32>(on_landmass) : border_tiles(m, realm);
    if (border.empty()) return std::nullopt;
    u32 t = border[random_below(m.rng, border.size())];
    for (u32 step = 0; step < 6; ++step) {
      // The inner neighbours, in the order of the neighbour list (four at most).
      std::array<u32, 4> inner{};
      u32 count = 0;
      const NeighbourList around = neighbour_list(map, t);
      for (u32 x : neighbour_slice(around)) {
        if (owns(m, realm, x) && !on_border(m, realm, x)) inner[count++] = x;
      }
      if (count == 0) break;
      t = inner[random_below(m.rng, count)];
    }
    if (owns(m, realm, t)) return t;
  }
  return std::nullopt;
}

namespace {

// The lattice points (every fifth column and row) that may hold a tile of the
// realm, as inclusive first and last columns and rows. Every tile of a realm
// lies within the box of its border: a tile above the border's top row has an
// unbroken column of the realm's tiles up to the map's first row (else the
// lowest gap's lower tile were a border tile above the top), and that row is
// then the realm's whole (else a tile of it were on the border). So the box
// holds every tile of the realm unless it holds a whole edge line of the map,
// or has no border at all: then the whole map is walked.
struct LatticeBox {
  u32 x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

LatticeBox realm_box(const Match& m, u16 realm) {
  const TileMap& map = *m.map;
  const LatticeBox whole{0, map.width - 1, 0, map.height - 1};
  if (map.width == 0 || map.height == 0) return {1, 0, 1, 0};
  const std::span<const u32> border = border_tiles(m, realm);
  if (border.empty()) return whole;
  const auto line_held = [&](u32 first, u32 step, u32 count) {
    for (u32 i = 0; i < count; ++i) {
      if (!owns(m, realm, first + i * step)) return false;
    }
    return true;
  };
  if (line_held(0, 1, map.width) || line_held((map.height - 1) * map.width, 1, map.width) ||
      line_held(0, map.width, map.height) || line_held(map.width - 1, map.width, map.height)) {
    return whole;
  }
  u32 x0 = map.width, x1 = 0, y0 = map.height, y1 = 0;
  for (u32 t : border) {
    const u32 x = map.x_of(t), y = map.y_of(t);
    x0 = std::min(x0, x);
    x1 = std::max(x1, x);
    y0 = std::min(y0, y);
    y1 = std::max(y1, y);
  }
  // Up to the next lattice column and row; a box without one ends before it starts.
  return {(x0 + 4) / 5 * 5, x1, (y0 + 4) / 5 * 5, y1};
}

}  // namespace

std::optional<u32> spread_spot(const Match& m, const RealmUnitTally& units, UnitKind kind, bool region_filter, u32 region,
                               bool radius_limit, f64 radius) {
  const u16 realm = units.realm;
  const TileMap& map = *m.map;
  const std::vector<u32> contacts = foreign_contact_tiles(m, realm);
  std::map<std::pair<i64, i64>, std::vector<u32>> cells;
  i64 sx = 0, sy = 0;
  for (u32 t : contacts) {
    const i64 x = map.x_of(t), y = map.y_of(t);
    cells[{x / 60, y / 60}].push_back(t);
    sx += x;
    sy += y;
  }
  std::optional<std::pair<i64, i64>> centre;
  if (const AttackState* front = running_front_of(m, realm, false, 0)) {
    if (const std::optional<GridPoint> c = front_centre(m, *front, false, 0)) centre = std::pair{c->x, c->y};
  } else if (!contacts.empty()) {
    const i64 count = static_cast<i64>(contacts.size());
    centre = std::pair{sx / count, sy / count};
  }
  if (!centre && radius_limit) return std::nullopt;
  const i64 r2 = radius_limit ? sat_cast<i64>(radius * radius) : 0;
  std::vector<SpreadCandidate> records;
  const LatticeBox box = realm_box(m, realm);
  for (u32 y = box.y0; y <= box.y1; y += 5) {
    for (u32 x = box.x0; x <= box.x1; x += 5) {
      const u32 t = y * map.width + x;
      if (!owns(m, realm, t) || (region_filter && map.land_labels[t] != region)) continue;
      const i64 dcx = centre ? centre->first - x : 0, dcy = centre ? centre->second - y : 0;
      if (radius_limit && dcx * dcx + dcy * dcy > r2) continue;
      std::optional<i64> nearest;
      const i64 cx = x / 60, cy = y / 60;
      for (i64 ky = cy - 1; ky <= cy + 1; ++ky) {
        for (i64 kx = cx - 1; kx <= cx + 1; ++kx) {
          const auto it = cells.find({kx, ky});
          if (it == cells.end()) continue;
          for (u32 e : it->second) {
            const i64 ex = i64{map.x_of(e)} - x, ey = i64{map.y_of(e)} - y;
            const i64 d2 = ex * ex + ey * ey;
            if (d2 < 3600 && (!nearest || d2 < *nearest)) nearest = d2;
          }
        }
      }
      if (nearest) records.push_back({-*nearest, false, t});
      else records.push_back({centre ? dcx * dcx + dcy * dcy : 0, true, t});
    }
  }
  order_spread_candidates(records);
  u32 checks = 0;
  for (const SpreadCandidate& r : records) {
    if (m.tile_unit[r.tile] != 0) continue;
    if (!refused(m, units, kind, r.tile)) return r.tile;
    if (++checks == 64) break;
  }
  return std::nullopt;
}

std::optional<u32> build_spot(Match& m, u16 realm, UnitKind kind) {
  return tallied_build_spot(m, tally_realm_units(m, realm), kind);
}

std::optional<SavingsGoal> savings_goal(const Match& match, u16 nation, bool hostile) {
  return goal_for(match, tally_realm_units(match, nation), hostile);
}

std::optional<Action::Airlift> nation_airlift(const Match& m, u16 n) {
  const std::optional<AirliftReadiness> ready = airlift_readiness(m, n);
  if (!ready) return std::nullopt;
  const f64 t = ready->troops;
  const TileMap& map = *m.map;
  const auto hostile = [&](u16 attacker) { return attacker != n && (attacker == 0 || !realms_are_friends(m, n, attacker)); };
  // Supply runs: the most threatened of the nation's hubs that a run may reach.
  bool in_reach = false;
  std::optional<u32> hub;
  f64 hub_threat = 0.0;
  for (const Airhead& h : m.air->airheads) {
    if (h.owner != n || !supply_hub_valid(m, h) || check_aim_target(m, n, h.victim)) continue;
    f64 threat = 0.0;
    for (const AttackState& a : m.attacks) {
      if (a.finished || a.retreating || a.target != n || !hostile(a.attacker)) continue;
      const bool close = std::any_of(a.front.begin(), a.front.end(), [&](u32 f) {
        const i64 dx = i64{map.x_of(f)} - i64{map.x_of(h.tile)}, dy = i64{map.y_of(f)} - i64{map.y_of(h.tile)};
        return dx * dx + dy * dy <= 900;
      });
      if (close) threat += a.troops;
    }
    if (!(threat > 0.0)) continue;
    in_reach = in_reach || std::any_of(m.units.begin(), m.units.end(), [&](const Unit& u) {
      if (!u.alive || u.owner != n || u.kind != UnitKind::Airport) return false;
      if (const auto* st = u.data.get_if<UnitData::Structure>(); st != nullptr && st->pending != 0) return false;
      return pick_live_on(m, u.tile, PickKind::Airlift) && tile_distance(map, u.tile, h.tile) <= 200.0;
    });
    const AirliftCheck run = check_airlift(m, n, h.tile, t);
    if (run.refusal || !run.plan.reinforce || run.plan.tile != h.tile) continue;
    if (!hub || threat > hub_threat || (threat == hub_threat && h.tile < *hub)) {
      hub = h.tile;
      hub_threat = threat;
    }
  }
  if (hub) return Action::Airlift{.tile = *hub, .troops = t};
  if (in_reach) return std::nullopt;
  // A drop behind the enemy of the running front.
  const AttackState* front = running_front_of(m, n, false, 0);
  if (front == nullptr) return std::nullopt;
  const u16 e = front->target == n ? front->attacker : front->target;
  const std::optional<GridPoint> centre = front_centre(m, *front, false, 0);
  if (!centre || e == 0 || realms_are_friends(m, n, e)) return std::nullopt;
  const auto fed = [&m](u32 id) {
    return std::any_of(m.air->airheads.begin(), m.air->airheads.end(), [id](const Airhead& h) {
      return std::find(h.attacks.begin(), h.attacks.end(), id) != h.attacks.end();
    });
  };
  f64 most = 0.0;
  for (const AttackState& a : m.attacks) {
    if (a.finished || a.retreating || a.attacker != n || a.target != e || fed(a.id)) continue;
    if (total_cmp(a.troops, most) > 0) most = a.troops;
  }
  if (most < t) return std::nullopt;
  const std::optional<u32> drop = airlift_drop_tile(m, n, e, centre->x, centre->y, t, ready->airports);
  if (!drop) return std::nullopt;
  return Action::Airlift{.tile = *drop, .troops = t};
}

BuildOutcome build_cascade(Match& m, const BuildStage& s, const ModePlan& plan, const RealmUnitTally& tally,
                          std::vector<Intent>& orders) {
  const u16 n = s.nation;
  const Counts c = count_structures(tally);
  const f64 g0 = s.gold;
  const std::optional<SavingsGoal> goal = goal_for(m, tally, s.hostile);
  const bool saving = goal && goal->amount > g0 && g0 > 0.15 * goal->amount;
  const bool hold_research = saving || research_hold(m, s, plan, c, g0);
  GoalFacts facts;
  if (goal && goal->action == GoalAction::Warhead && goal->act && goal->warhead != NukeKind::Mirv &&
      g0 >= goal->amount && !saving && !hold_research) {
    facts = warhead_facts(m, n, *goal);
  }
  f64 g = g0;
  if (goal && (!goal->act || facts.reserve) && g0 >= goal->amount) g = g0 - goal->amount;

  BuildOutcome out{.gold = g, .saving = saving || hold_research};
  std::optional<Action> order = strategy_building(m, n, g);
  if (!order) order = cascade(m, s, plan, tally, c, goal, facts, g0, g, saving || hold_research);
  if (order) {
    orders.push_back({n, std::move(*order)});
    out.built = true;
  }
  launch_step(m, s, c, orders);
  return out;
}

}  // namespace wq::sim
