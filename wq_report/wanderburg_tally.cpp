#include "wq_report/wanderburg_tally.h"

#include <algorithm>
#include <limits>

#include "wq_report/report.h"
#include "wq_report/report_lists.h"
#include "wq_report/run_stats.h"
#include "wq_sim/bots/nation.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/fronts.h"

namespace wq::report {

using sim::Match;
using sim::Unit;
using sim::UnitKind;
namespace ev = sim::events;
using FortressData = sim::UnitData::Fortress;

namespace {

constexpr u32 FALL_WINDOW = 600;    // a capture back within this many ticks flips the hull back
constexpr u32 BURN_WINDOW = 599;    // an attack this many ticks after a burn answers it
constexpr u32 SETTLE_TICKS = 3000;  // an arrival at a front settles after five minutes
constexpr f64 REACH = 60.0;         // gun reach and the yard's distance, in tiles
constexpr std::string_view AT_PEACE = "you are at peace with them";

// The tick's findings that the hull ledger consumes.
struct Loss {
  u32 tile = 0;
  u16 owner = 0;
  std::string_view fate;
};
struct Kill {
  u32 tile = 0;
  u16 owner = 0;
  usize slot = 0;
};
struct Scratch {
  std::set<u16> conquered;
  std::set<u16> died;
  std::set<u32> built;
  std::set<u32> rolled;
  std::map<u32, std::pair<u32, f64>> blows;  // slot -> (count, damage)
  std::vector<Loss> losses;
  std::vector<Kill> kills;
  std::set<std::pair<u16, u32>> doomed;  // (owner, tile)
  std::map<u16, u32> live_records;       // realm -> open records of live hulls
};

const FortressData* fortress_data(const Unit& u) { return u.data.get_if<FortressData>(); }

bool is_live_hull(const Unit& u) { return u.alive && u.kind == UnitKind::Fortress; }

// A slot of the strike totals and the fate text of a hull destroyed by the cause.
std::pair<usize, std::string_view> strike_slot(const sim::FortressHitCause& cause, bool own_bomb) {
  if (const auto* bomb = std::get_if<sim::FortressHitCause::Bomb>(&cause.value)) {
    switch (bomb->kind) {
      case sim::NukeKind::Atom: return {0, own_bomb ? "caught in its own realm's bomb" : "bombed (atom)"};
      case sim::NukeKind::Hydrogen: return {1, own_bomb ? "caught in its own realm's bomb" : "bombed (hydrogen)"};
      default: return {2, own_bomb ? "caught in its own realm's bomb" : "bombed (MIRV warhead)"};
    }
  }
  if (std::holds_alternative<sim::FortressHitCause::Shell>(cause.value)) return {3, "shelled by warships"};
  if (std::holds_alternative<sim::FortressHitCause::Orbital>(cause.value)) return {4, "burned by an orbital laser"};
  return {5, "struck down by another hull's gun"};
}

usize strike_tiles_slot(u32 tiles) {
  if (tiles <= 1) return 0;
  if (tiles <= 4) return 1;
  if (tiles <= 8) return 2;
  if (tiles <= 16) return 3;
  if (tiles <= 24) return 4;
  if (tiles <= 47) return 5;
  return 6;
}

bool is_friend(const Match& m, u16 a, u16 b) { return sim::realms_are_friends(m, a, b); }

// An unfinished attack on a realm (not free land) that is not the attacker's friend.
bool running_front(const Match& m, const sim::AttackState& a) {
  return !a.finished && a.target != 0 && !is_friend(m, a.attacker, a.target);
}

void record_fall(WanderburgTally& tally, const HullRecord& hull, u32 now) {
  std::optional<u32>& quickest = tally.quickest_fall[hull.struck_since_whole ? 1 : 0];
  const u32 fall = now - hull.last_whole_tick;
  quickest = quickest ? std::min(*quickest, fall) : fall;
}

void count_fate(WanderburgTally& tally, const HullRecord& hull, std::string_view fate, const Scratch& s) {
  if (fate == "scuttled") ++tally.lost_scuttled;
  else if (fate == "bombed (atom)") ++tally.lost_atom;
  else if (fate == "bombed (hydrogen)") ++tally.lost_hydrogen;
  else if (fate == "bombed (MIRV warhead)") ++tally.lost_mirv;
  else if (fate == "shelled by warships") ++tally.lost_shells;
  else if (fate == "burned by an orbital laser") ++tally.lost_orbital;
  else if (fate == "struck down by another hull's gun") ++tally.lost_hull_gun;
  else if (fate == "caught in its own realm's bomb") ++tally.lost_own_bomb;
  else if (fate == "went down with its realm") ++tally.lost_with_realm;
  else if (fate == "wrecked by a captor that had one") ++tally.lost_to_captor;
  else if (fate == "wrecked by a conqueror that had one") {
    ++tally.lost_to_captor;
    ++tally.lost_to_conqueror;
  } else if (fate == "scrapped on its yard") {
    ++tally.scrapped_on_yard;
    if (s.conquered.contains(hull.owner) || s.died.contains(hull.owner)) ++tally.scrapped_with_realm;
  } else {
    ++tally.lost_other;
  }
}

// ---------------------------------------------------------------- the event pass

void apply_event(WanderburgTally& tally, const Match& m, const sim::Event& e, Scratch& s) {
  const u32 now = m.tick;
  const auto laser = [&](bool from_high) -> LaserTally& { return tally.lasers[from_high ? 0 : 1]; };
  if (const auto* a = e.get_if<ev::AttackStarted>()) {
    const auto it = tally.laser_burns.find({a->attacker, a->target});
    if (it != tally.laser_burns.end()) {
      const u32 age = now >= it->second.first ? now - it->second.first : 0;
      if (age <= BURN_WINDOW) {
        ++tally.attacks_on_burner;
        if (!it->second.second) ++tally.attacks_on_burner_at_peace;
      }
    }
  } else if (const auto* c = e.get_if<ev::PlayerConquered>()) {
    s.conquered.insert(c->victim);
  } else if (const auto* d = e.get_if<ev::PlayerDied>()) {
    s.died.insert(d->player);
  } else if (const auto* b = e.get_if<ev::UnitBuilt>()) {
    if (b->kind != UnitKind::Fortress) return;
    s.built.insert(b->unit);
    ++tally.built;
    const std::optional<u32> front = sim::attack_front_measure(m, b->owner);
    if (front && b->tile < m.map->land_labels.size() && m.map->land_labels[b->tile] == *front) {
      ++tally.built_on_front_landmass;
    }
    const std::optional<f64> yard = nearest_foe_border_distance(m, b->owner, b->tile);
    ++(yard && *yard < REACH ? tally.yards_near : tally.yards_far);
  } else if (const auto* up = e.get_if<ev::UnitUpgraded>()) {
    if (up->kind == UnitKind::Fortress && (up->level == 2 || up->level == 3)) ++tally.refits_bought[up->level - 2];
  } else if (const auto* r = e.get_if<ev::FortressRefitted>()) {
    if (r->level == 2 || r->level == 3) ++tally.refits_finished[r->level - 2];
  } else if (const auto* lapse = e.get_if<ev::LaserAimLapsed>()) {
    ++tally.aims_lapsed;
    const sim::Refusal why = sim::check_hold_gun(m, lapse->owner, lapse->tile);
    if (why && *why == AT_PEACE) ++tally.aims_lapsed_at_peace;
  } else if (e.is<ev::LaserHuntLapsed>()) {
    ++tally.hunts_lapsed;
  } else if (const auto* at = e.get_if<ev::AttackTick>()) {
    if (!at->lead) return;
    if (at->inside.first > 0.0 || at->inside.second > 0.0) {
      tally.exchange_inside.first += at->inside.first;
      tally.exchange_inside.second += at->inside.second;
      ++tally.exchange_ticks_inside;
    }
    if (at->outside.first > 0.0 || at->outside.second > 0.0) {
      tally.exchange_outside.first += at->outside.first;
      tally.exchange_outside.second += at->outside.second;
      ++tally.exchange_ticks_outside;
    }
  } else if (const auto* sw = e.get_if<ev::SweepStarted>()) {
    tally.laser_burns[{sw->victim, sw->owner}] = {now, sim::attack_between(m, sw->victim, sw->owner)};
    LaserTally& l = laser(sw->from_high);
    ++l.sweeps_started;
    ++(sw->attack ? l.sweeps_on_carriers : l.sweeps_on_ground);
  } else if (const auto* st = e.get_if<ev::OrbitalStrike>()) {
    LaserTally& l = laser(st->from_high);
    ++l.strikes_ended;
    l.killed += st->killed;
    l.planned += st->planned;
    if (!st->attack) {
      l.killed_on_ground += st->killed;
      l.planned_on_ground += st->planned;
    }
    l.killed_per_strike.push_back(st->killed);
    if (st->tiles > 0) ++l.strike_tiles[strike_tiles_slot(st->tiles)];
  } else if (const auto* fl = e.get_if<ev::BeamFlattened>()) {
    ++laser(fl->from_high).flattened_by_kind[fl->kind];
  } else if (const auto* lost = e.get_if<ev::BeamLevelLost>()) {
    ++tally.lasers[1].levels_lost_by_kind[lost->kind];
  } else if (const auto* br = e.get_if<ev::Breached>()) {
    ++tally.breaches_cut;
    const bool push = std::any_of(m.attacks.begin(), m.attacks.end(), [&](const sim::AttackState& run) {
      return !run.finished && run.attacker == br->owner && run.target == br->victim &&
             run.retreat_kind == sim::NO_RETREAT;
    });
    ++(push ? tally.breaches_with_push : tally.breaches_without_push);
    tally.breach_push[{br->owner, br->victim, br->ends}] = push;
  } else if (e.is<ev::FortressOrdered>()) {
    ++tally.marches_sent;
  } else if (e.is<ev::FortressHalted>()) {
    ++tally.marches_halted;
  } else if (const auto* ready = e.get_if<ev::FortressReady>()) {
    ++tally.rolled_off;
    s.rolled.insert(ready->unit);
  } else if (const auto* sc = e.get_if<ev::FortressScrapped>()) {
    s.losses.push_back({sc->tile, sc->owner, "scrapped on its yard"});
  } else if (const auto* wr = e.get_if<ev::FortressWrecked>()) {
    s.losses.push_back({wr->tile, wr->from,
                        s.conquered.contains(wr->from) ? "wrecked by a conqueror that had one"
                                                       : "wrecked by a captor that had one"});
  } else if (const auto* doom = e.get_if<ev::FortressDoomed>()) {
    ++tally.set_on_fire;
    s.doomed.insert({doom->owner, doom->tile});
  } else if (e.is<ev::FortressDoused>()) {
    ++tally.fires_put_out;
  } else if (const auto* back = e.get_if<ev::FortressRetaken>()) {
    ++tally.retaken_cold;
    if (back->owner < m.players.size() && m.players[back->owner].kind == sim::RealmKind::Nation) {
      ++tally.retaken_cold_by_nations;
    }
  } else if (const auto* hit = e.get_if<ev::FortressHit>()) {
    const usize slot = strike_slot(hit->cause, false).first;
    ++tally.strikes[slot].count;
    tally.strikes[slot].damage += hit->damage;
    auto& [count, damage] = s.blows[hit->unit];
    ++count;
    damage += hit->damage;
  } else if (const auto* gone = e.get_if<ev::FortressDestroyed>()) {
    const auto [slot, fate] = strike_slot(gone->cause, gone->by == gone->owner);
    ++tally.strikes[slot].count;
    s.losses.push_back({gone->tile, gone->owner, fate});
    s.kills.push_back({gone->tile, gone->owner, slot});
  } else if (const auto* ud = e.get_if<ev::UnitDestroyed>()) {
    if (ud->kind != UnitKind::Fortress) return;
    const bool realm_gone = ud->owner >= m.players.size() || !m.players[ud->owner].alive;
    std::string_view fate = "lost";
    if (s.died.contains(ud->owner) || (ud->by == 0 && realm_gone)) fate = "went down with its realm";
    else if (ud->by == ud->owner) fate = "scuttled";
    s.losses.push_back({ud->tile, ud->owner, fate});
  } else if (const auto* no = e.get_if<ev::Refused>()) {
    if (no->reason == "no way through") ++tally.refused_no_way;
    else if (no->reason == "it cannot cross the sea") ++tally.refused_sea;
    else if (no->reason == AT_PEACE) ++tally.refused_at_peace;
  }
}

// ---------------------------------------------------------------- the hull ledger

void register_hulls(WanderburgTally& tally, const Match& m, const Scratch& s) {
  const std::set<u32> tracked = tracked_hull_ids(tally.hulls);
  for (const u32 slot : untracked_hull_ids(m.units, s.built, tracked)) {
    const Unit& u = m.units[slot];
    const FortressData* f = fortress_data(u);
    if (f == nullptr) continue;
    HullRecord h;
    h.built_in_run = s.built.contains(slot);
    h.first_seen = m.tick;
    h.last_health = f->health;
    h.unit_index = slot;
    h.level = f->level;
    h.last_whole_tick = f->health >= sim::fortress_full_health(m, slot) ? m.tick : m.tick - 1;
    h.builder = h.owner = u.owner;
    tally.hulls.push_back(std::move(h));
  }
}

// The hull's owner is attacker or target of an unfinished attack whose front lies in its disc.
template <class Pred>
bool front_in_disc(const Match& m, u32 tile, Pred pred) {
  return std::any_of(m.attacks.begin(), m.attacks.end(), [&](const sim::AttackState& a) {
    return !a.finished && pred(a) && front_near_tile(m, a, tile);
  });
}

// The distance to the nearest front tile of the owner's unfinished attacks within 30 tiles, or none.
std::optional<f64> front_distance(const Match& m, u16 owner, u32 tile) {
  const std::optional<i64> squared = nearest_front_distance(m, owner, tile);
  if (!squared) return std::nullopt;
  return sim::det_sqrt(static_cast<f64>(*squared));
}

void upkeep_live(WanderburgTally& tally, const Match& m, HullRecord& h, const Unit& u, const FortressData& f, f64 d,
                 Scratch& s) {
  const u32 now = m.tick;
  const u32 slot = h.unit_index;
  const f64 full = sim::fortress_full_health(m, slot);
  ++s.live_records[u.owner];
  const std::optional<sim::WanderburgCard> state = sim::wanderburg_state(m, slot);
  // Retake pressure.
  if (f.claim.taken_from != 0 && state) {
    const u32 since = h.captures.empty() ? now : h.captures.back().tick;
    RetakeWatch& watch = tally.retakes[{f.claim.taken_from, u.owner, since}];
    const f64 share = disc_ratio(*state, f.claim.taken_from);
    if (share == share) watch.largest_share = std::max(watch.largest_share, share);
  }
  // Doomed.
  if (s.doomed.contains({u.owner, u.tile})) {
    if (h.siege == Siege::Assault) ++tally.wrecked_by_assault;
    if (h.siege == Siege::Erosion) ++tally.wrecked_by_erosion;
    if (h.siege != Siege::None) record_fall(tally, h, now);
  }
  if (u.owner == h.owner) {
    const f64 e = h.last_health - d;
    if (e - 0.000001 > f.health) {
      ++h.pressed_ticks;
      h.wear += e - f.health;
      const f64 worn = e - f.health;
      if (worn == worn) tally.most_worn_in_a_tick = std::max(tally.most_worn_in_a_tick, worn);
    } else if (f.health > h.last_health) {
      ++h.mending_ticks;
    }
  } else {
    ++tally.captured;
    if (s.conquered.contains(h.owner)) {
      ++tally.captured_with_realm;
    } else {
      if (h.siege == Siege::Assault) ++tally.taken_by_assault;
      if (h.siege == Siege::Erosion) ++tally.taken_by_erosion;
      if (h.siege != Siege::None) record_fall(tally, h, now);
    }
    if (!h.captures.empty() && h.captures.back().from == u.owner && now - h.captures.back().tick <= FALL_WINDOW) {
      ++tally.flipped_back;
    }
    h.captures.push_back({now, h.owner, u.owner});
    h.owner = u.owner;
  }
  h.last_health = f.health;
  if (f.health >= full) {
    h.last_whole_tick = now;
    h.struck_since_whole = false;
  }
  const u32 reload_until = sim::fortress_reload_until(m, slot);
  const u32 held_until = sim::fortress_held_until(m, slot);
  ++h.ticks;
  if (f.stunned_until > now) ++h.stunned_ticks;
  if (f.stunned_until <= now && reload_until > now) ++h.cold_ticks;
  if (f.hold) ++h.hold_ticks;
  if (reload_until <= now && !f.hold && held_until <= now) ++h.ready_ticks[f.level <= 1 ? 0 : f.level == 2 ? 1 : 2];
  if (f.ready_at > now) ++h.assembling_ticks;
  if (f.refit_until > now) ++h.refitting_ticks;
  h.level = f.level;
  if (!h.rolled_off_at && (s.rolled.contains(slot) || (h.built_in_run && f.ready_at <= now))) h.rolled_off_at = now;
  if (!f.path.empty() && fortress_busy_until(u) <= now) ++h.walking_ticks;
  // Front.
  const bool at_front =
      front_in_disc(m, u.tile, [&](const sim::AttackState& a) { return a.attacker == u.owner || a.target == u.owner; });
  if (at_front) {
    ++h.front_ticks;
  } else if (f.path.empty() && held_until <= now) {
    ++(fights_on_own_landmass(m, slot) ? h.standing_in_fight_ticks : h.standing_no_fight_ticks);
  }
  // Facing realms.
  std::set<u16> facing;
  for (const u16 other : opponents_near(m, u.owner, u.tile)) facing.insert(other);
  const bool low = f.health <= 0.4 * full;
  const f64 own_tiles = std::max<f64>(m.players[u.owner].tiles, 1.0);
  for (const u16 r : facing) {
    const f64 ratio = (r < m.players.size() ? static_cast<f64>(m.players[r].tiles) : 0.0) / own_tiles;
    const u32 size_class = ratio >= 0.5 ? 2 : ratio >= 0.1 ? 1 : 0;
    ++tally.facing_ticks[size_class];
    if (!low && !tally.arrivals.contains({slot, r})) tally.arrivals[{slot, r}] = {now, size_class};
  }
  while (settle_hull_arrivals(tally.arrivals, slot, low, now, tally.facing_arrivals, tally.facing_forced_back)) {
  }
  // Leading.
  if (fortress_can_act(m, u) && front_in_disc(m, u.tile, [&](const sim::AttackState& a) { return a.attacker == u.owner; })) {
    ++h.leading_ticks;
  }
  // Front distance, once a second.
  if (now % 10 == 0 && at_front) {
    if (const std::optional<f64> dist = front_distance(m, u.owner, u.tile)) {
      h.front_distance_sum += *dist;
      ++h.distance_samples;
    }
  }
  // Siege.
  h.siege = Siege::None;
  if (state) {
    if (state->state == 3) {
      const bool assault = std::any_of(state->entries.begin(), state->entries.end(),
                                       [](const sim::DiscEntry& entry) { return entry.pressure > 0.0; });
      if (assault) {
        ++h.assault_ticks;
        h.siege = Siege::Assault;
      } else {
        ++h.erosion_ticks;
        if (!state->foreign) ++h.erosion_behind_push_ticks;
        h.siege = Siege::Erosion;
      }
    } else if (state->state == 1) {
      ++h.quiet_ticks;
    }
  }
}

void upkeep(WanderburgTally& tally, const Match& m, Scratch& s) {
  const u32 now = m.tick;
  for (usize i = 0; i < tally.hulls.size(); ++i) {
    HullRecord& h = tally.hulls[i];
    if (h.fate) continue;
    if (h.unit_index >= m.units.size() || m.units[h.unit_index].kind != UnitKind::Fortress) {
      ++tally.lost_other;
      h.end_tick = now;
      h.fate = "vanished";
      continue;
    }
    const Unit& u = m.units[h.unit_index];
    const FortressData* f = fortress_data(u);
    if (f == nullptr) continue;
    // Shots.
    if (f->next_shot == now + sim::fortress_reload(f->level)) {
      ++h.shots;
      if (const auto pick = tally.shot_picks.find(u.owner); pick != tally.shot_picks.end()) {
        const ShotPick p = pick->second;
        ++tally.picked_shots[p.aimed || p.pick == 255 ? 3 : std::min<u8>(p.pick, 3)];
        if (p.aimed) ++h.aimed_shots;
      }
    }
    // Once a second.
    if (now % 10 == 0 && u.alive) {
      if (f->stance == sim::GunStance::Support) ++tally.support_seconds;
      if (!f->hold && !f->scuttle_at && !f->charge_from && f->next_shot <= now &&
          sim::fortress_reload_until(m, h.unit_index) <= now) {
        const std::optional<sim::FortressForecast> cast = sim::fortress_forecast(m, h.unit_index);
        if (cast && cast->brief.plan.target.kind == sim::TARGET_NONE && cast->idle_front) ++tally.held_for_want_seconds;
      }
    }
    // Blows.
    const auto blow = s.blows.find(h.unit_index);
    const u32 count = blow == s.blows.end() ? 0 : blow->second.first;
    const f64 damage = blow == s.blows.end() ? 0.0 : blow->second.second;
    h.struck += count;
    if (count > 0) h.struck_since_whole = true;
    if (!u.alive) {
      std::string_view fate = "vanished";
      const auto loss = std::find_if(s.losses.begin(), s.losses.end(),
                                     [&](const Loss& l) { return l.owner == h.owner && l.tile == u.tile; });
      if (loss != s.losses.end()) {
        fate = loss->fate;
        s.losses.erase(loss);
      }
      const auto kill = std::find_if(s.kills.begin(), s.kills.end(),
                                     [&](const Kill& k) { return k.owner == h.owner && k.tile == u.tile; });
      if (kill != s.kills.end()) {
        tally.strikes[kill->slot].damage += std::max(h.last_health - damage, 0.0);
        ++h.struck;
        s.kills.erase(kill);
      }
      count_fate(tally, h, fate, s);
      h.end_tick = now;
      h.fate = fate;
      continue;
    }
    upkeep_live(tally, m, h, u, *f, damage, s);
  }
}

// Hull-ticks with a hull of a realm that is not a friend within gun reach.
void count_reach(WanderburgTally& tally, const Match& m) {
  const std::vector<std::pair<u16, u32>> live = fortress_sites(m);
  for (const auto& [owner, tile] : live) {
    bool near = false, hostile = false;
    for (const auto& [other, there] : live) {
      if (other == owner || is_friend(m, owner, other) || sim::tile_distance(*m.map, tile, there) > REACH) continue;
      near = true;
      hostile = hostile || pair_blocked_either_way(m, owner, other);
    }
    tally.hulls_in_reach += near ? 1 : 0;
    tally.hulls_in_reach_hostile += hostile ? 1 : 0;
  }
}

void count_disc_leading(WanderburgTally& tally, const Match& m) {
  const sim::ReadyList ready = sim::fortresses_ready_by_realm(m);
  const auto ready_tile = [&](u16 r) -> std::optional<u32> {
    return r < ready.tiles.size() ? ready.tiles[r] : std::nullopt;
  };
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished) continue;
    const std::optional<u32> own = ready_tile(a.attacker);
    const bool led = own && front_near_tile(m, a, *own);
    if (a.target == 0) {
      tally.led_claim_ticks += led ? 1 : 0;
      continue;
    }
    tally.led_attack_ticks += led ? 1 : 0;
    const std::optional<u32> theirs = ready_tile(a.target);
    tally.against_hull_ticks += theirs && front_near_tile(m, a, *theirs) ? 1 : 0;
  }
}

}  // namespace

