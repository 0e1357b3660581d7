// The airlift's shared mesh helpers and its plain plane and canopy.

#include "wq_render/meshes_high/airlift.h"

#include <cmath>

namespace wq::render {

namespace {

constexpr Rgb HULL{0.88f, 0.87f, 0.83f};
constexpr FaceStyle H{HULL, 1};

// The corners of the axis-aligned box x0..x1, y0..y1, z0..z1 in hexahedron order.
std::array<Point3, 8> box_corners(f32 x0, f32 x1, f32 y0, f32 y1, f32 z0, f32 z1) {
  return {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}};
}

}  // namespace

void add_hexahedron(MeshBuilder& b, const std::array<Point3, 8>& corners, const HexFaces& faces) {
  static constexpr std::array<std::array<u32, 4>, 6> QUADS{
      {{4, 5, 6, 7}, {0, 1, 2, 3}, {0, 3, 7, 4}, {1, 2, 6, 5}, {0, 1, 5, 4}, {3, 2, 6, 7}}};
  Point3 sum{};
  for (const Point3& p : corners) sum = sum + p;
  const Point3 centre = sum * (1.0f / 8.0f);
  for (usize f = 0; f < 6; ++f) {
    if (!faces[f]) continue;
    const auto& q = QUADS[f];
    const FaceStyle& s = *faces[f];
    add_triangle(b, corners[q[0]], corners[q[1]], corners[q[2]], centre, s.colour, s.tint);
    add_triangle(b, corners[q[0]], corners[q[2]], corners[q[3]], centre, s.colour, s.tint);
  }
}

void add_fin_flash(MeshBuilder& b, std::span<const f32> offsets) {
  constexpr Rgb white{0.95f, 0.95f, 0.93f};
  constexpr Rgb bar{0.86f, 0.16f, 0.13f};
  for (const f32 side : {-1.0f, 1.0f}) {
    const f32 z = 0.036f * side;
    const Point3 normal{0, 0, side};
    add_panel(b, Transform::identity(), {-1.33f, 1.12f, z}, normal, 0.26f, 0.15f, 0.006f, white, 0);
    for (const f32 d : offsets) {
      add_panel(b, Transform::identity(), {d - 1.33f, 1.12f, z}, normal, 0.045f, 0.1f, 0.012f, bar, 0);
    }
  }
}

void add_shroud_lines(MeshBuilder& b) {
  constexpr Rgb line{0.9f, 0.9f, 0.86f};
  for (const f32 s : {-1.0f, 1.0f}) {
    const Point3 a{0.5f * s, 0.98f, 0};
    const Point3 c{0.54f * s, 0.98f, 0};
    const Point3 d{0.065f * s, 0.27f, 0};
    add_triangle(b, a, c, d, {0.3f * s, 0.6f, -1}, line, 0);
    add_triangle(b, a, c, d, {0.3f * s, 0.6f, 1}, line, 0);
  }
}

void build_airlifter_low_mesh(MeshBuilder& b) {
  const std::optional<FaceStyle> none;
  // Fuselage, open at both ends where the tail and the nose join it.
  add_hexahedron(b, box_corners(-0.45f, 1.05f, 0.1f, 0.76f, -0.3f, 0.3f), {H, H, none, none, H, H});
  // Tail, its underside the dark loading ramp.
  add_hexahedron(b,
                 {{{-1.5f, 0.62f, -0.1f},
                   {-0.45f, 0.1f, -0.3f},
                   {-0.45f, 0.1f, 0.3f},
                   {-1.5f, 0.62f, 0.1f},
                   {-1.5f, 0.8f, -0.1f},
                   {-0.45f, 0.76f, -0.3f},
                   {-0.45f, 0.76f, 0.3f},
                   {-1.5f, 0.8f, 0.1f}}},
                 {H, FaceStyle{{0.05f, 0.05f, 0.06f}, 0}, H, none, H, H});
  // Nose, its top the cockpit glazing.
  add_hexahedron(b,
                 {{{1.05f, 0.1f, -0.3f},
                   {1.52f, 0.3f, -0.12f},
                   {1.52f, 0.3f, 0.12f},
                   {1.05f, 0.1f, 0.3f},
                   {1.05f, 0.76f, -0.3f},
                   {1.52f, 0.5f, -0.12f},
                   {1.52f, 0.5f, 0.12f},
                   {1.05f, 0.76f, 0.3f}}},
                 {FaceStyle{{0.5f, 0.65f, 0.8f}, 0}, H, none, FaceStyle{{0.4f, 0.41f, 0.44f}, 0}, H, H});
  add_hexahedron(b, box_corners(-0.24f, 0.32f, 0.74f, 0.81f, -1.7f, 1.7f), {H, H, H, H, none, none});
  add_hexahedron(b,
                 {{{-1.5f, 0.7f, -0.045f},
                   {-0.86f, 0.7f, -0.045f},
                   {-0.86f, 0.7f, 0.045f},
                   {-1.5f, 0.7f, 0.045f},
                   {-1.66f, 1.46f, -0.028f},
                   {-1.34f, 1.46f, -0.028f},
                   {-1.34f, 1.46f, 0.028f},
                   {-1.66f, 1.46f, 0.028f}}},
                 {none, none, H, H, H, H});
  const std::array<f32, 1> bar{0};
  add_fin_flash(b, bar);
  add_hexahedron(b, box_corners(-1.66f, -1.32f, 1.44f, 1.49f, -0.66f, 0.66f), {H, H, H, H, none, none});
  const FaceStyle engine{{0.22f, 0.22f, 0.24f}, 0};
  for (const auto& [z0, z1] : {std::array{-1.21f, -1.07f}, {-0.69f, -0.55f}, {0.55f, 0.69f}, {1.07f, 1.21f}}) {
    add_hexahedron(b, box_corners(-0.1f, 0.58f, 0.6f, 0.76f, z0, z1), {none, engine, none, engine, engine, engine});
  }
}

void build_canopy_low_mesh(MeshBuilder& b) {
  constexpr f32 TAU = 6.2831855f;
  const Point3 apex{0, 1.3f, 0};
  auto rim = [&](u32 k) {
    const f32 a = static_cast<f32>(k % 6) / 6.0f * TAU;
    return Point3{0.55f * std::cos(a), 0.98f, 0.55f * std::sin(a)};
  };
  for (u32 k = 0; k < 6; ++k) add_triangle(b, apex, rim(k), rim(k + 1), {0, 1.03f, 0}, HULL, 1);
  add_shroud_lines(b);
  const FaceStyle load{{0.4f, 0.44f, 0.3f}, 0};
  const std::optional<FaceStyle> none;
  add_hexahedron(b, box_corners(-0.06f, 0.06f, 0, 0.3f, -0.07f, 0.07f), {none, none, load, load, load, load});
}

}  // namespace wq::render
