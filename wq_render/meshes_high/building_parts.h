#pragma once
// Parts that the structure and settlement meshes share: fences, houses, tower blocks, window rows,
// round towers, roofs, container yards, silo hatches, wall strips, the satellite bus and the
// fighter's fuselage rings.

#include <array>
#include <span>
#include <vector>

#include "wq_render/meshes.h"

namespace wq::render {

// Livery colours of containers: red, blue, green, orange, grey.
inline constexpr std::array<Rgb, 5> LIVERY{
    {{0.8f, 0.22f, 0.18f}, {0.2f, 0.42f, 0.75f}, {0.25f, 0.55f, 0.3f}, {0.88f, 0.52f, 0.16f}, {0.75f, 0.75f, 0.72f}}};

// A post-and-rail steel fence round the rectangle (x0, z0)–(x1, z1): posts about `spacing` apart
// along the x sides (at least one span), inner posts on the z sides only when they have two spans
// or more, and two rails on each side at 0.8 of the height.
void add_fence(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 height, f32 spacing);

// A small house turned by `yaw` (local x onto (cos yaw, 0, −sin yaw)) about (x, 0, z): walls of a
// drawn colour, a hipped or gable roof, sometimes a chimney, and a door on its local +z face.
// Length runs along local x (the ridge), depth along local z. Takes five to seven draws.
void add_house(MeshBuilder& b, u32& state, f32 x, f32 z, f32 yaw, f32 length, f32 depth, f32 wall_height,
               f32 roof_height, Rgb roof_colour);

// A masonry or glass tower block at (x, z), never taller than 2.0: its windows, two roof setbacks
// and sometimes a mast; every choice drawn from the state.
void add_tower_block(MeshBuilder& b, u32& state, f32 x, f32 z, f32 width, f32 depth, f32 height, bool glass);

// A barrel vault over the frame's x axis from z −half_span over the top to +half_span, with its two
// end faces.
void add_vault_roof(MeshBuilder& b, const Transform& t, f32 half_length, f32 half_span, f32 eave_y, f32 rise,
                    u32 segments, Rgb roof_colour, Rgb end_colour);

// A flat strip from `from` to `to`, `width` across `across`, showing from both sides (tint 0).
// Nothing when `across` has no direction.
void add_ribbon(MeshBuilder& b, Point3 from, Point3 to, Point3 across, f32 width, Rgb colour);

// A flat disc in the frame's x-z plane facing its +y. Nothing for 0 segments.
void add_disc(MeshBuilder& b, const Transform& t, f32 radius, u32 segments, Rgb colour, f32 tint);

// Window bands round a box of half sizes `half` centred on the frame, one a floor, and `lit` lit
// windows on drawn faces, floors and places (three draws each).
void add_window_rows(MeshBuilder& b, u32& state, const Transform& frame, Point3 half, u32 floors, u32 lit);

// A round stone tower on (x, y0, z): an eight-sided shaft, six merlons and an arrow slit facing +z.
void add_round_tower(MeshBuilder& b, f32 x, f32 z, f32 y0, f32 radius, f32 height, Rgb stone);

// Three rows of container stacks (x0, x0 + 0.19, x0 + 0.38), `columns` stacks a row 0.14 apart along
// z from z0, one to three containers each of drawn heights and colours.
void add_container_yard(MeshBuilder& b, u32& state, f32 x0, f32 z0, u32 columns);

// The satellite body at the origin: an owner-coloured bus, a front hatch, two ruled solar wings on
// struts along z and a nozzle at the back.
void add_satellite_bus(MeshBuilder& b);

// One station of a fuselage: its place along x, the height of its centre, its half height and half
// width.
struct HexStation {
  f32 x, cy, ry, rz;
};
// Six points on the ellipse of each station, from +z over the top to −z and back under, the same
// angles on every ring.
std::vector<std::array<Point3, 6>> hex_section_rings(std::span<const HexStation> stations);

// A launch hatch at (x, z): slab, hazard stripes, two door leaves (the +z one swung down into the
// open shaft when `open`) and a tilted blast deflector.
void add_silo_hatch(MeshBuilder& b, f32 x, f32 z, bool open);

// A vertical strip from the ground points (x0, z0) to (x1, z1), from y 0.03 up `height`, showing
// from both sides (tint 0).
void add_wall_strip(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 height, Rgb colour);

// A mesh fence round the rectangle: four panels and `spans` + 1 posts on each of the sides along x.
void add_perimeter_fence(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 height, u32 spans);

}  // namespace wq::render
