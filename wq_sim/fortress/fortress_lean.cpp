// How hard the realms around a Wanderburg press on it, what that does to its
// health, and what it shoots at.

#include <algorithm>
#include <array>
#include <map>
#include <span>

#include "wq_sim/detmath.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/game/research_figures.h"
#include "wq_sim/map.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {

namespace {

constexpr i64 DISC_RADIUS = 30;

// Per row offset dy from -R to R, the largest dx with dx * dx + dy * dy <= R * R:
// each row of the disc is one run of tiles.
constexpr std::array<i64, 2 * DISC_RADIUS + 1> DISC_HALF_WIDTHS = [] {
  std::array<i64, 2 * DISC_RADIUS + 1> half{};
  for (i64 dy = -DISC_RADIUS; dy <= DISC_RADIUS; ++dy) {
    i64 dx = 0;
    while ((dx + 1) * (dx + 1) + dy * dy <= DISC_RADIUS * DISC_RADIUS) ++dx;
    half[static_cast<usize>(dy + DISC_RADIUS)] = dx;
  }
  return half;
}();
constexpr u64 SHOT_REACH_SQ = static_cast<u64>(WANDERBURG_GUN_REACH * WANDERBURG_GUN_REACH);
constexpr f64 DUEL_BAR = 60'000.0;

f64 centre_sq(const TileMap& map, u32 a, u32 b) {
  const f64 dx = static_cast<f64>(map.x_of(a)) - static_cast<f64>(map.x_of(b));
  const f64 dy = static_cast<f64>(map.y_of(a)) - static_cast<f64>(map.y_of(b));
  return dx * dx + dy * dy;
}

bool own_city_within_30(const Match& m, const Unit& u, u16 realm, u32 tile) {
  return u.alive && u.kind == UnitKind::City && u.owner == realm &&
         det_sqrt(static_cast<f64>(sq_tile_distance(*m.map, u.tile, tile))) < 30.0;
}

// An own City closer than 30 tiles; `listed` holds the City slots of the
// stage's list when the caller has one.
bool city_within_30(const Match& m, u16 realm, u32 tile, const FortressSlots* listed) {
  if (listed == nullptr) return city_near_fortress(m, realm, tile);
  for (const u32 slot : listed->cities) {
    if (own_city_within_30(m, m.units[slot], realm, tile)) return true;
  }
  for (usize i = listed->listed_below; i < m.units.size(); ++i) {
    if (own_city_within_30(m, m.units[i], realm, tile)) return true;
  }
  return false;
}

// At war: an embargo either way or an unfinished attack between the two.
bool hostile_pair(const Match& m, u16 a, u16 b) {
  if (m.diplomacy->blocked_pairs.contains({a, b}) || m.diplomacy->blocked_pairs.contains({b, a})) return true;
  return std::any_of(m.attacks.begin(), m.attacks.end(), [a, b](const AttackState& q) {
    return !q.finished && ((q.attacker == a && q.target == b) || (q.attacker == b && q.target == a));
  });
}

// How many tiles of an ascending run of a front, all on the disc's rows, lie
// within the disc of radius 30 around the tile (dx * dx + dy * dy <= 900).
usize front_tiles_in_disc(const TileMap& map, u32 tile, std::span<const u32> run) {
  if (run.empty()) return 0;
  const auto from = run.begin(), to = run.end();
  const u64 w = map.width;
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  usize c = 0;
  auto it = from;
  // Row by row: the run is ascending, so each row's tiles follow one another.
  for (u64 y = *it / w; it != to; ++y) {
    const u64 row_end = (y + 1) * w;
    const i64 dy = static_cast<i64>(y) - cy;
    if (dy < -DISC_RADIUS || dy > DISC_RADIUS) {
      while (it != to && *it < row_end) ++it;
      continue;
    }
    const i64 half = DISC_HALF_WIDTHS[static_cast<usize>(dy + DISC_RADIUS)];
    const u64 lo = y * w + static_cast<u64>(std::max<i64>(cx - half, 0));
    const u64 hi = y * w + static_cast<u64>(std::min<i64>(cx + half, static_cast<i64>(w) - 1));
    for (; it != to && *it < row_end; ++it) c += *it >= lo && *it <= hi ? 1 : 0;
  }
  return c;
}

// Asks for the owners and terrain of the disc's row y (at most 61 tiles:
// three cache lines of owners, two of terrain). Inlined: an outlined prefetch
// counts as a call without effect and is dropped.
[[gnu::always_inline]] inline void prefetch_disc_row(const TileMap& map, const u16* owners, i64 cx, i64 cy, i64 y) {
  const i64 half = DISC_HALF_WIDTHS[static_cast<usize>(y - cy + DISC_RADIUS)];
  const i64 x0 = std::max<i64>(cx - half, 0), x1 = std::min<i64>(cx + half, i64{map.width} - 1);
  const i64 first = y * i64{map.width} + x0, last = y * i64{map.width} + x1;
  __builtin_prefetch(owners + first);
  __builtin_prefetch(owners + (first + last) / 2);
  __builtin_prefetch(owners + last);
  __builtin_prefetch(map.terrain.data() + first);
  __builtin_prefetch(map.terrain.data() + last);
}

// The aim, when it still makes a target within reach.
std::optional<ShotPlan> aimed_plan(const Match& m, const Unit& u, const UnitData::Fortress& f) {
  const TileMap& map = *m.map;
  const auto [aim_tile, aim_end] = *f.aim;
  (void)aim_end;
  StrikeTarget target;
  u8 key = 255;
  if (f.aim_front) {
    const AttackState* a = attack_by_id(m, *f.aim_front);
    if (a == nullptr) return std::nullopt;
    const u32 side = front_side(m, u.owner, *a, false, 0);
    if (side_of(side) == SIDE_NONE) return std::nullopt;
    std::optional<u32> near;
    f64 near_d = 0.0;
    for (u32 t : a->front) {
      if (centre_sq(map, t, u.tile) > static_cast<f64>(SHOT_REACH_SQ)) continue;
      const f64 d = centre_sq(map, t, aim_tile);
      if (!near || d < near_d) {
        near = t;
        near_d = d;
      }
    }
    if (!near) return std::nullopt;
    target = {.kind = TARGET_FRONT, .attack = a->id, .tile = *near, .foe = side_foe(side), .side = side_of(side)};
    key = side_role(side);
  } else {
    if (aim_tile >= map.tile_count() || sq_tile_distance(map, aim_tile, u.tile) > SHOT_REACH_SQ) return std::nullopt;
    if (check_strike_tile(m, u.owner, aim_tile)) return std::nullopt;
    target = {.kind = TARGET_TILE, .attack = 0, .tile = aim_tile, .foe = m.tile_owner[aim_tile], .side = 0};
  }
  const std::optional<f64> value = beam_effect(m, u.owner, target, false);
  if (!value || !(*value > 0.0) || !beam_allowed(m, u.owner, target, false)) return std::nullopt;
  return ShotPlan{.target = target, .gun = false, .unit = 0, .value = *value, .stance_key = key, .aimed = true};
}

// The land tiles of the disc of radius 30 around the tile (clipped to the grid):
// all of them, the realm's, and each other realm's (by realm id), counted a
// run of one owner's tiles at a time.
struct DiscLand {
  u64 land = 0;
  u64 own = 0;
  std::vector<u64> held;
};
DiscLand disc_walk_count(const Match& match, u32 tile, u16 realm) {
  const TileMap& map = *match.map;
  DiscLand out;
  u64& land = out.land;
  u64& own = out.own;
  std::vector<u64>& held = out.held;
  held.assign(match.players.size(), 0);
  const auto settle = [&](u16 o, u64 n) {
    land += n;
    if (o == realm) {
      own += n;
    } else if (o != 0) {
      WQ_ASSERT(o < held.size(), "a tile owned by a realm outside the match");
      held[o] += n;
    }
  };
  const i64 cx = map.x_of(tile), cy = map.y_of(tile);
  const i64 first_row = std::max<i64>(cy - DISC_RADIUS, 0), last_row = std::min<i64>(cy + DISC_RADIUS, i64{map.height} - 1);
  const u16* const owners = match.tile_owner.data();
  const u8* const terrain = map.terrain.data();
  // The disc's rows lie a map row apart, too far for the hardware to guess:
  // each row's tiles are asked for a few rows before they are walked.
  constexpr i64 AHEAD = 6;
  for (i64 y = first_row; y <= std::min(last_row, first_row + AHEAD - 1); ++y) prefetch_disc_row(map, owners, cx, cy, y);
  for (i64 y = first_row; y <= last_row; ++y) {
    if (y + AHEAD <= last_row) prefetch_disc_row(map, owners, cx, cy, y + AHEAD);
    u16 run_owner = 0;
    u64 run_land = 0;
    const i64 half = DISC_HALF_WIDTHS[static_cast<usize>(y - cy + DISC_RADIUS)];
    const i64 row = y * i64{map.width};
    const i64 x0 = std::max<i64>(cx - half, 0), x1 = std::min<i64>(cx + half, i64{map.width} - 1);
    for (i64 t = row + x0; t <= row + x1; ++t) {
      const u16 o = owners[t];
      if (o != run_owner) {
        settle(run_owner, run_land);
        run_owner = o;
        run_land = 0;
      }
      run_land += (terrain[t] & LAND_BIT) != 0 ? 1 : 0;
    }
    settle(run_owner, run_land);
  }
  return out;
}

}  // namespace

