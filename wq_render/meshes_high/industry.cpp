// The halls, cooling towers and wall strips of the industrial sites.

#include "wq_render/meshes_high/industry.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr f32 INDUSTRY_TAU = 6.2831855f;

constexpr Rgb HALL_ROOF{0.46f, 0.44f, 0.42f};
constexpr Rgb SHUTTER{0.3f, 0.3f, 0.33f};
constexpr Rgb INDUSTRY_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb INDUSTRY_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb INDUSTRY_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb INDUSTRY_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb INDUSTRY_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb INDUSTRY_PLASTER{0.9f, 0.87f, 0.8f};
constexpr Rgb INDUSTRY_ROOF_GREY{0.3f, 0.29f, 0.3f};
constexpr Rgb INDUSTRY_RED{0.86f, 0.16f, 0.13f};
constexpr Rgb ROOF_BROWN{0.46f, 0.44f, 0.42f};

// A panel on a face of the unturned mesh, lifted 0.006.
void industry_face_panel(MeshBuilder& b, Point3 centre, Point3 normal, f32 width, f32 height, Rgb colour, f32 tint) {
  add_panel(b, Transform::identity(), centre, normal, width, height, 0.006f, colour, tint);
}

}  // namespace

void add_sawtooth_hall(MeshBuilder& b, Rgb wall, f32 x0, f32 z, f32 d, f32 h, u32 n) {
  const f32 length = 0.75f - x0;
  const f32 pitch = length / static_cast<f32>(n);
  const f32 g = h + 0.03f;
  add_box_at(b, {(x0 + 0.75f) / 2, h / 2 + 0.03f, z}, {length / 2, h / 2, d}, wall, 0.05f, FaceStyle{HALL_ROOF, 0});
  for (u32 i = 0; i < n; ++i) {
    const f32 a = x0 + static_cast<f32>(i) * pitch;
    const f32 r = a + 0.72f * pitch;  // the ridge, where the glazing stands
    const Point3 inside{a + 0.4f * pitch, g - 0.1f, z};
    add_quad(b, {a, g, z - d}, {r, g + 0.13f, z - d}, {r, g + 0.13f, z + d}, {a, g, z + d}, inside,
             {0.3f, 0.29f, 0.3f}, 0.5f);
    add_quad(b, {r, g, z - d}, {r, g + 0.13f, z - d}, {r, g + 0.13f, z + d}, {r, g, z + d}, inside,
             {0.64f, 0.76f, 0.88f}, 0);
    for (const f32 end : {z - d, z + d}) add_triangle(b, {a, g, end}, {r, g, end}, {r, g + 0.13f, end}, inside, wall, 0.05f);
  }
  industry_face_panel(b, {x0, 0.4f * h + 0.03f, z}, {-1, 0, 0}, 0.22f, 0.7f * h, SHUTTER, 0);
}

void add_cooling_tower(MeshBuilder& b, f32 x, f32 z, f32 h, f32 r) {
  // The shell's radius at relative height t: a hyperbola through the waist, the foot and the top.
  const f32 waist = 0.68f * r;
  const f32 below = std::sqrt(r * r - waist * waist) / 0.62f;
  const f32 above = std::sqrt(0.84f * r * (0.84f * r) - waist * waist) / 0.38f;
  auto radius = [&](f32 t) {
    const f32 slope = t <= 0.62f ? below : above;
    return std::sqrt(slope * slope * ((t - 0.62f) * (t - 0.62f)) + waist * waist);
  };
  auto point = [&](f32 t, u32 k) {
    const f32 a = static_cast<f32>(k % 12) / 12 * INDUSTRY_TAU;
    const f32 rt = radius(t);
    return Point3{x + rt * std::cos(a), 0.03f + t * h, z + rt * std::sin(a)};
  };
  constexpr Rgb shell{0.79f, 0.78f, 0.74f};
  for (u32 j = 0; j < 3; ++j) {
    const f32 t0 = static_cast<f32>(j) / 3;
    const f32 t1 = static_cast<f32>(j + 1) / 3;
    const Point3 axis{x, 0.03f + (t0 + t1) / 2 * h, z};
    for (u32 k = 0; k < 12; ++k) {
      add_quad(b, point(t0, k), point(t0, k + 1), point(t1, k + 1), point(t1, k), axis, shell, 0.05f);
    }
  }
  const Point3 mouth{x, 0.015f + h, z};
  const f32 mouth_r = 0.9f * (0.84f * r);
  for (u32 k = 0; k < 12; ++k) {
    const f32 a0 = static_cast<f32>(k) / 12 * INDUSTRY_TAU;
    const f32 a1 = static_cast<f32>((k + 1) % 12) / 12 * INDUSTRY_TAU;
    add_triangle(b, mouth, mouth + Point3{mouth_r * std::cos(a0), 0, mouth_r * std::sin(a0)},
                 mouth + Point3{mouth_r * std::cos(a1), 0, mouth_r * std::sin(a1)}, mouth - Point3{0, 1, 0},
                 {0.28f, 0.28f, 0.308f}, 0);
  }
}

