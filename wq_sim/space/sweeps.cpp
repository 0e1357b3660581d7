// Sweeps: a fired beam travels its path over 60 steps, burns the ground, kills
// troops, flattens or levels buildings and blasts Wanderburgs; burnt ground
// clears 600 ticks after its last burn.

#include <algorithm>
#include <utility>
#include <vector>

#include "wq_base/panic.h"

#include "wq_sim/diplomacy.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/space/common.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {

namespace {

constexpr f64 STRUCTURE_REACH = 3.0;
constexpr f64 FORTRESS_DAMAGE = 6000.0;

bool sweeps_hostile_pair(const Match& m, u16 a, u16 b) {
  return a == 0 || b == 0 || (!realms_allied(m, a, b) && !same_team(m, a, b));
}

events::OrbitalStrike strike_event(const Match& m, const Sweep& s) {
  const TileMap& map = *m.map;
  const u32 last = s.path.empty() ? 0 : s.path.back();
  return events::OrbitalStrike{.owner = s.owner,
                               .victim = s.victim,
                               .tile = last,
                               .killed = s.killed,
                               .planned = s.planned,
                               .from_high = s.from_high,
                               .attack = s.attack,
                               .tiles = static_cast<u32>(s.path.size()),
                               .from = {s.from_x, s.from_y},
                               .at = {centre_x(map, last), centre_y(map, last)},
                               .flattened = s.flattened,
                               .levelled = static_cast<u32>(s.levelled.size())};
}

// The troops the sweep's beam kills in one step.
void kill_troops(Match& m, Sweep& s, u32 hi_tile) {
  const f64 per_step = s.planned / static_cast<f64>(SWEEP_STEPS);
  if (s.attack) {
    AttackState* a = nullptr;
    for (AttackState& at : m.attacks) {
      if (at.id == *s.attack) {
        a = &at;
        break;
      }
    }
    if (a == nullptr || a->retreating || a->attacker == s.owner) return;
    if (s.owner != 0 && a->attacker != 0 && !sweeps_hostile_pair(m, s.owner, a->attacker)) return;
    const f64 troops = std::max(a->troops, 0.0);
    f64 k = 0.0;
    if (s.from_high) {
      k = std::min(per_step, troops);
    } else {
      k = troops / 600.0;
      if (a->target != s.owner) k = std::min(k, std::max(m.players[s.victim].troops, 0.0) * 0.0005);
      k = std::min(k, troops);
    }
    a->troops -= k;
    s.killed += k;
    return;
  }
  const u16 holder = m.tile_owner[hi_tile];
  if (holder != s.victim && holder != s.owner) return;
  if (s.victim == 0 || s.victim == s.owner || !placed_and_alive(m, s.victim)) return;
  if (s.owner != 0 && !sweeps_hostile_pair(m, s.owner, s.victim)) return;
  Realm& v = m.players[s.victim];
  const f64 k = std::min(per_step, std::max(v.troops, 0.0));
  const f64 taken = std::max(k, 0.0);
  const f64 d = std::min(v.troops, taken);
  v.troops -= d;
  v.workers = std::max(v.workers - (taken - d), 0.0);
  s.killed += k;
}

bool flattened_kind(UnitKind k) {
  return k == UnitKind::DefensePost || k == UnitKind::MissileSilo || k == UnitKind::SamLauncher || k == UnitKind::Airport;
}

// What the beam does on one tile of its path.
void strike_tile(Match& m, Sweep& s, u32 c, const std::vector<u32>& buildings) {
  const TileMap& map = *m.map;
  const i64 cx = map.x_of(c), cy = map.y_of(c);
  for (i64 y = std::max<i64>(cy - 3, 0); y <= std::min<i64>(cy + 3, i64{map.height} - 1); ++y) {
    for (i64 x = std::max<i64>(cx - 3, 0); x <= std::min<i64>(cx + 3, i64{map.width} - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) >= 10) continue;
      const u32 t = static_cast<u32>(y * map.width + x);
      if (!map.is_land(t) || (m.settings.mode == Mode::Neighbours && tile_closed(m, t))) continue;
      scorch_tile(m, t, m.space_scorch_ticks, m.space_scorch_queue);
    }
  }
  for (u32 slot : buildings) {
    Unit& u = m.units[slot];
    if (!u.alive || tile_distance(map, u.tile, c) > STRUCTURE_REACH) continue;
    const bool levelled = std::find(s.levelled.begin(), s.levelled.end(), slot) != s.levelled.end();
    if (!s.from_high && !flattened_kind(u.kind) && levelled) continue;
    if (s.from_high || flattened_kind(u.kind)) {
      u.alive = false;
      if (u.tile < m.tile_unit.size() && m.tile_unit[u.tile] == slot + 1) m.tile_unit[u.tile] = 0;
      s.flattened += 1;
      m.events.push_back(events::UnitDestroyed{.owner = u.owner, .kind = u.kind, .tile = u.tile, .by = s.owner});
      m.events.push_back(events::BeamFlattened{
          .owner = s.owner, .victim = u.owner, .kind = u.kind, .tile = u.tile, .from_high = s.from_high});
      continue;
    }
    auto* st = u.data.get_if<UnitData::Structure>();
    if (st == nullptr || st->level < 2) continue;
    st->level -= 1;
    s.levelled.push_back(slot);
    m.events.push_back(
        events::BeamLevelLost{.owner = s.owner, .victim = u.owner, .kind = u.kind, .tile = u.tile, .level = st->level});
  }
  if (!s.from_high) return;
  const usize count = m.units.size();
  for (usize i = 0; i < count; ++i) {
    const Unit& u = m.units[i];
    if (!u.alive || u.kind != UnitKind::Fortress || u.owner == s.owner) continue;
    const u32 slot = static_cast<u32>(i);
    if (std::find(s.fortresses_hit.begin(), s.fortresses_hit.end(), slot) != s.fortresses_hit.end()) continue;
    if (s.owner != 0 && u.owner != 0 && !sweeps_hostile_pair(m, s.owner, u.owner)) continue;
    if (u.owner != s.victim && !attack_between(m, s.owner, u.owner)) continue;
    if (tile_distance(map, u.tile, c) > STRUCTURE_REACH) continue;
    s.fortresses_hit.push_back(slot);
    damage_fortress(m, slot, FORTRESS_DAMAGE, s.owner, FortressHitCause::Orbital{});
  }
}

