// The tick's fortress stage: one tick of every Wanderburg's life.

#include <algorithm>

#include "wq_sim/bots/wanderburg.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

constexpr u32 DIAGONAL_STEP = 1414;
constexpr u64 BLOCK_SQ = 575;
constexpr u32 CLAIM_TICKS = 50;
constexpr u32 DOUSE_STUN = 200;

bool seated_and_alive(const Match& m, u16 realm) {
  return realm < m.players.size() && m.players[realm].seated && m.players[realm].alive;
}

void walk(Match& m, u32 slot, const FortressSlots& fortresses) {
  Unit& u = m.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  const u32 tick = m.tick;
  if (tick < std::max({f.stunned_until, f.ready_at, f.refit_until}) || f.path.empty()) return;
  if (f.step + 1 >= f.path.size()) {
    f.path.clear();
    f.step = 0;
    f.gait = 0;
    m.events.push_back(events::FortressArrived{.owner = u.owner, .unit = slot, .tile = u.tile});
    return;
  }
  const TileMap& map = *m.map;
  const u32 from = f.path[f.step], to = f.path[f.step + 1];
  const bool straight = map.x_of(from) == map.x_of(to) || map.y_of(from) == map.y_of(to);
  const u32 cost = straight ? WANDERBURG_STRAIGHT_STEP : DIAGONAL_STEP;
  if (f.gait + WANDERBURG_GAIT_PER_TICK < cost) {
    f.gait += WANDERBURG_GAIT_PER_TICK;
    return;
  }
  std::optional<u32> blocker;
  for_fortress_slots(m, fortresses, [&](u32 i) {
    const Unit& other = m.units[i];
    if (blocker || i == slot || !other.alive || other.kind != UnitKind::Fortress) return;
    const u64 d2 = sq_tile_distance(map, other.tile, to), d0 = sq_tile_distance(map, other.tile, u.tile);
    if (d2 > BLOCK_SQ || d2 > d0) return;
    blocker = i;
  });
  if (blocker) {
    f.path.clear();
    f.step = 0;
    f.gait = 0;
    f.halted_by = *blocker;
    m.events.push_back(events::FortressBlocked{
        .owner = u.owner, .unit = slot, .tile = u.tile, .by = m.units[*blocker].owner, .blocker = *blocker});
    return;
  }
  f.gait = f.gait + WANDERBURG_GAIT_PER_TICK - cost;
  f.step += 1;
  u.tile = to;
}

// The lean and the mending; a Wanderburg beaten to nothing is scrapped, doomed or captured.
void lean_and_mend(Match& m, u32 slot, const FortressSlots& listed) {
  const std::optional<WanderburgCard> s = wanderburg_state(m, slot, listed);
  if (!s) return;
  Unit& u = m.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  f.quiet = s->pressure == 0.0 && !s->foreign ? std::min(f.quiet + 1, QUIET_TICKS) : 0;
  if (s->rate == 0.0) return;
  const f64 old = f.health;
  f.health += s->rate;
  if (s->state != 3) return;
  const f64 now = f.health, full = s->full;
  const bool assaulted =
      std::any_of(s->entries.begin(), s->entries.end(), [](const DiscEntry& e) { return e.pressure > 0.0; });
  for (const u32 p : {75u, 50u, 25u}) {
    const f64 mark = full * static_cast<f64>(p) / 100.0;
    if (now > 0.0 && old > mark && mark >= now) {
      m.events.push_back(events::FortressPressed{
          .owner = u.owner, .unit = slot, .tile = u.tile, .by = s->top.value_or(0), .left = p, .assaulted = assaulted});
    }
  }
  if (now > 0.0) return;
  if (m.tick < f.ready_at) {
    scrap_fortress(m, slot, s->top.value_or(0));
  } else if (s->top) {
    if (fortress_of(m, *s->top)) {
      doom_fortress(m, slot, *s->top);
    } else {
      capture_fortress(m, slot, *s->top);
    }
  }
}

