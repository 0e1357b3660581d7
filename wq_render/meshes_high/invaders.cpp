// The SAM Launcher pick decorations and the invaders' drop pod and pillar.

#include "wq_render/meshes_high/invaders.h"

#include <algorithm>
#include <cmath>

#include "wq_render/meshes_high/parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr f32 INVADERS_TAU = 6.2831855f;
constexpr f32 PI = 3.1415927f;

constexpr LatheStyle SCORCH{{0.2f, 0.17f, 0.16f}, 0};
constexpr LatheStyle INVADERS_OWNER{{1, 1, 1}, 1};
constexpr LatheStyle VIOLET{{0.52f, 0.34f, 0.78f}, 0};
constexpr LatheStyle INVADERS_STEEL{{0.62f, 0.64f, 0.68f}, 0};
constexpr Rgb POD_VIOLET{0.52f, 0.34f, 0.78f};
constexpr Rgb LEG_VIOLET{0.28f, 0.17f, 0.43f};
constexpr Rgb STEEL_GREY{0.62f, 0.64f, 0.68f};
constexpr Rgb INVADERS_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb INVADERS_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb ROD_GREY{0.434f, 0.448f, 0.476f};
constexpr Rgb MARBLE{0.93f, 0.92f, 0.88f};

// The frame whose y axis leans from the vertical by `lean` radians towards the horizontal direction
// at `heading` (from +x towards +z).
Transform leaning(f32 heading, f32 lean) { return Transform::yaw(heading) * Transform::rotation_z(-lean); }

f32 lathe_angle(u32 i, u32 n) { return i == n ? 0.0f : static_cast<f32>(i) / static_cast<f32>(n) * INVADERS_TAU; }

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
    p.styles = {SCORCH, SCORCH, SCORCH, INVADERS_OWNER, VIOLET, VIOLET, INVADERS_OWNER, INVADERS_STEEL, INVADERS_STEEL};
  } else {
    p.points = {{0, 0},
                {0.3612f, 0},
                {0.42f, 0.12f},
                {flank(0.36f), 0.36f},
                {flank(0.5f), 0.5f},
                {0.22f, 1.0f},
                {0.099f, 1.16f},
                {0, 1.16f}};
    p.styles = {SCORCH, SCORCH, INVADERS_OWNER, VIOLET, INVADERS_OWNER, INVADERS_STEEL, INVADERS_STEEL};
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
      const f32 mid = (static_cast<f32>(i) + 0.5f) / static_cast<f32>(segments) * INVADERS_TAU;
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
    const f32 a = static_cast<f32>(i) * INVADERS_TAU / 3;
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

void build_radar_dish_mesh(MeshBuilder& b) {
  // Three tripod legs from feet at radius 0.2 up to the head, the first in the x-y plane.
  const Transform first_leg =
      Transform::from_axes({0.992809f, 0.119712f, 0}, {-0.119712f, 0.992809f, 0}, {0, 0, 1}, {0.12518f, 0.620505f, 0});
  for (u32 i = 0; i < 3; ++i) {
    const Transform leg = Transform::yaw(static_cast<f32>(i) * INVADERS_TAU / 3) * first_leg;
    add_box(b, leg, {0.025f, 0.625f, 0.025f}, STEEL_GREY, 0);
  }
  add_box_turned(b, Transform::yaw(-0.5f), {0, 0.55f, 0}, {0.19f, 0.015f, 0.015f}, {0.527f, 0.544f, 0.578f}, 0);
  add_cylinder(b, Transform::translation({0, 1.25f, 0}), 0.13f, 0.06f, 6, INVADERS_DARK, 0, STEEL_GREY, 0.6f);
  // The dish faces +x raised 25 degrees; its feed bar lies across its face and the feed along its axis.
  const Transform dish = Transform::from_axes({0.422618f, -0.906308f, 0}, {0.906308f, 0.422618f, 0}, {0, 0, 1}, {});
  add_frustum(b, dish.moved_to({0.02f, 1.43f, 0}), 0.05f, 0.36f, 0.14f, 9, INVADERS_WHITE, 0);
  add_box_turned(b, dish, {0.146883f, 1.48917f, 0}, {0.36f, 0.012f, 0.012f}, ROD_GREY, 0);
  add_box_turned(b, dish, {0.310019f, 1.56524f, 0}, {0.025f, 0.18f, 0.025f}, INVADERS_DARK, 0);
}

void build_flak_quad_mesh(MeshBuilder& b) {
  add_tube(b, 0.3f, 0.42f, 0, 0.14f, 6, {0.7f, 0.62f, 0.44f}, 0);
  add_cylinder(b, Transform::identity(), 0.18f, 0.16f, 5, INVADERS_DARK, 0, STEEL_GREY, 0.7f);
  // Four barrels leaning 30 degrees out along the diagonals (+x −z), (−x −z), (−x +z), (+x +z).
  for (const auto& [sx, sz] : {std::array{1.0f, -1.0f}, {-1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}}) {
    const f32 heading = std::atan2(sz, sx);
    const Transform barrel = leaning(heading, PI / 6).moved_to({0.0565685f * sx, 0.16f, 0.0565685f * sz});
    add_frustum(b, barrel, 0.035f, 0.03f, 0.3f, 4, {0.24f, 0.24f, 0.264f}, 0);
  }
}

void build_sam_rack_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.02f, 0}, {0.45f, 0.02f, 0.3f}, {0.6f, 0.6f, 0.58f}, 0);
  add_box_at(b, {0, 0.1f, 0}, {0.35f, 0.06f, 0.21f}, {0.34f, 0.374f, 0.255f}, 0);
  // Rails, cradle and missiles along (0.766044, 0.642788, 0), 40 degrees above +x.
  const Transform raised = Transform::from_axes({0.642788f, -0.766044f, 0}, {0.766044f, 0.642788f, 0}, {0, 0, 1}, {});
  for (const f32 z : {-0.19f, 0.19f}) {
    add_box_turned(b, raised, {0.0944924f, 0.339981f, z}, {0.02f, 0.3f, 0.015f}, {0.496f, 0.512f, 0.544f}, 0);
  }
  add_box_turned(b, raised, {-0.104679f, 0.172856f, 0}, {0.025f, 0.03f, 0.2f}, ROD_GREY, 0);
  for (const f32 z : {-0.12f, 0.0f, 0.12f}) {
    add_cylinder(b, raised.moved_to({-0.164995f, 0.213623f, z}), 0.06f, 0.58f, 5, INVADERS_WHITE, 1, INVADERS_WHITE, 1);
  }
}

