// The small port, the large port, the harbour and the gantry crane.

#include "wq_render/meshes_high/ports.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb PORTS_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb PORTS_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb PORTS_TIMBER{0.62f, 0.55f, 0.44f};
constexpr Rgb PORTS_WOOD{0.56f, 0.42f, 0.27f};
constexpr Rgb PORTS_SLATE{0.36f, 0.37f, 0.42f};
constexpr Rgb PORTS_TILE_RED{0.62f, 0.28f, 0.22f};
constexpr Rgb PORTS_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb SIGNAL_RED{0.86f, 0.16f, 0.13f};
constexpr Rgb CONTAINER_RED{0.8f, 0.22f, 0.18f};
constexpr Rgb ORANGE{0.88f, 0.52f, 0.16f};
constexpr Rgb PORTS_BLUE{0.2f, 0.42f, 0.75f};
constexpr Rgb GREEN{0.25f, 0.55f, 0.3f};
constexpr Rgb LIGHT_GREY{0.75f, 0.75f, 0.72f};
constexpr Rgb CREAM{0.9f, 0.87f, 0.8f};
constexpr Rgb PORTS_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb QUAY_TOP{0.529f, 0.5405f, 0.575f};
constexpr Rgb QUAY_FACE{0.28f, 0.28f, 0.308f};
constexpr Rgb PORTS_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb LANTERN{0.64f, 0.76f, 0.88f};
constexpr f32 PORTS_DEGREE = 0.017453292f;

}  // namespace

