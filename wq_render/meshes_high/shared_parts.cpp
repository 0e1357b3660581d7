// Flat quads and fans, and the dome, loft, parked jet, jetty and conifer.

#include "wq_render/meshes_high/shared_parts.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wq::render {

std::vector<std::array<f32, 2>> regular_polygon(u32 count, f32 r, f32 first_degrees) {
  constexpr f32 DEGREE = 0.017453292f;
  std::vector<std::array<f32, 2>> out;
  const f32 step = 360.0f / static_cast<f32>(count);
  for (u32 k = 0; k < count; ++k) {
    const f32 a = (first_degrees + step * static_cast<f32>(k)) * DEGREE;
    out.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return out;
}

void add_flat_quad(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 y, Rgb colour, f32 tint) {
  const Point3 below{(x0 + x1) / 2, y - 1, (z0 + z1) / 2};
  add_quad(b, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, below, colour, tint);
}

void add_quad(MeshBuilder& b, Point3 p0, Point3 p1, Point3 p2, Point3 p3, Point3 away, Rgb colour, f32 tint) {
  add_triangle(b, p0, p1, p2, away, colour, tint);
  add_triangle(b, p0, p2, p3, away, colour, tint);
}

void add_flat_fan(MeshBuilder& b, Point3 centre, f32 r, u32 n, Rgb colour, f32 tint) {
  const Point3 below = centre - Point3{0, 1, 0};
  for (u32 k = 0; k < n; ++k) {
    const f32 a0 = step_angle(k, n);
    const f32 a1 = step_angle(k + 1, n);
    add_triangle(b, centre, centre + Point3{r * std::cos(a0), 0, r * std::sin(a0)},
                 centre + Point3{r * std::cos(a1), 0, r * std::sin(a1)}, below, colour, tint);
  }
}

void add_dome(MeshBuilder& b, Point3 centre, f32 radius, u32 rings, u32 segments, Rgb colour, f32 tint) {
  constexpr f32 HALF_PI = 1.5707964f;
  auto at = [&](f32 phi, f32 theta) {
    const f32 s = std::sin(phi);
    return centre + Point3{radius * s * std::cos(theta), radius * std::cos(phi), radius * s * std::sin(theta)};
  };
  for (u32 d = 0; d < rings; ++d) {
    const f32 phi0 = static_cast<f32>(d) / static_cast<f32>(rings) * HALF_PI;
    const f32 phi1 = static_cast<f32>(d + 1) / static_cast<f32>(rings) * HALF_PI;
    for (u32 j = 0; j < segments; ++j) {
      const f32 theta0 = step_angle(j, segments);
      const f32 theta1 = step_angle(j + 1, segments);
      const Point3 p = at(phi0, theta0);
      const Point3 q = at(phi0, theta1);
      const Point3 r = at(phi1, theta1);
      const Point3 s = at(phi1, theta0);
      if (d > 0) add_triangle(b, p, q, r, centre, colour, tint);
      add_triangle(b, p, r, s, centre, colour, tint);
    }
  }
}

void add_loft(MeshBuilder& b, std::span<const Point3> row_a, std::span<const Point3> row_b, bool closed,
              Point3 away, Rgb colour, f32 tint) {
  const usize n = std::min(row_a.size(), row_b.size());
  if (n == 0) return;
  const usize last = closed ? n : n - 1;
  for (usize i = 0; i < last; ++i) {
    const usize j = (i + 1) % n;
    add_triangle(b, row_a[i], row_a[j], row_b[j], away, colour, tint);
    add_triangle(b, row_a[i], row_b[j], row_b[i], away, colour, tint);
  }
}

void add_parked_jet(MeshBuilder& b, const Transform& t) {
  constexpr Rgb BODY{0.95f, 0.95f, 0.93f};
  constexpr Rgb ENGINE{0.62f, 0.64f, 0.68f};
  constexpr Rgb STAND_LINE{0.5f, 0.65f, 0.8f};
  auto box = [&](Point3 at, Point3 half, f32 tint) { add_box(b, t * Transform::translation(at), half, BODY, tint); };
  add_cylinder(b, t * Transform::axis_x({-0.34f, 0.07f, 0}), 0.05f, 0.62f, 6, BODY, 0, BODY, 0);
  add_cone(b, t * Transform::axis_x({0.28f, 0.07f, 0}), 0.05f, 0.1f, 6, BODY, 0);
  box({-0.02f, 0.05f, 0}, {0.07f, 0.008f, 0.36f}, 0.3f);
  for (const f32 z : {-0.18f, 0.18f}) {
    add_cylinder(b, t * Transform::axis_x({-0.06f, 0.025f, z}), 0.025f, 0.12f, 6, ENGINE, 0, ENGINE, 0);
  }
  box({-0.3f, 0.14f, 0}, {0.05f, 0.07f, 0.006f}, 0.8f);
  box({-0.3f, 0.08f, 0}, {0.04f, 0.006f, 0.14f}, 0.3f);
  add_panel(b, t, {0, 0.08f, 0}, {0, 1, 0}, 0.4f, 0.02f, 0.05f, STAND_LINE, 0);
}

void add_jetty(MeshBuilder& b, f32 end_x, f32 z, f32 width) {
  constexpr Rgb DECK{0.62f, 0.55f, 0.44f};
  constexpr Rgb POST{0.56f, 0.42f, 0.27f};
  constexpr Rgb BOLLARD{0.2f, 0.2f, 0.22f};
  const f32 length = end_x - 0.2f;
  add_box_at(b, {(0.2f + end_x) / 2, 0.08f, z}, {length / 2, 0.03f, width / 2}, DECK, 0);
  const u32 n = std::max(1u, static_cast<u32>(std::max(0.0f, std::round(length / 0.3f))));
  const f32 step = length / static_cast<f32>(n);
  const f32 edge = width / 2 - 0.02f;
  for (u32 k = 0; k <= n; ++k) {
    const f32 x = 0.2f + static_cast<f32>(k) * step;
    add_box_at(b, {x, 0.01f, z - edge}, {0.0175f, 0.07f, 0.0175f}, POST, 0);
    add_box_at(b, {x, 0.01f, z + edge}, {0.0175f, 0.07f, 0.0175f}, POST, 0);
  }
  for (u32 k = 0; k < n; ++k) {
    const f32 x = 0.2f + (static_cast<f32>(k) + 0.5f) * step;
    add_box_at(b, {x, 0.135f, z + width / 2 - 0.03f}, {0.015f, 0.025f, 0.015f}, BOLLARD, 0);
  }
}

void add_tree(MeshBuilder& b, u32& state, f32 x, f32 z, f32 scale) {
  static constexpr std::array<Rgb, 3> GREENS{{{0.26f, 0.48f, 0.24f}, {0.34f, 0.56f, 0.24f}, {0.22f, 0.42f, 0.28f}}};
  constexpr Rgb TRUNK{0.42f, 0.3f, 0.2f};
  const u32 d = layout_draw(state);
  const u32 e = layout_draw(state);
  const Rgb green = GREENS[d % 3];
  const f32 shade = draw_unit(e) * 0.16f + 0.92f;
  const f32 c = scale;
  add_cylinder(b, Transform::translation({x, 0, z}), 0.025f * c, 0.12f * c, 3, TRUNK, 0, TRUNK, 0);
  add_cone(b, Transform::translation({x, 0.08f * c, z}), 0.11f * c, 0.2f * c, 5, green * shade, 0);
  add_cone(b, Transform::translation({x, 0.19f * c, z}), 0.08f * c, 0.16f * c, 5, green * shade * 1.06f, 0);
}

}  // namespace wq::render