FortressDisc fortress_disc(const Match& match, u16 realm, u32 tile) {
  const TileMap& map = *match.map;
  const u16 w = match.tile_owner[tile];
  std::vector<u16> targets;
  std::vector<u16> attackers;
  std::map<u16, f64> pressure;
  for (const AttackState& q : match.attacks) {
    if (q.finished || q.retreating) continue;
    if (q.attacker == realm && q.target != 0) targets.push_back(q.target);
    if (q.target != realm) continue;
    attackers.push_back(q.attacker);
    // Only the front's tiles on the disc's rows can be near: the front is
    // ascending, so they are one run of it.
    const usize c = front_tiles_in_disc(map, tile, front_rows_near(map, q.front, tile, DISC_RADIUS));
    if (c > 0) {
      pressure[q.attacker] += static_cast<f64>(c) * std::max(q.troops, 0.0) / static_cast<f64>(q.front.size());
    }
  }
  const DiscLand counted = disc_walk_count(match, tile, realm);
  const u64 land = counted.land, own = counted.own;
  const std::vector<u64>& held = counted.held;
  const Realm& r = match.players[realm];
  FortressDisc disc;
  disc.own = std::max(static_cast<f64>(std::max<u64>(own, 300)) * r.troops / static_cast<f64>(std::max(r.tiles, u32{1})),
                      1.0);
  std::vector<u16> realms;
  for (const auto& [n, p] : pressure) realms.push_back(n);
  for (u16 n = 1; n < held.size(); ++n) {
    if (held[n] != 0) realms.push_back(n);
  }
  std::sort(realms.begin(), realms.end());
  realms.erase(std::unique(realms.begin(), realms.end()), realms.end());
  const auto listed = [](const std::vector<u16>& v, u16 n) { return std::find(v.begin(), v.end(), n) != v.end(); };
  for (u16 n : realms) {
    const auto p_at = pressure.find(n);
    const f64 p = p_at == pressure.end() ? 0.0 : p_at->second;
    const bool hostile = listed(targets, n) || (w != realm && listed(attackers, n));
    const u64 h = n < held.size() ? held[n] : 0;
    const f64 share = hostile && h != 0 ? static_cast<f64>(h) / static_cast<f64>(std::max<u64>(land, 1)) : 0.0;
    const f64 lean = 0.4 * share + p / (2.0 * disc.own);
    if (lean > 0.0) disc.entries.push_back(DiscEntry{.pressure = p, .share = share, .lean = lean, .realm = n});
  }
  for (const DiscEntry& e : disc.entries) disc.lean_sum += e.lean;
  disc.lean = std::min(disc.lean_sum, 3.0);
  disc.foreign = w != realm;
  // Who would take it: the strongest pressure, else the land around.
  const DiscEntry* top = nullptr;
  for (const DiscEntry& e : disc.entries) {
    if (e.pressure > 0.0 && (top == nullptr || e.pressure > top->pressure)) top = &e;
  }
  if (top != nullptr) {
    disc.top = top->realm;
  } else if (std::any_of(disc.entries.begin(), disc.entries.end(), [](const DiscEntry& e) { return e.share > 0.0; })) {
    if (w != 0 && w != realm) {
      disc.top = w;
    } else {
      const DiscEntry* most = nullptr;
      for (const DiscEntry& e : disc.entries) {
        if (most == nullptr || e.share > most->share) most = &e;
      }
      disc.top = most->realm;
    }
  }
  return disc;
}

