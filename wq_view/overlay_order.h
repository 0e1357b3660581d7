#pragma once
// The fixed orders and small helpers of the world overlays (fronts, area
// previews, the neighbours view, the orbit): which edges of an outline join,
// which way an area's points run round, which front entry or label comes first;
// a point along a polyline, dashes, tile markers, a label with its clock and the
// ageing of the ships' health marks. Floats are ranked by the IEEE total order
// (NaN after every number). Nothing here keeps state.

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/draw/dash_segment.h"
#include "wq_view/draw/marks.h"
#include "wq_view/draw/area_points.h"
#include "wq_view/fronts/polyline.h"

namespace wq::sim {
struct Match;
struct TileMap;
struct TileChange;
}
namespace wq::render {
struct Renderer;
}

namespace wq::view {

using OrderPoint = std::pair<f32, f32>;

// One unit edge between a tile of a set and a land tile outside it.
struct OutlineEdge {
  i32 line = 0;        // the grid line it lies on
  i32 side = 0;        // −1 or +1: the negated step toward the outside tile
  u8 horizontal = 0;   // 1 between two rows, 0 between two columns
  i32 position = 0;    // the column of a horizontal edge, the row of a vertical one
  friend bool operator==(const OutlineEdge&, const OutlineEdge&) = default;
};
// Vertical edges first, then by line, side and position: edges that continue
// one another end up side by side.
void outline_edge_order(std::vector<OutlineEdge>& edges);

// An entry of the world fronts' list, as the orders read it.
struct FrontEntry {
  OrderPoint at{};      // its current point
  OrderPoint anchor{};
  u32 id = 0;
  u16 owner = 0;
  u8 side = 0;  // 0, 1 or 2
};
// One tile of an area with the byte its list carries beside it (for the risen
// islands, the terrain from before they rose) and the map's terrain byte now.
struct AreaTile {
  u32 tile = 0;
  u8 tag = 0;
  u8 terrain = 0;
  friend bool operator==(const AreaTile&, const AreaTile&) = default;
};
// The area's (tile, byte) pairs with each tile's terrain, in order, repeats
// kept. A tile beyond the map is a broken invariant.
std::vector<AreaTile> area_tiles_with_terrain(std::span<const sim::TileChange> area, const sim::TileMap& map);
// Tiles by land height (highest first), then by index. Stable.
void order_tiles_by_height(std::vector<u32>& tiles, const sim::TileMap& map);
// The marker tiles of an area: its tiles highest first, each kept only at the
// spacing max(0.35 r, 2) from those kept before (r the radius of a disc of the
// area's size); 3 markers under 150 tiles, 4 under 600, else 5.
std::vector<u32> area_marker_tiles(const sim::TileMap& map, std::vector<u32> tiles);

// The smallest squared distance between the subject's anchor and the anchor of
// any other candidate on the same side; +∞ when there is none. Side byte 1 is
// one side, 2 the other; 0 counts as side 2 exactly when `flag` is set and
// `mode` is 2.
f32 nearest_same_side_distance(std::span<const FrontEntry> entries, u64 subject, std::span<const u64> candidates,
                               bool flag, u8 mode);

// Ground height sources for the orbit layers: the renderer's terrain, or flat 0
// where no heightfield is at hand (the renderer before its map).
GroundHeight renderer_height_sampler(const render::Renderer& renderer);
f32 flat_height_sampler(f32 x, f32 z);

// "name · m:ss" when a clock is asked for, else the name.
std::string label_with_clock(std::string_view name, bool with_clock, u32 seconds);

// A ship's health as last shown, stamped with its tick.
struct HealthMark {
  u32 unit = 0;
  f64 health = 0;
  u32 tick = 0;
  friend bool operator==(const HealthMark&, const HealthMark&) = default;
};
// Removes the marks stamped 100 ticks or more before the match's tick; returns them.
std::vector<HealthMark> prune_health_history(std::vector<HealthMark>& history, const sim::Match& match);

}  // namespace wq::view
