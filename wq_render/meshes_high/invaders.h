#pragma once
// The decorations of a SAM Launcher's picks and the invaders' craft: the radar dish, the flak gun,
// the missile rack, the drop pod with its side profile, lathe, vanes and legs, and the white pillar.

#include <array>
#include <span>
#include <vector>

#include "wq_render/meshes.h"

namespace wq::render {

// One band of a lathe profile: colour and tint.
struct LatheStyle {
  Rgb colour;
  f32 tint = 0;
};

// The pod's side profile as (radius, height) points from the bottom centre to the top centre, and
// one style per band between two points.
struct DropPodProfile {
  std::vector<std::array<f32, 2>> points;
  std::vector<LatheStyle> styles;
};

// The detailed profile (10 points, a raised ring on the flank) or the plain one (8 points).
DropPodProfile drop_pod_profile(bool detailed);

// A surface of revolution around the y axis: every band of the profile in `segments` facets, the
// faces looking outward. `styles` has one entry fewer than `points`.
void add_lathe(MeshBuilder& b, std::span<const std::array<f32, 2>> points, std::span<const LatheStyle> styles,
               u32 segments);

// Four flat vanes on the pod's shoulder, each showing from both sides (16 triangles).
void add_drop_pod_vanes(MeshBuilder& b);
// Three slanted legs of square section (24 triangles).
void add_drop_pod_legs(MeshBuilder& b);

// A dish on a tripod, facing +x raised 25 degrees.
void build_radar_dish_mesh(MeshBuilder& b);
// A four-barrelled flak gun in a ring of sandbags.
void build_flak_quad_mesh(MeshBuilder& b);
// Three owner-coloured missiles on rails raised 40 degrees towards +x.
void build_sam_rack_mesh(MeshBuilder& b);
// The invaders' flying saucer: a grey underside, an owner-coloured rim and upper hull, a glass canopy,
// ten lamps round the rim and a lit hatch underneath.
void build_saucer_mesh(MeshBuilder& b);
// The drop pod: its profile turned around the y axis, then its vanes and legs. Detailed, the
// ten-point profile in 12 segments (232 triangles); plain, the eight-point one in 6.
void build_drop_pod_mesh(MeshBuilder& b, bool detailed);
// A white marble column on a plinth.
void build_pillar_mesh(MeshBuilder& b);

}  // namespace wq::render
