// What the HUD, the world view and the bots read of a Wanderburg: when it
// fires and at what, where an aim would strike, when it arrives and mends.

#include <algorithm>
#include <utility>

#include "wq_base/numeric.h"

#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/war/fronts.h"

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

// The front tile an aim at `tile` on the attack's front strikes from `from`:
// the nearest to the aim of those within 60 tiles of `from`, else the nearest
// at all; none without the attack or a front tile.
std::optional<u32> struck_front_tile(const Match& m, u32 from, u32 attack, u32 tile) {
  const AttackState* a = attack_by_id(m, attack);
  if (a == nullptr) return std::nullopt;
  const TileMap& map = *m.map;
  const std::pair<f64, f64> gun{static_cast<f64>(map.x_of(from)) + 0.5, static_cast<f64>(map.y_of(from)) + 0.5};
  if (const std::optional<u32> near = front_tile_near(map, a->front, tile, gun)) return near;
  return front_tile_near(map, a->front, tile, std::nullopt);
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
  const bool city = city_near_fortress(match, u.owner, u.tile);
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

u32 fortress_eta(const Match& match, u32 slot, u32 tile) {
  if (slot >= match.units.size()) return 0;
  const Unit& u = match.units[slot];
  if (u.tile == tile) return 0;
  const TileMap& map = *match.map;
  u32 gait = 0;
  u32 may_move = 0;
  if (const auto* f = u.data.get_if<UnitData::Fortress>()) {
    gait = f->gait;
    may_move = std::max({f->stunned_until, f->ready_at, f->refit_until});
  }
  // The grid walk as a path: the diagonal steps first, then the straight ones.
  i64 x = map.x_of(u.tile), y = map.y_of(u.tile);
  const i64 tx = map.x_of(tile), ty = map.y_of(tile);
  std::vector<u32> path{u.tile};
  while (x != tx || y != ty) {
    const bool diagonal = x != tx && y != ty;
    if (x != tx && (diagonal || y == ty)) x += tx > x ? 1 : -1;
    if (y != ty && (diagonal || x == tx)) y += ty > y ? 1 : -1;
    path.push_back(static_cast<u32>(y * i64{map.width} + x));
  }
  return path_ticks(match.tick, may_move, gait, path, map);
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
            best_front_strike(match, u.owner, x, y, WANDERBURG_GUN_REACH, std::nullopt, f->stance == GunStance::Support,
                              0.0, false)) {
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
  const u32 struck = front_aim ? struck_front_tile(match, u.tile, front, tile).value_or(tile) : tile;
  const f64 distance = det_sqrt(static_cast<f64>(sq_tile_distance(map, u.tile, struck)));
  return {.kind = front_aim ? TARGET_FRONT : TARGET_TILE,
          .front = front,
          .distance = distance,
          .aimed = tile,
          .struck = struck,
          .aim_end = match.tick + AIM_TICKS,
          .within_reach = distance <= WANDERBURG_GUN_REACH};
}

std::vector<u32> aim_preview_tiles(const Match& match, u16 realm, u32 tile) {
  const std::optional<u32> slot = fortress_of(match, realm);
  if (!slot) return {};
  const auto target = check_fortress_aim(match, realm, tile);
  if (!target) return {};
  StrikeTarget struck = *target;
  if (struck.kind == TARGET_FRONT) {
    const std::optional<u32> t = struck_front_tile(match, match.units[*slot].tile, struck.attack, tile);
    if (!t) return {};
    struck.tile = *t;
  }
  return attack_path_tiles(match, struck, false);
}

std::vector<u32> strike_footprint_preview(const Match& match, u16 realm, u32 tile, bool all_tiles) {
  if (check_strike_tile(match, realm, tile)) return {};
  const StrikeTarget target{.kind = TARGET_TILE, .attack = 0, .tile = tile, .foe = match.tile_owner[tile], .side = 0};
  return attack_path_tiles(match, target, all_tiles);
}

std::vector<u32> shot_footprint(const Match& match, const FortressBrief& brief) {
  if (brief.plan.gun) return {};
  return strike_tiles(match, brief.plan.target);
}

LeadTile fortress_lead_tile(const Match& match, u32 slot, NukeKind kind, f64 distance) {
  const Unit* u = slot < match.units.size() ? &match.units[slot] : nullptr;
  const auto* f = u != nullptr ? u->data.get_if<UnitData::Fortress>() : nullptr;
  if (f == nullptr) return {.tile = u != nullptr ? u->tile : 0, .steps = 0};
  if (f->path.empty() || f->step >= f->path.size()) return {.tile = u->tile, .steps = 0};
  const u32 flight = sat_cast<u32>(distance / nuke_speed(kind));
  const u32 may_move = std::max({f->refit_until, f->stunned_until, f->ready_at});
  const u32 waiting = may_move > match.tick ? may_move - match.tick : 0;
  u64 budget = u64{flight > waiting ? flight - waiting : 0} * 500 + f->gait;
  LeadTile lead{.tile = u->tile, .steps = 0};
  for (usize i = f->step; i + 1 < f->path.size(); ++i) {
    const u64 cost = step_cost(*match.map, f->path[i], f->path[i + 1]);
    if (cost > budget) break;
    budget -= cost;
    lead.tile = f->path[i + 1];
    lead.steps += 1;
  }
  return lead;
}

std::optional<LeadTile> nuke_fortress_plan(const Match& match, u16 realm, u32 slot, NukeKind kind) {
  const auto* f = live_hull(match, slot);
  if (f == nullptr) return std::nullopt;
  const LaunchCheck at_hull = check_nuke_launch(match, realm, kind, match.units[slot].tile);
  if (!at_hull) return std::nullopt;
  LeadTile aim = fortress_lead_tile(match, slot, kind, at_hull->distance);
  const TileMap& map = *match.map;
  const auto friendly = [&](u32 t) {
    const u16 owner = match.tile_owner[t];
    return owner != 0 && (owner == realm || realms_allied(match, realm, owner) || same_team(match, realm, owner));
  };
  if (friendly(aim.tile)) {
    std::optional<u32> best;
    u64 best_d = 0;
    for (usize i = f->step; i < f->path.size(); ++i) {
      const u32 t = f->path[i];
      const u64 d = sq_tile_distance(map, t, aim.tile);
      if (friendly(t) || (best && d >= best_d)) continue;
      best = t;
      best_d = d;
    }
    if (!best || !blast_falloff(kind, tile_distance(map, *best, aim.tile))) return std::nullopt;
    aim.tile = *best;
  }
  const LaunchCheck at_aim = check_nuke_launch(match, realm, kind, aim.tile);
  if (!at_aim || at_aim->target_owner == realm || same_team(match, realm, at_aim->target_owner) || at_aim->allied) {
    return std::nullopt;
  }
  return aim;
}

u32 realms_on_landmass(const Match& match, u16 realm, u32 landmass) {
  const TileMap& map = *match.map;
  u32 count = 0;
  for (usize r = 1; r < match.players.size(); ++r) {
    const Realm& other = match.players[r];
    if (r == realm || !other.seated || !other.alive) continue;
    const std::span<const u32> border = border_tiles(match, static_cast<u16>(r));
    count += std::any_of(border.begin(), border.end(), [&](u32 t) { return map.land_labels[t] == landmass; }) ? 1 : 0;
  }
  return count;
}

std::optional<u32> fortress_near_tile(const Match& match, u32 tile, bool exclude, u32 slot) {
  const TileMap& map = *match.map;
  for (usize i = 0; i < match.units.size(); ++i) {
    const Unit& u = match.units[i];
    if (!u.alive || u.kind != UnitKind::Fortress || (exclude && i == slot)) continue;
    if (sq_tile_distance(map, u.tile, tile) <= 24 * 24) return static_cast<u32>(i);
  }
  return std::nullopt;
}

bool enemy_border_near(const Match& match, u16 /*realm*/, u32 tile) {
  return !front_tiles(match, false, 0, tile, false).empty();
}

f64 disc_odds(const WanderburgCard& status) {
  f64 sum = 0.0;
  for (const DiscEntry& e : status.entries) sum += e.pressure;
  return sum / status.own;
}

std::optional<DiscEntry> disc_attacker(const WanderburgCard& status, u16 realm) {
  for (const DiscEntry& e : status.entries) {
    if (e.realm == realm) return e;
  }
  return std::nullopt;
}

f64 disc_ratio(const WanderburgCard& status, u16 realm) {
  const std::optional<DiscEntry> entry = disc_attacker(status, realm);
  return (entry ? entry->pressure : 0.0) / status.own;
}

}  // namespace wq::sim
