// The invaders' drop pod parts.

#include "wq_render/meshes_high/invaders.h"

#include <algorithm>
#include <cmath>

namespace wq::render {

namespace {

constexpr f32 TAU = 6.2831855f;
constexpr f32 PI = 3.1415927f;

constexpr LatheStyle SCORCH{{0.2f, 0.17f, 0.16f}, 0};
constexpr LatheStyle OWNER{{1, 1, 1}, 1};
constexpr LatheStyle VIOLET{{0.52f, 0.34f, 0.78f}, 0};
constexpr LatheStyle STEEL{{0.62f, 0.64f, 0.68f}, 0};
constexpr Rgb POD_VIOLET{0.52f, 0.34f, 0.78f};
constexpr Rgb LEG_VIOLET{0.28f, 0.17f, 0.43f};

f32 lathe_angle(u32 i, u32 n) { return i == n ? 0.0f : static_cast<f32>(i) / static_cast<f32>(n) * TAU; }

}  // namespace

DropPodProfile drop_pod_profile(bool detailed) {
  // The flank is the straight line from the skirt's top (r0, 0.12) to (0.22, 1.0).
  const f32 r0 = detailed ? 0.4032f : 0.42f;
  auto flank = [r0](f32 y) { return r0 + (0.22f - r0) * (y - 0.12f) / 0.88f; };
  DropPodProfile p;
  if (detailed) {
    p.points = {{0, 0},
                {0.3612f, 0},
                {0.42f, 0.12f},
                {0.4032f, 0.12f},
                {flank(0.36f), 0.36f},
                {flank(0.43f) + 0.03f, 0.43f},
                {flank(0.5f), 0.5f},
                {0.22f, 1.0f},
                {0.099f, 1.16f},
                {0, 1.16f}};
    p.styles = {SCORCH, SCORCH, SCORCH, OWNER, VIOLET, VIOLET, OWNER, STEEL, STEEL};
  } else {
    p.points = {{0, 0},
                {0.3612f, 0},
                {0.42f, 0.12f},
                {flank(0.36f), 0.36f},
                {flank(0.5f), 0.5f},
                {0.22f, 1.0f},
                {0.099f, 1.16f},
                {0, 1.16f}};
    p.styles = {SCORCH, SCORCH, OWNER, VIOLET, OWNER, STEEL, STEEL};
  }
  return p;
}

void add_lathe(MeshBuilder& b, std::span<const std::array<f32, 2>> points, std::span<const LatheStyle> styles,
               u32 segments) {
  if (points.size() < 2) return;
  const usize bands = std::min(points.size() - 1, styles.size());
  for (usize k = 0; k < bands; ++k) {
    const f32 ra = points[k][0];
    const f32 ya = points[k][1];
    const f32 rb = points[k + 1][0];
    const f32 yb = points[k + 1][1];
    const f32 dr = rb - ra;
    const f32 dy = yb - ya;
    const f32 len = std::max(std::sqrt(dr * dr + dy * dy), 1e-6f);
    const f32 ref_r = (ra + rb) / 2 - dy / len * 0.05f;
    const f32 ref_y = (ya + yb) / 2 + dr / len * 0.05f;
    const LatheStyle& s = styles[k];
    for (u32 i = 0; i < segments; ++i) {
      const f32 t0 = lathe_angle(i, segments);
      const f32 t1 = lathe_angle(i + 1, segments);
      const f32 mid = (static_cast<f32>(i) + 0.5f) / static_cast<f32>(segments) * TAU;
      const Point3 a0{ra * std::cos(t0), ya, ra * std::sin(t0)};
      const Point3 a1{ra * std::cos(t1), ya, ra * std::sin(t1)};
      const Point3 b0{rb * std::cos(t0), yb, rb * std::sin(t0)};
      const Point3 b1{rb * std::cos(t1), yb, rb * std::sin(t1)};
      const Point3 ref{ref_r * std::cos(mid), ref_y, ref_r * std::sin(mid)};
      add_triangle(b, a0, a1, b1, ref, s.colour, s.tint);
      add_triangle(b, a0, b1, b0, ref, s.colour, s.tint);
    }
  }
}

void add_drop_pod_vanes(MeshBuilder& b) {
  for (u32 i = 0; i < 4; ++i) {
    const f32 a = static_cast<f32>(i) * (PI / 2) + PI / 4;
    const f32 c = std::cos(a);
    const f32 s = std::sin(a);
    auto at = [&](f32 r, f32 y) { return Point3{r * c, y, r * s}; };
    const Point3 p0 = at(0.27f, 0.62f);
    const Point3 p1 = at(0.49f, 0.62f);
    const Point3 p2 = at(0.49f, 1.0f);
    const Point3 p3 = at(0.27f, 1.0f);
    // The vane's plane holds the axis; its sides lie along (−sin a, 0, cos a).
    const Point3 mid = at(0.38f, 0.81f);
    const Point3 side{-s, 0, c};
    for (const f32 away : {-1.0f, 1.0f}) {
      const Point3 ref = mid + side * away;
      add_triangle(b, p0, p1, p2, ref, POD_VIOLET, 0);
      add_triangle(b, p0, p2, p3, ref, POD_VIOLET, 0);
    }
  }
}

void add_drop_pod_legs(MeshBuilder& b) {
  constexpr f32 h = 0.022f;
  static constexpr std::array<std::array<f32, 2>, 4> SQUARE{{{-h, -h}, {h, -h}, {h, h}, {-h, h}}};
  for (u32 i = 0; i < 3; ++i) {
    const f32 a = static_cast<f32>(i) * TAU / 3;
    const f32 c = std::cos(a);
    const f32 s = std::sin(a);
    // A square corner (u, v) turned by the leg's angle around a centre at radius r, height y.
    auto corner = [&](usize k, f32 r, f32 y) {
      const f32 u = SQUARE[k % 4][0];
      const f32 v = SQUARE[k % 4][1];
      return Point3{r * c + (u * c - v * s), y, r * s + (u * s + v * c)};
    };
    const Point3 ref{0.405f * c, 0.17f, 0.405f * s};
    for (usize k = 0; k < 4; ++k) {
      const Point3 f0 = corner(k, 0.47f, 0);
      const Point3 f1 = corner(k + 1, 0.47f, 0);
      const Point3 t0 = corner(k, 0.34f, 0.34f);
      const Point3 t1 = corner(k + 1, 0.34f, 0.34f);
      add_triangle(b, f0, f1, t1, ref, LEG_VIOLET, 0);
      add_triangle(b, f0, t1, t0, ref, LEG_VIOLET, 0);
    }
  }
}

}  // namespace wq::render
