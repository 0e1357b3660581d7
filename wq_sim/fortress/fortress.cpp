#include "wq_sim/fortress/fortress.h"

#include <algorithm>

#include "wq_sim/bots/wanderburg.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

constexpr u32 REFIT_TICKS = 300;
constexpr u32 FUSE_TICKS = 150;

UnitData::Fortress* hull_of(Match& m, u32 slot) {
  if (slot >= m.units.size()) return nullptr;
  Unit& u = m.units[slot];
  return u.alive && u.kind == UnitKind::Fortress ? u.data.get_if<UnitData::Fortress>() : nullptr;
}
const UnitData::Fortress* hull_of(const Match& m, u32 slot) {
  if (slot >= m.units.size()) return nullptr;
  const Unit& u = m.units[slot];
  return u.alive && u.kind == UnitKind::Fortress ? u.data.get_if<UnitData::Fortress>() : nullptr;
}

// The first checks of every order: the unit and its owner.
Refusal owned_hull(const Match& m, u16 realm, u32 slot, std::string_view not_yours = "not your Wanderburg") {
  if (slot >= m.units.size() || !m.units[slot].alive) return "no such unit";
  const Unit& u = m.units[slot];
  if (u.owner != realm || u.kind != UnitKind::Fortress || u.data.get_if<UnitData::Fortress>() == nullptr) {
    return not_yours;
  }
  return std::nullopt;
}

void stop_walk(UnitData::Fortress& f) {
  f.path.clear();
  f.step = 0;
  f.gait = 0;
}

void stop_following(Match& m, u32 slot, UnitData::Fortress& f) {
  if (f.order != FortressOrder::Follow) return;
  m.events.push_back(events::FortressFollowing{.owner = m.units[slot].owner, .unit = slot, .on = false});
}

void remove_hull(Match& m, u32 slot) { m.units[slot].alive = false; }

// The owner's other live Wanderburg.
bool has_other_fortress(const Match& m, u16 realm, u32 slot) {
  for (usize i = 0; i < m.units.size(); ++i) {
    const Unit& u = m.units[i];
    if (i != slot && u.alive && u.kind == UnitKind::Fortress && u.owner == realm) return true;
  }
  return false;
}

// The hull passes to a new owner at 0.4 of its full health, stunned for 200 ticks.
void take_hull(Match& m, u32 slot, u16 to) {
  Unit& u = m.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  u.owner = to;
  f.health = 0.4 * wanderburg_full_health(f.level);
  f.halted_by.reset();
  f.aim.reset();
  f.aim_front.reset();
  f.charge_from.reset();
  f.scuttle_at.reset();
  stop_walk(f);
  f.ready_at = 0;
  f.refit_until = 0;
  f.quiet = 0;
  f.claim.douse_ticks = 0;
  f.claim.doomed_by = 0;
  f.hold = false;
  f.stance = GunStance::Defend;
  f.order = FortressOrder::Sent;
  f.stunned_until = m.tick + WANDERBURG_CAPTURE_COLD_TICKS;
}

}  // namespace

u32 fortress_reload(u32 level) { return level == 0 ? 750 : 850 - 100 * std::min(level, WANDERBURG_TOP_LEVEL); }

std::optional<u32> fortress_of(const Match& match, u16 realm) {
  for (usize i = 0; i < match.units.size(); ++i) {
    const Unit& u = match.units[i];
    if (u.alive && u.kind == UnitKind::Fortress && u.owner == realm) return static_cast<u32>(i);
  }
  return std::nullopt;
}

f64 fortress_full_health(const Match& match, u32 slot) {
  const auto* f = slot < match.units.size() ? match.units[slot].data.get_if<UnitData::Fortress>() : nullptr;
  return f == nullptr ? 0.0 : wanderburg_full_health(f->level);
}

u32 fortress_held_until(const Match& match, u32 slot) {
  const auto* f = slot < match.units.size() ? match.units[slot].data.get_if<UnitData::Fortress>() : nullptr;
  return f == nullptr ? 0 : std::max(f->ready_at, f->refit_until);
}

u32 fortress_reload_until(const Match& match, u32 slot) {
  const auto* f = slot < match.units.size() ? match.units[slot].data.get_if<UnitData::Fortress>() : nullptr;
  return f == nullptr ? 0 : std::max(f->stunned_until, f->blast_cold_until);
}

// ---------------------------------------------------------------- orders

