// The fort, the field camp, the citadel and the curtain wall.

#include "wq_render/meshes_high/forts.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/settlements.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb FORTS_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb FORTS_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb GATE{0.28f, 0.28f, 0.308f};
constexpr Rgb TIMBER{0.62f, 0.55f, 0.44f};
constexpr Rgb WOOD{0.56f, 0.42f, 0.27f};
constexpr Rgb SLATE{0.36f, 0.37f, 0.42f};
constexpr Rgb TILE_RED{0.62f, 0.28f, 0.22f};
constexpr Rgb OWNER{0.95f, 0.95f, 0.93f};
constexpr Rgb PLATE_WALLS{0.608f, 0.513f, 0.38f};
constexpr Rgb ROAD{0.704f, 0.594f, 0.44f};
constexpr f32 FORTS_DEGREE = 0.017453292f;

Transform at_yaw(Point3 p, f32 yaw) { return Transform::translation(p) * Transform::yaw(yaw); }

}  // namespace

void add_curtain_wall(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 base_y, f32 height, f32 thickness,
                      Rgb colour) {
  const f32 dx = x1 - x0;
  const f32 dz = z1 - z0;
  const f32 length = std::sqrt(dx * dx + dz * dz);
  const f32 a = std::atan2(dz, dx);
  add_box(b, at_yaw({(x0 + x1) / 2, base_y + height / 2, (z0 + z1) / 2}, a), {length / 2, height / 2, thickness / 2},
          colour, 0.1f, FaceStyle{colour * 0.9f, 0.1f});
  const f32 rounded = std::round(length / 0.16f);
  const u32 n = rounded > 2 ? static_cast<u32>(rounded) : 2;
  for (u32 i = 0; i < n; ++i) {
    const f32 f = (static_cast<f32>(i) + 0.5f) / static_cast<f32>(n);
    add_box(b, at_yaw({x0 + f * dx, base_y + height + 0.03f, z0 + f * dz}, a), {0.03f, 0.03f, thickness / 2}, colour,
            0.1f);
  }
}

