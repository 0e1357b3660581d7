// The mesh builder's transforms and primitives.

#include "wq_render/meshes.h"

#include <cmath>

namespace wq::render {

namespace {

constexpr f32 TAU = 6.2831855f;

// The point at radius r, height y and the angle of step j of n.
Point3 rim(f32 r, f32 y, u32 j, u32 n) {
  const f32 a = step_angle(j, n);
  return {r * std::cos(a), y, r * std::sin(a)};
}

}  // namespace

f32 step_angle(u32 j, u32 n) {
  if (j == n) j = 0;
  return static_cast<f32>(j) / static_cast<f32>(n) * TAU;
}

// --- Transform

Transform Transform::translation(Point3 origin) {
  Transform t;
  t.m[12] = origin.x;
  t.m[13] = origin.y;
  t.m[14] = origin.z;
  return t;
}

Transform Transform::from_axes(Point3 x_axis, Point3 y_axis, Point3 z_axis, Point3 origin) {
  Transform t;
  t.m = {x_axis.x, x_axis.y, x_axis.z, 0, y_axis.x, y_axis.y, y_axis.z, 0,
         z_axis.x, z_axis.y, z_axis.z, 0, origin.x, origin.y, origin.z, 1};
  return t;
}

Transform Transform::rotation_x(f32 angle) {
  const f32 c = std::cos(angle);
  const f32 s = std::sin(angle);
  return from_axes({1, 0, 0}, {0, c, s}, {0, -s, c}, {});
}

Transform Transform::rotation_z(f32 angle) {
  const f32 c = std::cos(angle);
  const f32 s = std::sin(angle);
  return from_axes({c, s, 0}, {-s, c, 0}, {0, 0, 1}, {});
}

Transform Transform::yaw(f32 angle) {
  const f32 c = std::cos(angle);
  const f32 s = std::sin(angle);
  return from_axes({c, 0, s}, {0, 1, 0}, {-s, 0, c}, {});
}

Transform Transform::axis_x(Point3 origin) { return from_axes({0, -1, 0}, {1, 0, 0}, {0, 0, 1}, origin); }

Transform Transform::axis_z(Point3 origin) { return from_axes({1, 0, 0}, {0, 0, 1}, {0, -1, 0}, origin); }

Point3 Transform::apply(Point3 p) const {
  return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12], m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
          m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

Transform Transform::moved_to(Point3 origin) const {
  Transform t = *this;
  t.m[12] = origin.x;
  t.m[13] = origin.y;
  t.m[14] = origin.z;
  return t;
}

Transform operator*(const Transform& a, const Transform& b) {
  Transform r;
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      f32 sum = 0;
      for (int k = 0; k < 4; ++k) sum += a.m[k * 4 + row] * b.m[col * 4 + k];
      r.m[col * 4 + row] = sum;
    }
  }
  return r;
}

// --- Builder

void MeshBuilder::begin_mesh() {
  base_vertex = static_cast<u32>(vertices.size());
  first_index = static_cast<u32>(indices.size());
  skip_bottoms = false;
}

void add_triangle(MeshBuilder& b, Point3 p0, Point3 p1, Point3 p2, Point3 centre, Rgb colour, f32 tint) {
  Point3 n = cross(p1 - p0, p2 - p0);
  const f32 len2 = dot(n, n);
  if (!(len2 >= 1e-12f)) return;  // no area (a NaN corner counts as none too)
  const Point3 mid{(p0.x + p1.x + p2.x) / 3.0f, (p0.y + p1.y + p2.y) / 3.0f, (p0.z + p1.z + p2.z) / 3.0f};
  if (dot(n, mid - centre) < 0) {
    std::swap(p1, p2);
    n = n * -1.0f;
  }
  // Scaled to unit length by the reciprocal of its length.
  n = n * (1.0f / std::sqrt(len2));
  const u32 v = static_cast<u32>(b.vertices.size());
  for (const Point3& p : {p0, p1, p2}) {
    b.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {colour.r, colour.g, colour.b}, tint});
  }
  const u32 rel = v - b.base_vertex;
  b.indices.push_back(rel);
  b.indices.push_back(rel + 1);
  b.indices.push_back(rel + 2);
}

