// The path props and the culture landmarks.

#include "wq_render/meshes_high/landmarks.h"

#include <array>

#include "wq_render/meshes_high/shared_parts.h"

namespace wq::render {

namespace {

constexpr Rgb LANDMARKS_CONCRETE{0.6f, 0.6f, 0.58f};
constexpr Rgb LANDMARKS_STEEL{0.62f, 0.64f, 0.68f};
constexpr Rgb LANDMARKS_DARK{0.2f, 0.2f, 0.22f};
constexpr Rgb LANDMARKS_YELLOW{1, 0.74f, 0.18f};
constexpr Rgb BRICK{0.56f, 0.33f, 0.27f};
constexpr Rgb LANDMARKS_WHITE{0.95f, 0.95f, 0.93f};
constexpr Rgb GLOW{1, 0.35f, 0.05f};
constexpr Rgb SAND{0.86f, 0.66f, 0.3f};
constexpr Rgb LANDMARKS_RED{0.86f, 0.16f, 0.13f};
constexpr Rgb WINDOW{0.5f, 0.65f, 0.8f};
constexpr Rgb BRONZE{0.47f, 0.31f, 0.13f};
constexpr Rgb BLUE{0.1f, 0.35f, 0.72f};

struct Piece {
  Point3 centre, half;
  Rgb colour;
};

void add_pieces(MeshBuilder& b, std::span<const Piece> pieces) {
  for (const Piece& p : pieces) add_box_at(b, p.centre, p.half, p.colour, 0);
}

// A box turned about z by the angle of the stored cosine and sine: a positive angle raises its +x end.
void add_box_turned_z(MeshBuilder& b, Point3 centre, Point3 half, f32 c, f32 s, Rgb colour) {
  add_box(b, Transform::from_axes({c, s, 0}, {-s, c, 0}, {0, 0, 1}, centre), half, colour, 0);
}

// A flat piece seen from both sides: the quad as given, then with its corners reversed. The
// reference lies in the quad's plane, so each copy keeps its own winding.
void add_two_sided_quad(MeshBuilder& b, Point3 p0, Point3 p1, Point3 p2, Point3 p3, Point3 reference, Rgb colour) {
  add_quad(b, p0, p1, p2, p3, reference, colour, 0);
  add_quad(b, p3, p2, p1, p0, reference, colour, 0);
}

void add_two_sided_triangle(MeshBuilder& b, Point3 p0, Point3 p1, Point3 p2, Point3 reference, Rgb colour) {
  add_triangle(b, p0, p1, p2, reference, colour, 0);
  add_triangle(b, p2, p1, p0, reference, colour, 0);
}

// The brick hall with its sawtooth roof of three tilted steel panels.
void add_sawtooth_roofed_hall(MeshBuilder& b) {
  add_box_at(b, {0, 0.23f, 0}, {0.72f, 0.23f, 0.32f}, BRICK, 0);
  for (const f32 x : {-0.47f, 0.0f, 0.47f}) {
    add_box_turned_z(b, {x, 0.53f, 0}, {0.235f, 0.06f, 0.34f}, 0.97589743f, 0.21822962f, LANDMARKS_STEEL);
  }
}

}  // namespace

void build_rail_yard_mesh(MeshBuilder& b) {
  static constexpr std::array<Piece, 8> PIECES{{
      {{0, 0.035f, 0}, {0.85f, 0.035f, 0.43f}, LANDMARKS_CONCRETE},
      {{0, 0.18f, 0}, {0.38f, 0.12f, 0.2f}, LANDMARKS_DARK},
      {{0, 0.42f, 0}, {0.38f, 0.12f, 0.2f}, LANDMARKS_STEEL},
      {{-0.67f, 0.56f, 0}, {0.045f, 0.52f, 0.045f}, LANDMARKS_STEEL},
      {{0.67f, 0.56f, 0}, {0.045f, 0.52f, 0.045f}, LANDMARKS_STEEL},
      {{0, 1.06f, 0}, {0.73f, 0.055f, 0.07f}, LANDMARKS_YELLOW},
      {{0, 0.84f, 0}, {0.012f, 0.17f, 0.012f}, LANDMARKS_DARK},
      {{0, 0.67f, 0}, {0.3f, 0.025f, 0.15f}, LANDMARKS_YELLOW},
  }};
  add_pieces(b, PIECES);
}

void build_arms_hall_mesh(MeshBuilder& b) {
  add_sawtooth_roofed_hall(b);
  add_box_turned_z(b, {0.89f, 0.08f, 0}, {0.24f, 0.035f, 0.22f}, 0.9838437f, -0.17902958f, LANDMARKS_CONCRETE);
  add_box_at(b, {0.52f, 0.1f, 0.49f}, {0.13f, 0.1f, 0.13f}, LANDMARKS_STEEL, 0);
  add_box_at(b, {-0.55f, 0.2f, 0.325f}, {0.11f, 0.14f, 0.015f}, LANDMARKS_DARK, 0);
}

void build_foundry_stack_mesh(MeshBuilder& b) {
  static constexpr std::array<Piece, 5> PIECES{{
      {{-0.18f, 0.82f, 0}, {0.12f, 0.82f, 0.12f}, BRICK},
      {{-0.18f, 1.67f, 0}, {0.17f, 0.055f, 0.17f}, LANDMARKS_DARK},
      {{0.22f, 0.27f, 0}, {0.27f, 0.27f, 0.25f}, LANDMARKS_STEEL},
      {{0.22f, 0.15f, 0.26f}, {0.15f, 0.1f, 0.015f}, LANDMARKS_DARK},
      {{0.22f, 0.13f, 0.28f}, {0.09f, 0.065f, 0.008f}, GLOW},
  }};
  add_pieces(b, PIECES);
}

void build_observatory_dome_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.06f, 0}, {0.45f, 0.06f, 0.45f}, LANDMARKS_CONCRETE, 0);
  add_dome(b, {0, 0.12f, 0}, 0.43f, 2, 8, LANDMARKS_WHITE, 0);
  add_box_at(b, {0, 0.49f, 0.2f}, {0.045f, 0.17f, 0.025f}, LANDMARKS_DARK, 0);
  add_box_at(b, {0, 0.65f, 0}, {0.045f, 0.012f, 0.2f}, LANDMARKS_DARK, 0);
}

