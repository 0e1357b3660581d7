#pragma once
// A route of tiles drawn on the ground as a ribbon, with rings at its first tile
// and round the structures near it, and the selections of those structures.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"
#include "wq_view/air/sorties.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::view {

// A structure near a set of tiles.
struct NearStructure {
  u32 tile = 0;
  bool armed = false;
  friend bool operator==(const NearStructure&, const NearStructure&) = default;
};

// The realm's live structures (City to Airport, Reactor, Laboratory, Launch Pad)
// within the radius of any of the tiles, in unit order, all armed.
std::vector<NearStructure> structures_near_tiles(const sim::Match& match, u16 realm, std::span<const u32> tiles,
                                                 f64 radius);
// The same walk; with `all_armed` every one goes in armed, else posts, silos, SAM
// Launchers and airports go in armed, the others unarmed from level 2 on and not
// at all below.
std::vector<NearStructure> armed_structures_near_tiles(const sim::Match& match, u16 realm, std::span<const u32> tiles,
                                                       f64 radius, bool all_armed);

struct RouteBand {
  std::vector<u32> tiles;
  std::vector<NearStructure> structures;
  bool highlight = false;
};

// Three rings of `Mesh::Marker` at a tile's centre: two dark, then the colour.
void push_tile_marker(const sim::Match& match, const GroundHeight& ground, std::vector<render::Instance>& instances,
                      u32 tile, f32 size, std::array<f32, 4> colour);

// Thirteen parallel lines along each step of the route (none across a jump of
// more than 12 tiles), a ring at its first tile and one round each structure.
void draw_route_band(const sim::Match& match, const GroundHeight& ground, f32 width_scale, const RouteBand& route,
                     std::vector<render::Instance>& instances, std::vector<render::WorldLine>& lines);

}  // namespace wq::view
