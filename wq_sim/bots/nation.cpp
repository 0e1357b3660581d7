#include "wq_sim/bots/nation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

#include "wq_base/numeric.h"
#include "wq_sim/air/air.h"
#include "wq_sim/bots/council.h"
#include "wq_sim/bots/nation_bombs.h"
#include "wq_sim/bots/nation_build.h"
#include "wq_sim/bots/nation_late.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/bots/sea_landings.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/cultures/horse.h"
#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/map_helpers.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/leader.h"
#include "wq_sim/prof.h"
#include "wq_sim/research.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {

namespace {

inline constexpr u32 STORM_END_TICK = 5400;

std::optional<WhiteoutStorm> storm_in_force(const Match& match) { return whiteout_storm_view(match); }

i64 nation_sq_dist(const TileMap& map, u32 a, u32 b) { return static_cast<i64>(sq_tile_distance(map, a, b)); }

i64 sq_to_centre(const TileMap& map, u32 t, const WhiteoutStorm& storm) {
  const i64 dx = static_cast<i64>(map.x_of(t)) - storm.cx;
  const i64 dy = static_cast<i64>(map.y_of(t)) - storm.cy;
  return dx * dx + dy * dy;
}

// ---------------------------------------------------------------- prologue

void turn_figures(const Match& match, NationTurn& turn) {
  const Realm& r = match.players[turn.nation];
  turn.units = tally_realm_units(match, turn.nation);
  turn.troop_cap = realm_troop_cap(match, turn.units);
  turn.troops = r.troops;
  turn.workers = r.workers;
  turn.gold = r.gold;
  turn.tiles = r.tiles;
}

void at_war_set(const Match& match, NationTurn& turn) {
  const u16 n = turn.nation;
  for (const AttackState& a : match.attacks) {
    if (a.finished) continue;
    if (a.attacker == n && a.target != 0 && a.target != n) turn.at_war.insert(a.target);
    if (a.target == n && a.attacker != 0 && a.attacker != n) turn.at_war.insert(a.attacker);
  }
}

void retaliation_target(const Match& match, NationTurn& turn) {
  const std::optional<u16> w = recent_wrongdoer(match, turn.nation);
  if (!w) return;
  turn.retaliation = true;
  turn.retaliation_target = *w;
  if (*w != 0 && air_peace_spares(match, turn.nation, *w)) turn.retaliation = false;
}

// Dates and Milk: the people are below 45% of the cap, the last play is 600
// ticks back, and the nation is under attack or has lost a fifth of its people.
bool rations_due(const Match& match, const Realm& r, f64 cap) {
  const f64 people = r.troops + r.workers;
  if (!(0.45 * cap > people)) return false;
  if (r.culture_since && match.tick - *r.culture_since < 600) return false;
  const bool attacked = std::any_of(match.attacks.begin(), match.attacks.end(), [&](const AttackState& a) {
    return a.target == r.id && !a.finished && !a.retreating;
  });
  f64 most = 0.0;
  for (usize i = 0; i < 6; ++i) most = std::max(most, std::max(pop_history_at(r, i), 0.0));
  return attacked || 0.8 * most >= people;
}

// Winged Hussars: the nation's biggest attack on a realm, when the target
// holds its Réduit or a Defense Post within 30 tiles of that attack's front.
std::optional<Action> hussars_choice(const Match& match, u16 n) {
  const AttackState* biggest = strongest_attack_of(match, n);
  if (biggest == nullptr || biggest->target >= match.players.size()) return std::nullopt;
  const Realm& target = match.players[biggest->target];
  const bool reduit =
      target.item_running && target.item_running->kind == ItemKind::Reduit && target.item_running->ends > match.tick;
  if (!reduit && !front_post_cover(match, *biggest, 30.0)) return std::nullopt;
  return Action::UseItem{.target = ItemTarget::Attack{biggest->id}};
}

// The culture item the nation plays this turn, if any.
std::optional<Action> culture_item_choice(Match& match, const NationTurn& turn) {
  const u16 n = turn.nation;
  const Realm& r = match.players[n];
  const CultureCard* card = culture_by_id(r.culture);
  if (!match.settings.cultures || card == nullptr || item_charges(r) == 0) return std::nullopt;
  if (r.item_running) {
    const ItemKind k = r.item_running->kind;
    if (k == ItemKind::TrojanHorse || k == ItemKind::FreedomDelivery || k == ItemKind::Doomsday) return std::nullopt;
    if (k == card->item && r.item_running->ends > match.tick) return std::nullopt;
  }
  switch (card->item) {
    case ItemKind::Rations:
      if (rations_due(match, r, turn.troop_cap)) return Action::UseItem{.target = ItemTarget::Nothing{}};
      return std::nullopt;
    case ItemKind::GreatRaid:
      return hussars_choice(match, n);
    case ItemKind::Reduit: {
      const bool own_attack = std::any_of(match.attacks.begin(), match.attacks.end(),
                                          [n](const AttackState& a) { return a.attacker == n && !a.finished; });
      if (troops_at_realm(match, n) > 0.3 * r.troops && !own_attack) return Action::UseItem{.target = ItemTarget::Nothing{}};
      return std::nullopt;
    }
    case ItemKind::Doomsday:
      if (const std::optional<ItemTarget> aim = parade_aim(match, n)) return Action::UseItem{.target = *aim};
      return std::nullopt;
    case ItemKind::FreedomDelivery:
      if (const std::optional<u32> tile = delivery_aim_choice(match, n)) {
        return Action::UseItem{.target = ItemTarget::Tile{*tile}};
      }
      return std::nullopt;
    case ItemKind::TrojanHorse:
      if (const std::optional<u32> beach = pick_horse_beach(match, n)) {
        return Action::UseItem{.target = ItemTarget::Tile{*beach}};
      }
      return std::nullopt;
  }
  return std::nullopt;
}

bool hold_by_stronghold_siege(const Match& match, u16 n) {
  for (const Unit& u : match.units) {
    if (!u.alive || u.owner != n || u.kind != UnitKind::Stronghold) continue;
    const auto* s = u.data.get_if<UnitData::Stronghold>();
    if (s == nullptr) continue;
    if (s->keep == KeepKind::Pass) continue;
    return s->keep == KeepKind::Gotthard && s->siege != 0;
  }
  return false;
}

void hold_flags(const Match& match, NationTurn& turn, const std::optional<Action>& item) {
  const u16 n = turn.nation;
  const Realm& r = match.players[n];
  bool hold = r.item_running && r.item_running->kind == ItemKind::Reduit && r.item_running->ends > match.tick;
  for (const LeaderRecord& l : match.leaders) {
    if (l.realm == n && l.mourning_until > match.tick) hold = true;
  }
  // The turn's tally was taken from the units at its start, and nothing of the
  // turn so far adds, loses or hands over a unit: no Stronghold, no walk.
  const bool strongholds = turn.units.live[static_cast<u8>(UnitKind::Stronghold)] != 0;
  if (strongholds && hold_by_stronghold_siege(match, n)) hold = true;
  if (item && r.culture == Culture::Switzerland) hold = true;
  if (hold) {
    turn.hold_attacks = turn.hold_warheads = true;
    return;
  }
  if (match.flag && n != 0) {
    const u32 flag_tile = match.flag->tile;
    if (flag_tile < match.tile_owner.size() && match.tile_owner[flag_tile] == n) turn.hold_attacks = flag_pass_besieged(match);
  }
}

// The nation has a part in the announced humans-versus-AI wave.
bool in_coming_wave(const Match& match, u16 nation) {
  const auto& wave = match.modes->vs_ai_state.plan;
  return wave && std::any_of(wave->entries.begin(), wave->entries.end(), [nation](const WaveEntry& e) { return e.nation == nation; });
}

// The tick of the nation's last alarm for its Supreme Leader (0 until the first alarm).
u32& leader_alarm_tick(LeaderRecord& e) { return e.alarm_at; }

// The Supreme Leader's move of the turn: into the Bunker when danger comes, out
// of it 300 ticks after the last alarm, the Bunker beside the biggest City, the
// Leader home to his Bunker, or, without one, away from an enemy front.
std::optional<Action> supreme_leader_move(Match& match, u16 n) {
  if (!match.settings.cultures || realm_culture(match, n) != Culture::NorthKorea) return std::nullopt;
  const std::optional<u32> slot = leader_unit_of(match, n);
  LeaderRecord* entry = nullptr;
  for (LeaderRecord& e : match.leaders) {
    if (e.realm == n) {
      entry = &e;
      break;
    }
  }
  if (!slot || entry == nullptr) return std::nullopt;
  const Unit& leader = match.units[*slot];
  const auto* data = leader.data.get_if<UnitData::Leader>();
  if (data == nullptr) return std::nullopt;
  const TileMap& map = *match.map;
  const u32 at = leader.tile;
  const std::optional<FrontThreat> threat = front_threat(match, n, at, 60.0);
  const bool alarmed = threat.has_value() || warhead_aimed_at(match, n);
  if (alarmed) leader_alarm_tick(*entry) = match.tick;
  if (const std::optional<u32> bunker = leader_bunker_of(match, n)) {
    if (alarmed) {
      if (!data->inside && !data->enter) return Action::LeaderBunker{.enter = true};
      return std::nullopt;
    }
    if (data->inside) {
      const u32 last = leader_alarm_tick(*entry);
      if (last == 0 || u64{match.tick} >= u64{last} + 300) return Action::LeaderBunker{.enter = false};
      return std::nullopt;
    }
    if (data->enter) return std::nullopt;
    if (!entry->flag_c) {
      const std::optional<u32> city = best_city_of(match, n);
      if (city && tile_distance(map, *city, *bunker) > 6.0 && room_by_city(match, n, *city)) {
        return Action::MoveBunker{.tile = *city};
      }
    }
    if (data->path.empty() && at != *bunker) return Action::MoveLeader{.tile = *bunker};
    return std::nullopt;
  }
  if (!threat || !data->path.empty()) return std::nullopt;
  const std::optional<u32> refuge = farthest_city_from(match, n, threat->tile);
  if (refuge && same_region(map.land_labels, *refuge, at) &&
      tile_distance(map, *refuge, threat->tile) > tile_distance(map, at, threat->tile) + 12.0) {
    return Action::MoveLeader{.tile = *refuge};
  }
  return std::nullopt;
}

void supreme_leader_step(Match& match, const NationTurn& turn, std::vector<Intent>& orders) {
  if (std::optional<Action> move = supreme_leader_move(match, turn.nation)) {
    orders.push_back({turn.nation, std::move(*move)});
  }
}

void troop_ratio_step(const Match& match, NationTurn& turn, std::vector<Intent>& orders) {
  turn.start_index = orders.size();
  f64 r = turn.retaliation || !turn.at_war.empty() ? 0.7 : 0.5;
  if (turn.plan.troop_ratio) r = *turn.plan.troop_ratio;
  const f64 now = match.players[turn.nation].troop_ratio;
  if (now - r > 0.05 || r - now > 0.05) orders.push_back({turn.nation, Action::SetTroopRatio{r}});
}

// The tile where a failing attack would fight next: the head of its queue, else
// its first front tile, that the target holds on land beside the nation.
std::optional<u32> battle_tile(const Match& match, const AttackState& a) {
  const auto fits = [&](u32 t) {
    return match.tile_owner[t] == a.target && match.map->is_land(t) && tile_touches_realm(match, a.attacker, t);
  };
  if (!a.queue.empty() && fits(a.queue.front().second)) return a.queue.front().second;
  for (u32 t : a.front) {
    if (fits(t)) return t;
  }
  return std::nullopt;
}

// The nation's own attack bleeds more over the next 300 ticks than pulling it
// back now would cost.
bool attack_failing(const Match& match, const AttackState& a) {
  const u16 n = a.attacker;
  if (a.queue.empty() && a.front.size() == 1) {
    const Unit* u = unit_on_tile(match, *a.front.begin());
    if (u != nullptr && u->alive && u->kind == UnitKind::Stronghold) return false;
  }
  const u32 age = match.tick > a.started_at ? match.tick - a.started_at : 0;
  const bool contested = sweep_on_attack(match, a.id, n);
  if (age < 300 && !contested) return false;
  if (a.troops >= 0.5 * a.committed) return false;
  const std::optional<u32> tile = battle_tile(match, a);
  if (!tile) return false;
  const TileCost rates = battle_rates(match, a, *tile);
  const auto jam = match.jam_ends.find(n);
  const f64 j = jam != match.jam_ends.end() && jam->second > match.tick ? 2.0 : 1.0;
  const f64 loss = j * rates.attacker_loss;
  const f64 pace = j * rates.ticks_per_tile;
  if (static_cast<f64>(a.taken) >= 0.25 * a.committed / std::max(loss, 1e-9)) return false;
  const f64 cost = retreat_terms(match, 0, a).loss;
  const f64 bleed = 300.0 * loss * std::max(1.0, 1.0 / std::max(pace, 1e-9));
  const f64 horizon = std::isnan(bleed) ? a.troops : std::isnan(a.troops) ? bleed : std::min(bleed, a.troops);
  return (1.0 - cost / 100.0) * a.troops > a.troops - horizon;
}

// The nation's attacks that fight near a building it took whose charge burns,
// too weak to hold there, ascending by id.
std::vector<u32> attacks_near_lit_fuses(const Match& match, u16 n, const std::vector<u32>& pulled) {
  const TileMap& map = *match.map;
  std::vector<u32> taken;
  for (const auto& [fuse, charge] : match.lit_charges) {
    if (charge.captor != n) continue;
    const i64 fx = map.x_of(fuse), fy = map.y_of(fuse);
    const auto near = [&](u32 t) {
      const i64 dx = i64{map.x_of(t)} - fx, dy = i64{map.y_of(t)} - fy;
      return dx * dx + dy * dy <= 400;
    };
    for (const AttackState& a : match.attacks) {
      if (a.attacker != n || a.finished || a.retreating) continue;
      if (std::find(pulled.begin(), pulled.end(), a.id) != pulled.end()) continue;
      if (std::none_of(a.front.begin(), a.front.end(), near)) continue;
      bool weak = a.target == 0;
      if (!weak) {
        u32 held = 0;
        for (i64 y = std::max<i64>(0, fy - 20); y <= std::min<i64>(i64{map.height} - 1, fy + 20); ++y) {
          for (i64 x = std::max<i64>(0, fx - 20); x <= std::min<i64>(i64{map.width} - 1, fx + 20); ++x) {
            if ((x - fx) * (x - fx) + (y - fy) * (y - fy) > 400) continue;
            if (match.tile_owner[static_cast<usize>(y * map.width + x)] == a.target) ++held;
          }
        }
        const Realm& target = match.players[a.target];
        const f64 density = target.troops / static_cast<f64>(std::max<u32>(target.tiles, 1));
        weak = a.troops < 3.0 * std::max(density * static_cast<f64>(std::max<u32>(held, 20)), 1.0);
      }
      if (weak) taken.push_back(a.id);
    }
  }
  std::sort(taken.begin(), taken.end());
  taken.erase(std::unique(taken.begin(), taken.end()), taken.end());
  return taken;
}

// Pulls back the nation's failing attacks (unless the plan forbids it) and its
// weak attacks near a lit fuse of its own; returns how many failing ones.
u32 retreat_step(const Match& match, const NationTurn& turn, std::vector<Intent>& orders) {
  const u16 n = turn.nation;
  std::vector<u32> pulled;
  if (!turn.plan.doom_endgame) {
    for (const AttackState& a : match.attacks) {
      if (a.attacker != n || a.target == 0 || a.finished || a.retreating || a.lead != LEAD_PLAIN) continue;
      if (attack_failing(match, a)) pulled.push_back(a.id);
    }
  }
  for (u32 id : pulled) orders.push_back({n, Action::Retreat{id}});
  for (u32 id : attacks_near_lit_fuses(match, n, pulled)) orders.push_back({n, Action::Retreat{id}});
  return static_cast<u32>(pulled.size());
}

// Answering, renewing and breaking alliances comes with the nations' diplomacy.
// The one alliance the nation breaks this turn, if any: the plan's choice, else
// (while nobody else attacks it) its runaway ally, else at the harder levels
// an ally too weak to help.
std::optional<u16> alliance_to_break(const Match& match, const NationTurn& turn) {
  const u16 n = turn.nation;
  if (peace_holds(match)) return std::nullopt;
  if (turn.plan.break_with && realms_allied(match, n, *turn.plan.break_with)) return turn.plan.break_with;
  for (const AttackState& a : match.attacks) {
    if (a.target == n && !a.finished && !a.retreating && !realms_allied(match, n, a.attacker) &&
        !same_team(match, n, a.attacker)) {
      return std::nullopt;
    }
  }
  const std::vector<u16> partners = alliance_partners(match, n);
  std::optional<u16> runaway;
  f64 most = 0.0;
  for (u16 p : partners) {
    const f64 progress = win_progress(match, p);
    if (progress >= 0.25 && (!runaway || progress > most || (progress == most && p < *runaway))) {
      runaway = p;
      most = progress;
    }
  }
  if (runaway) return runaway;
  const Difficulty d = match.settings.difficulty;
  if (d != Difficulty::Hard && d != Difficulty::Impossible) return std::nullopt;
  std::optional<u16> weak;
  for (u16 p : partners) {
    const f64 troops = match.players[p].troops;
    if (troops < 0.2 * realm_troop_cap(match, p) && troops < match.players[n].troops && (!weak || p < *weak)) weak = p;
  }
  return weak;
}

void alliance_upkeep_step(Match& match, const NationTurn& turn, std::vector<Intent>& orders) {
  const u16 n = turn.nation;
  if (const std::optional<u16> w = alliance_to_break(match, turn)) orders.push_back({n, Action::BreakAlliance{*w}});
  for (const u16 a : alliance_askers(match, n)) {
    if (!turn.at_war.contains(a) && !alliance_refusal(match, n, a)) {
      orders.push_back({n, Action::AcceptAlliance{a}});
    } else {
      orders.push_back({n, Action::RejectAlliance{a}});
    }
  }
  for (const Alliance& al : match.diplomacy->alliances) {
    if (al.a != n && al.b != n) continue;
    const u16 p = al.a == n ? al.b : al.a;
    if (renewal_declined(match, p, n)) continue;
    if (peace_holds(match) && realms_allied(match, n, p)) {
      const auto& pairs = match.diplomacy->peace->pairs;
      if (std::find(pairs.begin(), pairs.end(), std::pair{std::min(n, p), std::max(n, p)}) != pairs.end()) continue;
    }
    if (!renewal_asked(match, p, n) && (al.until > match.tick ? al.until - match.tick : 0) > 600) continue;
    if (renewal_asked(match, n, p)) continue;
    if (const auto it = match.diplomacy->opinion.find({n, p}); it != match.diplomacy->opinion.end() && it->second < -10.0) continue;
    if (win_progress(match, p) < 0.25) orders.push_back({n, Action::ExtendAlliance{p}});
  }
}

void expansion_step(const Match& match, NationTurn& turn, std::vector<Intent>& orders) {
  const u16 n = turn.nation;
  u32 running = 0;
  for (const AttackState& a : match.attacks) {
    if (a.attacker == n && !a.finished) ++running;
  }
  for (const LandNeighbour& e : turn.neighbours) {
    if (e.owner == 0) turn.free_land.push_back(e.contact);
  }
  f64 cap = turn.troop_cap;
  if (match.settings.mode == Mode::Doomsday) {
    cap = troop_cap_formula(match, n, 0, std::min<u32>(count_running_picks(match, n, PickKind::Garrison), 8));
  }
  std::optional<u32> candidate;
  const std::optional<WhiteoutStorm> storm = storm_in_force(match);
  if (turn.plan.whiteout_plan && storm && match.tick < STORM_END_TICK) {
    const i64 m = match.tick / 600;
    const i64 ring = static_cast<i64>(storm->radius) * (9 - m) / 10;
    for (u32 t : turn.free_land) {
      if (sq_to_centre(*match.map, t, *storm) <= ring * ring) {
        candidate = t;
        break;
      }
    }
  } else if (!turn.free_land.empty()) {
    candidate = turn.free_land.front();
  }
  const f64 share = turn.plan.expand_reserve.value_or(0.15);
  if (candidate && running <= 1 && turn.troops > share * cap) orders.push_back({n, Action::Attack{*candidate}});

  turn.wave = in_coming_wave(match, n);

  for (const LandNeighbour& e : turn.neighbours) {
    if (e.owner == 0 || e.owner == n || realms_are_friends(match, n, e.owner)) continue;
    if (air_peace_spares(match, n, e.owner)) continue;
    turn.rivals.push_back(e);
  }

  const std::optional<PlanStrike>& strike = turn.plan.strike;
  if (turn.retreats != 0 || turn.hold_warheads || turn.wave || !council_turn(match.tick, n, turn.interval) || !strike) {
    return;
  }
  if (strike->tile >= match.tile_owner.size() || match.tile_owner[strike->tile] != strike->owner) return;
  turn.planned_attack_given = true;
  if (turn.hold_attacks) return;
  if (strike->owner != 0) orders.push_back({n, Action::SetAttackRatio{strike->ratio}});
  orders.push_back({n, Action::Attack{strike->tile}});
}

bool councils_sit(const Match& match, const NationTurn& turn) {
  if (turn.hold_attacks || turn.wave || turn.planned_attack_given) return false;
  if (turn.plan.only_targets) {
    if (turn.plan.only_targets->empty()) return false;
  } else if (turn.plan.troop_ratio) {
    return false;
  }
  return council_turn(match.tick, turn.nation, turn.interval);
}

// ---------------------------------------------------------------- war step

WarStepView war_step_view(const NationTurn& turn) {
  WarStepView view{.troops = turn.troops,
                   .cap = turn.troop_cap,
                   .interval = turn.interval,
                   .hold_attacks = turn.hold_attacks,
                   .wave = turn.wave,
                   .free_land = !turn.free_land.empty()};
  for (const LandNeighbour& e : turn.rivals) view.rival_neighbours.push_back(e.owner);
  return view;
}

// The landing on the plan's sea target, when the plan names one.
void landing_on_sea_target(Match& match, const NationTurn& turn, std::vector<Intent>& orders) {
  if (!turn.plan.landing) return;
  sea_target_landing(match, turn.nation, war_step_view(turn), turn.plan.landing->realm, turn.plan.landing->ratio,
                     orders);
}

// The random landing, the landing on tribes overseas and the trireme landing.
void sea_landings(Match& match, const NationTurn& turn, std::vector<Intent>& orders) {
  const WarStepView view = war_step_view(turn);
  war_step_sea_landings(match, turn.nation, view, orders);
}

void air_focus_step(const Match& match, const NationTurn& turn, std::vector<Intent>& orders) {
  // The turn's tally holds the nation's units as they stand: its turn adds, loses and takes none.
  const RealmUnitTally* units = turn.units.realm == turn.nation ? &turn.units : nullptr;
  if (auto order = air_focus_order(match, turn.nation, units)) orders.push_back({turn.nation, std::move(*order)});
}

// ---------------------------------------------------------------- later stages

// The first project on the research plan's way to the Wanderburg that the
// nation may start, while a foreign realm borders its land.
std::optional<TechId> wanderburg_research(const Match& match, const NationTurn& turn) {
  const u16 n = turn.nation;
  if (turn.plan.doom_endgame || !has_foreign_land_neighbour(match, n, turn.neighbours)) return std::nullopt;
  const std::vector<u8> plan = research_plan(match, n);
  const auto wanderburg = std::find(plan.begin(), plan.end(), static_cast<u8>(TechId::Wanderburg));
  if (wanderburg == plan.end() || structure_disabled(match, UnitKind::Fortress) ||
      has_research(match, n, TechId::Wanderburg)) {
    return std::nullopt;
  }
  for (auto it = plan.begin(); it != wanderburg + 1; ++it) {
    const TechId t = static_cast<TechId>(*it);
    if (t == TechId::Heritage || has_research(match, n, t)) continue;
    const auto& needs = research_project_info(t).needs;
    if (std::all_of(needs.begin(), needs.end(), [&](TechId need) { return has_research(match, n, need); })) return t;
  }
  return std::nullopt;
}

// What the stock-take hands to the research choice.
struct StageResearch {
  bool chosen = false;  // the stock-take ordered the research towards the Wanderburg
  bool parade = false;
  bool built = false;  // the building stage gave a building order
  f64 gold = 0.0;
};

// A project's fee as the choice weighs it: the table's, even with instant research.
f64 choice_cost(const Match& match, u16 n, TechId t) {
  return match.settings.instant_research ? research_project_info(t).cost : research_fee(match, n, t);
}

bool knows_needs(const Match& match, u16 n, TechId t) {
  const auto& needs = research_project_info(t).needs;
  return std::all_of(needs.begin(), needs.end(), [&](TechId need) { return has_research(match, n, need); });
}

// The first open project of the plan is Heritage and the realm may take it
// but for the research check: it then waits rather than research another.
bool waits_for_heritage(const Match& match, u16 n, std::span<const u8> plan) {
  for (u8 p : plan) {
    const TechId t = static_cast<TechId>(p);
    if (has_research(match, n, t) || !knows_needs(match, n, t) || project_unwanted(match, n, t)) continue;
    const HeritageProject* h = culture_heritage(realm_culture(match, n));
    const u32 own = match.realm_rules[n].research & ~culture_unique_mask(static_cast<u8>(realm_culture(match, n)));
    return t == TechId::Heritage && h != nullptr && !match.settings.part3_off.heritage &&
           has_research(match, n, h->opens_after) && own != 0;
  }
  return false;
}

// The project the nation researches next, when it researches nothing.
void research_choice(const Match& match, const NationTurn& turn, const StageResearch& stage,
                     std::vector<Intent>& orders) {
  const u16 n = turn.nation;
  if (match.realm_rules[n].current != NO_BYTE || stage.chosen || turn.plan.doom_endgame) return;
  std::vector<TechId> candidates;
  for (usize p = 0; p < TECH_COUNT; ++p) {
    const TechId t = static_cast<TechId>(p);
    if (!check_research(match, n, t, turn.units.labs) && !project_unwanted(match, n, t)) candidates.push_back(t);
  }
  const auto candidate = [&](TechId t) { return std::find(candidates.begin(), candidates.end(), t) != candidates.end(); };
  const std::vector<u8> plan = research_plan(match, n);
  if (candidates.empty() || (waits_for_heritage(match, n, plan) && !candidate(TechId::Heritage))) return;
  std::optional<TechId> chosen;
  for (u8 p : plan) {
    if (candidate(static_cast<TechId>(p))) {
      chosen = static_cast<TechId>(p);
      break;
    }
  }
  const u8 strategy = strategy_of(match, n);
  if (!chosen && (strategy == static_cast<u8>(Strategy::Sea) || strategy == static_cast<u8>(Strategy::Blockade))) {
    if (candidate(TechId::Rocketry)) chosen = TechId::Rocketry;
    else if (candidate(TechId::WarningShots)) chosen = TechId::WarningShots;
  }
  if (!chosen && strategy == static_cast<u8>(Strategy::Economy) && candidate(TechId::Logistics)) chosen = TechId::Logistics;
  if (!chosen && !match.settings.part3_off.logistics_nudge && candidate(TechId::Logistics)) {
    if (turn.units.live[static_cast<u8>(UnitKind::Factory)] >= 2) chosen = TechId::Logistics;
  }
  if (!chosen) {
    for (TechId t : candidates) {
      if (!chosen || choice_cost(match, n, t) < choice_cost(match, n, *chosen)) chosen = t;
    }
  }
  if (!match.settings.instant_research && stage.parade && (stage.built || stage.gold < choice_cost(match, n, *chosen))) {
    return;
  }
  orders.push_back({n, Action::Research{*chosen}});
}

// Every Missile Silo of the nation has room for another warhead (none in Doomsday).
// `units` lists the nation's live units as they stand.
bool silo_room(const Match& match, u16 n, const RealmUnitTally& units) {
  if (match.settings.mode == Mode::Doomsday) return false;
  const bool parade_item = match.settings.cultures && realm_culture(match, n) == Culture::NorthKorea;
  for (const u32 slot : units.slots) {
    const Unit& u = match.units[slot];
    if (!u.alive || u.owner != n || u.kind != UnitKind::MissileSilo) continue;
    const bool square = parade_item && part3_pick_live(match, u.tile, PickKind::ParadeSquare);
    if (ready_rounds_at(match, u.tile) >= (square ? 3u : 2u)) return false;
  }
  return true;
}

// The stock-take, the Wanderburg research, the pick, the airlift, the savings
// goal and the build cascade, and the research choice.
BuildOutcome building_stage(Match& match, NationTurn& turn, std::vector<Intent>& orders) {
  const u16 n = turn.nation;
  const Realm& r = match.players[n];
  const bool parade = r.item_running && r.item_running->kind == ItemKind::Doomsday;
  const bool korea = match.settings.cultures && r.culture == Culture::NorthKorea &&
                     !has_strategy(match, n, Strategy::Economy);
  turn.hold_warheads = parade || (korea && item_charges(r) >= 1);
  f64 gold = r.gold;
  if (match.settings.mode == Mode::Doomsday) {
    const f64 k = match.settings.difficulty == Difficulty::Easy ? 5.0 : 10.0;
    gold = std::max(gold - 50'000.0 * k, 0.0);
  }
  const std::optional<TechId> w = wanderburg_research(match, turn);
  bool researched = false;
  if (w && match.realm_rules[n].current == NO_BYTE && !check_research(match, n, *w, turn.units.labs)) {
    const f64 price = research_fee(match, n, *w);
    if (match.settings.instant_research || gold >= price) {
      orders.push_back({n, Action::Research{*w}});
      researched = true;
      if (!match.settings.instant_research) gold -= price;
    }
  }
  if (!parade) {
    if (const std::optional<BotPick> pick = choose_bot_pick(match, n, gold)) {
      orders.push_back(pick->order);
      gold -= pick->price;
      const auto* up = pick->order.action.get_if<Action::PickUpgrade>();
      if (up != nullptr && up->pick == PickKind::Seilbahn) {
        const std::vector<Intent> heritage = heritage_pick_orders(match, n);
        if (heritage.size() >= 2) orders.push_back(heritage[1]);
      }
    }
    if (const std::optional<Action::Airlift> lift = nation_airlift(match, n)) orders.push_back({n, *lift});
  }
  // The turn's tally holds the nation's units as they stand (its turn adds, loses and takes none).
  RealmUnitTally fresh;
  const RealmUnitTally& units = turn.units.realm == n ? turn.units : (fresh = tally_realm_units(match, n));
  const BuildStage stage{.nation = n,
                         .gold = gold,
                         .hostile = has_foreign_land_neighbour(match, n, turn.neighbours),
                         .korea = korea,
                         .korea_item = korea && !parade && item_charges(r) >= 1,
                         .parade = parade,
                         .silo_room = silo_room(match, n, units),
                         .hold_warheads = turn.hold_warheads,
                         .researched = researched,
                         .at_war = turn.at_war};
  const BuildOutcome built = build_cascade(match, stage, turn.plan, turn.units, orders);
  research_choice(match, turn, {.chosen = w.has_value(), .parade = parade, .built = built.built, .gold = gold}, orders);
  return built;
}

}  // namespace

bool council_turn(u32 tick, u16 nation, u32 interval) {
  return (tick + NATION_PHASE * u32{nation}) % std::max<u32>(interval, 1) <= 9;
}

std::vector<LandNeighbour> whiteout_ring_neighbours(const Match& match, u16 nation,
                                                    const std::vector<LandNeighbour>& neighbours,
                                                    const WhiteoutStorm& storm) {
  const TileMap& map = *match.map;
  std::vector<LandNeighbour> moved = neighbours;
  std::vector<i64> best(moved.size(), std::numeric_limits<i64>::max());
  const bool closed = match.closed_on != 0;
  for_border_neighbours(match, nation, [&](u32 t) {
    if (!map.is_land(t) || (closed && match.closed_mask[t] != 0) || in_closed_circle(match, t)) return;
    const u16 o = match.tile_owner[t];
    for (usize i = 0; i < moved.size(); ++i) {
      if (moved[i].owner != o) continue;
      const i64 d = sq_to_centre(map, t, storm);
      if (d < best[i] || (d == best[i] && t < moved[i].contact)) {
        moved[i].contact = t;
        best[i] = d;
      }
      break;
    }
  });
  const i64 m = std::min<i64>(match.tick / 600, 9);
  const i64 ring = static_cast<i64>(storm.radius) * (10 - std::min<i64>(m + 1, 9)) / 10;
  std::vector<LandNeighbour> inside;
  for (const LandNeighbour& e : moved) {
    if (sq_to_centre(map, e.contact, storm) <= ring * ring) inside.push_back(e);
  }
  return inside.empty() ? moved : inside;
}

std::vector<u32> post_front_tiles(const Match& match, u16 nation, const std::set<u16>& at_war) {
  std::vector<u32> out;
  if (at_war.empty()) return out;
  const TileMap& map = *match.map;
  const u32 w = map.width, h = map.height;
  const auto warring = [&](u32 n) { return at_war.count(match.tile_owner[n]) != 0; };
  for (u32 t : border_tiles(match, nation)) {
    const u32 x = t % w, y = t / w;
    if ((x > 0 && warring(t - 1)) || (x + 1 < w && warring(t + 1)) || (y > 0 && warring(t - w)) ||
        (y + 1 < h && warring(t + w))) {
      out.push_back(t);
    }
  }
  return out;
}

bool radius_touches_realm(const Match& match, u32 tile, i64 radius, u16 realm) {
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  for (i64 y = std::max<i64>(0, cy - radius); y <= std::min<i64>(map.height - 1, cy + radius); ++y) {
    for (i64 x = std::max<i64>(0, cx - radius); x <= std::min<i64>(map.width - 1, cx + radius); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > radius * radius) continue;
      if (match.tile_owner[static_cast<usize>(y * map.width + x)] == realm) return true;
    }
  }
  return false;
}

