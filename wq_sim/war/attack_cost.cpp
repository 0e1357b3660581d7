#include "wq_sim/war/attack_cost.h"

#include <algorithm>
#include <array>

#include "wq_sim/detmath.h"
#include "wq_sim/map.h"

namespace wq::sim {

namespace {

struct TerrainCost {
  f64 loss = 0.0;
  f64 time = 0.0;
};

// By terrain class: plains, highland, mountain, inland water, ocean.
constexpr std::array<TerrainCost, 5> TERRAIN_COST{{{80.0, 16.5}, {100.0, 20.0}, {120.0, 25.0}, {0.0, 0.0}, {0.0, 0.0}}};

// lo when lo is above v, else hi when v is above hi, else v (tested in that order).
f64 clamp(f64 v, f64 lo, f64 hi) {
  if (lo > v) return lo;
  if (v > hi) return hi;
  return v;
}

// Rises from 0 toward 1 with the tile count and passes one half at 300,000 tiles.
f64 size_curve(u32 tiles) {
  // The logarithm of the midpoint, worked out once (the same function, so the same value).
  static const f64 ln_midpoint = det_ln(300000.0);
  const f64 n = static_cast<f64>(std::max(tiles, u32{1}));
  return 1.0 / (1.0 + det_exp(-2.5 * (det_ln(n) - ln_midpoint)));
}

}  // namespace

u8 terrain_class(u8 terrain) {
  if ((terrain & LAND_BIT) == 0) return (terrain & OCEAN_BIT) != 0 ? TERRAIN_OCEAN : TERRAIN_WATER;
  const u8 height = terrain & MAGNITUDE_MASK;
  if (height <= 9) return TERRAIN_PLAINS;
  if (height <= 19) return TERRAIN_HIGHLAND;
  return TERRAIN_MOUNTAIN;
}

TileCost attack_tile_cost(const TileAttack& a, f64 edge_x, const AttackModifiers& mods) {
  const TerrainCost base = a.terrain < TERRAIN_COST.size() ? TERRAIN_COST[a.terrain] : TerrainCost{};
  f64 base_loss = base.loss;
  f64 base_time = base.time;
  const bool nobody = a.defender_state == DEFENDER_NOBODY;
  if (!nobody) {
    if (a.post_count != 0) {
      base_loss *= mods.post_weight * (a.post_loss_factor - 1.0) + 1.0;
      base_time *= mods.post_weight * (a.post_time_factor - 1.0) + 1.0;
    }
    if (mods.loss_scale != 1.0) base_loss *= mods.loss_scale;
  }
  if (a.fallout != 0) {
    const f64 fallout = 5.0 - 2.0 * a.fallout_share;
    base_loss *= fallout;
    base_time *= fallout;
  }

  const f64 front = static_cast<f64>(std::max(a.front_width, u64{1}));
  const f64 troops = a.attacker_troops > 1.0 ? a.attacker_troops : 1.0;
  const f64 e = clamp(a.edge, -1.5, 1.5) * 0.3;

  TileCost cost;
  if (nobody) {
    const f64 d = a.attacker_kind == 1 ? 10.0 : 5.0;
    cost.attacker_loss = (1.0 - std::max(e, 0.0)) * base_loss / d * mods.attacker_loss;
    cost.defender_loss = 0.0;
    cost.ticks_per_tile = clamp(base_time * 2000.0 / troops, 5.0, 100.0) / (2.0 * front) / mods.pace;
    cost.clamped = false;
    return cost;
  }

  const f64 loss_base = a.defender_kind == 1 && a.attacker_kind != 1 ? base_loss * 0.7 : base_loss;
  const f64 t = size_curve(a.attacker_tiles);
  const f64 w = size_curve(a.defender_tiles);
  const bool marked = a.defender_state == DEFENDER_MARKED;
  const f64 pace_factor = marked ? 0.8 : 1.0;
  const f64 loss_factor = marked ? 0.5 : 1.0;
  const f64 ratio = a.defender_troops / troops;
  const f64 overrun = clamp(det_sqrt(1.0 / std::max(ratio, 0.001)), 1.0, 4.0);

  f64 attacker_mult = mods.attacker_loss * (1.0 - edge_x) * (1.0 - e);
  f64 defender_mult = mods.defender_loss * (1.0 + edge_x) * (1.0 + e);
  const auto outside = [](f64 v) { return v < 0.55 || v > 1.45; };
  cost.clamped = outside(attacker_mult) || outside(defender_mult);
  attacker_mult = clamp(attacker_mult, 0.55, 1.45);
  defender_mult = clamp(defender_mult, 0.55, 1.45);

  const f64 defender_tiles = static_cast<f64>(std::max(a.defender_tiles, u32{1}));
  cost.defender_loss = overrun * a.defender_troops / defender_tiles * defender_mult;
  const f64 strength = ratio > 0.0 ? clamp(det_exp(det_ln(ratio) * 1.5), 0.02, 2.0) : 0.02;
  cost.attacker_loss = (0.463 * (1.0 - 0.7 * t) * (1.0 - 0.3 * w) + 0.0039 * cost.defender_loss) * loss_factor *
                       loss_base * attacker_mult * strength;

  const f64 q = clamp(ratio / 5.0, 0.2, 1.5);
  const f64 r = ratio > 0.0 ? clamp(10.0 / ratio, 0.01, 0.5) : 0.5;
  const f64 g = a.air_focus > 1.0 ? std::min(a.air_focus * mods.pace, 1.5) : mods.pace;
  cost.ticks_per_tile =
      pace_factor * (1.0 - 0.3 * w) * base_time * q * (1.0 - 0.73 * t) / (3.0 * r * front) / g;
  return cost;
}

TileCost adjusted_attack_tile_cost(const TileAttack& tile, f64 edge_x, bool in_zone, bool near_own_fortress,
                                   const AttackModifiers& mods) {
  TileCost cost = attack_tile_cost(tile, edge_x, mods);
  if (tile.defender_state == DEFENDER_NOBODY) return cost;
  if (in_zone) {
    cost.attacker_loss *= 0.33;
    cost.ticks_per_tile *= 0.5;
  } else if (near_own_fortress) {
    cost.ticks_per_tile *= 0.6;
  }
  return cost;
}

TileCost neutral_attack_tile_cost(const TileAttack& tile) { return attack_tile_cost(tile, 0.0, AttackModifiers{}); }

}  // namespace wq::sim