void add_box(MeshBuilder& b, const Transform& t, Point3 half, Rgb colour, f32 tint, std::optional<FaceStyle> top) {
  auto k = [&](f32 sx, f32 sy, f32 sz) { return t.apply({sx * half.x, sy * half.y, sz * half.z}); };
  const Point3 c = t.apply({0, 0, 0});
  const FaceStyle top_style = top.value_or(FaceStyle{colour, tint});
  auto quad = [&](Point3 a, Point3 p1, Point3 p2, Point3 p3, Rgb col, f32 ti) {
    add_triangle(b, a, p1, p2, c, col, ti);
    add_triangle(b, a, p2, p3, c, col, ti);
  };
  quad(k(-1, 1, -1), k(1, 1, -1), k(1, 1, 1), k(-1, 1, 1), top_style.colour, top_style.tint);
  if (!b.skip_bottoms) quad(k(-1, -1, -1), k(1, -1, -1), k(1, -1, 1), k(-1, -1, 1), colour, tint);
  quad(k(-1, -1, -1), k(1, -1, -1), k(1, 1, -1), k(-1, 1, -1), colour, tint);
  quad(k(-1, -1, 1), k(1, -1, 1), k(1, 1, 1), k(-1, 1, 1), colour, tint);
  quad(k(-1, -1, -1), k(-1, -1, 1), k(-1, 1, 1), k(-1, 1, -1), colour, tint);
  quad(k(1, -1, -1), k(1, -1, 1), k(1, 1, 1), k(1, 1, -1), colour, tint);
}

void add_cylinder(MeshBuilder& b, const Transform& t, f32 radius, f32 height, u32 segments, Rgb side,
                  f32 side_tint, Rgb top, f32 top_tint) {
  const Point3 c = t.apply({0, height / 2, 0});
  const Point3 tc = t.apply({0, height, 0});
  const Point3 bc = t.apply({0, 0, 0});
  for (u32 j = 0; j < segments; ++j) {
    const Point3 b0 = t.apply(rim(radius, 0, j, segments));
    const Point3 b1 = t.apply(rim(radius, 0, j + 1, segments));
    const Point3 t0 = t.apply(rim(radius, height, j, segments));
    const Point3 t1 = t.apply(rim(radius, height, j + 1, segments));
    add_triangle(b, b0, b1, t1, c, side, side_tint);
    add_triangle(b, b0, t1, t0, c, side, side_tint);
    add_triangle(b, tc, t0, t1, c, top, top_tint);
    if (!b.skip_bottoms) add_triangle(b, bc, b0, b1, c, side, side_tint);
  }
}

void add_cone(MeshBuilder& b, const Transform& t, f32 radius, f32 height, u32 segments, Rgb colour, f32 tint) {
  const Point3 c = t.apply({0, 0.3f * height, 0});
  const Point3 apex = t.apply({0, height, 0});
  const Point3 bc = t.apply({0, 0, 0});
  for (u32 j = 0; j < segments; ++j) {
    const Point3 p0 = t.apply(rim(radius, 0, j, segments));
    const Point3 p1 = t.apply(rim(radius, 0, j + 1, segments));
    add_triangle(b, apex, p0, p1, c, colour, tint);
    if (!b.skip_bottoms) add_triangle(b, bc, p0, p1, c, colour, tint);
  }
}

void add_frustum(MeshBuilder& b, const Transform& t, f32 bottom_radius, f32 top_radius, f32 height, u32 segments,
                 Rgb colour, f32 tint) {
  const Point3 c = t.apply({0, height / 2, 0});
  const Point3 tc = t.apply({0, height, 0});
  const Point3 bc = t.apply({0, 0, 0});
  for (u32 j = 0; j < segments; ++j) {
    const Point3 b0 = t.apply(rim(bottom_radius, 0, j, segments));
    const Point3 b1 = t.apply(rim(bottom_radius, 0, j + 1, segments));
    const Point3 t0 = t.apply(rim(top_radius, height, j, segments));
    const Point3 t1 = t.apply(rim(top_radius, height, j + 1, segments));
    add_triangle(b, b0, b1, t1, c, colour, tint);
    add_triangle(b, b0, t1, t0, c, colour, tint);
    add_triangle(b, tc, t0, t1, c, colour, tint);
    if (!b.skip_bottoms) add_triangle(b, bc, b0, b1, c, colour, tint);
  }
}

