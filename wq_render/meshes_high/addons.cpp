// The building path add-ons.

#include "wq_render/meshes_high/addons.h"

#include <cmath>

#include "wq_render/meshes_high/parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb YELLOW{0.94f, 0.78f, 0.12f};
constexpr Rgb LAMP{1, 0.86f, 0.35f};
constexpr Rgb OLIVE{0.4f, 0.44f, 0.3f};
constexpr Rgb GUN_GREY{0.465f, 0.48f, 0.51f};
constexpr FaceStyle GLASS_TOP{{0.74f, 0.9f, 1}, 0.35f};

}  // namespace

void build_barracks_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.0225f, 0}, {0.55f, 0.0125f, 0.425f}, {0.576f, 0.486f, 0.36f}, 0);
  for (const auto& [x, z] : {std::array{-0.32f, -0.32f}, {0.32f, -0.32f}, {0.0f, 0.33f}}) {
    add_box_at(b, {x, 0.16f, z}, {0.42f, 0.16f, 0.14f}, {0.57f, 0.57f, 0.551f}, 0,
               FaceStyle{{0.4f, 0.44f, 0.3f}, 0.45f});
    add_tent(b, Transform::translation({x, 0, z}), 0.45f, 0.17f, 0.32f, 0.1f, {0.17f, 0.17f, 0.187f}, 0.25f,
             {0.6f, 0.6f, 0.58f}, 0);
  }
  add_box_at(b, {0, 0.045f, 0.02f}, {0.19f, 0.01f, 0.14f}, {0.45f, 0.45f, 0.435f}, 0,
             FaceStyle{{0.54f, 0.54f, 0.522f}, 0});
  add_box_at(b, {-0.55f, 0.16f, 0.4f}, {0.035f, 0.28f, 0.035f}, STEEL, 0, FaceStyle{YELLOW, 1});
}

void build_exchange_dome_mesh(MeshBuilder& b) {
  add_cylinder(b, Transform::identity(), 0.62f, 0.18f, 12, {0.528f, 0.528f, 0.5104f}, 0, {0.6f, 0.6f, 0.58f}, 0);
  add_dome(b, {0, 0.18f, 0}, 0.48f, 4, 12, {1, 0.74f, 0.18f}, 0.25f);
  // Eight columns standing on the plinth's rim.
  for (u32 k = 0; k < 8; ++k) {
    const f32 a = static_cast<f32>(k) * (6.2831855f / 8);
    add_box_at(b, {0.62f * std::cos(a), 0.18f, 0.62f * std::sin(a)}, {0.025f, 0.18f, 0.025f},
               {0.836f, 0.836f, 0.8184f}, 0);
  }
  add_box_at(b, {0, 0.405f, 0}, {0.09f, 0.025f, 0.09f}, {0.9f, 0.666f, 0.162f}, 0.45f);
}

void build_blast_doors_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.04f, 0}, {0.475f, 0.02f, 0.35f}, {0.372f, 0.372f, 0.3596f}, 0);
  // The two leaves slope down towards the middle.
  for (const f32 side : {-1.0f, 1.0f}) {
    add_box_turned(b, Transform::rotation_z(0.22f * side), {0.22f * side, 0.13f, 0.03f}, {0.24f, 0.035f, 0.34f},
                   {0.527f, 0.544f, 0.578f}, 0, GLASS_TOP);
  }
  add_box_at(b, {-0.48f, 0.28f, -0.22f}, {0.07f, 0.28f, 0.07f}, DARK, 0, FaceStyle{STEEL, 0});
  add_box_at(b, {-0.48f, 0.58f, -0.22f}, {0.12f, 0.035f, 0.12f}, STEEL, 0);
}

