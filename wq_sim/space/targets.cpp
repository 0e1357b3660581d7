// Fronts as targets, the strike's planned kill and burn run, and the
// satellites' flight toward the point their order names.

#include <algorithm>
#include <limits>

#include "wq_base/numeric.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/common.h"
#include "wq_sim/space/space.h"

namespace wq::sim {

namespace {

// Squared distance from a point to a tile's centre, across the seam when `wrap`.
f64 targets_sq_to_centre(const TileMap& map, u32 tile, f64 x, f64 y, bool wrap) {
  f64 dx = centre_x(map, tile) - x;
  const f64 dy = centre_y(map, tile) - y;
  if (wrap) dx = wrapped_dx(map, dx);
  return dx * dx + dy * dy;
}

// An attack's front tiles, ascending, in place.
std::span<const u32> front_span(const AttackState& a) { return {a.front.begin(), a.front.end()}; }

u32 pack_side(u16 foe, u8 role, u8 side) { return u32{foe} | u32{role} << 16 | u32{side} << 24; }
constexpr u32 NO_SIDE = u32{SIDE_NONE} << 24;

// The burn run from `start` over the candidates: the nearest remaining one each
// time, no further than 12 tiles after the first, at most 48 tiles.
std::vector<u32> burn_run(const TileMap& map, std::vector<u32> candidates, u32 start) {
  std::vector<u32> run;
  u32 current = start;
  while (run.size() < LASER_RUN_TILES && !candidates.empty()) {
    usize best = 0;
    f64 best_d = tile_distance(map, current, candidates[0]);
    for (usize i = 1; i < candidates.size(); ++i) {
      const f64 d = tile_distance(map, current, candidates[i]);
      if (d < best_d) {
        best = i;
        best_d = d;
      }
    }
    if (!run.empty() && best_d > 12.0) break;
    current = candidates[best];
    candidates[best] = candidates.back();
    candidates.pop_back();
    run.push_back(current);
  }
  return run;
}

}  // namespace

const AttackState* attack_by_id(const Match& match, u32 id) {
  for (const AttackState& a : match.attacks) {
    if (a.id == id) return &a;
  }
  return nullptr;
}

u32 front_side(const Match& match, u16 d, const AttackState& attack, bool filter, u16 only_foe) {
  const u16 a = attack.attacker;
  const u16 t = attack.target;
  if (attack.troops < 1.0 || attack.finished || t == 0) return NO_SIDE;
  const auto allowed = [&](u16 foe) { return !filter || only_foe == foe; };
  if (d == t) {
    if (a == 0 || !placed_and_alive(match, a) || a == d || realms_are_friends(match, a, d)) return NO_SIDE;
    return allowed(a) ? pack_side(a, 0, 1) : NO_SIDE;
  }
  if (d == a) {
    if (!placed_and_alive(match, t) || realms_are_friends(match, t, d)) return NO_SIDE;
    return allowed(t) ? pack_side(t, 1, 0) : NO_SIDE;
  }
  if (d == 0) return NO_SIDE;
  if (realms_at_war(match, d, a) && placed_and_alive(match, a) && !realms_are_friends(match, a, d) && allowed(a)) {
    return pack_side(a, 2, 1);
  }
  if (realms_at_war(match, d, t) && placed_and_alive(match, t) && !realms_are_friends(match, t, d) && allowed(t)) {
    return pack_side(t, 2, 0);
  }
  return NO_SIDE;
}

std::vector<u32> owner_tiles_in_radius(const Match& match, u32 tile, i32 radius, u16 owner, bool all_tiles) {
  std::vector<u32> out;
  for_tiles_within(*match.map, tile, radius, [&](u32 t) {
    if (match.tile_owner[t] == owner && (all_tiles || on_border(match, owner, t))) out.push_back(t);
  });
  return out;
}

std::vector<u32> front_tiles(const Match& match, bool by_attack, u32 attack, u32 tile, bool all_tiles) {
  if (by_attack) {
    if (const AttackState* a = attack_by_id(match, attack)) return {a->front.begin(), a->front.end()};
  }
  const TileMap& map = *match.map;
  if (tile >= map.tile_count()) return {};
  const u16 owner = match.tile_owner[tile];
  if (owner == 0) return {};
  return owner_tiles_in_radius(match, tile, 30, owner, all_tiles);
}

bool any_front_tiles(const Match& match, bool by_attack, u32 attack, u32 tile, bool all_tiles) {
  if (by_attack) {
    if (const AttackState* a = attack_by_id(match, attack)) return !a->front.empty();
  }
  if (tile >= match.map->tile_count()) return false;
  const u16 owner = match.tile_owner[tile];
  if (owner == 0) return false;
  // The centre is one of its owner's tiles within the disc.
  if (all_tiles) return true;
  return border_tile_within(match, owner, tile, 30);
}

bool border_tile_within(const Match& match, u16 realm, u32 centre, i64 radius) {
  if (radius < 0) return false;
  const TileMap& map = *match.map;
  const i64 cx = map.x_of(centre), cy = map.y_of(centre), r2 = radius * radius;
  const u64 width = map.width;
  const u64 first = static_cast<u64>(std::max<i64>(cy - radius, 0)) * width;
  const u64 end = static_cast<u64>(std::min<i64>(cy + radius, i64{map.height} - 1) + 1) * width;
  const std::span<const u32> border = border_tiles(match, realm);
  for (auto it = std::lower_bound(border.begin(), border.end(), first, [](u32 t, u64 k) { return t < k; });
       it != border.end() && *it < end; ++it) {
    const i64 dx = i64{map.x_of(*it)} - cx, dy = i64{map.y_of(*it)} - cy;
    if (dx * dx + dy * dy <= r2) return true;
  }
  return false;
}

std::optional<u32> nearest_border_tile(const Match& match, u16 realm, f64 x, f64 y) {
  if (realm >= match.players.size()) return std::nullopt;
  const TileMap& map = *match.map;
  std::optional<u32> best;
  f64 best_d = 14'400.0;
  for (u32 t : border_tiles(match, realm)) {
    const f64 d = targets_sq_to_centre(map, t, x, y, false);
    if (d < best_d || (!best && d == best_d)) {
      best = t;
      best_d = d;
    }
  }
  return best;
}

bool beam_target_allowed(const Match& match, u16 realm, f64 x, f64 y) {
  if (realm >= match.players.size()) return false;
  const TileMap& map = *match.map;
  // Rows whose centres lie more than 120 tiles above or below the point hold
  // no tile within reach; the rest are weighed as `nearest_border_tile` does.
  const f64 top = std::max(y - 122.0, 0.0), bottom = std::min(y + 122.0, static_cast<f64>(map.height));
  if (!(top <= bottom)) return false;
  const u64 width = map.width;
  const u64 first = static_cast<u64>(top) * width, end = (static_cast<u64>(bottom) + 1) * width;
  const std::span<const u32> border = border_tiles(match, realm);
  for (auto it = std::lower_bound(border.begin(), border.end(), first, [](u32 t, u64 k) { return t < k; });
       it != border.end() && *it < end; ++it) {
    if (targets_sq_to_centre(map, *it, x, y, false) <= 14'400.0) return true;
  }
  return false;
}

std::optional<u32> nearest_tile_in_set(const Match& match, std::span<const u32> tiles, f64 x, f64 y) {
  std::optional<u32> best;
  f64 best_d = 0.0;
  for (u32 t : tiles) {
    const f64 d = targets_sq_to_centre(*match.map, t, x, y, false);
    if (!best || d < best_d) {
      best = t;
      best_d = d;
    }
  }
  return best;
}

std::optional<u32> nearest_sampled_tile(const Match& match, std::span<const u32> tiles, f64 x, f64 y) {
  if (tiles.empty()) return std::nullopt;
  const u64 first = tiles.front();
  const u64 span = u64{tiles.back()} - first;
  std::optional<u32> best;
  f64 best_d = 0.0;
  std::optional<u32> previous;
  // The sample keys rise, so each search starts where the last one ended and
  // gallops ahead to the stretch that holds its key.
  const auto below = [](u32 t, u64 k) { return t < k; };
  auto from = tiles.begin();
  for (u64 i = 0; i <= 64; ++i) {
    const u64 key = first + ((span * i) >> 6);
    std::ptrdiff_t step = 1;
    while (step < tiles.end() - from && from[step] < key) step *= 2;
    const auto it = std::lower_bound(from + step / 2, from + std::min(step + 1, tiles.end() - from), key, below);
    from = it;
    if (it == tiles.end() || previous == *it) continue;
    previous = *it;
    const f64 d = targets_sq_to_centre(*match.map, *it, x, y, true);
    if (!best || d < best_d) {
      best = *it;
      best_d = d;
    }
  }
  return best;
}

StrikeTarget front_target(const Match& match, u16 realm, u32 attack, f64 x, f64 y) {
  const AttackState* a = nullptr;
  for (const AttackState& at : match.attacks) {
    if (at.id == attack && !at.finished && !at.retreating) {
      a = &at;
      break;
    }
  }
  if (a == nullptr) return {};
  const u32 side = front_side(match, realm, *a, false, 0);
  if (side_of(side) == SIDE_NONE) return {};
  const std::optional<u32> tile = nearest_tile_in_set(match, front_span(*a), x, y);
  if (!tile) return {};
  return {.kind = TARGET_FRONT, .attack = attack, .tile = *tile, .foe = side_foe(side), .side = side_of(side)};
}

StrikeTarget laser_front_target(const Match& match, u16 realm, u32 attack) {
  const std::optional<u32> laser = laser_satellite_of(match, realm);
  if (!laser) return {};
  const auto& sat = *match.units[*laser].data.get_if<UnitData::Satellite>();
  return front_target(match, realm, attack, sat.x, sat.y);
}

std::optional<std::pair<f64, u16>> laser_front_preview(const Match& match, u16 realm, u32 attack) {
  const StrikeTarget target = laser_front_target(match, realm, attack);
  if (target.kind == TARGET_NONE) return std::nullopt;
  const std::optional<f64> kill = beam_effect(match, realm, target, true);
  if (!kill) return std::nullopt;
  return std::pair{*kill, target.foe};
}

std::optional<StrikeSpot> best_front_strike(const Match& match, u16 realm, f64 x, f64 y, f64 radius,
                                            std::optional<u16> only_foe, bool prefer_attack, f64 minimum,
                                            bool from_high) {
  const TileMap& map = *match.map;
  const f64 r2 = radius * radius;
  std::optional<StrikeSpot> best;
  f64 best_score = 0.0;
  f64 best_d = 0.0;
  for (const AttackState& a : match.attacks) {
    const u32 side = front_side(match, realm, a, only_foe.has_value(), only_foe.value_or(0));
    if (side_of(side) == SIDE_NONE) continue;
    const usize n = a.front.size();
    const usize every = n >= 400 ? n / 200 : 1;
    std::optional<u32> near;
    f64 near_d = 0.0;
    usize k = 0;
    for (u32 t : a.front) {
      if (k++ % every != 0) continue;
      const f64 d = targets_sq_to_centre(map, t, x, y, false);
      if (d <= r2 && (!near || d < near_d)) {
        near = t;
        near_d = d;
      }
    }
    if (!near) continue;
    const StrikeTarget target{
        .kind = TARGET_FRONT, .attack = a.id, .tile = *near, .foe = side_foe(side), .side = side_of(side)};
    const std::optional<f64> value = beam_effect(match, realm, target, from_high);
    if (!value || !(*value > 0.0) || *value < minimum) continue;
    const u8 role = side_role(side);
    f64 weight = 0.5;
    if (role == 0) weight = prefer_attack ? 1.0 : 2.0;
    if (role == 1) weight = prefer_attack ? 2.0 : 1.0;
    const f64 score = weight * *value;
    if (!best || score > best_score || (score == best_score && near_d < best_d)) {
      best = StrikeSpot{
          .attack = a.id, .tile = *near, .side = side_of(side), .value = *value, .role = role, .foe = side_foe(side)};
      best_score = score;
      best_d = near_d;
    }
  }
  return best;
}

std::optional<std::pair<u32, u32>> front_strike_preview(const Match& match, u16 realm, f64 x, f64 y, bool prefer_attack) {
  if (realm >= match.players.size()) return std::nullopt;
  const f64 least = 0.002 * std::max(match.players[realm].troops, 0.0);
  const std::optional<StrikeSpot> spot =
      best_front_strike(match, realm, x, y, WANDERBURG_GUN_REACH, std::nullopt, prefer_attack, least, false);
  if (!spot) return std::nullopt;
  return std::pair{spot->attack, spot->tile};
}

StrikeTarget beam_front_aim(const Match& match, u16 owner, u16 prey, f64 x, f64 y) {
  if (!beam_target_allowed(match, prey, x, y)) return {};
  const std::optional<StrikeSpot> spot = best_front_strike(match, owner, x, y, 120.0, prey, false, 0.0, true);
  return spot ? resolve_strike_spot(*spot) : StrikeTarget{};
}

std::optional<f64> beam_effect(const Match& match, u16 owner, const StrikeTarget& target, bool from_high) {
  const u16 foe = target.foe;
  const f64 foe_troops = placed_and_alive(match, foe) ? match.players[foe].troops : 0.0;
  if (target.side == 0) return foe_troops * 0.03;
  if (target.kind == TARGET_TILE) return std::nullopt;
  const AttackState* a = attack_by_id(match, target.attack);
  if (a == nullptr) return std::nullopt;
  if (from_high) {
    const f64 x = std::max(a->troops, 0.0) * LASER_ATTACK_SHARE;
    if (a->target == owner) return x;
    return std::min(x, foe_troops * 0.03);
  }
  const bool capped = a->target != owner;
  const f64 cap = std::max(match.players[foe].troops, 0.0) * 0.0005;
  f64 t = a->troops;
  f64 total = 0.0;
  for (u32 step = 0; step < SWEEP_STEPS; ++step) {
    f64 k = std::max(t, 0.0) / 600.0;
    if (capped) k = std::min(k, cap);
    k = std::min(k, std::max(t, 0.0));
    t -= k;
    total += k;
  }
  return total;
}

f64 beam_effect_on_tile(const Match& match, u32 tile, bool from_high) {
  const u16 owner = tile < match.tile_owner.size() ? match.tile_owner[tile] : 0;
  if (owner == 0) return 0.0;
  const StrikeTarget target{.kind = TARGET_TILE, .attack = 0, .tile = tile, .foe = owner, .side = 0};
  return beam_effect(match, owner, target, from_high).value_or(0.0);
}

bool beam_allowed(const Match& match, u16 owner, const StrikeTarget& target, bool from_high) {
  const u16 foe = target.foe;
  if (foe == 0 || owner == 0 || foe == owner || realms_are_friends(match, owner, foe)) return false;
  if (!realms_at_war(match, owner, foe)) return false;
  if (!any_front_tiles(match, target.kind == TARGET_FRONT, target.attack, target.tile, from_high)) return false;
  const std::optional<f64> kill = beam_effect(match, owner, target, from_high);
  return kill && *kill > 0.0;
}

std::vector<u32> attack_path_tiles(const Match& match, const StrikeTarget& target, bool all_tiles) {
  return burn_run(*match.map, front_tiles(match, target.kind == TARGET_FRONT, target.attack, target.tile, all_tiles),
                  target.tile);
}

std::vector<u32> strike_tiles(const Match& match, const StrikeTarget& target) {
  if (target.kind == TARGET_NONE) return {};
  return attack_path_tiles(match, target, false);
}

std::optional<std::pair<u32, bool>> realm_timer(const Match& match, u16 realm) {
  if (realm >= match.players.size()) return std::nullopt;
  const u32 until = match.players[realm].claim_pause_until;
  if (until == 0) return std::nullopt;
  return std::pair{until, match.tick < until};
}

// ---------------------------------------------------------------- flight

FlightStep flight_step(f64 x, f64 y, f64 tx, f64 ty, u32 width, u32 height) {
  WQ_ASSERT(height >= 1, "a map less than one tile high");
  const f64 w = width;
  f64 dx = tx - x;
  if (dx > w / 2.0) dx -= w;
  if (dx < -w / 2.0) dx += w;
  const f64 dy = ty - y;
  // A satellite's distance takes four Newton steps, not the eight of other
  // distances: every peer steers by the same root.
  const f64 d = det_sqrt_steps(dx * dx + dy * dy, 4);
  FlightStep s;
  if (d <= SATELLITE_SPEED || d == 0.0) {
    s.x = tx;
    s.y = ty;
  } else {
    s.vx = dx * SATELLITE_SPEED / d;
    s.vy = dy * SATELLITE_SPEED / d;
    s.x = x + s.vx;
    s.y = y + s.vy;
    s.moved = true;
  }
  if (s.x < 0.0) s.x += w;
  if (s.x >= w) s.x -= w;
  s.y = std::clamp(s.y, 0.5, static_cast<f64>(height) - 0.5);
  return s;
}

std::optional<std::pair<f64, f64>> satellite_aim_point(const Match& match, u32 slot) {
  const UnitData::Satellite* sat = live_satellite(match, slot);
  if (sat == nullptr) return std::nullopt;
  const TileMap& map = *match.map;
  const auto centre = [&map](std::optional<u32> t) -> std::optional<std::pair<f64, f64>> {
    if (!t) return std::nullopt;
    return std::pair{centre_x(map, *t), centre_y(map, *t)};
  };
  const auto on_front = [&](const AttackState* a) -> std::optional<std::pair<f64, f64>> {
    if (a == nullptr || a->finished) return std::nullopt;
    return centre(nearest_sampled_tile(match, front_span(*a), sat->x, sat->y));
  };
  const SatOrder::Variant& order = sat->order.value;
  if (const auto* o = std::get_if<SatOrder::Tile>(&order)) {
    return o->tile < map.tile_count() ? centre(o->tile) : std::nullopt;
  }
  if (const auto* o = std::get_if<SatOrder::Realm>(&order)) {
    if (o->realm >= match.players.size()) return std::nullopt;
    return centre(nearest_sampled_tile(match, border_tiles(match, o->realm), sat->x, sat->y));
  }
  if (const auto* o = std::get_if<SatOrder::Front>(&order)) return on_front(attack_by_id(match, o->attack));
  if (std::holds_alternative<SatOrder::Auto>(order)) {
    return on_front(running_front_of(match, match.units[slot].owner, false, 0));
  }
  return std::nullopt;
}

std::optional<u32> flight_entry_of(const Match& match, u32 slot, const SatOrder& order) {
  const UnitData::Satellite* sat = live_satellite(match, slot);
  if (sat == nullptr) return std::nullopt;
  const TileMap& map = *match.map;
  const auto* realm = std::get_if<SatOrder::Realm>(&order.value);
  const auto* tile = std::get_if<SatOrder::Tile>(&order.value);
  const auto* front = std::get_if<SatOrder::Front>(&order.value);
  if (realm != nullptr) {
    for (const BeamWarning& b : match.space->beam_assignments) {
      if (b.satellite == slot && b.victim == realm->realm) return b.due;
    }
  }
  for (const StrikeWarning& w : match.space->satellite_aims) {
    if (w.satellite != slot || w.fired) continue;
    const bool same = (tile != nullptr && !w.attack && w.tile == tile->tile) ||
                      (front != nullptr && w.attack == front->attack) ||
                      (realm != nullptr && w.victim == realm->realm);
    if (same) return w.due;
    break;
  }
  std::optional<u32> goal;
  if (tile != nullptr && tile->tile < map.tile_count()) goal = tile->tile;
  if (realm != nullptr && realm->realm < match.players.size()) {
    goal = nearest_sampled_tile(match, border_tiles(match, realm->realm), sat->x, sat->y);
  }
  if (front != nullptr) {
    const AttackState* a = attack_by_id(match, front->attack);
    if (a != nullptr && !a->finished) {
      goal = nearest_sampled_tile(match, front_span(*a), sat->x, sat->y);
    }
  }
  if (!goal) return std::nullopt;
  const f64 tx = centre_x(map, *goal), ty = centre_y(map, *goal);
  const u64 budget = u64{sat_cast<u32>(static_cast<f64>(map.width) / 2.0 + static_cast<f64>(map.height)) / 3} + 2;
  f64 x = sat->x, y = sat->y;
  u64 steps = 0;
  do {
    const FlightStep s = flight_step(x, y, tx, ty, map.width, map.height);
    x = s.x;
    y = s.y;
    ++steps;
  } while (sq_point_distance_wrapped(map, x, y, tx, ty) > 1296.0 && steps < budget);
  const u32 c = match.tick + static_cast<u32>(steps);
  if (sat->kind == SatKind::Beam) {
    u32 at = std::max(c, sat->next_act > BEAM_LEAD ? sat->next_act - BEAM_LEAD : 0) + BEAM_LEAD;
    if (realm != nullptr) {
      const auto [cooling, end] = beam_cooldown_until(match, realm->realm);
      if (cooling && end > at) at = end;
    }
    return at;
  }
  return std::max(c, sat->next_act > STRIKE_LEAD ? sat->next_act - STRIKE_LEAD : 0) + STRIKE_LEAD;
}

std::optional<std::pair<u16, u32>> satellite_target_of(const Match& match, u32 slot) {
  const UnitData::Satellite* sat = live_satellite(match, slot);
  if (sat == nullptr) return std::nullopt;
  for (const BeamWarning& b : match.space->beam_assignments) {
    if (b.satellite == slot) return std::pair{b.victim, b.due};
  }
  for (const StrikeWarning& w : match.space->satellite_aims) {
    if (w.satellite == slot) return std::pair{w.victim, w.due};
  }
  u16 realm = 0;
  const SatOrder::Variant& order = sat->order.value;
  if (const auto* tile = std::get_if<SatOrder::Tile>(&order)) {
    if (tile->tile < match.map->tile_count()) realm = match.tile_owner[tile->tile];
  } else if (const auto* named = std::get_if<SatOrder::Realm>(&order)) {
    realm = named->realm;
  } else if (const auto* front = std::get_if<SatOrder::Front>(&order)) {
    const AttackState* a = attack_by_id(match, front->attack);
    if (a != nullptr && !a->finished) realm = side_foe(front_side(match, match.units[slot].owner, *a, false, 0));
  } else {
    return std::nullopt;
  }
  if (realm == 0) return std::nullopt;
  const std::optional<u32> at = flight_entry_of(match, slot, sat->order);
  if (!at) return std::nullopt;
  return std::pair{realm, *at};
}

}  // namespace wq::sim
