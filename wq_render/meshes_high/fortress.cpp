// The Wanderburg's hull, track links and gun barrel.

#include "wq_render/meshes_high/fortress.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "wq_render/meshes_high/parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr f32 FORTRESS_TAU = 6.2831855f;

constexpr Rgb FORTRESS_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb GUNMETAL{0.2f, 0.2f, 0.22f};
constexpr Rgb FORTRESS_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb FORTRESS_LAMP{1, 0.9f, 0.55f};
constexpr Rgb RIB{0.4464f, 0.4608f, 0.4896f};

// The point at angle step k of n on a circle of radius r around `centre` in the plane y = centre.y,
// from +x towards +z.
Point3 level_point(Point3 centre, f32 r, u32 k, u32 n) {
  const f32 a = static_cast<f32>(k % n) / static_cast<f32>(n) * FORTRESS_TAU;
  return {centre.x + r * std::cos(a), centre.y, centre.z + r * std::sin(a)};
}

// A flat disc of n triangles facing up.
void up_disc(MeshBuilder& b, Point3 centre, f32 r, u32 n, Rgb colour) {
  for (u32 k = 0; k < n; ++k) {
    add_triangle(b, centre, level_point(centre, r, k, n), level_point(centre, r, k + 1, n), centre - Point3{0, 1, 0},
                 colour, 0);
  }
}

// A wheel on a track's outer face at z: a disc of eight triangles and a hub of five, facing away
// from the track (side −1 for the port track, +1 for the starboard one).
void wheel(MeshBuilder& b, f32 x, f32 r, f32 side) {
  auto ring = [&](f32 z, f32 radius, u32 n) {
    std::array<Point3, 8> corners{};
    for (u32 k = 0; k < n; ++k) {
      const f32 a = static_cast<f32>(k) / static_cast<f32>(n) * FORTRESS_TAU;
      // The starboard wheels turn the other way round, towards −y first.
      corners[k] = {x + radius * std::cos(a), 0.26f - side * radius * std::sin(a), z};
    }
    return corners;
  };
  const f32 disc_z = 1.192f * side;
  const f32 hub_z = 1.198f * side;
  const auto disc = ring(disc_z, r, 8);
  add_fan(b, {x, 0.26f, disc_z}, std::span(disc.data(), 8), {x, 0.26f, disc_z - side}, {0.35f, 0.35f, 0.385f}, 0);
  const auto hub = ring(hub_z, 0.34f * r, 5);
  add_fan(b, {x, 0.26f, hub_z}, std::span(hub.data(), 5), {x, 0.26f, hub_z - side}, {0.558f, 0.576f, 0.612f}, 0);
}

}  // namespace