void add_prism(MeshBuilder& b, std::span<const std::array<f32, 2>> outline, f32 y0, f32 y1, Rgb side,
               f32 side_tint, Rgb top, f32 top_tint) {
  const usize m = outline.size();
  if (m == 0) return;
  f32 sx = 0;
  f32 sz = 0;
  for (const auto& p : outline) {
    sx += p[0];
    sz += p[1];
  }
  const f32 cx = sx / static_cast<f32>(m);
  const f32 cz = sz / static_cast<f32>(m);
  const Point3 centre{cx, (y0 + y1) / 2, cz};
  for (usize j = 0; j < m; ++j) {
    const auto& p = outline[j];
    const auto& q = outline[(j + 1) % m];
    const Point3 p0{p[0], y0, p[1]};
    const Point3 q0{q[0], y0, q[1]};
    const Point3 p1{p[0], y1, p[1]};
    const Point3 q1{q[0], y1, q[1]};
    add_triangle(b, p0, q0, q1, centre, side, side_tint);
    add_triangle(b, p0, q1, p1, centre, side, side_tint);
    add_triangle(b, {cx, y1, cz}, p1, q1, centre, top, top_tint);
    if (!b.skip_bottoms) add_triangle(b, {cx, y0, cz}, p0, q0, centre, side, side_tint);
  }
}

void add_tube(MeshBuilder& b, f32 inner_radius, f32 outer_radius, f32 y0, f32 y1, u32 segments, Rgb colour,
              f32 tint) {
  const f32 rm = (inner_radius + outer_radius) / 2;
  for (u32 j = 0; j < segments; ++j) {
    const f32 psi = (step_angle(j, segments) + static_cast<f32>(j + 1) / static_cast<f32>(segments) * TAU) / 2;
    const Point3 m{rm * std::cos(psi), (y0 + y1) / 2, rm * std::sin(psi)};
    const Point3 i0b = rim(inner_radius, y0, j, segments);
    const Point3 i1b = rim(inner_radius, y0, j + 1, segments);
    const Point3 o0b = rim(outer_radius, y0, j, segments);
    const Point3 o1b = rim(outer_radius, y0, j + 1, segments);
    const Point3 i0t = rim(inner_radius, y1, j, segments);
    const Point3 i1t = rim(inner_radius, y1, j + 1, segments);
    const Point3 o0t = rim(outer_radius, y1, j, segments);
    const Point3 o1t = rim(outer_radius, y1, j + 1, segments);
    add_triangle(b, i0t, o0t, o1t, m, colour, tint);
    add_triangle(b, i0t, o1t, i1t, m, colour, tint);
    add_triangle(b, i0b, o0b, o1b, m, colour, tint);
    add_triangle(b, i0b, o1b, i1b, m, colour, tint);
    add_triangle(b, o0b, o1b, o1t, m, colour, tint);
    add_triangle(b, o0b, o1t, o0t, m, colour, tint);
    add_triangle(b, i0b, i1b, i1t, m, colour, tint);
    add_triangle(b, i0b, i1t, i0t, m, colour, tint);
  }
}

void add_ground_ring(MeshBuilder& b, f32 inner_radius, f32 outer_radius, f32 y, u32 segments, Rgb colour,
                     f32 tint) {
  const f32 rm = (inner_radius + outer_radius) / 2;
  for (u32 j = 0; j < segments; ++j) {
    const f32 psi = (step_angle(j, segments) + static_cast<f32>(j + 1) / static_cast<f32>(segments) * TAU) / 2;
    const Point3 m{rm * std::cos(psi), y - 1, rm * std::sin(psi)};
    const Point3 i0 = rim(inner_radius, y, j, segments);
    const Point3 i1 = rim(inner_radius, y, j + 1, segments);
    const Point3 o0 = rim(outer_radius, y, j, segments);
    const Point3 o1 = rim(outer_radius, y, j + 1, segments);
    add_triangle(b, i0, o0, o1, m, colour, tint);
    add_triangle(b, i0, o1, i1, m, colour, tint);
  }
}

