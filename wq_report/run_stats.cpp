// The run statistics' call order, the shared reads, the income and the main
// event pass (the rows of every group).
#include "wq_report/run_stats.h"

#include <algorithm>
#include <vector>

#include "wq_report/report_lists.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/unit.h"

namespace wq::report {

using sim::Event;
using sim::Match;
using sim::NukeKind;
using sim::UnitKind;
namespace ev = sim::events;

namespace {

bool run_stats_is_outsider(const Match& m, u16 realm) { return realm < m.players.size() && m.players[realm].outsider; }

f64 trade_share(const Match& m, u16 realm, f64 gold) { return sim::trade_income_factor(m, realm, gold).first; }

// The levels of each (realm, kind) the realms hold, counted once a call in one
// pass over the units (a structure its level and pending levels, any other
// unit 1), then capped by what the realm paid for: the realm's paid levels, as
// sim::paid_levels answers them. That one walks the units at every ask, and a
// tick in which many realms build asks once per build (RunStatsUpdate in the
// report benchmark), so the update counts them for all realms at once.
class HeldLevels {
 public:
  u32 paid(const Match& m, u16 owner, UnitKind kind) {
    if (owner >= m.players.size()) return 0;
    if (!counted_) {
      // One flat row of kinds per realm; a unit of no realm of the match is never asked for.
      held_.assign(m.players.size() * sim::UNIT_KIND_COUNT, 0);
      for (const sim::Unit& u : m.units) {
        if (!u.alive || u.owner >= m.players.size() || static_cast<usize>(u.kind) >= sim::UNIT_KIND_COUNT) continue;
        const auto* st = u.data.get_if<sim::UnitData::Structure>();
        held_[slot(u.owner, u.kind)] += st != nullptr ? u64{st->level} + st->pending : 1;
      }
      counted_ = true;
    }
    const u64 held = static_cast<usize>(kind) < sim::UNIT_KIND_COUNT ? held_[slot(owner, kind)] : 0;
    const u64 bought = m.players[owner].bought[static_cast<u8>(kind)];
    return static_cast<u32>(std::min<u64>(bought, held));
  }

