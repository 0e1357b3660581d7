// The soldier, the squad, the field gun, the tank and its hulk, the fortified hill, the fighter jet
// and the rocket.

#include "wq_render/meshes_high/landwar.h"

#include <array>
#include <cmath>
#include <span>
#include <vector>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/parts.h"

namespace wq::render {

namespace {

constexpr f32 LANDWAR_TAU = 6.2831855f;
constexpr f32 LANDWAR_DEG = LANDWAR_TAU / 360;

constexpr Rgb LANDWAR_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb LANDWAR_GUNMETAL{0.2f, 0.2f, 0.22f};
constexpr Rgb LANDWAR_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb LANDWAR_OLIVE{0.36f, 0.396f, 0.27f};
constexpr Rgb SLIT{0.14f, 0.14f, 0.154f};
constexpr Rgb LANDWAR_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb PALE{0.744f, 0.768f, 0.816f};

constexpr f32 PANEL_LIFT = 0.006f;

}  // namespace

void build_soldier_mesh(MeshBuilder& b, const Transform& t) {
  auto box = [&](Point3 at, Point3 half, Rgb colour, f32 tint, std::optional<FaceStyle> top = std::nullopt) {
    add_box(b, t * Transform::translation(at), half, colour, tint, top);
  };
  box({0, 0.11f, 0}, {0.05f, 0.11f, 0.075f}, {0.32f, 0.352f, 0.24f}, 0);
  box({0, 0.32f, 0}, {0.065f, 0.1f, 0.11f}, {0.4f, 0.44f, 0.3f}, 0, FaceStyle{{0.36f, 0.396f, 0.27f}, 0});
  box({0, 0.485f, 0}, {0.07f, 0.065f, 0.07f}, LANDWAR_WHITE, 1);
  add_panel(b, t, {0.07f, 0.455f, 0}, {1, 0, 0}, 0.08f, 0.05f, PANEL_LIFT, {0.86f, 0.68f, 0.55f}, 0);
  add_triangle(b, t.apply({0, 0.41f, 0.06f}), t.apply({0, 0.41f, 0.12f}), t.apply({0.32f, 0.3f, 0.09f}),
               t.apply({0.1f, 0.2f, 0.09f}), {0.16f, 0.16f, 0.176f}, 0);
}

void build_infantry_mesh(MeshBuilder& b) {
  build_soldier_mesh(b, Transform::translation({0.38f, 0, 0.02f}));
  build_soldier_mesh(b, Transform::from_axes({0.988771f, 0, -0.149438f}, {0, 1, 0}, {0.149438f, 0, 0.988771f},
                                             {-0.2f, 0, -0.35f}));
  build_soldier_mesh(b, Transform::from_axes({0.980067f, 0, 0.198669f}, {0, 1, 0}, {-0.198669f, 0, 0.980067f},
                                             {-0.14f, 0, 0.36f}));
}

void build_artillery_mesh(MeshBuilder& b) {
  constexpr f32 e = -4.37114e-08f;
  // Each wheel's axis points outward; its hub is a small triangle on the outer face.
  for (const f32 s : {-1.0f, 1.0f}) {
    const Transform wheel = s < 0 ? Transform::from_axes({1, 0, 0}, {0, e, -1}, {0, 1, e}, {0, 0.2f, -0.3f})
                                  : Transform::from_axes({1, 0, 0}, {0, e, 1}, {0, -1, e}, {0, 0.2f, 0.3f});
    add_cylinder(b, wheel, 0.2f, 0.06f, 8, LANDWAR_GUNMETAL, 0, {0.62f, 0.55f, 0.44f}, 0);
    const f32 z = 0.364f * s;
    const Point3 hub[] = {{0.06f, 0.2f, z}, {-0.03f, 0.251962f, z}, {-0.03f, 0.148038f, z}};
    add_fan(b, {0, 0.2f, z}, hub, {0, 0.2f, z - s}, LANDWAR_GUNMETAL, 0);
  }
  add_box_at(b, {0, 0.21f, 0}, {0.08f, 0.04f, 0.32f}, {0.496f, 0.512f, 0.544f}, 0);
  add_box_at(b, {0.05f, 0.32f, 0}, {0.15f, 0.07f, 0.1f}, LANDWAR_OLIVE, 0.05f);
  add_box(b,
          Transform::from_axes({0.968628f, 0.139173f, 0.205888f}, {-0.136132f, 0.990268f, -0.0289357f},
                               {-0.207912f, 0, 0.978148f}, {-0.38f, 0.11f, -0.12f}),
          {0.42f, 0.03f, 0.03f}, LANDWAR_OLIVE, 0.05f);
  add_box(b,
          Transform::from_axes({0.968628f, 0.139173f, -0.205888f}, {-0.136132f, 0.990268f, 0.0289357f},
                               {0.207912f, 0, 0.978148f}, {-0.38f, 0.11f, 0.12f}),
          {0.42f, 0.03f, 0.03f}, LANDWAR_OLIVE, 0.05f);
  const Transform barrel = Transform::from_axes({0.5f, -0.866025f, 0}, {0.866025f, 0.5f, 0}, {0, 0, 1}, {0.06f, 0.3f, 0});
  add_cylinder(b, barrel, 0.035f, 1.16f, 6, {0.24f, 0.24f, 0.264f}, 0, {0.24f, 0.24f, 0.264f}, 0);
  add_box(b, barrel.moved_to({1.05593f, 0.875f, 0}), {0.05f, 0.05f, 0.05f}, LANDWAR_GUNMETAL, 0);
  add_box(b, Transform::from_axes({0.990268f, 0.139173f, 0}, {-0.139173f, 0.990268f, 0}, {0, 0, 1}, {0.14f, 0.42f, 0}),
          {0.012f, 0.16f, 0.26f}, LANDWAR_WHITE, 1);
}

void build_tank(MeshBuilder& b, const TankColours& c) {
  const Rgb A = c.body;
  const Rgb B = c.gear;
  const f32 body_tint = c.marking ? 0.05f : 0;
  const Rgb mark = c.marking.value_or(A * 0.8f);
  const f32 mark_tint = c.marking ? 1.0f : 0;
  for (const f32 s : {-1.0f, 1.0f}) {
    add_box_at(b, {0, 0.14f, 0.34f * s}, {0.75f, 0.14f, 0.11f}, B, 0, FaceStyle{B * 1.3f, 0});
    const f32 turn = s < 0 ? 1.0f : -1.0f;
    for (const f32 x : {-0.52f, -0.17f, 0.17f, 0.52f}) {
      const Point3 centre{x, 0.13f, 0.456f * s};
      std::array<Point3, 5> corners;
      for (u32 k = 0; k < 5; ++k) {
        const f32 a = static_cast<f32>(72 * k) * LANDWAR_DEG;
        corners[k] = {x + 0.1f * std::cos(a), 0.13f + 0.1f * turn * std::sin(a), 0.456f * s};
      }
      add_fan(b, centre, corners, {x, 0.13f, 0.456f * s - s}, B * 1.7f, 0);
    }
  }
  add_box_at(b, {-0.05f, 0.38f, 0}, {0.65f, 0.1f, 0.45f}, A, body_tint, FaceStyle{A * 1.05f, body_tint});
  const Point3 glacis_in{0.65f, 0.33f, 0};
  add_triangle(b, {0.8f, 0.28f, -0.45f}, {0.8f, 0.28f, 0.45f}, {0.6f, 0.48f, 0.45f}, glacis_in, A * 1.05f, body_tint);
  add_triangle(b, {0.8f, 0.28f, -0.45f}, {0.6f, 0.48f, 0.45f}, {0.6f, 0.48f, -0.45f}, glacis_in, A * 1.05f, body_tint);
  add_triangle(b, {0.8f, 0.28f, -0.45f}, {0.6f, 0.48f, -0.45f}, {0.6f, 0.28f, -0.45f}, glacis_in, A, body_tint);
  add_triangle(b, {0.8f, 0.28f, 0.45f}, {0.6f, 0.48f, 0.45f}, {0.6f, 0.28f, 0.45f}, glacis_in, A, body_tint);
  add_quad(b, {-0.66f, 0.481f, -0.3f}, {-0.36f, 0.481f, -0.3f}, {-0.36f, 0.481f, 0.3f}, {-0.66f, 0.481f, 0.3f},
           {-0.51f, -0.519f, 0}, B * 1.2f, 0);
  for (const f32 z : {-0.3f, 0.3f}) {
    add_panel(b, Transform::identity(), {0.74f, 0.34f, z}, {1, 0, 0}, 0.06f, 0.06f, PANEL_LIFT, c.lamp, 0);
  }
  static constexpr std::array<std::array<f32, 2>, 7> turret{{{0.3f, 0},
                                                             {0.15f, 0.24f},
                                                             {-0.25f, 0.24f},
                                                             {-0.4f, 0.14f},
                                                             {-0.4f, -0.14f},
                                                             {-0.25f, -0.24f},
                                                             {0.15f, -0.24f}}};
  add_prism(b, turret, 0.48f, 0.66f, A * 0.95f, body_tint, A, body_tint);
  add_panel(b, Transform::identity(), {-0.05f, 0.57f, -0.24f}, {0, 0, -1}, 0.28f, 0.07f, PANEL_LIFT, mark, mark_tint);
  add_panel(b, Transform::identity(), {-0.05f, 0.57f, 0.24f}, {0, 0, 1}, 0.28f, 0.07f, PANEL_LIFT, mark, mark_tint);
  add_quad(b, {-0.3f, 0.661f, -0.05f}, {0.1f, 0.661f, -0.05f}, {0.1f, 0.661f, 0.05f}, {-0.3f, 0.661f, 0.05f},
           {-0.1f, -0.339f, 0}, mark, mark_tint);
  add_box_at(b, {-0.15f, 0.68f, -0.1f}, {0.065f, 0.02f, 0.065f}, A * 0.9f, body_tint);
  add_box_at(b, {0.3f, 0.57f, 0}, {0.06f, 0.07f, 0.1f}, A * 0.9f, body_tint);
  add_cylinder(b, Transform::axis_x({0.36f, 0.55f, 0}), 0.03f, 0.9f, 6, B * 1.2f, 0, B * 1.2f, 0);
  add_box_at(b, {1.25f, 0.55f, 0}, {0.05f, 0.04f, 0.04f}, B, 0);
}

void build_tank_mesh(MeshBuilder& b) {
  build_tank(b, {{0.4f, 0.44f, 0.3f}, {0.2f, 0.2f, 0.22f}, {1, 0.9f, 0.55f}, LANDWAR_WHITE});
}

void build_tank_hulk_mesh(MeshBuilder& b) {
  build_tank(b, {{0.1f, 0.09f, 0.085f}, {0.06f, 0.054f, 0.051f}, {0.08f, 0.072f, 0.068f}, std::nullopt});
}

void build_gotthard_mesh(MeshBuilder& b) {
  constexpr Rgb rock{0.54f, 0.5f, 0.45f};
  struct Tier {
    Point3 at;
    f32 bottom, top, height;
    u32 segments;
    Rgb colour;
  };
  for (const Tier& t : {Tier{{0, 0, 0}, 1.35f, 1.05f, 0.28f, 11, {0.48535f, 0.449398f, 0.404458f}},
                        Tier{{-0.12f, 0.28f, 0.05f}, 1.08f, 0.78f, 0.32f, 10, {0.560473f, 0.518956f, 0.467061f}},
                        Tier{{-0.3f, 0.6f, 0}, 0.8f, 0.46f, 0.34f, 9, {0.543085f, 0.502856f, 0.452571f}},
                        Tier{{-0.4f, 0.94f, -0.05f}, 0.48f, 0.2f, 0.26f, 8, {0.538274f, 0.498402f, 0.448562f}}}) {
    add_frustum(b, Transform::translation(t.at), t.bottom, t.top, t.height, t.segments, t.colour, 0);
  }
  add_cone(b, Transform::translation({-0.42f, 1.2f, -0.06f}), 0.24f, 0.2f, 8, {0.94f, 0.95f, 0.97f}, 0);
  // Boulders round the foot, none on the bunker's side.
  u32 state = 0x75C5D08Au;
  for (u32 i = 0; i < 9; ++i) {
    const f32 a = static_cast<f32>(i) / 9 * LANDWAR_TAU + 0.4f;
    const f32 ca = std::cos(a);
    const f32 sa = std::sin(a);
    if (ca > 0.55f) continue;
    const f32 rho = 1.2f + 0.17999995f * draw_next_unit(state);
    const f32 size = 0.1f + 0.080000006f * draw_next_unit(state);
    const f32 shade = 0.94f + 0.119999945f * draw_next_unit(state);
    add_box(b, Transform::from_axes({ca, 0, -sa}, {0, 1, 0}, {sa, 0, ca}, {rho * ca, 0.4f * size, rho * sa}),
            {0.5f * size, 0.4f * size, 0.6f * size}, rock * (0.85f * shade), 0);
  }
  add_box_at(b, {1, 0.3f, 0}, {0.16f, 0.3f, 0.62f}, LANDWAR_CONCRETE, 0.12f, FaceStyle{{0.51f, 0.51f, 0.493f}, 0.1f});
  const Transform front = Transform::translation({1, 0, 0});
  auto face = [&](Point3 origin, f32 width, f32 height, Rgb colour, f32 tint = 0, f32 lift = PANEL_LIFT) {
    add_panel(b, front, origin, {1, 0, 0}, width, height, lift, colour, tint);
  };
  face({0.16f, 0.52f, 0}, 1.2f, 0.07f, LANDWAR_WHITE, 1);
  for (const f32 z : {-0.42f, 0.42f}) {
    face({0.16f, 0.3f, z}, 0.22f, 0.07f, SLIT);
    add_box_at(b, {1.26f, 0.3f, z}, {0.12f, 0.018f, 0.018f}, LANDWAR_GUNMETAL, 0);
    add_box_at(b, {1.2f, 0.28f, z}, {0.04f, 0.03f, 0.03f}, {0.26f, 0.26f, 0.286f}, 0);
  }
  face({0.16f, 0.15f, 0}, 0.3f, 0.3f, {0.12f, 0.12f, 0.132f});
  face({0.16f, 0.31f, 0}, 0.36f, 0.03f, LANDWAR_STEEL, 0, 0.012f);
  add_flat_quad(b, 1.16f, -0.14f, 1.45f, 0.14f, 0.012f, {0.64f, 0.54f, 0.4f}, 0);
  add_box_at(b, {0.46f, 0.72f, -0.32f}, {0.26f, 0.12f, 0.24f}, LANDWAR_CONCRETE, 0.12f, FaceStyle{{0.48f, 0.48f, 0.464f}, 0});
  add_sphere(b, {0.58f, 0.82f, -0.32f}, 0.16f, 4, 8, {0.57f, 0.57f, 0.551f}, 0.1f);
  add_panel(b, Transform::translation({0.46f, 0.72f, -0.32f}), {0.26f, 0.02f, 0}, {1, 0, 0}, 0.3f, 0.06f, PANEL_LIFT,
            SLIT, 0);
  const Transform gun = Transform::from_axes({0.958798f, 0.284088f, 0}, {-0.284088f, 0.958798f, 0}, {0, 0, 1}, {});
  add_box(b, gun.moved_to({0.91f, 0.94f, -0.32f}), {0.281603f, 0.032f, 0.032f}, LANDWAR_GUNMETAL, 0);
  add_box(b, gun.moved_to({1.18f, 1.02f, -0.32f}), {0.04f, 0.045f, 0.045f}, {0.24f, 0.24f, 0.264f}, 0);
  add_box_at(b, {-0.42f, 1.605f, -0.06f}, {0.0125f, 0.225f, 0.0125f}, LANDWAR_GUNMETAL, 0);
  add_box_at(b, {-0.3f, 1.73f, -0.06f}, {0.12f, 0.07f, 0.006f}, LANDWAR_WHITE, 1);
}

namespace {

// The upper half of a section of the fighter's canopy: points round (x, cy) with half-width rz and
// half-height ry.
std::vector<Point3> section(f32 x, f32 cy, f32 rz, f32 ry, u32 points, f32 step_degrees) {
  std::vector<Point3> out;
  for (u32 k = 0; k < points; ++k) {
    const f32 a = static_cast<f32>(k) * step_degrees * LANDWAR_DEG;
    out.push_back({x, cy + ry * std::sin(a), rz * std::cos(a)});
  }
  return out;
}

// The triangles from `apex` to consecutive points of a closed (wrapping) or open row.
void cone_fan(MeshBuilder& b, Point3 apex, std::span<const Point3> row, bool closed, Point3 reference, Rgb colour,
              f32 tint) {
  const usize n = row.size();
  const usize count = closed ? n : n - 1;
  for (usize k = 0; k < count; ++k) add_triangle(b, apex, row[k], row[(k + 1) % n], reference, colour, tint);
}

}  // namespace

void build_fighter_mesh(MeshBuilder& b) {
  // The fuselage's stations from nose to tail: (x, cy, ry, rz).
  static constexpr HexStation stations[] = {
      {0.72f, 0.13f, 0.09f, 0.1f}, {0.3f, 0.14f, 0.13f, 0.14f}, {-0.3f, 0.13f, 0.15f, 0.2f}, {-0.85f, 0.13f, 0.11f, 0.24f}};
  const std::vector<std::array<Point3, 6>> sections = hex_section_rings(stations);
  cone_fan(b, {1, 0.13f, 0}, sections[0], true, {0.86f, 0.13f, 0}, PALE, 0);
  for (usize i = 0; i + 1 < sections.size(); ++i) {
    const Point3 mid{(stations[i].x + stations[i + 1].x) / 2, (stations[i].cy + stations[i + 1].cy) / 2, 0};
    add_loft(b, sections[i], sections[i + 1], true, mid, LANDWAR_WHITE, 1);
  }
  cone_fan(b, {-0.85f, 0.13f, 0}, sections[3], true, {-0.65f, 0.13f, 0}, LANDWAR_WHITE, 1);
  static constexpr std::array<std::array<f32, 2>, 6> wing{
      {{0.5f, -0.12f}, {-0.7f, -0.65f}, {-0.85f, -0.65f}, {-0.85f, 0.65f}, {-0.7f, 0.65f}, {0.5f, 0.12f}}};
  add_prism(b, wing, 0.09f, 0.14f, LANDWAR_GUNMETAL, 0.85f, LANDWAR_WHITE, 1);
  for (const f32 s : {-1.0f, 1.0f}) {
    constexpr f32 y = 0.146f;
    add_quad(b, {0.5f, y, 0.12f * s}, {-0.7f, y, 0.65f * s}, {-0.72f, y, 0.604f * s}, {0.48f, y, 0.074f * s},
             {-0.2f, -1, 0.35f * s}, PALE, 0);
  }
  // The tail fins lean outward by 22°, each a thin slab.
  const f32 c22 = std::cos(22 * LANDWAR_DEG);
  const f32 s22 = std::sin(22 * LANDWAR_DEG);
  for (const f32 s : {-1.0f, 1.0f}) {
    const Point3 up{0, c22, s22 * s};
    const Point3 normal{0, -s22 * s, c22};
    const Point3 root_a{-0.5f, 0.17f, 0.16f * s};
    const Point3 root_b{-0.86f, 0.17f, 0.16f * s};
    const Point3 tip_b = Point3{-0.92f, 0.17f, 0.16f * s} + up * 0.36f;
    const Point3 tip_a = Point3{-0.72f, 0.17f, 0.16f * s} + up * 0.36f;
    const Point3 outline[] = {root_a, root_b, tip_b, tip_a};
    const Point3 middle = (root_a + root_b + tip_a + tip_b) * 0.25f;
    auto side = [&](usize k, f32 off) { return outline[k % 4] + normal * off; };
    add_quad(b, side(0, 0.01f), side(1, 0.01f), side(2, 0.01f), side(3, 0.01f), middle, LANDWAR_WHITE, 1);
    add_quad(b, side(0, -0.01f), side(1, -0.01f), side(2, -0.01f), side(3, -0.01f), middle, LANDWAR_WHITE, 1);
    for (usize k = 0; k < 4; ++k) {
      add_quad(b, side(k, -0.01f), side(k + 1, -0.01f), side(k + 1, 0.01f), side(k, 0.01f), middle, LANDWAR_WHITE, 1);
    }
  }
  constexpr Rgb canopy{0.11f, 0.14f, 0.19f};
  const auto front_half = section(0.5f, 0.17f, 0.09f, 0.16f, 5, 45);
  const auto back_half = section(0.25f, 0.19f, 0.1f, 0.15f, 5, 45);
  cone_fan(b, {0.7f, 0.205f, 0}, front_half, false, {0.6f, 0.18f, 0}, canopy, 0);
  add_loft(b, front_half, back_half, false, {0.375f, 0.17f, 0}, canopy, 0);
  cone_fan(b, {-0.05f, 0.245f, 0}, back_half, false, {0.1f, 0.2f, 0}, canopy, 0);
  // The engines: intakes and nozzles without their hidden faces.
  const bool was_skipping = b.skip_bottoms;
  b.skip_bottoms = true;
  for (const f32 z : {-0.19f, 0.19f}) {
    const Transform intake = Transform::translation({0.3f, 0.075f, z});
    add_box(b, intake, {0.17f, 0.05f, 0.07f}, LANDWAR_WHITE, 1);
    add_panel(b, intake, {0.17f, 0, 0}, {1, 0, 0}, 0.12f, 0.08f, PANEL_LIFT, LANDWAR_GUNMETAL, 0);
    const Transform nozzle =
        Transform::from_axes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-0.85f, 0.13f, z < 0 ? -0.1f : 0.1f});
    add_cylinder(b, nozzle, 0.07f, 0.15f, 8, {0.34f, 0.35f, 0.38f}, 0, {0.1f, 0.1f, 0.11f}, 0);
  }
  b.skip_bottoms = was_skipping;
}

