// The tick-based parts of the run statistics and their own event passes: laser
// runs, the nations' conduct, encirclements and the navy, bombs in flight, the
// wings and airports, and what follows the main pass.
#include <algorithm>
#include <cmath>
#include <set>

#include "wq_report/report_lists.h"
#include "wq_report/run_stats.h"
#include "wq_sim/air/air.h"
#include "wq_sim/air/air_contest.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/research.h"
#include "wq_sim/space/space.h"

namespace wq::report {

using sim::Event;
using sim::Match;
using sim::NukeKind;
using sim::UnitKind;
namespace ev = sim::events;

namespace {

constexpr u32 LATE_TICK = 12000;  // 20:00

// The victim may shoot at craft (Anti-Satellite known) and holds a finished SAM
// Launcher of level 2 or more.
bool holds_asat_sam(const Match& m, u16 victim) {
  if (!knows_research(m, victim, sim::TechId::AntiSatellite)) return false;
  return std::any_of(m.units.begin(), m.units.end(), [victim](const sim::Unit& u) {
    if (!u.alive || u.kind != UnitKind::SamLauncher || u.owner != victim) return false;
    const auto* s = u.data.get_if<sim::UnitData::Structure>();
    return s != nullptr && s->pending == 0 && s->level >= 2;
  });
}

bool designated_craft(const Match& m, u32 slot) {
  if (slot >= m.units.size()) return false;
  const auto* sat = m.units[slot].data.get_if<sim::UnitData::Satellite>();
  return sat != nullptr && std::holds_alternative<sim::SatOrder::Tile>(sat->order.value);
}

void settle_landed(RunStats& s, const LaserRun& run) {
  s.runs_landed += 1;
  if (run.designated) s.designated_landed += 1;
  if (run.designated && run.on_asat_realm) s.asat_landed += 1;
}

void laser_pass(RunStats& s, const Match& m, std::span<const Event> events, u32 tick) {
  for (const Event& e : events) {
    if (const auto* strike_warned = e.get_if<ev::StrikeWarned>()) {
      const bool designated = designated_craft(m, strike_warned->unit);
      const bool asat = designated && holds_asat_sam(m, strike_warned->victim);
      s.runs_told += 1;
      if (designated) s.designated_told += 1;
      if (asat) s.asat_told += 1;
      s.laser_runs[{strike_warned->owner, strike_warned->at}] = LaserRun{strike_warned->unit, tick, strike_warned->victim, designated, asat, false, false};
    } else if (const auto* sweep_started = e.get_if<ev::SweepStarted>()) {
      if (!sweep_started->from_high) continue;
      if (tick >= LATE_TICK) s.strikes_after_20 += 1;
      const auto it = s.laser_runs.find({sweep_started->owner, tick});
      bool landed = false;
      if (it != s.laser_runs.end()) {
        const LaserRun run = it->second;
        s.laser_runs.erase(it);
        if (run.victim == sweep_started->victim && run.told + 120 <= tick) {
          settle_landed(s, run);
          landed = true;
        }
      }
      if (!landed) s.strikes_untold += 1;
    } else if (const auto* satellite_shot_at = e.get_if<ev::SatelliteShotAt>()) {
      if (!satellite_shot_at->hit) continue;
      const auto first = std::find_if(s.laser_runs.begin(), s.laser_runs.end(),
                                      [satellite_shot_at](const auto& entry) { return entry.second.unit == satellite_shot_at->unit; });
      if (first == s.laser_runs.end()) continue;
      const auto it = s.laser_runs.find({satellite_shot_at->owner, first->first.second});
      if (it == s.laser_runs.end()) continue;
      const LaserRun run = it->second;
      s.laser_runs.erase(it);
      s.runs_intercepted += 1;
      if (run.designated) s.designated_intercepted += 1;
      if (run.designated && run.on_asat_realm) s.asat_intercepted += 1;
    } else if (const auto* laser_aimed = e.get_if<ev::LaserAimed>()) {
      for (auto& [key, run] : s.laser_runs) {
        if (key.first == laser_aimed->owner) run.re_aimed = true;
      }
    } else if (const auto* laser_aim_lapsed = e.get_if<ev::LaserAimLapsed>()) {
      if (laser_aim_lapsed->unit >= m.units.size() || m.units[laser_aim_lapsed->unit].kind != UnitKind::Satellite) continue;
      const u16 o = laser_aim_lapsed->tile < m.tile_owner.size() ? m.tile_owner[laser_aim_lapsed->tile] : 0;
      if (o == 0 || o == laser_aim_lapsed->owner || pair_blocked_either_way(m, laser_aim_lapsed->owner, o))
        s.aims_lapsed_ground_changed += 1;
      else
        s.aims_lapsed_not_hostile += 1;
      for (auto& [key, run] : s.laser_runs) {
        if (key.first == laser_aim_lapsed->owner) run.aim_lapsed = true;
      }
    }
  }
}

void call_off_runs(RunStats& s, const Match& m, u32 tick) {
  for (auto it = s.laser_runs.begin(); it != s.laser_runs.end();) {
    if (it->first.second >= tick) {
      ++it;
      continue;
    }
    const LaserRun& run = it->second;
    s.runs_called_off += 1;
    if (run.re_aimed && run.aim_lapsed)
      s.called_off_reaimed_after_lapse += 1;
    else if (run.re_aimed)
      s.called_off_reaimed_no_lapse += 1;
    else if (pair_blocked_either_way(m, it->first.first, run.victim))
      s.called_off_nothing_to_burn += 1;
    else
      s.called_off_no_longer_hostile += 1;
    it = s.laser_runs.erase(it);
  }
}

bool broke_with(const std::vector<BrokenAlliance>& list, u16 by, u16 with, usize& at) {
  for (usize i = 0; i < list.size(); ++i) {
    if (list[i].by == by && list[i].with == with) {
      at = i;
      return true;
    }
  }
  return false;
}

// A nation's atom or hydrogen launch: how many ready SAM discs of other realms
// its bomb's straight path crosses.
void nation_bomb_discs(RunStats& s, const Match& m, const ev::NukeLaunched& x) {
  for (usize i = m.units.size(); i-- > 0;) {
    const sim::Unit& u = m.units[i];
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!u.alive || u.owner != x.owner || n == nullptr || n->kind != x.kind || n->target != x.target) continue;
    u32 crossed = 0;
    const u32 w = m.map->width;
    const f64 ax = static_cast<f64>(n->from % w) + 0.5, ay = static_cast<f64>(n->from / w) + 0.5;
    const f64 bx = static_cast<f64>(n->target % w) + 0.5, by = static_cast<f64>(n->target / w) + 0.5;
    for (const sim::Unit& sam : m.units) {
      if (!sam.alive || sam.kind != UnitKind::SamLauncher || sam.owner == x.owner) continue;
      if (sim::realms_are_friends(m, sam.owner, x.owner)) continue;
      const auto* st = sam.data.get_if<sim::UnitData::Structure>();
      if (st == nullptr || st->pending != 0) continue;
      const f64 px = static_cast<f64>(sam.tile % w) + 0.5, py = static_cast<f64>(sam.tile / w) + 0.5;
      // The nearest point of the segment to the launcher.
      const f64 dx = bx - ax, dy = by - ay;
      const f64 len2 = dx * dx + dy * dy;
      f64 t = len2 > 0.0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const f64 cx = ax + t * dx - px, cy = ay + t * dy - py;
      const f64 reach = report::sam_reach(m, sam);
      if (cx * cx + cy * cy <= reach * reach) crossed += 1;
    }
    s.nation_bomb_discs[std::min<u32>(crossed, 2)] += 1;
    return;
  }
}

}  // namespace

