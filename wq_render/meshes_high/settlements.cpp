// The hamlet, city, town, large town, metropolis and megacity, and the block filler.

#include "wq_render/meshes_high/settlements.h"

#include <array>
#include <cmath>
#include <vector>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb SETTLEMENTS_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb SETTLEMENTS_WOOD{0.56f, 0.42f, 0.27f};
constexpr Rgb SETTLEMENTS_SLATE{0.36f, 0.37f, 0.42f};
constexpr Rgb STONE{0.74f, 0.72f, 0.68f};
constexpr Rgb WATER{0.36f, 0.56f, 0.76f};
constexpr Rgb SETTLEMENTS_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb SETTLEMENTS_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb UNIT_TOP{0.3f, 0.29f, 0.3f};
constexpr Rgb LINE_PAINT{0.9f, 0.9f, 0.84f};
constexpr Rgb TRUNK{0.42f, 0.3f, 0.2f};
constexpr Rgb GROUND{0.64f, 0.54f, 0.4f};
constexpr std::array<Rgb, 3> FOLIAGE{{{0.26f, 0.48f, 0.24f}, {0.34f, 0.56f, 0.24f}, {0.22f, 0.42f, 0.28f}}};
constexpr std::array<Rgb, 4> FLAT_WALLS{
    {{0.9f, 0.87f, 0.8f}, {0.93f, 0.91f, 0.86f}, {0.74f, 0.72f, 0.68f}, {0.6f, 0.6f, 0.58f}}};
constexpr std::array<Rgb, 4> HOUSE_ROOFS{
    {{0.62f, 0.28f, 0.22f}, {0.74f, 0.42f, 0.28f}, {0.36f, 0.37f, 0.42f}, {0.62f, 0.28f, 0.22f}}};
constexpr Rgb FLAT_ROOF{0.46f, 0.44f, 0.42f};
constexpr f32 SETTLEMENTS_DEGREE = 0.017453292f;
constexpr f32 HALF_PI = 1.5707964f;

// The rounded count of `cell`-sized cells in `length`, at least 1.
u32 cells_in(f32 length, f32 cell) {
  const f32 n = std::round(length / cell);
  return n < 1 ? 1 : static_cast<u32>(n);
}

}  // namespace

void add_well(MeshBuilder& b, f32 g, f32 cx, f32 cz) {
  add_cylinder(b, Transform::translation({cx, g, cz}), 0.06f, 0.07f, 6, STONE, 0, STONE, 0);
  add_box_at(b, {cx - 0.05f, g + 0.13f, cz}, {0.01f, 0.065f, 0.01f}, SETTLEMENTS_WOOD, 0);
  add_box_at(b, {cx + 0.05f, g + 0.13f, cz}, {0.01f, 0.065f, 0.01f}, SETTLEMENTS_WOOD, 0);
  add_tent(b, Transform::translation({cx, 0, cz}), 0.09f, 0.07f, g + 0.195f, 0.05f, SETTLEMENTS_SLATE, 0.55f, SETTLEMENTS_WOOD, 0);
}

void add_flats(MeshBuilder& b, u32& state, f32 x, f32 z, f32 sx, f32 sz, u32 storeys, f32 height) {
  const Rgb wall_entry = FLAT_WALLS[layout_draw(state) & 3];
  const Rgb wall = wall_entry * between(draw_next_unit(state), 0.94f, 1.06f);
  const Rgb roof = FLAT_ROOF * between(draw_next_unit(state), 0.92f, 1.08f);
  const Point3 half{sx / 2, height / 2, sz / 2};
  const Transform body = Transform::translation({x, height / 2, z});
  add_box(b, body, half, wall, 0.05f, FaceStyle{roof, 0.55f});
  add_window_rows(b, state, body, half, storeys, 2);
  if (draw_next_unit(state) < 0.5f) {
    add_box_at(b, {x + 0.2f * sx, height + 0.035f, z - 0.2f * sz}, {0.14f * sx, 0.035f, 0.18f * sz}, SETTLEMENTS_CONCRETE, 0,
               FaceStyle{UNIT_TOP, 0});
  }
}

