// The laboratory campus and the launch pad.

#include "wq_render/meshes_high/science_sites.h"

#include <array>
#include <cmath>

#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr f32 SCIENCE_SITES_DEG = 6.2831855f / 360;

constexpr Rgb SCIENCE_SITES_OWNER{0.95f, 0.95f, 0.93f};
constexpr Rgb SCIENCE_SITES_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb MAST_GREY{0.558f, 0.576f, 0.612f};
constexpr Rgb SCIENCE_SITES_DOOR{0.3f, 0.3f, 0.33f};
constexpr Rgb SCIENCE_SITES_GLASS{0.2f, 0.24f, 0.3f};

// A panel on a face of the unturned mesh.
void science_sites_face_panel(MeshBuilder& b, Point3 centre, Point3 normal, f32 width, f32 height, Rgb colour) {
  add_panel(b, Transform::identity(), centre, normal, width, height, 0.006f, colour, 0);
}

// A parked car at (0, z) facing +x: body, cabin and windscreen.
void add_car(MeshBuilder& b, f32 z, Rgb body, Rgb body_top, Rgb cabin) {
  add_box_at(b, {0.22f, 0.08f, z}, {0.15f, 0.05f, 0.07f}, body, 0, FaceStyle{body_top, 0.25f});
  add_box_at(b, {0.33f, 0.1575f, z}, {0.04f, 0.0275f, 0.065f}, cabin, 0, FaceStyle{{0.32f, 0.32f, 0.352f}, 0});
  science_sites_face_panel(b, {0.37f, 0.155f, z}, {1, 0, 0}, 0.11f, 0.045f, SCIENCE_SITES_DOOR);
}

// A signal mast at (x, z): pole, two arms and a red tip.
void add_signal_mast(MeshBuilder& b, f32 x, f32 z, f32 pole_y, f32 pole_half, f32 arm_low, f32 arm_high, f32 tip_y) {
  add_box_at(b, {x, pole_y, z}, {0.0175f, pole_half, 0.0175f}, MAST_GREY, 0);
  add_box_at(b, {x, arm_low, z}, {0.0125f, 0.014f, 0.16f}, SCIENCE_SITES_STEEL, 0);
  add_box_at(b, {x, arm_high, z}, {0.0125f, 0.014f, 0.11f}, SCIENCE_SITES_STEEL, 0);
  add_box_at(b, {x, tip_y, z}, {0.025f, 0.0225f, 0.025f}, {0.86f, 0.16f, 0.13f}, 0);
}

}  // namespace

