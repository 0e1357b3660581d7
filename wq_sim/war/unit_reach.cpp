#include "wq_sim/war/unit_reach.h"

#include <algorithm>

#include "wq_sim/fortress/fortress.h"
#include "wq_sim/space/space.h"

namespace wq::sim {

namespace {

constexpr u64 UNIT_REACH_STRAIGHT_STEP = 1000, UNIT_REACH_DIAGONAL_STEP = 1414, MARCH_PER_TICK = 500;

}  // namespace

u32 unit_reach_to(const Match& match, u32 slot, u32 tile) {
  const TileMap& map = *match.map;
  if (slot >= match.units.size() || tile >= map.tile_count()) return 0;
  const u32 from = match.units[slot].tile;
  const u64 dx = map.x_of(from) > map.x_of(tile) ? map.x_of(from) - map.x_of(tile) : map.x_of(tile) - map.x_of(from);
  const u64 dy = map.y_of(from) > map.y_of(tile) ? map.y_of(from) - map.y_of(tile) : map.y_of(tile) - map.y_of(from);
  const u64 diagonal = std::min(dx, dy), straight = std::max(dx, dy) - diagonal;
  const u64 march = (diagonal * UNIT_REACH_DIAGONAL_STEP + straight * UNIT_REACH_STRAIGHT_STEP + MARCH_PER_TICK - 1) / MARCH_PER_TICK;
  const u32 free_at = std::max(fortress_held_until(match, slot), fortress_reload_until(match, slot));
  const u64 wait = free_at > match.tick ? free_at - match.tick : 0;
  return static_cast<u32>(std::min<u64>(march + wait, UINT32_MAX));
}

bool same_landmass(const TileMap& map, u32 a, u32 b) {
  if (a >= map.land_labels.size() || b >= map.land_labels.size()) return false;
  return map.land_labels[a] != 0 && map.land_labels[a] == map.land_labels[b];
}

bool laser_can_reach(const Match& match, u32 tile) { return !front_tiles(match, false, 0, tile, false).empty(); }

}  // namespace wq::sim