// ---------------------------------------------------------------- the two calls

void wanderburg_tally_pre_step(WanderburgTally& tally, const Match& m) {
  const u32 now = m.tick;
  tally.open_breaches.clear();
  for (const sim::Breach& b : m.space->breaches) {
    if (now >= b.ends || b.unit >= m.units.size()) continue;
    const Unit& u = m.units[b.unit];
    if (!is_live_hull(u) || u.owner != b.realm) continue;
    if (const FortressData* f = fortress_data(u)) {
      if (now < f->stunned_until || now < f->blast_cold_until || now < f->ready_at) continue;
    }
    tally.open_breaches.push_back({b.ends, b.realm, b.victim, b.tiles});
  }
  tally.shot_picks.clear();
  for (const Unit& u : m.units) {
    const FortressData* f = fortress_data(u);
    if (!is_live_hull(u) || f == nullptr || !f->charge_from) continue;
    const std::optional<sim::FortressForecast> cast = sim::fortress_forecast(m, u.index);
    if (!cast || cast->brief.plan.target.kind == sim::TARGET_NONE) continue;
    tally.shot_picks[u.owner] = {cast->brief.plan.stance_key, cast->brief.plan.aimed};
  }
  const bool any_open = std::any_of(tally.hulls.begin(), tally.hulls.end(), [](const HullRecord& h) { return !h.fate; });
  if (!any_open) return;
  const bool compacts = sim::compaction_due(m);
  std::map<u32, u32> remap;  // slot -> its slot after the compaction
  if (compacts) {
    u32 alive_before = 0;
    for (const Unit& u : m.units) {
      remap[u.index] = alive_before;
      alive_before += u.alive ? 1 : 0;
    }
  }
  for (HullRecord& h : tally.hulls) {
    if (h.fate) continue;
    const auto it = remap.find(h.unit_index);
    h.remap_pending = it != remap.end();
    if (h.remap_pending) h.remap_index = it->second;
  }
}