void build_laboratory_mesh(MeshBuilder& b) {
  constexpr Rgb asphalt{0.375f, 0.375f, 0.4125f};
  constexpr Rgb roof_grey{0.46f, 0.44f, 0.42f};
  constexpr Rgb drum_white{0.8395f, 0.8395f, 0.8115f};
  constexpr Rgb steel_dark{0.5704f, 0.5888f, 0.6256f};
  add_box_at(b, {0, 0.015f, 0}, {1, 0.015f, 0.9f}, {0.658f, 0.6298f, 0.564f}, 0.12f);
  add_flat_quad(b, 0.02f, -0.84f, 0.92f, 0.84f, 0.032f, asphalt, 0);
  add_flat_quad(b, 0.02f, -0.12f, 0.4f, 0.04f, 0.034f, {0.742f, 0.7102f, 0.636f}, 0);
  add_flat_quad(b, 0.92f, -0.17f, 1, 0.17f, 0.034f, asphalt, 0);
  // The main building with its owner-coloured roof panel, window bands and entrance.
  add_box_at(b, {-0.5f, 0.18f, 0.02f}, {0.42f, 0.15f, 0.68f}, {0.7947f, 0.7947f, 0.7682f}, 0.04f,
             FaceStyle{roof_grey, 0});
  add_flat_quad(b, -0.69f, -0.62f, -0.31f, 0.66f, 0.333f, SCIENCE_SITES_OWNER, 1);
  science_sites_face_panel(b, {-0.08f, 0.198f, 0.02f}, {1, 0, 0}, 1.2512f, 0.102f, SCIENCE_SITES_GLASS);
  science_sites_face_panel(b, {-0.5f, 0.198f, -0.66f}, {0, 0, -1}, 0.6384f, 0.078f, SCIENCE_SITES_GLASS);
  science_sites_face_panel(b, {-0.5f, 0.198f, 0.7f}, {0, 0, 1}, 0.6384f, 0.078f, SCIENCE_SITES_GLASS);
  add_box_at(b, {0, 0.115f, -0.02f}, {0.08f, 0.085f, 0.15f}, {0.8316f, 0.8316f, 0.8039f}, 0.04f,
             FaceStyle{roof_grey, 1});
  science_sites_face_panel(b, {0.08f, 0.1f, -0.02f}, {1, 0, 0}, 0.18f, 0.12f, SCIENCE_SITES_DOOR);
  add_box_at(b, {-0.78f, 0.39f, 0.46f}, {0.1f, 0.06f, 0.13f}, drum_white, 0.04f, FaceStyle{{0.3f, 0.29f, 0.3f}, 0});
  add_box_at(b, {-0.22f, 0.365f, -0.4f}, {0.08f, 0.035f, 0.11f}, steel_dark, 0);
  // The observatory: an open drum of eight facets, the dome with its slit down the +x side, a door.
  auto rim = [](u32 k, f32 y) {
    const f32 a = static_cast<f32>(k % 8) * 45 * SCIENCE_SITES_DEG;
    return Point3{0.3f + 0.209f * std::cos(a), y, -0.5f + 0.209f * std::sin(a)};
  };
  for (u32 k = 0; k < 8; ++k) {
    add_quad(b, rim(k, 0.03f), rim(k + 1, 0.03f), rim(k + 1, 0.24f), rim(k, 0.24f), {0.3f, 0.135f, -0.5f}, drum_white,
             0.05f);
  }
  add_dome(b, {0.3f, 0.24f, -0.5f}, 0.22f, 2, 8, SCIENCE_SITES_OWNER, 1);
  static constexpr std::array<std::array<Point3, 3>, 6> SLIT{{
      {{{0.3f, 0.4613f, -0.5f}, {0.3f, 0.4613f, -0.5f}, {0.4082f, 0.4317f, -0.4769f}}},
      {{{0.3f, 0.4613f, -0.5f}, {0.4082f, 0.4317f, -0.4769f}, {0.4082f, 0.4317f, -0.5231f}}},
      {{{0.4082f, 0.4317f, -0.5231f}, {0.4082f, 0.4317f, -0.4769f}, {0.4875f, 0.3507f, -0.46f}}},
      {{{0.4082f, 0.4317f, -0.5231f}, {0.4875f, 0.3507f, -0.46f}, {0.4875f, 0.3507f, -0.54f}}},
      {{{0.4875f, 0.3507f, -0.54f}, {0.4875f, 0.3507f, -0.46f}, {0.5165f, 0.24f, -0.4539f}}},
      {{{0.4875f, 0.3507f, -0.54f}, {0.5165f, 0.24f, -0.4539f}, {0.5165f, 0.24f, -0.5461f}}},
  }};
  for (const auto& t : SLIT) add_triangle(b, t[0], t[1], t[2], {0.3f, 0.24f, -0.5f}, {0.2f, 0.2f, 0.22f}, 0);
  science_sites_face_panel(b, {0.509f, 0.1f, -0.5f}, {1, 0, 0}, 0.1f, 0.12f, SCIENCE_SITES_DOOR);
  // The radio dish on its mast, facing +x raised 35 degrees, with its three feed struts and feed.
  add_box_at(b, {0.6f, 0.0475f, 0.34f}, {0.12f, 0.0175f, 0.12f}, {0.63f, 0.63f, 0.609f}, 0.05f);
  add_box_at(b, {0.6f, 0.215f, 0.34f}, {0.0275f, 0.15f, 0.0275f}, steel_dark, 0);
  const Transform dish = Transform::from_axes({0.5736f, -0.8192f, 0}, {0.8192f, 0.5736f, 0}, {0, 0, 1}, {});
  add_frustum(b, dish.moved_to({0.6f, 0.365f, 0.34f}), 0.05f, 0.23f, 0.09f, 10, SCIENCE_SITES_OWNER, 1);
  const Point3 feed{0.8294f, 0.5256f, 0.34f};
  struct Strut {
    Point3 base0, base1, away0, away1;
  };
  static constexpr std::array<Strut, 3> STRUTS{{
      {{0.7832f, 0.2603f, 0.4275f}, {0.7751f, 0.2718f, 0.4533f}, {0.8038f, 0.3521f, 0.4096f}, {0.7881f, 0.353f, 0.4043f}},
      {{0.5755f, 0.5569f, 0.4615f}, {0.5667f, 0.5694f, 0.4365f}, {0.6595f, 0.5581f, 0.4156f}, {0.6549f, 0.5432f, 0.4098f}},
      {{0.6625f, 0.4327f, 0.1309f}, {0.6793f, 0.4086f, 0.1302f}, {0.7287f, 0.4593f, 0.1948f}, {0.7187f, 0.452f, 0.206f}},
  }};
  for (const Strut& s : STRUTS) {
    add_triangle(b, s.base0, s.base1, feed, s.away0, SCIENCE_SITES_STEEL, 0);
    add_triangle(b, s.base0, s.base1, feed, s.away1, SCIENCE_SITES_STEEL, 0);
  }
  add_box(b, dish.moved_to(feed), {0.045f, 0.05f, 0.045f}, {0.28f, 0.28f, 0.308f}, 0);
  add_signal_mast(b, 0.84f, -0.74f, 0.34f, 0.31f, 0.3664f, 0.5276f, 0.6725f);
  add_signal_mast(b, 0.86f, 0.72f, 0.27f, 0.24f, 0.2936f, 0.4184f, 0.5325f);
  // The car park's lines and two parked cars.
  for (const f32 z : {0.388f, 0.628f, 0.868f}) {
    add_flat_quad(b, 0.05f, z, 0.42f, z + 0.024f, 0.034f, {0.774f, 0.774f, 0.7224f}, 0);
  }
  add_car(b, 0.52f, {0.8425f, 0.8425f, 0.8248f}, {0.7583f, 0.7583f, 0.7423f}, {0.8088f, 0.8088f, 0.7918f});
  add_car(b, 0.76f, {0.8895f, 0.8895f, 0.8707f}, {0.8005f, 0.8005f, 0.7837f}, {0.8539f, 0.8539f, 0.8359f});
  // Two supply cases by the gate.
  constexpr FaceStyle case_top{{0.504f, 0.378f, 0.243f}, 0};
  add_box_at(b, {0.76f, 0.0852f, -0.14f}, {0.065f, 0.0553f, 0.065f}, {0.5861f, 0.4396f, 0.2826f}, 0, case_top);
  add_box_at(b, {0.78f, 0.0725f, 0.02f}, {0.05f, 0.0425f, 0.05f}, {0.5953f, 0.4464f, 0.287f}, 0, case_top);
  // The perimeter wall, open at the gate on its +x side.
  constexpr Rgb wall{0.672f, 0.672f, 0.6496f};
  constexpr FaceStyle wall_top{{0.528f, 0.528f, 0.5104f}, 0.35f};
  for (const f32 z : {-0.86f, 0.86f}) add_box_at(b, {0, 0.055f, z}, {0.985f, 0.055f, 0.025f}, wall, 0.08f, wall_top);
  add_box_at(b, {-0.96f, 0.055f, 0}, {0.025f, 0.055f, 0.86f}, wall, 0.08f, wall_top);
  for (const f32 z : {-0.52f, 0.52f}) add_box_at(b, {0.96f, 0.055f, z}, {0.025f, 0.055f, 0.34f}, wall, 0.08f, wall_top);
}

