// The meshes built by the set build itself: ground marks and effects, generic blocks, the low
// pyramid, the wooden horse, the pass flag, the figures and the low-detail structures, vehicles,
// fortress and invaders.

#include "wq_render/meshes_low.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/airlift.h"
#include "wq_render/meshes_high/invaders.h"

namespace wq::render {

namespace {

constexpr f32 MESHES_LOW_PI = 3.1415927f;
constexpr f32 MESHES_LOW_TAU = 6.2831855f;

// Shared colour names.
constexpr Rgb MESHES_LOW_WHITE{0.88f, 0.87f, 0.83f};
constexpr Rgb MESHES_LOW_STONE{0.58f, 0.58f, 0.56f};
constexpr Rgb MESHES_LOW_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb MESHES_LOW_DARK{0.22f, 0.22f, 0.24f};
constexpr Rgb ROOF{0.35f, 0.33f, 0.32f};
constexpr Rgb MESHES_LOW_RED{0.85f, 0.15f, 0.12f};
constexpr Rgb GREY{0.45f, 0.45f, 0.47f};
constexpr Rgb MESHES_LOW_WOOD{0.55f, 0.4f, 0.25f};
constexpr Rgb DARK_WOOD{0.33f, 0.23f, 0.14f};
constexpr Rgb TILE{0.62f, 0.3f, 0.24f};
constexpr Rgb MESHES_LOW_OWNER_WHITE{1, 1, 1};
constexpr Rgb MARK_WHITE{1, 1, 1};

// A box moved to `at`, with an optional top style.
void box(MeshBuilder& b, Point3 at, Point3 half, Rgb colour, f32 tint) {
  add_box(b, Transform::translation(at), half, colour, tint);
}
void box(MeshBuilder& b, Point3 at, Point3 half, Rgb colour, f32 tint, Rgb top, f32 top_tint) {
  add_box(b, Transform::translation(at), half, colour, tint, FaceStyle{top, top_tint});
}
// A box turned by `turn` about its own centre at `at`.
void turned_box(MeshBuilder& b, const Transform& turn, Point3 at, Point3 half, Rgb colour, f32 tint) {
  add_box(b, turn.moved_to(at), half, colour, tint);
}
// An upright cylinder whose base centre is `at`, one colour for sides and top.
void cylinder(MeshBuilder& b, Point3 at, f32 r, f32 h, u32 n, Rgb colour, f32 tint) {
  add_cylinder(b, Transform::translation(at), r, h, n, colour, tint, colour, tint);
}

// A flat fan of n triangles around `centre`, facing up.
void ground_fan(MeshBuilder& b, Point3 centre, f32 radius, u32 n, Rgb colour, f32 tint) {
  const Point3 below = centre - Point3{0, 1, 0};
  for (u32 j = 0; j < n; ++j) {
    const f32 a0 = static_cast<f32>(j) / static_cast<f32>(n) * MESHES_LOW_TAU;
    const f32 a1 = j + 1 == n ? 0.0f : static_cast<f32>(j + 1) / static_cast<f32>(n) * MESHES_LOW_TAU;
    const Point3 p0 = centre + Point3{radius * std::cos(a0), 0, radius * std::sin(a0)};
    const Point3 p1 = centre + Point3{radius * std::cos(a1), 0, radius * std::sin(a1)};
    add_triangle(b, centre, p0, p1, below, colour, tint);
  }
}

// --- Ground marks and effects

constexpr f32 MESHES_LOW_MARK_Y = 0.15f;

// One segment of the band from REACH_BAND_INNER to 1, from angle a0 to a1, facing up.
void band_segment(MeshBuilder& b, f32 a0, f32 a1) {
  auto inner = [](f32 a) { return Point3{REACH_BAND_INNER * std::cos(a), MESHES_LOW_MARK_Y, REACH_BAND_INNER * std::sin(a)}; };
  auto outer = [](f32 a) { return Point3{std::cos(a), MESHES_LOW_MARK_Y, std::sin(a)}; };
  const f32 m = (a0 + a1) / 2;
  const Point3 below{0.98f * std::cos(m), MESHES_LOW_MARK_Y - 1, 0.98f * std::sin(m)};
  add_triangle(b, inner(a0), outer(a0), outer(a1), below, MARK_WHITE, 1);
  add_triangle(b, inner(a0), outer(a1), inner(a1), below, MARK_WHITE, 1);
}

void build_nuke(MeshBuilder& b) {
  const Rgb body{0.62f, 0.64f, 0.68f};
  add_cylinder(b, Transform::axis_x({-0.6f, 0, 0}), 0.18f, 1, 8, body, 0.5f, body, 0.5f);
  add_cone(b, Transform::axis_x({0.4f, 0, 0}), 0.18f, 0.5f, 8, {0.85f, 0.15f, 0.12f}, 0);
  const Point3 fin{0.15f, 0.15f, 0.02f};
  box(b, {-0.5f, 0.25f, 0}, fin, body, 0.5f);
  const f32 third = 2.0943952f;  // 120 degrees
  turned_box(b, Transform::rotation_x(third), {-0.5f, -0.125f, 0.2165f}, fin, body, 0.5f);
  turned_box(b, Transform::rotation_x(-third), {-0.5f, -0.125f, -0.2165f}, fin, body, 0.5f);
}

void build_blast(MeshBuilder& b) { add_sphere(b, {0, 0, 0}, 1, 8, 16, {1, 0.8f, 0.3f}, 0.8f); }

void build_marker(MeshBuilder& b) { add_ground_ring(b, 0.94f, 1.0f, MESHES_LOW_MARK_Y, 48, MARK_WHITE, 1); }

void build_reach_band(MeshBuilder& b) {
  for (u32 i = 0; i < 24; ++i) {
    const f32 s = static_cast<f32>(i) * MESHES_LOW_PI / 12;
    for (u32 k = 0; k < 4; ++k) {
      band_segment(b, s + static_cast<f32>(k) * MESHES_LOW_PI / 80, s + static_cast<f32>(k + 1) * MESHES_LOW_PI / 80);
    }
  }
}

void build_dot(MeshBuilder& b) {
  ground_fan(b, {0, MESHES_LOW_MARK_Y, 0}, 0.25f, 24, MARK_WHITE, 1);
  add_ground_ring(b, 0.25f, 0.5f, MESHES_LOW_MARK_Y, 24, MARK_WHITE, 1);
  add_ground_ring(b, 0.5f, 0.78f, MESHES_LOW_MARK_Y, 24, MARK_WHITE, 1);
  add_ground_ring(b, 0.78f, 1.0f, MESHES_LOW_MARK_Y, 24, {0.07f, 0.08f, 0.1f}, 0);
}

void build_disc(MeshBuilder& b) {
  ground_fan(b, {0, 0.1f, 0}, 0.2f, 32, MARK_WHITE, 1);
  for (const auto& [r0, r1] : {std::array{0.2f, 0.4f}, {0.4f, 0.6f}, {0.6f, 0.8f}, {0.8f, 1.0f}}) {
    add_ground_ring(b, r0, r1, 0.1f, 32, MARK_WHITE, 1);
  }
}

void build_ring(MeshBuilder& b) {
  for (u32 j = 0; j < 256; ++j) {
    const f32 a0 = MESHES_LOW_TAU * static_cast<f32>(j) / 256;
    const f32 a1 = MESHES_LOW_TAU * static_cast<f32>(j + 1) / 256;
    band_segment(b, a0, a1);
  }
}

// --- Generic blocks, low pyramid, wooden horse, pass flag

void build_mast(MeshBuilder& b) {
  box(b, {0, 0.59f, 0}, {0.06f, 0.59f, 0.06f}, MESHES_LOW_STEEL, 0, MESHES_LOW_WHITE, 1);
  box(b, {0, 1.16f, 0}, {0.16f, 0.04f, 0.09f}, MESHES_LOW_WHITE, 1);
}

void build_slab(MeshBuilder& b) {
  box(b, {0, 0.09f, 0}, {0.625f, 0.09f, 0.31f}, MESHES_LOW_STONE * 0.82f, 0, MESHES_LOW_WHITE, 0.65f);
  box(b, {0, 0.21f, 0}, {0.45f, 0.03f, 0.18f}, MESHES_LOW_STONE * 0.62f, 0);
}

void build_drum(MeshBuilder& b) {
  add_cylinder(b, Transform::identity(), 0.42f, 0.38f, 9, MESHES_LOW_STONE * 0.76f, 0, MESHES_LOW_WHITE, 0.75f);
  add_tube(b, 0.32f, 0.44f, 0.36f, 0.46f, 9, MESHES_LOW_WHITE, 0.8f);
}

void build_dome(MeshBuilder& b) {
  add_cylinder(b, Transform::identity(), 0.48f, 0.1f, 10, MESHES_LOW_STONE * 0.7f, 0, MESHES_LOW_STONE * 0.65f, 0);
  add_sphere(b, {0, 0.1f, 0}, 0.46f, 3, 10, MESHES_LOW_WHITE, 0.75f);
}

// The one mesh with shared vertices: five corners and four faces whose corner normals lean
// outwards, so the faces shade smoothly into each other.
void build_pyramid_low(MeshBuilder& b) {
  const std::array<f32, 3> colour{0.86f, 0.66f, 0.3f};
  const f32 n = 0.63256f;
  const f32 up = 0.44692f;
  const std::array<MeshVertex, 5> corners{{
      {{-0.92f, 0, -0.92f}, {-n, up, -n}, colour, 0},
      {{0.92f, 0, -0.92f}, {n, up, -n}, colour, 0},
      {{0.92f, 0, 0.92f}, {n, up, n}, colour, 0},
      {{-0.92f, 0, 0.92f}, {-n, up, n}, colour, 0},
      {{0, 1.68f, 0}, {0, 1, 0}, colour, 0},
  }};
  const u32 base = static_cast<u32>(b.vertices.size()) - b.base_vertex;
  b.vertices.insert(b.vertices.end(), corners.begin(), corners.end());
  for (u32 i : {0u, 4u, 1u, 1u, 4u, 2u, 2u, 4u, 3u, 3u, 4u, 0u}) b.indices.push_back(base + i);
}

void build_trojan_horse(MeshBuilder& b) {
  box(b, {0, 0.18f, 0}, {0.9f, 0.06f, 0.42f}, DARK_WOOD, 0, MESHES_LOW_WOOD, 0);
  for (const f32 x : {-0.62f, 0.62f}) {
    for (const f32 z : {-0.51f, 0.41f}) {
      add_cylinder(b, Transform::axis_z({x, 0.15f, z}), 0.15f, 0.1f, 10, DARK_WOOD, 0, DARK_WOOD, 0);
    }
    box(b, {x, 0.15f, 0}, {0.03f, 0.02f, 0.48f}, MESHES_LOW_DARK, 0);
  }
  for (const auto& [x, z] : {std::array{-0.42f, -0.17f}, {-0.42f, 0.17f}, {0.4f, -0.17f}, {0.4f, 0.17f}}) {
    box(b, {x, 0.53f, z}, {0.07f, 0.29f, 0.065f}, MESHES_LOW_WOOD, 0);
  }
  box(b, {0, 1, 0}, {0.62f, 0.22f, 0.26f}, MESHES_LOW_WOOD, 0);
  for (const f32 x : {-0.36f, 0.0f, 0.36f}) box(b, {x, 1, 0}, {0.0125f, 0.2f, 0.27f}, DARK_WOOD, 0);
  box(b, {-0.06f, 1.22f, 0}, {0.17f, 0.02f, 0.2f}, {0.86f, 0.84f, 0.78f}, 1);
  const Transform neck_lean = Transform::rotation_z(-0.5f);
  turned_box(b, neck_lean, {0.66f, 1.42f, 0}, {0.135f, 0.41f, 0.135f}, MESHES_LOW_WOOD, 0);
  turned_box(b, Transform::rotation_z(-0.4f), {1, 1.8f, 0}, {0.29f, 0.135f, 0.135f}, MESHES_LOW_WOOD, 0);
  box(b, {0.82f, 1.985f, -0.08f}, {0.035f, 0.085f, 0.03f}, DARK_WOOD, 0);
  box(b, {0.82f, 1.985f, 0.08f}, {0.035f, 0.085f, 0.03f}, DARK_WOOD, 0);
  turned_box(b, neck_lean, {0.55f, 1.5f, 0}, {0.045f, 0.37f, 0.035f}, DARK_WOOD, 0);
  box(b, {1.08f, 1.86f, -0.14f}, {0.03f, 0.03f, 0.01f}, MESHES_LOW_DARK, 0);
  box(b, {1.08f, 1.86f, 0.14f}, {0.03f, 0.03f, 0.01f}, MESHES_LOW_DARK, 0);
  turned_box(b, Transform::rotation_z(0.45f), {-0.7f, 0.86f, 0}, {0.045f, 0.26f, 0.045f}, DARK_WOOD, 0);
}

void build_pass_flag(MeshBuilder& b) {
  box(b, {0, 0.5f, 0}, {0.025f, 0.5f, 0.025f}, MESHES_LOW_STEEL, 0);
  box(b, {0, 1.045f, 0}, {0.045f, 0.045f, 0.045f}, {0.78f, 0.62f, 0.28f}, 0);
  box(b, {0.415f, 0.73f, 0}, {0.39f, 0.23f, 0.015f}, MESHES_LOW_WHITE, 1);
}

// --- Low-detail structures

void build_city_low(MeshBuilder& b) {
  box(b, {0, 0.03f, 0}, {0.85f, 0.03f, 0.85f}, MESHES_LOW_STONE, 0.35f);
  box(b, {-0.45f, 0.375f, -0.4f}, {0.25f, 0.375f, 0.275f}, MESHES_LOW_WHITE, 0.6f, ROOF, 0.15f);
  box(b, {0.35f, 0.25f, -0.45f}, {0.275f, 0.25f, 0.225f}, MESHES_LOW_WHITE, 0.6f, TILE, 0.1f);
  box(b, {-0.4f, 0.675f, 0.4f}, {0.225f, 0.675f, 0.225f}, MESHES_LOW_WHITE, 0.7f, ROOF, 0.15f);
  box(b, {0.4f, 0.45f, 0.35f}, {0.275f, 0.45f, 0.275f}, MESHES_LOW_WHITE, 0.6f, ROOF, 0.15f);
  box(b, {0, 0.275f, -0.05f}, {0.175f, 0.275f, 0.175f}, MESHES_LOW_WHITE, 0.6f, TILE, 0.1f);
  box(b, {0.6f, 0.15f, -0.05f}, {0.15f, 0.15f, 0.15f}, MESHES_LOW_WHITE, 0.6f, ROOF, 0.15f);
}

void build_port_low(MeshBuilder& b) {
  box(b, {-0.35f, 0.09f, 0}, {0.55f, 0.09f, 0.65f}, MESHES_LOW_STONE, 0.5f, GREY, 0.3f);
  box(b, {0.75f, 0.14f, 0.25f}, {0.55f, 0.04f, 0.18f}, MESHES_LOW_WOOD, 0.15f);
  for (const f32 x : {0.5f, 0.85f, 1.2f}) {
    for (const f32 z : {0.1f, 0.4f}) box(b, {x, 0.06f, z}, {0.04f, 0.06f, 0.04f}, MESHES_LOW_WOOD, 0);
  }
  box(b, {-0.5f, 0.25f, -0.35f}, {0.35f, 0.25f, 0.275f}, MESHES_LOW_WHITE, 0.7f, ROOF, 0.15f);
  box(b, {-0.2f, 0.625f, 0.4f}, {0.07f, 0.625f, 0.07f}, MESHES_LOW_STEEL, 0.3f);
  box(b, {0.35f, 1.22f, 0.4f}, {0.65f, 0.05f, 0.05f}, MESHES_LOW_STEEL, 0.3f);
  box(b, {-0.5f, 1.15f, 0.4f}, {0.12f, 0.08f, 0.08f}, MESHES_LOW_DARK, 0);
  box(b, {0.9f, 0.85f, 0.4f}, {0.02f, 0.32f, 0.02f}, MESHES_LOW_DARK, 0);
  box(b, {0.9f, 0.5f, 0.4f}, {0.12f, 0.08f, 0.1f}, MESHES_LOW_RED, 0);
}

void build_defense_post_low(MeshBuilder& b) {
  add_tube(b, 0.75f, 0.95f, 0, 0.32f, 12, MESHES_LOW_STONE, 0.6f);
  for (u32 k = 0; k < 8; ++k) {
    const f32 a = static_cast<f32>(k) * MESHES_LOW_PI / 4;
    box(b, {0.85f * std::cos(a), 0.39f, 0.85f * std::sin(a)}, {0.08f, 0.07f, 0.08f}, MESHES_LOW_STONE, 0.6f);
  }
  cylinder(b, {0, 0, 0}, 0.42f, 0.75f, 8, MESHES_LOW_WHITE, 0.9f);
  add_tube(b, 0.36f, 0.5f, 0.75f, 0.9f, 8, MESHES_LOW_STONE, 0.5f);
  box(b, {0, 1, 0}, {0.02f, 0.25f, 0.02f}, MESHES_LOW_DARK, 0);
  box(b, {0.1f, 1.16f, 0}, {0.1f, 0.06f, 0.01f}, MESHES_LOW_WHITE, 1);
}

void build_missile_silo_low(MeshBuilder& b) {
  cylinder(b, {0, 0, 0}, 0.85f, 0.1f, 16, MESHES_LOW_STONE, 0.55f);
  box(b, {0, 0.14f, 0}, {0.35f, 0.04f, 0.35f}, MESHES_LOW_STEEL, 0.3f);
  box(b, {0, 0.19f, 0}, {0.36f, 0.01f, 0.05f}, MESHES_LOW_RED, 0);
  add_tube(b, 0.72f, 0.85f, 0.1f, 0.13f, 16, {0.92f, 0.76f, 0.12f}, 0);
  box(b, {-0.6f, 0.425f, -0.5f}, {0.14f, 0.425f, 0.14f}, MESHES_LOW_WHITE, 0.8f, ROOF, 0.2f);
  cylinder(b, {-0.6f, 0.85f, -0.5f}, 0.04f, 0.4f, 6, MESHES_LOW_STEEL, 0);
}

void build_sam_launcher_low(MeshBuilder& b) {
  box(b, {-0.1f, 0.2f, 0}, {0.55f, 0.2f, 0.4f}, MESHES_LOW_WHITE, 0.9f, ROOF, 0.3f);
  box(b, {0.55f, 0.25f, 0}, {0.15f, 0.25f, 0.35f}, MESHES_LOW_WHITE, 0.7f, ROOF, 0.2f);
  const Transform lean = Transform::rotation_z(-MESHES_LOW_PI / 4);
  turned_box(b, lean, {0.2596f, 0.7475f, 0}, {0.04f, 0.5f, 0.4f}, MESHES_LOW_STEEL, 0.3f);
  for (const auto& [z, tint] : {std::array{-0.24f, 0.4f}, {0.0f, 0.5f}, {0.24f, 0.4f}}) {
    add_cylinder(b, lean.moved_to({-0.2f, 0.5f, z}), 0.11f, 1, 6, MESHES_LOW_STEEL, tint, MESHES_LOW_STEEL, tint);
  }
}

void build_factory_low(MeshBuilder& b) {
  const Rgb brick{0.55f, 0.32f, 0.26f};
  box(b, {0, 0.3f, 0.1f}, {0.65f, 0.3f, 0.5f}, MESHES_LOW_WHITE, 0.75f, ROOF, 0.15f);
  box(b, {0.5f, 0.175f, -0.55f}, {0.25f, 0.175f, 0.2f}, MESHES_LOW_WHITE, 0.75f, ROOF, 0.15f);
  for (const f32 x : {-0.45f, -0.05f, 0.35f}) box(b, {x, 0.68f, 0.1f}, {0.15f, 0.08f, 0.475f}, MESHES_LOW_DARK, 0.1f);
  cylinder(b, {-0.4f, 0, -0.55f}, 0.11f, 1.35f, 8, brick, 0);
  cylinder(b, {-0.4f, 1.19f, -0.55f}, 0.12f, 0.08f, 8, MESHES_LOW_RED, 0);
  cylinder(b, {-0.1f, 0, -0.55f}, 0.11f, 1.2f, 8, brick, 0);
  cylinder(b, {-0.1f, 1.04f, -0.55f}, 0.12f, 0.08f, 8, MESHES_LOW_RED, 0);
}

void build_airport_low(MeshBuilder& b) {
  box(b, {0, 0.03f, 0}, {1.2f, 0.03f, 0.35f}, GREY, 0.1f);
  for (const f32 x : {-1.6f, -0.8f, 0.0f, 0.8f, 1.6f}) box(b, {x, 0.07f, 0}, {0.15f, 0.01f, 0.025f}, MESHES_LOW_WHITE, 0);
  box(b, {-0.6f, 0.25f, -0.75f}, {0.45f, 0.25f, 0.275f}, MESHES_LOW_STONE, 0.4f, ROOF, 0.2f);
  cylinder(b, {0.9f, 0, -0.75f}, 0.14f, 1.1f, 8, MESHES_LOW_WHITE, 0.8f);
  box(b, {0.9f, 1.22f, -0.75f}, {0.17f, 0.12f, 0.17f}, {0.35f, 0.55f, 0.75f}, 0, MESHES_LOW_DARK, 0.2f);
}

void build_gotthard_low(MeshBuilder& b) {
  add_frustum(b, Transform::identity(), 1.3f, 0.75f, 0.55f, 8, {0.52f, 0.49f, 0.45f}, 0);
  add_frustum(b, Transform::translation({-0.3f, 0.55f, 0}), 0.8f, 0.3f, 0.5f, 8, {0.4784f, 0.4508f, 0.414f}, 0);
  add_cone(b, Transform::translation({-0.3f, 1.05f, 0}), 0.3f, 0.25f, 8, {0.95f, 0.95f, 0.97f}, 0);
  box(b, {0.95f, 0.25f, 0}, {0.15f, 0.25f, 0.6f}, MESHES_LOW_STONE, 0.2f, MESHES_LOW_STONE, 0.2f);
  box(b, {1.11f, 0.4f, 0}, {0.01f, 0.04f, 0.6f}, MESHES_LOW_WHITE, 1);
  for (const f32 z : {-0.35f, 0.0f, 0.35f}) {
    box(b, {1.11f, 0.23f, z}, {0.015f, 0.03f, 0.1f}, MESHES_LOW_DARK, 0);
    box(b, {1.25f, 0.23f, z}, {0.14f, 0.02f, 0.02f}, MESHES_LOW_DARK, 0);
  }
  box(b, {0.35f, 0.7f, -0.32f}, {0.25f, 0.15f, 0.225f}, MESHES_LOW_STONE, 0.2f, MESHES_LOW_STONE, 0.2f);
  turned_box(b, Transform::rotation_z(0.4444f), {0.865f, 0.87f, -0.32f}, {0.3489f, 0.035f, 0.035f}, MESHES_LOW_DARK, 0);
}

void build_camp_low(MeshBuilder& b) {
  for (const Point3 at : {Point3{-0.3f, 0, -0.3f}, Point3{0.3f, 0, 0.25f}}) {
    add_tent(b, Transform::translation(at), 0.32f, 0.26f, 0, 0.4f, {0.86f, 0.8f, 0.66f}, 0.2f,
             {0.774f, 0.72f, 0.594f}, 0);
  }
  box(b, {-0.2f, 0.45f, 0.45f}, {0.015f, 0.45f, 0.015f}, MESHES_LOW_DARK, 0);
  box(b, {-0.06f, 0.795f, 0.45f}, {0.13f, 0.075f, 0.01f}, MESHES_LOW_WHITE, 1);
}

void build_bunker_low(MeshBuilder& b) {
  add_frustum(b, Transform::identity(), 1.1f, 0.75f, 0.42f, 10, {0.36f, 0.44f, 0.26f}, 0);
  add_frustum(b, Transform::translation({-0.1f, 0.42f, 0}), 0.75f, 0.4f, 0.2f, 10, {0.324f, 0.396f, 0.234f}, 0);
  box(b, {0.85f, 0.22f, 0}, {0.15f, 0.22f, 0.45f}, MESHES_LOW_STONE, 0, {0.493f, 0.493f, 0.476f}, 0);
  box(b, {1.01f, 0.21f, 0}, {0.01f, 0.13f, 0.18f}, {0.496f, 0.512f, 0.544f}, 0);
  box(b, {1.01f, 0.405f, 0}, {0.01f, 0.025f, 0.45f}, MESHES_LOW_WHITE, 1);
  box(b, {1.01f, 0.51f, 0}, {0.01f, 0.05f, 0.05f}, MESHES_LOW_RED, 0);
  cylinder(b, {-0.2f, 0.55f, -0.3f}, 0.06f, 0.22f, 6, MESHES_LOW_STONE, 0);
  cylinder(b, {-0.2f, 0.55f, 0.3f}, 0.06f, 0.22f, 6, MESHES_LOW_STONE, 0);
}

void build_rampart_low(MeshBuilder& b) {
  add_cylinder(b, Transform::identity(), 1.6f, 0.16f, 8, {0.464f, 0.464f, 0.448f}, 0, MESHES_LOW_STONE, 0);
  add_tube(b, 1.25f, 1.6f, 0.16f, 0.24f, 8, MESHES_LOW_STONE, 0.75f);
}

void build_gun_turret_low(MeshBuilder& b) {
  add_cylinder(b, Transform::identity(), 0.5f, 0.22f, 8, MESHES_LOW_DARK, 0, MESHES_LOW_DARK, 0.5f);
  box(b, {0.65f, 0.115f, -0.12f}, {0.25f, 0.045f, 0.045f}, MESHES_LOW_DARK, 0);
  box(b, {0.65f, 0.115f, 0.12f}, {0.25f, 0.045f, 0.045f}, MESHES_LOW_DARK, 0);
}

void build_charge_drum_low(MeshBuilder& b) {
  box(b, {0, 0.24f, 0}, {0.18f, 0.24f, 0.18f}, MESHES_LOW_RED, 0);
  box(b, {0, 0.23f, 0}, {0.19f, 0.05f, 0.19f}, MESHES_LOW_WHITE, 0);
  box(b, {0, 0.52f, 0}, {0.06f, 0.04f, 0.06f}, MESHES_LOW_DARK, 0);
}

void build_radar_dish_low(MeshBuilder& b) {
  box(b, {0, 0.65f, 0}, {0.07f, 0.65f, 0.07f}, MESHES_LOW_STEEL, 0);
  box(b, {0.06f, 1.36f, 0}, {0.04f, 0.18f, 0.22f}, MESHES_LOW_WHITE, 0.6f);
}

void build_flak_quad_low(MeshBuilder& b) {
  box(b, {0, 0.12f, 0}, {0.4f, 0.12f, 0.4f}, MESHES_LOW_DARK, 0, {0.308f, 0.308f, 0.336f}, 0.4f);
}

void build_sam_rack_low(MeshBuilder& b) {
  box(b, {0, 0.03f, 0}, {0.45f, 0.03f, 0.3f}, MESHES_LOW_STONE, 0);
  box(b, {0, 0.22f, 0}, {0.35f, 0.16f, 0.23f}, MESHES_LOW_WHITE, 0.9f);
}

void build_pillar_low(MeshBuilder& b) {
  box(b, {0, 0.072f, 0}, {0.24f, 0.072f, 0.24f}, {0.8742f, 0.8648f, 0.8272f}, 0);
  cylinder(b, {0, 0.144f, 0}, 0.11f, 1.076f, 6, {0.93f, 0.92f, 0.88f}, 0);
  box(b, {0, 1.26f, 0}, {0.2f, 0.04f, 0.2f}, {0.9579f, 0.9476f, 0.9064f}, 0);
}

// --- Low-detail vehicles, fortress and invaders

void build_warship_low(MeshBuilder& b) {
  static constexpr std::array<std::array<f32, 2>, 7> hull{
      {{1.4f, 0}, {0.77f, 0.4f}, {-1.19f, 0.4f}, {-1.4f, 0.24f}, {-1.4f, -0.24f}, {-1.19f, -0.4f}, {0.77f, -0.4f}}};
  add_prism(b, hull, 0, 0.42f, MESHES_LOW_WHITE, 1, GREY, 0.35f);
  box(b, {-0.15f, 0.67f, 0}, {0.45f, 0.25f, 0.25f}, MESHES_LOW_WHITE, 0.25f, ROOF, 0.6f);
  box(b, {-0.15f, 1.05f, 0}, {0.25f, 0.13f, 0.2f}, MESHES_LOW_WHITE, 0.25f, ROOF, 0.6f);
  cylinder(b, {0.8f, 0.42f, 0}, 0.22f, 0.2f, 8, MESHES_LOW_DARK, 0.2f);
  box(b, {1.12f, 0.55f, 0}, {0.3f, 0.04f, 0.04f}, MESHES_LOW_DARK, 0.1f);
  cylinder(b, {-1.05f, 0.42f, 0}, 0.22f, 0.2f, 8, MESHES_LOW_DARK, 0.2f);
  box(b, {-1.37f, 0.55f, 0}, {0.3f, 0.04f, 0.04f}, MESHES_LOW_DARK, 0.1f);
  box(b, {-0.15f, 0.75f, 0}, {0.05f, 0.75f, 0.05f}, MESHES_LOW_DARK, 0.1f);
}

void build_transport_boat_low(MeshBuilder& b) {
  static constexpr std::array<std::array<f32, 2>, 7> hull{{{0.75f, 0},
                                                           {0.4125f, 0.325f},
                                                           {-0.6375f, 0.325f},
                                                           {-0.75f, 0.195f},
                                                           {-0.75f, -0.195f},
                                                           {-0.6375f, -0.325f},
                                                           {0.4125f, -0.325f}}};
  add_prism(b, hull, 0, 0.3f, MESHES_LOW_WHITE, 1, MESHES_LOW_WOOD, 0.2f);
  box(b, {-0.15f, 0.46f, 0}, {0.25f, 0.16f, 0.2f}, MESHES_LOW_WHITE, 0.9f, ROOF, 0.2f);
  box(b, {0.3f, 0.275f, 0}, {0.15f, 0.025f, 0.2f}, {0.4f, 0.48f, 0.34f}, 0);
}

void build_trade_ship_low(MeshBuilder& b) {
  static constexpr std::array<std::array<f32, 2>, 7> hull{{{1.3f, 0},
                                                           {0.715f, 0.475f},
                                                           {-1.105f, 0.475f},
                                                           {-1.3f, 0.285f},
                                                           {-1.3f, -0.285f},
                                                           {-1.105f, -0.475f},
                                                           {0.715f, -0.475f}}};
  add_prism(b, hull, 0, 0.42f, MESHES_LOW_WHITE, 1, GREY, 0.35f);
  constexpr Rgb red{0.8f, 0.22f, 0.18f};
  constexpr Rgb green{0.25f, 0.55f, 0.3f};
  constexpr Rgb blue{0.2f, 0.42f, 0.75f};
  constexpr Rgb orange{0.88f, 0.52f, 0.16f};
  struct Container {
    Point3 at;
    Rgb colour;
  };
  static constexpr std::array<Container, 8> containers{{{{-0.2f, 0.55f, -0.2f}, red},
                                                        {{-0.2f, 0.55f, 0.2f}, green},
                                                        {{0.25f, 0.55f, -0.2f}, blue},
                                                        {{0.25f, 0.55f, 0.2f}, orange},
                                                        {{0.7f, 0.55f, -0.2f}, green},
                                                        {{0.7f, 0.55f, 0.2f}, red},
                                                        {{0, 0.81f, 0}, blue},
                                                        {{0.45f, 0.81f, 0}, green}}};
  for (const Container& c : containers) box(b, c.at, {0.19f, 0.13f, 0.18f}, c.colour, 0.5f);
  box(b, {-0.85f, 0.77f, 0}, {0.21f, 0.35f, 0.275f}, MESHES_LOW_WHITE, 1, ROOF, 0.4f);
  cylinder(b, {-0.95f, 1.12f, 0}, 0.08f, 0.26f, 6, MESHES_LOW_WHITE, 1);
}

void build_train_low(MeshBuilder& b) {
  box(b, {0, 0.22f, 0}, {0.75f, 0.08f, 0.25f}, GREY, 0.2f);
  add_cylinder(b, Transform::axis_x({-0.15f, 0.48f, 0}), 0.22f, 0.85f, 8, MESHES_LOW_DARK, 0.3f, MESHES_LOW_DARK, 0.3f);
  box(b, {-0.45f, 0.6f, 0}, {0.25f, 0.3f, 0.26f}, MESHES_LOW_WHITE, 0.9f, ROOF, 0.2f);
  cylinder(b, {0.5f, 0.65f, 0}, 0.08f, 0.32f, 6, MESHES_LOW_DARK, 0);
  add_sphere(b, {0.15f, 0.7f, 0}, 0.12f, 4, 8, {0.78f, 0.62f, 0.28f}, 0);
  for (const f32 x : {-0.45f, -0.1f, 0.25f, 0.6f}) {
    for (const f32 z : {-0.3f, 0.25f}) {
      add_cylinder(b, Transform::axis_z({x, 0.14f, z}), 0.13f, 0.05f, 6, MESHES_LOW_DARK, 0, MESHES_LOW_DARK, 0);
    }
  }
  box(b, {0.72f, 0.45f, 0}, {0.03f, 0.15f, 0.2f}, MESHES_LOW_RED, 0);
}

void build_plane_low(MeshBuilder& b) {
  add_cylinder(b, Transform::axis_x({-0.7f, 0, 0}), 0.16f, 1.4f, 8, MESHES_LOW_WHITE, 0.9f, MESHES_LOW_WHITE, 0.9f);
  add_cone(b, Transform::axis_x({0.7f, 0, 0}), 0.16f, 0.35f, 8, MESHES_LOW_WHITE, 0.9f);
  box(b, {0.05f, 0.02f, 0}, {0.22f, 0.03f, 1}, MESHES_LOW_STEEL, 0.6f);
  box(b, {-0.65f, 0.22f, 0}, {0.12f, 0.22f, 0.03f}, MESHES_LOW_RED, 0);
  box(b, {-0.65f, 0.02f, 0}, {0.12f, 0.03f, 0.4f}, MESHES_LOW_STEEL, 0.6f);
  for (const f32 z : {-0.5f, 0.5f}) {
    add_cylinder(b, Transform::axis_x({-0.1f, -0.12f, z}), 0.07f, 0.35f, 6, MESHES_LOW_DARK, 0.2f, MESHES_LOW_DARK, 0.2f);
  }
}

void build_fortress_low(MeshBuilder& b) {
  b.skip_bottoms = true;
  constexpr Rgb housing_top{0.308f, 0.308f, 0.336f};
  box(b, {-0.05f, 0.26f, -0.95f}, {1.66f, 0.26f, 0.24f}, MESHES_LOW_DARK, 0, housing_top, 0);
  box(b, {-0.05f, 0.26f, 0.95f}, {1.66f, 0.26f, 0.24f}, MESHES_LOW_DARK, 0, housing_top, 0);
  box(b, {-0.1f, 0.795f, 0}, {1.6f, 0.555f, 0.72f}, MESHES_LOW_WHITE, 1, {0.8448f, 0.8352f, 0.7968f}, 1);
  const Point3 bow{1.2f, 0.9f, 0};
  auto wedge = [&](Point3 p0, Point3 p1, Point3 p2) { add_triangle(b, p0, p1, p2, bow, MESHES_LOW_WHITE, 1); };
  wedge({1.8f, 0.64f, -0.66f}, {1.8f, 0.64f, 0.66f}, {1.5f, 1.35f, 0.72f});
  wedge({1.8f, 0.64f, -0.66f}, {1.5f, 1.35f, 0.72f}, {1.5f, 1.35f, -0.72f});
  wedge({1.8f, 0.24f, -0.66f}, {1.8f, 0.24f, 0.66f}, {1.8f, 0.64f, 0.66f});
  wedge({1.8f, 0.24f, -0.66f}, {1.8f, 0.64f, 0.66f}, {1.8f, 0.64f, -0.66f});
  wedge({1.8f, 0.24f, -0.66f}, {1.8f, 0.64f, -0.66f}, {1.5f, 1.35f, -0.72f});
  wedge({1.8f, 0.24f, -0.66f}, {1.5f, 1.35f, -0.72f}, {1.5f, 0.24f, -0.72f});
  wedge({1.8f, 0.24f, 0.66f}, {1.8f, 0.64f, 0.66f}, {1.5f, 1.35f, 0.72f});
  wedge({1.8f, 0.24f, 0.66f}, {1.5f, 1.35f, 0.72f}, {1.5f, 0.24f, 0.72f});
  box(b, {-0.28f, 1.6f, 0}, {0.73f, 0.25f, 0.63f}, MESHES_LOW_WHITE, 1, {0.8184f, 0.8091f, 0.7719f}, 1);
  box(b, {0.26f, 2.01f, 0}, {0.21f, 0.16f, 0.51f}, MESHES_LOW_WHITE, 1, ROOF, 0.3f);
  add_panel(b, Transform::translation({0.47f, 2.03f, 0}), {0, 0, 0}, {1, 0, 0}, 0.9f, 0.17f, 0.004f, MESHES_LOW_DARK, 0);
  ground_fan(b, {-0.35f, 1.854f, 0}, 0.4f, 8, {0.286f, 0.286f, 0.312f}, 0);
  for (const f32 z : {-0.93f, 0.93f}) {
    box(b, {0.72f, 1.5f, z}, {0.29f, 0.15f, 0.26f}, GREY, 0);
    box(b, {1.12f, 1.56f, z}, {0.31f, 0.04f, 0.11f}, MESHES_LOW_DARK, 0);
  }
  ground_fan(b, {-1.32f, 1.354f, 0}, 0.3f, 8, {0.792f, 0.783f, 0.747f}, 0);
}

void build_fortress_turret_low(MeshBuilder& b) {
  b.skip_bottoms = true;
  add_frustum(b, Transform::identity(), 0.38f, 0.26f, 0.52f, 8, MESHES_LOW_WHITE, 1);
}

void build_fortress_barrel_low(MeshBuilder& b) {
  b.skip_bottoms = true;
  box(b, {0, 0, 0}, {0.14f, 0.1f, 0.14f}, {0.308f, 0.308f, 0.336f}, 0);
  box(b, {0.725f, 0, 0}, {0.685f, 0.055f, 0.055f}, {0.275f, 0.275f, 0.3f}, 0);
  box(b, {0.76f, 0, 0}, {0.03f, 0.068f, 0.068f}, {0.527f, 0.544f, 0.578f}, 0);
  add_cylinder(b, Transform::axis_x({1.41f, 0, 0}), 0.062f, 0.09f, 6, MESHES_LOW_RED, 0, MESHES_LOW_RED, 0);
}

void build_fortress_treads_low(MeshBuilder& b) {
  constexpr f32 y = 0.521f;
  constexpr Rgb link{0.484f, 0.484f, 0.528f};
  for (const auto& [z0, z1] : {std::array{-1.17f, -0.73f}, {0.73f, 1.17f}}) {
    for (u32 i = 0; i < 10; ++i) {
      const f32 x0 = -2.21f + 0.5f * static_cast<f32>(i);
      const f32 x1 = x0 + 0.2f;
      const Point3 below{(x0 + x1) / 2, y - 1, (z0 + z1) / 2};
      add_triangle(b, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, below, link, 0);
      add_triangle(b, {x0, y, z0}, {x1, y, z1}, {x0, y, z1}, below, link, 0);
    }
  }
}

void build_saucer_low(MeshBuilder& b) {
  add_frustum(b, Transform::identity(), 0.36f, 1, 0.22f, 8, {0.3f, 0.32f, 0.36f}, 0);
  add_cylinder(b, Transform::translation({0, 0.22f, 0}), 1, 0.08f, 8, MESHES_LOW_OWNER_WHITE, 1, MESHES_LOW_OWNER_WHITE, 1);
  add_frustum(b, Transform::translation({0, 0.3f, 0}), 1, 0.5f, 0.14f, 8, MESHES_LOW_OWNER_WHITE, 1);
  // The canopy: a hemisphere of two rings over the circle of radius 0.34 at y 0.44.
  constexpr Rgb glass{0.52f, 0.84f, 0.78f};
  constexpr f32 r = 0.34f;
  constexpr f32 y0 = 0.44f;
  const Point3 centre{0, y0, 0};
  const Point3 pole{0, y0 + r, 0};
  const f32 ring_r = r * std::sin(MESHES_LOW_PI / 4);
  const f32 ring_y = y0 + r * std::cos(MESHES_LOW_PI / 4);
  auto at = [](f32 radius, f32 y, u32 j) {
    const f32 a = j == 8 ? 0.0f : static_cast<f32>(j) / 8.0f * MESHES_LOW_TAU;
    return Point3{radius * std::cos(a), y, radius * std::sin(a)};
  };
  for (u32 j = 0; j < 8; ++j) add_triangle(b, pole, at(ring_r, ring_y, j + 1), at(ring_r, ring_y, j), centre, glass, 0);
  for (u32 j = 0; j < 8; ++j) {
    add_triangle(b, at(ring_r, ring_y, j), at(ring_r, ring_y, j + 1), at(r, y0, j + 1), centre, glass, 0);
    add_triangle(b, at(ring_r, ring_y, j), at(r, y0, j + 1), at(r, y0, j), centre, glass, 0);
  }
  for (const f32 degrees : {30.0f, 90.0f, 150.0f, 210.0f, 270.0f, 330.0f}) {
    add_panel(b, Transform::yaw(degrees * MESHES_LOW_PI / 180), {1.01f, 0.26f, 0}, {1, 0, 0}, 0.16f, 0.06f, 0,
              {1, 0.95f, 0.62f}, 0);
  }
}

}  // namespace

// --- Figures

void build_figure_mesh(MeshBuilder& b, bool sister) {
  constexpr Rgb skin{0.86f, 0.7f, 0.56f};
  constexpr Rgb hair{0.05f, 0.04f, 0.04f};
  constexpr Rgb suit{0.07f, 0.07f, 0.08f};
  constexpr Rgb shoe{0.03f, 0.03f, 0.03f};
  constexpr Rgb dress{0.1f, 0.08f, 0.13f};
  const Point3 hand{0.025f, 0.025f, 0.025f};
  if (!sister) {
    for (const f32 z : {-0.055f, 0.055f}) {
      box(b, {0.02f, 0.02f, z}, {0.06f, 0.02f, 0.035f}, shoe, 0);
      box(b, {0, 0.23f, z}, {0.04f, 0.19f, 0.0375f}, suit, 0);
    }
    box(b, {0, 0.55f, 0}, {0.08f, 0.15f, 0.13f}, suit, 0);
    for (const f32 z : {-0.15f, 0.15f}) {
      box(b, {0, 0.56f, z}, {0.035f, 0.12f, 0.03f}, suit, 0);
      box(b, {0, 0.415f, z}, hand, skin, 0);
    }
  } else {
    add_frustum(b, Transform::identity(), 0.17f, 0.1f, 0.46f, 12, dress, 0);
    box(b, {0, 0.56f, 0}, {0.075f, 0.12f, 0.11f}, dress, 0);
    for (const f32 z : {-0.15f, 0.15f}) {
      box(b, {0, 0.56f, z}, {0.035f, 0.1f, 0.03f}, dress, 0);
      box(b, {0, 0.435f, z}, hand, skin, 0);
    }
  }
  box(b, {0.085f, 0.59f, -0.05f}, {0.01f, 0.03f, 0.03f}, MESHES_LOW_WHITE, 1);
  box(b, {0, 0.705f, 0}, {0.03f, 0.025f, 0.03f}, skin, 0);
  add_sphere(b, {0, 0.8f, 0}, 0.095f, 5, 8, skin, 0);
  if (!sister) {
    box(b, {-0.015f, 0.88f, 0}, {0.085f, 0.04f, 0.1f}, hair, 0);
  } else {
    add_sphere(b, {-0.02f, 0.84f, 0}, 0.1f, 4, 8, hair, 0);
    add_sphere(b, {-0.11f, 0.84f, 0}, 0.055f, 3, 6, hair, 0);
  }
}

bool build_own_mesh(MeshBuilder& b, Mesh kind) {
  switch (kind) {
    case Mesh::City: build_city_low(b); return true;
    case Mesh::Port: build_port_low(b); return true;
    case Mesh::DefensePost: build_defense_post_low(b); return true;
    case Mesh::MissileSilo: build_missile_silo_low(b); return true;
    case Mesh::SamLauncher: build_sam_launcher_low(b); return true;
    case Mesh::Warship: build_warship_low(b); return true;
    case Mesh::TransportBoat: build_transport_boat_low(b); return true;
    case Mesh::TradeShip: build_trade_ship_low(b); return true;
    case Mesh::Nuke: build_nuke(b); return true;
    case Mesh::Blast: build_blast(b); return true;
    case Mesh::Marker: build_marker(b); return true;
    case Mesh::Factory: build_factory_low(b); return true;
    case Mesh::Train: build_train_low(b); return true;
    case Mesh::Airport: build_airport_low(b); return true;
    case Mesh::Plane: build_plane_low(b); return true;
    case Mesh::Fortress: build_fortress_low(b); return true;
    case Mesh::FortressTurret: build_fortress_turret_low(b); return true;
    case Mesh::FortressBarrel: build_fortress_barrel_low(b); return true;
    case Mesh::FortressTreads: build_fortress_treads_low(b); return true;
    case Mesh::ReachBand: build_reach_band(b); return true;
    case Mesh::Dot: build_dot(b); return true;
    case Mesh::Gotthard: build_gotthard_low(b); return true;
    case Mesh::Camp: build_camp_low(b); return true;
    case Mesh::Leader: build_figure_mesh(b, false); return true;
    case Mesh::Sister: build_figure_mesh(b, true); return true;
    case Mesh::Bunker: build_bunker_low(b); return true;
    case Mesh::Disc: build_disc(b); return true;
    case Mesh::Ring: build_ring(b); return true;
    case Mesh::TrojanHorse: build_trojan_horse(b); return true;
    case Mesh::Rampart: build_rampart_low(b); return true;
    case Mesh::GunTurret: build_gun_turret_low(b); return true;
    case Mesh::ChargeDrum: build_charge_drum_low(b); return true;
    case Mesh::RadarDish: build_radar_dish_low(b); return true;
    case Mesh::FlakQuad: build_flak_quad_low(b); return true;
    case Mesh::SamRack: build_sam_rack_low(b); return true;
    case Mesh::Mast: build_mast(b); return true;
    case Mesh::Slab: build_slab(b); return true;
    case Mesh::Drum: build_drum(b); return true;
    case Mesh::Dome: build_dome(b); return true;
    case Mesh::PyramidLow: build_pyramid_low(b); return true;
    case Mesh::Trireme: build_trireme_low_mesh(b); return true;
    case Mesh::Airlifter: build_airlifter_low_mesh(b); return true;
    case Mesh::Canopy: build_canopy_low_mesh(b); return true;
    case Mesh::PassFlag: build_pass_flag(b); return true;
    case Mesh::Saucer: build_saucer_low(b); return true;
    case Mesh::DropPod: build_drop_pod_mesh(b, false); return true;
    case Mesh::Pillar: build_pillar_low(b); return true;
    case Mesh::SupplyCrate: build_crate_low_mesh(b); return true;
    default: return false;
  }
}

}  // namespace wq::render
