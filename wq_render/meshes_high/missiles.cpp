// The missile sites and the missile truck.

#include "wq_render/meshes_high/missiles.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/defence_sites.h"
#include "wq_render/meshes_high/parts.h"

namespace wq::render {

namespace {

constexpr f32 MISSILES_TAU = 6.2831855f;
constexpr f32 MISSILES_DEG = MISSILES_TAU / 360;

constexpr Rgb MISSILES_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb MISSILES_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb MISSILES_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb MISSILES_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb MISSILES_LAMP{1, 0.9f, 0.55f};
constexpr Rgb MISSILES_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb MISSILES_PLASTER{0.9f, 0.87f, 0.8f};
constexpr Rgb MISSILES_YELLOW{0.94f, 0.78f, 0.12f};

void owner_box(MeshBuilder& b, const Transform& t, Point3 half) { add_box(b, t, half, MISSILES_WHITE, 1); }

// A panel on a face of the unturned mesh, lifted 0.006.
void missiles_face_panel(MeshBuilder& b, Point3 centre, Point3 normal, f32 width, f32 height, Rgb colour) {
  add_panel(b, Transform::identity(), centre, normal, width, height, 0.006f, colour, 0);
}

}  // namespace

void build_missile_silo_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.02f, 0}, {0.95f, 0.02f, 0.85f}, MISSILES_CONCRETE, 0.15f);
  add_fence(b, -0.92f, -0.82f, 0.92f, 0.82f, 0.13f, 0.36f);
  add_silo_hatch(b, 0.35f, -0.42f, false);
  add_silo_hatch(b, 0.35f, 0.42f, true);
  add_control_bunker(b, MISSILE_SILO_BUNKER);
}

void build_silo_complex_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.02f, 0}, {1.2f, 0.02f, 1.15f}, MISSILES_CONCRETE, 0.15f);
  add_fence(b, -1.17f, -1.12f, 1.17f, 1.12f, 0.13f, 0.36f);
  add_silo_hatch(b, 0.2f, -0.62f, false);
  add_silo_hatch(b, 0.2f, 0.62f, true);
  add_silo_hatch(b, 0.85f, -0.62f, false);
  add_silo_hatch(b, 0.85f, 0.62f, false);
  // Blast walls between the hatches and round the launch stand.
  add_box_at(b, {0.6f, 0.15f, 0}, {0.55f, 0.11f, 0.025f}, MISSILES_CONCRETE * 0.85f, 0);
  add_box_at(b, {0.55f, 0.15f, 0}, {0.025f, 0.11f, 0.85f}, MISSILES_CONCRETE * 0.85f, 0);
  add_box_at(b, {-0.15f, 0.15f, 0}, {0.025f, 0.11f, 0.95f}, MISSILES_CONCRETE * 0.85f, 0);
  // The launch stand with its hazard strip.
  add_box_at(b, {-0.55f, 0.055f, 0.55f}, {0.2f, 0.015f, 0.2f}, MISSILES_CONCRETE * 1.1f, 0.1f);
  for (u32 k = 0; k < 8; ++k) {
    const f32 step = 0.05f * static_cast<f32>(k);
    add_flat_quad(b, -0.748f + step, 0.33f, -0.702f + step, 0.36f, 0.071f, k % 2 == 0 ? MISSILES_YELLOW : MISSILES_DARK, 0);
  }
  // The missile on the stand: base ring, white body, owner band, red warhead and four fins.
  const Transform up = Transform::identity();
  add_cylinder(b, up.moved_to({-0.55f, 0.07f, 0.55f}), 0.1f, 0.04f, 8, MISSILES_STEEL * 0.8f, 0, MISSILES_STEEL * 0.8f, 0);
  add_cylinder(b, up.moved_to({-0.55f, 0.11f, 0.55f}), 0.06f, 0.62f, 8, MISSILES_WHITE, 0, MISSILES_WHITE, 0);
  add_cylinder(b, up.moved_to({-0.55f, 0.4f, 0.55f}), 0.062f, 0.05f, 8, MISSILES_WHITE, 0.9f, MISSILES_WHITE, 0.9f);
  add_cone(b, up.moved_to({-0.55f, 0.73f, 0.55f}), 0.06f, 0.2f, 8, {0.86f, 0.16f, 0.13f}, 0);
  struct Fin {
    f32 dx, dz, yaw_degrees;
  };
  for (const Fin& f : {Fin{1, 0, 0}, Fin{0, 1, 90}, Fin{-1, 0, 180}, Fin{0, -1, -90}}) {
    const Point3 at{-0.55f + 0.08f * f.dx, 0.16f, 0.55f + 0.08f * f.dz};
    add_box(b, Transform::yaw(f.yaw_degrees * MISSILES_DEG).moved_to(at), {0.035f, 0.05f, 0.006f}, MISSILES_STEEL, 0);
  }
  // The service gantry beside it.
  for (const auto& [x, z] : {std::array{-0.8f, 0.5f}, {-0.7f, 0.5f}, {-0.8f, 0.6f}, {-0.7f, 0.6f}}) {
    add_box_at(b, {x, 0.49f, z}, {0.0125f, 0.45f, 0.0125f}, MISSILES_STEEL * 0.9f, 0);
  }
  for (const f32 y : {0.31f, 0.61f, 0.91f}) add_box_at(b, {-0.75f, y, 0.55f}, {0.07f, 0.01f, 0.07f}, MISSILES_STEEL, 0);
  add_box_at(b, {-0.62f, 0.565f, 0.55f}, {0.07f, 0.015f, 0.03f}, MISSILES_STEEL, 0);
  add_control_bunker(b, SILO_COMPLEX_BUNKER);
  add_box_at(b, {-0.75f, 0.37f, -0.55f}, {0.04f, 0.03f, 0.04f}, MISSILES_STEEL * 0.8f, 0);
  // The guard hut and its path.
  add_box_at(b, {-1, 0.1f, 0.9f}, {0.09f, 0.06f, 0.07f}, MISSILES_PLASTER, 0.05f, FaceStyle{{0.46f, 0.44f, 0.42f}, 0.55f});
  add_flat_quad(b, -1.19f, 0.65f, -1.15f, 0.85f, 0.045f, {0.704f, 0.594f, 0.44f}, 0.1f);
}