namespace {

std::optional<WanderburgCard> burg_state(const Match& match, u32 slot, const FortressSlots* listed) {
  if (slot >= match.units.size()) return std::nullopt;
  const Unit& u = match.units[slot];
  const auto* f = u.data.get_if<UnitData::Fortress>();
  if (!u.alive || u.kind != UnitKind::Fortress || f == nullptr) return std::nullopt;
  const FortressDisc disc = fortress_disc(match, u.owner, u.tile);
  const u32 tick = match.tick;
  WanderburgCard s;
  s.entries = disc.entries;
  s.health = f->health;
  s.full = wanderburg_full_health(f->level);
  s.pressure = disc.lean;
  s.own = disc.own;
  s.top = disc.top;
  s.foreign = disc.foreign;
  s.refit_pending = tick < f->ready_at;
  s.tick = f->stunned_until;
  if (tick < f->stunned_until || f->claim.doomed_by != 0) {
    s.state = 7;
  } else if (disc.lean > 0.0) {
    s.state = 3;
    s.rate = -25.0 * disc.lean;
  } else if (f->health >= s.full) {
    s.state = 6;
  } else if (disc.foreign) {
    s.state = 0;
  } else if (tick < f->ready_at) {
    s.state = 2;
    s.tick = f->ready_at;
  } else if (f->quiet < QUIET_TICKS || tick < f->struck_until) {
    s.state = 1;
    s.tick = std::max(tick - f->quiet + QUIET_TICKS, f->struck_until);
  } else {
    s.state = 4;
    const bool city = city_within_30(match, u.owner, u.tile, listed);
    s.tick = city ? 1 : 0;
    s.rate = std::min(s.full - f->health, city ? 20.0 : 8.0);
  }
  return s;
}

}  // namespace