void wanderburg_tally_update(WanderburgTally& tally, const Match& m, std::span<const sim::Event> events,
                             usize units_before) {
  const u32 now = m.tick;
  // Spearheads.
  for (const sim::AttackState& a : m.attacks) {
    if (a.finished || a.lead != sim::LEAD_OWN) continue;
    u32& most = tally.spearhead_tiles[a.id];
    most = std::max(most, a.taken);
    ++tally.spearhead_attack_ticks;
  }
  // Breach tiles.
  for (const BreachWatch& w : tally.open_breaches) {
    u32 n = 0;
    for (const u32 t : w.tiles) n += m.tile_owner[t] == w.cutter && m.tile_owned_at[t] == now ? 1 : 0;
    tally.breach_tiles += n;
    if (const auto it = tally.breach_push.find({w.cutter, w.cut, w.ends}); it != tally.breach_push.end()) {
      (it->second ? tally.breach_tiles_with_push : tally.breach_tiles_without_push) += n;
    }
  }
  // Compaction.
  for (HullRecord& h : tally.hulls) {
    if (h.fate) continue;
    if (h.remap_pending && m.units.size() < units_before) h.unit_index = h.remap_index;
    h.remap_pending = false;
  }
  // Retake tries.
  for (const sim::Event& e : events) {
    u16 attacker = 0, target = 0;
    if (const auto* a = e.get_if<ev::AttackStarted>()) std::tie(attacker, target) = std::pair{a->attacker, a->target};
    else if (const auto* c = e.get_if<ev::AttackCollided>()) std::tie(attacker, target) = std::pair{c->attacker, c->target};
    else if (const auto* r = e.get_if<ev::AttackReinforced>()) std::tie(attacker, target) = std::pair{r->attacker, r->target};
    else continue;
    const bool holds_claimed = std::any_of(m.units.begin(), m.units.end(), [&](const Unit& u) {
      const FortressData* f = fortress_data(u);
      return u.alive && u.owner == target && f != nullptr && f->claim.taken_from == attacker;
    });
    if (!holds_claimed) continue;
    for (auto& [key, watch] : tally.retakes) {
      if (std::get<0>(key) == attacker && std::get<1>(key) == target) {
        ++watch.tries;
        break;
      }
    }
  }
  Scratch s;
  for (const sim::Event& e : events) apply_event(tally, m, e, s);
  register_hulls(tally, m, s);
  upkeep(tally, m, s);
  count_reach(tally, m);
  u32 holding_two = 0;
  for (const auto& [realm, n] : s.live_records) holding_two += n >= 2 ? 1 : 0;
  tally.most_realms_holding_two = std::max(tally.most_realms_holding_two, holding_two);
  tally.realm_ticks_holding_two += holding_two;
  count_disc_leading(tally, m);
}