void laser_tick(RunStats& s, const Match& m, std::span<const Event> events, u32 tick) {
  if (tick >= LATE_TICK) {
    std::set<u16> at_war;
    for (const sim::AttackState& a : m.attacks) {
      if (a.finished || a.target == 0) continue;
      at_war.insert(a.attacker);
      at_war.insert(a.target);
    }
    for (const u16 r : at_war) {
      if (sim::laser_satellite_of(m, r)) s.war_laser_realm_ticks += 1;
    }
  }
  laser_pass(s, m, events, tick);
  call_off_runs(s, m, tick);
}

void nation_tick(RunStats& s, const Match& m, std::span<const Event> events, u32 tick) {
  for (const sim::AttackState& a : m.attacks) {
    if (a.retreat_kind == sim::NO_RETREAT || !is_nation(m, a.attacker)) continue;
    if (!s.retreat_seen.insert(a.id).second) continue;
    const i32 why = a.retreat_kind;
    s.nation_retreats[why == 1 ? 0 : why == 3 ? 1 : 2] += 1;
  }
  bool marked = false;
  for (const Event& e : events) {
    const bool mark = marked;
    marked = false;
    if (const auto* attack_started = e.get_if<ev::AttackStarted>()) {
      usize at = 0;
      if (broke_with(s.broken_alliances, attack_started->attacker, attack_started->target, at)) {
        s.broken_alliances.erase(s.broken_alliances.begin() + static_cast<std::ptrdiff_t>(at));
        s.pushes_on_ex_ally += 1;
      }
    } else if (const auto* alliance_broken = e.get_if<ev::AllianceBroken>()) {
      if (!is_nation(m, alliance_broken->by)) continue;
      s.nation_alliances_broken += 1;
      s.broken_alliances.push_back({alliance_broken->by, alliance_broken->with, tick});
    } else if (const auto* unit_built = e.get_if<ev::UnitBuilt>()) {
      if (unit_built->kind == UnitKind::SamLauncher && is_nation(m, unit_built->owner) && !m.players[unit_built->owner].outsider)
        s.nation_sams_built += 1;
    } else if (const auto* attack_ended = e.get_if<ev::AttackEnded>()) {
      if (!attack_ended->retreating || !is_nation(m, attack_ended->attacker)) continue;
      s.retreat_troops_home += attack_ended->survivors;
      s.retreat_troops_lost += attack_ended->lost;
    } else if (const auto* embargo = e.get_if<ev::Embargo>()) {
      if (embargo->on && is_nation(m, embargo->by)) s.nation_embargoes += 1;
    } else if (const auto* sweep_started = e.get_if<ev::SweepStarted>()) {
      if (sweep_started->from_high && is_nation(m, sweep_started->owner) && !sim::attack_between(m, sweep_started->owner, sweep_started->victim))
        s.nation_strikes_between_pushes += 1;
    } else if (const auto* nuke_launched = e.get_if<ev::NukeLaunched>()) {
      if ((nuke_launched->kind == NukeKind::Atom || nuke_launched->kind == NukeKind::Hydrogen) && is_nation(m, nuke_launched->owner))
        nation_bomb_discs(s, m, *nuke_launched);
    } else if (const auto* sam_fired = e.get_if<ev::SamFired>()) {
      marked = sam_fired->hit && std::holds_alternative<sim::SamAim::Flight>(sam_fired->aim.value);
    } else if (const auto* flight_hit = e.get_if<ev::FlightHit>()) {
      if (mark) s.airport_line_planes_lost_to_sams += flight_hit->lost;
    }
  }
  std::erase_if(s.broken_alliances, [tick](const BrokenAlliance& b) { return b.tick + 1200 <= tick; });
}