void build_launch_pad_mesh(MeshBuilder& b) {
  constexpr Rgb dark{0.22f, 0.22f, 0.242f};
  constexpr Rgb tower_grey{0.24f, 0.25f, 0.28f};
  constexpr Rgb brace_grey{0.3f, 0.3125f, 0.35f};
  add_box_at(b, {0, 0.02f, 0}, {1, 0.02f, 0.9f}, {0.63f, 0.63f, 0.609f}, 0.15f);
  add_flat_quad(b, 0.3f, -0.2f, 1, 0.2f, 0.043f, dark, 0);
  for (const f32 z : {-0.27f, 0.27f}) {
    add_box_at(b, {0.66f, 0.075f, z}, {0.35f, 0.035f, 0.07f}, {0.552f, 0.552f, 0.5336f}, 0.05f);
  }
  // The launch mount with its flame hole and four hold-down clamps.
  add_cylinder(b, Transform::translation({0.32f, 0.04f, 0}), 0.28f, 0.14f, 8, {0.684f, 0.684f, 0.6612f}, 0.1f,
               {0.54f, 0.54f, 0.522f}, 0.1f);
  const Point3 hole{0.32f, 0.183f, 0};
  for (u32 k = 0; k < 8; ++k) {
    auto rim = [&](u32 j) {
      const f32 a = static_cast<f32>(j % 8) * 45 * SCIENCE_SITES_DEG;
      return Point3{0.32f + 0.13f * std::cos(a), 0.183f, 0.13f * std::sin(a)};
    };
    add_triangle(b, hole, rim(k), rim(k + 1), {0.32f, -0.817f, 0}, dark, 0);
  }
  for (const f32 degrees : {45.0f, 135.0f, 225.0f, 315.0f}) {
    const f32 phi = degrees * SCIENCE_SITES_DEG;
    const Point3 foot{0.32f + 0.21f * std::cos(phi), 0.18f, 0.21f * std::sin(phi)};
    add_ribbon(b, foot, foot + Point3{0, 0.13f, 0}, {-std::sin(phi), 0, std::cos(phi)}, 0.09f, {0.36f, 0.375f, 0.42f});
  }
  // The service tower: four posts and the lattice between them, three levels high, both faces shown.
  static constexpr std::array<std::array<f32, 2>, 4> POSTS{{{-0.45f, -0.2f}, {-0.05f, -0.2f}, {-0.05f, 0.2f}, {-0.45f, 0.2f}}};
  for (const auto& [x, z] : POSTS) add_box_at(b, {x, 0.76f, z}, {0.025f, 0.72f, 0.025f}, tower_grey, 0);
  const Point3 axis{-0.25f, 0, 0};
  for (u32 d = 0; d < 4; ++d) {
    const auto& p = POSTS[d];
    const auto& q = POSTS[(d + 1) % 4];
    auto at = [](const std::array<f32, 2>& post, f32 y) { return Point3{post[0], y, post[1]}; };
    auto two_sided = [&](Point3 a, Point3 bb, Point3 c, Point3 e, f32 mid_y, Rgb colour) {
      const Point3 mid{(p[0] + q[0]) / 2, mid_y, (p[1] + q[1]) / 2};
      Point3 inward = Point3{axis.x, mid_y, axis.z} - mid;
      inward = inward * (0.02f / std::sqrt(dot(inward, inward)));
      add_quad(b, a, bb, c, e, mid + inward, colour, 0);
      add_quad(b, a, bb, c, e, mid - inward, colour, 0);
    };
    for (u32 c = 0; c < 3; ++c) {
      const f32 yb = 0.04f + 0.48f * static_cast<f32>(c);
      const f32 yt = yb + 0.48f;
      const f32 mid = (yb + yt) / 2;
      two_sided(at(p, yb - 0.025f), at(p, yb + 0.025f), at(q, yt + 0.025f), at(q, yt - 0.025f), mid, brace_grey);
      two_sided(at(p, yt - 0.025f), at(p, yt + 0.025f), at(q, yb + 0.025f), at(q, yb - 0.025f), mid, brace_grey);
      if (c < 2) two_sided(at(p, yt - 0.025f), at(p, yt + 0.025f), at(q, yt + 0.025f), at(q, yt - 0.025f), yt, tower_grey);
    }
  }
  add_box_at(b, {-0.25f, 1.51f, 0}, {0.29f, 0.03f, 0.29f}, SCIENCE_SITES_OWNER, 1);
  static constexpr std::array<std::array<f32, 2>, 4> RAIL{{{-0.54f, -0.29f}, {0.04f, -0.29f}, {0.04f, 0.29f}, {-0.54f, 0.29f}}};
  for (u32 k = 0; k < 4; ++k) {
    const auto& p = RAIL[k];
    const auto& q = RAIL[(k + 1) % 4];
    add_ribbon(b, {p[0], 1.66f, p[1]}, {q[0], 1.66f, q[1]}, {0, 1, 0}, 0.06f, tower_grey);
  }
  for (const f32 y : {0.625f, 1.145f}) add_box_at(b, {0.1f, y, 0}, {0.15f, 0.025f, 0.055f}, {0.312f, 0.325f, 0.364f}, 0);
  // The service building.
  add_box_at(b, {0.58f, 0.17f, -0.62f}, {0.24f, 0.13f, 0.18f}, {0.7393f, 0.7393f, 0.7147f}, 0.06f, FaceStyle{SCIENCE_SITES_OWNER, 1});
  science_sites_face_panel(b, {0.82f, 0.13f, -0.62f}, {1, 0, 0}, 0.15f, 0.17f, SCIENCE_SITES_DOOR);
  science_sites_face_panel(b, {0.58f, 0.23f, -0.44f}, {0, 0, 1}, 0.32f, 0.06f, SCIENCE_SITES_GLASS);
  // Three propellant tanks with owner-coloured bands.
  struct Tank {
    f32 x, z, radius, height;
    Rgb side;
    f32 band_y;
  };
  constexpr Tank tanks[] = {{-0.74f, 0.56f, 0.17f, 0.42f, {0.8681f, 0.8681f, 0.8499f}, 0.25f},
                            {-0.36f, 0.62f, 0.14f, 0.33f, {0.8737f, 0.8737f, 0.8553f}, 0.205f},
                            {-0.66f, 0.2f, 0.11f, 0.26f, {0.8366f, 0.8366f, 0.819f}, 0.17f}};
  for (const Tank& t : tanks) {
    add_cylinder(b, Transform::translation({t.x, 0.04f, t.z}), t.radius, t.height, 6, t.side, 0, SCIENCE_SITES_STEEL, 0);
    add_cylinder(b, Transform::translation({t.x, t.band_y, t.z}), t.radius + 0.012f, 0.09f, 6, SCIENCE_SITES_OWNER, 1, SCIENCE_SITES_OWNER, 1);
  }
  add_box_at(b, {-0.52f, 0.135f, 0.4f}, {0.29f, 0.025f, 0.025f}, MAST_GREY, 0);
  add_box_at(b, {0.86f, 0.3f, -0.72f}, {0.02f, 0.26f, 0.02f}, MAST_GREY, 0);
  add_box_at(b, {0.86f, 0.59f, -0.72f}, {0.06f, 0.03f, 0.08f}, {1, 0.9f, 0.55f}, 0);
}

}  // namespace wq::render
