// The factory, the airport and the reactor.

#include "wq_render/meshes_high/works.h"

#include <array>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/industry.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb WORKS_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb WORKS_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb WORKS_BRICK{0.56f, 0.33f, 0.27f};
constexpr Rgb WORKS_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb WORKS_RED{0.86f, 0.16f, 0.13f};
constexpr Rgb WORKS_GLASS{0.5f, 0.65f, 0.8f};
constexpr Rgb DARK_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb WORKS_SLATE{0.36f, 0.37f, 0.42f};
constexpr Rgb WORKS_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb ASPHALT{0.48f, 0.48f, 0.5f};
constexpr Rgb PAINT{0.9f, 0.9f, 0.84f};
constexpr Rgb WORKS_CREAM{0.9f, 0.87f, 0.8f};
constexpr Rgb WORKS_ROOF_GREY{0.3f, 0.29f, 0.3f};
constexpr f32 WORKS_DEGREE = 0.017453292f;

}  // namespace

void build_airport_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.02f, 0.3f}, {1.3f, 0.02f, 0.25f}, {0.3f, 0.3f, 0.33f}, 0);
  for (u32 i = 0; i < 7; ++i) {
    const f32 x = -0.9f + 0.3f * static_cast<f32>(i);
    add_flat_quad(b, x - 0.08f, 0.292f, x + 0.08f, 0.308f, 0.042f, PAINT, 0);
  }
  for (const auto& [x0, x1] : {std::array{-1.28f, -1.16f}, std::array{1.16f, 1.28f}}) {
    for (u32 i = 0; i < 4; ++i) {
      const f32 step = 0.09f * static_cast<f32>(i);
      add_flat_quad(b, x0, 0.145f + step, x1, 0.185f + step, 0.042f, PAINT, 0);
    }
  }
  // The lamps are brighter than white; the colour is stored as it is.
  constexpr Rgb LAMP{1.05f, 0.945f, 0.5775f};
  for (u32 i = 0; i < 7; ++i) {
    const f32 x = -1.2f + 0.4f * static_cast<f32>(i);
    add_flat_quad(b, x - 0.015f, 0.02f, x + 0.015f, 0.05f, 0.042f, LAMP, 0);
    add_flat_quad(b, x - 0.015f, 0.55f, x + 0.015f, 0.58f, 0.042f, LAMP, 0);
  }
  add_flat_quad(b, -0.1f, -0.2f, 0.1f, 0.06f, 0.041f, ASPHALT, 0);
  add_box_at(b, {0, 0.015f, -0.45f}, {1, 0.015f, 0.25f}, WORKS_CONCRETE, 0.1f);

  add_box_at(b, {-0.35f, 0.14f, -0.85f}, {0.45f, 0.11f, 0.14f}, WORKS_CREAM, 0.05f, FaceStyle{{0.46f, 0.44f, 0.42f}, 0.55f});
  const Transform terminal = Transform::translation({-0.35f, 0.03f, -0.85f});
  add_panel(b, terminal, {0, 0.12f, 0.14f}, {0, 0, 1}, 0.84f, 0.13f, 0.006f, WORKS_GLASS, 0);
  add_panel(b, terminal, {0, 0.12f, -0.14f}, {0, 0, -1}, 0.84f, 0.06f, 0.006f, DARK_GLASS, 0);
  add_box_at(b, {-0.15f, 0.28f, -0.88f}, {0.1f, 0.03f, 0.06f}, WORKS_CONCRETE, 0);

  add_cylinder(b, Transform::translation({0.32f, 0.03f, -0.9f}), 0.05f, 0.5f, 8, WORKS_CREAM, 0.05f, WORKS_CREAM, 0.05f);
  add_box_at(b, {0.32f, 0.59f, -0.9f}, {0.1f, 0.06f, 0.1f}, WORKS_GLASS, 0, FaceStyle{WORKS_ROOF_GREY, 0.4f});
  add_box_at(b, {0.32f, 0.72f, -0.9f}, {0.0075f, 0.07f, 0.0075f}, WORKS_DARK, 0);

  static constexpr std::array<std::array<f32, 4>, 2> HANGARS{
      {{0.72f, 0.645274f, 0.666089f, 0.70772f}, {1.08f, 0.6389f, 0.659509f, 0.700729f}}};
  for (const auto& [x, r, g, bl] : HANGARS) {
    const Rgb wall{r, g, bl};
    add_box_at(b, {x, 0.13f, -0.9f}, {0.15f, 0.1f, 0.16f}, wall, 0.05f);
    const Transform at = Transform::translation({x, 0.03f, -0.9f}) * Transform::yaw(-90 * WORKS_DEGREE);
    add_tent(b, at, 0.17f, 0.16f, 0.2f, 0.08f, WORKS_SLATE, 0.55f, wall, 0.05f);
    add_panel(b, at, {0, 0.09f, 0.16f}, {0, 0, 1}, 0.24f, 0.16f, 0.006f, {0.32f, 0.32f, 0.352f}, 0);
  }

  // The parked plane heads 0.5 rad from +x toward +z.
  const Transform heading = Transform::yaw(0.5f);
  const Transform along = heading * Transform::axis_x({0, 0, 0});
  add_cylinder(b, Transform::translation({-0.890413f, 0.11f, -0.576708f}) * along, 0.035f, 0.32f, 6, WORKS_WHITE, 0, WORKS_WHITE, 0);
  add_cone(b, Transform::translation({-0.609587f, 0.11f, -0.423292f}) * along, 0.035f, 0.06f, 6, WORKS_WHITE, 0);
  add_box(b, Transform::translation({-0.75f, 0.09f, -0.5f}) * heading, {0.04f, 0.008f, 0.22f}, WORKS_WHITE, 0.3f);
  add_box(b, Transform::translation({-0.881637f, 0.15f, -0.571914f}) * heading, {0.03f, 0.05f, 0.006f}, WORKS_RED, 0.6f);
  add_box(b, Transform::translation({-0.881637f, 0.11f, -0.571914f}) * heading, {0.03f, 0.006f, 0.08f}, WORKS_WHITE, 0.3f);

  add_box_at(b, {1.25f, 0.14f, -0.55f}, {0.006f, 0.11f, 0.006f}, WORKS_STEEL, 0);
  add_cone(b, Transform::translation({1.25f, 0.25f, -0.55f}) * Transform::rotation_z(-70 * WORKS_DEGREE), 0.025f, 0.1f, 5,
           {0.946f, 0.176f, 0.143f}, 0);
}