// A realm's odds on the Wanderburg: its pressure over the owner's strength.
f64 odds_of(const std::optional<WanderburgCard>& s, u16 realm) {
  if (!s) return 0.0;
  for (const DiscEntry& e : s->entries) {
    if (e.realm == realm) return e.pressure / s->own;
  }
  return 0.0;
}

bool holds_land_within(const Match& m, u16 realm, u32 tile) {
  const TileMap& map = *m.map;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  for (i64 y = std::max<i64>(cy - 30, 0); y <= std::min<i64>(cy + 30, i64{map.height} - 1); ++y) {
    for (i64 x = std::max<i64>(cx - 30, 0); x <= std::min<i64>(cx + 30, i64{map.width} - 1); ++x) {
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) > 900) continue;
      const u32 t = static_cast<u32>(y * i64{map.width} + x);
      if (map.is_land(t) && m.tile_owner[t] == realm) return true;
    }
  }
  return false;
}

void claim_step(Match& m, u32 slot, const FortressSlots& listed) {
  Unit& u = m.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  const u32 tick = m.tick;
  if (f.claim.doomed_by != 0) {
    const std::optional<WanderburgCard> s = wanderburg_state(m, slot, listed);
    const bool low = odds_of(s, f.claim.doomed_by) < 1.0;
    f.claim.douse_ticks = low && holds_land_within(m, u.owner, u.tile) ? f.claim.douse_ticks + 1 : 0;
    if (f.claim.douse_ticks < CLAIM_TICKS) return;
    const u16 by = f.claim.doomed_by;
    f.health = 0.2 * wanderburg_full_health(f.level);
    f.scuttle_at.reset();
    f.stunned_until = tick + DOUSE_STUN;
    f.quiet = 0;
    f.claim = HullClaim{};
    m.events.push_back(events::FortressDoused{
        .owner = u.owner, .by = by, .unit = slot, .tile = u.tile, .cold_until = f.stunned_until});
    return;
  }
  if (f.claim.taken_from != 0 && tick < f.stunned_until) {
    const u16 former = f.claim.taken_from;
    const bool may = seated_and_alive(m, former) && !fortress_of(m, former) &&
                     odds_of(wanderburg_state(m, slot, listed), former) >= 2.0;
    f.claim.retake_ticks = may ? f.claim.retake_ticks + 1 : 0;
    if (f.claim.retake_ticks >= CLAIM_TICKS) retake_fortress(m, slot, former);
    return;
  }
  f.claim = HullClaim{};
}

void charge_and_shoot(Match& m, u32 slot, const FortressSlots& fortresses) {
  Unit& u = m.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  const u32 tick = m.tick;
  const bool may_fire = !f.scuttle_at && !f.hold && tick >= std::max(f.stunned_until, f.blast_cold_until) &&
                        tick >= std::max(f.ready_at, f.refit_until) && u64{tick} + CHARGE_TICKS >= f.next_shot;
  const ShotPlan plan = may_fire ? plan_fortress_shot(m, slot, true, fortresses) : ShotPlan{};
  if (plan.target.kind == TARGET_NONE) {
    if (f.charge_from) {
      f.charge_from.reset();
      m.events.push_back(events::FortressChargeDropped{.owner = u.owner, .unit = slot, .tile = u.tile});
    }
    return;
  }
  if (!f.charge_from) {
    f.charge_from = tick;
    m.events.push_back(events::FortressCharging{
        .owner = u.owner, .unit = slot, .tile = u.tile, .fires_at = std::max(tick + CHARGE_TICKS, f.next_shot)});
    return;
  }
  if (tick < std::max(*f.charge_from + CHARGE_TICKS, f.next_shot)) return;
  const TileMap& map = *m.map;
  const u32 reload = fortress_reload(f.level);
  bool done = true;
  if (plan.gun) {
    gun_on_fortress(m, plan.unit, u.owner, reload);
  } else {
    const f64 x = static_cast<f64>(map.x_of(u.tile)) + 0.5, y = static_cast<f64>(map.y_of(u.tile)) + 0.5;
    done = fortress_fire(m, u.owner, plan, x, y, slot);
  }
  // The shot may have changed the unit list's storage: look the hull up again.
  auto& g = *m.units[slot].data.get_if<UnitData::Fortress>();
  g.charge_from.reset();
  if (!done) return;
  g.next_shot = tick + reload;
  if (plan.aimed) {
    g.aim.reset();
    g.aim_front.reset();
  }
}

}  // namespace