void build_port_mesh(MeshBuilder& b) {
  add_box_at(b, {-0.42f, 0.07f, 0}, {0.68f, 0.07f, 0.9f}, {0.6f, 0.6f, 0.58f}, 0.15f,
             FaceStyle{{0.529f, 0.5405f, 0.575f}, 0.2f});
  add_panel(b, Transform::identity(), {0.26f, 0.07f, 0}, {1, 0, 0}, 1.8f, 0.14f, 0.006f, {0.28f, 0.28f, 0.308f}, 0);
  for (const f32 z : {-0.7f, -0.25f, 0.25f, 0.7f}) add_box_at(b, {0.2f, 0.165f, z}, {0.02f, 0.025f, 0.02f}, PORTS_DARK, 0);
  for (const f32 z : {-0.5f, 0.5f}) {
    add_box_at(b, {0.7f, 0.08f, z}, {0.45f, 0.03f, 0.12f}, PORTS_TIMBER, 0);
    for (const f32 x : {0.4f, 0.7f, 1.0f, 1.14f}) {
      add_box_at(b, {x, 0.01f, z - 0.1f}, {0.0175f, 0.07f, 0.0175f}, PORTS_WOOD, 0);
      add_box_at(b, {x, 0.01f, z + 0.1f}, {0.0175f, 0.07f, 0.0175f}, PORTS_WOOD, 0);
    }
  }
  struct Warehouse {
    f32 z;
    Rgb wall, roof;
  };
  static constexpr std::array<Warehouse, 3> WAREHOUSES{{{-0.6f, {0.884985f, 0.855485f, 0.786653f}, PORTS_SLATE},
                                                        {0, {0.917148f, 0.886576f, 0.815243f}, PORTS_TILE_RED},
                                                        {0.6f, {0.903882f, 0.873752f, 0.803451f}, PORTS_SLATE}}};
  for (const Warehouse& w : WAREHOUSES) {
    add_box_at(b, {-0.78f, 0.28f, w.z}, {0.24f, 0.14f, 0.22f}, w.wall, 0.05f);
    const Transform at = Transform::translation({-0.78f, 0.14f, w.z});
    add_tent(b, at, 0.26f, 0.24f, 0.28f, 0.12f, w.roof, 0.55f, w.wall, 0.05f);
    add_panel(b, at, {0.24f, 0.1f, 0}, {1, 0, 0}, 0.18f, 0.18f, 0.006f, PORTS_GLASS, 0);
  }
  struct Crane {
    f32 z;
    Rgb steel, load;
  };
  static constexpr std::array<Crane, 2> CRANES{{{-0.5f, {0.607369f, 0.626962f, 0.666147f}, LIGHT_GREY},
                                                {0.5f, {0.621127f, 0.641163f, 0.681236f}, ORANGE}}};
  for (const Crane& c : CRANES) {
    add_box_at(b, {0, 0.45f, c.z - 0.12f}, {0.025f, 0.31f, 0.025f}, c.steel, 0.7f);
    add_box_at(b, {0, 0.45f, c.z + 0.12f}, {0.025f, 0.31f, 0.025f}, c.steel, 0.7f);
    add_box_at(b, {0, 0.79f, c.z}, {0.04f, 0.03f, 0.17f}, c.steel, 0.7f);
    add_box_at(b, {0.28f, 0.825f, c.z}, {0.5f, 0.025f, 0.03f}, c.steel, 0.7f);
    add_box_at(b, {-0.06f, 0.87f, c.z}, {0.07f, 0.05f, 0.06f}, {0.9f, 0.87f, 0.8f}, 0.1f,
               FaceStyle{{0.3f, 0.29f, 0.3f}, 0.3f});
    add_box_at(b, {0.62f, 0.65f, c.z}, {0.006f, 0.15f, 0.006f}, PORTS_DARK, 0);
    add_box_at(b, {0.62f, 0.45f, c.z}, {0.07f, 0.05f, 0.05f}, c.load, 0.2f);
  }
  struct Container {
    Point3 at;
    Rgb colour;
  };
  static constexpr std::array<Container, 9> CONTAINERS{{{{-0.3f, 0.185f, -0.15f}, CONTAINER_RED},
                                                        {{-0.3f, 0.275f, -0.15f}, ORANGE},
                                                        {{-0.3f, 0.185f, 0}, PORTS_BLUE},
                                                        {{-0.3f, 0.185f, 0.15f}, GREEN},
                                                        {{-0.3f, 0.275f, 0.15f}, CONTAINER_RED},
                                                        {{-0.12f, 0.185f, -0.15f}, ORANGE},
                                                        {{-0.12f, 0.185f, 0}, LIGHT_GREY},
                                                        {{-0.12f, 0.275f, 0}, PORTS_BLUE},
                                                        {{-0.12f, 0.185f, 0.15f}, CONTAINER_RED}}};
  for (const Container& c : CONTAINERS) add_box_at(b, c.at, {0.08f, 0.045f, 0.065f}, c.colour, 0.25f);
  add_cylinder(b, Transform::translation({0.12f, 0.14f, -0.86f}), 0.07f, 0.5f, 8, PORTS_WHITE, 0, PORTS_WHITE, 0);
  add_cylinder(b, Transform::translation({0.12f, 0.34f, -0.86f}), 0.075f, 0.1f, 8, SIGNAL_RED, 0.3f, SIGNAL_RED, 0.3f);
  add_cylinder(b, Transform::translation({0.12f, 0.64f, -0.86f}), 0.08f, 0.1f, 8, {0.64f, 0.76f, 0.88f}, 0,
               {0.64f, 0.76f, 0.88f}, 0);
  add_cone(b, Transform::translation({0.12f, 0.74f, -0.86f}), 0.09f, 0.09f, 8, SIGNAL_RED, 0.3f);
}

