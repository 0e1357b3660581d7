// The defence post, the SAM launcher and the SAM battery, with their radar tower, launcher truck
// and control bunker.

#include "wq_render/meshes_high/defence_sites.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb DEFENCE_SITES_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb DEFENCE_SITES_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb DEFENCE_SITES_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb DEFENCE_SITES_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb DOOR{0.28f, 0.28f, 0.308f};
constexpr Rgb DEFENCE_SITES_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb DEFENCE_SITES_ROOF_GREY{0.3f, 0.29f, 0.3f};
constexpr Rgb DEFENCE_SITES_PLASTER{0.9f, 0.87f, 0.8f};
constexpr Rgb DEFENCE_SITES_OLIVE{0.4f, 0.44f, 0.3f};
constexpr f32 DEGREE = 0.017453292f;

// The local y axis laid along −z (the base at `origin`, the top cap toward −z).
Transform axis_minus_z(Point3 origin) { return Transform::from_axes({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, origin); }

}  // namespace

void add_radar_tower(MeshBuilder& b, f32 cx, f32 cz, RadarHead head) {
  for (const f32 dz : {-0.1f, 0.1f}) {
    for (const f32 dx : {-0.1f, 0.1f}) add_box_at(b, {cx + dx, 0.305f, cz + dz}, {0.015f, 0.275f, 0.015f}, DEFENCE_SITES_STEEL, 0);
  }
  add_box_at(b, {cx, 0.6f, cz}, {0.16f, 0.02f, 0.16f}, DEFENCE_SITES_STEEL * 0.9f, 0);
  add_box_at(b, {cx, 0.69f, cz}, {0.1f, 0.07f, 0.1f}, DEFENCE_SITES_PLASTER, 0.05f, FaceStyle{DEFENCE_SITES_ROOF_GREY, 0.5f});
  add_box_at(b, {cx, 0.81f, cz}, {0.015f, 0.05f, 0.015f}, DEFENCE_SITES_STEEL, 0);
  if (head == RadarHead::Dish) {
    add_frustum(b, Transform::translation({cx, 0.9f, cz}) * Transform::rotation_z(-60 * DEGREE), 0.03f, 0.2f, 0.08f, 8,
                DEFENCE_SITES_WHITE, 0);
    add_box_at(b, {cx, 0.89f, cz}, {0.01f, 0.03f, 0.01f}, DEFENCE_SITES_DARK, 0);
  } else {
    add_box(b, Transform::translation({cx, 0.91f, cz}) * Transform::yaw(-0.7f), {0.2f, 0.05f, 0.01f}, DEFENCE_SITES_WHITE, 0);
  }
}

f32 next_truck_shade(u32& state) { return 0.95f + 0.1f * draw_unit(layout_draw(state)); }

void add_launcher_truck(MeshBuilder& b, Point3 base, f32 lift, f32 yaw, f32 shade) {
  const Transform frame = Transform::translation(base) * Transform::yaw(yaw);
  auto at = [&](Point3 p) { return frame * Transform::translation(p); };
  const Rgb body = DEFENCE_SITES_OLIVE * shade;
  add_box(b, at({0, 0.14f + lift, 0}), {0.375f, 0.05f, 0.15f}, body * 0.8f, 0.2f);
  add_box(b, at({0.27f, 0.29f + lift, 0}), {0.1f, 0.1f, 0.15f}, body, 0.5f, FaceStyle{body * 0.9f, 0.5f});
  add_panel(b, frame, {0.37f, 0.31f + lift, 0}, {1, 0, 0}, 0.24f, 0.08f, 0.006f, DEFENCE_SITES_GLASS, 0);
  for (const f32 x : {0.27f, -0.05f, -0.27f}) {
    const f32 y = 0.09f + lift;
    add_cylinder(b, frame * axis_minus_z({x, y, -0.14f}), 0.07f, 0.04f, 6, DEFENCE_SITES_DARK, 0, DEFENCE_SITES_DARK, 0);
    add_cylinder(b, frame * Transform::axis_z({x, y, 0.14f}), 0.07f, 0.04f, 6, DEFENCE_SITES_DARK, 0, DEFENCE_SITES_DARK, 0);
  }
  const Transform rail = frame * Transform::translation({-0.2f, 0.24f + lift, 0}) * Transform::rotation_z(-40 * DEGREE);
  add_box(b, rail * Transform::translation({0, 0.2f, 0}), {0.025f, 0.24f, 0.16f}, DEFENCE_SITES_STEEL * 0.8f, 0.3f);
  static constexpr std::array<Point3, 4> TUBES{
      {{0.04f, -0.05f, -0.07f}, {0.04f, -0.05f, 0.07f}, {0.13f, -0.05f, -0.07f}, {0.13f, -0.05f, 0.07f}}};
  for (const Point3& p : TUBES) {
    add_cylinder(b, rail * Transform::translation(p), 0.035f, 0.55f, 6, DEFENCE_SITES_STEEL, 0.4f, DEFENCE_SITES_STEEL, 0.4f);
  }
}