std::vector<u32> armed_scorched_tiles(const Match& match, u16 owner, u16 nation) {
  std::vector<u32> out;
  for (const auto& [tile, pick] : match.picks) {
    if (pick.kind != PickKind::Scorched || pick.active_at > match.tick || match.lit_charges.count(tile) != 0) continue;
    const u32 link = match.tile_unit[tile];
    if (link == 0) continue;
    const Unit& u = match.units[link - 1];
    if (!u.alive || u.owner != owner || !is_building_kind(u.kind) || unit_id_of(match, link - 1) != pick.serial) {
      continue;
    }
    if (radius_touches_realm(match, tile, 3, nation)) out.push_back(tile);
  }
  return out;
}

std::optional<u32> set_pair_tick(std::map<std::pair<u16, u16>, u32>& map, u16 a, u16 b, u32 tick) {
  std::optional<u32> old;
  if (const auto it = map.find({a, b}); it != map.end()) old = it->second;
  map[{a, b}] = tick;
  return old;
}

std::vector<u32> fortress_reach_tiles(const Match& match, u16 a, u16 b, u32 tile) {
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  std::vector<u32> out;
  for (i64 y = std::max<i64>(0, cy - 30); y <= std::min<i64>(i64{map.height} - 1, cy + 30); ++y) {
    for (i64 x = std::max<i64>(0, cx - 30); x <= std::min<i64>(i64{map.width} - 1, cx + 30); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 900) continue;
      const u32 t = static_cast<u32>(y * i64{map.width} + x);
      if (match.tile_owner[t] != a) continue;
      const NeighbourList around = neighbour_list(map, t);
      const auto held_land = [&](u32 n) { return match.tile_owner[n] == b && map.is_land(n); };
      if (std::any_of(neighbour_slice(around).begin(), neighbour_slice(around).end(), held_land)) out.push_back(t);
    }
  }
  return out;
}