void build_cranes_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.04f, 0}, {0.525f, 0.02f, 0.16f}, {0.48f, 0.48f, 0.464f}, 0);
  for (const auto& [mx, mz] : {std::array{-0.35f, -0.08f}, {0.32f, 0.08f}}) {
    add_box_at(b, {mx, 0.42f, mz}, {0.035f, 0.42f, 0.035f}, STEEL, 0);
    add_box_at(b, {mx + 0.22f, 0.82f, mz}, {0.34f, 0.025f, 0.025f}, YELLOW, 0.25f);
    add_box_at(b, {mx + 0.48f, 0.58f, mz}, {0.018f, 0.25f, 0.018f}, DARK, 0);
  }
  for (const f32 z : {-0.28f, -0.14f, 0.0f, 0.14f, 0.28f}) {
    add_box_at(b, {-0.78f, 0.12f, z}, {0.025f, 0.12f, 0.025f}, STEEL, 0, FaceStyle{LAMP, 0});
  }
}

void build_coast_guns_mesh(MeshBuilder& b) {
  add_box_at(b, {-0.05f, 0.08f, 0}, {0.475f, 0.04f, 0.29f}, {0.45f, 0.45f, 0.435f}, 0);
  // Barrels forward, raised 10 degrees.
  const Transform barrel = Transform::from_axes({0.1736f, -0.9848f, 0}, {0.9848f, 0.1736f, 0}, {0, 0, 1}, {});
  for (const f32 z : {-0.22f, 0.22f}) {
    add_cylinder(b, Transform::translation({0, 0.1f, z}), 0.22f, 0.1f, 8, DARK, 0, GUN_GREY, 0);
    add_frustum(b, barrel.moved_to({0.13f, 0.23f, z}), 0.045f, 0.035f, 0.48f, 6, {0.22f, 0.22f, 0.242f}, 0);
    add_box_at(b, {-0.22f, 0.18f, z}, {0.16f, 0.08f, 0.18f}, GUN_GREY, 0);
  }
}

void build_dry_dock_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.03f, 0}, {0.525f, 0.015f, 0.31f}, {0.42f, 0.42f, 0.406f}, 0);
  add_box_at(b, {0, 0.0575f, 0}, {0.36f, 0.0175f, 0.16f}, {0.162f, 0.252f, 0.342f}, 0);
  add_box_at(b, {0, 0.16f, 0}, {0.36f, 0.08f, 0.12f}, {0.434f, 0.448f, 0.476f}, 0, FaceStyle{STEEL, 0.25f});
  add_box_at(b, {-0.48f, 0.42f, 0}, {0.025f, 0.42f, 0.42f}, YELLOW, 0.15f);
  add_box_at(b, {0.48f, 0.42f, 0}, {0.025f, 0.42f, 0.42f}, YELLOW, 0.15f);
  add_box_at(b, {0, 0.82f, 0}, {0.55f, 0.035f, 0.035f}, YELLOW, 0.15f);
}

void build_hangar_arches_mesh(MeshBuilder& b) {
  for (const f32 hx : {-0.42f, 0.0f, 0.42f}) {
    add_box_at(b, {hx, 0.22f, 0}, {0.17f, 0.22f, 0.28f}, {0.492f, 0.492f, 0.4756f}, 0,
               FaceStyle{{0.39f, 0.39f, 0.377f}, 0});
    add_dome(b, {hx, 0.42f, 0}, 0.18f, 3, 8, {0.516f, 0.516f, 0.4988f}, 0);
    add_box_at(b, {hx, 0.18f, 0.29f}, {0.13f, 0.14f, 0.018f}, GUN_GREY, 0, GLASS_TOP);
  }
  add_box_at(b, {0, 0.0225f, 0}, {0.575f, 0.0125f, 0.35f}, {0.255f, 0.255f, 0.2805f}, 0);
}