void build_missile_truck_mesh(MeshBuilder& b) {
  add_box_at(b, {-0.02f, 0.14f, 0}, {0.99f, 0.11f, 0.31f}, MISSILES_DARK, 0);
  // Six wheels, flat hexagons on the chassis' sides: the port side front to back, then starboard.
  for (const f32 side : {-1.0f, 1.0f}) {
    for (const f32 x : {0.82f, -0.3f, -0.64f}) {
      std::array<Point3, 6> corners{};
      for (u32 k = 0; k < 6; ++k) {
        const f32 a = static_cast<f32>(k) / 6 * MISSILES_TAU;
        corners[k] = {x + 0.16f * std::cos(a), 0.139f + 0.16f * std::sin(a), 0.33f * side};
      }
      add_fan(b, {x, 0.139f, 0.33f * side}, corners, {x, 0.139f, 0}, MISSILES_DARK, 0);
    }
  }
  owner_box(b, Transform::translation({0.98f, 0.39f, 0}), {0.11f, 0.14f, 0.36f});
  missiles_face_panel(b, {1.09f, 0.36f, 0}, {1, 0, 0}, 0.4f, 0.13f, MISSILES_DARK);
  missiles_face_panel(b, {1.09f, 0.46f, -0.26f}, {1, 0, 0}, 0.1f, 0.07f, MISSILES_LAMP);
  missiles_face_panel(b, {1.09f, 0.46f, 0.26f}, {1, 0, 0}, 0.1f, 0.07f, MISSILES_LAMP);
  owner_box(b, Transform::translation({0.62f, 0.525f, 0}), {0.26f, 0.275f, 0.4f});
  missiles_face_panel(b, {0.88f, 0.62f, 0}, {1, 0, 0}, 0.62f, 0.2f, MISSILES_GLASS);
  missiles_face_panel(b, {0.68f, 0.62f, -0.4f}, {0, 0, -1}, 0.3f, 0.16f, MISSILES_GLASS);
  missiles_face_panel(b, {0.68f, 0.62f, 0.4f}, {0, 0, 1}, 0.3f, 0.16f, MISSILES_GLASS);
  owner_box(b, Transform::translation({-0.35f, 0.29f, 0}), {0.7f, 0.04f, 0.42f});
  add_box_at(b, {-0.98f, 0.4f, 0}, {0.07f, 0.07f, 0.23f}, MISSILES_STEEL * 0.8f, 0.3f);
  // The erector, its front end raised 30 degrees.
  const Transform erector = Transform::rotation_z(30 * MISSILES_DEG);
  owner_box(b, erector.moved_to({-0.3611f, 0.67f, 0}), {0.68f, 0.035f, 0.09f});
  owner_box(b, erector.moved_to({-0.63859f, 0.59062f, 0}), {0.05f, 0.14f, 0.19f});
  owner_box(b, erector.moved_to({-0.03237f, 0.94062f, 0}), {0.05f, 0.14f, 0.19f});
  // The missile along (cos 30°, sin 30°, 0) from its tail, four fins around it and a white nose.
  constexpr Rgb missile_red{0.82f, 0.13f, 0.12f};
  const Point3 tail{-1.0017f, 0.51954f, 0};
  const Transform along = Transform::rotation_z(-60 * MISSILES_DEG);
  add_cylinder(b, along.moved_to(tail), 0.15f, 1.16f, 8, missile_red, 0, missile_red, 0);
  const Point3 axis{std::cos(30 * MISSILES_DEG), std::sin(30 * MISSILES_DEG), 0};
  const Point3 up{-axis.y, axis.x, 0};
  for (const f32 angle : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const Point3 out = up * std::cos(angle * MISSILES_DEG) + Point3{0, 0, std::sin(angle * MISSILES_DEG)};
    const Point3 at = tail + axis * 0.17f + out * 0.22f;
    add_box(b, Transform::from_axes(axis, out, cross(axis, out), at), {0.15f, 0.1f, 0.012f}, MISSILES_DARK, 0);
  }
  add_cone(b, along.moved_to({0.00289f, 1.09954f, 0}), 0.15f, 0.36f, 8, MISSILES_WHITE, 0);
}

}  // namespace wq::render