std::optional<Action> spearhead_order_for(const Match& match, u16 nation, u32 tile, f64 troops, f64 share) {
  const TileMap& map = *match.map;
  const u16 e = match.tile_owner[tile];
  const Unit* wanderburg = nullptr;
  for (const Unit& u : match.units) {
    if (u.alive && u.owner == nation && u.kind == UnitKind::Fortress && u.data.get_if<UnitData::Fortress>()) {
      wanderburg = &u;
      break;
    }
  }
  if (wanderburg == nullptr) return std::nullopt;
  if (wanderburg->data.get_if<UnitData::Fortress>()->ready_at > match.tick || e == 0 || e == nation) return std::nullopt;
  const Realm& them = match.players[e];
  const f64 bar = (them.troops / static_cast<f64>(std::max<u32>(them.tiles, 1)) * 20.0 + 50000.0) * 60.0;
  if (!(troops <= bar)) {
    const bool near = std::any_of(match.units.begin(), match.units.end(), [&](const Unit& u) {
      return u.alive && u.owner == e && (u.kind == UnitKind::City || u.kind == UnitKind::DefensePost) &&
             nation_sq_dist(map, u.tile, wanderburg->tile) <= 900;
    });
    if (!near) return std::nullopt;
  }
  const u32 launch = wanderburg->tile;
  std::optional<u32> target;
  for (u32 t : fortress_reach_tiles(match, nation, e, launch)) {
    const NeighbourList around = neighbour_list(map, t);
    for (u32 n : neighbour_slice(around)) {
      if (match.tile_owner[n] == e && nation_sq_dist(map, n, wanderburg->tile) <= 900) {
        target = n;
        break;
      }
    }
    if (target) break;
  }
  if (!target) return std::nullopt;
  if (spearhead_refusal(match, nation, wanderburg->index, *target, share).refusal) return std::nullopt;
  return Action{Action::Spearhead{wanderburg->index, *target}};
}