void add_containment(MeshBuilder& b, f32 x, f32 z, f32 r, f32 h) {
  constexpr Rgb wall{0.8f, 0.8f, 0.83f};
  const Point3 axis{x, 0.03f + h / 2, z};
  auto at = [&](f32 radius, f32 y, u32 k) {
    const f32 a = static_cast<f32>(k % 10) / 10 * INDUSTRY_TAU;
    return Point3{x + radius * std::cos(a), y, z + radius * std::sin(a)};
  };
  for (u32 k = 0; k < 10; ++k) {
    add_quad(b, at(r, 0.03f, k), at(r, 0.03f, k + 1), at(r, 0.03f + h, k + 1), at(r, 0.03f + h, k), axis, wall, 0.05f);
  }
  for (u32 k = 0; k < 10; ++k) {
    add_quad(b, at(1.07f * r, h - 0.01f, k), at(1.07f * r, h - 0.01f, k + 1), at(1.07f * r, h + 0.03f, k + 1),
             at(1.07f * r, h + 0.03f, k), axis, {0.69f, 0.69f, 0.667f}, 0);
  }
  add_dome(b, {x, 0.03f + h, z}, r, 2, 10, wall * 1.04f, 0.05f);
  industry_face_panel(b, {x, 0.03f + 0.34f * h, z + r}, {0, 0, 1}, 0.55f * r, 0.55f * h, SHUTTER, 0);
}

void add_ridged_hall(MeshBuilder& b, f32 x0, f32 x1, f32 z, f32 d, f32 h, u32 n) {
  constexpr Rgb walls{0.855f, 0.8265f, 0.76f};
  const f32 length = x1 - x0;
  const f32 pitch = length / static_cast<f32>(n);
  const f32 g = h + 0.03f;
  const f32 mid = (x0 + x1) / 2;
  add_box_at(b, {mid, h / 2 + 0.03f, z}, {length / 2, h / 2, d}, walls, 0.12f, FaceStyle{HALL_ROOF, 0.8f});
  for (u32 i = 0; i < n; ++i) {
    const f32 fi = static_cast<f32>(i);
    const f32 west = x0 + (fi + 0.08f) * pitch;
    const f32 east = x0 + (fi + 0.92f) * pitch;
    const f32 crest = x0 + (fi + 0.5f) * pitch;
    const f32 top = g + 0.045f;
    const Point3 inside{crest, g - 0.08f, z};
    add_quad(b, {west, g, z - d}, {crest, top, z - d}, {crest, top, z + d}, {west, g, z + d}, inside, HALL_ROOF, 0.8f);
    add_quad(b, {crest, top, z - d}, {east, g, z - d}, {east, g, z + d}, {crest, top, z + d}, inside, HALL_ROOF, 0.8f);
    for (const f32 end : {z - d, z + d}) {
      add_triangle(b, {west, g, end}, {east, g, end}, {crest, top, end}, inside, HALL_ROOF, 0.8f);
    }
  }
  for (const f32 side : {-1.0f, 1.0f}) {
    industry_face_panel(b, {mid, 0.03f + 0.62f * h, z + d * side}, {0, 0, side}, 0.86f * length, 0.24f * h, INDUSTRY_GLASS, 0);
  }
  industry_face_panel(b, {x1, 0.03f + 0.34f * h, z}, {1, 0, 0}, 1.2f * d, 0.58f * h, SHUTTER, 0);
  for (const f32 side : {-1.0f, 1.0f}) {
    industry_face_panel(b, {mid, h - 0.005f, z + d * side}, {0, 0, side}, length, 0.05f, HALL_ROOF, 0.8f);
  }
}

