// The large airport.

#include "wq_render/meshes_high/airport.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr f32 AIRPORT_DEG = 6.2831855f / 360;

constexpr Rgb AIRPORT_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb AIRPORT_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb PLASTER{0.9f, 0.87f, 0.8f};
constexpr Rgb ROOF_GREY{0.3f, 0.29f, 0.3f};
constexpr Rgb RED{0.86f, 0.16f, 0.13f};
constexpr Rgb TARMAC{0.3f, 0.3f, 0.33f};
constexpr Rgb TAXIWAY{0.4f, 0.4f, 0.42f};
constexpr Rgb MARKING{0.9f, 0.9f, 0.84f};
constexpr Rgb RUNWAY_LIGHT{1.05f, 0.945f, 0.5775f};
constexpr Rgb SKY_GLASS{0.5f, 0.65f, 0.8f};
constexpr Rgb TERMINAL_ROOF{0.46f, 0.44f, 0.42f};

constexpr f32 MARK_Y = 0.042f;  // 0.002 over the runways' tops
constexpr f32 TAXI_Y = 0.041f;

void face_panel(MeshBuilder& b, Point3 centre, Point3 normal, f32 width, f32 height, Rgb colour) {
  add_panel(b, Transform::identity(), centre, normal, width, height, 0.006f, colour, 0);
}

// A runway along x centred on the line z: tarmac, centreline dashes, threshold bars at both ends
// and eight pairs of edge lights.
void add_runway(MeshBuilder& b, f32 z, f32 length) {
  const f32 h = length / 2;
  add_box_at(b, {0, 0.02f, z}, {h, 0.02f, 0.17f}, TARMAC, 0);
  const u32 dashes = static_cast<u32>(std::floor(length / 0.3f));
  for (u32 i = 0; i < dashes; ++i) {
    const f32 x = (0.3f - h) + static_cast<f32>(i) * (length - 0.6f) / static_cast<f32>(dashes - 1);
    add_flat_quad(b, x - 0.07f, z - 0.007f, x + 0.07f, z + 0.007f, MARK_Y, MARKING, 0);
  }
  for (const auto& [x0, x1] : {std::array{-h + 0.05f, -h + 0.15f}, {h - 0.15f, h - 0.05f}}) {
    for (const f32 dz : {-0.105f, -0.035f, 0.035f, 0.105f}) {
      add_flat_quad(b, x0, z + dz - 0.015f, x1, z + dz + 0.015f, MARK_Y, MARKING, 0);
    }
  }
  for (u32 j = 0; j < 8; ++j) {
    const f32 x = -(h - 0.2f) + static_cast<f32>(j) * (length - 0.4f) / 7;
    add_flat_quad(b, x - 0.012f, z - 0.19f, x + 0.012f, z - 0.17f, MARK_Y, RUNWAY_LIGHT, 0);
    add_flat_quad(b, x - 0.012f, z + 0.17f, x + 0.012f, z + 0.19f, MARK_Y, RUNWAY_LIGHT, 0);
  }
}

}  // namespace

void add_parked_plane(MeshBuilder& b, const Transform& t) { add_parked_jet(b, t); }