void airport_rest(RunStats& s, const Match& m) {
  for (const auto& [tile, hangar] : m.air->airport_hangars) {
    const bool resting = hangar.grounded != 0;
    const auto [it, fresh] = s.airport_resting.try_emplace(tile, resting);
    if (fresh || it->second == resting) continue;
    it->second = resting;
    (resting ? s.airports_resting : s.airports_flying_again) += 1;
  }
}

void ground_and_navy_tick(RunStats& s, const Match& m, std::span<const Event> events, u32 tick) {
  // Encirclements.
  for (usize i = 0; i < events.size(); ++i) {
    const auto* x = events[i].get_if<ev::Encircled>();
    if (x == nullptr) continue;
    bool whole = false;
    for (usize j = i + 1; j < events.size() && !whole; ++j) {
      const auto* c = events[j].get_if<ev::PlayerConquered>();
      whole = c != nullptr && c->victim == x->victim && c->by == x->by;
    }
    const sim::RealmKind kind = x->victim < m.players.size() ? m.players[x->victim].kind : sim::RealmKind::Tribe;
    EncircledByKind& b = s.encircled[kind == sim::RealmKind::Tribe ? 0 : kind == sim::RealmKind::Nation ? 1 : 2];
    b.pockets += 1;
    b.tiles += x->tiles;
    if (whole) b.taken_whole += 1;
    keep_largest_encirclements(s.largest_pockets, {x->tiles, tick, x->victim, x->by, x->at});
  }
  // The navy guard pass.
  for (const Event& e : events) {
    if (const auto* unit_built = e.get_if<ev::UnitBuilt>()) {
      if (unit_built->kind == UnitKind::Warship && !(unit_built->owner < m.players.size() && m.players[unit_built->owner].outsider))
        s.guard_warships_bought += 1;
    } else if (const auto* boat_launched = e.get_if<ev::BoatLaunched>()) {
      s.guard_boats_launched += 1;
      for (usize i = m.units.size(); i-- > 0;) {
        const sim::Unit& u = m.units[i];
        const auto* t = u.data.get_if<sim::UnitData::Transport>();
        if (u.alive && u.owner == boat_launched->owner && t != nullptr && t->landing == boat_launched->tile) {
          s.guard_boat_troops_launched += t->troops;
          break;
        }
      }
    } else if (const auto* unit_captured = e.get_if<ev::UnitCaptured>()) {
      if (unit_captured->kind == UnitKind::TradeShip) s.guard_merchants_taken += 1;
    } else if (const auto* boat_landed = e.get_if<ev::BoatLanded>()) {
      s.guard_boats_landed += 1;
      s.guard_boat_troops_landed += boat_landed->troops;
    } else if (e.is<ev::WarshipRetreating>()) {
      s.guard_warships_turned_home += 1;
    } else if (e.is<ev::PortBlockaded>()) {
      s.guard_blockades += 1;
    } else if (const auto* unit_destroyed = e.get_if<ev::UnitDestroyed>()) {
      if (unit_destroyed->kind == UnitKind::Warship) s.guard_warships_sunk += 1;
      if (unit_destroyed->kind == UnitKind::Transport && unit_destroyed->by != 0 && unit_destroyed->by != unit_destroyed->owner) {
        s.guard_boats_sunk += 1;
        s.guard_boat_troops_sunk += unit_destroyed->troops;
      }
    }
  }
  // The warship patrol, every tenth tick.
  if (tick % 10 == 0) {
    std::map<u32, PatrolSample> samples;
    for (usize i = 0; i < m.units.size(); ++i) {
      const sim::Unit& u = m.units[i];
      const auto* w = u.data.get_if<sim::UnitData::Warship>();
      if (!u.alive || u.kind != UnitKind::Warship || w == nullptr) continue;
      if (!std::holds_alternative<sim::ShipMend::Patrol>(w->mend.value)) continue;
      const u32 id = sim::unit_id_of(m, static_cast<u32>(i));
      const f64 d = tile_distance(m, u.tile, w->patrol_center);
      const f64 leash = sim::rocketry(m, u.owner) ? 150.0 : 100.0;
      if (const auto it = s.patrol_samples.find(id); it != s.patrol_samples.end() && it->second.center == w->patrol_center) {
        if (it->second.distance <= 100.0) s.patrol_excursion_max = std::max(s.patrol_excursion_max, d);
        if (it->second.distance <= leash) s.patrol_past_leash_max = std::max(s.patrol_past_leash_max, d - leash);
      }
      s.patrol_distance_sum += d;
      s.patrol_sample_count += 1;
      s.patrol_distance_max = std::max(s.patrol_distance_max, d);
      if (!w->path.empty()) s.patrol_chasing += 1;
      samples[id] = {w->patrol_center, d};
    }
    s.patrol_samples = std::move(samples);
  }
  // Troop trains.
  for (const Event& e : events) {
    const auto* x = e.get_if<ev::TroopsDelivered>();
    if (x == nullptr) continue;
    const sim::Culture culture = sim::realm_culture(m, x->owner);
    const sim::HeritageProject* h = sim::culture_heritage(culture);
    const bool heritage = h != nullptr && m.settings.cultures && sim::heritage_strengthens(m, x->owner, sim::pick_building(h->path));
    const u8 c = static_cast<u8>(culture);
    auto line = std::find_if(s.troop_trains.begin(), s.troop_trains.end(), [c, heritage](const TroopTrainLine& l) {
      return l.culture == c && l.heritage == heritage;
    });
    if (line == s.troop_trains.end()) line = s.troop_trains.insert(s.troop_trains.end(), {0.0, 0, heritage, c, 0.0});
    line->count += 1;
    line->troops_sum += x->troops;
    line->largest = std::max(line->largest, x->troops);
  }
}

