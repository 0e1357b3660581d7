#pragma once
// The land of the Neighbours mode's outsiders: rings of ring units turned into
// tiles (the doors the neighbours come through and the walls of mountains that
// stay closed), each outsider's entry tiles, the named nations cleared out of
// them, and the searches that put a landing on free land.

#include <optional>
#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/modes/modes_data.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

// The tiles whose centres lie inside the rings (even-odd over all of them), row
// by row; `divisor` ring units make one tile (below 2 counts as 1). Rings of
// fewer than three vertices are ignored.
std::vector<u32> rasterise_rings(std::span<const std::vector<Position>> rings, u32 width, u32 height, i32 divisor);
// Whether the centre of tile (x, y) lies inside the rings; agrees with
// `rasterise_rings` for every tile (and answers for tiles off the map too).
bool tile_in_rings(std::span<const std::vector<Position>> rings, i32 divisor, i64 x, i64 y);

// The land tiles of a door, in rasterising order; nothing for the other entries
// (an island's tiles are the ones it rose on, kept by the match).
std::vector<u32> entry_tiles(const Entry& entry, const TileMap& map);
// One tile list per outsider of a Neighbours match, in cast order: an island's
// list from `islands` (by cast position; none when there is no such list),
// else its entry's tiles.
std::vector<std::vector<u32>> outsider_entry_tiles(const TileMap& map, const Settings& settings,
                                                   std::span<const std::vector<u32>> islands);
// The land tiles of the walls of a Neighbours match.
std::vector<u32> wall_tiles(const TileMap& map, const Settings& settings);
// Drops every nation standing on an entry tile or a wall tile.
void clear_nations(const TileMap& map, std::span<const std::vector<u32>> entries, std::span<const u32> walls,
                   std::vector<NationInfo>& nations);

// Land on which a landing may take tiles: land, not closed, outside the
// protected circles.
bool free_for_landing(const Match& match, u32 tile);
// The free tile at (x, y), else the free tile nearest to it within twice `r`
// (at least 2); the lower index among equals.
std::optional<u32> nearest_free_land(const Match& match, i64 x, i64 y, i32 r);
// The realm's largest four-connected piece of land, ascending; on a tie the
// piece holding the lower tile.
std::vector<u32> largest_tile_group(const Match& match, u16 realm);

// The circles with their radii half as large again (r × 3 / 2, truncated toward
// zero), their names dropped.
std::vector<Circle> widen_circles(std::span<const modes::Named> circles);

}  // namespace wq::sim
