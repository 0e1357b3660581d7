// The airlift's shared mesh helpers and its plain plane and canopy.

#include "wq_render/meshes_high/airlift.h"

#include <cmath>

#include "wq_render/meshes_high/building_parts.h"

namespace wq::render {

namespace {

constexpr Rgb AIRLIFT_HULL{0.88f, 0.87f, 0.83f};
constexpr Rgb OWNER_WHITE{0.95f, 0.95f, 0.93f};
constexpr FaceStyle H{AIRLIFT_HULL, 1};

// The tail fin of both airlift planes, swept back, without top or bottom faces.
constexpr std::array<Point3, 8> FIN{{{-1.5f, 0.7f, -0.045f},
                                     {-0.86f, 0.7f, -0.045f},
                                     {-0.86f, 0.7f, 0.045f},
                                     {-1.5f, 0.7f, 0.045f},
                                     {-1.66f, 1.46f, -0.028f},
                                     {-1.34f, 1.46f, -0.028f},
                                     {-1.34f, 1.46f, 0.028f},
                                     {-1.66f, 1.46f, 0.028f}}};

// The corners of the axis-aligned box x0..x1, y0..y1, z0..z1 in hexahedron order.
std::array<Point3, 8> box_corners(f32 x0, f32 x1, f32 y0, f32 y1, f32 z0, f32 z1) {
  return {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}, {x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}};
}

constexpr f32 DEG = 6.2831855f / 360;

// One ring of a lofted body round a line along x: its place along x, the height and z of its centre,
// its half height and half width; a ring of no size is a point.
struct Station {
  f32 x, yc, ry, rz, zc = 0;
};

// The point of a ring at `degrees` round the x axis: 0 is the +z side, 90 the top.
Point3 station_point(const Station& s, f32 degrees) {
  const f32 a = degrees * DEG;
  return {s.x, s.yc + s.ry * std::sin(a), s.zc + s.rz * std::cos(a)};
}

// The facets of the body between rings p and q, n round, facet j centred at j · 360 / n degrees;
// `colour_of` gives each facet's style. Both triangles of a facet look away from `away`; where a
// ring is a point one of them is degenerate and dropped.
template <class ColourOf>
void loft_span(MeshBuilder& b, const Station& p, const Station& q, u32 n, Point3 away, ColourOf colour_of) {
  const f32 step = 360.0f / static_cast<f32>(n);
  for (u32 j = 0; j < n; ++j) {
    const f32 lo = static_cast<f32>(j) * step - step / 2;
    const f32 hi = static_cast<f32>(j) * step + step / 2;
    const FaceStyle style = colour_of(j);
    add_triangle(b, station_point(p, lo), station_point(p, hi), station_point(q, hi), away, style.colour, style.tint);
    add_triangle(b, station_point(p, lo), station_point(q, hi), station_point(q, lo), away, style.colour, style.tint);
  }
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
  add_hexahedron(b, FIN,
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
  for (u32 k = 0; k < 6; ++k) add_triangle(b, apex, rim(k), rim(k + 1), {0, 1.03f, 0}, AIRLIFT_HULL, 1);
  add_shroud_lines(b);
  const FaceStyle load{{0.4f, 0.44f, 0.3f}, 0};
  const std::optional<FaceStyle> none;
  add_hexahedron(b, box_corners(-0.06f, 0.06f, 0, 0.3f, -0.07f, 0.07f), {none, none, load, load, load, load});
}

void build_canopy_mesh(MeshBuilder& b) {
  constexpr f32 TAU = 6.2831855f;
  const Point3 apex{0, 1.3f, 0};
  const Point3 under{0, 1.1f, 0};
  auto ring = [](f32 r, f32 y, u32 k) {
    const f32 a = static_cast<f32>(k % 8) / 8.0f * TAU;
    return Point3{r * std::cos(a), y, r * std::sin(a)};
  };
  for (u32 k = 0; k < 8; ++k) {
    const Point3 i0 = ring(0.38f, 1.21f, k);
    const Point3 i1 = ring(0.38f, 1.21f, k + 1);
    const Point3 r0 = ring(0.55f, 0.98f, k);
    const Point3 r1 = ring(0.55f, 0.98f, k + 1);
    const Point3 inside{0, 1.03f, 0};
    add_triangle(b, apex, i0, i1, inside, OWNER_WHITE, 1);
    add_triangle(b, i0, i1, r1, inside, OWNER_WHITE, 1);
    add_triangle(b, i0, r1, r0, inside, OWNER_WHITE, 1);
    add_triangle(b, under, r0, r1, {0, 2, 0}, OWNER_WHITE, 1);
  }
  add_shroud_lines(b);
  const std::optional<FaceStyle> none;
  const FaceStyle side{{0.4f, 0.44f, 0.3f}, 0};
  add_hexahedron(b, box_corners(-0.06f, 0.06f, 0, 0.3f, -0.07f, 0.07f),
                 {FaceStyle{{0.28f, 0.31f, 0.21f}, 0}, none, side, side, side, side});
}

void build_airlifter_mesh(MeshBuilder& b) {
  constexpr FaceStyle OWNER{OWNER_WHITE, 1};
  constexpr Rgb dark{0.05f, 0.05f, 0.06f};
  // The fuselage through eight stations, with a grey nose cone, the cockpit glazing on the second
  // span's upper facets and a dark belly under the cargo hold.
  static constexpr std::array<Station, 8> BODY{{{1.56f, 0.42f, 0, 0},
                                                 {1.42f, 0.43f, 0.19f, 0.19f},
                                                 {1.3f, 0.45f, 0.27f, 0.27f},
                                                 {1.05f, 0.46f, 0.3f, 0.3f},
                                                 {-0.45f, 0.46f, 0.3f, 0.3f},
                                                 {-0.98f, 0.6f, 0.21f, 0.24f},
                                                 {-1.48f, 0.72f, 0.09f, 0.1f},
                                                 {-1.55f, 0.73f, 0, 0}}};
  for (u32 span = 0; span < 7; ++span) {
    const Station& p = BODY[span];
    const Station& q = BODY[span + 1];
    const Point3 away{(p.x + q.x) / 2, (p.yc + q.yc) / 2, 0};
    loft_span(b, p, q, 16, away, [&](u32 j) {
      const f32 centre = 22.5f * static_cast<f32>(j) * DEG;
      if (span == 0) return FaceStyle{{0.4f, 0.41f, 0.44f}, 0};
      if (span == 1 && std::abs(centre - 90 * DEG) < 1.25f) return FaceStyle{{0.5f, 0.65f, 0.8f}, 0};
      if ((span == 4 || span == 5) && std::abs(centre - 270 * DEG) < 0.9f) return FaceStyle{dark, 0};
      return OWNER;
    });
  }
  // The cheat lines and side doors, port then starboard.
  for (const f32 side : {-1.0f, 1.0f}) {
    const Point3 normal{0, 0, side};
    add_panel(b, Transform::identity(), {0.3f, 0.48f, 0.2942f * side}, normal, 1.44f, 0.035f, 0.006f, OWNER_WHITE, 0);
    add_panel(b, Transform::identity(), {-0.3f, 0.455f, 0.2942f * side}, normal, 0.1f, 0.105f, 0.012f, dark, 0);
  }
  // The lowered ramp, the sponsons with the main gear, the nose gear and the wing root fairing.
  const std::optional<FaceStyle> none;
  const FaceStyle gear{{0.2f, 0.2f, 0.22f}, 0};
  auto raised = [](std::array<Point3, 4> lower, f32 dy) {
    return std::array<Point3, 8>{lower[0], lower[1], lower[2], lower[3], lower[0] + Point3{0, dy, 0},
                                 lower[1] + Point3{0, dy, 0}, lower[2] + Point3{0, dy, 0}, lower[3] + Point3{0, dy, 0}};
  };
  add_hexahedron(b, raised({{{-0.98f, 0, -0.21f}, {-0.45f, 0.16f, -0.21f}, {-0.45f, 0.16f, 0.21f}, {-0.98f, 0, 0.21f}}}, 0.04f),
                 {FaceStyle{{0.17f, 0.17f, 0.18f}, 0}, OWNER, OWNER, OWNER, OWNER, OWNER});
  for (const f32 side : {-1.0f, 1.0f}) {
    // The left (−z) sponson first; the right one is its mirror image.
    const std::array<Point3, 8> sponson{{{-0.4f, 0.15f, 0.12f * side},
                                         {0.46f, 0.1f, 0.12f * side},
                                         {0.46f, 0.1f, 0.34f * side},
                                         {-0.4f, 0.15f, 0.28f * side},
                                         {-0.4f, 0.3f, 0.12f * side},
                                         {0.46f, 0.3f, 0.12f * side},
                                         {0.46f, 0.22f, 0.34f * side},
                                         {-0.4f, 0.24f, 0.28f * side}}};
    add_hexahedron(b, sponson, {OWNER, OWNER, OWNER, OWNER, OWNER, OWNER});
    const f32 z0 = side < 0 ? -0.29f : 0.19f;
    add_hexahedron(b, box_corners(-0.1f, 0.24f, 0, 0.13f, z0, z0 + 0.1f), {none, gear, gear, gear, gear, gear});
  }
  add_hexahedron(b, box_corners(1, 1.1f, 0, 0.17f, -0.04f, 0.04f), {none, gear, gear, gear, gear, gear});
  add_hexahedron(b, box_corners(-0.34f, 0.4f, 0.62f, 0.76f, -0.2f, 0.2f), {none, none, OWNER, OWNER, OWNER, OWNER});
  // The high wing and the four engines, each a spinner, a nacelle and an exhaust cone.
  static constexpr std::array<std::array<f32, 2>, 6> WING{
      {{0.36f, 0}, {0.28f, 1.7f}, {-0.04f, 1.7f}, {-0.3f, 0}, {-0.04f, -1.7f}, {0.28f, -1.7f}}};
  add_prism(b, WING, 0.74f, 0.81f, OWNER_WHITE, 1, OWNER_WHITE, 1);
  for (const f32 z : {-1.14f, -0.62f, 0.62f, 1.14f}) {
    auto ring = [&](f32 x, f32 r) { return Station{x, 0.67f, r, r, z}; };
    const auto piece = [&](Station p, Station q, Rgb colour, f32 away_x) {
      loft_span(b, p, q, 8, {away_x, 0.67f, z}, [&](u32) { return FaceStyle{colour, 0}; });
    };
    piece(ring(0.7f, 0), ring(0.56f, 0.085f), {0.3f, 0.3f, 0.33f}, 0.63f);
    piece(ring(0.56f, 0.085f), ring(-0.08f, 0.075f), {0.62f, 0.64f, 0.68f}, 0.24f);
    piece(ring(-0.08f, 0.075f), ring(-0.28f, 0), {0.527f, 0.544f, 0.578f}, -0.18f);
  }
  // The fin with its tailplane on top and its markings.
  add_hexahedron(b, FIN,
                 {none, none, OWNER, OWNER, OWNER, OWNER});
  static constexpr std::array<std::array<f32, 2>, 6> TAILPLANE{
      {{-1.3f, 0}, {-1.44f, 0.66f}, {-1.58f, 0.66f}, {-1.68f, 0}, {-1.58f, -0.66f}, {-1.44f, -0.66f}}};
  add_prism(b, TAILPLANE, 1.44f, 1.49f, OWNER_WHITE, 1, OWNER_WHITE, 1);
  static constexpr std::array<f32, 3> BARS{-0.07f, 0, 0.07f};
  add_fin_flash(b, BARS);
  // The translucent propeller discs.
  for (const f32 z : {-1.14f, -0.62f, 0.62f, 1.14f}) {
    add_disc(b, Transform::axis_x({0.6f, 0.67f, z}), 0.23f, 10, {0.744f, 0.768f, 0.816f}, -0.3f);
  }
}

}  // namespace wq::render
