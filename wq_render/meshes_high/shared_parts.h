#pragma once
// Small builders that many detailed meshes share: the layout hash that varies a settlement from
// a fixed seed, flat quads, and the dome, loft, parked jet, timber jetty and conifer.

#include <array>
#include <span>
#include <vector>

#include "wq_render/meshes.h"

namespace wq::render {

// --- Layout state. A builder that needs variety keeps one u32 from a fixed seed and passes it by
// reference to every sub-builder that draws from it, so the order of the draws fixes every shape
// and every build gives the same mesh.

// The integer mix of one draw (lowbias32).
constexpr u32 lowbias32(u32 x) {
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  x ^= x >> 16;
  return x;
}

// One draw: the state moves to lowbias32(state + 0x9E3779B9), which is also the draw's value.
inline u32 layout_draw(u32& state) {
  state = lowbias32(state + 0x9E3779B9u);
  return state;
}

// The fraction of a draw's value, (value >> 8) · 2⁻²⁴, in [0, 1).
inline f32 draw_unit(u32 value) { return static_cast<f32>(value >> 8) * (1.0f / 16777216.0f); }

// One draw's fraction.
inline f32 draw_next_unit(u32& state) { return draw_unit(layout_draw(state)); }

// A factor between a and b for the fraction u, in f32 with (b − a) as the f32 difference.
inline f32 between(f32 u, f32 a, f32 b) { return a + u * (b - a); }

// The `count` corners (x, z) of a regular polygon of radius r round the origin, the first at
// `first_degrees` from +x toward +z.
std::vector<std::array<f32, 2>> regular_polygon(u32 count, f32 r, f32 first_degrees);

// --- Flat pieces.

// A rectangle from (x0, z0) to (x1, z1) at height y facing up: the triangles (a, b, c) and
// (a, c, d) with a = (x0, z0), b = (x1, z0), c = (x1, z1), d = (x0, z1).
void add_flat_quad(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 y, Rgb colour, f32 tint);
// The quad (p0, p1, p2, p3) as the triangles (p0, p1, p2) and (p0, p2, p3), turned away from
// `away`.
void add_quad(MeshBuilder& b, Point3 p0, Point3 p1, Point3 p2, Point3 p3, Point3 away, Rgb colour, f32 tint);
// A fan of triangles from `centre` to the rim points at radius r on the steps of n around the y
// axis (from +x toward +z), facing up.
void add_flat_fan(MeshBuilder& b, Point3 centre, f32 r, u32 n, Rgb colour, f32 tint);
// An unturned box centred at `centre`.
inline void add_box_at(MeshBuilder& b, Point3 centre, Point3 half, Rgb colour, f32 tint,
                       std::optional<FaceStyle> top = std::nullopt) {
  add_box(b, Transform::translation(centre), half, colour, tint, top);
}

// --- The shared sub-builders.

// The upper half of a sphere around `centre`, ending at the equator with no floor; ring 0 is the
// pole (one triangle per segment). Nothing when rings or segments is 0.
void add_dome(MeshBuilder& b, Point3 centre, f32 radius, u32 rings, u32 segments, Rgb colour, f32 tint);
// The band between two equally long rows of points, turned away from `away`; `closed` joins the
// last pair back to the first. An open row of fewer than two points adds nothing.
void add_loft(MeshBuilder& b, std::span<const Point3> row_a, std::span<const Point3> row_b, bool closed,
              Point3 away, Rgb colour, f32 tint);
// A small parked jet, nose toward the frame's +x.
void add_parked_jet(MeshBuilder& b, const Transform& t);
// A timber jetty along +x from x 0.2 to `end_x`, centred on z: deck, posts and bollards.
void add_jetty(MeshBuilder& b, f32 end_x, f32 z, f32 width);
// A conifer standing at (x, 0, z), all sizes times `scale`; takes two draws for its green and shade.
void add_tree(MeshBuilder& b, u32& state, f32 x, f32 z, f32 scale);

}  // namespace wq::render