void build_airport_large_mesh(MeshBuilder& b) {
  add_runway(b, 0.85f, 3.0f);
  add_runway(b, 0.4f, 2.5f);
  for (const f32 x : {-1.0f, 0.0f, 1.0f}) add_flat_quad(b, x - 0.06f, -0.2f, x + 0.06f, 0.7f, TAXI_Y, TAXIWAY, 0);
  add_flat_quad(b, -1.2f, 0.55f, 1.2f, 0.68f, TAXI_Y, TAXIWAY, 0);
  add_box_at(b, {0, 0.015f, -0.45f}, {1.5f, 0.015f, 0.275f}, CONCRETE, 0.1f);
  // The terminal under its vault, and the two piers with their boarding bridges.
  add_box_at(b, {-0.3f, 0.15f, -0.95f}, {0.7f, 0.12f, 0.2f}, PLASTER, 0.05f);
  add_vault_roof(b, Transform::translation({-0.3f, 0.03f, -0.95f}), 0.7f, 0.2f, 0.24f, 0.12f, 6, TERMINAL_ROOF, PLASTER);
  face_panel(b, {-0.3f, 0.15f, -0.75f}, {0, 0, 1}, 1.36f, 0.16f, SKY_GLASS);
  face_panel(b, {-0.3f, 0.17f, -1.15f}, {0, 0, -1}, 1.3f, 0.05f, GLASS);
  for (const f32 x : {-0.65f, 0.05f}) {
    add_box_at(b, {x, 0.12f, -0.53f}, {0.08f, 0.09f, 0.24f}, PLASTER, 0.05f, FaceStyle{TERMINAL_ROOF, 0.55f});
    face_panel(b, {x, 0.13f, -0.29f}, {0, 0, 1}, 0.14f, 0.08f, SKY_GLASS);
    add_box_at(b, {x + 0.14f, 0.15f, -0.37f}, {0.07f, 0.025f, 0.03f}, AIRPORT_STEEL, 0);
  }
  // The control tower.
  add_frustum(b, Transform::translation({0.7f, 0.03f, -0.95f}), 0.08f, 0.06f, 0.75f, 8, PLASTER, 0.05f);
  add_cylinder(b, Transform::translation({0.7f, 0.78f, -0.95f}), 0.13f, 0.04f, 8, CONCRETE, 0, CONCRETE, 0);
  add_cylinder(b, Transform::translation({0.7f, 0.82f, -0.95f}), 0.12f, 0.13f, 8, SKY_GLASS, 0, ROOF_GREY, 0.4f);
  add_box_at(b, {0.7f, 1.04f, -0.95f}, {0.0075f, 0.09f, 0.0075f}, AIRPORT_DARK, 0);
  add_box_at(b, {0.7f, 1.14f, -0.95f}, {0.025f, 0.01f, 0.01f}, RED, 0);
  // Three hangars, their vaults running front to back.
  struct Hangar {
    f32 x;
    Rgb colour;
  };
  constexpr Hangar hangars[] = {{-1.3f, {0.6025f, 0.6219f, 0.6608f}},
                                {1.05f, {0.6290f, 0.6493f, 0.6898f}},
                                {1.4f, {0.6047f, 0.6242f, 0.6632f}}};
  for (const Hangar& h : hangars) {
    add_box_at(b, {h.x, 0.14f, -0.95f}, {0.16f, 0.11f, 0.2f}, h.colour, 0.05f);
    add_vault_roof(b, Transform::yaw(-90 * AIRPORT_DEG).moved_to({h.x, 0.03f, -0.95f}), 0.2f, 0.16f, 0.22f, 0.09f, 4,
                   {0.36f, 0.37f, 0.42f}, h.colour);
    face_panel(b, {h.x, 0.13f, -0.75f}, {0, 0, 1}, 0.26f, 0.18f, AIRPORT_DARK * 1.6f);
  }
  // Two airliners at the piers, noses toward the terminal, and a small plane on the apron.
  for (const f32 x : {-0.75f, 0.15f})
    add_parked_plane(b, Transform::yaw(-90 * AIRPORT_DEG).moved_to({x, 0.03f, -0.35f}));
  const Transform small = Transform::yaw(0.6f).moved_to({1, 0, -0.45f});
  add_cylinder(b, small * Transform::axis_x({-0.16f, 0.11f, 0}), 0.035f, 0.32f, 6, WHITE, 0, WHITE, 0);
  add_cone(b, small * Transform::axis_x({0.16f, 0.11f, 0}), 0.035f, 0.06f, 6, WHITE, 0);
  add_box(b, small * Transform::translation({0, 0.09f, 0}), {0.04f, 0.008f, 0.22f}, WHITE, 0.3f);
  add_box(b, small * Transform::translation({-0.15f, 0.15f, 0}), {0.03f, 0.05f, 0.006f}, RED, 0.6f);
  add_box(b, small * Transform::translation({-0.15f, 0.11f, 0}), {0.03f, 0.006f, 0.08f}, WHITE, 0.3f);
  // The windsock, blowing toward +x.
  add_box_at(b, {1.45f, 0.14f, 0.1f}, {0.006f, 0.11f, 0.006f}, AIRPORT_STEEL, 0);
  add_cone(b, Transform::rotation_z(-70 * AIRPORT_DEG).moved_to({1.45f, 0.25f, 0.1f}), 0.025f, 0.1f, 5, RED * 1.1f, 0);
  // Two fuel tanks with red bands and vents.
  for (const f32 z : {-0.35f, -0.55f}) {
    add_cylinder(b, Transform::translation({-1.3f, 0.03f, z}), 0.08f, 0.12f, 10, WHITE, 0, WHITE * 0.9f, 0);
    add_cylinder(b, Transform::translation({-1.3f, 0.09f, z}), 0.088f, 0.02f, 10, RED * 0.9f, 0.35f, RED * 0.9f, 0.35f);
    add_box_at(b, {-1.244f, 0.175f, z}, {0.01f, 0.025f, 0.01f}, AIRPORT_STEEL, 0);
  }
  add_flat_quad(b, -1.5f, -1.25f, -0.6f, -1.18f, TAXI_Y, TAXIWAY, 0);
}

}  // namespace wq::render