void add_gantry_crane(MeshBuilder& b, f32 x, f32 z, f32 spread, f32 leg_height, f32 reach, Rgb steel) {
  const f32 h = leg_height;
  for (const f32 frame : {z - spread / 2, z + spread / 2}) {
    add_box_at(b, {x - 0.06f, 0.14f + h / 2, frame}, {0.02f, h / 2, 0.02f}, steel, 0.7f);
    add_box_at(b, {x + 0.06f, 0.14f + h / 2, frame}, {0.02f, h / 2, 0.02f}, steel, 0.7f);
    add_box_at(b, {x, 0.14f + h / 2 + 0.015f, frame}, {0.08f, 0.015f, 0.02f}, steel, 0.7f);
  }
  add_box_at(b, {x, 0.14f + h + 0.03f, z}, {0.05f, 0.03f, spread / 2 + 0.04f}, steel, 0.7f);
  add_box_at(b, {x + (reach - 0.2f) / 2, 0.14f + h + 0.085f, z}, {(reach + 0.2f) / 2, 0.025f, 0.035f}, steel, 0.7f);
  add_box_at(b, {x - 0.02f, 0.14f + h + 0.16f, z + spread / 4}, {0.07f, 0.05f, 0.06f}, CREAM, 0.1f,
             FaceStyle{{0.3f, 0.29f, 0.3f}, 0.3f});
  add_box_at(b, {x + 0.6f * reach, 0.14f + h, z}, {0.006f, 0.45f * h, 0.006f}, PORTS_DARK, 0);
  add_box_at(b, {x + 0.6f * reach, 0.18f + 0.35f * h, z}, {0.08f, 0.04f, 0.055f}, PORTS_BLUE, 0.2f);
}

void build_port_large_mesh(MeshBuilder& b) {
  u32 state = 0x2E2DDFCBu;
  add_box_at(b, {-0.5f, 0.07f, 0}, {0.75f, 0.07f, 1.15f}, PORTS_CONCRETE, 0.15f, FaceStyle{QUAY_TOP, 0.2f});
  add_panel(b, Transform::identity(), {0.25f, 0.07f, 0}, {1, 0, 0}, 2.3f, 0.14f, 0.006f, QUAY_FACE, 0);
  for (const f32 z : {-1.0f, -0.6f, -0.2f, 0.2f, 0.6f, 1.0f}) {
    add_box_at(b, {0.18f, 0.165f, z}, {0.02f, 0.025f, 0.02f}, PORTS_DARK, 0);
  }
  for (const f32 z : {-0.75f, 0.0f, 0.75f}) add_jetty(b, 1.25f, z, 0.24f);
  static constexpr std::array<std::array<f32, 2>, 6> BARGE{
      {{0.95f, 0.38f}, {0.85f, 0.54f}, {0.2f, 0.54f}, {0.14f, 0.38f}, {0.2f, 0.22f}, {0.85f, 0.22f}}};
  add_prism(b, BARGE, 0, 0.09f, {0.4f, 0.42f, 0.48f}, 0.5f, {0.414f, 0.423f, 0.45f}, 0);
  for (u32 i = 0; i < 3; ++i) {
    const Rgb colour = LIVERY[layout_draw(state) % 5];
    add_box_at(b, {0.35f + 0.2f * static_cast<f32>(i), 0.125f, 0.38f}, {0.07f, 0.035f, 0.1f}, colour, 0.25f);
  }
  add_box_at(b, {0.22f, 0.14f, 0.38f}, {0.05f, 0.05f, 0.08f}, CREAM, 0.1f, FaceStyle{{0.46f, 0.47f, 0.5f}, 0.3f});
  static constexpr std::array<f32, 4> WAREHOUSE_Z{-0.85f, -0.28f, 0.28f, 0.85f};
  for (u32 i = 0; i < 4; ++i) {
    const f32 z = WAREHOUSE_Z[i];
    const Rgb wall = CREAM * (0.95f + 0.1f * draw_next_unit(state));
    add_box_at(b, {-0.95f, 0.29f, z}, {0.26f, 0.15f, 0.24f}, wall, 0.05f);
    const Transform at = Transform::translation({-0.95f, 0.14f, z});
    add_tent(b, at, 0.28f, 0.26f, 0.3f, 0.12f, i % 2 == 0 ? PORTS_SLATE : PORTS_TILE_RED, 0.55f, wall, 0.05f);
    add_panel(b, at, {0.26f, 0.1f, 0}, {1, 0, 0}, 0.2f, 0.18f, 0.006f, PORTS_GLASS, 0);
  }
  add_container_yard(b, state, -0.55f, -0.9f, 5);
  add_container_yard(b, state, -0.55f, 0.35f, 4);
  add_box_at(b, {0, 0.146f, 0}, {0.01f, 0.006f, 1.1f}, PORTS_DARK, 0);
  add_box_at(b, {-0.12f, 0.146f, 0}, {0.01f, 0.006f, 1.1f}, PORTS_DARK, 0);
  for (const f32 z : {-0.42f, 0.5f}) {
    const f32 o = 0.95f + 0.1f * draw_next_unit(state);
    add_gantry_crane(b, -0.06f, z, 0.3f, 0.7f, 0.95f, PORTS_STEEL * o);
  }
  add_box_at(b, {-0.4f, 0.24f, -1}, {0.15f, 0.1f, 0.1f}, CREAM, 0.05f, FaceStyle{{0.46f, 0.44f, 0.42f}, 0.55f});
  add_box_at(b, {-0.4f, 0.44f, -1}, {0.006f, 0.1f, 0.006f}, PORTS_DARK, 0);
  add_frustum(b, Transform::translation({0.06f, 0.14f, -1.05f}), 0.085f, 0.065f, 0.5f, 8, PORTS_WHITE, 0);
  add_cylinder(b, Transform::translation({0.06f, 0.34f, -1.05f}), 0.08f, 0.08f, 8, SIGNAL_RED, 0.3f, SIGNAL_RED, 0.3f);
  add_cylinder(b, Transform::translation({0.06f, 0.64f, -1.05f}), 0.075f, 0.1f, 8, LANTERN, 0, LANTERN, 0);
  add_cone(b, Transform::translation({0.06f, 0.74f, -1.05f}), 0.09f, 0.09f, 8, SIGNAL_RED, 0.3f);
}

