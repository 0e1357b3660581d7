#pragma once
// Read-only searches over the tiles of a running match, for the staged capture
// scenes and the scripted demos: a tile of a realm at a range, the nearest
// enemy coast, free land beside a point, the local realm's frontier. Every
// search walks the tiles in a fixed order and settles ties by it ("first": a
// candidate replaces the best so far only when strictly better; "last": when at
// least as good), so a staged scene picks the same tile on every run.
//
// Distances: "grid" is the simulation's `tile_distance`; "int²" the squared
// difference of grid coordinates to an integer point; "corner²" the same in
// 32-bit floats to a float point, as an unsigned 64-bit key (NaN and negative
// values 0, beyond the range the largest key); "manhattan" the sum of the
// absolute coordinate differences.
//
// Disc walks visit the tiles of a disc round a centre tile row by row (see
// `for_each_tile_in_disc`, view/draw/disc_queries.h).

#include <map>
#include <optional>
#include <set>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::view {

// ---- disc walks

// For every disc tile the realm holds, one more for the owner of each of its
// up to four neighbours that is a seated, living realm other than Nobody and
// the realm and not its friend: a neighbour counts once for every such tile it
// touches.
void disc_border_contacts(const sim::Match& match, u32 centre, u32 r, u16 realm, std::map<u16, u32>& counts);
// Over the realm's land in the disc, with d its distance from the centre: the
// least d so far, and the tile whose d lies nearest 18 (first).
struct RingNear {
  f64 minimum = 0;
  std::optional<std::pair<f64, u32>> best;  // |d − 18| and the tile
};
void disc_tile_near_ring(const sim::Match& match, u32 centre, u32 r, u16 realm, RingNear& near);

// ---- searches over a range of tiles

// The tiles start, start + step, ... (count of them), cut at the map's end.
struct TileRange {
  u32 start = 0;
  u32 step = 1;
  u32 count = 0;
  static TileRange whole(const sim::Match& match) { return {0, 1, static_cast<u32>(match.tile_owner.size())}; }
};

// The realm's land with no unit on it nearest the point (int²).
std::optional<std::pair<i64, u32>> nearest_free_land(const sim::Match& match, TileRange range, u16 realm, i32 px,
                                                     i32 py);
// A tile beside the ocean of a realm other than Nobody and the realm, not a
// tribe, that shares no border with the realm, nearest the point (corner²).
std::optional<std::pair<u64, u32>> nearest_landing_shore(const sim::Match& match, TileRange range, u16 realm, f32 px,
                                                         f32 py);
// The realm's land with no unit 80 to 150 from the anchor (grid), nearest 110 (first).
std::optional<std::pair<f64, u32>> tile_in_distance_band(const sim::Match& match, TileRange range, u16 realm,
                                                         u32 anchor);
// The realm's tile in the land mass `region` whose grid distance to the target lies nearest 70 (first).
std::optional<u32> tile_in_region_near(const sim::Match& match, TileRange range, u16 realm, u32 region, u32 target);

// ---- other searches

// The first land tile of 16 points on the circle of radius 13 round the point.
std::optional<u32> land_on_ring(const sim::Match& match, f64 px, f64 py);
// The tile itself when it is land, else the first land tile met on the
// circles of radius 1 to 39 round it (8 × r points on the circle of radius r,
// from east, offsets cut toward zero, points off the map skipped); the tile
// itself when none is land.
u32 map_tile_accessor(const sim::TileMap& map, u32 tile);
// The owner of the land tile nearest the tile on rings round it (the tile
// itself when it is land); Nobody reads as realm 1.
u16 owner_near(const sim::Match& match, u32 tile);

}  // namespace wq::view
