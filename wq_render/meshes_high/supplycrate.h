#pragma once
// The supply crate and the cuboid with a free choice of faces that it is made of.

#include <array>
#include <optional>

#include "wq_render/meshes.h"

namespace wq::render {

// Six optional face colours, in the order top (+y), bottom (−y), front (−z), back (+z), left end
// (−x), right end (+x). Every drawn face has tint 0.
using CuboidFaces = std::array<std::optional<Rgb>, 6>;

// An axis-aligned cuboid between two corners with only the listed faces, each turned away from the
// cuboid's centre. It never looks at `skip_bottoms`: the caller alone decides which faces exist.
void add_cuboid_faces(MeshBuilder& b, Point3 min, Point3 max, const CuboidFaces& faces);

// A wooden supply crate with a bevelled lid, two dark straps and two rope handles (62 triangles).
void build_supply_crate_mesh(MeshBuilder& b);

}  // namespace wq::render