void build_saucer_mesh(MeshBuilder& b) {
  constexpr Rgb owner{1, 1, 1};
  constexpr Rgb lamp{1, 0.95f, 0.62f};
  add_frustum(b, Transform::identity(), 0.36f, 1, 0.22f, 16, {0.3f, 0.32f, 0.36f}, 0);
  add_cylinder(b, Transform::translation({0, 0.22f, 0}), 1, 0.08f, 16, owner, 1, owner, 1);
  add_frustum(b, Transform::translation({0, 0.3f, 0}), 1, 0.5f, 0.14f, 16, owner, 1);
  add_dome(b, {0, 0.44f, 0}, 0.34f, 3, 16, {0.52f, 0.84f, 0.78f}, 0);
  // Ten lamps round the rim, each turned to lie along its radius.
  for (u32 i = 0; i < 10; ++i) {
    const f32 phi = (static_cast<f32>(i) + 0.5f) / 10 * INVADERS_TAU;
    add_box(b, Transform::yaw(phi).moved_to({0.98f * std::cos(phi), 0.26f, 0.98f * std::sin(phi)}),
            {0.1f, 0.03f, 0.06f}, lamp, 0);
  }
  // The under-hatch and the engine light, whose undersides show.
  add_cylinder(b, Transform::identity(), 0.252f, 0.012f, 8, INVADERS_DARK, 0, INVADERS_DARK, 0);
  add_cylinder(b, Transform::identity(), 0.162f, 0.02f, 8, lamp, 0, lamp, 0);
}

void build_drop_pod_mesh(MeshBuilder& b, bool detailed) {
  const DropPodProfile profile = drop_pod_profile(detailed);
  add_lathe(b, profile.points, profile.styles, detailed ? 12 : 6);
  add_drop_pod_vanes(b);
  add_drop_pod_legs(b);
}

void build_pillar_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.04f, 0}, {0.24f, 0.04f, 0.24f}, MARBLE * 0.92f, 0);
  add_box_at(b, {0, 0.112f, 0}, {0.192f, 0.032f, 0.192f}, MARBLE * 0.96f, 0);
  add_cylinder(b, Transform::translation({0, 0.144f, 0}), 0.1375f, 0.05f, 12, MARBLE, 0, MARBLE, 0);
  add_frustum(b, Transform::translation({0, 0.194f, 0}), 0.11f, 0.0968f, 0.966f, 12, MARBLE, 0);
  add_frustum(b, Transform::translation({0, 1.16f, 0}), 0.0968f, 0.19f, 0.06f, 12, MARBLE, 0);
  add_box_at(b, {0, 1.26f, 0}, {0.2f, 0.04f, 0.2f}, MARBLE * 1.03f, 0);
}

}  // namespace wq::render