void build_fortress_mesh(MeshBuilder& b) {
  // The tracks and their wheels, port first.
  for (const f32 side : {-1.0f, 1.0f}) {
    add_box_at(b, {-0.05f, 0.26f, 0.95f * side}, {1.66f, 0.26f, 0.24f}, {0.21f, 0.21f, 0.231f}, 0,
               FaceStyle{{0.2835f, 0.2835f, 0.31185f}, 0});
    for (const f32 x : {-1.48f, 1.38f}) wheel(b, x, 0.235f, side);
    for (const f32 x : {-0.86f, -0.28f, 0.3f, 0.86f}) wheel(b, x, 0.15f, side);
  }
  add_box_at(b, {-0.1f, 0.795f, 0}, {1.6f, 0.555f, 0.72f}, FORTRESS_WHITE, 1, FaceStyle{{0.912f, 0.912f, 0.8928f}, 1});
  // The bow wedge from the body's front at x 1.5 to the nose at x 1.8.
  const Point3 bow_inside{1.2f, 0.9f, 0};
  add_quad(b, {1.8f, 0.64f, -0.66f}, {1.8f, 0.64f, 0.66f}, {1.5f, 1.35f, 0.72f}, {1.5f, 1.35f, -0.72f}, bow_inside,
           FORTRESS_WHITE, 1);
  add_quad(b, {1.8f, 0.24f, -0.66f}, {1.8f, 0.24f, 0.66f}, {1.8f, 0.64f, 0.66f}, {1.8f, 0.64f, -0.66f}, bow_inside,
           {0.855f, 0.855f, 0.837f}, 1);
  for (const f32 side : {-1.0f, 1.0f}) {
    add_quad(b, {1.8f, 0.24f, 0.66f * side}, {1.8f, 0.64f, 0.66f * side}, {1.5f, 1.35f, 0.72f * side},
             {1.5f, 0.24f, 0.72f * side}, bow_inside, {0.874f, 0.874f, 0.8556f}, 1);
  }
  // Ribs on both flanks: six uprights and two rails.
  for (const f32 side : {-1.0f, 1.0f}) {
    const Point3 normal{0, 0, side};
    for (u32 i = 0; i < 6; ++i) {
      const f32 x = -1.45f + 0.56f * static_cast<f32>(i);
      add_panel(b, Transform::translation({x, 0.8f, 0.72f * side}), {}, normal, 0.035f, 0.9f, 0.006f, RIB, 0);
    }
    for (const f32 y : {0.52f, 1.16f}) {
      add_panel(b, Transform::translation({-0.1f, y, 0.72f * side}), {}, normal, 3.1f, 0.03f, 0.006f, RIB, 0);
    }
  }
  for (const f32 x : {-1.0f, -0.1f, 0.8f}) add_flat_quad(b, x, -0.71f, x + 0.03f, 0.71f, 1.352f, RIB, 0);
  add_box_at(b, {-0.28f, 1.6f, 0}, {0.73f, 0.25f, 0.63f}, FORTRESS_WHITE, 1, FaceStyle{{0.8835f, 0.8835f, 0.8649f}, 1});
  for (const f32 side : {-1.0f, 1.0f}) {
    add_panel(b, Transform::translation({-0.28f, 1.66f, 0.63f * side}), {}, {0, 0, side}, 1.22f, 0.14f, 0.006f, FORTRESS_GLASS,
              0);
  }
  add_box_at(b, {0.26f, 2.01f, 0}, {0.21f, 0.16f, 0.51f}, FORTRESS_WHITE, 1, FaceStyle{{0.3f, 0.29f, 0.3f}, 0.35f});
  constexpr Rgb bridge_glass{0.5f, 0.65f, 0.8f};
  add_panel(b, Transform::identity(), {0.47f, 2.03f, 0}, {1, 0, 0}, 0.9f, 0.17f, 0.006f, bridge_glass, 0);
  add_panel(b, Transform::identity(), {0.26f, 2.03f, -0.51f}, {0, 0, -1}, 0.36f, 0.17f, 0.006f, bridge_glass, 0);
  add_panel(b, Transform::identity(), {0.26f, 2.03f, 0.51f}, {0, 0, 1}, 0.36f, 0.17f, 0.006f, bridge_glass, 0);
  // The turret seat: a ring of twelve quads and a dark disc inside it.
  const Point3 seat{-0.35f, 1.854f, 0};
  for (u32 i = 0; i < 12; ++i) {
    add_quad(b, level_point(seat, 0.22f, i, 12), level_point(seat, 0.4f, i, 12), level_point(seat, 0.4f, i + 1, 12),
             level_point(seat, 0.22f, i + 1, 12), seat - Point3{0, 1, 0}, {0.5456f, 0.5632f, 0.5984f}, 0);
  }
  up_disc(b, {-0.35f, 1.853f, 0}, 0.23f, 12, {0.25f, 0.25f, 0.275f});
  // The sponsons with their twin guns.
  const Transform along_x = Transform::from_axes({-4.37114e-08f, -1, 0}, {1, -4.37114e-08f, 0}, {0, 0, 1}, {});
  constexpr Rgb sponson_grey{0.452899f, 0.462744f, 0.492281f};
  for (const f32 side : {-1.0f, 1.0f}) {
    add_box_at(b, {0.72f, 1.245f, 0.78f * side}, {0.25f, 0.105f, 0.2f}, {0.855f, 0.855f, 0.837f}, 1);
    add_box_at(b, {0.72f, 1.43f, 0.93f * side}, {0.29f, 0.08f, 0.26f}, sponson_grey, 0,
               FaceStyle{{0.398551f, 0.407215f, 0.433207f}, 0});
    add_box_at(b, {0.64f, 1.64f, 0.93f * side}, {0.21f, 0.13f, 0.21f}, {0.53442f, 0.546038f, 0.580892f}, 0,
               FaceStyle{sponson_grey, 0});
    for (const f32 dz : {-0.11f, 0.11f}) {
      const f32 z = 0.93f * side + dz;
      add_cylinder(b, along_x.moved_to({0.84f, 1.64f, z}), 0.045f, 0.6f, 6, {0.24f, 0.24f, 0.264f}, 0,
                   {0.24f, 0.24f, 0.264f}, 0);
      add_box_at(b, {1.4f, 1.64f, z}, {0.06f, 0.045f, 0.045f}, GUNMETAL, 0);
    }
  }
  // The helicopter pad on the stern deck.
  constexpr Rgb pad_dark{0.375f, 0.375f, 0.4125f};
  add_box_at(b, {-1.32f, 1.37f, 0}, {0.33f, 0.02f, 0.55f}, {0.416667f, 0.425725f, 0.452899f}, 0,
             FaceStyle{pad_dark, 0});
  up_disc(b, {-1.32f, 1.392f, 0}, 0.3f, 10, {0.81f, 0.81f, 0.756f});
  up_disc(b, {-1.32f, 1.394f, 0}, 0.25f, 10, pad_dark);
  constexpr Rgb letter{0.9f, 0.9f, 0.84f};
  add_flat_quad(b, -1.45f, -0.15f, -1.39f, 0.15f, 1.396f, letter, 0);
  add_flat_quad(b, -1.25f, -0.15f, -1.19f, 0.15f, 1.396f, letter, 0);
  add_flat_quad(b, -1.45f, -0.03f, -1.19f, 0.03f, 1.396f, letter, 0);
  // Masts with red lights, the left one taller.
  constexpr Rgb red{0.86f, 0.16f, 0.13f};
  struct MastPlace {
    f32 z, y, half_height, yard_y, light_y;
  };
  for (const MastPlace& m : {MastPlace{-0.5f, 2.05f, 0.2f, 2.1155f, 2.28f}, MastPlace{0.5f, 2.01f, 0.16f, 2.0659f, 2.2f}}) {
    add_box_at(b, {-0.94f, m.y, m.z}, {0.025f, m.half_height, 0.025f}, {0.558f, 0.576f, 0.612f}, 0);
    add_box_at(b, {-0.94f, m.yard_y, m.z}, {0.02f, 0.0175f, 0.16f}, {0.62f, 0.64f, 0.68f}, 0);
    add_box_at(b, {-0.94f, m.light_y, m.z}, {0.035f, 0.03f, 0.035f}, red, 0);
  }
  for (const f32 z : {-0.2f, 0.2f}) {
    add_cylinder(b, Transform::translation({-0.86f, 1.85f, z}), 0.07f, 0.3f, 6, {0.496f, 0.512f, 0.544f}, 0, GUNMETAL,
                 0);
  }
  // Searchlights, all four facing forward.
  for (const auto& [x, z] : {std::array{1.36f, -0.62f}, {1.36f, 0.62f}, {-1.62f, -0.64f}, {-1.62f, 0.64f}}) {
    add_box_at(b, {x, 1.44f, z}, {0.05f, 0.09f, 0.05f}, {0.527f, 0.544f, 0.578f}, 0);
    add_box_at(b, {x, 1.595f, z}, {0.09f, 0.065f, 0.09f}, {0.26f, 0.26f, 0.286f}, 0);
    add_panel(b, Transform::translation({x + 0.09f, 1.595f, z}), {}, {1, 0, 0}, 0.15f, 0.1f, 0.006f, FORTRESS_LAMP, 0);
  }
  // The rear grille and its five slats.
  add_panel(b, Transform::translation({-1.7f, 0.8f, 0}), {}, {-1, 0, 0}, 1.2f, 0.64f, 0.006f, {0.27f, 0.27f, 0.297f},
            0);
  for (u32 i = 0; i < 5; ++i) {
    add_panel(b, Transform::translation({-1.7f, 0.56f + 0.12f * static_cast<f32>(i), 0}), {}, {-1, 0, 0}, 1.2f, 0.02f,
              0.012f, {0.38f, 0.38f, 0.418f}, 0);
  }
}