void follow_front(Match& match, u32 slot) {
  Unit& u = match.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  const std::optional<u32> goal = wanderburg_follow_target(match, u.owner);
  if (!goal) return;
  if (*goal == u.tile) {
    f.path.clear();
    f.step = 0;
    f.gait = 0;
    return;
  }
  (void)send_fortress(match, slot, *goal);
}

void run_fortress_stage(Match& match) {
  const u32 tick = match.tick;
  std::erase_if(match.space->breaches, [tick](const Breach& b) { return b.ends <= tick; });
  // The walk over the unit list stops only at the Wanderburgs listed here.
  const FortressSlots fortresses = fortress_slots(match);
  for (const u32 slot : fortresses.listed) {
    if (!match.units[slot].alive || match.units[slot].kind != UnitKind::Fortress) continue;
    const u16 owner = match.units[slot].owner;
    // 1. A realm that is gone takes its Wanderburg with it.
    if (!seated_and_alive(match, owner)) {
      Unit& u = match.units[slot];
      const auto* f = u.data.get_if<UnitData::Fortress>();
      if (f != nullptr && f->ready_at > tick) {
        scrap_fortress(match, slot, 0);
      } else {
        u.alive = false;
        match.events.push_back(
            events::UnitDestroyed{.owner = owner, .kind = UnitKind::Fortress, .tile = u.tile, .by = 0, .troops = 0.0});
      }
      continue;
    }
    auto* f = match.units[slot].data.get_if<UnitData::Fortress>();
    if (f == nullptr) continue;
    // 2 to 4. Its yard.
    const u32 tile = match.units[slot].tile;
    const u16 ground = match.tile_owner[tile];
    if (f->ready_at > tick && ground != 0 && ground != owner) {
      scrap_fortress(match, slot, ground);
      continue;
    }
    if (f->ready_at != 0 && f->ready_at <= tick) {
      f->ready_at = 0;
      match.events.push_back(events::FortressReady{.owner = owner, .unit = slot, .tile = tile});
    }
    if (f->refit_until != 0 && f->refit_until <= tick) finish_refit(match, slot);
    // 5. Following its realm's fight.
    if (f->order == FortressOrder::Follow && (u64{tick} + 3 * u64{owner}) % 100 == 0) follow_front(match, slot);
    walk(match, slot, fortresses);
    lean_and_mend(match, slot, fortresses);
    if (!match.units[slot].alive) continue;
    f = match.units[slot].data.get_if<UnitData::Fortress>();
    const HullClaim none{};
    if (!(f->claim == none)) claim_step(match, slot, fortresses);
    Unit& u = match.units[slot];
    f = u.data.get_if<UnitData::Fortress>();
    // 10. The fuse.
    if (f->scuttle_at && *f->scuttle_at <= tick) {
      const u16 doomer = f->claim.doomed_by;
      u.alive = false;
      if (doomer != 0) {
        match.events.push_back(events::FortressWrecked{.from = u.owner, .by = doomer, .tile = u.tile});
      } else {
        match.events.push_back(events::UnitDestroyed{
            .owner = u.owner, .kind = UnitKind::Fortress, .tile = u.tile, .by = u.owner, .troops = 0.0});
        match.events.push_back(events::FortressScuttled{.owner = u.owner, .tile = u.tile});
      }
      continue;
    }
    if (tick % 2 != 0) continue;
    charge_and_shoot(match, slot, fortresses);
  }
}

}  // namespace wq::sim