std::optional<u32> nearest_holder_tile(const Match& match, u32 tile, i64 radius, u16 holder, u16 realm) {
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  std::optional<u32> best;
  i64 best_d = 0;
  for (i64 y = std::max<i64>(0, cy - radius); y <= std::min<i64>(map.height - 1, cy + radius); ++y) {
    for (i64 x = std::max<i64>(0, cx - radius); x <= std::min<i64>(map.width - 1, cx + radius); ++x) {
      const i64 d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
      if (d > radius * radius) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (match.tile_owner[t] != holder || !tile_touches_realm(match, realm, t)) continue;
      if (!best || d < best_d) {
        best = t;
        best_d = d;
      }
    }
  }
  return best;
}

// A nation fighting in the region where its lost Wanderburg stands spearheads
// back into it with 35% of its troops, early in the retake window, unless
// that fight (or the holder's on it) already holds that much.
void retake_wanderburg(Match& match, const NationTurn& turn, std::vector<Intent>& orders) {
  constexpr f64 RETAKE_SHARE = 0.35;
  const u16 n = turn.nation;
  const std::optional<u32> region = attack_front_measure(match, n);
  if (!region) return;
  const std::optional<LostWanderburg> lost = lost_wanderburg_of(match, n);
  if (!lost) return;
  if (match.tick >= (lost->deadline > 200 ? lost->deadline - 200 : 0) + 10) return;
  const u16 h = lost->holder;
  if (h == n || match.map->land_labels[lost->tile] != *region) return;
  if (realms_allied(match, n, h) || same_team(match, n, h)) return;
  f64 own = 0.0, theirs = 0.0;
  for (const AttackState& a : match.attacks) {
    if (a.finished || a.retreating) continue;
    if (a.attacker == n && a.target == h && a.lead_unit == lost->slot && a.lead != LEAD_PLAIN) own += a.troops;
    if (a.attacker == h && a.target == n) theirs += a.troops;
  }
  const f64 limit = RETAKE_SHARE * turn.troops;
  if (!(own < limit) || !(theirs < limit)) return;
  const std::optional<u32> target = nearest_holder_tile(match, lost->tile, 30, h, n);
  if (!target) return;
  const u32 id = match.units[lost->slot].index;
  if (spearhead_refusal(match, n, id, *target, RETAKE_SHARE).refusal) return;
  orders.push_back({n, Action::SetAttackRatio{RETAKE_SHARE}});
  orders.push_back({n, Action::Spearhead{id, *target}});
}