 private:
  static usize slot(u16 owner, UnitKind kind) { return usize{owner} * sim::UNIT_KIND_COUNT + static_cast<usize>(kind); }
  bool counted_ = false;
  std::vector<u64> held_;
};

// What the kind cost the realm: a structure by the levels of it the realm
// holds, anything else by how many of it the realm bought before.
void spend(RunStats& s, const Match& m, HeldLevels& held, u16 owner, UnitKind kind, bool built) {
  if (sim::is_building_kind(kind)) {
    const u32 count = held.paid(m, owner, kind);
    f64 price = sim::price_for_count(kind, count == 0 ? 0 : count - 1);
    if (m.settings.mode == sim::Mode::Doomsday) {
      if (kind == UnitKind::Reactor || kind == UnitKind::MissileSilo) price = price * 0.5;
      if (kind == UnitKind::SamLauncher) price = price / 10.0;
    }
    s.spent_by_kind[kind] += price;
    return;
  }
  if (!built) return;
  u32& n = s.bought[{owner, kind}];
  s.spent_by_kind[kind] += sim::unit_cost(kind, n);
  n += 1;
}

void beam(RunStats& s, const Match& m, const ev::Beamed& b, u32 tick) {
  s.beams += 1;
  s.beams_by_victim[b.victim] += 1;
  if (s.last_beam.set && s.last_beam.victim != b.victim && tick - s.last_beam.tick <= 99) s.beams_switched_victim += 1;
  s.last_beam = {true, tick, b.victim};
  if (b.auto_) {
    const bool human = b.owner < m.players.size() && m.players[b.owner].kind == sim::RealmKind::Player;
    (human ? s.beams_auto_players : s.beams_auto_nations) += 1;
  }
}

void tally_burst(RunStats& s, const Match& m, std::span<const u16> standings, const ev::NukeExploded& x) {
  const auto k = static_cast<usize>(x.kind);
  if (x.kind == NukeKind::Warhead) {
    for (auto it = s.mirv_rains.rbegin(); it != s.mirv_rains.rend(); ++it) {
      if (it->target != x.aimed.realm) continue;
      it->killed += x.aimed.killed;
      it->warheads += 1;
      break;
    }
  }
  s.tiles_off_realms += x.aimed.tiles_lost;
  if (x.aimed.realm != 0 && x.aimed.troops_before > 0.0) {
    s.bursts.push_back({x.kind, standing_tier(standings, x.aimed.realm), x.aimed.killed / x.aimed.troops_before,
                        x.aimed.tiles_before, x.aimed.tiles_lost});
  }
  s.killed_by_kind[k] += x.killed;
  s.bursts_by_kind[k] += 1;
  if (x.troops_before > 0.0) {
    s.burst_share_by_kind[k].sum += x.killed / x.troops_before;
    s.burst_share_by_kind[k].n += 1;
  }
  (void)m;
}

void rain_from_split(RunStats& s, const Match& m, std::span<const u16> standings, const ev::MirvSplit& x) {
  s.mirv_splits += 1;
  s.mirv_placed += x.placed;
  s.mirv_stopped += x.stopped;
  if (x.target_owner == 0) return;
  f64 troops = x.target_owner < m.players.size() ? m.players[x.target_owner].troops : 0.0;
  for (const sim::AttackState& a : m.attacks) {
    if (!a.finished && a.attacker == x.target_owner) troops += a.troops;
  }
  for (const sim::Unit& u : m.units) {
    if (!u.alive || u.owner != x.target_owner) continue;
    if (const auto* t = u.data.get_if<sim::UnitData::Transport>()) troops += t->troops;
  }
  s.mirv_rains.push_back({standing_tier(standings, x.target_owner), troops, 0.0, x.placed, x.stopped, 0, x.target_owner});
}

bool sam_flattened_by_blast(const Match& m, std::span<const NukeBlast> blasts, u32 tile) {
  return std::any_of(blasts.begin(), blasts.end(),
                     [&](const NukeBlast& b) { return tile_distance(m, b.tile, tile) <= b.radius; });
}

// The airlift order's refusal texts.
constexpr std::array<std::string_view, 11> RUN_STATS_AIRLIFT_REFUSALS{
    "out of reach", "a stronghold stands there", "too few troops for a drop", "you hold 3 Supply Hubs already",
    "no Airlift airport", "too deep to link up", "a drop is already in the air", "airport reloading",
    "too close to your own land", "your next drop is not ready", "enemy planes over the airport"};

}  // namespace

// ---------------------------------------------------------------- shared reads

StandingTier standing_tier(std::span<const u16> standings, u16 realm) {
  const auto it = std::find(standings.begin(), standings.end(), realm);
  if (it == standings.end()) return StandingTier::BottomQuarter;
  const usize pos = static_cast<usize>(it - standings.begin());
  const usize n = std::max<usize>(standings.size(), 1);
  const usize q = n / 4;
  if (pos == 0) return StandingTier::Leader;
  if (pos < q) return StandingTier::TopQuarter;
  if (pos < n - q) return StandingTier::Middle;
  return StandingTier::BottomQuarter;
}

bool knows_research(const Match& m, u16 realm, sim::TechId tech) {
  return realm < m.realm_rules.size() && ((m.realm_rules[realm].research >> static_cast<u32>(tech)) & 1) != 0;
}

u64 live_units_of(const Match& m, UnitKind kind) {
  return static_cast<u64>(
      std::count_if(m.units.begin(), m.units.end(), [kind](const sim::Unit& u) { return u.alive && u.kind == kind; }));
}

const sim::FighterJob::Support* on_station_job(const sim::Unit& u) {
  const auto* f = u.data.get_if<sim::UnitData::Fighter>();
  if (!u.alive || u.kind != UnitKind::Fighter || f == nullptr) return nullptr;
  const auto* job = std::get_if<sim::FighterJob::Support>(&f->job.value);
  const f64 dx = f->x - f->tx, dy = f->y - f->ty;
  return job != nullptr && dx * dx + dy * dy <= 196.0 ? job : nullptr;
}

bool is_nation(const Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].kind == sim::RealmKind::Nation;
}