void fill_block(MeshBuilder& b, u32& state, f32 x0, f32 z0, f32 x1, f32 z1, f32 cell, f32 flat_share, f32 radius) {
  const u32 nx = cells_in(x1 - x0, cell);
  const u32 nz = cells_in(z1 - z0, cell);
  const f32 dx = (x1 - x0) / static_cast<f32>(nx);
  const f32 dz = (z1 - z0) / static_cast<f32>(nz);
  for (u32 ix = 0; ix < nx; ++ix) {
    const f32 cx = x0 + (static_cast<f32>(ix) + 0.5f) * dx;
    for (u32 iz = 0; iz < nz; ++iz) {
      const f32 cz = z0 + (static_cast<f32>(iz) + 0.5f) * dz;
      const f32 px = cx + 0.04f * draw_next_unit(state) - 0.02f;
      const f32 pz = cz + 0.04f * draw_next_unit(state) - 0.02f;
      if (std::sqrt(px * px + pz * pz) > radius) continue;
      const f32 u3 = draw_next_unit(state);
      const u32 d4 = layout_draw(state);
      const u32 d5 = layout_draw(state);
      const u32 d6 = layout_draw(state);
      if (u3 < 0.08f) {
        const f32 m = 0.9f + 0.4f * draw_unit(d4);
        const Rgb green = FOLIAGE[d5 % 3] * (0.92f + 0.16f * draw_unit(d6));
        add_cylinder(b, Transform::translation({px, 0, pz}), 0.025f * m, 0.12f * m, 3, TRUNK, 0, TRUNK, 0);
        add_cone(b, Transform::translation({px, 0.08f * m, pz}), 0.11f * m, 0.2f * m, 5, green, 0);
        add_cone(b, Transform::translation({px, 0.19f * m, pz}), 0.08f * m, 0.16f * m, 5, green * 1.06f, 0);
        continue;
      }
      f32 length = dx * (0.62f + 0.18f * draw_unit(d4));
      f32 depth = dz * (0.62f + 0.18f * draw_unit(d5));
      const u32 d7 = layout_draw(state);
      const u32 d8 = layout_draw(state);
      if (flat_share > draw_unit(d6)) {
        const u32 storeys = (d7 & 1) | 2;
        const f32 height = static_cast<f32>(storeys) * (0.11f + 0.03f * draw_unit(d8));
        add_flats(b, state, px, pz, length, depth, storeys, height);
        continue;
      }
      f32 yaw = 0;
      if (draw_unit(d8) >= 0.5f) {
        std::swap(length, depth);
        yaw = HALF_PI;
      }
      const f32 wall_height = 0.16f + 0.08f * draw_next_unit(state);
      const f32 roof_rise = 0.1f + 0.06f * draw_next_unit(state);
      add_house(b, state, px, pz, yaw, length, depth, wall_height, roof_rise, HOUSE_ROOFS[d7 & 3]);
    }
  }
}

void build_hamlet_mesh(MeshBuilder& b) {
  static constexpr std::array<Rgb, 4> ROOFS{
      {{0.62f, 0.28f, 0.22f}, {0.74f, 0.42f, 0.28f}, {0.36f, 0.37f, 0.42f}, {0.74f, 0.42f, 0.28f}}};
  u32 state = 0xAABCDB2Cu;
  add_prism(b, regular_polygon(8, 0.8f, 22.5f), 0, 0.035f, GROUND * 0.9f, 0.3f, GROUND, 0.3f);
  add_flat_quad(b, -0.8f, -0.06f, 0.8f, 0.06f, 0.04f, GROUND * 1.08f, 0.1f);
  add_flat_quad(b, 0.1f, 0, 0.2f, 0.32f, 0.04f, GROUND * 1.08f, 0.1f);
  add_well(b, 0.04f, 0.15f, 0.4f);
  static constexpr std::array<Point3, 5> HOUSES{
      {{-0.45f, -0.3f, 0}, {0.05f, -0.32f, 0.15f}, {0.5f, -0.28f, -0.1f}, {-0.35f, 0.3f, 0.1f}, {0.5f, 0.36f, -0.2f}}};
  for (const Point3& h : HOUSES) {
    const f32 length = 0.26f + 0.06f * draw_next_unit(state);
    const f32 depth = 0.2f + 0.04f * draw_next_unit(state);
    const f32 wall = 0.15f + 0.04f * draw_next_unit(state);
    const f32 roof = 0.11f + 0.04f * draw_next_unit(state);
    const Rgb colour = ROOFS[layout_draw(state) & 3];
    add_house(b, state, h.x, h.y, h.z, length, depth, wall, roof, colour);
  }
  add_cone(b, Transform::translation({-0.12f, 0.04f, 0.4f}), 0.07f, 0.13f, 6, {0.69f, 0.667f, 0.506f}, 0);
  add_fence(b, -0.7f, 0.15f, -0.25f, 0.55f, 0.05f, 0.15f);
  add_tree(b, state, -0.66f, -0.08f, 1.1f);
  add_tree(b, state, 0.32f, 0.6f, 1.0f);
}

