#pragma once
// The neighbours mode in the world: the land the outsider realms will come
// from, split into regions with a label standing out beyond each region's
// coast, the rim of that land as straight segments on the terrain, the rims
// drawn in the realms' colours until they arrive and a double pulse of rings
// over their regions when they do; and the labels and arrows of a frame,
// gathered in map coordinates for the window to project and the HUD to draw.

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/map_labels.h"

namespace wq::sim {
struct Entry;
struct Match;
struct TileMap;
}  // namespace wq::sim

namespace wq::view {

// One straight piece of a region's land border on the terrain: the unit
// normal pointing into the region (x, z), then the two ends (x, height, z), in
// tile units (a tile's corner has whole coordinates).
struct BorderSegment {
  f32 nx = 0, nz = 0;
  f32 ax = 0, ay = 0, az = 0;
  f32 bx = 0, by = 0, bz = 0;
  friend bool operator==(const BorderSegment&, const BorderSegment&) = default;
};

using BorderHeight = std::function<f32(f32 x, f32 z)>;
// The land border of the tiles (`mask` holds a byte per map tile, not 0 inside
// the region): one edge per land neighbour outside the region (water sides
// make none), merged into runs of at most 6 along each grid line.
std::vector<BorderSegment> region_border_segments(const sim::Match& match, std::span<const u32> tiles,
                                                  std::span<const u8> mask, const BorderHeight& height);

// The border of the tiles against the land around them that `mask` does not
// mark (water sides make none), joined into lines of tile corners (x, z): open
// lines from their ends first, then closed loops, which end on their first
// point. The lines start at the lowest free corner (by row, then column).
using OutlineLine = std::vector<std::pair<f32, f32>>;
std::vector<OutlineLine> outsider_outline(const sim::Match& match, std::span<const u32> tiles,
                                          std::span<const u8> mask);

// A region of a neighbour's land: its centre (tile units) and its tiles.
struct NeighbourRegion {
  f32 x = 0, z = 0;
  u32 area = 0;
  friend bool operator==(const NeighbourRegion&, const NeighbourRegion&) = default;
};
struct NeighbourEntry {
  std::vector<NeighbourRegion> regions;
  std::vector<BorderSegment> rim;
  u32 arrival_tick = 0;
  u16 realm = 0;
  u8 quiet = 0;  // bit 0: no arrival pulse
  friend bool operator==(const NeighbourEntry&, const NeighbourEntry&) = default;
};
struct NeighboursLayer {
  std::vector<NeighbourEntry> neighbours;
  std::optional<std::vector<BorderSegment>> area_rim;  // the play area's rim, where a mode bounds it
};

// The double rims of the play area and of every neighbour still to come, and
// the rings over a neighbour's regions in the two seconds after its arrival.
// `ring_unit` is the world's width of a pixel: the rings are 3 pixels wide, at
// least 1.4 tiles.
void neighbour_rim_instances(const NeighboursLayer& layer, const sim::Match& match, f32 alpha, f32 ring_unit,
                             const BorderHeight& ground, std::vector<render::Instance>& instances,
                             std::vector<render::WorldLine>& lines);

// The rim of the land still open to play where closed land bounds it (the
// neighbours' land not yet arrived and the closed mountains): the border of
// the open land against the closed land, its normals pointing into the open
// land; none when no open land touches closed land.
std::optional<std::vector<BorderSegment>> play_area_rim(const sim::Match& match, const BorderHeight& ground);

// ---- the labels of the outsiders' regions

// A labelled region: the centre of its picked tile, its tiles, where the text
// stands (beyond the coast, seen from the centre point) and where a leader
// from the text ends.
struct RegionLabel {
  std::pair<f32, f32> site{0, 0};
  u32 count = 0;
  std::pair<f32, f32> anchor{0, 0};
  std::pair<f32, f32> lead{0, 0};
  bool largest = false;
  friend bool operator==(const RegionLabel&, const RegionLabel&) = default;
};
// The label of one region of an outsider holding `total` tiles; none for a
// region below a tenth of them (unless it is the largest) or without a pick.
std::optional<RegionLabel> region_label(std::span<const u32> region, usize index, usize largest, u32 total,
                                        const sim::TileMap& map, std::pair<f32, f32> centre);
// One outsider's labels: its tiles split into regions, each labelled region.
struct OutsiderLabels {
  std::vector<RegionLabel> labels;
  std::vector<OutlineLine> outline;  // the outsider's land against the land around it
  u8 circle = 255;  // 1 it lands in circles, 2 it drops in circles, 255 neither
  u32 circle_area = 0;  // of one of its circles, in tiles
  u32 tick = 0;
  u16 realm = 0;
  bool marked = false;  // it comes on an island that rises
  friend bool operator==(const OutsiderLabels&, const OutsiderLabels&) = default;
};
// The circle code and circle area of an outsider's way in: 1 for landings and 2
// for drops, each with the area of a circle of its radius (rounded, held in 32
// bits); 255 and 0 for any other way.
std::pair<u8, u32> outsider_circle(const sim::Entry& how);
// One record per outsider of the match, in cast order, from its zone's tiles;
// its circle from the cast entry at the same place (none beyond the cast).
void outsider_labels(const sim::Match& match, std::pair<f32, f32> centre, std::vector<OutsiderLabels>& out);

// ---- the frame's marks

struct NeighbourArrow {
  std::pair<f32, f32> from{0, 0};
  std::pair<f32, f32> to{0, 0};
  u16 realm = 0;
  friend bool operator==(const NeighbourArrow&, const NeighbourArrow&) = default;
};
// The labels (`MapLabel`: `large` a major label, `mountain` the closed
// mountains) and arrows of a frame: map points when collected, screen points
// once projected.
// The neighbours layer's name for the label it places.
using NeighbourLabel = MapLabel;
struct NeighbourMarks {
  std::vector<NeighbourLabel> labels;
  std::vector<NeighbourArrow> arrows;
  friend bool operator==(const NeighbourMarks&, const NeighbourMarks&) = default;
};

struct NeighbourGroupEntry {
  std::pair<f32, f32> anchor{0, 0};
  u32 area = 0;
  NeighbourArrow arrow;
  bool major = false;
  friend bool operator==(const NeighbourGroupEntry&, const NeighbourGroupEntry&) = default;
};
struct NeighbourGroup {
  std::vector<NeighbourGroupEntry> entries;
  u8 kind = 255;  // 0 Island, 1 Landings, 2 Drop: labels on the record's tiles; 255 its own entries
  u32 area = 0;
  u16 realm = 0;
  bool quiet = false;  // nothing before the arrival is announced
  friend bool operator==(const NeighbourGroup&, const NeighbourGroup&) = default;
};
// What the neighbours layer shows of the outsiders this frame.
struct NeighbourView {
  std::optional<std::pair<std::pair<f32, f32>, u32>> mountains;  // anchor and area of the closed mountains
  std::vector<NeighbourGroup> groups;
};
NeighbourMarks collect_neighbour_marks(const NeighbourView& view, const sim::Match& match);

// The world view's neighbours state: the rims and regions, the label groups,
// and what they were built from (outsider realm → its zone's size and whether
// it has arrived).
struct NeighbourState {
  NeighboursLayer layer;
  NeighbourView labels;
  std::vector<std::pair<usize, bool>> built_from;
  u64 built_seed = 0;
  bool built = false;
};
// Rebuilds the layer and the label groups when an outsider's zone changed
// (nothing outside a match with outsiders). A neighbour at a door labels its
// regions with the view's label records (`records`, one per outsider) and
// pulses when it arrives; an invader that comes by island, landings or drop
// shows nothing before its warning and is then labelled at its record's sites,
// and the island's rise is its arrival (no pulse).
void update_neighbour_state(NeighbourState& state, const sim::Match& match, std::span<const OutsiderLabels> records,
                            const BorderHeight& ground);

// ---- the neighbours view, built once with the world view

// The tiles of the outsiders' zones that border the open land (an orthogonal
// land neighbour in no zone), ascending: the border the neighbours view rings.
std::vector<u32> outsider_border_tiles(const sim::Match& match);
// The centre of the map's land from every third tile index (tile centres);
// the map's middle without land.
std::pair<f32, f32> sampled_land_centroid(const sim::Match& match);

// The label records of the outsiders (their regions labelled as seen from the
// land's centroid), the outline of the outsiders' border with the open land,
// the centre of its largest connected stretch and the number of border tiles.
// Empty in a match without outsiders; no outline without a border.
struct NeighboursView {
  std::vector<OutsiderLabels> labels;
  std::optional<std::vector<OutlineLine>> outline;
  std::pair<f32, f32> centre{0, 0};
  u32 count = 0;
  NeighbourState state;  // the rims, regions and label groups, kept by the frames
};
NeighboursView build_neighbours_view(const sim::Match& match);

}  // namespace wq::view
