#pragma once
// The territory map: the tile grid of a match with its terrain bytes, loaded
// from a map folder at one of three resolutions or built from bytes, its
// derived layers (water blocks, land masses, water bodies, named nations), the
// geometry every rule asks of it, the water routes and tile groups.
//
// Tile index = y × width + x, row-major. A tile's orthogonal neighbours are
// always taken in the order left, right, up, down, each only where it exists
// (no wrap at the edges); every walk over the grid visits them in that order.
// Walks use explicit stacks or queues, never recursion.

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/numeric.h"
#include "wq_base/panic.h"
#include "wq_base/types.h"
#include "wq_sim/detmath.h"
#include "wq_sim/setup/maps.h"

namespace wq::sim {

// ---------------------------------------------------------------- terrain bytes

// Bit 7: land (1) or water (0). Only this bit decides land or water.
inline constexpr u8 LAND_BIT = 0x80;
// Bit 6: shoreline, the tile touches a tile of the other kind (as stored).
inline constexpr u8 SHORE_BIT = 0x40;
// Bit 5: ocean, water of the open sea.
inline constexpr u8 OCEAN_BIT = 0x20;
// Bits 0-4: the land height (0-31), or the water's distance to shore in steps of
// two tiles (capped at 31).
inline constexpr u8 MAGNITUDE_MASK = 0x1F;

// ---------------------------------------------------------------- the map

enum class Resolution : u8 { Full = 0, Quarter = 1, Sixteenth = 2 };

// "map.bin", "map4x.bin" or "map16x.bin".
std::string_view grid_file_name(Resolution r);
// What nation coordinates (given on the full grid) are divided by: 1, 2 or 4.
i32 nation_divisor(Resolution r);
// The manifest's grid size at the resolution (`map`, `map4x` or `map16x`).
const MapDims& dims_for(const Manifest& m, Resolution r);

// A coarse grid of square blocks that tells which blocks hold any water.
struct WaterBlocks {
  u32 block = 0;  // edge of a block in tiles: 2, 4 or 8 by the map's width
  u32 cols = 0;   // width / block rounded up
  u32 rows = 0;   // height / block rounded up
  std::vector<u8> water;  // per block, row-major: 1 when a water tile lies in it
  friend bool operator==(const WaterBlocks&, const WaterBlocks&) = default;
};

struct TileMap {
  std::string name;
  std::vector<u8> terrain;  // the terrain byte of tile i at index i
  u32 width = 0;
  u32 height = 0;
  u32 land_tiles = 0;  // bytes with the land bit, counted when built
  Resolution resolution = Resolution::Quarter;
  WaterBlocks water_blocks;
  std::vector<u32> land_labels;   // land mass of each tile, from 1; 0 on water
  std::vector<u32> land_sizes;    // tiles per land mass by label; entry 0 is 0
  std::vector<u32> water_labels;  // water body of each tile, 0 on land; empty until the match fills it
  std::vector<NationInfo> nations;  // coordinates scaled to this resolution