void add_sphere(MeshBuilder& b, Point3 centre, f32 radius, u32 rings, u32 segments, Rgb colour, f32 tint) {
  if (rings < 2 || segments == 0) return;
  constexpr f32 PI = 3.1415927f;
  auto p = [&](u32 r, u32 j) {
    const f32 theta = static_cast<f32>(r) / static_cast<f32>(rings) * PI;
    const f32 phi = step_angle(j, segments);
    const f32 st = std::sin(theta);
    return centre + Point3{st * std::cos(phi), std::cos(theta), st * std::sin(phi)} * radius;
  };
  const Point3 north = centre + Point3{0, radius, 0};
  const Point3 south = centre - Point3{0, radius, 0};
  for (u32 j = 0; j < segments; ++j) add_triangle(b, north, p(1, j + 1), p(1, j), centre, colour, tint);
  for (u32 r = 1; r + 1 < rings; ++r) {
    for (u32 j = 0; j < segments; ++j) {
      add_triangle(b, p(r, j), p(r, j + 1), p(r + 1, j + 1), centre, colour, tint);
      add_triangle(b, p(r, j), p(r + 1, j + 1), p(r + 1, j), centre, colour, tint);
    }
  }
  const u32 last = rings - 1;
  for (u32 j = 0; j < segments; ++j) add_triangle(b, p(last, j), p(last, j + 1), south, centre, colour, tint);
}

void add_panel(MeshBuilder& b, const Transform& t, Point3 centre, Point3 normal, f32 width, f32 height, f32 lift,
               Rgb colour, f32 tint) {
  Point3 u{-normal.z, 0, normal.x};
  Point3 v{0, 1, 0};
  const f32 len = std::sqrt(dot(u, u));
  if (len > 0 && std::isfinite(len) && std::isfinite(1.0f / len)) {
    u = u * (1.0f / len);
  } else {
    u = {1, 0, 0};
    v = {0, 0, 1};
  }
  const Point3 p = centre + normal * lift;
  const f32 hw = width / 2;
  const f32 hh = height / 2;
  auto q = [&](f32 s, f32 r) { return t.apply(p + u * (s * hw) + v * (r * hh)); };
  const Point3 c = t.apply(centre - normal);
  add_triangle(b, q(-1, -1), q(1, -1), q(1, 1), c, colour, tint);
  add_triangle(b, q(-1, -1), q(1, 1), q(-1, 1), c, colour, tint);
}

void add_tent(MeshBuilder& b, const Transform& t, f32 half_length, f32 half_width, f32 base_y, f32 rise, Rgb roof,
              f32 roof_tint, Rgb ends, f32 end_tint) {
  auto e = [&](f32 sx, f32 sz) { return t.apply({sx * half_length, base_y, sz * half_width}); };
  auto r = [&](f32 sx) { return t.apply({sx * half_length, base_y + rise, 0}); };
  const Point3 c = t.apply({0, base_y + 0.3f * rise, 0});
  add_triangle(b, e(-1, -1), e(1, -1), r(1), c, roof, roof_tint);
  add_triangle(b, e(-1, -1), r(1), r(-1), c, roof, roof_tint);
  add_triangle(b, e(-1, 1), e(1, 1), r(1), c, roof, roof_tint);
  add_triangle(b, e(-1, 1), r(1), r(-1), c, roof, roof_tint);
  add_triangle(b, e(-1, -1), e(-1, 1), r(-1), c, ends, end_tint);
  add_triangle(b, e(1, -1), e(1, 1), r(1), c, ends, end_tint);
}

void add_hip_roof(MeshBuilder& b, const Transform& t, f32 half_x, f32 half_z, f32 base_y, f32 rise, Rgb colour,
                  f32 tint) {
  const Point3 apex = t.apply({0, base_y + rise, 0});
  auto k = [&](f32 sx, f32 sz) { return t.apply({sx * half_x, base_y, sz * half_z}); };
  const Point3 c = t.apply({0, base_y + 0.3f * rise, 0});
  add_triangle(b, apex, k(-1, -1), k(1, -1), c, colour, tint);
  add_triangle(b, apex, k(1, -1), k(1, 1), c, colour, tint);
  add_triangle(b, apex, k(1, 1), k(-1, 1), c, colour, tint);
  add_triangle(b, apex, k(-1, 1), k(-1, -1), c, colour, tint);
}

}  // namespace wq::render