void build_fort_mesh(MeshBuilder& b) {
  constexpr Rgb S{0.7385f, 0.71854f, 0.678621f};
  constexpr Rgb KEEP{0.775425f, 0.754467f, 0.712552f};
  constexpr Rgb SLAB{0.701575f, 0.682613f, 0.64469f};
  const auto rim = regular_polygon(12, 1.3f, 15);
  add_prism(b, rim, 0, 0.03f, PLATE_WALLS, 0.2f, {0.64f, 0.54f, 0.4f}, 0.2f);
  add_ground_ring(b, 1, 1.22f, 0.034f, 12, {0.36f, 0.56f, 0.76f}, 0);
  add_prism(b, regular_polygon(12, 1, 15), 0, 0.07f, {0.666f, 0.648f, 0.612f}, 0.1f, {0.396f, 0.54f, 0.27f}, 0.15f);
  const auto corners = regular_polygon(6, 0.9f, 0);
  for (u32 k = 0; k < 6; ++k) {
    const auto& p = corners[k];
    const auto& q = corners[(k + 1) % 6];
    add_curtain_wall(b, p[0], p[1], q[0], q[1], 0.07f, 0.5f, 0.1f, S);
  }
  for (const auto& p : corners) add_round_tower(b, p[0], p[1], 0.07f, 0.16f, 0.72f, S);
  add_panel(b, Transform::translation({0.79f, 0.07f, 0}), {0, 0.18f, 0}, {1, 0, 0}, 0.16f, 0.3f, 0.006f, GATE, 0);
  add_box_at(b, {1.05f, 0.0625f, 0}, {0.25f, 0.0125f, 0.09f}, TIMBER, 0);
  add_triangle(b, {1.27f, 0.035f, -0.1f}, {1.32f, 0.035f, -0.1f}, {1.32f, 0.035f, 0.1f}, {1.295f, -0.965f, 0}, ROAD,
               0.1f);
  add_triangle(b, {1.27f, 0.035f, -0.1f}, {1.32f, 0.035f, 0.1f}, {1.27f, 0.035f, 0.1f}, {1.295f, -0.965f, 0}, ROAD,
               0.1f);
  add_box_at(b, {0, 0.275f, 0}, {0.3f, 0.275f, 0.3f}, KEEP, 0.1f);
  static constexpr std::array<Point3, 4> FACES{{{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
  for (const Point3 n : FACES) {
    for (const f32 y : {0.2f, 0.42f}) {
      add_panel(b, Transform::translation({0, y, 0}), n * 0.3f, n, 0.05f, 0.09f, 0.006f, FORTS_GLASS, 0);
    }
  }
  add_box_at(b, {0, 0.57f, 0}, {0.33f, 0.02f, 0.33f}, SLAB, 0.1f);
  add_hip_roof(b, Transform::identity(), 0.33f, 0.33f, 0.59f, 0.32f, SLATE, 0.55f);
  add_box_at(b, {0, 1.1f, 0}, {0.01f, 0.2f, 0.01f}, FORTS_DARK, 0);
  add_box_at(b, {0.1f, 1.24f, 0}, {0.1f, 0.06f, 0.006f}, OWNER, 1);
  add_box_at(b, {-0.45f, 0.14f, 0.3f}, {0.1f, 0.07f, 0.2f}, S, 0.05f);
  add_tent(b, at_yaw({-0.45f, 0.07f, 0.3f}, -90 * FORTS_DEGREE), 0.21f, 0.11f, 0.14f, 0.07f, TILE_RED, 0.55f, S, 0.05f);
  add_well(b, 0.07f, 0.2f, -0.5f);
}

void build_camp_mesh(MeshBuilder& b) {
  struct Tent {
    Point3 at;
    f32 yaw, half_x, half_z, height;
    Rgb roof, gable;
    Point3 door;
    f32 door_width, door_height;
  };
  static constexpr std::array<Tent, 3> TENTS{{
      {{-0.35f, 0.015f, -0.3f}, -0.3f, 0.3f, 0.22f, 0.34f, {0.876165f, 0.81574f, 0.664677f},
       {0.74474f, 0.693379f, 0.564975f}, {0.3f, 0.1f, 0}, 0.1f, 0.18f},
      {{0.38f, 0.015f, -0.2f}, 0.4f, 0.27f, 0.198f, 0.306f, {0.888088f, 0.826841f, 0.673722f},
       {0.754875f, 0.702815f, 0.572664f}, {0.27f, 0.09f, 0}, 0.09f, 0.162f},
      {{0, 0.015f, 0.42f}, -1.4f, 0.315f, 0.231f, 0.357f, {0.904297f, 0.841931f, 0.686018f},
       {0.768652f, 0.715642f, 0.583116f}, {0.315f, 0.105f, 0}, 0.105f, 0.189f},
  }};
  constexpr Rgb DOOR_DARK{0.16f, 0.16f, 0.176f};
  for (const Tent& t : TENTS) {
    const Transform frame = at_yaw(t.at, t.yaw);
    add_tent(b, frame, t.half_x, t.half_z, 0, t.height, t.roof, 0.15f, t.gable, 0);
    add_panel(b, frame, t.door, {1, 0, 0}, t.door_width, t.door_height, 0.006f, DOOR_DARK, 0);
  }
  // The stakes' heights come from a hash sequence of their own, the same on every build.
  u32 stakes = 0xFE263608u;
  for (u32 i = 1; i < 16; ++i) {
    const f32 theta = step_angle(i, 16);
    const f32 h = draw_unit(layout_draw(stakes)) * 0.06f + 0.16f;
    add_box_at(b, {0.88f * std::cos(theta), h / 2, 0.88f * std::sin(theta)}, {0.02f, h / 2, 0.02f}, WOOD, 0);
  }
  add_cylinder(b, Transform::translation({0.35f, 0.015f, 0.3f}), 0.1f, 0.03f, 6, FORTS_DARK, 0, FORTS_DARK, 0);
  add_cone(b, Transform::translation({0.35f, 0.045f, 0.3f}), 0.07f, 0.14f, 5, {1, 0.55f, 0.15f}, 0);
  add_box_at(b, {-0.62f, 0.075f, 0.2f}, {0.07f, 0.06f, 0.07f}, WOOD, 0, FaceStyle{TIMBER, 0});
  add_box_at(b, {-0.6f, 0.18f, 0.22f}, {0.05f, 0.045f, 0.05f}, {0.504f, 0.378f, 0.243f}, 0, FaceStyle{TIMBER, 0});
  add_box_at(b, {-0.1f, 0.465f, -0.05f}, {0.0125f, 0.45f, 0.0125f}, FORTS_DARK, 0);
  add_box_at(b, {0.05f, 0.805f, -0.05f}, {0.15f, 0.085f, 0.006f}, OWNER, 1);
}

void build_citadel_mesh(MeshBuilder& b) {
  constexpr Rgb S{0.758125f, 0.737635f, 0.696656f};
  const Rgb keep = S * 1.05f;
  const Rgb keep_tower = S * 1.08f;
  add_prism(b, regular_polygon(10, 1.55f, 18), 0, 0.03f, PLATE_WALLS, 0.2f, {0.374f, 0.51f, 0.255f}, 0.15f);
  auto radial = [](f32 r, f32 angle, f32 y) { return Point3{r * std::cos(angle), y, r * std::sin(angle)}; };
  constexpr f32 FLANK = 17 * FORTS_DEGREE;
  constexpr f32 QUARTER = 90 * FORTS_DEGREE;
  std::array<f32, 5> dirs{};
  for (u32 k = 0; k < 5; ++k) {
    const f32 g = 72.0f * static_cast<f32>(k) * FORTS_DEGREE;
    dirs[k] = g;
    const Point3 tip = radial(1.45f, g, 0);
    const Point3 left = radial(1.15f, g + FLANK, 0);
    const Point3 inner = radial(0.9f, g, 0);
    const Point3 right = radial(1.15f, g - FLANK, 0);
    const std::array<std::array<f32, 2>, 4> outline{
        {{tip.x, tip.z}, {left.x, left.z}, {inner.x, inner.z}, {right.x, right.z}}};
    add_prism(b, outline, 0.03f, 0.3f, S, 0.1f, S * 0.92f, 0.1f);
    add_box(b, at_yaw(radial(1.28f, g, 0.325f), g + QUARTER), {0.01f, 0.025f, 0.01f}, S, 0.1f);
    for (const Point3 flank : {left, right}) {
      for (const f32 f : {0.3f, 0.6f, 0.9f}) {
        add_box_at(b, tip + (flank - tip) * f + Point3{0, 0.325f, 0}, {0.025f, 0.025f, 0.025f}, S, 0.1f);
      }
    }
    add_box(b, at_yaw(radial(1.18f, g, 0.33f), g), {0.06f, 0.03f, 0.045f}, WOOD, 0);
    const Point3 out{std::cos(g), 0, std::sin(g)};
    for (const f32 side : {g - QUARTER, g + QUARTER}) {
      const Point3 axis{std::cos(side), 0, std::sin(side)};
      const Point3 at = radial(1.17f, g, 0.335f) + axis * 0.05f;
      add_cylinder(b, Transform::from_axes(out, axis, cross(out, axis), at), 0.035f, 0.015f, 6,
                   {0.448f, 0.336f, 0.216f}, 0, {0.448f, 0.336f, 0.216f}, 0);
    }
    add_frustum(b, at_yaw(radial(1.14f, g, 0.37f), g) * Transform::rotation_z(-80 * FORTS_DEGREE), 0.025f, 0.018f, 0.2f, 6,
                FORTS_DARK, 0);
  }
  for (u32 k = 0; k < 5; ++k) {
    const Point3 from = radial(1.15f, dirs[k] + FLANK, 0);
    const Point3 to = radial(1.15f, dirs[(k + 1) % 5] - FLANK, 0);
    add_curtain_wall(b, from.x, from.z, to.x, to.z, 0.03f, 0.22f, 0.08f, S);
  }
  const auto corners = regular_polygon(6, 0.68f, 30);
  for (u32 k = 0; k < 6; ++k) {
    const auto& p = corners[k];
    const auto& q = corners[(k + 1) % 6];
    add_curtain_wall(b, p[0], p[1], q[0], q[1], 0.03f, 0.45f, 0.09f, S);
  }
  for (const auto& p : corners) add_round_tower(b, p[0], p[1], 0.03f, 0.13f, 0.65f, S);
  add_panel(b, Transform::translation({0.62f, 0.03f, 0}), {0, 0.18f, 0}, {1, 0, 0}, 0.14f, 0.28f, 0.006f, GATE, 0);
  add_flat_quad(b, 0.66f, -0.06f, 1.55f, 0.06f, 0.035f, ROAD, 0.1f);
  add_box_at(b, {0, 0.25f, 0}, {0.31f, 0.25f, 0.25f}, keep, 0.1f);
  for (const f32 side : {1.0f, -1.0f}) {
    for (const f32 x : {-0.2f, 0.0f, 0.2f}) {
      add_panel(b, Transform::translation({x, 0.32f, 0}), {0, 0, 0.25f * side}, {0, 0, side}, 0.05f, 0.1f, 0.006f,
                FORTS_GLASS, 0);
    }
  }
  add_tent(b, Transform::identity(), 0.33f, 0.27f, 0.5f, 0.2f, SLATE, 0.55f, keep, 0.1f);
  add_box_at(b, {-0.12f, 0.475f, 0}, {0.15f, 0.475f, 0.15f}, keep_tower, 0.1f);
  static constexpr std::array<std::array<f32, 2>, 4> MERLONS{{{-0.24f, -0.12f}, {0, -0.12f}, {-0.24f, 0.12f}, {0, 0.12f}}};
  for (const auto& [x, z] : MERLONS) add_box_at(b, {x, 0.98f, z}, {0.03f, 0.03f, 0.03f}, S, 0.1f);
  add_hip_roof(b, Transform::translation({-0.12f, 0, 0}), 0.15f, 0.15f, 1, 0.22f, SLATE, 0.55f);
  add_box_at(b, {-0.12f, 1.375f, 0}, {0.01f, 0.175f, 0.01f}, FORTS_DARK, 0);
  add_box_at(b, {-0.02f, 1.49f, 0}, {0.1f, 0.06f, 0.006f}, OWNER, 1);
  for (const f32 z : {-0.42f, 0.42f}) {
    add_box_at(b, {0, 0.1f, z}, {0.2f, 0.07f, 0.07f}, S, 0.05f);
    add_tent(b, Transform::translation({0, 0.03f, z}), 0.21f, 0.08f, 0.14f, 0.07f, TILE_RED, 0.55f, S, 0.05f);
  }
}

}  // namespace wq::render
