// Fences, houses, tower blocks, window rows, round towers, roofs, container yards, silo hatches,
// wall strips, the satellite bus and the fuselage rings.

#include "wq_render/meshes_high/building_parts.h"

#include <algorithm>
#include <cmath>

#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb BUILDING_PARTS_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb BUILDING_PARTS_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb BUILDING_PARTS_GLASS{0.2f, 0.24f, 0.3f};
constexpr Rgb BUILDING_PARTS_LAMP{1, 0.9f, 0.55f};
constexpr Rgb BUILDING_PARTS_CONCRETE{0.6f, 0.6f, 0.58f};

// A count of `length / step` rounded half away from zero, at least 1.
u32 spans_of(f32 length, f32 step) {
  return std::max(1u, static_cast<u32>(std::max(0.0f, std::round(length / step))));
}

}  // namespace

void add_fence(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 height, f32 spacing) {
  const Point3 post{0.0125f, height / 2, 0.0125f};
  const u32 n = spans_of(x1 - x0, spacing);
  for (u32 i = 0; i <= n; ++i) {
    const f32 x = x0 + static_cast<f32>(i) * (x1 - x0) / static_cast<f32>(n);
    add_box_at(b, {x, height / 2, z0}, post, BUILDING_PARTS_STEEL, 0);
    add_box_at(b, {x, height / 2, z1}, post, BUILDING_PARTS_STEEL, 0);
  }
  const u32 m = spans_of(z1 - z0, spacing);
  for (u32 j = 1; j < m; ++j) {
    const f32 z = z0 + static_cast<f32>(j) * (z1 - z0) / static_cast<f32>(m);
    add_box_at(b, {x0, height / 2, z}, post, BUILDING_PARTS_STEEL, 0);
    add_box_at(b, {x1, height / 2, z}, post, BUILDING_PARTS_STEEL, 0);
  }
  const f32 y = 0.8f * height + 0.0075f;
  add_box_at(b, {(x0 + x1) / 2, y, z0}, {(x1 - x0) / 2, 0.0075f, 0.006f}, BUILDING_PARTS_STEEL, 0);
  add_box_at(b, {(x0 + x1) / 2, y, z1}, {(x1 - x0) / 2, 0.0075f, 0.006f}, BUILDING_PARTS_STEEL, 0);
  add_box_at(b, {x0, y, (z0 + z1) / 2}, {0.006f, 0.0075f, (z1 - z0) / 2}, BUILDING_PARTS_STEEL, 0);
  add_box_at(b, {x1, y, (z0 + z1) / 2}, {0.006f, 0.0075f, (z1 - z0) / 2}, BUILDING_PARTS_STEEL, 0);
}

void add_house(MeshBuilder& b, u32& state, f32 x, f32 z, f32 yaw, f32 length, f32 depth, f32 wall_height,
               f32 roof_height, Rgb roof_colour) {
  static constexpr std::array<Rgb, 3> WALLS{{{0.9f, 0.87f, 0.8f}, {0.93f, 0.91f, 0.86f}, {0.74f, 0.72f, 0.68f}}};
  constexpr Rgb BRICK{0.56f, 0.33f, 0.27f};
  const f32 c = std::cos(yaw);
  const f32 s = std::sin(yaw);
  const Transform t = Transform::from_axes({c, 0, -s}, {0, 1, 0}, {s, 0, c}, {x, 0, z});
  const f32 l = length;
  const f32 d = depth;
  const f32 w = wall_height;
  const f32 r = roof_height;

  const u32 wall_index = layout_draw(state) % 3;
  const Rgb wall = WALLS[wall_index] * between(draw_unit(layout_draw(state)), 0.94f, 1.06f);
  add_box(b, t * Transform::translation({0, w / 2, 0}), {l / 2, w / 2, d / 2}, wall, 0.05f);
  const Rgb roof = roof_colour * between(draw_unit(layout_draw(state)), 0.95f, 1.05f);
  if (draw_unit(layout_draw(state)) < 0.3f) {
    add_hip_roof(b, t, l / 2 + 0.02f, d / 2 + 0.02f, w, r, roof, 0.55f);
  } else {
    add_tent(b, t, l / 2 + 0.02f, d / 2 + 0.03f, w, r, roof, 0.55f, wall, 0.05f);
    if (draw_unit(layout_draw(state)) < 0.45f) {
      const f32 cx = -0.3f * l + draw_unit(layout_draw(state)) * 0.6f * l;
      add_box(b, t * Transform::translation({cx, w + 0.55f * r, 0.18f * d}), {0.025f, 0.55f * r, 0.025f}, BRICK, 0,
              FaceStyle{BUILDING_PARTS_DARK, 0});
    }
  }
  const f32 door_x = -0.25f * l + draw_unit(layout_draw(state)) * 0.5f * l;
  add_panel(b, t, {door_x, 0.3f * w, d / 2}, {0, 0, 1}, 0.05f, 0.6f * w, 0.006f, BUILDING_PARTS_GLASS, 0);
}