void build_patent_hall_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.035f, 0}, {0.62f, 0.035f, 0.34f}, LANDMARKS_CONCRETE, 0);
  for (const f32 x : {-0.48f, -0.16f, 0.16f, 0.48f}) add_box_at(b, {x, 0.32f, 0.22f}, {0.045f, 0.28f, 0.045f}, LANDMARKS_WHITE, 0);
  add_box_at(b, {0, 0.65f, 0}, {0.65f, 0.065f, 0.36f}, LANDMARKS_CONCRETE, 0);
  add_box_at(b, {0, 0.68f, 0.37f}, {0.09f, 0.08f, 0.015f}, LANDMARKS_YELLOW, 0);
}

void build_scrap_yard_mesh(MeshBuilder& b) {
  static constexpr std::array<Piece, 8> PIECES{{
      {{-0.5f, 0.57f, 0}, {0.045f, 0.57f, 0.045f}, LANDMARKS_YELLOW},
      {{-0.1f, 1.12f, 0}, {0.44f, 0.035f, 0.035f}, LANDMARKS_YELLOW},
      {{0.28f, 0.89f, 0}, {0.012f, 0.2f, 0.012f}, LANDMARKS_DARK},
      {{0.28f, 0.69f, -0.08f}, {0.035f, 0.1f, 0.025f}, LANDMARKS_STEEL},
      {{0.28f, 0.69f, 0.08f}, {0.035f, 0.1f, 0.025f}, LANDMARKS_STEEL},
      {{-0.13f, 0.12f, -0.23f}, {0.32f, 0.06f, 0.11f}, LANDMARKS_STEEL},
      {{0.26f, 0.12f, 0.25f}, {0.3f, 0.09f, 0.16f}, LANDMARKS_DARK},
      {{0.2f, 0.25f, 0.25f}, {0.13f, 0.06f, 0.11f}, LANDMARKS_STEEL},
  }};
  add_pieces(b, PIECES);
  // Turned about y: its x axis goes to (cos, 0, −sin).
  constexpr f32 C = 0.8525245f;
  constexpr f32 S = 0.52268726f;
  add_box(b, Transform::from_axes({C, 0, -S}, {0, 1, 0}, {S, 0, C}, {-0.02f, 0.1f, -0.27f}), {0.2f, 0.06f, 0.1f},
          BRICK, 0);
  add_box_at(b, {0.2f, 0.27f, 0.51f}, {0.025f, 0.025f, 0.17f}, LANDMARKS_STEEL, 0);
}