std::optional<WanderburgCard> wanderburg_state(const Match& match, u32 slot) {
  return burg_state(match, slot, nullptr);
}

std::optional<WanderburgCard> wanderburg_state(const Match& match, u32 slot, const FortressSlots& listed) {
  return burg_state(match, slot, &listed);
}

FortressSlots fortress_slots(const Match& match) {
  FortressSlots out;
  for (usize i = 0; i < match.units.size(); ++i) {
    if (match.units[i].kind == UnitKind::Fortress) out.listed.push_back(static_cast<u32>(i));
    if (match.units[i].kind == UnitKind::City) out.cities.push_back(static_cast<u32>(i));
  }
  out.listed_below = match.units.size();
  return out;
}

ShotPlan plan_fortress_shot(const Match& match, u32 slot, bool honour_aim) {
  return plan_fortress_shot(match, slot, honour_aim, FortressSlots{.listed = {}, .listed_below = 0});
}

ShotPlan plan_fortress_shot(const Match& match, u32 slot, bool honour_aim, const FortressSlots& fortresses) {
  const Unit& u = match.units[slot];
  const auto* f = u.data.get_if<UnitData::Fortress>();
  if (f == nullptr) return {};
  if (honour_aim && f->aim) {
    if (std::optional<ShotPlan> aimed = aimed_plan(match, u, *f)) return *aimed;
  }
  const TileMap& map = *match.map;
  const f64 x = static_cast<f64>(map.x_of(u.tile)) + 0.5, y = static_cast<f64>(map.y_of(u.tile)) + 0.5;
  const f64 strength = 0.002 * std::max(match.players[u.owner].troops, 0.0);
  const std::optional<StrikeSpot> front =
      best_front_strike(match, u.owner, x, y, WANDERBURG_GUN_REACH, std::nullopt, f->stance == GunStance::Support, strength,
                        false);
  // The nearest enemy Wanderburg that can fire, within 60 tiles.
  std::optional<u32> duel;
  u64 duel_d = 0;
  for_fortress_slots(match, fortresses, [&](u32 i) {
    const Unit& e = match.units[i];
    if (i == slot || !e.alive || e.kind != UnitKind::Fortress || e.owner == 0 || e.owner == u.owner) return;
    if (!hostile_pair(match, u.owner, e.owner) || realms_allied(match, u.owner, e.owner) ||
        same_team(match, u.owner, e.owner)) {
      return;
    }
    if (const auto* g = e.data.get_if<UnitData::Fortress>()) {
      const u32 t = match.tick;
      if (t < std::max(g->stunned_until, g->blast_cold_until) || t < g->ready_at || g->scuttle_at) return;
    }
    const u64 d = sq_tile_distance(map, e.tile, u.tile);
    if (d > SHOT_REACH_SQ || (duel && d >= duel_d)) return;
    duel = i;
    duel_d = d;
  });
  const auto front_plan = [&] {
    return ShotPlan{.target = resolve_strike_spot(*front), .gun = false, .unit = 0, .value = front->value,
                    .stance_key = front->role, .aimed = false};
  };
  if (!duel) return front ? front_plan() : ShotPlan{};
  if (front) {
    const bool support = f->stance == GunStance::Support;
    f64 weight = 1.0;
    if (front->role == 0) weight = support ? 1.0 : 2.0;
    if (front->role == 1) weight = support ? 2.0 : 1.0;
    if (front->role == 2) weight = 0.5;
    if (weight * front->value >= DUEL_BAR) return front_plan();
  }
  const Unit& e = match.units[*duel];
  return ShotPlan{.target = {.kind = TARGET_TILE, .attack = 0, .tile = e.tile, .foe = e.owner, .side = 0},
                  .gun = true,
                  .unit = *duel,
                  .value = FORTRESS_GUN_DAMAGE,
                  .stance_key = 255,
                  .aimed = false};
}

}  // namespace wq::sim