Refusal send_fortress(Match& match, u32 slot, u32 tile) {
  const TileMap& map = *match.map;
  Unit& u = match.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  if (tile >= map.tile_count() || !map.is_land(tile)) return "it cannot swim";
  if (const Refusal closed = closed_land_refusal(match, tile)) return closed;
  const u32 mass = map.land_labels[u.tile];
  if (mass == 0 || mass != map.land_labels[tile]) return "it cannot cross the sea";
  if (tile == u.tile) return "it is already there";
  std::optional<std::vector<u32>> path = fortress_path(match, u.tile, tile);
  if (!path) return "no way through";
  f.path = std::move(*path);
  f.step = 0;
  f.halted_by.reset();
  return std::nullopt;
}

tl::expected<StrikeTarget, std::string_view> check_fortress_aim(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  if (tile >= map.tile_count()) return tl::unexpected(std::string_view{"bad target"});
  std::optional<StrikeTarget> best;
  u64 best_d = 0;
  for (const AttackState& a : match.attacks) {
    const u32 side = front_side(match, realm, a, false, 0);
    if (side_of(side) == SIDE_NONE) continue;
    for (u32 t : a.front) {
      const u64 d = sq_tile_distance(map, t, tile);
      if (d > 36 || (best && d >= best_d)) continue;
      best = StrikeTarget{.kind = TARGET_FRONT, .attack = a.id, .tile = tile, .foe = side_foe(side),
                          .side = side_of(side)};
      best_d = d;
    }
  }
  if (best) return *best;
  if (const Refusal no = check_strike_tile(match, realm, tile)) return tl::unexpected(*no);
  if (!enemy_border_near(match, realm, tile)) {
    return tl::unexpected(std::string_view{"none of their border within 30 tiles"});
  }
  return StrikeTarget{.kind = TARGET_TILE, .attack = 0, .tile = tile, .foe = match.tile_owner[tile], .side = 0};
}

Refusal move_fortress(Match& match, u16 realm, u32 slot, u32 tile) {
  if (const Refusal no = owned_hull(match, realm, slot, "not your fortress")) return no;
  auto& f = *match.units[slot].data.get_if<UnitData::Fortress>();
  if (tile != NO_TILE) {
    if (const Refusal no = send_fortress(match, slot, tile)) return no;
    stop_following(match, slot, f);
    f.order = FortressOrder::Sent;
    match.events.push_back(events::FortressOrdered{.owner = realm, .tile = tile});
    return std::nullopt;
  }
  if (f.path.empty() && f.order == FortressOrder::Sent) return "it is not on the move";
  stop_walk(f);
  f.halted_by.reset();
  stop_following(match, slot, f);
  f.order = FortressOrder::Sent;
  match.events.push_back(events::FortressHalted{.owner = realm, .unit = slot, .tile = match.units[slot].tile});
  return std::nullopt;
}

Refusal fortress_home(Match& match, u16 realm, u32 slot) {
  if (const Refusal no = owned_hull(match, realm, slot)) return no;
  Unit& u = match.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  const std::optional<u32> home = wanderburg_refuge(match, realm, u.tile);
  if (!home) return "you hold no ground on its landmass";
  if (*home == u.tile) {
    stop_walk(f);
  } else {
    if (const Refusal no = send_fortress(match, slot, *home)) return no;
    match.events.push_back(events::FortressOrdered{.owner = realm, .tile = *home});
  }
  stop_following(match, slot, f);
  f.order = FortressOrder::Home;
  return std::nullopt;
}

Refusal fortress_follow(Match& match, u16 realm, u32 slot, bool on) {
  if (const Refusal no = owned_hull(match, realm, slot)) return no;
  auto& f = *match.units[slot].data.get_if<UnitData::Fortress>();
  if (!on) {
    if (f.order != FortressOrder::Follow) return "it is not following";
    f.order = FortressOrder::Sent;
    match.events.push_back(events::FortressFollowing{.owner = realm, .unit = slot, .on = false});
    return std::nullopt;
  }
  if (f.order == FortressOrder::Follow) return "it is already following";
  f.order = FortressOrder::Follow;
  match.events.push_back(events::FortressFollowing{.owner = realm, .unit = slot, .on = true});
  follow_front(match, slot);
  return std::nullopt;
}

Refusal aim_fortress(Match& match, u16 realm, u32 slot, u32 tile) {
  if (const Refusal no = owned_hull(match, realm, slot)) return no;
  auto& f = *match.units[slot].data.get_if<UnitData::Fortress>();
  if (f.scuttle_at) return "its guns are off for good";
  if (tile == NO_TILE) {
    f.aim.reset();
    f.aim_front.reset();
    return std::nullopt;
  }
  const auto target = check_fortress_aim(match, realm, tile);
  if (!target) return target.error();
  f.aim = std::pair{tile, match.tick + AIM_TICKS};
  f.aim_front = target->kind == TARGET_FRONT ? std::optional(target->attack) : std::nullopt;
  match.events.push_back(events::FortressAimed{.owner = realm, .unit = slot, .tile = tile, .front = f.aim_front});
  return std::nullopt;
}