bool pair_blocked_either_way(const Match& m, u16 a, u16 b) {
  if (a == 0 || b == 0 || a == b) return false;
  return m.diplomacy->blocked_pairs.contains({a, b}) || m.diplomacy->blocked_pairs.contains({b, a});
}

f64 tile_distance(const Match& m, u32 a, u32 b) {
  const u32 w = m.map->width;
  const f64 dx = static_cast<f64>(a % w) - static_cast<f64>(b % w);
  const f64 dy = static_cast<f64>(a / w) - static_cast<f64>(b / w);
  return sim::det_sqrt(dx * dx + dy * dy);
}

f64 sam_reach(const Match& m, const sim::Unit& sam) {
  const auto* s = sam.data.get_if<sim::UnitData::Structure>();
  const u32 level = s != nullptr ? std::max<u32>(s->level, 1) : 1;
  f64 reach = 170.0 - 480.0 / static_cast<f64>(level + 5);
  if (sim::sam_pick(m, sam) == 2) reach += 25.0;
  return reach;
}

// ---------------------------------------------------------------- the update

void earn_income(RunStats& s, const Match& m) {
  if (m.players.size() <= 1) return;
  for (u16 r = 1; r < m.players.size(); ++r) {
    if (m.players[r].alive) s.earned[r].income += sim::gold_income(m, r).first;
  }
}