void build_city_mesh(MeshBuilder& b) {
  static constexpr std::array<Rgb, 5> ROOFS{{{0.62f, 0.28f, 0.22f},
                                             {0.74f, 0.42f, 0.28f},
                                             {0.36f, 0.37f, 0.42f},
                                             {0.62f, 0.28f, 0.22f},
                                             {0.74f, 0.42f, 0.28f}}};
  u32 state = 0x1E9CF060u;
  add_prism(b, regular_polygon(10, 1.05f, 18), 0, 0.04f, GROUND * 0.9f, 0.3f, GROUND, 0.3f);
  add_flat_fan(b, {0, 0.045f, 0}, 0.3f, 10, {0.7f, 0.67f, 0.6f}, 0.15f);
  add_flat_quad(b, 0.2f, -0.07f, 1.06f, 0.07f, 0.045f, GROUND * 1.08f, 0.1f);
  add_flat_quad(b, -0.07f, -1.06f, 0.07f, -0.2f, 0.045f, GROUND * 1.08f, 0.1f);
  add_well(b, 0.045f, 0, 0);
  struct Slot {
    f32 radius, angle;
  };
  std::vector<Slot> slots;
  for (u32 j = 0; j < 8; ++j) {
    const f32 deg = static_cast<f32>(j) * 45 + (16 * draw_next_unit(state) - 8);
    slots.push_back({0.56f, deg * SETTLEMENTS_DEGREE});
  }
  for (u32 k = 0; k < 6; ++k) {
    const f32 deg = static_cast<f32>(k) * 60 + 30 + (20 * draw_next_unit(state) - 10);
    slots.push_back({0.86f, deg * SETTLEMENTS_DEGREE});
  }
  u32 houses = 0;
  for (const Slot& s : slots) {
    if (houses == 11) break;
    const f32 x = s.radius * std::cos(s.angle);
    const f32 z = s.radius * std::sin(s.angle);
    if ((x > 0.15f && std::abs(z) < 0.2f) || (z < -0.15f && std::abs(x) < 0.2f)) continue;
    const f32 length = 0.28f + 0.1f * draw_next_unit(state);
    const f32 depth = 0.2f + 0.08f * draw_next_unit(state);
    const Rgb roof_colour = ROOFS[layout_draw(state) % 5];
    const f32 yaw = (HALF_PI - s.angle) + (0.24f * draw_next_unit(state) - 0.12f);
    const f32 wall = 0.18f + 0.07999998f * draw_next_unit(state);
    const f32 roof = 0.12f + 0.08f * draw_next_unit(state);
    add_house(b, state, x, z, yaw, length, depth, wall, roof, roof_colour);
    ++houses;
  }
  for (u32 k = 0; k < 7; ++k) {
    const f32 angle = (51 * static_cast<f32>(k) + 12) * SETTLEMENTS_DEGREE;
    const f32 r = 0.92f + 0.07999998f * draw_next_unit(state);
    const f32 x = r * std::cos(angle);
    const f32 z = r * std::sin(angle);
    if (x > 0.6f && std::abs(z) < 0.25f) continue;
    add_tree(b, state, x, z, 0.9f + 0.5f * draw_next_unit(state));
  }
}

void build_town_mesh(MeshBuilder& b) {
  constexpr Rgb ROAD{0.48f, 0.48f, 0.5f};
  constexpr Rgb CHURCH{0.74f, 0.72f, 0.68f};
  u32 state = 0xA319C67Bu;
  add_prism(b, regular_polygon(12, 1.2f, 15), 0, 0.05f, {0.644f, 0.6164f, 0.552f}, 0.25f, {0.7f, 0.67f, 0.6f}, 0.25f);
  for (const f32 o : {-0.42f, 0.42f}) {
    const f32 t = std::sqrt(1.44f - o * o) - 0.02f;
    add_flat_quad(b, -t, o - 0.055f, t, o + 0.055f, 0.055f, ROAD, 0.05f);
    add_flat_quad(b, o - 0.055f, -t, o + 0.055f, t, 0.055f, ROAD, 0.05f);
    const f32 a = 2 * t / 6;
    for (u32 k = 0; k < 6; ++k) {
      const f32 c = a * (static_cast<f32>(k) + 0.5f) - t;
      if (std::abs(std::abs(c) - 0.42f) < 0.08f) continue;
      add_flat_quad(b, c - 0.06f, o - 0.006f, c + 0.06f, o + 0.006f, 0.057f, LINE_PAINT, 0);
      add_flat_quad(b, o - 0.006f, c - 0.06f, o + 0.006f, c + 0.06f, 0.057f, LINE_PAINT, 0);
    }
  }
  struct Block {
    f32 x0, z0, x1, z1, share;
  };
  static constexpr std::array<Block, 8> BLOCKS{{{-1.09f, -1.09f, -0.51f, -0.51f, 0.25f},
                                                {-1.09f, -0.33f, -0.51f, 0.33f, 0.55f},
                                                {-1.09f, 0.51f, -0.51f, 1.09f, 0.25f},
                                                {-0.33f, -1.09f, 0.33f, -0.51f, 0.55f},
                                                {-0.33f, 0.51f, 0.33f, 1.09f, 0.55f},
                                                {0.51f, -1.09f, 1.09f, -0.51f, 0.25f},
                                                {0.51f, -0.33f, 1.09f, 0.33f, 0.55f},
                                                {0.51f, 0.51f, 1.09f, 1.09f, 0.25f}}};
  for (const Block& k : BLOCKS) fill_block(b, state, k.x0, k.z0, k.x1, k.z1, 0.3f, k.share, 1.08f);
  add_flat_quad(b, -0.34f, -0.34f, 0.34f, 0.34f, 0.055f, {0.742f, 0.7102f, 0.636f}, 0.15f);
  add_box_at(b, {0.02f, 0.13f, 0}, {0.2f, 0.13f, 0.11f}, CHURCH, 0.05f);
  const Transform nave = Transform::translation({0.02f, 0, 0});
  add_tent(b, nave, 0.21f, 0.13f, 0.26f, 0.15f, SETTLEMENTS_SLATE, 0.55f, CHURCH, 0.05f);
  for (const f32 x : {-0.08f, 0.04f, 0.14f}) {
    for (const f32 side : {1.0f, -1.0f}) {
      add_panel(b, nave, {x, 0.15f, 0.11f * side}, {0, 0, side}, 0.035f, 0.1f, 0.006f, SETTLEMENTS_GLASS, 0);
    }
  }
  add_box_at(b, {-0.26f, 0.25f, 0}, {0.07f, 0.25f, 0.07f}, CHURCH * 0.97f, 0.05f);
  const Transform belfry = Transform::translation({-0.26f, 0.4f, 0});
  add_panel(b, belfry, {0, 0, 0.07f}, {0, 0, 1}, 0.04f, 0.07f, 0.006f, SETTLEMENTS_GLASS, 0);
  add_panel(b, belfry, {-0.07f, 0, 0}, {-1, 0, 0}, 0.04f, 0.07f, 0.006f, SETTLEMENTS_GLASS, 0);
  add_hip_roof(b, Transform::translation({-0.26f, 0, 0}), 0.085f, 0.085f, 0.5f, 0.3f, SETTLEMENTS_SLATE, 0.55f);
  add_tree(b, state, 0.24f, 0.24f, 1.1f);
  add_tree(b, state, 0.24f, -0.24f, 1.0f);
  for (u32 i = 0; i < 10; ++i) {
    const f32 angle = (36 * static_cast<f32>(i) + 8) * SETTLEMENTS_DEGREE;
    const f32 x = 1.13f * std::cos(angle);
    const f32 z = 1.13f * std::sin(angle);
    if (std::abs(std::abs(x) - 0.42f) < 0.1f || std::abs(std::abs(z) - 0.42f) < 0.1f) continue;
    add_tree(b, state, x, z, 0.9f + 0.4f * draw_next_unit(state));
  }
}