void build_pyramid_mesh(MeshBuilder& b) {
  for (u32 i = 0; i < 12; ++i) {
    const f32 c = (1 - static_cast<f32>(i) / 12) * 0.92f;
    const f32 n = i == 11 ? 0 : (1 - static_cast<f32>(i + 1) / 12) * 0.92f;
    const f32 e = 0.14f * static_cast<f32>(i);
    const f32 f = e + 0.14f;
    const Rgb base = i < 11 ? SAND : LANDMARKS_YELLOW;
    const Rgb lit = base * 1.08f;
    const Rgb shade = base * 0.7f;
    const Rgb shade_ledge = shade * 1.08f;
    const Point3 r{0, e, 0};
    add_quad(b, {-c, e, -c}, {c, e, -c}, {c, f, -c}, {-c, f, -c}, r, base, 0);
    add_quad(b, {-c, f, -c}, {c, f, -c}, {n, f, -n}, {-n, f, -n}, r, lit, 0);
    add_quad(b, {c, e, -c}, {c, e, c}, {c, f, c}, {c, f, -c}, r, base, 0);
    add_quad(b, {c, f, -c}, {c, f, c}, {n, f, n}, {n, f, -n}, r, lit, 0);
    add_quad(b, {c, e, c}, {-c, e, c}, {-c, f, c}, {c, f, c}, r, shade, 0);
    add_quad(b, {c, f, c}, {-c, f, c}, {-n, f, n}, {n, f, n}, r, shade_ledge, 0);
    add_quad(b, {-c, e, c}, {-c, e, -c}, {-c, f, -c}, {-c, f, c}, r, shade, 0);
    add_quad(b, {-c, f, c}, {-c, f, -c}, {-n, f, -n}, {-n, f, n}, r, shade_ledge, 0);
  }
}

void build_pylon_mesh(MeshBuilder& b) {
  const Point3 r{0, 0, 0};
  add_two_sided_quad(b, {-0.178f, 0, 0}, {-0.14199999f, 0, 0}, {-0.14199999f, 1.28f, 0}, {-0.178f, 1.28f, 0}, r, LANDMARKS_STEEL);
  add_two_sided_quad(b, {0.14199999f, 0, 0}, {0.178f, 0, 0}, {0.178f, 1.28f, 0}, {0.14199999f, 1.28f, 0}, r, LANDMARKS_STEEL);
  add_two_sided_quad(b, {0.16f, 0.08f, 0}, {0.13f, 0.08f, 0}, {-0.16f, 1.2f, 0}, {-0.13f, 1.2f, 0}, r, LANDMARKS_STEEL);
  add_two_sided_quad(b, {-0.16f, 0.08f, 0}, {-0.13f, 0.08f, 0}, {0.16f, 1.2f, 0}, {0.13f, 1.2f, 0}, r, LANDMARKS_STEEL);
  add_box_at(b, {0, 1.28f, 0}, {0.26f, 0.025f, 0.07f}, LANDMARKS_STEEL, 0);
}