// ---------------------------------------------------------------- hull tracking

std::set<u32> tracked_hull_ids(std::span<const HullRecord> hulls) {
  std::set<u32> out;
  for (const HullRecord& h : hulls) {
    if (!h.fate) out.insert(h.unit_index);
  }
  return out;
}

std::set<u32> untracked_hull_ids(std::span<const Unit> units, const std::set<u32>& built, const std::set<u32>& tracked) {
  std::set<u32> out;
  for (const Unit& u : units) {
    if (u.kind == UnitKind::Fortress && (u.alive || built.contains(u.index)) && !tracked.contains(u.index)) {
      out.insert(u.index);
    }
  }
  return out;
}

bool settle_hull_arrivals(std::map<std::pair<u32, u16>, PendingArrival>& pending, u32 hull, bool forced_back,
                          u32 now, std::array<u32, 3>& arrivals, std::array<u32, 3>& forced) {
  for (auto it = pending.lower_bound({hull, 0}); it != pending.end() && it->first.first == hull; ++it) {
    if (!forced_back && now - it->second.arrival_tick < SETTLE_TICKS) continue;
    const u32 size_class = it->second.size_class;
    WQ_ASSERT(size_class < 3, "an arrival's class is 0, 1 or 2");
    ++arrivals[size_class];
    if (forced_back) ++forced[size_class];
    pending.erase(it);
    return true;
  }
  return false;
}