void build_second_runway_mesh(MeshBuilder& b) {
  // Everything lies in a frame turned 30 degrees from +x towards −z.
  const Point3 x_axis{0.866f, 0, -0.5f};
  const Point3 z_axis{0.5f, 0, 0.866f};
  auto box = [&](f32 lx, f32 y, f32 lz, Point3 half, Rgb colour) {
    const Point3 at = x_axis * lx + Point3{0, y, 0} + z_axis * lz;
    add_box(b, Transform::from_axes(x_axis, {0, 1, 0}, z_axis, at), half, colour, 0);
  };
  box(0, 0.025f, 0, {0.92f, 0.025f, 0.13f}, {0.27f, 0.27f, 0.297f});
  for (const f32 lx : {-0.65f, -0.35f, 0.0f, 0.35f, 0.65f}) {
    for (const f32 lz : {-0.18f, 0.18f}) box(lx, 0.07f, lz, {0.035f, 0.02f, 0.035f}, LAMP);
  }
  box(0, 0.06f, 0, {0.04f, 0.012f, 0.115f}, {0.9f, 0.9f, 0.84f});
}

void build_cargo_plane_mesh(MeshBuilder& b) {
  constexpr Rgb body{0.779f, 0.779f, 0.7626f};
  add_cylinder(b, Transform::axis_x({-0.625f, 0.22f, 0}), 0.16f, 1.25f, 10, body, 0.25f, body, 0.25f);
  add_box_at(b, {0, 0.18f, 0}, {0.34f, 0.025f, 0.88f}, {0.589f, 0.608f, 0.646f}, 0.35f);
  add_box_at(b, {-0.48f, 0.27f, 0}, {0.15f, 0.025f, 0.28f}, {0.558f, 0.576f, 0.612f}, 0.25f);
  for (const auto& [x, z] : {std::array{-0.25f, -0.48f}, {-0.25f, 0.48f}, {0.25f, -0.48f}, {0.25f, 0.48f}}) {
    add_cylinder(b, Transform::axis_x({x, 0.14f, z}), 0.055f, 0.16f, 6, DARK, 0, DARK, 0);
  }
  add_box_at(b, {0.58f, 0.25f, 0}, {0.08f, 0.08f, 0.11f}, {0.5f, 0.65f, 0.8f}, 0);
}

void build_rail_loader_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.04f, 0}, {0.525f, 0.02f, 0.31f}, {0.432f, 0.432f, 0.4176f}, 0);
  for (const f32 x : {-0.22f, 0.24f}) {
    add_box_at(b, {x, 0.07f, 0}, {0.24f, 0.035f, 0.28f}, GUN_GREY, 0, FaceStyle{{0.341f, 0.352f, 0.374f}, 0});
  }
  for (const f32 z : {-0.16f, 0.16f}) add_box_at(b, {-0.75f, 0.09f, z}, {0.62f, 0.025f, 0.018f}, DARK, 0);
  add_box_at(b, {-0.58f, 0.16f, 0}, {0.16f, 0.08f, 0.12f}, OLIVE, 0.35f);
}

void build_blast_cap_mesh(MeshBuilder& b) {
  add_cylinder(b, Transform::translation({0, 0.04f, 0}), 0.55f, 0.08f, 12, {0.33f, 0.33f, 0.319f}, 0,
               {0.27f, 0.27f, 0.261f}, 0);
  add_cylinder(b, Transform::translation({0, 0.16f, 0}), 0.42f, 0.16f, 12, {0.45f, 0.45f, 0.435f}, 0,
               {0.372f, 0.372f, 0.3596f}, 0);
  add_box_turned(b, Transform::rotation_z(0.25f), {-0.12f, 0.28f, 0}, {0.035f, 0.05f, 0.42f}, {0.18f, 0.18f, 0.198f},
                 0);
}

void build_magazine_bunker_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.04f, 0}, {0.55f, 0.02f, 0.36f}, {0.4992f, 0.4212f, 0.312f}, 0);
  add_box_at(b, {0, 0.22f, 0}, {0.48f, 0.22f, 0.32f}, {0.396f, 0.396f, 0.3828f}, 0, FaceStyle{{0.3f, 0.3f, 0.29f}, 0});
  add_box_at(b, {0.48f, 0.13f, 0}, {0.03f, 0.13f, 0.22f}, DARK, 0);
  for (const f32 z : {-0.18f, 0.18f}) add_box_at(b, {-0.42f, 0.12f, z}, {0.18f, 0.06f, 0.055f}, OLIVE, 0.35f);
}

}  // namespace wq::render