Refusal set_fortress_stance(Match& match, u16 realm, u32 slot, GunStance stance) {
  if (const Refusal no = owned_hull(match, realm, slot)) return no;
  auto& f = *match.units[slot].data.get_if<UnitData::Fortress>();
  if (f.scuttle_at) return "its guns are off for good";
  f.stance = stance;
  return std::nullopt;
}

Refusal scuttle_fortress(Match& match, u16 realm, u32 slot) {
  if (const Refusal no = owned_hull(match, realm, slot)) return no;
  Unit& u = match.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  if (f.scuttle_at) return "its fuse is already lit";
  f.scuttle_at = match.tick + FUSE_TICKS;
  f.charge_from.reset();
  match.events.push_back(
      events::FortressScuttling{.owner = realm, .unit = slot, .tile = u.tile, .blows_at = *f.scuttle_at});
  cut_unit_strikes(match, slot);
  return std::nullopt;
}

Refusal refit_order_check(const Match& match, u16 realm, u32 slot) {
  if (hull_of(match, slot) == nullptr) return "no such unit";
  if (match.units[slot].owner != realm) return "not your Wanderburg";
  const auto& f = *hull_of(match, slot);
  if (f.level >= WANDERBURG_TOP_LEVEL) return "it is at the top level";
  if (match.tick < f.ready_at) return "it is still on its yard";
  if (f.refit_until != 0) return "it is refitting already";
  if (f.scuttle_at) return "it is scuttled";
  const std::optional<WanderburgCard> state = wanderburg_state(match, slot);
  const bool mending = f.quiet >= QUIET_TICKS && match.tick >= f.stunned_until && state && !(state->pressure > 0.0) &&
                       !state->foreign;
  if (!mending) return "only while it mends: on your ground, nothing pressing it for 15 s";
  return std::nullopt;
}

namespace {
// A hull of level 0 fits level 1 for nothing.
f64 refit_price(u32 level) { return level == 0 ? 0.0 : level == 1 ? 2'500'000.0 : 5'000'000.0; }
}  // namespace

Refusal fortress_refit_check(const Match& match, u16 realm, u32 slot) {
  if (const Refusal no = refit_order_check(match, realm, slot)) return no;
  if (match.players[realm].gold < refit_price(hull_of(match, slot)->level)) return "not enough gold";
  return std::nullopt;
}

Refusal refit_fortress(Match& match, u16 realm, u32 slot) {
  if (const Refusal no = fortress_refit_check(match, realm, slot)) return no;
  Unit& u = match.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  match.players[realm].gold -= refit_price(f.level);
  match.events.push_back(
      events::UnitUpgraded{.owner = realm, .kind = UnitKind::Fortress, .tile = u.tile, .level = f.level + 1});
  if (match.settings.instant_build) {
    finish_refit(match, slot);
    return std::nullopt;
  }
  f.refit_until = match.tick + REFIT_TICKS;
  f.charge_from.reset();
  cut_unit_strikes(match, slot);
  return std::nullopt;
}

void finish_refit(Match& match, u32 slot) {
  Unit& u = match.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  f.health += wanderburg_full_health(f.level + 1) - wanderburg_full_health(f.level);
  f.level = std::min(f.level + 1, WANDERBURG_TOP_LEVEL);
  f.refit_until = 0;
  match.events.push_back(events::FortressRefitted{.owner = u.owner, .unit = slot, .tile = u.tile, .level = f.level});
}

// ---------------------------------------------------------------- defeat

void damage_fortress(Match& match, u32 slot, f64 damage, u16 by, const FortressHitCause& cause) {
  auto* hull = hull_of(match, slot);
  if (hull == nullptr) return;
  Unit& u = match.units[slot];
  hull->health -= damage;
  hull->quiet = 0;
  if (std::holds_alternative<FortressHitCause::Bomb>(cause.value)) {
    hull->blast_cold_until = std::max(hull->blast_cold_until, match.tick + 300);
    hull->charge_from.reset();
    cut_unit_strikes(match, slot);
  }
  if (hull->health > 0.0) {
    match.events.push_back(events::FortressHit{.owner = u.owner,
                                               .unit = slot,
                                               .tile = u.tile,
                                               .by = by,
                                               .cause = cause,
                                               .damage = damage,
                                               .left = hull->health,
                                               .cold_until = std::max(hull->stunned_until, hull->blast_cold_until)});
    return;
  }
  remove_hull(match, slot);
  match.events.push_back(events::FortressDestroyed{.owner = u.owner, .by = by, .tile = u.tile, .cause = cause});
}