void war_step_on_target(Match& match, const NationTurn& turn, u32 tile, std::vector<Intent>& orders) {
  const u16 n = turn.nation;
  const u16 o = match.tile_owner[tile];
  enum class Step { Attack, Probe } mode = Step::Attack;
  const f64 probe_troops = std::max(turn.troops * 0.01, 5000.0);
  if (o != 0 && !match.picks.empty()) {
    for (const auto& [t, charge] : match.lit_charges) {
      if (charge.old == o && charge.captor == n) return;  // hold: the owner's charge burns against us
    }
    if (!armed_scorched_tiles(match, o, n).empty()) {
      std::optional<f64> largest;
      for (const AttackState& a : match.attacks) {
        if (a.attacker != n || a.target != o || a.finished || a.retreating || (a.flags & ATTACK_LANDING) != 0) continue;
        if (!largest || total_less(*largest, a.troops)) largest = a.troops;
      }
      if (largest) {
        if (*largest <= 2.0 * probe_troops) return;  // the probe is still under way
      } else {
        const auto it = probes(match).find({n, o});
        const u32 age = it == probes(match).end() || it->second > match.tick ? 0 : match.tick - it->second;
        if (it == probes(match).end() || age >= 300) mode = Step::Probe;
      }
    }
  }
  if (o != 0) {
    const std::optional<u32> old = set_pair_tick(war_cries(match), n, o, match.tick);
    const bool silent = old && (*old > match.tick || match.tick - *old <= 2999);
    if (!silent && match.players[o].kind != RealmKind::Tribe) {
      const bool answer = turn.retaliation && turn.retaliation_target == o;
      nation_reply_line(match, n, answer ? std::span<const std::string_view>(RETALIATION_LINES) : WAR_CRY_LINES, o);
    }
  }
  const f64 share = plan_attack_ratio(turn.plan, o);
  if (mode == Step::Attack) {
    orders.push_back({n, Action::SetAttackRatio{share}});
    if (auto spear = spearhead_order_for(match, n, tile, share * turn.troops, share)) {
      orders.push_back({n, std::move(*spear)});
    } else {
      orders.push_back({n, Action::Attack{tile}});
    }
    return;
  }
  std::erase_if(probes(match), [&match](const auto& e) {
    return e.second <= match.tick && match.tick - e.second >= 300;
  });
  probes(match)[{n, o}] = match.tick;
  orders.push_back({n, Action::SetAttackRatio{std::min(1.0, probe_troops / std::max(turn.troops, 1.0))}});
  orders.push_back({n, Action::Attack{tile}});
  orders.push_back({n, Action::SetAttackRatio{share}});
}