void main_event_pass(RunStats& s, const Match& m, std::span<const Event> events, u32 tick) {
  const bool spawn_end_placed =
      m.settings.mode == sim::Mode::Doomsday &&
      std::any_of(events.begin(), events.end(), [](const Event& e) { return e.is<ev::SpawnPhaseEnded>(); });
  const std::vector<u16> standings = sim::standings_realm_ids(m);
  const std::vector<NukeBlast> blasts = nuke_blasts(events);
  HeldLevels held;
  bool marked = false;  // the event before was a SAM hit on a flight
  for (const Event& e : events) {
    const bool mark = marked;
    marked = false;
    if (e.is<ev::AttackStarted>()) {
      s.attacks_started += 1;
    } else if (const auto* attack_ended = e.get_if<ev::AttackEnded>()) {
      if (attack_ended->retreating) s.attacks_retreated += 1;
    } else if (e.is<ev::AttackCollided>()) {
      s.attacks_collided += 1;
    } else if (const auto* attack_tick = e.get_if<ev::AttackTick>()) {
      s.pressed_front_sum += attack_tick->width;
      s.attack_ticks += 1;
      s.swing_capped_tile_ticks += attack_tick->swing_capped;
      if (attack_tick->air_focused) {
        s.focused_attack_ticks += 1;
        s.focused_air_pace_sum += attack_tick->air_pace;
      }
    } else if (const auto* player_conquered = e.get_if<ev::PlayerConquered>()) {
      s.earned[player_conquered->by].conquest += player_conquered->gold;
    } else if (const auto* trade_completed = e.get_if<ev::TradeCompleted>()) {
      EarnedGold& g = s.earned[trade_completed->to];
      (trade_completed->by == UnitKind::TradePlane ? g.planes : g.trade) += trade_share(m, trade_completed->to, trade_completed->gold);
    } else if (const auto* train_arrived = e.get_if<ev::TrainArrived>()) {
      s.earned[train_arrived->owner].trains += trade_share(m, train_arrived->owner, train_arrived->gold);
      s.train_stops += 1;
      const sim::Unit* stop = sim::unit_on_tile(m, train_arrived->tile);
      if (stop != nullptr && stop->kind == UnitKind::Airport) s.train_stops_at_airports += 1;
    } else if (const auto* unit_captured = e.get_if<ev::UnitCaptured>()) {
      if (unit_captured->kind == UnitKind::Fortress) s.wanderburgs_taken += 1;
      if (unit_captured->kind == UnitKind::Warship) s.warships_captured += 1;
      if (unit_captured->kind != UnitKind::Warship && unit_captured->kind != UnitKind::Fortress)
        s.earned[unit_captured->to].captured += sim::unit_cost(unit_captured->kind, 0);
      if (unit_captured->kind == UnitKind::TradeShip) s.merchants_taken += 1;
    } else if (const auto* unit_built = e.get_if<ev::UnitBuilt>()) {
      const bool ignored = (spawn_end_placed && sim::is_building_kind(unit_built->kind)) || run_stats_is_outsider(m, unit_built->owner);
      if (!ignored) spend(s, m, held, unit_built->owner, unit_built->kind, true);
    } else if (const auto* unit_upgraded = e.get_if<ev::UnitUpgraded>()) {
      if (sim::is_building_kind(unit_upgraded->kind)) spend(s, m, held, unit_upgraded->owner, unit_upgraded->kind, false);
    } else if (const auto* launch_started = e.get_if<ev::LaunchStarted>()) {
      s.launch_spent[launch_started->kind] += 2'000'000.0;
    } else if (const auto* fortress_refitted = e.get_if<ev::FortressRefitted>()) {
      s.fortress_refit_spent += fortress_refitted->level == 3 ? 5'000'000.0 : fortress_refitted->level == 2 ? 2'500'000.0 : 0.0;
    } else if (const auto* research_started = e.get_if<ev::ResearchStarted>()) {
      s.research_fees += research_started->fee;
    } else if (e.is<ev::ResearchDone>()) {
      s.projects_finished += 1;
    } else if (e.is<ev::SatelliteUp>()) {
      s.satellites_up += 1;
    } else if (e.is<ev::SatelliteDown>()) {
      s.satellites_shot_down += 1;
    } else if (e.is<ev::OrbitalStrike>()) {
      s.laser_strikes += 1;
    } else if (const auto* beamed = e.get_if<ev::Beamed>()) {
      beam(s, m, *beamed, tick);
    } else if (e.is<ev::BeamWarned>()) {
      s.beams_told_ahead += 1;
    } else if (e.is<ev::MartialLawDeclared>()) {
      s.martial_laws += 1;
    } else if (const auto* sam_fired = e.get_if<ev::SamFired>()) {
      if (std::holds_alternative<sim::SamAim::Flight>(sam_fired->aim.value)) {
        s.sam_shots_planes += 1;
        if (sam_fired->hit) {
          s.sam_hits_planes += 1;
          marked = true;
        }
      } else if (const auto* n = std::get_if<sim::SamAim::Nuke>(&sam_fired->aim.value)) {
        ShotCount& c = s.sam_shots_bombs[static_cast<usize>(n->kind)];
        c.shots += 1;
        c.hits += sam_fired->hit ? 1 : 0;
      } else if (std::holds_alternative<sim::SamAim::CargoPlane>(sam_fired->aim.value)) {
        s.sam_shots_cargo += 1;
        s.sam_hits_cargo += sam_fired->hit ? 1 : 0;
      }
    } else if (const auto* satellite_shot_at = e.get_if<ev::SatelliteShotAt>()) {
      s.sam_shots_satellites += 1;
      s.sam_hits_satellites += satellite_shot_at->hit ? 1 : 0;
    } else if (const auto* flight_hit = e.get_if<ev::FlightHit>()) {
      s.planes_lost += flight_hit->lost;
      if (mark) s.planes_lost_to_sams += flight_hit->lost;
      if (flight_hit->downed) s.flights_downed += 1;
    } else if (const auto* unit_destroyed = e.get_if<ev::UnitDestroyed>()) {
      if (unit_destroyed->kind == UnitKind::TradePlane && unit_destroyed->by != unit_destroyed->owner) s.cargo_planes_shot_down += 1;
      if (unit_destroyed->kind == UnitKind::SamLauncher && sam_flattened_by_blast(m, blasts, unit_destroyed->tile)) s.sams_flattened += 1;
      if (unit_destroyed->kind == UnitKind::Warship) s.warships_sunk += 1;
    } else if (e.is<ev::BomberLaunched>()) {
      s.bombers_launched += 1;
    } else if (e.is<ev::BomberHit>()) {
      s.bombers_hit += 1;
    } else if (e.is<ev::BomberDown>()) {
      s.bombers_down += 1;
    } else if (e.is<ev::AirliftLaunched>()) {
      s.drops_launched += 1;
    } else if (e.is<ev::AirliftCut>()) {
      s.airlift_sam_cuts += 1;
    } else if (e.is<ev::AirliftLanded>()) {
      s.airlift_landed += 1;
    } else if (e.is<ev::AirliftHome>()) {
      s.airlift_sent_home += 1;
    } else if (const auto* airhead_raised = e.get_if<ev::AirheadRaised>()) {
      s.airheads_raised += 1;
      s.airheads[{airhead_raised->owner, airhead_raised->tile}] = tick;
    } else if (e.is<ev::AirheadReinforced>()) {
      s.airheads_reinforced += 1;
    } else if (const auto* airhead_linked = e.get_if<ev::AirheadLinked>()) {
      s.airheads_linked += 1;
      if (const auto it = s.airheads.find({airhead_linked->owner, airhead_linked->tile}); it != s.airheads.end()) {
        if (tick - it->second <= 1200) s.airheads_linked_fast += 1;
        s.airheads.erase(it);
      }
    } else if (const auto* airhead_lost = e.get_if<ev::AirheadLost>()) {
      (airhead_lost->cause == sim::AirheadLossCause::Bombed ? s.airheads_bombed : s.airheads_lost) += 1;
      s.airheads.erase({airhead_lost->owner, airhead_lost->tile});
    } else if (const auto* refused = e.get_if<ev::Refused>()) {
      if (std::find(RUN_STATS_AIRLIFT_REFUSALS.begin(), RUN_STATS_AIRLIFT_REFUSALS.end(), refused->reason) != RUN_STATS_AIRLIFT_REFUSALS.end())
        s.airlift_refused += 1;
    } else if (const auto* nuke_launched = e.get_if<ev::NukeLaunched>()) {
      const auto k = static_cast<usize>(nuke_launched->kind);
      s.nukes_launched += 1;
      s.launches_by_kind[k] += 1;
      s.launch_spent_by_kind[k] += nuke_launched->cost;
      if ((nuke_launched->kind == NukeKind::Atom || nuke_launched->kind == NukeKind::Hydrogen) && is_nation(m, nuke_launched->owner))
        s.nation_bomb_launches += 1;
    } else if (const auto* nuke_aborted = e.get_if<ev::NukeAborted>()) {
      s.aborted_by_kind[static_cast<usize>(nuke_aborted->kind)] += 1;
    } else if (const auto* nuke_intercepted = e.get_if<ev::NukeIntercepted>()) {
      s.intercepted_by_kind[static_cast<usize>(nuke_intercepted->kind)] += 1;
    } else if (e.is<ev::WarheadDelivered>()) {
      s.warheads_delivered += 1;
    } else if (e.is<ev::WarheadLost>()) {
      s.warheads_lost += 1;
    } else if (e.is<ev::Meltdown>()) {
      s.meltdowns += 1;
    } else if (const auto* mirv_split = e.get_if<ev::MirvSplit>()) {
      rain_from_split(s, m, standings, *mirv_split);
    } else if (const auto* nuke_exploded = e.get_if<ev::NukeExploded>()) {
      tally_burst(s, m, standings, *nuke_exploded);
    } else if (e.is<ev::WarshipRetreating>()) {
      s.warships_turned_home += 1;
    } else if (e.is<ev::WarshipDocked>()) {
      s.warships_docked += 1;
    } else if (e.is<ev::WarshipRepaired>()) {
      s.warships_mended += 1;
    } else if (e.is<ev::PortBlockaded>()) {
      s.blockades_begun += 1;
    } else if (e.is<ev::BoatLanded>()) {
      s.boats_landed += 1;
    }
  }
}

void run_stats_update(RunStats& s, const Match& m, std::span<const Event> events) {
  const u32 tick = m.tick;
  earn_income(s, m);
  laser_tick(s, m, events, tick);
  nation_tick(s, m, events, tick);
  airport_rest(s, m);
  ground_and_navy_tick(s, m, events, tick);
  bomb_tick(s, m, events);
  s.stats_ticks += 1;
  const AirRoster roster = air_roster(m);
  wings_tick(s, m, tick, roster);
  air_idle_step(s.air_idle, m, roster);
  main_event_pass(s, m, events, tick);
  after_main_pass(s, m, roster);
}

}  // namespace wq::report