void build_fortress_treads_mesh(MeshBuilder& b) {
  constexpr Rgb top{0.3675f, 0.3675f, 0.40425f};
  constexpr Rgb side_colour{0.315f, 0.315f, 0.3465f};
  for (const f32 side : {-1.0f, 1.0f}) {
    const f32 inner = 0.72f * side;
    const f32 outer = 1.18f * side;
    for (u32 i = 0; i < 19; ++i) {
      const f32 e = 0.25f * static_cast<f32>(i) - 2.21f;
      const f32 f = e + 0.15f;
      // Listed from the −z edge, so both tracks wind alike.
      const f32 z0 = std::min(inner, outer);
      const f32 z1 = std::max(inner, outer);
      add_quad(b, {e, 0.521f, z0}, {f, 0.521f, z0}, {f, 0.521f, z1}, {e, 0.521f, z1}, {(e + f) / 2, -0.479f, 0.95f * side},
               top, 0);
      for (const f32 y : {0.445f, 0.075f}) {
        add_panel(b, Transform::translation({e + 0.075f, y, 1.19f * side}), {}, {0, 0, side}, 0.15f, 0.09f, 0.006f,
                  side_colour, 0);
      }
    }
  }
}

void build_fortress_turret_mesh(MeshBuilder& b) {
  add_cylinder(b, Transform::identity(), 0.38f, 0.3f, 8, FORTRESS_WHITE, 1, {0.9025f, 0.9025f, 0.8835f}, 1);
  add_dome(b, {0, 0.3f, 0}, 0.34f, 2, 8, FORTRESS_WHITE, 1);
  // The gun cheeks, with the barrel between them.
  constexpr Rgb steel{0.62f, 0.64f, 0.68f};
  for (const f32 z : {-0.19f, 0.19f}) {
    add_box_at(b, {0.06f, 0.53f, z}, {0.08f, 0.17f, 0.04f}, {0.496f, 0.512f, 0.544f}, 0, FaceStyle{steel, 0});
  }
}

