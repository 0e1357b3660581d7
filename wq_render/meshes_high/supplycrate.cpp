// The supply crate and its cuboid helper.

#include "wq_render/meshes_high/supplycrate.h"

#include <algorithm>

namespace wq::render {

namespace {

constexpr Rgb PLANK{0.56f, 0.41f, 0.23f};
constexpr Rgb LID_TOP{0.68f, 0.52f, 0.31f};
constexpr Rgb LID_BEVEL{0.68f * 0.9f, 0.52f * 0.9f, 0.31f * 0.9f};
constexpr Rgb STRAP{0.25f, 0.18f, 0.1f};
constexpr Rgb ROPE_LIGHT{0.8f, 0.7f, 0.48f};
constexpr Rgb ROPE_SHADE{0.8f * 0.8f, 0.7f * 0.8f, 0.48f * 0.8f};

void quad(MeshBuilder& b, Point3 p0, Point3 p1, Point3 p2, Point3 p3, Point3 ref, Rgb colour) {
  add_triangle(b, p0, p1, p2, ref, colour, 0);
  add_triangle(b, p0, p2, p3, ref, colour, 0);
}

}  // namespace

void add_cuboid_faces(MeshBuilder& b, Point3 min, Point3 max, const CuboidFaces& faces) {
  const f32 x0 = min.x, y0 = min.y, z0 = min.z;
  const f32 x1 = max.x, y1 = max.y, z1 = max.z;
  const Point3 c{(x0 + x1) / 2, (y0 + y1) / 2, (z0 + z1) / 2};
  const std::array<std::array<Point3, 4>, 6> quads{{
      {{{x0, y1, z0}, {x1, y1, z0}, {x1, y1, z1}, {x0, y1, z1}}},
      {{{x0, y0, z0}, {x1, y0, z0}, {x1, y0, z1}, {x0, y0, z1}}},
      {{{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0}}},
      {{{x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}}},
      {{{x0, y0, z0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}}},
      {{{x1, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x1, y1, z0}}},
  }};
  for (usize f = 0; f < 6; ++f) {
    if (!faces[f]) continue;
    const auto& q = quads[f];
    quad(b, q[0], q[1], q[2], q[3], c, *faces[f]);
  }
}

void build_supply_crate_mesh(MeshBuilder& b) {
  const std::optional<Rgb> none;
  add_cuboid_faces(b, {-0.25f, 0, -0.25f}, {0.25f, 0.32f, 0.25f}, {none, none, PLANK, PLANK, PLANK, PLANK});

  const Point3 lid{0, 0.36f, 0};
  quad(b, {0.26f, 0.32f, 0.26f}, {0.26f, 0.32f, -0.26f}, {0.22f, 0.4f, -0.22f}, {0.22f, 0.4f, 0.22f}, lid, LID_BEVEL);
  quad(b, {0.26f, 0.32f, -0.26f}, {-0.26f, 0.32f, -0.26f}, {-0.22f, 0.4f, -0.22f}, {0.22f, 0.4f, -0.22f}, lid,
       LID_BEVEL);
  quad(b, {-0.26f, 0.32f, -0.26f}, {-0.26f, 0.32f, 0.26f}, {-0.22f, 0.4f, 0.22f}, {-0.22f, 0.4f, -0.22f}, lid,
       LID_BEVEL);
  quad(b, {-0.26f, 0.32f, 0.26f}, {0.26f, 0.32f, 0.26f}, {0.22f, 0.4f, 0.22f}, {-0.22f, 0.4f, 0.22f}, lid,
       LID_BEVEL);
  quad(b, {0.22f, 0.4f, 0.22f}, {0.22f, 0.4f, -0.22f}, {-0.22f, 0.4f, -0.22f}, {-0.22f, 0.4f, 0.22f}, lid, LID_TOP);

  for (const f32 c : {-0.12f, 0.12f}) {
    const f32 x0 = c - 0.03f;
    const f32 x1 = c + 0.03f;
    const Point3 ref{c, 0.2f, 0};
    quad(b, {x0, 0.404f, -0.21f}, {x1, 0.404f, -0.21f}, {x1, 0.404f, 0.21f}, {x0, 0.404f, 0.21f}, ref, STRAP);
    quad(b, {x0, 0, -0.254f}, {x1, 0, -0.254f}, {x1, 0.32f, -0.254f}, {x0, 0.32f, -0.254f}, ref, STRAP);
    quad(b, {x0, 0, 0.254f}, {x1, 0, 0.254f}, {x1, 0.32f, 0.254f}, {x0, 0.32f, 0.254f}, ref, STRAP);
  }

  for (const f32 s : {-1.0f, 1.0f}) {
    const f32 inner_grip = s * 0.275f;
    const f32 inner_bracket = s * 0.25f;
    const f32 outer = s * 0.29500002f;
    const bool left = s < 0;
    const std::optional<Rgb> outward_left = left ? std::optional<Rgb>(ROPE_LIGHT) : none;
    const std::optional<Rgb> outward_right = left ? none : std::optional<Rgb>(ROPE_LIGHT);
    add_cuboid_faces(b, {std::min(inner_grip, outer), 0.16f, -0.09f}, {std::max(inner_grip, outer), 0.19f, 0.09f},
                     {ROPE_LIGHT, none, ROPE_SHADE, ROPE_SHADE, outward_left, outward_right});
    const f32 bx0 = std::min(inner_bracket, outer);
    const f32 bx1 = std::max(inner_bracket, outer);
    add_cuboid_faces(b, {bx0, 0.14f, -0.09f}, {bx1, 0.2f, -0.06f}, {ROPE_LIGHT, none, ROPE_SHADE, none, none, none});
    add_cuboid_faces(b, {bx0, 0.14f, 0.06f}, {bx1, 0.2f, 0.09f}, {ROPE_LIGHT, none, none, ROPE_SHADE, none, none});
  }
}

}  // namespace wq::render