  usize tile_count() const { return terrain.size(); }
  u32 x_of(u32 tile) const { return tile % width; }
  u32 y_of(u32 tile) const { return tile / width; }
  bool is_land(u32 tile) const { return (terrain[tile] & LAND_BIT) != 0; }
};

// The block edge for a map width: 2 below 600, 4 from 600 to 1599, 8 from 1600.
u32 water_block_edge(u32 width);
WaterBlocks build_water_blocks(u32 width, u32 height, std::span<const u8> terrain);

// Four-connected components over land (`land` true) or water tiles. Labels run
// 1, 2, 3 ... in the order of each component's lowest tile index; 0 for tiles of
// the other kind. `sizes[label]` counts its tiles; `sizes[0]` is 0.
struct Components {
  std::vector<u32> labels;
  std::vector<u32> sizes;
};
Components label_components(u32 width, u32 height, std::span<const u8> terrain, bool land);

// Builds a map from terrain bytes: counts the land, builds the water blocks and
// labels the land masses (not the water bodies). Refused with "map {}: {} bytes
// for {}x{}" when the byte count is not width × height. The resolution is
// `Quarter` until the caller sets it.
Result<TileMap> build_tile_map(std::string name, u32 width, u32 height, std::vector<u8> terrain,
                               std::vector<NationInfo> nations);

// A test map, named "synthetic": one island in the middle of an open ocean.
TileMap synthetic_map(u32 width, u32 height);

// The largest `manifest.json` that is read; the shipped ones hold a few kB.
inline constexpr u64 MANIFEST_MAX_BYTES = 4u << 20;

// Reads and parses a map folder's `manifest.json` whole: a regular file of at
// most MANIFEST_MAX_BYTES.
Result<Manifest> read_manifest(const std::filesystem::path& folder);

// Loads the grid file of a resolution from a map folder, with the manifest's
// name, size and nations (coordinates divided by the resolution's divisor,
// truncating toward zero). Before the grid is read, the size is refused when it
// is too large for the water routes, and the file when it is not a regular file
// of exactly width × height bytes ("map {}: {} bytes for {}x{}").
Result<TileMap> load_map_grid(const std::filesystem::path& folder, Resolution resolution);

// ---------------------------------------------------------------- geometry

// A tile's orthogonal neighbours: left (x > 0), right (x + 1 < width), up and
// down, each only where it exists. Lives on the stack.
struct NeighbourList {
  std::array<u32, 4> tiles{};
  u8 count = 0;
};

NeighbourList neighbour_list(const TileMap& map, u32 tile);

// Calls `visit(n)` for each of the tile's orthogonal neighbours in the order of
// `neighbour_list`, for a caller that has the tile's column `x` at hand (so no
// division) and needs no list. Always inlined, with the visitor.
template <class Visit>
[[gnu::always_inline]] inline void for_each_neighbour_at(const TileMap& map, u32 tile, u32 x, Visit&& visit) {
  const u32 w = map.width;
  if (x > 0) visit(tile - 1);
  if (x + 1 < w) visit(tile + 1);
  if (tile >= w) visit(tile - w);
  if (u64{tile} + w < map.tile_count()) visit(tile + w);
}

// Whether `test(n)` holds for one of the neighbours, tried in the same order
// and no further than the first that passes.
template <class Test>
[[gnu::always_inline]] inline bool any_neighbour_at(const TileMap& map, u32 tile, u32 x, Test&& test) {
  const u32 w = map.width;
  if (x > 0 && test(tile - 1)) return true;
  if (x + 1 < w && test(tile + 1)) return true;
  if (tile >= w && test(tile - w)) return true;
  return u64{tile} + w < map.tile_count() && test(tile + w);
}

// The filled entries of a list.
inline std::span<const u32> neighbour_slice(const NeighbourList& list) {
  WQ_ASSERT(list.count <= 4, "a tile has at most four neighbours");
  return std::span<const u32>(list.tiles.data(), list.count);
}
// A slice of a temporary list would dangle as soon as the full expression ends
// (a range-for over it included): keep the list in a variable first.
std::span<const u32> neighbour_slice(const NeighbourList&& list) = delete;

// det_sqrt(dx² + dy²) between the two tiles' grid positions; 0 for one tile.
f64 tile_distance(const TileMap& map, u32 a, u32 b);
// The tile under a point in tile units (its coordinates truncated toward zero,
// a NaN counting as 0), when the point lies on the map.
inline std::optional<u32> tile_at_point(const TileMap& map, f64 x, f64 y) {
  const i64 col = sat_cast<i32>(x);
  const i64 row = sat_cast<i32>(y);
  if (col < 0 || row < 0 || col >= i64{map.width} || row >= i64{map.height}) return std::nullopt;
  return static_cast<u32>(row * map.width + col);
}

// dx² + dy² between the two tiles' grid positions.
inline u64 sq_tile_distance(const TileMap& map, u32 a, u32 b) {
  const i64 dx = i64{a % map.width} - i64{b % map.width};
  const i64 dy = i64{a / map.width} - i64{b / map.width};
  return static_cast<u64>(dx * dx + dy * dy);
}

// The largest whole n with det_sqrt(n) <= limit: a squared tile distance n is
// within `limit` exactly when it is at most this, so `tile_distance(a, b) <=
// limit` is `sq_tile_distance(a, b) <= sq_reach(limit)` without a root.
u64 sq_reach(f64 limit);

// The two tiles of a grid `width` wide lie less than 30.02 tiles apart
// (dx² + dy² < 901, so within 30 on the tile grid).
inline bool within_thirty(u32 width, u32 a, u32 b) {
  const i32 dx = static_cast<i32>(a % width) - static_cast<i32>(b % width);
  const i32 dy = static_cast<i32>(a / width) - static_cast<i32>(b / width);
  return dx * dx + dy * dy < 901;
}

// Whether two tiles lie in the same region of a region list (one region id per
// tile, 0 for a tile of no region): false when tile a has no region, and then
// tile b is not looked at. A tile beyond the list is a broken invariant.
bool same_region(std::span<const u32> regions, u32 a, u32 b);

// Land with at least one neighbour that is not land (the stored shoreline bit is not consulted).
bool is_shore(const TileMap& map, u32 tile);
// Land with at least one neighbour that has the ocean bit.
bool touches_ocean(const TileMap& map, u32 tile);
// Water with at least one land neighbour.
bool is_coastal_water(const TileMap& map, u32 tile);

// Calls `visit(tile)` for every tile of the disc of `radius` around `centre`
// ((x − cx)² + (y − cy)² ≤ r²), row by row, clipped to the map. A negative radius
// visits nothing.
template <class Visit>
void for_tiles_within(const TileMap& map, u32 centre, i32 radius, Visit&& visit) {
  WQ_ASSERT(centre < map.tile_count(), "tile outside the map");
  const i64 cx = map.x_of(centre), cy = map.y_of(centre), r = radius;
  const i64 y0 = std::max<i64>(cy - r, 0), y1 = std::min<i64>(cy + r, i64{map.height} - 1);
  const i64 x0 = std::max<i64>(cx - r, 0), x1 = std::min<i64>(cx + r, i64{map.width} - 1);
  const i64 r2 = r * r;
  for (i64 y = y0; y <= y1; ++y) {
    const i64 dy2 = (y - cy) * (y - cy);
    for (i64 x = x0; x <= x1; ++x) {
      if (dy2 + (x - cx) * (x - cx) <= r2) visit(static_cast<u32>(y * map.width + x));
    }
  }
}

// The disc's tiles in walk order.
std::vector<u32> tiles_within(const TileMap& map, u32 centre, i32 radius);
// Marks the land that an effect of `code` tiles round the tile reaches (a
// breach marks 13, or 15 from a hull above level 1): appends the land tiles of
// that disc to `marked`, in walk order.
void mark_tile_effect(const TileMap& map, u32 tile, u32 code, std::vector<u32>& marked);

struct TileAtDistance {
  f64 distance;  // det_sqrt of the squared distance
  u32 tile;
  friend bool operator==(const TileAtDistance&, const TileAtDistance&) = default;
};
// The disc's tiles with their distances to the centre, in walk order.
std::vector<TileAtDistance> tiles_within_radius(const TileMap& map, u32 centre, i32 radius);

// The disc of radius `outer` thinned with distance: a tile within `inner` is
// kept; a tile beyond it at distance m is kept when 1 − (m − inner) /
// max(outer − inner, 1) is above a uniform draw of `rng`, one draw per such tile
// in walk order.
std::vector<u32> tiles_within_falloff(const TileMap& map, u32 centre, i32 inner, i32 outer, MatchRng& rng);

// One tile whose terrain byte a risen island changed, with its former byte.
struct TileChange {
  u32 tile;
  u8 former;
  friend bool operator==(const TileChange&, const TileChange&) = default;
};

// For screen picking: the tile itself, unless it is a tile that was water before
// an island rose on it (in `risen`, sorted by tile); then the nearest water tile
// on the first square ring around it that holds any (smallest squared distance,
// then smallest index), or the tile itself when no ring holds water.
u32 nearest_water_tile(const TileMap& map, std::span<const TileChange> risen, u32 tile);

// The listed tile nearest the floored mean position (integer squared distance,
// ties to the smaller index); none for an empty list.
std::optional<u32> land_centroid_pick(const TileMap& map, std::span<const u32> tiles);
// The same against the exact mean position.
std::optional<u32> exact_centroid_pick(const TileMap& map, std::span<const u32> tiles);

// For the interface: the tile whose centre lies nearest the point (px, py) in
// tile units, in 32-bit float arithmetic, distances in the IEEE total order,
// ties to the smaller index; none for an empty sequence.
std::optional<u32> nearest_tile_to_point(const TileMap& map, f32 px, f32 py, std::span<const u32> tiles);

// ---------------------------------------------------------------- water routes

// The sea cut into regions, one set per water block, joined into a graph between
// neighbouring blocks so that searches over water work on regions, not tiles.
struct WaterRoutes {
  std::vector<u8> tile_cell;    // per tile: its region within its block; 255 on land
  std::vector<u32> first_node;  // per block (row-major) its first node, then the node count
  std::vector<u32> node_block;  // per node: its block
  std::vector<u32> edge_start;  // per node: where its edges begin in edge_to, then the edge count
  std::vector<u32> edge_to;     // per edge: the node at the other end
  // Working space of the searches over the graph; zero when built.
  std::vector<u32> node_scratch;
  std::vector<u32> scratch_list;
  u32 scratch_stamp = 0;

  u32 node_count() const { return static_cast<u32>(node_block.size()); }
  std::span<const u32> edges_of(u32 node) const {
    WQ_ASSERT(node < node_count(), "no such route node");
    return std::span<const u32>(edge_to).subspan(edge_start[node], edge_start[node + 1] - edge_start[node]);
  }
};

inline constexpr u32 WATER_ROUTES_MAX_TILES = 0xFFFFFF;
inline constexpr u32 WATER_ROUTES_MAX_SPAN = 0xFFFFF;

// Whether a map of this size can take water routes: width × height at most
// 16,777,215 and width + height + 200,002 at most 1,048,575. Refused with "a {}x{}
// map is too large for the water routes".
Result<void> check_water_route_limits(u32 width, u32 height);

// Builds the routes from the terrain and the map's water blocks. The map must
// pass check_water_route_limits.
WaterRoutes build_water_routes(const TileMap& map);

// The tiles split into their four-connected groups: each group sorted
// ascending, the groups ordered by their smallest tile. Repeats are dropped.
std::vector<std::vector<u32>> group_tiles(const TileMap& map, std::span<const u32> tiles);

}  // namespace wq::sim