std::optional<Action> air_focus_order(const Match& match, u16 n, const RealmUnitTally* units) {
  const u8 strategy = strategy_of(match, n);
  const bool no_focus = strategy == static_cast<u8>(Strategy::AirNoFocus);
  const bool peace = strategy == static_cast<u8>(Strategy::AirPeace);
  const std::optional<u16> current = match.players[n].air_focus;
  const auto settle = [&current](std::optional<u16> wanted) -> std::optional<Action> {
    if (wanted == current) return std::nullopt;
    return Action{Action::AirFocus{wanted}};
  };
  if (no_focus) return settle(std::nullopt);
  if (peace) return settle(air_peace_partner(match, n));
  const bool airport = units != nullptr ? units->live[static_cast<u8>(UnitKind::Airport)] != 0
                                         : std::any_of(match.units.begin(), match.units.end(), [n](const Unit& u) {
                                             return u.alive && u.owner == n && u.kind == UnitKind::Airport;
                                           });
  if (!airport) return std::nullopt;

  // Pressure of the attacks either way.
  f64 out = 0.0, in = 0.0;
  const AttackState* biggest = nullptr;
  for (const AttackState& a : match.attacks) {
    if (a.finished || !(a.troops >= 1.0)) continue;
    if (a.attacker == n && a.target != 0) out += a.troops;
    if (a.target == n && a.attacker != 0) {
      in += a.troops;
      if (biggest == nullptr || a.troops > biggest->troops) biggest = &a;
    }
  }
  if (biggest != nullptr && in > 1.5 * out && has_air_front(match, n, biggest->attacker)) return settle(biggest->attacker);

  const auto attacking = [&](u16 r) {
    return std::any_of(match.attacks.begin(), match.attacks.end(), [&](const AttackState& a) {
      return !a.finished && a.troops >= 1.0 && a.attacker == n && a.target == r;
    });
  };
  // The latest war cry that qualifies; the lower realm on equal ticks.
  const auto latest_cry = [&](auto&& qualifies) -> std::optional<u16> {
    std::optional<u16> best;
    u32 best_tick = 0;
    for (auto it = war_cries(match).lower_bound({n, 0}); it != war_cries(match).end() && it->first.first == n; ++it) {
      if (!qualifies(it->first.second, it->second)) continue;
      if (!best || it->second > best_tick) {
        best = it->first.second;
        best_tick = it->second;
      }
    }
    return best;
  };
  if (auto cry = latest_cry([&](u16 r, u32) { return attacking(r) && has_air_front(match, n, r); })) return settle(cry);

  const bool focus_on = !match.settings.part3_off.nation_focus;
  if (strategy == static_cast<u8>(Strategy::Air)) {
    const AttackState* best = nullptr;
    for (const AttackState& a : match.attacks) {
      if (a.finished || !(a.troops >= 1.0) || a.attacker != n || a.target == 0 || !has_air_front(match, n, a.target)) continue;
      if (best == nullptr || total_less(best->troops, a.troops) || (a.troops == best->troops && a.target < best->target)) {
        best = &a;
      }
    }
    if (best != nullptr) return settle(best->target);
    if (in == 0.0 && out == 0.0 && focus_on) {
      std::optional<u16> keep;
      if (current && *current < match.players.size()) {
        const Realm& f = match.players[*current];
        if (f.seated && f.alive && has_air_front(match, n, *current)) keep = current;
      }
      return settle(keep);
    }
    return settle(std::nullopt);
  }
  if (in == 0.0 && out == 0.0 && focus_on && research_plan_first(match, n) == TechId::Aviation) {
    const auto cry = latest_cry([&](u16 r, u32 at) {
      const u32 age = at > match.tick ? 0 : match.tick - at;
      if (age > 1799 || r == n || r >= match.players.size()) return false;
      const Realm& them = match.players[r];
      return them.seated && them.alive && hostile_to(match, n, r) && has_air_front(match, n, r);
    });
    if (cry) return settle(cry);
  }
  return settle(std::nullopt);
}

