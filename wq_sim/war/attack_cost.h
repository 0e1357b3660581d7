#pragma once
// The price of taking one tile: what the attacker loses, what the defender
// loses and how many ticks the tile takes. One pure function of the tile's
// description, used by the attack step for every tile a running attack takes
// and by whoever weighs an attack beforehand. Only the simulation's own
// exponential, logarithm and square root are used.

#include "wq_base/types.h"

namespace wq::sim {

// Terrain classes of a tile.
inline constexpr u8 TERRAIN_PLAINS = 0;    // land of height 0 to 9
inline constexpr u8 TERRAIN_HIGHLAND = 1;  // 10 to 19
inline constexpr u8 TERRAIN_MOUNTAIN = 2;  // 20 and above
inline constexpr u8 TERRAIN_WATER = 3;     // inland water
inline constexpr u8 TERRAIN_OCEAN = 4;

// `defender_state` values.
inline constexpr u8 DEFENDER_PLAIN = 0;
inline constexpr u8 DEFENDER_MARKED = 1;  // the defender broke an alliance and still bears the mark
inline constexpr u8 DEFENDER_NOBODY = 2;  // free land

// One tile under attack, as the caller sees it.
struct TileAttack {
  f64 post_loss_factor = 5.0;  // the covering posts' multiplier on the attacker's loss
  f64 post_time_factor = 3.0;  // and on the time per tile
  f64 defender_troops = 0.0;
  u32 defender_tiles = 0;
  u8 defender_kind = 0;  // 0 player, 1 tribe, 2 nation
  u8 defender_state = DEFENDER_PLAIN;
  f64 attacker_troops = 0.0;
  f64 fallout_share = 0.0;  // the share of the land under fallout
  u64 front_width = 0;
  f64 edge = 0.0;        // the attacker's edge in the air over this front
  f64 air_focus = 1.0;   // the front's air focus factor; counts only above 1
  u32 attacker_tiles = 0;
  u32 post_count = 0;  // 0 to 3
  u8 terrain = TERRAIN_PLAINS;
  u8 attacker_kind = 0;
  u8 fallout = 0;  // not 0: the tile lies under fallout
};

// The culture and leader factors of this pair of realms at this tile; all 1
// when no rule applies.
struct AttackModifiers {
  f64 attacker_loss = 1.0;
  f64 defender_loss = 1.0;
  f64 pace = 1.0;         // divides the time per tile
  f64 post_weight = 1.0;  // how much of the posts' factors applies
  f64 loss_scale = 1.0;   // a further factor on the attacker's base loss
  friend bool operator==(const AttackModifiers&, const AttackModifiers&) = default;
};

struct TileCost {
  f64 attacker_loss = 0.0;
  f64 defender_loss = 0.0;
  f64 ticks_per_tile = 0.0;
  bool clamped = false;  // a combined multiplier fell outside 0.55 to 1.45
  friend bool operator==(const TileCost&, const TileCost&) = default;
};

// The terrain class of a terrain byte.
u8 terrain_class(u8 terrain);

// The cost of the tile. `edge_x` is the Wanderburgs' edge: +0.3 when the
// attacker's ready Wanderburg stands within 30 tiles of the tile, -0.3 when the
// defender's does, 0 for both or none.
TileCost attack_tile_cost(const TileAttack& tile, f64 edge_x, const AttackModifiers& mods);

// `attack_tile_cost`, then, unless the tile is free land: in a breach
// (`in_zone`) the attacker loses a third as much and the tile takes half the
// time; otherwise near the attacker's own ready Wanderburg it takes 0.6 of it.
TileCost adjusted_attack_tile_cost(const TileAttack& tile, f64 edge_x, bool in_zone, bool near_own_fortress,
                                   const AttackModifiers& mods);

// `attack_tile_cost` without Wanderburgs and with neutral factors.
TileCost neutral_attack_tile_cost(const TileAttack& tile);

}  // namespace wq::sim