void add_control_bunker(MeshBuilder& b, const ControlBunker& k) {
  const Point3 h = k.half;
  add_box_at(b, {k.cx, k.y0 + h.y, k.cz}, h, k.colour, 0.05f, FaceStyle{DEFENCE_SITES_ROOF_GREY, 0});
  add_box_at(b, {k.cx, k.y0 + 2 * h.y + 0.02f, k.cz}, {h.x + 0.03f, 0.02f, h.z + 0.03f}, DEFENCE_SITES_CONCRETE * 0.85f, 0);
  add_panel(b, Transform::identity(), {k.cx, k.stripe_y, k.cz + h.z}, {0, 0, 1}, k.stripe_width, 0.03f, 0.006f, DEFENCE_SITES_WHITE,
            0.9f);
  add_panel(b, Transform::identity(), {k.cx + h.x, k.door_y, k.cz}, {1, 0, 0}, k.door_width, k.door_height, 0.006f,
            DOOR, 0);
  add_box_at(b, k.antenna_centre, k.antenna_half, DEFENCE_SITES_DARK, 0);
  add_frustum(b, Transform::translation(k.dish_base) * Transform::rotation_z(-55 * DEGREE), 0.02f, k.dish_radius,
              k.dish_length, 8, DEFENCE_SITES_WHITE, 0);
  add_box_at(b, k.dish_base - Point3{0, k.post_half, 0}, {0.01f, k.post_half, 0.01f}, DEFENCE_SITES_STEEL, 0);
}

void build_defense_post_mesh(MeshBuilder& b) {
  constexpr Rgb STONE{0.7303f, 0.7106f, 0.6711f};
  constexpr FaceStyle STONE_TOP{{0.6573f, 0.6395f, 0.6040f}, 0.1f};
  constexpr Rgb TOWER_STONE{0.7522f, 0.7319f, 0.6912f};
  constexpr Rgb TOWER_CAP{0.6208f, 0.6040f, 0.5704f};
  constexpr Rgb KEEP_STONE{0.7668f, 0.7461f, 0.7047f};
  constexpr f32 T = 0.1f;
  static constexpr std::array<f32, 5> MERLONS{-0.56f, -0.28f, 0, 0.28f, 0.56f};
  const Point3 merlon{0.045f, 0.035f, 0.045f};

  // Curtain walls, −z, +z, −x, +x, each followed by its merlons.
  for (const f32 z : {-0.72f, 0.72f}) {
    add_box_at(b, {0, 0.18f, z}, {0.72f, 0.18f, 0.05f}, STONE, T, STONE_TOP);
    for (const f32 m : MERLONS) add_box_at(b, {m, 0.395f, z}, merlon, STONE, T);
  }
  for (const f32 x : {-0.72f, 0.72f}) {
    add_box_at(b, {x, 0.18f, 0}, {0.05f, 0.18f, 0.72f}, STONE, T, STONE_TOP);
    for (const f32 m : MERLONS) add_box_at(b, {x, 0.395f, m}, merlon, STONE, T);
  }
  // Corner towers.
  for (const f32 tz : {-0.72f, 0.72f}) {
    for (const f32 tx : {-0.72f, 0.72f}) {
      add_cylinder(b, Transform::translation({tx, 0, tz}), 0.17f, 0.55f, 8, TOWER_STONE, T, TOWER_CAP, T);
      for (u32 k = 0; k < 6; ++k) {
        const f32 a = step_angle(k, 6);
        const Point3 at{tx + 0.14f * std::cos(a), 0.58f, tz + 0.14f * std::sin(a)};
        add_box(b, Transform::translation(at) * Transform::yaw(a), {0.03f, 0.03f, 0.03f}, STONE, T);
      }
      add_panel(b, Transform::identity(), {tx, 0.3f, tz + 0.17f}, {0, 0, 1}, 0.03f, 0.09f, 0.006f, DEFENCE_SITES_GLASS, 0);
    }
  }
  // Keep.
  add_box_at(b, {0, 0.275f, 0}, {0.25f, 0.275f, 0.25f}, KEEP_STONE, T, STONE_TOP);
  add_box_at(b, {0, 0.68f, 0}, {0.18f, 0.13f, 0.18f}, KEEP_STONE, T, FaceStyle{DEFENCE_SITES_ROOF_GREY, 0.5f});
  for (const f32 z : {-0.15f, 0.15f}) {
    for (const f32 x : {-0.15f, 0.15f}) add_box_at(b, {x, 0.84f, z}, {0.03f, 0.03f, 0.03f}, STONE, T);
  }
  static constexpr std::array<Point3, 4> KEEP_FACES{{{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
  for (const Point3& n : KEEP_FACES) {
    add_panel(b, Transform::identity(), Point3{n.x * 0.18f, 0.7f, n.z * 0.18f}, n, 0.04f, 0.1f, 0.006f, DEFENCE_SITES_GLASS, 0);
  }
  // Flag.
  add_box_at(b, {0, 1.02f, 0}, {0.01f, 0.21f, 0.01f}, DEFENCE_SITES_DARK, 0);
  add_box_at(b, {0.11f, 1.16f, 0}, {0.1f, 0.06f, 0.006f}, DEFENCE_SITES_WHITE, 1);
  // Gate with its two towers, and the path out of it.
  add_panel(b, Transform::identity(), {0.77f, 0.16f, 0}, {1, 0, 0}, 0.2f, 0.3f, 0.006f, DOOR, 0);
  for (const f32 z : {-0.17f, 0.17f}) {
    add_cylinder(b, Transform::translation({0.76f, 0, z}), 0.08f, 0.5f, 6, STONE, T, TOWER_CAP, T);
  }
  add_flat_quad(b, 0.78f, -0.1f, 1.05f, 0.1f, 0.012f, {0.64f, 0.54f, 0.4f}, 0.1f);
}

void build_sam_launcher_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.015f, 0}, {0.85f, 0.015f, 0.75f}, DEFENCE_SITES_CONCRETE * 0.95f, 0.15f);
  add_radar_tower(b, -0.55f, 0, RadarHead::Dish);
  u32 state = 0xD4B775BCu;
  for (const f32 z : {-0.4f, 0.4f}) add_launcher_truck(b, {0.15f, 0, z}, 0, 0, next_truck_shade(state));
}

