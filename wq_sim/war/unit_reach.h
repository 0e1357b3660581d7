#pragma once
// Read-only questions about reach that the interface asks of the match: how
// long a unit needs before it could stand on a tile, whether two tiles share a
// landmass, and whether a gun on the ground can strike a tile.

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"

namespace wq::sim {

// Ticks until the unit in the slot could stand on the tile: its march over the
// grid (1000 a straight step, 1414 a diagonal one, covered at 500 a tick) plus
// the wait until its hold and reload ticks have passed. 0 for a slot outside
// the unit list or a tile outside the map.
u32 unit_reach_to(const Match& match, u32 slot, u32 tile);

// Both tiles lie on one landmass (water has none).
bool same_landmass(const TileMap& map, u32 a, u32 b);

// A gun on the ground (not a satellite) could strike the tile: its owner's
// border lies within 30 tiles of it.
bool laser_can_reach(const Match& match, u32 tile);

}  // namespace wq::sim