void build_factory_large_mesh(MeshBuilder& b) {
  add_box_at(b, {-0.05f, 0.015f, 0}, {1.25f, 0.015f, 1.05f}, INDUSTRY_CONCRETE, 0.15f);
  add_sawtooth_hall(b, {0.67996f, 0.40069f, 0.32784f}, -0.75f, -0.62f, 0.24f, 0.38f, 5);
  add_sawtooth_hall(b, {0.67547f, 0.39805f, 0.32568f}, -0.75f, 0, 0.24f, 0.38f, 5);
  add_sawtooth_hall(b, {0.70528f, 0.41561f, 0.34005f}, -0.75f, 0.62f, 0.24f, 0.38f, 5);
  // Five brick chimneys, each with a white and a red band that step down with its place.
  constexpr Rgb brick{0.56f, 0.33f, 0.27f};
  struct Chimney {
    f32 x, z, height;
  };
  constexpr Chimney chimneys[] = {
      {-0.55f, -0.31f, 1.4f}, {-0.2f, -0.31f, 1.15f}, {0.15f, -0.31f, 1.0f}, {-0.4f, 0.31f, 1.25f}, {0.05f, 0.31f, 0.95f}};
  for (u32 i = 0; i < 5; ++i) {
    const Chimney& c = chimneys[i];
    const f32 step = 0.03f * static_cast<f32>(i);
    add_cylinder(b, Transform::translation({c.x, 0.03f, c.z}), 0.055f, c.height, 8, brick, 0, INDUSTRY_DARK, 0);
    add_cylinder(b, Transform::translation({c.x, 0.03f + 0.55f * c.height - step, c.z}), 0.06f, 0.06f, 8, INDUSTRY_WHITE,
                 0.35f, INDUSTRY_WHITE, 0.35f);
    add_cylinder(b, Transform::translation({c.x, 0.03f + 0.75f * c.height - step, c.z}), 0.06f, 0.06f, 8, INDUSTRY_RED, 0.35f,
                 INDUSTRY_RED, 0.35f);
  }
  // A small cooling tower in the north-west corner.
  add_frustum(b, Transform::translation({-1, 0.03f, -0.6f}), 0.26f, 0.17f, 0.5f, 12, INDUSTRY_CONCRETE * 1.05f, 0);
  add_frustum(b, Transform::translation({-1, 0.53f, -0.6f}), 0.17f, 0.2f, 0.3f, 12, INDUSTRY_CONCRETE * 1.05f, 0);
  add_cylinder(b, Transform::translation({-1, 0.81f, -0.6f}), 0.16f, 0.03f, 12, INDUSTRY_DARK, 0, INDUSTRY_DARK, 0);
  // Two horizontal tanks on saddles.
  for (const f32 z : {0.3f, 0.65f}) {
    add_cylinder(b, Transform::axis_x({-1.3f, 0.2f, z}), 0.12f, 0.6f, 8, INDUSTRY_STEEL * 1.1f, 0, INDUSTRY_STEEL * 1.1f, 0);
    for (const f32 x : {-1.2f, -0.8f}) add_box_at(b, {x, 0.08f, z}, {0.03f, 0.05f, 0.14f}, INDUSTRY_CONCRETE * 0.9f, 0);
    add_box_at(b, {-1, 0.345f, z}, {0.31f, 0.015f, 0.03f}, INDUSTRY_RED, 0.4f);
  }
  // The rail siding and a tank wagon on it.
  for (const f32 x : {1.0f, 1.1f}) add_box_at(b, {x, 0.037f, 0}, {0.008f, 0.007f, 1}, INDUSTRY_STEEL * 0.8f, 0);
  for (u32 k = 0; k < 12; ++k) {
    add_box_at(b, {1.05f, 0.034f, -0.92f + 0.167f * static_cast<f32>(k)}, {0.08f, 0.004f, 0.015f},
               {0.448f, 0.336f, 0.216f}, 0);
  }
  add_box_at(b, {1.05f, 0.085f, -0.35f}, {0.07f, 0.025f, 0.25f}, INDUSTRY_DARK * 1.3f, 0);
  add_cylinder(b, Transform::axis_z({1.05f, 0.2f, -0.6f}), 0.08f, 0.5f, 8, INDUSTRY_DARK * 1.1f, 0.3f, INDUSTRY_DARK * 1.1f, 0.3f);
  // Four wheels on the rails, near the wagon's ends.
  for (const f32 z : {-0.53f, -0.17f}) {
    for (const f32 x : {0.985f, 1.085f}) {
      add_cylinder(b, Transform::axis_x({x, 0.08f, z}), 0.04f, 0.03f, 6, INDUSTRY_DARK, 0, INDUSTRY_DARK, 0);
    }
  }
  // The office and the water tower.
  add_box_at(b, {0.7f, 0.14f, -0.85f}, {0.2f, 0.11f, 0.12f}, INDUSTRY_PLASTER, 0.05f, FaceStyle{ROOF_BROWN, 0.55f});
  industry_face_panel(b, {0.7f, 0.14f, -0.73f}, {0, 0, 1}, 0.34f, 0.06f, INDUSTRY_GLASS, 0);
  for (const auto& [x, z] : {std::array{0.7f, 0.75f}, {0.8f, 0.75f}, {0.7f, 0.85f}, {0.8f, 0.85f}}) {
    add_box_at(b, {x, 0.23f, z}, {0.01f, 0.2f, 0.01f}, INDUSTRY_STEEL, 0);
  }
  add_cylinder(b, Transform::translation({0.75f, 0.43f, 0.8f}), 0.1f, 0.14f, 8, INDUSTRY_STEEL * 1.1f, 0, INDUSTRY_ROOF_GREY, 0.4f);
  add_fence(b, -1.27f, -1.02f, 1.2f, 1.02f, 0.12f, 0.32f);
}