void gun_on_fortress(Match& match, u32 target, u16 shooter, u32 reload) {
  auto* hull = hull_of(match, target);
  if (hull == nullptr) return;
  hull->struck_until = std::max(hull->struck_until, match.tick + reload);
  damage_fortress(match, target, FORTRESS_GUN_DAMAGE, shooter, FortressHitCause::Gun{});
}

void scrap_fortress(Match& match, u32 slot, u16 by) {
  Unit& u = match.units[slot];
  remove_hull(match, slot);
  match.events.push_back(events::FortressScrapped{.owner = u.owner, .tile = u.tile, .by = by});
}

void doom_fortress(Match& match, u32 slot, u16 by) {
  Unit& u = match.units[slot];
  auto& f = *u.data.get_if<UnitData::Fortress>();
  const u32 blows_at = match.tick + FUSE_TICKS;
  f.health = 0.0;
  f.scuttle_at = blows_at;
  f.stunned_until = blows_at;
  f.charge_from.reset();
  f.claim = HullClaim{.taken_from = 0, .retake_ticks = 0, .doomed_by = by, .douse_ticks = 0};
  cut_unit_strikes(match, slot);
  match.events.push_back(
      events::FortressDoomed{.owner = u.owner, .by = by, .unit = slot, .tile = u.tile, .blows_at = blows_at});
}

void capture_fortress(Match& match, u32 slot, u16 captor) {
  auto* f = hull_of(match, slot);
  Unit& u = match.units[slot];
  if (captor == 0 || f == nullptr || u.owner == captor) return;
  const u16 from = u.owner;
  if (match.tick < f->ready_at) {
    scrap_fortress(match, slot, captor);
    return;
  }
  if (has_other_fortress(match, captor, slot)) {
    remove_hull(match, slot);
    match.events.push_back(events::FortressWrecked{.from = from, .by = captor, .tile = u.tile});
    return;
  }
  take_hull(match, slot, captor);
  f->claim.taken_from = from;
  match.events.push_back(events::UnitCaptured{.kind = UnitKind::Fortress, .from = from, .to = captor, .tile = u.tile});
}

void hand_over_fortresses(Match& match, u16 from, u16 to) {
  const usize count = match.units.size();
  for (usize i = 0; i < count; ++i) {
    const Unit& u = match.units[i];
    if (u.alive && u.owner == from && u.kind == UnitKind::Fortress) capture_fortress(match, static_cast<u32>(i), to);
  }
}

void retake_fortress(Match& match, u32 slot, u16 former) {
  Unit& u = match.units[slot];
  const u16 captor = u.owner;
  take_hull(match, slot, former);
  u.data.get_if<UnitData::Fortress>()->claim = HullClaim{};
  match.events.push_back(
      events::UnitCaptured{.kind = UnitKind::Fortress, .from = captor, .to = former, .tile = u.tile});
  match.events.push_back(events::FortressRetaken{.owner = former, .from = captor, .unit = slot, .tile = u.tile});
}

bool fortress_fire(Match& match, u16 realm, const ShotPlan& plan, f64 x, f64 y, u32 slot) {
  std::vector<u32> footprint = strike_tiles(match, plan.target);
  if (footprint.empty()) return false;
  const u16 victim = plan.target.foe;
  if (!try_launch_strike(match, realm, plan.target, x, y, false, slot, footprint)) return false;
  // The breach: the land within 13 tiles (15 above level 1) of the footprint.
  const TileMap& map = *match.map;
  const auto* f = match.units[slot].data.get_if<UnitData::Fortress>();
  const u32 reach = f != nullptr && f->level >= 2 ? 15 : 13;
  std::vector<u32> struck;
  for (u32 t : footprint) mark_tile_effect(map, t, reach, struck);
  std::sort(struck.begin(), struck.end());
  struck.erase(std::unique(struck.begin(), struck.end()), struck.end());
  const u32 ends = match.tick + BREACH_TICKS;
  const u32 at = footprint[footprint.size() / 2];
  const u32 count = static_cast<u32>(struck.size());
  match.space->breaches.push_back(Breach{.unit = slot,
                                  .ends = ends,
                                  .realm = realm,
                                  .victim = victim,
                                  .tiles = std::move(struck),
                                  .list = std::move(footprint)});
  match.events.push_back(
      events::Breached{.owner = realm, .victim = victim, .unit = slot, .at = at, .tiles = count, .ends = ends});
  // The owner's attacks on the victim take the breach in at once.
  const Breach& breach = match.space->breaches.back();
  const ReadyList ready = fortresses_ready_by_realm(match);
  const PairContext context = pair_entries(ready, realm, victim);
  for (AttackState& a : match.attacks) {
    if (a.finished || a.attacker != realm || a.target != victim) continue;
    breach_front_tiles(match, a, breach.tiles, context);
  }
  return true;
}

}  // namespace wq::sim