void build_sam_battery_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.015f, 0}, {1.1f, 0.015f, 0.95f}, DEFENCE_SITES_CONCRETE * 0.95f, 0.15f);
  // Radome.
  add_cylinder(b, Transform::translation({-0.7f, 0.03f, -0.35f}), 0.24f, 0.3f, 10, DEFENCE_SITES_PLASTER, 0.05f, DEFENCE_SITES_PLASTER, 0.05f);
  add_panel(b, Transform::identity(), {-0.7f, 0.18f, -0.11f}, {0, 0, 1}, 0.12f, 0.05f, 0.006f, DEFENCE_SITES_GLASS, 0);
  add_sphere(b, {-0.7f, 0.5f, -0.35f}, 0.26f, 5, 10, DEFENCE_SITES_WHITE, 0);
  add_radar_tower(b, -0.7f, 0.45f, RadarHead::Bar);
  // Three dug-in launchers, the outer two turned toward the middle line.
  struct Emplacement {
    Point3 at;
    f32 yaw;
  };
  static constexpr std::array<Emplacement, 3> EMPLACEMENTS{
      {{{0.35f, 0, -0.6f}, 0.35f}, {{0.55f, 0, 0}, 0}, {{0.35f, 0, 0.6f}, -0.35f}}};
  constexpr Rgb SANDBAG{0.576f, 0.486f, 0.36f};
  constexpr FaceStyle SANDBAG_TOP{{0.352f, 0.48f, 0.24f}, 0};
  u32 state = 0x1BCFEE37u;
  for (u32 k = 0; k < EMPLACEMENTS.size(); ++k) {
    // The sandbags stand square to the site (they keep within its fence); only the truck turns.
    const Emplacement& e = EMPLACEMENTS[k];
    auto bags = [&](Point3 at, Point3 half) { add_box_at(b, e.at + at, half, SANDBAG, 0, SANDBAG_TOP); };
    bags({-0.1f, 0.09f, -0.26f}, {0.4f, 0.06f, 0.05f});
    bags({-0.1f, 0.09f, 0.26f}, {0.4f, 0.06f, 0.05f});
    bags({-0.5f, 0.09f, 0}, {0.05f, 0.06f, 0.31f});
    const f32 shade = next_truck_shade(state) * (1 - 0.04f * static_cast<f32>(k));
    add_launcher_truck(b, e.at, 0.03f, e.yaw, shade);
  }
  add_control_bunker(b, SAM_BATTERY_BUNKER);
  add_box_at(b, {-0.15f, 0.09f, 0.75f}, {0.13f, 0.06f, 0.07f}, DEFENCE_SITES_OLIVE * 0.9f, 0.2f, FaceStyle{DEFENCE_SITES_OLIVE * 0.8f, 0.2f});
  add_fence(b, -1.07f, -0.92f, 1.07f, 0.92f, 0.13f, 0.36f);
  add_flat_quad(b, 1.07f, -0.12f, 1.1f, 0.12f, 0.035f, {0.704f, 0.594f, 0.44f}, 0.1f);
}

}  // namespace wq::render
