// What the HUD, the world view and the bots read of a Wanderburg: when it
// fires and at what, where an aim would strike, when it arrives and mends.

#include <algorithm>

#include "wq_sim/detmath.h"
#include "wq_sim/fortress.h"
#include "wq_sim/fronts.h"
#include "wq_sim/map.h"

namespace wq::sim {

namespace {

const UnitData::Fortress* live_hull(const Match& m, u32 slot) {
  if (slot >= m.units.size()) return nullptr;
  const Unit& u = m.units[slot];
  return u.alive && u.kind == UnitKind::Fortress ? u.data.get_if<UnitData::Fortress>() : nullptr;
}

u32 step_cost(const TileMap& map, u32 from, u32 to) {
  return map.x_of(from) == map.x_of(to) || map.y_of(from) == map.y_of(to) ? 1000 : 1414;
}

bool city_closer_than_30(const Match& m, u16 realm, u32 tile) {
  const TileMap& map = *m.map;
  return std::any_of(m.units.begin(), m.units.end(), [&](const Unit& u) {
    return u.alive && u.kind == UnitKind::City && u.owner == realm &&
           det_sqrt(static_cast<f64>(sq_tile_distance(map, u.tile, tile))) < 30.0;
  });
}

u64 ceil_div(f64 amount, f64 rate) {
  const f64 q = amount / rate;
  const u64 whole = static_cast<u64>(q);
  return static_cast<f64>(whole) < q ? whole + 1 : whole;
}

// The plan's fields as both forecasts report them.
FortressBrief brief_of(const Match& m, u32 slot, const UnitData::Fortress& f, const ShotPlan& plan) {
  FortressBrief b;
  b.plan = plan;
  b.defends = plan.target.kind == TARGET_NONE ? 2u : (plan.target.kind & plan.target.side);
  const u32 tick = m.tick;
  const u32 held = std::max({f.stunned_until, f.blast_cold_until, f.ready_at, f.refit_until});
  u32 start = 0;
  if (f.charge_from) {
    start = *f.charge_from;
  } else {
    start = std::max({f.next_shot > CHARGE_TICKS ? f.next_shot - CHARGE_TICKS : 0u, held, tick + 1});
    start += start % 2;
  }
  b.fire_tick = std::max(start + CHARGE_TICKS, f.next_shot);
  b.ready_now = tick >= std::max(f.next_shot, held);
  b.charging = f.charge_from.has_value();
  (void)slot;
  return b;
}

}  // namespace

u32 path_ticks(u32 tick, u32 may_move, u32 gait, std::span<const u32> path, const TileMap& map) {
  if (path.size() < 2) return 0;
  u64 ticks = 0;
  u64 carry = gait;
  for (usize i = 0; i + 1 < path.size(); ++i) {
    const u64 cost = step_cost(map, path[i], path[i + 1]);
    const u64 need = cost > carry ? (cost - carry + 499) / 500 : 0;
    const u64 t = std::max<u64>(1, need);
    ticks += t;
    carry = carry + 500 * t - cost;
  }
  const u64 wait = may_move > tick + 1 ? u64{may_move} - tick - 1 : 0;
  return static_cast<u32>(std::min<u64>(ticks + wait, UINT32_MAX));
}

u32 fortress_arrival_ticks(const Match& match, u32 slot) {
  const auto* f = slot < match.units.size() ? match.units[slot].data.get_if<UnitData::Fortress>() : nullptr;
  if (f == nullptr || f->path.empty() || f->step + 1 >= f->path.size()) return 0;
  const u32 may_move = std::max({f->stunned_until, f->ready_at, f->refit_until});
  const std::span<const u32> rest(f->path.data() + f->step, f->path.size() - f->step);
  return path_ticks(match.tick, may_move, f->gait, rest, *match.map);
}

FortressEta fortress_eta(const Match& match, u32 slot) {
  const auto* f = live_hull(match, slot);
  if (f == nullptr) return {.arrival = 0, .to_90 = 0, .to_full = 0, .near_city = 2};
  const Unit& u = match.units[slot];
  FortressEta e;
  e.arrival = fortress_arrival_ticks(match, slot);
  const bool walking = !f->path.empty() && f->step + 1 < f->path.size();
  u32 delay = walking ? QUIET_TICKS : QUIET_TICKS - std::min(f->quiet, QUIET_TICKS);
  if (!walking && f->ready_at > match.tick) delay = std::max(delay, f->ready_at - match.tick);
  const bool city = city_closer_than_30(match, u.owner, u.tile);
  e.near_city = city ? 1 : 0;
  const f64 rate = city ? 20.0 : 8.0;
  const f64 full = wanderburg_full_health(f->level);
  const u64 to_90 = ceil_div(std::max(0.9 * full - f->health, 0.0), rate);
  const u64 to_full = ceil_div(std::max(full - f->health, 0.0), rate);
  const auto report = [&](u64 t) {
    return t == 0 ? 0u : static_cast<u32>(std::min<u64>(t + e.arrival + delay, UINT32_MAX));
  };
  e.to_90 = report(to_90);
  e.to_full = report(to_full);
  return e;
}

std::optional<FortressBrief> fortress_forecast_brief(const Match& match, u32 slot) {
  const auto* f = live_hull(match, slot);
  if (f == nullptr || f->scuttle_at) return std::nullopt;
  const ShotPlan plan = plan_fortress_shot(match, slot, false);
  if (plan.target.kind == TARGET_NONE) return std::nullopt;
  return brief_of(match, slot, *f, plan);
}

std::optional<FortressForecast> fortress_forecast(const Match& match, u32 slot) {
  const auto* f = live_hull(match, slot);
  if (f == nullptr) return std::nullopt;
  const Unit& u = match.units[slot];
  ShotPlan plan = f->scuttle_at ? ShotPlan{} : plan_fortress_shot(match, slot, true);
  FortressForecast out;
  out.brief = brief_of(match, slot, *f, plan);
  out.strength = 0.002 * std::max(match.players[u.owner].troops, 0.0);
  out.stance = f->stance;
  out.hold = f->hold;
  if (plan.target.kind == TARGET_NONE && !f->scuttle_at && out.strength > 0.0) {
    const TileMap& map = *match.map;
    const f64 x = static_cast<f64>(map.x_of(u.tile)) + 0.5, y = static_cast<f64>(map.y_of(u.tile)) + 0.5;
    if (const auto spot =
            best_front_strike(match, u.owner, x, y, 60.0, std::nullopt, f->stance == GunStance::Support, 0.0, false)) {
      out.idle_front = true;
      out.idle_foe = spot->foe;
      out.idle_value = spot->value;
    }
  }
  if (f->aim) out.aim = aim_preview(match, slot, f->aim->first, f->aim_front.has_value(), f->aim_front.value_or(0));
  return out;
}

AimPreview aim_preview(const Match& match, u32 slot, u32 tile, bool front_aim, u32 front) {
  const auto* f = live_hull(match, slot);
  const TileMap& map = *match.map;
  if (f == nullptr || tile >= map.tile_count()) return {};
  const Unit& u = match.units[slot];
  u32 struck = tile;
  if (front_aim) {
    if (const AttackState* a = attack_by_id(match, front)) {
      std::optional<u32> near, any;
      u64 near_d = 0, any_d = 0;
      for (u32 t : a->front) {
        const u64 d = sq_tile_distance(map, t, tile);
        if (!any || d < any_d) {
          any = t;
          any_d = d;
        }
        if (sq_tile_distance(map, t, u.tile) <= 3600 && (!near || d < near_d)) {
          near = t;
          near_d = d;
        }
      }
      struck = near ? *near : any.value_or(tile);
    }
  }
  const f64 distance = det_sqrt(static_cast<f64>(sq_tile_distance(map, u.tile, struck)));
  return {.kind = front_aim ? TARGET_FRONT : TARGET_TILE,
          .front = front,
          .distance = distance,
          .aimed = tile,
          .struck = struck,
          .aim_end = match.tick + AIM_TICKS,
          .within_reach = distance <= 60.0};
}

std::optional<u32> fortress_near_tile(const Match& match, u32 tile, bool exclude, u32 slot) {
  const TileMap& map = *match.map;
  for (usize i = 0; i < match.units.size(); ++i) {
    const Unit& u = match.units[i];
    if (!u.alive || u.kind != UnitKind::Fortress || (exclude && i == slot)) continue;
    if (sq_tile_distance(map, u.tile, tile) <= 576) return static_cast<u32>(i);
  }
  return std::nullopt;
}

bool enemy_border_near(const Match& match, u16 /*realm*/, u32 tile) {
  return !front_tiles(match, false, 0, tile, false).empty();
}

f64 disc_odds(const WanderburgStatus& status) {
  f64 sum = 0.0;
  for (const DiscEntry& e : status.entries) sum += e.pressure;
  return sum / status.own;
}

std::optional<DiscEntry> disc_attacker(const WanderburgStatus& status, u16 realm) {
  for (const DiscEntry& e : status.entries) {
    if (e.realm == realm) return e;
  }
  return std::nullopt;
}

}  // namespace wq::sim
