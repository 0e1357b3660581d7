// The Defense Post pick decorations.

#include "wq_render/meshes_high/defence_picks.h"

#include <cmath>

#include "wq_render/meshes_high/parts.h"

namespace wq::render {

namespace {

constexpr f32 DEFENCE_PICKS_TAU = 6.2831855f;

// The point at radius r, height y and angle a around the y axis.
Point3 at_angle(f32 r, f32 y, f32 a) { return {r * std::cos(a), y, r * std::sin(a)}; }

}  // namespace

void build_rampart_mesh(MeshBuilder& b) {
  constexpr Rgb inner{0.552f, 0.552f, 0.5336f};
  constexpr Rgb top{0.6f, 0.6f, 0.58f};
  constexpr Rgb slope{0.492f, 0.492f, 0.4756f};
  constexpr Rgb bag_top{0.7f, 0.62f, 0.44f};
  constexpr Rgb bag_face{0.595f, 0.527f, 0.374f};
  for (u32 i = 0; i < 12; ++i) {
    const f32 n = 12;
    const f32 fi = static_cast<f32>(i);
    const f32 t0 = fi / n * DEFENCE_PICKS_TAU;
    const f32 t1 = static_cast<f32>((i + 1) % 12) / n * DEFENCE_PICKS_TAU;
    const f32 mid = (fi + 0.5f) / n * DEFENCE_PICKS_TAU;
    const Point3 ref = at_angle(1.2f, 0.1f, mid);
    add_quad(b, at_angle(1, 0, t0), at_angle(1, 0, t1), at_angle(1, 0.25f, t1), at_angle(1, 0.25f, t0), ref, inner, 0);
    add_quad(b, at_angle(1, 0.25f, t0), at_angle(1.27f, 0.25f, t0), at_angle(1.27f, 0.25f, t1), at_angle(1, 0.25f, t1),
             ref, top, 0);
    add_quad(b, at_angle(1.27f, 0.25f, t0), at_angle(1.4f, 0, t0), at_angle(1.4f, 0, t1), at_angle(1.27f, 0.25f, t1),
             ref, slope, 0);
    // The sandbags on the wall's top.
    const f32 s0 = (fi + 0.08f) / n * DEFENCE_PICKS_TAU;
    const f32 s1 = (fi + 0.92f) / n * DEFENCE_PICKS_TAU;
    const Point3 bag = at_angle(1.1f, 0.285f, mid);
    add_quad(b, at_angle(1.03f, 0.32f, s0), at_angle(1.17f, 0.32f, s0), at_angle(1.17f, 0.32f, s1),
             at_angle(1.03f, 0.32f, s1), bag, bag_top, 0.7f);
    add_quad(b, at_angle(1.17f, 0.25f, s0), at_angle(1.17f, 0.25f, s1), at_angle(1.17f, 0.32f, s1),
             at_angle(1.17f, 0.32f, s0), bag, bag_face, 0.7f);
  }
}

void build_gun_turret_mesh(MeshBuilder& b) {
  constexpr Rgb cheek{0.496f, 0.512f, 0.544f};
  constexpr Rgb gun_metal{0.62f, 0.64f, 0.68f};
  add_cylinder(b, Transform::identity(), 0.36f, 0.07f, 8, {0.26f, 0.26f, 0.286f}, 0, cheek, 0);
  add_box_at(b, {-0.04f, 0.155f, 0}, {0.23f, 0.085f, 0.19f}, gun_metal, 0, FaceStyle{gun_metal, 0.75f});
  add_box_at(b, {0.24f, 0.165f, 0}, {0.06f, 0.065f, 0.15f}, {0.465f, 0.48f, 0.51f}, 0);
  // The barrels lie along +x raised 5 degrees.
  const Transform raised =
      Transform::from_axes({0.0871558f, -0.996195f, 0}, {0.996195f, 0.0871558f, 0}, {0, 0, 1}, {});
  for (const f32 z : {-0.09f, 0.09f}) {
    add_frustum(b, raised.moved_to({0.28f, 0.165f, z}), 0.04f, 0.032f, 0.48f, 6, {0.2f, 0.2f, 0.22f}, 0);
    add_box_at(b, {0.758173f, 0.206835f, z}, {0.035f, 0.03f, 0.03f}, {0.16f, 0.16f, 0.176f}, 0);
  }
}

void build_charge_drum_mesh(MeshBuilder& b) {
  constexpr Rgb red{0.86f, 0.16f, 0.13f};
  constexpr Rgb white{0.95f, 0.95f, 0.93f};
  const Point3 ref{0, 0.2f, 0};
  for (u32 k = 0; k < 8; ++k) {
    const f32 a0 = static_cast<f32>(k) / 8 * DEFENCE_PICKS_TAU;
    const f32 a1 = static_cast<f32>((k + 1) % 8) / 8 * DEFENCE_PICKS_TAU;
    const f32 levels[] = {0, 0.14f, 0.26f, 0.4f};
    const Rgb bands[] = {red, white, red};
    for (u32 band = 0; band < 3; ++band) {
      const f32 y0 = levels[band];
      const f32 y1 = levels[band + 1];
      add_quad(b, at_angle(0.17f, y0, a0), at_angle(0.17f, y0, a1), at_angle(0.17f, y1, a1), at_angle(0.17f, y1, a0),
               ref, bands[band], 0);
    }
    add_triangle(b, {0, 0.4f, 0}, at_angle(0.17f, 0.4f, a0), at_angle(0.17f, 0.4f, a1), ref, {0.688f, 0.128f, 0.104f},
                 0);
  }
  add_box_at(b, {0, 0.455f, 0}, {0.04f, 0.055f, 0.04f}, {0.473f, 0.088f, 0.0715f}, 0);
}

}  // namespace wq::render