void build_gondola_mesh(MeshBuilder& b) {
  const Point3 r{0, 0, 0};
  add_box_at(b, {0, 0, 0}, {0.18f, 0.13f, 0.13f}, LANDMARKS_RED, 0);
  add_quad(b, {-0.15f, 0.01f, 0.131f}, {0.15f, 0.01f, 0.131f}, {0.15f, 0.1f, 0.131f}, {-0.15f, 0.1f, 0.131f}, r, WINDOW,
           0);
  add_two_sided_quad(b, {-0.014f, 0.13f, 0}, {0.014f, 0.13f, 0}, {0.014f, 0.48f, 0}, {-0.014f, 0.48f, 0}, r, LANDMARKS_STEEL);
}

void build_winged_hall_mesh(MeshBuilder& b) {
  add_sawtooth_roofed_hall(b);
  for (const f32 x0 : {-0.55f, -0.33f, -0.11f, 0.11f, 0.33f, 0.55f}) {
    const Point3 r{x0, 0.66f, 0};
    add_two_sided_triangle(b, {x0, 0.6f, 0}, {x0 + 0.12f, 1.08f, 0}, {x0 + 0.2f, 0.95f, 0}, r, LANDMARKS_WHITE);
    add_two_sided_triangle(b, {x0 + 0.06f, 0.78f, 0}, {x0 + 0.24f, 0.93999994f, 0}, {x0 + 0.12f, 0.82f, 0}, r, LANDMARKS_WHITE);
    add_two_sided_triangle(b, {x0 + 0.06f, 0.89f, 0}, {x0 + 0.24f, 1.05f, 0}, {x0 + 0.12f, 0.93f, 0}, r, LANDMARKS_WHITE);
  }
  add_box_at(b, {0.79f, 0.59f, 0}, {0.018f, 0.59f, 0.018f}, LANDMARKS_STEEL, 0);
  add_box_at(b, {0.92f, 0.95f, 0}, {0.14f, 0.07f, 0.015f}, LANDMARKS_RED, 0);
  add_box_at(b, {0.92f, 1.08f, 0}, {0.14f, 0.06f, 0.015f}, LANDMARKS_WHITE, 0);
}

void build_parade_square_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.02f, 0}, {0.8f, 0.02f, 0.65f}, LANDMARKS_CONCRETE, 0);
  add_box_at(b, {0, 0.18f, 0}, {0.2f, 0.16f, 0.2f}, LANDMARKS_DARK, 0);
  add_box_at(b, {0, 0.64f, 0}, {0.095f, 0.3f, 0.075f}, BRONZE, 0);
  add_box_at(b, {0, 1.04f, 0}, {0.1f, 0.1f, 0.09f}, BRONZE, 0);
  add_box_turned_z(b, {0.22f, 0.96f, 0}, {0.055f, 0.27f, 0.055f}, 0.7960838f, -0.6051864f, BRONZE);
  add_box_at(b, {-0.58f, 0.63f, 0}, {0.015f, 0.63f, 0.015f}, LANDMARKS_STEEL, 0);
  add_box_at(b, {-0.45999998f, 1.14f, 0}, {0.12f, 0.065f, 0.015f}, LANDMARKS_RED, 0);
  add_box_at(b, {0.58f, 0.63f, 0}, {0.015f, 0.63f, 0.015f}, LANDMARKS_STEEL, 0);
  add_box_at(b, {0.7f, 1.14f, 0}, {0.12f, 0.065f, 0.015f}, LANDMARKS_RED, 0);
}

void build_wing_banner_mesh(MeshBuilder& b) {
  add_box_at(b, {0, 0.3f, 0}, {0.01f, 0.3f, 0.01f}, LANDMARKS_STEEL, 0);
  add_box_at(b, {0.15f, 0.49f, 0}, {0.15f, 0.05f, 0.008f}, LANDMARKS_WHITE, 0);
  add_box_at(b, {0.15f, 0.39f, 0}, {0.15f, 0.05f, 0.008f}, LANDMARKS_RED, 0);
}

