// The galley, the bomber and the bomber's hangar door.

#include "wq_render/meshes_high/heritage.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/parts.h"

namespace wq::render {

namespace {

constexpr Rgb HERITAGE_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb HERITAGE_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb HERITAGE_STEEL{0.62f, 0.64f, 0.68f};
constexpr Point3 ORIGIN{0, 0, 0};

}  // namespace

void build_trireme_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.1f, 0}, {0.54f, 0.1f, 0.13f}, HERITAGE_WHITE, 1);
  add_box_at(b, {0.6f, 0.07f, 0}, {0.16f, 0.035f, 0.035f}, {1, 0.74f, 0.18f}, 0);
  constexpr Rgb oar{0.56f, 0.33f, 0.27f};
  for (const auto& [z0, z1] : {std::array{-0.39f, -0.11f}, {0.11f, 0.39f}}) {
    for (const f32 x : {-0.4f, -0.2f, 0.0f, 0.2f, 0.4f}) {
      add_quad(b, {x - 0.025f, 0.06f, z0}, {x + 0.025f, 0.06f, z0}, {x + 0.025f, 0.06f, z1}, {x - 0.025f, 0.06f, z1},
               ORIGIN, oar, 0);
    }
  }
  add_box_at(b, {0.48f, 0.14f, 0.135f}, {0.045f, 0.035f, 0.008f}, HERITAGE_DARK, 0);
}

void build_bomber_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.22f, 0}, {0.72f, 0.1f, 0.12f}, HERITAGE_WHITE, 0);
  add_box_at(b, {0, 0.18f, 0}, {0.34f, 0.025f, 0.72f}, HERITAGE_STEEL, 0);
  add_box_at(b, {-0.54f, 0.25f, 0}, {0.14f, 0.025f, 0.3f}, HERITAGE_STEEL, 0);
  add_box_at(b, {-0.62f, 0.35f, 0}, {0.1f, 0.14f, 0.02f}, HERITAGE_STEEL, 0);
  for (const f32 z : {-0.56f, -0.28f, 0.28f, 0.56f}) add_box_at(b, {0.42f, 0.15f, z}, {0.18f, 0.055f, 0.055f}, HERITAGE_DARK, 0);
  add_quad(b, {-0.11f, 0.207f, 0.39f}, {0.11f, 0.207f, 0.39f}, {0.11f, 0.207f, 0.61f}, {-0.11f, 0.207f, 0.61f}, ORIGIN,
           {0.1f, 0.35f, 0.72f}, 0);
  // The star: tips at radius 0.09, notches at 0.04, the first tip towards +z.
  std::array<Point3, 10> star{};
  for (u32 k = 0; k < 10; ++k) {
    const f32 theta = static_cast<f32>(k) * 3.1415927f / 5;
    const f32 r = k % 2 == 0 ? 0.09f : 0.04f;
    star[k] = {std::sin(theta) * r, 0.209f, std::cos(theta) * r + 0.5f};
  }
  add_fan(b, {0, 0.209f, 0.5f}, star, ORIGIN, HERITAGE_WHITE, 0);
}

void build_bomber_hangar_door_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.22f, 0}, {0.4f, 0.22f, 0.018f}, HERITAGE_DARK, 0);
  for (const f32 x : {-0.32f, -0.16f, 0.0f, 0.16f, 0.32f}) {
    add_quad(b, {x - 0.045f, 0.02f, 0.019f}, {x + 0.045f, 0.02f, 0.019f}, {x + 0.045f, 0.42f, 0.019f},
             {x - 0.045f, 0.42f, 0.019f}, ORIGIN, HERITAGE_WHITE, 0);
  }
}

}  // namespace wq::render