void nation_turn(Match& match, u16 nation, std::vector<Intent>& orders) {
  // 1. Outsiders play by their own clock.
  if (match.players[nation].outsider) return;
  NationTurn turn;
  turn.nation = nation;
  // 2-4. Figures, neighbours and the mode's plan.
  turn_figures(match, turn);
  turn.neighbours = land_neighbours(match, nation);
  if (match.settings.mode == Mode::Whiteout && match.tick < STORM_END_TICK) {
    if (const auto storm = storm_in_force(match)) {
      turn.neighbours = whiteout_ring_neighbours(match, nation, turn.neighbours, *storm);
    }
  }
  turn.plan = mode_plan_turn(match, nation, turn.neighbours);
  // 5-6. Wars and the wrongdoer.
  at_war_set(match, turn);
  retaliation_target(match, turn);
  // 7-10. The culture item, the hold flags and the Supreme Leader.
  const std::optional<Action> item = culture_item_choice(match, turn);
  hold_flags(match, turn, item);
  if (item) orders.push_back({nation, *item});
  supreme_leader_step(match, turn, orders);
  turn.interval = tribe_interval(match.settings.difficulty, nation);
  // 11-14. Troop ratio, retreats, alliances, growth and the plan's attack.
  troop_ratio_step(match, turn, orders);
  turn.retreats = retreat_step(match, turn, orders);
  alliance_upkeep_step(match, turn, orders);
  expansion_step(match, turn, orders);

  // 15. The councils and the war step.
  if (turn.retreats == 0) {
    const usize before_councils = orders.size();
    std::optional<CouncilVerdict> verdict;
    if (councils_sit(match, turn)) {
      ProfScope scope = prof_scope(TickStage::Councils);
      verdict = war_council(match, nation, turn.neighbours, turn.plan, turn.troop_cap);
      prof_scope_end(scope);
    }
    if (verdict && verdict->target) war_step_on_target(match, turn, verdict->target->tile, orders);
    if (orders.size() == before_councils) landing_on_sea_target(match, turn, orders);
  }
  air_focus_step(match, turn, orders);
  retake_wanderburg(match, turn, orders);
  sea_landings(match, turn, orders);

  ProfScope building = prof_scope(TickStage::Building);
  const BuildOutcome built = building_stage(match, turn, orders);
  prof_scope_end(building);
  ProfScope bombs = prof_scope(TickStage::Bombs);
  bombs_stage(match,
              {.nation = nation,
               .gold = built.gold,
               .saving = built.saving,
               .hold_warheads = turn.hold_warheads,
               .retaliation = turn.retaliation,
               .retaliation_target = turn.retaliation_target,
               .at_war = turn.at_war,
               .hegemon = turn.plan.hegemon},
              orders);
  prof_scope_end(bombs);
  ProfScope late = prof_scope(TickStage::LateGame);
  late_game(match, turn, orders);
  prof_scope_end(late);
}

}  // namespace wq::sim