u32 hull_ready_tick(const Match& m, u32 slot) {
  if (slot >= m.units.size()) return 0;
  const FortressData* f = fortress_data(m.units[slot]);
  if (f == nullptr) return 0;
  return std::max({f->ready_at, sim::fortress_held_until(m, slot), sim::fortress_reload_until(m, slot)});
}

// ---------------------------------------------------------------- match reads

bool fortress_can_act(const Match& m, const Unit& u) {
  const FortressData* f = fortress_data(u);
  if (!is_live_hull(u) || f == nullptr) return false;
  const u32 now = m.tick;
  if (now < f->stunned_until || now < f->blast_cold_until || now < f->ready_at) return false;
  const f64 full = 40000.0 + 15000.0 * (f->level <= 1 ? 0.0 : f->level == 2 ? 1.0 : 2.0);
  return f->health > full / 5.0;
}

u32 fortress_busy_until(const Unit& u) {
  const FortressData* f = fortress_data(u);
  return f == nullptr ? 0 : std::max({f->stunned_until, f->ready_at, f->refit_until});
}

bool fights_on_own_landmass(const Match& m, u32 slot) {
  if (slot >= m.units.size() || !is_live_hull(m.units[slot])) return false;
  const Unit& u = m.units[slot];
  const u32 land = m.map->land_labels[u.tile];
  return std::any_of(m.attacks.begin(), m.attacks.end(), [&](const sim::AttackState& a) {
    return a.attacker == u.owner && running_front(m, a) &&
           std::any_of(a.front.begin(), a.front.end(), [&](u32 t) { return m.map->land_labels[t] == land; });
  });
}

std::optional<f64> nearest_foe_border_distance(const Match& m, u16 realm, u32 tile) {
  std::optional<u64> best;
  u32 best_tile = 0;
  for (const u32 b : sim::border_tiles(m, realm)) {
    const sim::NeighbourList around = sim::neighbour_list(*m.map, b);
    for (const u32 n : sim::neighbour_slice(around)) {
      const u16 o = m.tile_owner[n];
      if (o == 0 || o == realm || is_friend(m, realm, o)) continue;
      const u64 d = sim::sq_tile_distance(*m.map, tile, n);
      if (!best || d < *best) {
        best = d;
        best_tile = n;
      }
    }
  }
  if (!best) return std::nullopt;
  return sim::tile_distance(*m.map, tile, best_tile);
}

}  // namespace wq::report