void build_reactor_large_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.015f, 0}, {1.4f, 0.015f, 1.2f}, INDUSTRY_CONCRETE, 0.15f);
  add_flat_quad(b, -1.36f, -0.12f, 1.36f, 0.06f, 0.032f, {0.48f, 0.48f, 0.5f}, 0);
  add_flat_quad(b, -1.36f, -1.16f, -1.3f, 1.16f, 0.032f, {0.418f, 0.57f, 0.285f}, 0.15f);
  for (const auto& [x, z] : {std::array{-1.02f, -0.62f}, {-1.02f, 0.62f}, {-0.38f, -0.62f}, {-0.38f, 0.62f}}) {
    add_cooling_tower(b, x, z, 1.25f, 0.3f);
  }
  // Two containments, each with its annex toward the middle.
  add_containment(b, 0.25f, -0.75f, 0.28f, 0.34f);
  add_box_at(b, {0.25f, 0.115f, -0.39f}, {0.15f, 0.085f, 0.07f}, {0.8949f, 0.8651f, 0.7955f}, 0.08f,
             FaceStyle{INDUSTRY_ROOF_GREY, 0.4f});
  add_containment(b, 0.25f, 0.75f, 0.28f, 0.34f);
  add_box_at(b, {0.25f, 0.115f, 0.39f}, {0.15f, 0.085f, 0.07f}, {0.9048f, 0.8747f, 0.8043f}, 0.08f,
             FaceStyle{INDUSTRY_ROOF_GREY, 0.4f});
  add_ridged_hall(b, -0.05f, 1.18f, 0, 0.32f, 0.4f, 7);
  // The power line along the north edge.
  for (const f32 x : {0.62f, 0.86f, 1.1f, 1.3f}) {
    add_box_at(b, {x, 0.28f, -1.02f}, {0.012f, 0.25f, 0.012f}, INDUSTRY_STEEL * 0.95f, 0);
    add_box_at(b, {x, 0.491f, -1.02f}, {0.015f, 0.011f, 0.16f}, INDUSTRY_STEEL, 0);
  }
  add_box_at(b, {0.96f, 0.499f, -1.02f}, {0.36f, 0.009f, 0.009f}, INDUSTRY_STEEL * 1.05f, 0);
  for (const f32 z : {0.86f, 1.06f}) {
    add_box_at(b, {1.1f, 0.12f, z}, {0.12f, 0.09f, 0.08f}, INDUSTRY_STEEL * 0.8f, 0.1f, FaceStyle{INDUSTRY_DARK * 1.4f, 0});
  }
  add_box_at(b, {-0.02f, 0.13f, -1.02f}, {0.15f, 0.1f, 0.1f}, INDUSTRY_PLASTER, 0.06f, FaceStyle{ROOF_BROWN, 0.55f});
  add_cylinder(b, Transform::translation({-0.7f, 0.03f, 0}), 0.034f, 0.9f, 6, INDUSTRY_WHITE, 0, INDUSTRY_DARK, 0);
  add_cylinder(b, Transform::translation({-0.7f, 0.77f, 0}), 0.037f, 0.09f, 6, INDUSTRY_RED, 0, INDUSTRY_RED, 0);
  for (const f32 x : {-1.02f, -0.38f}) {
    add_box_at(b, {x, 0.1f, 0}, {0.13f, 0.07f, 0.17f}, INDUSTRY_CONCRETE * 1.1f, 0.08f, FaceStyle{ROOF_BROWN, 0.55f});
  }
  add_perimeter_fence(b, -1.37f, -1.17f, 1.37f, 1.17f, 0.12f, 3);
}

}  // namespace wq::render