void bomb_tick(RunStats& s, const Match& m, std::span<const Event> events) {
  for (const Event& e : events) {
    const auto* x = e.get_if<ev::SamFired>();
    if (x != nullptr && std::holds_alternative<sim::SamAim::CargoPlane>(x->aim.value)) s.cargo_plane_shots += 1;
  }
  struct LiveBomb {
    f64 x = 0.0, y = 0.0;
    u32 target = 0;
    u16 target_owner = 0;
    bool doomed = false;
  };
  std::map<u32, LiveBomb> live;
  for (usize i = 0; i < m.units.size(); ++i) {
    const sim::Unit& u = m.units[i];
    const auto* n = u.data.get_if<sim::UnitData::Nuke>();
    if (!u.alive || u.kind != UnitKind::Nuke || n == nullptr) continue;
    if (n->kind != NukeKind::Atom && n->kind != NukeKind::Hydrogen) continue;
    live[sim::unit_id_of(m, static_cast<u32>(i))] = {n->x, n->y, n->target, n->target_owner, n->doomed_at != 0};
  }
  if (!live.empty()) {
    for (const Event& e : events) {
      const auto* x = e.get_if<ev::SamFired>();
      const auto* aim = x != nullptr ? std::get_if<sim::SamAim::Nuke>(&x->aim.value) : nullptr;
      if (aim == nullptr || (aim->kind != NukeKind::Atom && aim->kind != NukeKind::Hydrogen)) continue;
      const auto bomb = std::find_if(live.begin(), live.end(),
                                     [x](const auto& b) { return b.second.x == x->x && b.second.y == x->y; });
      if (bomb == live.end()) continue;
      s.sam_rolls += 1;
      const u16 to = bomb->second.target_owner;
      if (to != x->owner && (to == 0 || !sim::realms_are_friends(m, x->owner, to))) s.third_party_rolls += 1;
      auto [watch, fresh] = s.bomb_watch.try_emplace(bomb->first, BombWatch{0, 0, to, false});
      (void)fresh;
      watch->second.rolls += 1;
    }
  }
  for (const auto& [id, b] : live) {
    BombWatch& w = s.bomb_watch[id];
    w.target = b.target;
    w.target_owner = b.target_owner;
    w.doomed = b.doomed;
  }
  for (auto it = s.bomb_watch.begin(); it != s.bomb_watch.end();) {
    if (live.contains(it->first)) {
      ++it;
      continue;
    }
    const BombWatch& w = it->second;
    s.bombs_ended += 1;
    if (w.rolls > 1) s.rolled_twice += 1;
    if (!w.doomed) {
      s.bombs_burst += 1;
      if (w.rolls == 0 && w.target_owner != 0) {
        const bool covered = std::any_of(m.units.begin(), m.units.end(), [&m, &w](const sim::Unit& sam) {
          if (!sam.alive || sam.kind != UnitKind::SamLauncher) return false;
          const auto* st = sam.data.get_if<sim::UnitData::Structure>();
          if (st == nullptr || st->level == 0) return false;
          if (sam.owner != w.target_owner && !sim::realms_are_friends(m, sam.owner, w.target_owner)) return false;
          return report::sam_reach(m, sam) >= tile_distance(m, sam.tile, w.target);
        });
        if (covered) s.burst_unshot_covered += 1;
      }
    }
    it = s.bomb_watch.erase(it);
  }
}