void build_trireme_sheds_mesh(MeshBuilder& b) {
  for (const f32 cx : {-0.65f, -0.39f, -0.13f, 0.13f, 0.39f, 0.65f}) {
    const Point3 r{cx, 0.15f, 0};
    for (const f32 side : {-0.12f, 0.12f}) {
      const f32 x = cx + side;
      add_quad(b, {x, 0, -0.28f}, {x, 0, 0.28f}, {x, 0.3f, 0.28f}, {x, 0.3f, -0.28f}, r, LANDMARKS_WHITE, 0);
      add_quad(b, {x, 0.3f, -0.28f}, {x, 0.3f, 0.28f}, {cx, 0.38f, 0.28f}, {cx, 0.38f, -0.28f}, r, BLUE, 0);
    }
    add_quad(b, {cx - 0.09f, 0, 0.281f}, {cx + 0.09f, 0, 0.281f}, {cx + 0.09f, 0.2f, 0.281f}, {cx - 0.09f, 0.2f, 0.281f},
             r, BLUE, 0);
    for (const f32 side : {-1.0f, 1.0f}) {
      const f32 outer = cx + 0.12f * side;
      const f32 inner = cx + 0.09f * side;
      add_quad(b, {outer, 0, 0.282f}, {inner, 0, 0.282f}, {inner, 0.2f, 0.282f}, {outer, 0.3f, 0.282f}, r, LANDMARKS_WHITE, 0);
      add_triangle(b, {inner, 0.2f, 0.282f}, {cx, 0.29f, 0.282f}, {outer, 0.3f, 0.282f}, r, LANDMARKS_WHITE, 0);
    }
    add_triangle(b, {cx - 0.12f, 0.3f, 0.282f}, {cx + 0.12f, 0.3f, 0.282f}, {cx, 0.38f, 0.282f}, r, LANDMARKS_WHITE, 0);
  }
  for (const f32 xc : {-0.36f, -0.12f, 0.12f, 0.36f}) {
    const Point3 r{xc, 0.24f, 0.56f};
    const Point3 a{xc - 0.025f, 0, 0.54f};
    const Point3 c{xc + 0.025f, 0, 0.54f};
    const Point3 d{xc, 0, 0.59f};
    const Point3 up{0, 0.48f, 0};
    add_quad(b, a, c, c + up, a + up, r, LANDMARKS_WHITE, 0);
    add_quad(b, c, d, d + up, c + up, r, LANDMARKS_WHITE, 0);
    add_quad(b, d, a, a + up, d + up, r, LANDMARKS_WHITE, 0);
  }
  add_box_at(b, {0, 0.49f, 0.56f}, {0.42f, 0.025f, 0.1f}, LANDMARKS_WHITE, 0);
  const Point3 hull{-0.09f, 0.07f, 0.82f};
  add_quad(b, {-0.36f, 0, 0.73f}, {-0.36f, 0, 0.91f}, {-0.36f, 0.14f, 0.91f}, {-0.36f, 0.14f, 0.73f}, hull, LANDMARKS_WHITE, 0);
  add_quad(b, {-0.36f, 0, 0.91f}, {0.45f, 0, 0.82f}, {0.45f, 0.14f, 0.82f}, {-0.36f, 0.14f, 0.91f}, hull, LANDMARKS_WHITE, 0);
  add_quad(b, {0.45f, 0, 0.82f}, {-0.36f, 0, 0.73f}, {-0.36f, 0.14f, 0.73f}, {0.45f, 0.14f, 0.82f}, hull, LANDMARKS_WHITE, 0);
  add_triangle(b, {-0.36f, 0.14f, 0.73f}, {-0.36f, 0.14f, 0.91f}, {0.45f, 0.14f, 0.82f}, hull, LANDMARKS_WHITE, 0);
  add_quad(b, {0.22f, 0.06f, 0.84655553f}, {0.28f, 0.06f, 0.8398889f}, {0.28f, 0.12f, 0.8398889f},
           {0.22f, 0.12f, 0.84655553f}, hull, LANDMARKS_DARK, 0);
}

}  // namespace wq::render
