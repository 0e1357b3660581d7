#pragma once
// Read-only disc and nearest-tile queries over a match's grid that the view's
// layers share: the tiles of a disc, a realm's free land in it, where a realm's
// own land lies from a point, the claimed land nearest a point and the largest
// entry of a realm-keyed count.

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
struct TileMap;
}

namespace wq::view {

// Visits the tiles within `radius` of the centre tile (squared integer distance),
// row by row and column by column upward, cut at the map's edges.
void for_each_tile_in_disc(const sim::TileMap& map, u32 centre, u32 radius, const std::function<void(u32)>& visit);
// The realm's land tiles in the disc on which no live unit stands, in visiting order.
void free_land_within(const sim::Match& match, u32 centre, u32 radius, u16 realm, std::vector<u32>& out);
struct OwnedOffsets {
  i64 sum_x = 0, sum_y = 0;
  u32 count = 0;
  friend bool operator==(const OwnedOffsets&, const OwnedOffsets&) = default;
};
// Adds the offsets from the origin of the realm's tiles in the disc to `start`.
OwnedOffsets owned_offsets_within(const sim::Match& match, u32 centre, u32 radius, u16 realm, std::pair<i32, i32> origin,
                                  OwnedOffsets start = {});
// The claimed land tile of [first, last) nearest to the point, starting from the
// best (squared distance, tile) so far; ties keep the earlier tile.
std::pair<i32, u32> nearest_claimed_land(const sim::Match& match, u32 first, u32 last, std::pair<i32, i32> point,
                                         std::pair<i32, u32> best);
// The greatest count from the start entry on, the smallest key among equals.
std::pair<u16, u32> max_count_entry(const std::map<u16, u32>& counts, std::pair<u16, u32> start);

}  // namespace wq::view