// The victim's live buildings that a sweep may strike.
std::vector<u32> struck_buildings(const Match& m, const Sweep& s) {
  std::vector<u32> out;
  if (s.victim == s.owner || (s.owner != 0 && s.victim != 0 && !sweeps_hostile_pair(m, s.owner, s.victim))) return out;
  for (const Unit& u : m.units) {
    if (u.alive && u.owner == s.victim && is_building_kind(u.kind)) out.push_back(u.index);
  }
  return out;
}

void advance(Match& m, Sweep& s) {
  const u32 n = static_cast<u32>(s.path.size());
  if (n == 0) {
    s.step = SWEEP_STEPS;
    return;
  }
  const u64 step = s.step;
  const u64 lo = step == 0 ? 0 : std::min<u64>(n - 1, u64{n} * step / SWEEP_STEPS) + 1;
  s.step += 1;
  const u64 hi = std::min<u64>(n - 1, u64{n} * (step + 1) / SWEEP_STEPS);
  kill_troops(m, s, s.path[hi]);
  if (lo > hi) return;
  const std::vector<u32> buildings = struck_buildings(m, s);
  for (u64 i = lo; i <= hi; ++i) strike_tile(m, s, s.path[i], buildings);
}

}  // namespace

bool launch_strike(Match& match, u16 owner, const StrikeTarget& target, f64 x, f64 y, bool from_high, u32 unit,
                 std::vector<u32> path) {
  const u16 foe = target.foe;
  if (foe == 0 || owner == 0 || foe == owner || path.empty()) return false;
  if (realms_allied(match, owner, foe) || same_team(match, owner, foe) || !realms_at_war(match, owner, foe)) {
    return false;
  }
  const std::optional<f64> planned = beam_effect(match, owner, target, from_high);
  if (!planned || !(*planned > 0.0)) return false;
  const bool front = target.kind == TARGET_FRONT;
  match.events.push_back(events::SweepStarted{.owner = owner,
                                              .victim = foe,
                                              .attack = front ? std::optional(target.attack) : std::nullopt,
                                              .from_high = from_high,
                                              .tiles = static_cast<u32>(path.size()),
                                              .total = *planned,
                                              .at = path.front()});
  note_attack(match, owner, foe);
  Sweep s;
  s.owner = owner;
  s.victim = foe;
  s.from_x = x;
  s.from_y = y;
  if (from_high) {
    s.satellite = unit;
  } else {
    s.gun = unit;
  }
  s.from_high = from_high;
  if (front && target.side == 1) s.attack = target.attack;
  s.planned = *planned;
  s.path = std::move(path);
  match.space->orbital_strikes.push_back(std::move(s));
  return true;
}

bool try_launch_strike(Match& match, u16 owner, const StrikeTarget& target, f64 x, f64 y, bool from_high, u32 unit,
                       std::vector<u32> path) {
  if (!beam_allowed(match, owner, target, from_high)) return false;
  return launch_strike(match, owner, target, x, y, from_high, unit, std::move(path));
}

void cut_unit_strikes(Match& match, u32 slot) {
  std::vector<Sweep> kept;
  for (Sweep& s : match.space->orbital_strikes) {
    if (s.satellite == slot || s.gun == slot) {
      match.events.push_back(strike_event(match, s));
    } else {
      kept.push_back(std::move(s));
    }
  }
  match.space->orbital_strikes = std::move(kept);
}

void sweep_step(Match& match) {
  std::vector<Sweep> sweeps = std::move(match.space->orbital_strikes);
  match.space->orbital_strikes.clear();
  for (Sweep& s : sweeps) advance(match, s);
  std::vector<Sweep> running;
  for (Sweep& s : sweeps) {
    if (s.step > SWEEP_STEPS - 1) {
      match.events.push_back(strike_event(match, s));
    } else {
      running.push_back(std::move(s));
    }
  }
  // Nothing in a step starts a sweep, so the list taken out comes back whole.
  WQ_ASSERT(match.space->orbital_strikes.empty(), "a sweep started while the sweeps stepped");
  match.space->orbital_strikes = std::move(running);
}

void burn_expiry(Match& match) {
  fade_scorch(match, match.space_scorch_ticks, match.space_scorch_queue, BURN_TICKS, match.blast_scorch_ticks);
}

}  // namespace wq::sim
