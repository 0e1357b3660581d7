#pragma once
// The airlift's shared mesh helpers, its plain (low-detail) plane and canopy and the detailed ones.

#include <array>
#include <optional>
#include <span>

#include "wq_render/meshes.h"

namespace wq::render {

// Six optional faces of a hexahedron, in the order top (corners 4 5 6 7), bottom (0 1 2 3),
// −x end (0 3 7 4), +x end (1 2 6 5), −z side (0 1 5 4), +z side (3 2 6 7).
using HexFaces = std::array<std::optional<FaceStyle>, 6>;

// Eight corners, a lower ring 0..3 (−x −z, +x −z, +x +z, −x +z) and the upper ring 4..7 in the same
// order; each present face is two triangles turned away from the mean of the corners.
void add_hexahedron(MeshBuilder& b, const std::array<Point3, 8>& corners, const HexFaces& faces);

// The tail-fin marking on both faces of the fin: a white panel and one red bar per offset.
void add_fin_flash(MeshBuilder& b, std::span<const f32> offsets);

// The canopy's two shroud lines, each a thin triangle added twice so both faces show.
void add_shroud_lines(MeshBuilder& b);

// The plain Airlifter: a four-engined high-wing freight plane in the owner colour (92 triangles).
void build_airlifter_low_mesh(MeshBuilder& b);
// The plain Canopy: a six-sided parachute, its lines and an olive load (18 triangles).
void build_canopy_low_mesh(MeshBuilder& b);

// The detailed Airlifter: a four-engined high-wing transport with its rear ramp lowered, cockpit
// glazing, a dark belly, sponsons with the main gear, fin markings and translucent propeller discs.
void build_airlifter_mesh(MeshBuilder& b);
// The detailed Canopy: an eight-sided parachute with a hollow underside, its lines and a supply box
// (46 triangles).
void build_canopy_mesh(MeshBuilder& b);

}  // namespace wq::render