void build_fortress_barrel_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0, 0}, {0.11f, 0.09f, 0.14f}, {0.28f, 0.28f, 0.308f}, 0);
  add_cylinder(b, Transform::axis_x({0.04f, 0, 0}), 0.055f, 1.37f, 8, {0.25f, 0.25f, 0.275f}, 0, GUNMETAL, 0);
  // Three hexagonal hoops, narrowing towards the muzzle; corners from +z towards +y.
  for (u32 d = 0; d < 3; ++d) {
    const f32 x = 0.4f + 0.36f * static_cast<f32>(d);
    const f32 r = 0.098f - 0.008f * static_cast<f32>(d);
    auto corner = [&](u32 k, f32 at_x) {
      const f32 a = static_cast<f32>(k % 6) / 6.0f * FORTRESS_TAU;
      return Point3{at_x, r * std::sin(a), r * std::cos(a)};
    };
    for (u32 k = 0; k < 6; ++k) {
      add_quad(b, corner(k, x - 0.03f), corner(k + 1, x - 0.03f), corner(k + 1, x + 0.03f), corner(k, x + 0.03f),
               {x, 0, 0}, {0.527f, 0.544f, 0.578f}, 0);
    }
  }
  add_cylinder(b, Transform::axis_x({1.41f, 0, 0}), 0.062f, 0.09f, 6, {0.92f, 0.13f, 0.1f}, 0,
               {1.058f, 0.1495f, 0.115f}, 0);
}

}  // namespace wq::render