void build_town_large_mesh(MeshBuilder& b) {
  constexpr Rgb STREET{0.48f, 0.48f, 0.5f};
  constexpr Rgb DECK{0.3f, 0.3f, 0.33f};
  constexpr Rgb PIER{0.54f, 0.54f, 0.522f};
  constexpr std::array<f32, 4> OFFSETS{-0.66f, -0.22f, 0.22f, 0.66f};
  u32 state = 0xCF1A6D9Cu;
  add_prism(b, regular_polygon(14, 1.28f, 180.0f / 14), 0, 0.05f, {0.63f, 0.603f, 0.54f}, 0.25f, {0.679f, 0.6499f, 0.582f},
            0.25f);
  auto near_street = [&](f32 v) {
    for (const f32 o : OFFSETS) {
      if (std::abs(v - o) < 0.09f) return true;
    }
    return false;
  };
  for (const f32 o : OFFSETS) {
    const f32 u = std::sqrt(1.6384f - o * o) - 0.02f;
    add_flat_quad(b, -u, o - 0.045f, u, o + 0.045f, 0.055f, STREET, 0.05f);
    add_flat_quad(b, o - 0.045f, -u, o + 0.045f, u, 0.055f, STREET, 0.05f);
    for (u32 i = 0; i < 6; ++i) {
      const f32 d = (static_cast<f32>(i) + 0.5f) * (2 * u / 6) - u;
      if (near_street(d)) continue;
      add_flat_quad(b, d - 0.045f, o - 0.005f, d + 0.045f, o + 0.005f, 0.057f, LINE_PAINT, 0);
      // The street at −0.22 keeps only its dashes along x.
      if (o != -0.22f) add_flat_quad(b, o - 0.005f, d - 0.045f, o + 0.005f, d + 0.045f, 0.057f, LINE_PAINT, 0);
    }
  }
  for (int e = -2; e <= 2; ++e) {
    for (int h = -2; h <= 2; ++h) {
      const int ring = std::max(std::abs(e), std::abs(h));
      const f32 cx = 0.44f * static_cast<f32>(e);
      const f32 cz = 0.44f * static_cast<f32>(h);
      const bool axis = e == 0 || h == 0;
      if (ring == 0 || (ring == 2 && std::abs(e) == 2 && std::abs(h) == 2)) continue;
      if (ring == 1 && !axis) {
        fill_block(b, state, cx - 0.19f, cz - 0.19f, cx + 0.19f, cz + 0.19f, 0.19f, 0.3f, 1.2f);
      } else if (ring == 2 && !axis) {
        if (std::abs(e) == 2) {
          fill_block(b, state, cx - 0.19f, cz - 0.19f, cx + 0.19f, cz, 0.28f, 0.3f, 1.14f);
          fill_block(b, state, cx - 0.19f, cz, cx + 0.19f, cz + 0.19f, 0.28f, 0.3f, 1.14f);
        } else {
          fill_block(b, state, cx - 0.19f, cz - 0.19f, cx, cz + 0.19f, 0.28f, 0.3f, 1.14f);
          fill_block(b, state, cx, cz - 0.19f, cx + 0.19f, cz + 0.19f, 0.28f, 0.3f, 1.14f);
        }
      } else {
        const u32 a = layout_draw(state);
        const bool along_x = h == 0;  // the block sits on the x axis
        const u32 storeys = ring == 1 ? a % 3 + 4 : (a & 1) + 3;
        const f32 long_side = ring == 1 ? 0.34f : 0.32f;
        const f32 sx = along_x ? 0.24f : long_side;
        const f32 sz = along_x ? long_side : 0.24f;
        const f32 pull = ring == 1 ? 1.0f : 0.98f;
        add_flats(b, state, cx * pull, cz * pull, sx, sz, storeys, 0.13f * static_cast<f32>(storeys));
      }
    }
  }
  add_flat_quad(b, -0.19f, -0.19f, 0.19f, 0.19f, 0.055f, {0.756f, 0.7236f, 0.648f}, 0.15f);
  add_cylinder(b, Transform::translation({0, 0.055f, 0}), 0.06f, 0.03f, 8, STONE, 0, STONE, 0);
  add_flat_fan(b, {0, 0.087f, 0}, 0.05f, 8, WATER, 0);
  add_box_at(b, {0, 0.13f, 0}, {0.01f, 0.045f, 0.01f}, STONE, 0);
  static constexpr std::array<std::array<f32, 2>, 4> STALLS{{{-0.12f, -0.12f}, {0.12f, -0.12f}, {-0.12f, 0.12f}, {0.12f, 0.12f}}};
  for (const auto& [x, z] : STALLS) {
    add_box_at(b, {x, 0.08f, z}, {0.035f, 0.025f, 0.025f}, SETTLEMENTS_WOOD, 0);
    add_box_at(b, {x, 0.1125f, z}, {0.045f, 0.0075f, 0.035f}, SETTLEMENTS_WHITE, 0.8f);
  }
  auto deck_y = [](f32 x) { return 0.067f + 0.13f * std::max(0.0f, 1 - (x / 0.8f) * (x / 0.8f)); };
  for (u32 i = 0; i < 6; ++i) {
    const f32 xa = 1.6f * static_cast<f32>(i) / 6 - 0.8f;
    const f32 xb = xa + 0.26667f;
    const f32 ya = deck_y(xa);
    const f32 yb = deck_y(xb);
    const Point3 below{(xa + xb) / 2, (ya + yb) / 2 - 0.1f, -0.22f};
    add_quad(b, {xa, ya, -0.27f}, {xb, yb, -0.27f}, {xb, yb, -0.17f}, {xa, ya, -0.17f}, below, DECK, 0);
    // Each edge: its side face down to 0.03 under the deck, then its parapet's face and top.
    const Point3 inside{(xa + xb) / 2, (ya + yb) / 2, -0.22f};
    for (const f32 side : {-1.0f, 1.0f}) {
      const f32 edge = -0.22f + 0.05f * side;
      const f32 inner = edge - 0.012f * side;
      const f32 ta = ya + 0.022f;
      const f32 tb = yb + 0.022f;
      add_quad(b, {xa, ya - 0.03f, edge}, {xb, yb - 0.03f, edge}, {xb, yb, edge}, {xa, ya, edge}, inside, SETTLEMENTS_CONCRETE, 0);
      add_quad(b, {xa, ya, inner}, {xb, yb, inner}, {xb, tb, inner}, {xa, ta, inner}, inside, LINE_PAINT, 0);
      const Point3 under{(xa + xb) / 2, (ta + tb) / 2 - 1, (edge + inner) / 2};
      add_quad(b, {xa, ta, inner}, {xb, tb, inner}, {xb, tb, edge}, {xa, ta, edge}, under, LINE_PAINT, 0);
    }
  }
  for (const f32 x : {-0.44f, 0.0f, 0.44f}) {
    const f32 top = deck_y(x) - 0.03f;
    add_box_at(b, {x, (0.055f + top) / 2, -0.22f}, {0.025f, (top - 0.055f) / 2, 0.04f}, PIER, 0);
  }
  for (u32 j = 0; j < 9; ++j) {
    const f32 angle = (40 * static_cast<f32>(j) + 6) * SETTLEMENTS_DEGREE;
    const f32 x = 1.2f * std::cos(angle);
    const f32 z = 1.2f * std::sin(angle);
    if (near_street(x) || near_street(z)) continue;
    add_tree(b, state, x, z, 0.9f + 0.4f * draw_next_unit(state));
  }
}