void build_rocket_mesh(MeshBuilder& b) {
  for (u32 i = 0; i < 8; ++i) {
    const f32 a0 = static_cast<f32>(i) * 45 * LANDWAR_DEG;
    const f32 a1 = static_cast<f32>(i + 1) * 45 * LANDWAR_DEG;
    const Point3 b0{0.19f * std::cos(a0), 0, 0.19f * std::sin(a0)};
    const Point3 b1{0.19f * std::cos(a1), 0, 0.19f * std::sin(a1)};
    const Point3 t0 = b0 + Point3{0, 0.08f, 0};
    const Point3 t1 = b1 + Point3{0, 0.08f, 0};
    add_triangle(b, b0, b1, t1, {0, 0.04f, 0}, {0.24f, 0.24f, 0.264f}, 0);
    add_triangle(b, b0, t1, t0, {0, 0.04f, 0}, {0.24f, 0.24f, 0.264f}, 0);
  }
  add_frustum(b, Transform::translation({0, 0.08f, 0}), 0.195f, 0.145f, 0.2f, 8, {0.589f, 0.608f, 0.646f}, 0.15f);
  add_cylinder(b, Transform::translation({0, 0.22f, 0}), 0.14f, 1.38f, 8, LANDWAR_WHITE, 1, {0.9025f, 0.9025f, 0.8835f}, 1);
  add_cone(b, Transform::translation({0, 1.6f, 0}), 0.14f, 0.34f, 8, LANDWAR_WHITE, 0);
  for (u32 i = 0; i < 4; ++i) {
    const f32 a = static_cast<f32>(90 * i + 45) * LANDWAR_DEG;
    const Point3 d{std::cos(a), 0, std::sin(a)};
    const Point3 across{-d.z, 0, d.x};
    const Point3 inner_low = d * 0.15f + Point3{0, 0.06f, 0};
    const Point3 inner_high = d * 0.15f + Point3{0, 0.52f, 0};
    const Point3 outer_mid = d * 0.27f + Point3{0, 0.44f, 0};
    const Point3 outer_low = d * 0.36f + Point3{0, 0.06f, 0};
    const Point3 middle = d * 0.21f + Point3{0, 0.25f, 0};
    // Each fin twice, its reference on either side, so both faces show.
    for (const f32 side : {1.0f, -1.0f}) {
      const Point3 reference = middle + across * (side * 0.45999998f * 0.21f);
      add_triangle(b, inner_low, inner_high, outer_mid, reference, {0.22f, 0.22f, 0.242f}, 0);
      add_triangle(b, inner_low, outer_mid, outer_low, reference, {0.22f, 0.22f, 0.242f}, 0);
    }
  }
}

}  // namespace wq::render