void build_harbour_mesh(MeshBuilder& b) {
  u32 state = 0x0582C8FAu;
  add_box_at(b, {-0.55f, 0.07f, 0}, {0.8f, 0.07f, 1.3f}, PORTS_CONCRETE, 0.15f, FaceStyle{QUAY_TOP, 0.2f});
  add_panel(b, Transform::identity(), {0.25f, 0.07f, 0}, {1, 0, 0}, 2.6f, 0.14f, 0.006f, QUAY_FACE, 0);
  for (u32 i = 0; i < 7; ++i) {
    add_box_at(b, {0.18f, 0.165f, -1.2f + 0.4f * static_cast<f32>(i)}, {0.02f, 0.025f, 0.02f}, PORTS_DARK, 0);
  }
  for (u32 i = 0; i < 13; ++i) {
    const f32 a = (static_cast<f32>(i) * 108 / 12 - 58) * PORTS_DEGREE;
    const Point3 at{-0.35f + 1.55f * std::cos(a), 0.04f, -0.1f + 1.55f * std::sin(a)};
    add_box(b, Transform::translation(at) * Transform::yaw(a + 90 * PORTS_DEGREE), {0.08f, 0.06f, 0.1f},
            {0.666f, 0.648f, 0.612f}, 0, FaceStyle{{0.74f, 0.72f, 0.68f}, 0});
  }
  constexpr f32 LX = 0.471375f;
  constexpr f32 LZ = -1.41447f;
  add_frustum(b, Transform::translation({LX, 0.1f, LZ}), 0.085f, 0.065f, 0.55f, 8, PORTS_WHITE, 0);
  add_cylinder(b, Transform::translation({LX, 0.32f, LZ}), 0.08f, 0.088f, 8, SIGNAL_RED, 0.3f, SIGNAL_RED, 0.3f);
  add_cylinder(b, Transform::translation({LX, 0.65f, LZ}), 0.075f, 0.1f, 8, LANTERN, 0, LANTERN, 0);
  add_cone(b, Transform::translation({LX, 0.75f, LZ}), 0.09f, 0.09f, 8, SIGNAL_RED, 0.3f);
  for (const f32 z : {-0.95f, -0.32f, 0.32f, 0.95f}) add_jetty(b, 1.15f, z, 0.22f);
  for (const f32 z : {-0.6f, 0.6f}) {
    const f32 f = 0.95f + 0.099999964f * draw_next_unit(state);
    add_gantry_crane(b, -0.08f, z, 0.38f, 0.95f, 1.05f, PORTS_STEEL * f);
  }
  add_box_at(b, {-0.7f, 0.3f, 0}, {0.3f, 0.16f, 0.45f}, CREAM, 0.05f, FaceStyle{{0.46f, 0.44f, 0.42f}, 0.55f});
  const Transform office = Transform::translation({-0.7f, 0.14f, 0});
  add_panel(b, office, {0.3f, 0.16f, 0}, {1, 0, 0}, 0.84f, 0.16f, 0.006f, {0.5f, 0.65f, 0.8f}, 0);
  add_panel(b, office, {0, 0.16f, 0.45f}, {0, 0, 1}, 0.5f, 0.06f, 0.006f, PORTS_GLASS, 0);
  add_panel(b, office, {0, 0.16f, -0.45f}, {0, 0, -1}, 0.5f, 0.06f, 0.006f, PORTS_GLASS, 0);
  add_box_at(b, {-0.85f, 0.64f, 0}, {0.08f, 0.18f, 0.08f}, CREAM, 0.05f, FaceStyle{{0.3f, 0.29f, 0.3f}, 0.5f});
  add_panel(b, office, {-0.07f, 0.6f, 0}, {1, 0, 0}, 0.08f, 0.08f, 0.006f, PORTS_WHITE, 0);
  static constexpr std::array<std::array<f32, 2>, 4> TANKS{{{-0.75f, -1}, {-0.45f, -1}, {-0.75f, -0.72f}, {-0.45f, -0.72f}}};
  for (const auto& [x, z] : TANKS) {
    add_cylinder(b, Transform::translation({x, 0.14f, z}), 0.12f, 0.2f, 10, {0.682f, 0.704f, 0.748f}, 0,
                 {0.6138f, 0.6336f, 0.6732f}, 0);
    add_cylinder(b, Transform::translation({x, 0.24f, z}), 0.128f, 0.02f, 10, {0.774f, 0.144f, 0.117f}, 0.35f,
                 {0.774f, 0.144f, 0.117f}, 0.35f);
    add_box_at(b, {x + 0.084f, 0.365f, z}, {0.01f, 0.025f, 0.01f}, PORTS_STEEL, 0);
  }
  add_box_at(b, {-0.6f, 0.15f, -0.86f}, {0.25f, 0.01f, 0.25f}, {0.51f, 0.51f, 0.493f}, 0);
  add_container_yard(b, state, -1, 0.55f, 5);
  for (const f32 z : {0.6f, 1.05f}) {
    const Rgb wall = CREAM * (0.95f + 0.099999964f * draw_next_unit(state));
    add_box_at(b, {-0.35f, 0.28f, z}, {0.22f, 0.14f, 0.18f}, wall, 0.05f);
    add_tent(b, Transform::translation({-0.35f, 0.14f, z}), 0.24f, 0.2f, 0.28f, 0.1f, PORTS_SLATE, 0.55f, wall, 0.05f);
  }
  static constexpr std::array<std::array<f32, 2>, 6> BOAT{
      {{0.9f, -1.16f}, {0.8f, -1.06f}, {0.5f, -1.06f}, {0.45f, -1.16f}, {0.5f, -1.26f}, {0.8f, -1.26f}}};
  add_prism(b, BOAT, 0, 0.08f, {0.688f, 0.128f, 0.104f}, 0.3f, {0.46f, 0.47f, 0.5f}, 0);
  add_box_at(b, {0.62f, 0.13f, -1.16f}, {0.06f, 0.05f, 0.06f}, CREAM, 0.1f, FaceStyle{{0.46f, 0.47f, 0.5f}, 0.3f});
}

}  // namespace wq::render