void build_factory_mesh(MeshBuilder& b) {
  add_box_at(b, {-0.05f, 0.015f, 0}, {1, 0.015f, 0.8f}, WORKS_CONCRETE, 0.15f);
  add_sawtooth_hall(b, {0.714737f, 0.421184f, 0.344605f}, -0.55f, -0.42f, 0.25f, 0.36f, 4);
  add_sawtooth_hall(b, {0.723781f, 0.426514f, 0.348966f}, -0.55f, 0.42f, 0.25f, 0.36f, 4);
  struct Chimney {
    f32 x, height, band_low, band_high;
  };
  static constexpr std::array<Chimney, 3> CHIMNEYS{
      {{-0.4f, 1.35f, 0.7725f, 1.0425f}, {-0.15f, 1.1f, 0.605f, 0.825f}, {0.1f, 0.9f, 0.465f, 0.645f}}};
  for (const Chimney& c : CHIMNEYS) {
    add_cylinder(b, Transform::translation({c.x, 0.03f, 0}), 0.055f, c.height, 8, WORKS_BRICK, 0, WORKS_DARK, 0);
    add_cylinder(b, Transform::translation({c.x, c.band_low, 0}), 0.06f, 0.06f, 8, WORKS_WHITE, 0.35f, WORKS_WHITE, 0.35f);
    add_cylinder(b, Transform::translation({c.x, c.band_high, 0}), 0.06f, 0.06f, 8, WORKS_RED, 0.35f, WORKS_RED, 0.35f);
  }
  constexpr Rgb TANK{0.682f, 0.704f, 0.748f};
  add_cylinder(b, Transform::axis_z({-0.85f, 0.2f, -0.3f}), 0.13f, 0.6f, 8, TANK, 0, TANK, 0);
  for (const f32 z : {-0.2f, 0.2f}) add_box_at(b, {-0.85f, 0.08f, z}, {0.15f, 0.05f, 0.03f}, {0.54f, 0.54f, 0.522f}, 0);
  add_box_at(b, {-0.85f, 0.355f, 0}, {0.03f, 0.015f, 0.31f}, WORKS_RED, 0.4f);
  add_fence(b, -1, -0.78f, 0.92f, 0.78f, 0.12f, 0.32f);
}

void build_reactor_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.015f, 0}, {1.1f, 0.015f, 1}, WORKS_CONCRETE, 0.15f);
  add_flat_quad(b, -1.06f, -0.13f, 1.06f, 0.02f, 0.032f, ASPHALT, 0);
  add_flat_quad(b, -1.06f, -0.96f, -0.98f, 0.96f, 0.032f, {0.418f, 0.57f, 0.285f}, 0.15f);
  add_cooling_tower(b, -0.62f, -0.5f, 1.07f, 0.32f);
  add_cooling_tower(b, -0.62f, 0.5f, 1.07f, 0.32f);
  add_containment(b, 0.28f, -0.52f, 0.26f, 0.3f);
  add_box_at(b, {0.28f, 0.11f, -0.16f}, {0.17f, 0.08f, 0.08f}, {0.905655f, 0.875466f, 0.805026f}, 0.08f,
             FaceStyle{WORKS_ROOF_GREY, 0.4f});
  add_ridged_hall(b, -0.1f, 1.0f, 0.36f, 0.3f, 0.34f, 6);
  for (const f32 x : {0.62f, 0.86f, 1.0f}) {
    add_box_at(b, {x, 0.25f, -0.84f}, {0.012f, 0.22f, 0.012f}, {0.589f, 0.608f, 0.646f}, 0);
    add_box_at(b, {x, 0.431f, -0.84f}, {0.015f, 0.011f, 0.15f}, WORKS_STEEL, 0);
  }
  add_box_at(b, {0.81f, 0.439f, -0.84f}, {0.21f, 0.009f, 0.009f}, {0.651f, 0.672f, 0.714f}, 0);
  add_box_at(b, {0.68f, 0.115f, -0.36f}, {0.11f, 0.085f, 0.12f}, {0.496f, 0.512f, 0.544f}, 0.1f,
             FaceStyle{{0.28f, 0.28f, 0.308f}, 0});
  add_cylinder(b, Transform::translation({-0.08f, 0.03f, -0.8f}), 0.032f, 0.74f, 6, WORKS_WHITE, 0, WORKS_DARK, 0);
  add_cylinder(b, Transform::translation({-0.08f, 0.63f, -0.8f}), 0.035f, 0.08f, 6, WORKS_RED, 0, WORKS_RED, 0);
  add_box_at(b, {-0.62f, 0.095f, 0}, {0.15f, 0.065f, 0.1f}, {0.66f, 0.66f, 0.638f}, 0.08f,
             FaceStyle{{0.46f, 0.44f, 0.42f}, 0.55f});
  add_perimeter_fence(b, -1.07f, -0.97f, 1.07f, 0.97f, 0.11f, 2);
}

}  // namespace wq::render