void build_metropolis_mesh(MeshBuilder& b) {
  constexpr Rgb ASPHALT{0.3f, 0.3f, 0.33f};
  constexpr Rgb PAVEMENT{0.48f, 0.48f, 0.5f};
  add_prism(b, regular_polygon(16, 1.35f, 11.25f), 0, 0.05f, {0.456f, 0.456f, 0.475f}, 0.2f, PAVEMENT, 0.2f);
  add_ground_ring(b, 1.1f, 1.24f, 0.055f, 20, ASPHALT, 0);
  for (u32 i = 0; i < 14; ++i) {
    const f32 a = static_cast<f32>(i) / 14 * 360 * SETTLEMENTS_DEGREE;
    const Point3 c{1.17f * std::cos(a), 0.057f, 1.17f * std::sin(a)};
    const Point3 along{-std::sin(a) * 0.05f, 0, std::cos(a) * 0.05f};
    const Point3 out{std::cos(a) * 0.006f, 0, std::sin(a) * 0.006f};
    add_quad(b, c - along - out, c + along - out, c + along + out, c - along + out, c - Point3{0, 1, 0}, LINE_PAINT, 0);
  }
  for (const f32 o : {-0.66f, -0.22f, 0.22f, 0.66f}) {
    const f32 u = std::sqrt(1.21f - o * o);
    add_flat_quad(b, -u, o - 0.04f, u, o + 0.04f, 0.055f, ASPHALT, 0);
    add_flat_quad(b, o - 0.04f, -u, o + 0.04f, u, 0.055f, ASPHALT, 0);
  }
  add_flat_quad(b, -0.18f, -0.18f, 0.18f, 0.18f, 0.056f, {0.44f, 0.6f, 0.3f}, 0.1f);
  add_flat_fan(b, {0.04f, 0.058f, -0.04f}, 0.07f, 8, WATER, 0);
  add_box_at(b, {-0.08f, 0.15f, 0.08f}, {0.015f, 0.15f, 0.015f}, SETTLEMENTS_WHITE, 0);
  u32 park = 0xEE2CBF81u;
  static constexpr std::array<std::array<f32, 2>, 4> PARK_TREES{{{-0.12f, -0.11f}, {0.12f, 0.11f}, {0.13f, -0.12f}, {-0.1f, 0.13f}}};
  for (const auto& [x, z] : PARK_TREES) add_tree(b, park, x, z, 0.9f);

  u32 state = 0x257DB03Au;
  static constexpr std::array<f32, 5> P{-0.88f, -0.44f, 0, 0.44f, 0.88f};
  u32 towers = 0;
  for (const f32 x : P) {
    for (const f32 z : P) {
      const int i = static_cast<int>(std::lround(x / 0.44f));
      const int k = static_cast<int>(std::lround(z / 0.44f));
      const int ring = std::max(std::abs(i), std::abs(k));
      if (ring == 0 || (std::abs(i) == 2 && std::abs(k) == 2)) continue;
      const bool ring_two_tower = (i == 0 && k == 2) || (i == 2 && k == 0);
      if (ring == 1 || ring_two_tower) {
        f32 h = 2;
        if (towers > 0) h = ring == 1 ? 0.9f + 0.9f * draw_next_unit(state) : 0.8f + 0.5f * draw_next_unit(state);
        const f32 sx = 0.24f + 0.06f * draw_next_unit(state);
        const f32 sz = 0.24f + 0.06f * draw_next_unit(state);
        add_tower_block(b, state, x, z, sx, sz, h, (towers + 1) % 2 == 1);
        ++towers;
        continue;
      }
      if (draw_next_unit(state) < 0.8f) {
        const bool along_z = std::abs(i) == 2;
        const f32 c = along_z ? z : x;
        const std::array<std::array<f32, 2>, 2> strips{{{c - 0.17f, c - 0.085f}, {c - 0.085f, c + 0.17f}}};
        for (const auto& [s0, s1] : strips) {
          const f32 fl = draw_next_unit(state);
          const u32 storeys = (layout_draw(state) & 1) + 3;
          const f32 length = (0.7f + 0.15f * fl) * (s1 - s0);
          const f32 mid = (s0 + s1) / 2;
          const f32 height = 0.14f * static_cast<f32>(storeys);
          if (along_z) {
            add_flats(b, state, x, mid, 0.27f, length, storeys, height);
          } else {
            add_flats(b, state, mid, z, length, 0.27f, storeys, height);
          }
        }
      } else {
        const u32 storeys = (layout_draw(state) & 1) | 4;
        add_flats(b, state, x, z, 0.28f, 0.28f, storeys, 0.15f * static_cast<f32>(storeys));
      }
    }
  }
  for (u32 t = 0; t < 10; ++t) {
    const f32 a = (36 * static_cast<f32>(t) + 18) * SETTLEMENTS_DEGREE;
    const f32 scale = 0.8f + 0.3f * draw_next_unit(state);
    add_tree(b, state, 1.29f * std::cos(a), 1.29f * std::sin(a), scale);
  }
}