void add_tower_block(MeshBuilder& b, u32& state, f32 x, f32 z, f32 width, f32 depth, f32 height, bool glass) {
  static constexpr std::array<Rgb, 4> MASONRY{
      {{0.9f, 0.87f, 0.8f}, {0.6f, 0.6f, 0.58f}, {0.74f, 0.72f, 0.68f}, {0.93f, 0.91f, 0.86f}}};
  static constexpr std::array<Rgb, 2> GLASS_BODY{{{0.5f, 0.65f, 0.8f}, {0.64f, 0.76f, 0.88f}}};
  static constexpr std::array<Point3, 4> FACES{{{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
  const f32 h_total = std::min(height, 2.0f);
  const Point3 half{width / 2, h_total / 2, depth / 2};
  const Transform body = Transform::translation({x, h_total / 2, z});

  const f32 shade = between(draw_unit(layout_draw(state)), 0.9f, 1.1f);
  const FaceStyle roof{{0.3f * shade, 0.29f * shade, 0.3f * shade}, 0.5f};
  const u32 pick = layout_draw(state);
  const Rgb entry = glass ? GLASS_BODY[pick & 1] : MASONRY[pick & 3];
  const Rgb colour = entry * between(draw_unit(layout_draw(state)), 0.94f, 1.06f);
  add_box(b, body, half, colour, glass ? 0.0f : 0.05f, roof);

  if (!glass) {
    const u32 rows = static_cast<u32>(std::clamp(std::round(h_total / 0.22f), 4.0f, 8.0f));
    add_window_rows(b, state, body, half, rows, 3);
  } else {
    for (const Point3 n : FACES) {
      const Point3 origin{n.x * width / 2, 0, n.z * depth / 2};
      add_panel(b, body, origin, n, 0.03f, 0.94f * h_total, 0.006f, BUILDING_PARTS_GLASS, 0);
    }
    const u32 storeys = std::max(4u, static_cast<u32>(std::round(h_total / 0.16f)));
    const f32 storey = h_total / static_cast<f32>(storeys);
    for (int w = 0; w < 3; ++w) {
      const u32 k = layout_draw(state) % storeys;
      const f32 y = (static_cast<f32>(k) + 0.5f) * storey - h_total / 2;
      const Point3 n = FACES[layout_draw(state) & 3];
      const bool x_face = n.x != 0;
      const Point3 origin = x_face ? Point3{n.x * width / 2, y, 0} : Point3{0, y, n.z * depth / 2};
      const f32 across = 1.5f * (x_face ? depth / 2 : width / 2);
      add_panel(b, body, origin, n, across, 0.06f, 0.012f, BUILDING_PARTS_LAMP, 0);
    }
  }

  add_box_at(b, {x, h_total + 0.06f, z}, {0.36f * width, 0.06f, 0.36f * depth}, BUILDING_PARTS_CONCRETE, 0.1f, roof);
  add_box_at(b, {x, h_total + 0.16f, z}, {0.216f * width, 0.04f, 0.216f * depth}, BUILDING_PARTS_CONCRETE, 0.1f, roof);
  if (draw_unit(layout_draw(state)) < 0.7f) {
    const f32 a = std::clamp(2.48f - (h_total + 0.2f), 0.08f, 0.28f);
    add_box_at(b, {x + 0.108f * width, h_total + 0.2f + a / 2, z}, {0.01f, a / 2, 0.01f}, BUILDING_PARTS_DARK, 0);
  }
}

void add_vault_roof(MeshBuilder& b, const Transform& t, f32 half_length, f32 half_span, f32 eave_y, f32 rise,
                    u32 segments, Rgb roof_colour, Rgb end_colour) {
  constexpr f32 PI = 3.1415927f;
  const Point3 away = t.apply({0, eave_y - 0.2f, 0});
  auto arch = [&](u32 i, f32 s) {
    const f32 theta = static_cast<f32>(i) * PI / static_cast<f32>(segments);
    return t.apply({s * half_length, eave_y + rise * std::sin(theta), -half_span * std::cos(theta)});
  };
  const Point3 west = t.apply({-half_length, eave_y, 0});
  const Point3 east = t.apply({half_length, eave_y, 0});
  for (u32 i = 0; i < segments; ++i) {
    add_triangle(b, arch(i, -1), arch(i, 1), arch(i + 1, 1), away, roof_colour, 0.55f);
    add_triangle(b, arch(i, -1), arch(i + 1, 1), arch(i + 1, -1), away, roof_colour, 0.55f);
    add_triangle(b, west, arch(i, -1), arch(i + 1, -1), away, end_colour, 0.05f);
    add_triangle(b, east, arch(i, 1), arch(i + 1, 1), away, end_colour, 0.05f);
  }
}

void add_ribbon(MeshBuilder& b, Point3 from, Point3 to, Point3 across, f32 width, Rgb colour) {
  Point3 u{0, 0, 0};
  const f32 len = std::sqrt(dot(across, across));
  if (len > 0 && std::isfinite(len)) u = across * (width / 2 / len);
  const Point3 mid = (from + to) * 0.5f;
  const Point3 n = cross(u * 2.0f, to - from);
  for (const Point3 away : {mid - n, mid + n}) {
    add_triangle(b, from - u, from + u, to + u, away, colour, 0);
    add_triangle(b, from - u, to + u, to - u, away, colour, 0);
  }
}

void add_disc(MeshBuilder& b, const Transform& t, f32 radius, u32 segments, Rgb colour, f32 tint) {
  const Point3 origin = t.apply({0, 0, 0});
  const Point3 behind = t.apply({0, -1, 0});
  constexpr f32 TAU = 6.2831855f;
  // Each rim point at its own angle: the last one is worked out at a full turn, not copied from
  // the first.
  auto angle = [&](u32 i) { return static_cast<f32>(i) / static_cast<f32>(segments) * TAU; };
  for (u32 i = 0; i < segments; ++i) {
    const f32 a0 = angle(i);
    const f32 a1 = angle(i + 1);
    add_triangle(b, origin, t.apply({radius * std::cos(a0), 0, radius * std::sin(a0)}),
                 t.apply({radius * std::cos(a1), 0, radius * std::sin(a1)}), behind, colour, tint);
  }
}

void add_window_rows(MeshBuilder& b, u32& state, const Transform& frame, Point3 half, u32 floors, u32 lit) {
  const f32 floor = 2 * half.y / static_cast<f32>(floors);
  for (u32 i = 0; i < floors; ++i) {
    const f32 y = (static_cast<f32>(i) + 0.5f) * floor - half.y;
    const f32 band = 0.42f * floor;
    add_panel(b, frame, {half.x, y, 0}, {1, 0, 0}, 1.6f * half.z, band, 0.006f, BUILDING_PARTS_GLASS, 0);
    add_panel(b, frame, {-half.x, y, 0}, {-1, 0, 0}, 1.6f * half.z, band, 0.006f, BUILDING_PARTS_GLASS, 0);
    add_panel(b, frame, {0, y, half.z}, {0, 0, 1}, 1.6f * half.x, band, 0.006f, BUILDING_PARTS_GLASS, 0);
    add_panel(b, frame, {0, y, -half.z}, {0, 0, -1}, 1.6f * half.x, band, 0.006f, BUILDING_PARTS_GLASS, 0);
  }
  static constexpr std::array<Point3, 4> FACES{{{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0, 0, -1}}};
  for (u32 w = 0; w < lit; ++w) {
    const Point3 n = FACES[layout_draw(state) & 3];
    const u32 k = layout_draw(state) % floors;
    const u32 u = layout_draw(state);
    const bool x_face = n.x != 0;
    const f32 reach = x_face ? half.z : half.x;
    const f32 distance = x_face ? half.x : half.z;
    const f32 t = draw_unit(u) * 1.4f * reach - 0.7f * reach;
    const Point3 tangent{-n.z, 0, n.x};
    const Point3 centre = n * distance + tangent * t + Point3{0, (static_cast<f32>(k) + 0.5f) * floor - half.y, 0};
    const f32 side = std::min(0.38f * floor, 0.5f * reach);
    add_panel(b, frame, centre, n, side, side, 0.012f, BUILDING_PARTS_LAMP, 0);
  }
}

void add_round_tower(MeshBuilder& b, f32 x, f32 z, f32 y0, f32 radius, f32 height, Rgb stone) {
  add_cylinder(b, Transform::translation({x, y0, z}), radius, height, 8, stone * 1.03f, 0.1f, stone * 0.85f, 0.1f);
  for (u32 k = 0; k < 6; ++k) {
    const f32 a = step_angle(k, 6);
    const Point3 at{x + (radius - 0.03f) * std::cos(a), y0 + height + 0.03f, z + (radius - 0.03f) * std::sin(a)};
    add_box(b, Transform::translation(at) * Transform::yaw(a), {0.03f, 0.03f, 0.03f}, stone, 0.1f);
  }
  add_panel(b, Transform::identity(), {x, y0 + 0.55f * height, z + radius}, {0, 0, 1}, 0.03f, 0.16f * height, 0.006f,
            BUILDING_PARTS_GLASS, 0);
}

void add_container_yard(MeshBuilder& b, u32& state, f32 x0, f32 z0, u32 columns) {
  for (const f32 row : {x0, x0 + 0.19f, x0 + 0.38f}) {
    for (u32 j = 0; j < columns; ++j) {
      const f32 z = z0 + 0.14f * static_cast<f32>(j);
      const u32 tiers = layout_draw(state) % 3 + 1;
      for (u32 k = 0; k < tiers; ++k) {
        const Rgb colour = LIVERY[layout_draw(state) % 5];
        add_box_at(b, {row, 0.18f + 0.08f * static_cast<f32>(k), z}, {0.085f, 0.04f, 0.06f}, colour, 0.25f);
      }
    }
  }
}

void add_satellite_bus(MeshBuilder& b) {
  constexpr Rgb WHITE{0.95f, 0.95f, 0.93f};
  constexpr Rgb HATCH{0.28f, 0.28f, 0.308f};
  constexpr Rgb ARM{0.24f, 0.25f, 0.28f};
  constexpr Rgb SOLAR{0.1f, 0.13f, 0.32f};
  constexpr Rgb CELL_LINE{0.64f, 0.76f, 0.88f};
  constexpr Rgb NOZZLE{0.26f, 0.26f, 0.286f};
  add_box(b, Transform::identity(), {0.25f, 0.25f, 0.35f}, WHITE, 1);
  add_panel(b, Transform::identity(), {0.25f, 0, 0}, {1, 0, 0}, 0.52f, 0.28f, 0.006f, HATCH, 0);
  for (const f32 s : {-1.0f, 1.0f}) {
    add_box_at(b, {0, 0, 0.45f * s}, {0.035f, 0.035f, 0.1f}, ARM, 0);
    const f32 zc = 0.925f * s;
    add_box_at(b, {0, 0, zc}, {0.26f, 0.012f, 0.375f}, SOLAR, 0);
    for (const f32 y : {0.012f, -0.012f}) {
      const Point3 n{0, y > 0 ? 1.0f : -1.0f, 0};
      for (const f32 dz : {-0.24f, 0.0f, 0.24f}) {
        add_panel(b, Transform::identity(), {0, y, zc + dz}, n, 0.5f, 0.012f, 0.006f, CELL_LINE, 0);
      }
      add_panel(b, Transform::identity(), {0, y, zc}, n, 0.012f, 0.72f, 0.006f, CELL_LINE, 0);
    }
  }
  // The nozzle's base sits against the bus: it never gets a cap there, seen from below or not.
  const bool keep = b.skip_bottoms;
  b.skip_bottoms = true;
  add_frustum(b, Transform::from_axes({0, 1, 0}, {-1, 0, 0}, {0, 0, 1}, {-0.25f, 0, 0}), 0.05f, 0.09f, 0.12f, 6,
              NOZZLE, 0);
  b.skip_bottoms = keep;
}

std::vector<std::array<Point3, 6>> hex_section_rings(std::span<const HexStation> stations) {
  constexpr f32 STEP = 1.0471976f;
  std::vector<std::array<Point3, 6>> rings;
  rings.reserve(stations.size());
  for (const HexStation& st : stations) {
    std::array<Point3, 6> ring{};
    for (u32 k = 0; k < 6; ++k) {
      const f32 angle = STEP * static_cast<f32>(k);
      const f32 lift = st.ry * std::sin(angle);
      ring[k] = {st.x, st.cy + lift, st.rz * std::cos(angle)};
    }
    rings.push_back(ring);
  }
  return rings;
}

void add_silo_hatch(MeshBuilder& b, f32 x, f32 z, bool open) {
  constexpr Rgb YELLOW{0.94f, 0.78f, 0.12f};
  constexpr Rgb GUNMETAL{0.2f, 0.2f, 0.22f};
  add_box_at(b, {x, 0.06f, z}, {0.25f, 0.02f, 0.25f}, {0.66f, 0.66f, 0.638f}, 0.1f);
  for (u32 i = 0; i < 8; ++i) {
    const f32 cx = x + (static_cast<f32>(i) - 3.5f) * 0.065f;
    const Rgb colour = i % 2 == 0 ? YELLOW : GUNMETAL;
    add_flat_quad(b, cx - 0.03f, z - 0.27f, cx + 0.03f, z - 0.23f, 0.081f, colour, 0);
    add_flat_quad(b, cx - 0.03f, z + 0.23f, cx + 0.03f, z + 0.27f, 0.081f, colour, 0);
  }
  if (open) add_flat_quad(b, x - 0.17f, z - 0.17f, x + 0.17f, z + 0.17f, 0.082f, GUNMETAL, 0);
  const Point3 leaf{0.18f, 0.015f, 0.085f};
  add_box_at(b, {x, 0.095f, z - 0.09f}, leaf, BUILDING_PARTS_STEEL, 0.4f);
  if (open) {
    add_box(b, Transform::from_axes({1, 0, 0}, {0, 0.34202f, -0.939693f}, {0, 0.939693f, 0.34202f},
                                    {x, 0.00525643f, z + 0.136833f}),
            leaf, BUILDING_PARTS_STEEL, 0.4f);
  } else {
    add_box_at(b, {x, 0.095f, z + 0.09f}, leaf, BUILDING_PARTS_STEEL, 0.4f);
  }
  add_box(b, Transform::from_axes({0.819152f, -0.573576f, 0}, {0.573576f, 0.819152f, 0}, {0, 0, 1},
                                  {x + 0.388679f, 0.0809576f, z}),
          {0.02f, 0.1f, 0.22f}, {0.51f, 0.51f, 0.493f}, 0);
}

void add_wall_strip(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 height, Rgb colour) {
  const Point3 a{x0, 0.03f, z0};
  const Point3 c{x1, 0.03f, z1};
  const Point3 p1{x1, 0.03f + height, z1};
  const Point3 p3{x0, 0.03f + height, z0};
  const Point3 mid{(x0 + x1) / 2, 0.03f + height / 2, (z0 + z1) / 2};
  // The horizontal normal of the strip; zero for a strip without length, whose faces are dropped.
  Point3 side{z0 - z1, 0, x1 - x0};
  const f32 len = std::sqrt(dot(side, side));
  if (len > 0) side = side * (1.0f / len);
  for (const Point3 away : {mid - side, mid + side}) add_quad(b, a, c, p1, p3, away, colour, 0);
}

void add_perimeter_fence(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 height, u32 spans) {
  constexpr Rgb FENCE_GREY{0.64f, 0.66f, 0.68f};
  add_wall_strip(b, x0, z0, x1, z0, height, FENCE_GREY);
  add_wall_strip(b, x0, z1, x1, z1, height, FENCE_GREY);
  add_wall_strip(b, x0, z0, x0, z1, height, FENCE_GREY);
  add_wall_strip(b, x1, z0, x1, z1, height, FENCE_GREY);
  const f32 h = height * 1.18f * 0.5f;
  const u32 n = std::max(1u, spans);
  for (u32 i = 0; i <= n; ++i) {
    const f32 x = x0 + static_cast<f32>(i) * (x1 - x0) / static_cast<f32>(n);
    add_box_at(b, {x, 0.03f + h, z0}, {0.013f, h, 0.013f}, BUILDING_PARTS_STEEL, 0);
    add_box_at(b, {x, 0.03f + h, z1}, {0.013f, h, 0.013f}, BUILDING_PARTS_STEEL, 0);
  }
}

}  // namespace wq::render
