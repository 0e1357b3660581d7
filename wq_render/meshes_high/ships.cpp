// The trade ship, the transport boat, the warship and the contrail.

#include "wq_render/meshes_high/ships.h"

#include <array>
#include <numbers>

#include "wq_render/meshes_high/parts.h"

namespace wq::render {

namespace {

constexpr f32 SHIPS_DEG = std::numbers::pi_v<f32> / 180;

constexpr Rgb SHIPS_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb SHIPS_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb SHIPS_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb SHIPS_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb DECK{0.46f, 0.47f, 0.5f};
constexpr Rgb SHIPS_YELLOW{0.94f, 0.78f, 0.12f};
constexpr Rgb SHIPS_OLIVE{0.4f, 0.44f, 0.3f};
constexpr FaceStyle SHIPS_OWNER{SHIPS_WHITE, 1};

// A panel on a face of the unturned mesh.
void panel(MeshBuilder& b, Point3 centre, Point3 normal, f32 width, f32 height, f32 lift, Rgb colour, f32 tint) {
  add_panel(b, Transform::identity(), centre, normal, width, height, lift, colour, tint);
}

void add_owner_box(MeshBuilder& b, Point3 at, Point3 half) { add_box_at(b, at, half, SHIPS_WHITE, 1); }

}  // namespace

void build_trade_ship_mesh(MeshBuilder& b) {
  static constexpr std::array<std::array<f32, 2>, 11> HULL{{{1.35f, 0},
                                                             {1.15f, 0.3f},
                                                             {0.8f, 0.47f},
                                                             {-1, 0.47f},
                                                             {-1.3f, 0.36f},
                                                             {-1.35f, 0.15f},
                                                             {-1.35f, -0.15f},
                                                             {-1.3f, -0.36f},
                                                             {-1, -0.47f},
                                                             {0.8f, -0.47f},
                                                             {1.15f, -0.3f}}};
  add_prism(b, HULL, 0, 0.34f, SHIPS_WHITE, 1, DECK, 0.1f);
  for (const f32 side : {-1.0f, 1.0f}) {
    const Point3 normal{0, 0, side};
    panel(b, {-0.1f, 0.24f, 0.47f * side}, normal, 1.8f, 0.035f, 0.006f, SHIPS_WHITE, 0);
    panel(b, {-0.1f, 0.05f, 0.47f * side}, normal, 1.8f, 0.05f, 0.006f, {0.473f, 0.088f, 0.0715f}, 0);
  }
  static constexpr std::array<std::array<f32, 2>, 7> FORECASTLE{
      {{1.28f, 0}, {1.1f, 0.26f}, {0.85f, 0.4f}, {0.7f, 0.4f}, {0.7f, -0.4f}, {0.85f, -0.4f}, {1.1f, -0.26f}}};
  add_prism(b, FORECASTLE, 0.34f, 0.44f, SHIPS_WHITE, 1, DECK, 0.1f);
  add_box_at(b, {1, 0.465f, 0}, {0.05f, 0.025f, 0.08f}, SHIPS_STEEL, 0);
  add_box_at(b, {0.82f, 0.59f, 0}, {0.0125f, 0.15f, 0.0125f}, SHIPS_DARK, 0);

  // Nine stacks of containers, each a lower and an upper one (the front middle stack holds one).
  constexpr std::optional<FaceStyle> none;
  const FaceStyle red{{0.8f, 0.22f, 0.18f}, 0};
  const FaceStyle blue{{0.2f, 0.42f, 0.75f}, 0};
  const FaceStyle orange{{0.88f, 0.52f, 0.16f}, 0};
  const FaceStyle green{{0.25f, 0.55f, 0.3f}, 0};
  const FaceStyle grey{{0.75f, 0.75f, 0.72f}, 0};
  const std::array<std::array<std::optional<FaceStyle>, 2>, 9> stacks{{{red, SHIPS_OWNER},
                                                                         {SHIPS_OWNER, SHIPS_OWNER},
                                                                         {SHIPS_OWNER, grey},
                                                                         {SHIPS_OWNER, SHIPS_OWNER},
                                                                         {SHIPS_OWNER, blue},
                                                                         {red, SHIPS_OWNER},
                                                                         {SHIPS_OWNER, orange},
                                                                         {green, none},
                                                                         {SHIPS_OWNER, SHIPS_OWNER}}};
  usize s = 0;
  for (const f32 x : {-0.35f, 0.05f, 0.45f}) {
    for (const f32 z : {-0.3f, 0.0f, 0.3f}) {
      for (usize tier = 0; tier < 2; ++tier) {
        const auto& c = stacks[s][tier];
        if (c) add_box_at(b, {x, tier == 0 ? 0.41f : 0.55f, z}, {0.17f, 0.07f, 0.135f}, c->colour, c->tint);
      }
      ++s;
    }
  }
  // Two deck cranes, their jibs leaning out over the port side.
  const Transform lean = Transform::rotation_x(-50 * SHIPS_DEG);
  for (const f32 x : {-0.15f, 0.25f}) {
    add_cylinder(b, Transform::translation({x, 0.34f, 0}), 0.03f, 0.5f, 6, SHIPS_YELLOW, 0, SHIPS_YELLOW, 0);
    add_box_turned(b, lean, {x, 0.99284f, -0.22981f}, {0.02f, 0.32f, 0.02f}, SHIPS_YELLOW, 0);
    add_box_at(b, {x, 1.08567f, -0.45963f}, {0.003f, 0.1f, 0.003f}, SHIPS_DARK, 0);
  }
  // The superstructure aft, its window bands, funnel and radar.
  add_owner_box(b, {-0.95f, 0.46f, 0}, {0.17f, 0.12f, 0.35f});
  add_owner_box(b, {-0.95f, 0.68f, 0}, {0.15f, 0.1f, 0.31f});
  add_owner_box(b, {-0.95f, 0.84f, 0}, {0.13f, 0.06f, 0.4f});
  panel(b, {-0.82f, 0.85f, 0}, {1, 0, 0}, 0.7f, 0.05f, 0.006f, SHIPS_GLASS, 0);
  panel(b, {-0.95f, 0.68f, 0.31f}, {0, 0, 1}, 0.24f, 0.04f, 0.006f, SHIPS_GLASS, 0);
  panel(b, {-0.95f, 0.68f, -0.31f}, {0, 0, -1}, 0.24f, 0.04f, 0.006f, SHIPS_GLASS, 0);
  panel(b, {-0.78f, 0.46f, 0}, {1, 0, 0}, 0.5f, 0.04f, 0.006f, SHIPS_GLASS, 0);
  add_cylinder(b, Transform::translation({-1.1f, 0.9f, 0}), 0.07f, 0.26f, 8, SHIPS_WHITE, 1, SHIPS_DARK, 0);
  add_box_at(b, {-0.9f, 1.03f, 0}, {0.01f, 0.13f, 0.01f}, SHIPS_DARK, 0);
  add_box_turned(b, Transform::yaw(-0.4f), {-0.9f, 1.11f, 0}, {0.07f, 0.01f, 0.015f}, SHIPS_STEEL, 0);
  add_box_turned(b, Transform::rotation_z(-30 * SHIPS_DEG), {-1.3f, 0.62f, 0}, {0.09f, 0.035f, 0.05f},
                 Rgb{0.86f, 0.16f, 0.13f} * 0.9f, 0);
}

void build_transport_boat_mesh(MeshBuilder& b) {
  static constexpr std::array<std::array<f32, 2>, 7> HULL{
      {{0.72f, 0.3f}, {0.78f, 0}, {0.72f, -0.3f}, {-0.7f, -0.32f}, {-0.78f, -0.2f}, {-0.78f, 0.2f}, {-0.7f, 0.32f}}};
  add_prism(b, HULL, 0, 0.12f, SHIPS_WHITE, 1, SHIPS_WHITE, 1);
  for (const f32 side : {-1.0f, 1.0f}) {
    panel(b, {0, 0.06f, 0.31f * side}, {0, 0, side}, 1.3f, 0.03f, 0.006f, SHIPS_WHITE, 0);
    add_owner_box(b, {0, 0.19f, 0.29f * side}, {0.68f, 0.07f, 0.025f});
  }
  add_owner_box(b, {-0.72f, 0.19f, 0}, {0.03f, 0.07f, 0.27f});
  // Twelve troops, the two front rows' helmets a little lighter than the rear rows'.
  for (const f32 x : {0.32f, 0.15f, -0.02f, -0.19f}) {
    const FaceStyle top{SHIPS_OLIVE * (x > 0.1f ? 0.8f : 0.7f), 0};
    for (const f32 z : {-0.15f, 0.0f, 0.15f}) add_box_at(b, {x, 0.17f, z}, {0.0325f, 0.05f, 0.0325f}, SHIPS_OLIVE, 0, top);
  }
  add_box_at(b, {-0.28f, 0.28f, 0}, {0.01f, 0.06f, 0.25f}, SHIPS_DARK, 0);
  add_box_at(b, {-0.02f, 0.28f, 0}, {0.01f, 0.06f, 0.25f}, SHIPS_DARK, 0);
  add_box_at(b, {-0.15f, 0.3575f, 0}, {0.17f, 0.0175f, 0.27f}, {0.6f, 0.58f, 0.44f}, 0);
  add_box_turned(b, Transform::rotation_z(-25 * SHIPS_DEG), {0.90126f, 0.05548f, 0}, {0.2f, 0.02f, 0.26f}, SHIPS_WHITE, 1);
  for (const f32 z : {-0.25f, 0.25f}) {
    add_box_at(b, {0.78f, 0.24f, z}, {0.01f, 0.14f, 0.01f}, SHIPS_STEEL, 0);
    add_box_turned(b, Transform::rotation_z(35 * SHIPS_DEG), {0.94f, 0.3f, z}, {0.008f, 0.14f, 0.008f}, SHIPS_DARK, 0);
  }
  add_owner_box(b, {-0.56f, 0.24f, 0}, {0.11f, 0.12f, 0.13f});
  panel(b, {-0.45f, 0.3f, 0}, {1, 0, 0}, 0.2f, 0.06f, 0.006f, SHIPS_GLASS, 0);
  panel(b, {-0.56f, 0.3f, 0.13f}, {0, 0, 1}, 0.14f, 0.06f, 0.006f, SHIPS_GLASS, 0);
  panel(b, {-0.56f, 0.3f, -0.13f}, {0, 0, -1}, 0.14f, 0.06f, 0.006f, SHIPS_GLASS, 0);
  add_box_at(b, {-0.66f, 0.4f, 0.08f}, {0.015f, 0.04f, 0.015f}, SHIPS_DARK, 0);
  add_box_at(b, {-0.62f, 0.5f, -0.08f}, {0.006f, 0.14f, 0.006f}, SHIPS_DARK, 0);
  add_owner_box(b, {-0.56f, 0.595f, -0.08f}, {0.06f, 0.035f, 0.004f});
}

void build_warship_mesh(MeshBuilder& b) {
  constexpr Rgb mount{0.414f, 0.423f, 0.45f};
  constexpr Rgb turret{0.558f, 0.576f, 0.612f};
  constexpr FaceStyle turret_top{{0.496f, 0.512f, 0.544f}, 0};
  static constexpr std::array<std::array<f32, 2>, 11> HULL{{{1.4f, 0},
                                                             {1.05f, 0.22f},
                                                             {0.6f, 0.34f},
                                                             {-0.85f, 0.34f},
                                                             {-1.3f, 0.28f},
                                                             {-1.38f, 0.12f},
                                                             {-1.38f, -0.12f},
                                                             {-1.3f, -0.28f},
                                                             {-0.85f, -0.34f},
                                                             {0.6f, -0.34f},
                                                             {1.05f, -0.22f}}};
  add_prism(b, HULL, 0, 0.3f, SHIPS_WHITE, 1, DECK, 0.1f);
  for (const f32 side : {-1.0f, 1.0f}) {
    const Point3 normal{0, 0, side};
    panel(b, {-0.12f, 0.2f, 0.34f * side}, normal, 1.45f, 0.03f, 0.006f, SHIPS_WHITE, 0);
    panel(b, {-0.12f, 0.05f, 0.34f * side}, normal, 1.45f, 0.045f, 0.006f, {0.28f, 0.28f, 0.308f}, 0);
  }
  static constexpr std::array<std::array<f32, 2>, 7> FORECASTLE{
      {{1.28f, 0}, {1, 0.18f}, {0.6f, 0.3f}, {0.25f, 0.3f}, {0.25f, -0.3f}, {0.6f, -0.3f}, {1, -0.18f}}};
  add_prism(b, FORECASTLE, 0.3f, 0.4f, SHIPS_WHITE, 1, DECK, 0.1f);
  add_box_at(b, {1.05f, 0.415f, 0}, {0.04f, 0.015f, 0.06f}, {0.368f, 0.376f, 0.4f}, 0);
  // Two turrets, the second a step higher and aft on its barbette; barrels raised 12 degrees.
  const Transform raised = Transform::from_axes({0.978148f, 0.207912f, 0}, {-0.207912f, 0.978148f, 0}, {0, 0, 1}, {});
  auto gun_turret = [&](Point3 ring, Point3 house, Point3 barrel) {
    add_cylinder(b, Transform::translation(ring), 0.16f, 0.04f, 8, mount, 0, mount, 0);
    add_box_at(b, house, {0.13f, 0.055f, 0.12f}, turret, 0, turret_top);
    for (const f32 z : {-0.06f, 0.06f}) {
      add_box_turned(b, raised, {barrel.x, barrel.y, z}, {0.2f, 0.018f, 0.018f}, SHIPS_DARK, 0);
    }
  };
  gun_turret({0.9f, 0.4f, 0}, {0.87f, 0.495f, 0}, {1.19563f, 0.561582f, 0});
  add_cylinder(b, Transform::translation({0.5f, 0.4f, 0}), 0.15f, 0.1f, 8, SHIPS_WHITE, 1, SHIPS_WHITE, 1);
  gun_turret({0.5f, 0.5f, 0}, {0.47f, 0.595f, 0}, {0.79563f, 0.661582f, 0});
  add_owner_box(b, {-0.25f, 0.41f, 0}, {0.4f, 0.11f, 0.2f});
  add_owner_box(b, {0, 0.62f, 0}, {0.2f, 0.1f, 0.15f});
  add_owner_box(b, {0, 0.79f, 0}, {0.14f, 0.07f, 0.22f});
  const Transform bridge = Transform::translation({0, 0.8f, 0});
  add_panel(b, bridge, {0.14f, 0, 0}, {1, 0, 0}, 0.38f, 0.06f, 0.006f, SHIPS_GLASS, 0);
  add_panel(b, bridge, {0, 0, 0.22f}, {0, 0, 1}, 0.24f, 0.06f, 0.006f, SHIPS_GLASS, 0);
  add_panel(b, bridge, {0, 0, -0.22f}, {0, 0, -1}, 0.24f, 0.06f, 0.006f, SHIPS_GLASS, 0);
  add_box_at(b, {-0.15f, 1.11f, 0}, {0.015f, 0.25f, 0.015f}, SHIPS_DARK, 0);
  add_box_at(b, {-0.15f, 1.13f, 0}, {0.06f, 0.01f, 0.06f}, SHIPS_STEEL, 0);
  add_box_turned(b, Transform::from_axes({0.877583f, 0, -0.479426f}, {0, 1, 0}, {0.479426f, 0, 0.877583f}, {}),
                 {-0.15f, 1.375f, 0}, {0.15f, 0.015f, 0.02f}, SHIPS_STEEL, 0);
  add_box_turned(b, Transform::from_axes({0.825336f, 0, 0.564642f}, {0, 1, 0}, {-0.564642f, 0, 0.825336f}, {}),
                 {-0.15f, 1.21f, 0}, {0.09f, 0.01f, 0.015f}, SHIPS_STEEL, 0);
  // The funnel, raked 10 degrees aft, and its cap 0.36 up its axis.
  const Transform rake = Transform::from_axes({0.984808f, 0.173648f, 0}, {-0.173648f, 0.984808f, 0}, {0, 0, 1}, {});
  add_cylinder(b, rake.moved_to({-0.45f, 0.52f, 0}), 0.09f, 0.4f, 8, SHIPS_WHITE, 1, SHIPS_DARK, 0);
  add_cylinder(b, rake.moved_to({-0.512513f, 0.874531f, 0}), 0.095f, 0.06f, 8, SHIPS_DARK, 0, SHIPS_DARK, 0);
  add_box_at(b, {-0.7f, 0.67f, 0}, {0.0125f, 0.15f, 0.0125f}, SHIPS_DARK, 0);
  for (const f32 x : {-0.6f, -0.42f, -0.24f}) {
    for (const f32 z : {-0.18f, 0.18f}) {
      add_box_at(b, {x, 0.545f, z}, {0.05f, 0.025f, 0.025f}, SHIPS_WHITE, 0, FaceStyle{{0.774f, 0.144f, 0.117f}, 0});
    }
  }
  // The helicopter pad on the quarterdeck: the pad, its white border and the letter H.
  add_flat_quad(b, -1.3f, -0.25f, -0.8f, 0.25f, 0.302f, {0.3f, 0.29f, 0.3f}, 0);
  add_flat_quad(b, -1.27f, -0.22f, -0.83f, -0.2f, 0.304f, SHIPS_WHITE, 0);
  add_flat_quad(b, -1.27f, 0.2f, -0.83f, 0.22f, 0.304f, SHIPS_WHITE, 0);
  add_flat_quad(b, -1.27f, -0.22f, -1.25f, 0.22f, 0.304f, SHIPS_WHITE, 0);
  add_flat_quad(b, -0.85f, -0.22f, -0.83f, 0.22f, 0.304f, SHIPS_WHITE, 0);
  add_flat_quad(b, -1.12f, -0.1f, -1.1f, 0.1f, 0.304f, SHIPS_WHITE, 0);
  add_flat_quad(b, -1, -0.1f, -0.98f, 0.1f, 0.304f, SHIPS_WHITE, 0);
  add_flat_quad(b, -1.1f, -0.01f, -1, 0.01f, 0.304f, SHIPS_WHITE, 0);
}

void build_contrail_mesh(MeshBuilder& b) {
  const Point3 below{-1, -1, 0};
  add_triangle(b, {0, 0, -0.05f}, {0, 0, 0.05f}, {-1.4f, 0, 0.06f}, below, SHIPS_WHITE, 0);
  add_triangle(b, {0, 0, -0.05f}, {-1.4f, 0, 0.06f}, {-1.4f, 0, -0.06f}, below, SHIPS_WHITE, 0);
  add_triangle(b, {-1.4f, 0, -0.06f}, {-1.4f, 0, 0.06f}, {-2.5f, 0, 0}, below, SHIPS_WHITE, 0);
}

}  // namespace wq::render
