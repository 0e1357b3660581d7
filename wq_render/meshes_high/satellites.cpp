// The satellites' equipment under their shared body.

#include "wq_render/meshes_high/satellites.h"

#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr f32 SATELLITES_DEG = 6.2831855f / 360;

constexpr Rgb SATELLITES_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb SATELLITES_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb FITTING{0.24f, 0.25f, 0.28f};

// Half a turn about x: a primitive's local y runs down from `anchor`, and its top cap is its lowest
// face.
Transform hanging(Point3 anchor) {
  return Transform::from_axes({1, 0, 0}, {0, -1, -8.74228e-08f}, {0, 8.74228e-08f, -1}, anchor);
}

// The point at radius r and height y, at angle `degrees` from +x toward −z.
Point3 under_ring(f32 r, f32 y, f32 degrees) { return {r * std::cos(degrees * SATELLITES_DEG), y, -r * std::sin(degrees * SATELLITES_DEG)}; }

// A horn antenna at z: its fitting, the horn widening downward and its feed strip.
void add_horn(MeshBuilder& b, f32 z, f32 mouth, f32 depth, Point3 strip_from, Point3 strip_to) {
  add_box_at(b, {-0.05f, -0.27f, z}, {0.03f, 0.03f, 0.03f}, FITTING, 0);
  add_frustum(b, hanging({-0.05f, -0.3f, z}), 0.05f, mouth, depth, 6, SATELLITES_WHITE, 0);
  add_ribbon(b, strip_from, strip_to, {1, 0, 0}, 0.02f, SATELLITES_STEEL);
}

// The body, which keeps its undersides as the kind's `skip_bottoms` says, and then the equipment
// under it, whose bases always sit against the body or a fitting and are left out.
template <class Equipment>
void build_satellite(MeshBuilder& b, Equipment equipment) {
  add_satellite_bus(b);
  const bool keep = b.skip_bottoms;
  b.skip_bottoms = true;
  equipment();
  b.skip_bottoms = keep;
}

}  // namespace

void build_sat_intel_mesh(MeshBuilder& b) {
  build_satellite(b, [&] {
    add_horn(b, -0.3f, 0.25f, 0.22f, {-0.05f, -0.52f, -0.125f}, {-0.05f, -0.62f, -0.3f});
    add_horn(b, 0.3f, 0.18f, 0.17f, {-0.05f, -0.47f, 0.426f}, {-0.05f, -0.57f, 0.3f});
    add_box_at(b, {0.26f, -0.28f, 0}, {0.03f, 0.06f, 0.03f}, FITTING, 0);
    add_cylinder(b, hanging({0.26f, -0.34f, 0}), 0.07f, 0.24f, 6, {0.26f, 0.26f, 0.286f}, 0, {0.64f, 0.76f, 0.88f}, 0);
  });
}

void build_sat_laser_mesh(MeshBuilder& b) {
  build_satellite(b, [&] {
    constexpr Rgb mount{0.496f, 0.512f, 0.544f};
    add_cylinder(b, hanging({0, -0.25f, 0}), 0.13f, 0.12f, 8, mount, 0.3f, mount, 0.3f);
    constexpr Rgb barrel{0.25f, 0.25f, 0.275f};
    add_cylinder(b, hanging({0, -0.36f, 0}), 0.085f, 0.5f, 8, barrel, 0, barrel, 0);
    for (const f32 y : {-0.47f, -0.63f}) add_cylinder(b, hanging({0, y, 0}), 0.115f, 0.04f, 6, SATELLITES_STEEL, 0, SATELLITES_STEEL, 0);
    constexpr Rgb red{0.92f, 0.13f, 0.1f};
    add_cylinder(b, hanging({0, -0.82f, 0}), 0.105f, 0.05f, 6, red, 0, red, 0);
    // The glowing tip face, brighter than the tip itself.
    for (u32 k = 0; k < 6; ++k) {
      const f32 a = 60 * static_cast<f32>(k);
      add_triangle(b, {0, -0.875f, 0}, under_ring(0.09f, -0.875f, a), under_ring(0.09f, -0.875f, a + 60),
                   {0, 0.125f, 0}, {1.058f, 0.1495f, 0.115f}, 0);
    }
  });
}

void build_sat_beam_mesh(MeshBuilder& b) {
  build_satellite(b, [&] {
    constexpr Rgb collar{0.527f, 0.544f, 0.578f};
    add_cylinder(b, hanging({0, -0.25f, 0}), 0.1f, 0.1f, 8, collar, 0.3f, collar, 0.3f);
    add_frustum(b, hanging({0, -0.35f, 0}), 0.1f, 0.36f, 0.46f, 8, {0.336f, 0.35f, 0.392f}, 0);
    // The lining inside the shell looks inward and down into the scope.
    constexpr Rgb lining{0.672f, 0.798f, 0.924f};
    for (u32 i = 0; i < 8; ++i) {
      const f32 a0 = 45 * static_cast<f32>(i);
      const f32 a1 = a0 + 45;
      add_quad(b, under_ring(0.095f, -0.35f, a0), under_ring(0.095f, -0.35f, a1), under_ring(0.35f, -0.8f, a1),
               under_ring(0.35f, -0.8f, a0), under_ring(1, -0.57f, a0 + 22.5f), lining, 0);
    }
    for (u32 i = 0; i < 8; ++i) {
      const f32 a = 45 * static_cast<f32>(i);
      add_triangle(b, {0, -0.36f, 0}, under_ring(0.095f, -0.36f, a), under_ring(0.095f, -0.36f, a + 45), {0, 0.64f, 0},
                   {0.855f, 0.855f, 0.837f}, 0);
    }
  });
}

}  // namespace wq::render