void wings_tick(RunStats& s, const Match& m, u32 tick, const AirRoster& roster) {
  // Planes on station, by (owner, attack id).
  std::map<std::pair<u16, u32>, u32> on_station;
  for (const AirRoster::Wing& g : roster.wings) {
    if (const auto* job = on_station_job(*g.unit)) on_station[{g.unit->owner, job->attack}] += g.wing->planes;
  }
  const u32 w = m.map->width;
  auto centre_of = [w](u32 tile) {
    return std::pair<f64, f64>{static_cast<f64>(tile % w) + 0.5, static_cast<f64>(tile / w) + 0.5};
  };
  auto usable = [&m](const sim::Unit& u) {
    if (!u.alive || u.kind != UnitKind::Airport || !m.air->airport_hangars.contains(u.tile)) return false;
    const auto* st = u.data.get_if<sim::UnitData::Structure>();
    return st != nullptr && st->pending == 0;
  };
  // The airport stock, every tenth tick.
  if (tick % 10 == 0) {
    std::map<u32, f64> airborne;
    for (const AirRoster::Wing& g : roster.wings) airborne[g.wing->home] += g.wing->planes;
    const std::vector<FrontCentreEntry> fronts = running_front_centres(m);
    for (const sim::Unit* a : roster.airports) {
      const sim::Unit& u = *a;
      if (!usable(u)) continue;
      const f64 parked = m.air->airport_hangars.at(u.tile).stock;
      const auto it = airborne.find(u.tile);
      const f64 all = parked + (it != airborne.end() ? it->second : 0.0);
      s.hangar_planes += parked;
      s.all_planes += all;
      const std::pair<f64, f64> at = centre_of(u.tile);
      const f64 ax = at.first, ay = at.second;
      const f64 reach = sim::structure_reach(m, u.tile);
      const bool near_front = std::any_of(fronts.begin(), fronts.end(), [&](const FrontCentreEntry& f) {
        if (f.attacker != u.owner && f.target != u.owner) return false;
        const f64 dx = f.x - ax, dy = f.y - ay;
        return dx * dx + dy * dy <= reach * reach;
      });
      if (near_front) {
        s.front_hangar_planes += parked;
        s.front_all_planes += all;
      }
    }
  }
  // Planes past the need.
  std::map<std::pair<u16, u32>, f64> surplus;
  for (const auto& [key, planes] : on_station) {
    const u32 attack = key.second;
    const auto a = std::find_if(m.attacks.begin(), m.attacks.end(),
                                [attack](const sim::AttackState& x) { return x.id == attack && !x.finished; });
    if (a == m.attacks.end()) continue;
    const u16 other = a->attacker == key.first ? a->target : a->attacker;
    const std::optional<u16> focus = sim::air_focus_fighting(m, key.first);
    const f64 need = sim::air_pace_figure(m, key.first, *a, focus == other);
    s.planes_past_need_sum += std::max(static_cast<f64>(planes) - need, 0.0);
    s.station_samples += 1;
    surplus[key] = static_cast<f64>(planes) - need;
  }
  // Air fronts: the realms' reach circles, and the circles of their free wings.
  struct Circle {
    f64 x, y, r2;
  };
  std::map<u16, std::vector<Circle>> circles, free;
  auto circle_of = [&](u32 tile) {
    const auto [x, y] = centre_of(tile);
    const f64 reach = sim::structure_reach(m, tile);
    return Circle{x, y, reach * reach};
  };
  const std::vector<u32> ready = sim::airports_ready(m);
  for (const sim::Unit* a : roster.airports) {
    const sim::Unit& u = *a;
    if (!usable(u)) continue;
    circles[u.owner].push_back(circle_of(u.tile));
    if (std::find(ready.begin(), ready.end(), u.tile) != ready.end()) free[u.owner].push_back(circle_of(u.tile));
  }
  for (const AirRoster::Wing& g : roster.wings) {
    const sim::Unit& u = *g.unit;
    const sim::UnitData::Fighter* f = g.wing;
    const auto* job = std::get_if<sim::FighterJob::Support>(&f->job.value);
    const bool idle = std::holds_alternative<sim::FighterJob::Patrol>(f->job.value);
    const auto spare = job != nullptr ? surplus.find({u.owner, job->attack}) : surplus.end();
    if (idle || (spare != surplus.end() && spare->second >= 10.0)) free[u.owner].push_back(circle_of(f->home));
  }
  auto inside = [](const std::vector<Circle>& list, f64 x, f64 y) {
    return std::any_of(list.begin(), list.end(), [x, y](const Circle& c) {
      const f64 dx = x - c.x, dy = y - c.y;
      return dx * dx + dy * dy <= c.r2;
    });
  };
  if (circles.empty()) return;
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.troops < 1.0 || a.target == 0) continue;
    if (!circles.contains(a.attacker) && !circles.contains(a.target)) continue;
    const auto centre = sim::attack_front_centre(m, a);
    if (!centre) continue;
    for (const u16 side : {a.attacker, a.target}) {
      const auto c = circles.find(side);
      if (c == circles.end() || !inside(c->second, centre->x, centre->y)) continue;
      const auto f = free.find(side);
      const u32 unserved =
          on_station.contains({side, a.id}) ? 0 : (f != free.end() && inside(f->second, centre->x, centre->y) ? 1 : 0);
      s.fronts_in_reach += 1;
      s.fronts_unserved += unserved;
      if (tick >= a.started_at + 100) {
        s.fronts_in_reach_late += 1;
        s.fronts_unserved_late += unserved;
      }
    }
  }
}

