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

// `flag` stays true only while every disc tile is unclaimed or held by a or b.
void disc_without_others(const sim::Match& match, u32 centre, u32 r, u16 a, u16 b, bool& flag);
// `flag` becomes false once a disc tile is in `tiles` or its owner in `realms`
// (an unclaimed tile counts when 0 is in the set).
void disc_avoids(const sim::Match& match, u32 centre, u32 r, const std::set<u32>& tiles, const std::set<u16>& realms,
                 bool& flag);
// One more in `all` for every disc tile and in `held` for every one the realm holds.
void count_disc_tiles(const sim::Match& match, u32 centre, u32 r, u16 realm, u64& all, u64& held);
// For every disc tile the realm holds, one more for the owner of each of its
// up to four neighbours that is a seated, living realm other than Nobody and
// the realm and not its friend: a neighbour counts once for every such tile it
// touches.
void disc_border_contacts(const sim::Match& match, u32 centre, u32 r, u16 realm, std::map<u16, u32>& counts);
// A realm and a sorted list of tiles.
struct ListedTiles {
  u16 realm = 0;
  std::vector<u32> sorted;
};
// Appends the disc tiles held by the record's realm that its list lacks.
void disc_tiles_not_listed(const sim::Match& match, u32 centre, u32 r, const ListedTiles& listed, std::vector<u32>& out);
// Appends the disc tiles held by the realm.
void disc_tiles_of(const sim::Match& match, u32 centre, u32 r, u16 realm, std::vector<u32>& out);
// Over the realm's land in the disc, with d its distance from the centre: the
// least d so far, and the tile whose d lies nearest 18 (first).
struct RingNear {
  f64 minimum = 0;
  std::optional<std::pair<f64, u32>> best;  // |d − 18| and the tile
};
void disc_tile_near_ring(const sim::Match& match, u32 centre, u32 r, u16 realm, RingNear& near);
// The realm's land in the disc nearest the target tile (int², first), from the best so far.
void disc_land_nearest_to(const sim::Match& match, u32 centre, u32 r, u16 realm, u32 target, std::optional<u32>& best);
// The realm's disc tiles into the inner list within `limit` of the centre, else the outer.
void split_disc_tiles(const sim::Match& match, u32 centre, u32 r, u16 realm, f64 limit, std::vector<u32>& inner,
                      std::vector<u32>& outer);
// Appends the realm's land in the disc on which no live unit stands, in the
// disc's order (the view's `free_land_within`).
void free_disc_land_of(const sim::Match& match, u32 centre, u32 r, u16 realm, std::vector<u32>& out);

// ---- searches over a range of tiles

// The tiles start, start + step, ... (count of them), cut at the map's end.
struct TileRange {
  u32 start = 0;
  u32 step = 1;
  u32 count = 0;
  static TileRange whole(const sim::Match& match) { return {0, 1, static_cast<u32>(match.tile_owner.size())}; }
};

// Land of another realm (not Nobody, not a tribe) nearest the point (corner²).
std::optional<std::pair<u64, u32>> nearest_enemy_land(const sim::Match& match, TileRange range, u16 realm, f32 px,
                                                      f32 py);
// The realm's land with no unit on it nearest the point (int²).
std::optional<std::pair<i64, u32>> nearest_free_land(const sim::Match& match, TileRange range, u16 realm, i32 px,
                                                     i32 py);
// By mode: water; the realm's land; or land of a realm other than Nobody and
// the realm; nearest the point (corner² compared as floats).
enum class TileMode : u8 { Water, Own, Foreign };
struct ModeNearest {
  f32 distance2 = 0;
  u32 tile = 0, x = 0, y = 0;
};
std::optional<ModeNearest> nearest_tile_by_mode(const sim::Match& match, TileRange range, u16 realm, TileMode mode,
                                                f32 px, f32 py);
// A tile beside the ocean of a realm other than Nobody and the realm, not a
// tribe, that shares no border with the realm, nearest the point (corner²).
std::optional<std::pair<u64, u32>> nearest_landing_shore(const sim::Match& match, TileRange range, u16 realm, f32 px,
                                                         f32 py);
// Land at grid distance at least `gap` from every realm's start, nearest the point (int²).
std::optional<std::pair<i64, u32>> nearest_land_away_from_starts(const sim::Match& match, TileRange range, f64 gap,
                                                                 i32 px, i32 py);
// The realm's land more than 5 from every listed tile, nearest the point (corner²).
std::optional<std::pair<u64, u32>> nearest_land_away_from(const sim::Match& match, TileRange range, u16 realm,
                                                          std::span<const u32> away, f32 px, f32 py);
// The realm's land with no unit, outside `exclude`, whose centre lies within
// `radius` of the anchor: the one whose centre lies nearest the point (total
// order; the lower tile on ties).
struct FreeNear {
  f64 distance2 = 0;  // to the point
  f64 anchor_distance = 0;
  u32 tile = 0;
};
std::optional<FreeNear> nearest_free_tile_within(const sim::Match& match, TileRange range, u16 realm,
                                                 const std::set<u32>& exclude, std::pair<f64, f64> anchor, f64 radius,
                                                 std::pair<f64, f64> point);
// The realm's land with no unit 80 to 150 from the anchor (grid), nearest 110 (first).
std::optional<std::pair<f64, u32>> tile_in_distance_band(const sim::Match& match, TileRange range, u16 realm,
                                                         u32 anchor);
// The realm's tile farthest from the target (grid; the last of equals).
std::optional<u32> farthest_tile_of(const sim::Match& match, TileRange range, u16 realm, u32 target);
// The realm's tile in the land mass `region` whose grid distance to the target lies nearest 70 (first).
std::optional<u32> tile_in_region_near(const sim::Match& match, TileRange range, u16 realm, u32 region, u32 target);
// The water tile nearest the point (manhattan, first).
std::optional<u32> closest_water_tile(const sim::Match& match, TileRange range, i64 px, i64 py);
// The listed tile nearest the target (grid, first).
std::optional<u32> nearest_listed_tile(const sim::Match& match, std::span<const u32> list, u32 target);

// ---- other searches

// One realm label on the screen: its realm and its place.
struct RealmLabelAnchor {
  f32 x = 0;
  u16 realm = 0;
  f32 y = 0;
};
// The frontier tile of the local realm nearest its first label anchor (corner²,
// first): a neighbour of its land that is land not its own and unclaimed, or
// with `hostile`, held by a realm that is not a tribe. None without a local
// realm or an anchor of it.
std::optional<u32> nearest_frontier_tile(const sim::Match& match, std::optional<u16> local,
                                         std::span<const RealmLabelAnchor> anchors, bool hostile);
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
// The tile of the set (in its order) whose centre lies nearest the point: the
// squared distance in 32-bit floats as a signed 64-bit key (NaN 0, beyond the
// range the largest), the first of equals; its grid x and y.
std::optional<std::pair<u32, u32>> nearest_set_tile(const sim::Match& match, const std::set<u32>& tiles, f32 px, f32 py);
// The sum over the set of (x / n, y / n).
std::pair<f64, f64> tile_set_centroid(const sim::Match& match, const std::set<u32>& tiles, f64 n);
// Whether a staged scene may place a structure: the realm's land at least 18
// from every listed tile, and at least 4 from every live building (18 from a
// Defense Post; with `own_posts_only` only the realm's own posts need 18).
bool build_spot_ok(const sim::Match& match, u16 realm, bool own_posts_only, std::span<const u32> listed, u32 tile);

}  // namespace wq::view