void build_megacity_mesh(MeshBuilder& b) {
  constexpr Rgb ROAD{0.3f, 0.3f, 0.33f};
  constexpr Rgb GRASS{0.44f, 0.6f, 0.3f};
  constexpr Rgb STEEL{0.62f, 0.64f, 0.68f};
  constexpr Rgb ROOF_GREY{0.3f, 0.29f, 0.3f};
  constexpr Rgb LAMP{1, 0.9f, 0.55f};
  constexpr f32 TAU = 6.2831855f;
  static constexpr std::array<f32, 8> TOWER_HEIGHTS{2.0f, 1.5f, 1.8f, 1.3f, 1.9f, 1.45f, 1.7f, 1.55f};
  u32 state = 0xCC591E93u;
  add_prism(b, regular_polygon(20, 1.55f, 9), 0, 0.05f, {0.456f, 0.456f, 0.475f}, 0.2f, {0.48f, 0.48f, 0.5f}, 0.2f);
  add_ground_ring(b, 1.12f, 1.34f, 0.055f, 24, {0.33f, 0.33f, 0.363f}, 0);
  add_tube(b, 1.16f, 1.3f, 0.18f, 0.22f, 24, ROAD, 0);
  add_ground_ring(b, 1.28f, 1.295f, 0.221f, 24, LINE_PAINT, 0);
  for (u32 j = 0; j < 16; ++j) {
    const f32 a = static_cast<f32>(j) * 0.0625f * TAU;
    const Point3 out{std::cos(a), 0, std::sin(a)};
    const Point3 along{-std::sin(a) * 0.05f, 0, std::cos(a) * 0.05f};
    const Point3 in_edge = out * 1.224f + Point3{0, 0.222f, 0};
    const Point3 out_edge = out * 1.236f + Point3{0, 0.222f, 0};
    add_quad(b, in_edge - along, out_edge - along, out_edge + along, in_edge + along, out * 1.23f + Point3{0, -0.778f, 0},
             LINE_PAINT, 0);
    if (j % 2 == 0) add_box_at(b, out * 1.23f + Point3{0, 0.1175f, 0}, {0.03f, 0.0625f, 0.03f}, {0.54f, 0.54f, 0.522f}, 0);
  }
  for (const f32 c : {-0.75f, -0.25f, 0.25f, 0.75f}) {
    const f32 u = std::sqrt(1.12f * 1.12f - c * c);
    add_flat_quad(b, -u, c - 0.04f, u, c + 0.04f, 0.055f, ROAD, 0);
    add_flat_quad(b, c - 0.04f, -u, c + 0.04f, u, 0.055f, ROAD, 0);
  }
  add_flat_quad(b, -0.21f, -0.21f, 0.21f, 0.21f, 0.056f, GRASS, 0.1f);
  add_flat_fan(b, {-0.1f, 0.058f, 0.1f}, 0.06f, 8, WATER, 0);
  static constexpr std::array<std::array<f32, 2>, 4> PARK_TREES{{{-0.15f, -0.14f}, {0.15f, 0.14f}, {0.15f, -0.15f}, {-0.16f, 0}}};
  for (const auto& [x, z] : PARK_TREES) add_tree(b, state, x, z, 0.85f);

  add_box_at(b, {0.02f, 0.08f, -0.02f}, {0.12f, 0.025f, 0.12f}, SETTLEMENTS_CONCRETE, 0.1f, FaceStyle{ROOF_GREY, 0.4f});
  add_frustum(b, Transform::translation({0.02f, 0.105f, -0.02f}), 0.1f, 0.045f, 1.55f, 8, {0.64f, 0.76f, 0.88f}, 0);
  const Transform shaft = Transform::translation({0.02f, 0.055f, -0.02f});
  add_panel(b, shaft, {0, 0.8f, 0.085f}, {0, 0, 1}, 0.02f, 1.4f, 0.006f, SETTLEMENTS_GLASS, 0);
  add_panel(b, shaft, {0.085f, 0.8f, 0}, {1, 0, 0}, 0.02f, 1.4f, 0.006f, SETTLEMENTS_GLASS, 0);
  add_cylinder(b, Transform::translation({0.02f, 1.655f, -0.02f}), 0.11f, 0.09f, 8, {0.5f, 0.65f, 0.8f}, 0, ROOF_GREY,
               0.5f);
  add_cylinder(b, Transform::translation({0.02f, 1.745f, -0.02f}), 0.04f, 0.08f, 6, SETTLEMENTS_CONCRETE, 0, SETTLEMENTS_CONCRETE, 0);
  add_cone(b, Transform::translation({0.02f, 1.825f, -0.02f}), 0.03f, 0.6f, 6, STEEL, 0);
  add_box_at(b, {0.02f, 2.455f, -0.02f}, {0.006f, 0.03f, 0.006f}, {0.86f, 0.16f, 0.13f}, 0);

  u32 towers = 0;
  for (int f = -2; f <= 2; ++f) {
    for (int j = -2; j <= 2; ++j) {
      const f32 x = 0.5f * static_cast<f32>(f);
      const f32 z = 0.5f * static_cast<f32>(j);
      const int af = std::abs(f);
      const int aj = std::abs(j);
      if ((af == 2 && aj == 2) || (f == 0 && j == 0)) continue;
      if (af <= 1 && aj <= 1) {
        const f32 width = between(draw_next_unit(state), 0.26f, 0.32f);
        const f32 depth = between(draw_next_unit(state), 0.26f, 0.32f);
        add_tower_block(b, state, x, z, width, depth, TOWER_HEIGHTS[towers % 8], towers % 2 == 0);
        ++towers;
      } else if (af == 2 && j == 0) {
        const f32 height = between(draw_next_unit(state), 1.2f, 1.4f);
        add_tower_block(b, state, 0.92f * x, 0, 0.28f, 0.32f, height, towers % 2 == 1);
        ++towers;
      } else if (f == 0 && aj == 2) {
        for (const f32 slab_z : {0.92f * z - 0.11f, 0.92f * z + 0.11f}) {
          const u32 floors = 4 + (layout_draw(state) & 1);
          add_flats(b, state, 0, slab_z, 0.36f, 0.16f, floors, 0.13f * static_cast<f32>(floors));
        }
      } else {
        fill_block(b, state, 0.95f * x - 0.2f, 0.95f * z - 0.2f, 0.95f * x + 0.2f, 0.95f * z + 0.2f, 0.3f, 0.95f,
                   1.05f);
      }
    }
  }

  // The stadium: an oval of stands round a pitch.
  auto rim = [](f32 a, f32 s, f32 y) { return Point3{0.26f * s * std::cos(a), y, 1.2f + 0.15f * s * std::sin(a)}; };
  for (u32 i = 0; i < 16; ++i) {
    const f32 a0 = step_angle(i, 16);
    const f32 a1 = step_angle(i + 1, 16);
    const Point3 ref = rim((a0 + a1) / 2, 0.83f, 0.135f);
    add_quad(b, rim(a0, 1, 0.055f), rim(a1, 1, 0.055f), rim(a1, 1, 0.215f), rim(a0, 1, 0.215f), ref,
             {0.855f, 0.8265f, 0.76f}, 0.05f);
    add_quad(b, rim(a0, 0.66f, 0.215f), rim(a1, 0.66f, 0.215f), rim(a1, 1, 0.215f), rim(a0, 1, 0.215f), ref,
             {0.46f, 0.44f, 0.42f}, 0.55f);
    add_quad(b, rim(a0, 0.66f, 0.085f), rim(a1, 0.66f, 0.085f), rim(a1, 0.66f, 0.215f), rim(a0, 0.66f, 0.215f), ref,
             {0.74f, 0.72f, 0.68f}, 0);
  }
  const Point3 spot{0, 0.085f, 1.2f};
  for (u32 i = 0; i < 16; ++i) {
    add_triangle(b, spot, rim(step_angle(i, 16), 0.66f, 0.085f), rim(step_angle(i + 1, 16), 0.66f, 0.085f),
                 spot - Point3{0, 1, 0}, GRASS, 0);
  }
  add_flat_quad(b, -0.008f, 1.1109f, 0.008f, 1.2891f, 0.088f, LINE_PAINT, 0);
  add_flat_quad(b, -0.15444f, 1.194f, 0.15444f, 1.206f, 0.088f, LINE_PAINT, 0);
  static constexpr std::array<std::array<f32, 2>, 4> FLOODLIGHTS{
      {{-0.208f, 1.0725f}, {0.208f, 1.0725f}, {-0.208f, 1.3275f}, {0.208f, 1.3275f}}};
  for (const auto& [x, z] : FLOODLIGHTS) {
    add_box_at(b, {x, 0.255f, z}, {0.012f, 0.2f, 0.012f}, STEEL, 0);
    add_box_at(b, {x, 0.465f, z}, {0.04f, 0.02f, 0.03f}, LAMP, 0);
  }
  for (const auto& [px, pz] : {std::array{-1.24f, 0.6f}, std::array{1.24f, -0.6f}}) {
    add_flat_fan(b, {px, 0.057f, pz}, 0.22f, 10, GRASS, 0.1f);
    for (u32 k = 0; k < 3; ++k) {
      const f32 angle = static_cast<f32>(k) / 3 * TAU + 0.4f;
      add_tree(b, state, px + 0.13f * std::cos(angle), pz + 0.13f * std::sin(angle), 0.9f);
    }
  }
  for (u32 k = 0; k < 10; ++k) {
    const f32 angle = (36 * static_cast<f32>(k) + 5) * SETTLEMENTS_DEGREE;
    const f32 x = 1.45f * std::cos(angle);
    const f32 z = 1.45f * std::sin(angle);
    if (z > 0.95f && std::abs(x) < 0.45f) continue;
    add_tree(b, state, x, z, 0.8f + 0.3f * draw_next_unit(state));
  }
}

}  // namespace wq::render