void after_main_pass(RunStats& s, const Match& m, const AirRoster& roster) {
  // Landing attacks.
  for (const sim::AttackState& a : m.attacks) {
    if ((a.flags & sim::ATTACK_LANDING) == 0) continue;
    LandingWatch& l = s.landing_attacks[a.id];
    l.ticks += 1;
    l.tiles_taken = a.taken;
  }
  // Air cover.
  for (const auto& [id, value] : m.air->air_balance) {
    (void)id;
    s.cover_attack_ticks += 1;
    s.cover_sum += value < 0.0 ? -value : value;
  }
  // Sweeps and contested airports.
  std::vector<sim::ContestWing> wings;
  for (const AirRoster::Wing& g : roster.wings) {
    const sim::UnitData::Fighter* f = g.wing;
    if (std::holds_alternative<sim::FighterJob::Sweep>(f->job.value)) s.sweep_fighter_ticks += 1;
    if (const std::optional<sim::ContestWing> w = sim::contest_wing(*g.unit)) wings.push_back(*w);
  }
  if (!wings.empty()) {
    const sim::ContestSky sky(*m.map, wings);
    for (const sim::Unit* a : roster.airports) {
      if (sky.contested(m, a->tile)) s.contested_airport_ticks += 1;
    }
  }
  // Own-side cover.
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.target == 0) continue;
    const auto it = m.air->air_balance.find(a.id);
    const f64 c = it != m.air->air_balance.end() ? it->second : 0.0;
    const std::array<std::pair<u16, u16>, 2> sides{{{a.attacker, a.target}, {a.target, a.attacker}}};
    for (usize i = 0; i < 2; ++i) {
      const auto [side, other] = sides[i];
      const std::optional<u16> f = sim::air_focus_fighting(m, side);
      SideCover& bucket = s.side_cover[!f ? 2 : *f == other ? 0 : 1];
      bucket.side_ticks += 1;
      bucket.cover_sum += i == 0 ? c : -c;
    }
  }
}

}  // namespace wq::report
