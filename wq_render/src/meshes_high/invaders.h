#pragma once
// The invaders' drop pod: its side profile, the lathe that turns it, its vanes and its legs.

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

}  // namespace wq::render
