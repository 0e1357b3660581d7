// The train, the transport plane, the army truck, the bunker, the smoke puff and the flash.

#include "wq_render/meshes_high/vehicles.h"

#include <array>
#include <cmath>
#include <vector>

#include "wq_render/meshes_high/parts.h"

namespace wq::render {

namespace {

constexpr f32 VEHICLES_TAU = 6.2831855f;
constexpr f32 VEHICLES_DEG = VEHICLES_TAU / 360;

constexpr Rgb VEHICLES_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb VEHICLES_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb VEHICLES_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb VEHICLES_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb VEHICLES_RED{0.86f, 0.16f, 0.13f};
constexpr Rgb VEHICLES_LAMP{1, 0.9f, 0.55f};
constexpr Rgb FRAME{0.26f, 0.26f, 0.286f};

constexpr f32 VEHICLES_PANEL_LIFT = 0.006f;

// A panel on the frame placed at `at` (a pure translation).
void panel_at(MeshBuilder& b, Point3 at, Point3 origin, Point3 normal, f32 width, f32 height, Rgb colour,
              f32 tint = 0, f32 lift = VEHICLES_PANEL_LIFT) {
  add_panel(b, Transform::translation(at), origin, normal, width, height, lift, colour, tint);
}

// The local y axis laid along −z.
Transform along_minus_z(Point3 origin) { return Transform::from_axes({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, origin); }

// A wheel face: a fan of n triangles round `centre` in the plane z = centre.z, its first rim point
// toward +x, turning toward +y (up) or −y, facing −z or +z (`facing_z`).
void wheel_fan(MeshBuilder& b, Point3 centre, f32 radius, u32 n, bool turn_up, f32 facing_z, Rgb colour) {
  std::vector<Point3> rim;
  for (u32 k = 0; k < n; ++k) {
    const f32 a = step_angle(k, n);
    rim.push_back(centre + Point3{radius * std::cos(a), (turn_up ? 1.0f : -1.0f) * radius * std::sin(a), 0});
  }
  add_fan(b, centre, rim, centre - Point3{0, 0, facing_z}, colour, 0);
}

void carriage(MeshBuilder& b, f32 cx) {
  constexpr Rgb body{0.6f, 0.58f, 0.44f};
  add_box_at(b, {cx, 0.15f, 0}, {0.35f, 0.03f, 0.19f}, FRAME, 0);
  add_box_at(b, {cx, 0.21f, 0}, {0.34f, 0.03f, 0.2f}, {0.616f, 0.363f, 0.297f}, 0.1f);
  add_box_at(b, {cx, 0.31f, 0}, {0.3f, 0.07f, 0.17f}, body, 0.85f);
  add_tent(b, Transform::translation({cx, 0, 0}), 0.3f, 0.17f, 0.38f, 0.07f, body, 0.85f, body, 0.85f);
  for (const auto& [x, z] : {std::array{-0.16f, 0.17f}, {-0.16f, -0.17f}, {0.16f, 0.17f}, {0.16f, -0.17f}}) {
    panel_at(b, {cx, 0.31f, 0}, {x, 0, z}, {0, 0, z > 0 ? 1.0f : -1.0f}, 0.012f, 0.14f, VEHICLES_DARK);
  }
  for (const f32 z : {-0.195f, 0.195f}) {
    for (const f32 x : {cx - 0.24f, cx + 0.24f}) wheel_fan(b, {x, 0.13f, z}, 0.07f, 6, z < 0, z, VEHICLES_DARK);
  }
  add_box_at(b, {cx + 0.38f, 0.215f, 0}, {0.04f, 0.015f, 0.015f}, VEHICLES_DARK, 0);
}

}  // namespace

void build_train_mesh(MeshBuilder& b) {
  constexpr Rgb cab{0.5f, 0.5f, 0.5f};
  constexpr Rgb cab_top{0.3f, 0.29f, 0.3f};
  add_box_at(b, {1.06f, 0.155f, 0}, {0.44f, 0.035f, 0.18f}, FRAME, 0);
  add_cylinder(b, Transform::axis_x({0.78f, 0.42f, 0}), 0.15f, 0.64f, 8, {0.3f, 0.31f, 0.33f}, 0.15f,
               {0.3f, 0.31f, 0.33f}, 0.15f);
  add_cylinder(b, Transform::axis_x({1.36f, 0.42f, 0}), 0.16f, 0.12f, 6, {0.24f, 0.248f, 0.264f}, 0,
               {0.24f, 0.248f, 0.264f}, 0);
  add_box_at(b, {1.1f, 0.28f, 0}, {0.3f, 0.09f, 0.11f}, {0.27f, 0.279f, 0.297f}, 0);
  add_frustum(b, Transform::translation({1.4f, 0.54f, 0}), 0.035f, 0.05f, 0.2f, 6, VEHICLES_DARK, 0);
  add_sphere(b, {1.1f, 0.56f, 0}, 0.07f, 3, 6, {0.78f, 0.62f, 0.28f}, 0);
  add_box_at(b, {0.74f, 0.42f, 0}, {0.13f, 0.23f, 0.2f}, cab, 0.55f, FaceStyle{cab_top, 0});
  add_box_at(b, {0.74f, 0.6625f, 0}, {0.15f, 0.0125f, 0.23f}, cab_top, 0);
  const Point3 windows{0.74f, 0.5f, 0};
  panel_at(b, windows, {0.13f, 0.05f, 0}, {1, 0, 0}, 0.3f, 0.08f, VEHICLES_GLASS);
  panel_at(b, windows, {0, 0, 0.2f}, {0, 0, 1}, 0.18f, 0.1f, VEHICLES_GLASS);
  panel_at(b, windows, {0, 0, -0.2f}, {0, 0, -1}, 0.18f, 0.1f, VEHICLES_GLASS);
  panel_at(b, windows, {-0.13f, 0, 0}, {-1, 0, 0}, 0.3f, 0.1f, VEHICLES_GLASS);
  static constexpr std::array<std::array<f32, 2>, 3> cowcatcher{{{1.5f, -0.2f}, {1.5f, 0.2f}, {1.64f, 0}}};
  add_prism(b, cowcatcher, 0.03f, 0.15f, VEHICLES_RED, 0, {0.774f, 0.144f, 0.117f}, 0);
  add_box_at(b, {1.5f, 0.18f, 0}, {0.02f, 0.06f, 0.2f}, VEHICLES_RED, 0);
  add_box_at(b, {1.52f, 0.535f, 0}, {0.025f, 0.035f, 0.035f}, VEHICLES_LAMP, 0);
  // The driving wheels and coupling rod of each side, the left (−z) first.
  for (const f32 s : {-1.0f, 1.0f}) {
    for (const f32 x : {0.72f, 0.98f, 1.24f}) {
      const Point3 at{x, 0.13f, 0.18f * s};
      add_cylinder(b, s < 0 ? along_minus_z(at) : Transform::axis_z(at), 0.115f, 0.035f, 6, VEHICLES_DARK, 0,
                   {0.32f, 0.32f, 0.352f}, 0);
      wheel_fan(b, {x, 0.13f, 0.219f * s}, 0.0368f, 4, s < 0, s, VEHICLES_STEEL);
    }
    add_box_at(b, {0.98f, 0.125f, 0.225f * s}, {0.3f, 0.01f, 0.006f}, VEHICLES_STEEL, 0);
  }
  // The tender.
  add_box_at(b, {0.34f, 0.15f, 0}, {0.23f, 0.03f, 0.18f}, FRAME, 0);
  add_box_at(b, {0.34f, 0.33f, 0}, {0.22f, 0.15f, 0.2f}, cab, 0.55f, FaceStyle{{0.16f, 0.16f, 0.176f}, 0});
  add_box_at(b, {0.34f, 0.51f, 0}, {0.15f, 0.03f, 0.14f}, {0.14f, 0.14f, 0.154f}, 0);
  add_box_at(b, {0.6f, 0.215f, 0}, {0.03f, 0.015f, 0.015f}, VEHICLES_DARK, 0);
  for (const f32 z : {-0.185f, 0.185f}) {
    for (const f32 x : {0.2f, 0.48f}) wheel_fan(b, {x, 0.13f, z}, 0.07f, 6, z < 0, z, VEHICLES_DARK);
  }
  carriage(b, -0.32f);
  carriage(b, -1.1f);
}

void build_plane_mesh(MeshBuilder& b) {
  constexpr Rgb edge{0.744f, 0.768f, 0.816f};
  add_cylinder(b, Transform::axis_x({-0.55f, 0, 0}), 0.16f, 1.35f, 8, VEHICLES_WHITE, 1, VEHICLES_WHITE, 1);
  add_frustum(b, Transform::axis_x({0.8f, 0, 0}), 0.16f, 0.06f, 0.32f, 8, VEHICLES_WHITE, 1);
  const Transform tail =
      Transform::from_axes({0.139173f, 0.990268f, 0}, {-0.990268f, 0.139173f, 0}, {0, 0, 1}, {-0.55f, 0.02f, 0});
  add_frustum(b, tail, 0.15f, 0.05f, 0.5f, 8, VEHICLES_WHITE, 1);
  add_box_at(b, {0.86f, 0.095f, 0}, {0.07f, 0.035f, 0.15f}, VEHICLES_GLASS, 0);
  for (const f32 z : {-0.16f, 0.16f}) {
    for (const f32 x : {0.5f, 0.28f, 0.06f, -0.16f, -0.38f}) {
      panel_at(b, {}, {x, 0.05f, z}, {0, 0, z > 0 ? 1.0f : -1.0f}, 0.06f, 0.06f, VEHICLES_GLASS);
    }
  }
  panel_at(b, {}, {-0.1f, 0, 0.16f}, {0, 0, 1}, 1.1f, 0.03f, VEHICLES_WHITE);
  panel_at(b, {}, {-0.1f, 0, -0.16f}, {0, 0, -1}, 1.1f, 0.03f, VEHICLES_WHITE);
  add_box_at(b, {-0.05f, 0.14f, 0}, {0.22f, 0.02f, 1.05f}, VEHICLES_WHITE, 1);
  panel_at(b, {}, {0.17f, 0.14f, 0}, {1, 0, 0}, 1.94f, 0.032f, edge);
  add_box_at(b, {-0.05f, 0.165f, 0}, {0.25f, 0.025f, 0.18f}, VEHICLES_WHITE, 1);
  for (const f32 e : {-0.55f, 0.55f}) {
    add_box_at(b, {-0.02f, 0.1425f, e < 0 ? -1.05f : 1.05f}, {0.15f, 0.0225f, 0.08f}, VEHICLES_WHITE, 1);
    add_cylinder(b, Transform::axis_x({-0.15f, 0.04f, e}), 0.09f, 0.55f, 8, VEHICLES_STEEL, 0, VEHICLES_STEEL, 0);
    add_frustum(b, Transform::axis_x({0.4f, 0.04f, e}), 0.09f, 0.07f, 0.06f, 8, VEHICLES_DARK, 0);
    add_cone(b, Transform::axis_x({0.46f, 0.04f, e}), 0.035f, 0.08f, 6, {0.3f, 0.3f, 0.33f}, 0);
    const Point3 hub{0.47f, 0.04f, e};
    for (u32 k = 0; k < 3; ++k) {
      const f32 a = static_cast<f32>(k) * 120 * VEHICLES_DEG;
      const Point3 y{0, std::cos(a), std::sin(a)};
      add_box(b, Transform::from_axes({1, 0, 0}, y, {0, -std::sin(a), std::cos(a)}, hub + y * 0.12f),
              {0.008f, 0.12f, 0.02f}, VEHICLES_DARK, 0);
    }
  }
  add_box_at(b, {-0.9f, 0.33f, 0}, {0.15f, 0.25f, 0.0225f}, VEHICLES_WHITE, 1);
  panel_at(b, {-0.9f, 0.34f, 0}, {-0.05f, 0, 0.0225f}, {0, 0, 1}, 0.16f, 0.36f, VEHICLES_WHITE);
  panel_at(b, {-0.9f, 0.34f, 0}, {-0.05f, 0, -0.0225f}, {0, 0, -1}, 0.16f, 0.36f, VEHICLES_WHITE);
  add_box_at(b, {-0.92f, 0.595f, 0}, {0.13f, 0.015f, 0.4f}, VEHICLES_WHITE, 1);
  // The propeller discs, last: translucent, facing forward.
  for (const f32 e : {-0.55f, 0.55f}) {
    const Point3 centre{0.48f, 0.04f, e};
    std::vector<Point3> rim;
    for (u32 k = 0; k < 12; ++k) {
      const f32 a = step_angle(k, 12);
      rim.push_back(centre + Point3{0, -0.24f * std::cos(a), 0.24f * std::sin(a)});
    }
    add_fan(b, centre, rim, centre - Point3{1, 0, 0}, edge, -0.3f);
  }
}

void build_truck_mesh(MeshBuilder& b) {
  constexpr Rgb olive{0.4f, 0.44f, 0.3f};
  add_box_at(b, {-0.02f, 0.12f, 0}, {0.75f, 0.1f, 0.3f}, VEHICLES_DARK, 0);
  for (const f32 z : {-0.31f, 0.31f}) {
    for (const f32 x : {0.55f, -0.2f, -0.5f}) wheel_fan(b, {x, 0.12f, z}, 0.14f, 6, z < 0, z, VEHICLES_DARK);
  }
  add_box_at(b, {0, 0.25f, 0}, {0.85f, 0.03f, 0.33f}, {0.32f, 0.352f, 0.24f}, 0);
  add_box_at(b, {0.62f, 0.39f, 0}, {0.21f, 0.11f, 0.28f}, olive, 0.05f, FaceStyle{{0.42f, 0.462f, 0.315f}, 0.05f});
  panel_at(b, {}, {0.83f, 0.4f, 0}, {1, 0, 0}, 0.3f, 0.14f, VEHICLES_DARK);
  panel_at(b, {}, {0.83f, 0.42f, -0.2f}, {1, 0, 0}, 0.08f, 0.08f, VEHICLES_LAMP);
  panel_at(b, {}, {0.83f, 0.42f, 0.2f}, {1, 0, 0}, 0.08f, 0.08f, VEHICLES_LAMP);
  add_box_at(b, {0.22f, 0.52f, 0}, {0.19f, 0.24f, 0.3f}, olive, 0.05f, FaceStyle{{0.36f, 0.396f, 0.27f}, 0.05f});
  panel_at(b, {}, {0.41f, 0.63f, 0}, {1, 0, 0}, 0.5f, 0.16f, VEHICLES_GLASS);
  panel_at(b, {}, {0.24f, 0.63f, -0.3f}, {0, 0, -1}, 0.22f, 0.14f, VEHICLES_GLASS);
  panel_at(b, {}, {0.24f, 0.63f, 0.3f}, {0, 0, 1}, 0.22f, 0.14f, VEHICLES_GLASS);
  add_box_at(b, {-0.45f, 0.35f, 0}, {0.4f, 0.07f, 0.35f}, {0.36f, 0.396f, 0.27f}, 0.05f);
  add_box_at(b, {-0.45f, 0.54f, 0}, {0.39f, 0.12f, 0.33f}, VEHICLES_WHITE, 1);
  add_tent(b, Transform::translation({-0.45f, 0, 0}), 0.39f, 0.34f, 0.66f, 0.12f, VEHICLES_WHITE, 1, VEHICLES_WHITE, 1);
  panel_at(b, {}, {-0.45f, 0.45f, -0.33f}, {0, 0, -1}, 0.78f, 0.05f, olive);
  panel_at(b, {}, {-0.45f, 0.45f, 0.33f}, {0, 0, 1}, 0.78f, 0.05f, olive);
  panel_at(b, {}, {-0.84f, 0.45f, 0}, {-1, 0, 0}, 0.66f, 0.05f, olive);
  panel_at(b, {}, {-0.84f, 0.6f, 0}, {-1, 0, 0}, 0.3f, 0.2f, {0.24f, 0.24f, 0.264f});
}

void build_bunker_mesh(MeshBuilder& b) {
  constexpr Rgb green{0.38f, 0.47f, 0.27f};
  constexpr Rgb concrete{0.6f, 0.6f, 0.58f};
  constexpr Rgb sand{0.66f, 0.6f, 0.46f};
  add_frustum(b, Transform::translation({0, 0, 0}), 1.15f, 1.02f, 0.12f, 12, {0.48f, 0.4f, 0.3f}, 0);
  add_frustum(b, Transform::translation({0, 0.12f, 0}), 1.02f, 0.8f, 0.22f, 12, green * 1.00683f, 0);
  add_frustum(b, Transform::translation({-0.08f, 0.34f, 0}), 0.8f, 0.52f, 0.2f, 11, green * 0.96398f, 0);
  add_frustum(b, Transform::translation({-0.14f, 0.54f, 0}), 0.52f, 0.26f, 0.12f, 10, green * 1.0177f, 0);
  add_box_at(b, {0.9f, 0.34f, 0}, {0.24f, 0.34f, 0.58f}, concrete, 0, FaceStyle{{0.51f, 0.51f, 0.493f}, 0});
  const Point3 front{0.9f, 0, 0};
  panel_at(b, front, {0.24f, 0.22f, 0}, {1, 0, 0}, 0.46f, 0.4f, {0.465f, 0.48f, 0.51f});
  panel_at(b, front, {0.24f, 0.22f, 0}, {1, 0, 0}, 0.025f, 0.4f, VEHICLES_DARK, 0, 0.012f);
  for (const auto& [y, z] : {std::array{0.08f, -0.17f}, {0.08f, 0.17f}, {0.36f, -0.17f}, {0.36f, 0.17f}}) {
    panel_at(b, front, {0.24f, y, z}, {1, 0, 0}, 0.04f, 0.04f, {0.28f, 0.28f, 0.308f}, 0, 0.012f);
  }
  panel_at(b, front, {0.24f, 0.5f, 0}, {1, 0, 0}, 1.1f, 0.08f, VEHICLES_WHITE, 1);
  // The red star: five bars, each turned against its place on the circle.
  for (u32 k = 0; k < 5; ++k) {
    const f32 a = static_cast<f32>(k) * 72 * VEHICLES_DEG;
    const f32 c = std::cos(a);
    const f32 s = std::sin(a);
    add_box(b, Transform::from_axes({1, 0, 0}, {0, c, -s}, {0, s, c}, {1.15f, 0.6f + 0.05f * c, 0.05f * s}),
            {0.008f, 0.055f, 0.02f}, VEHICLES_RED, 0);
  }
  panel_at(b, front, {0.246f, 0.6f, 0}, {1, 0, 0}, 0.07f, 0.07f, VEHICLES_RED);
  struct Bag {
    f32 y, z, shade;
  };
  for (const Bag& g : {Bag{0.025f, -0.44f, 0.96761f}, Bag{0.075f, -0.42f, 0.97756f}, Bag{0.125f, -0.4f, 1.02534f},
                       Bag{0.025f, 0.4f, 0.96843f}, Bag{0.075f, 0.42f, 1.00646f}, Bag{0.125f, 0.44f, 1.01542f}}) {
    add_box_at(b, {1.22f, g.y, g.z}, {0.05f, 0.025f, 0.08f}, sand * g.shade, 0);
  }
  add_quad(b, {1.14f, 0.012f, -0.16f}, {1.5f, 0.012f, -0.16f}, {1.5f, 0.012f, 0.16f}, {1.14f, 0.012f, 0.16f},
           {1.32f, -0.988f, 0}, {0.64f, 0.54f, 0.4f}, 0);
  for (const f32 z : {-0.28f, 0.22f}) {
    add_cylinder(b, Transform::translation({-0.3f, 0.5f, z}), 0.055f, 0.26f, 8, concrete, 0, concrete, 0);
    add_cylinder(b, Transform::translation({-0.3f, 0.76f, z}), 0.075f, 0.03f, 8, VEHICLES_DARK, 0, VEHICLES_DARK, 0);
  }
  add_box_at(b, {0.05f, 0.71f, 0}, {0.08f, 0.05f, 0.08f}, {0.54f, 0.54f, 0.522f}, 0, FaceStyle{VEHICLES_DARK, 0});
  add_box_at(b, {0.05f, 0.95f, 0}, {0.01f, 0.19f, 0.01f}, VEHICLES_DARK, 0);
  add_box_at(b, {0.16f, 1.02f, 0}, {0.1f, 0.06f, 0.006f}, VEHICLES_WHITE, 1);
}

void build_smoke_mesh(MeshBuilder& b) {
  constexpr Rgb grey{0.86f, 0.86f, 0.88f};
  add_sphere(b, {0, 0.5f, 0}, 0.5f, 4, 8, grey, 0);
  add_sphere(b, {0.32f, 0.78f, 0.14f}, 0.34f, 4, 8, {0.8944f, 0.8944f, 0.9152f}, 0);
  add_sphere(b, {-0.3f, 0.72f, -0.16f}, 0.3f, 4, 8, {0.8256f, 0.8256f, 0.8448f}, 0);
  add_sphere(b, {0.04f, 1.02f, -0.1f}, 0.27f, 4, 8, {0.9288f, 0.9288f, 0.9504f}, 0);
}

void build_flash_mesh(MeshBuilder& b) {
  constexpr Rgb glow{1.6f, 1.4f, 0.55f};
  constexpr f32 glow_tint = -0.8f;
  auto diamond = [&](Point3 tip, Point3 side_a, Point3 side_b, Point3 reference) {
    add_triangle(b, tip, side_a, tip * -1.0f, reference, glow, glow_tint);
    add_triangle(b, tip, tip * -1.0f, side_b, reference, glow, glow_tint);
  };
  diamond({0.3f, 0, 0}, {0, 0, 0.18f}, {0, 0, -0.18f}, {0, -1, 0});
  diamond({0.3f, 0, 0}, {0, 0.18f, 0}, {0, -0.18f, 0}, {0, 0, 1});
  diamond({0.3f, 0, 0}, {0, 0.18f, 0}, {0, -0.18f, 0}, {0, 0, -1});
  diamond({0, 0, 0.3f}, {0, 0.18f, 0}, {0, -0.18f, 0}, {1, 0, 0});
  diamond({0, 0, 0.3f}, {0, 0.18f, 0}, {0, -0.18f, 0}, {-1, 0, 0});
  constexpr f32 r = 0.08f;
  const Point3 top{0, r, 0};
  const Point3 bottom{0, -r, 0};
  const Point3 ring[] = {{r, 0, 0}, {0, 0, r}, {-r, 0, 0}, {0, 0, -r}};
  for (u32 k = 0; k < 4; ++k) {
    for (const Point3& pole : {top, bottom}) {
      add_triangle(b, pole, ring[k], ring[(k + 1) % 4], {}, {1.8f, 1.8f, 1.4f}, -0.95f);
    }
  }
}

}  // namespace wq::render
