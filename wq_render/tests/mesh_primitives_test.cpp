// The mesh builder's primitives: what each appends, in what order, facing which way.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "wq_render/meshes.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::built;
using testing::nrm;
using testing::pos;

constexpr Rgb MESH_PRIMITIVES_GREY{0.5f, 0.5f, 0.5f};

TEST(MeshTriangle, DropsFacesWithoutArea) {
  struct Case {
    const char* name;
    Point3 a, b, c;
    bool kept;
  };
  const Case cases[] = {
      {"corners in a line", {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, false},
      {"two corners equal", {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, false},
      {"squared normal exactly at the threshold", {0, 0, 0}, {1e-6f, 0, 0}, {0, 1, 0}, true},
      {"squared normal just below the threshold", {0, 0, 0}, {0.999999e-6f, 0, 0}, {0, 1, 0}, false},
      {"ordinary", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, true},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    add_triangle(b, c.a, c.b, c.c, {0, 0, -1}, MESH_PRIMITIVES_GREY, 0);
    EXPECT_EQ(b.vertices.size(), c.kept ? 3u : 0u) << c.name;
    EXPECT_EQ(b.indices.size(), c.kept ? 3u : 0u) << c.name;
  }
}

TEST(MeshTriangle, TurnsAwayFromTheCentre) {
  const Point3 a{0, 0, 0}, p{1, 0, 0}, q{0, 0, 1};  // (p − a) × (q − a) points down
  struct Case {
    const char* name;
    Point3 centre;
    std::array<Point3, 3> emitted;
    f32 normal_y;
  };
  const Case cases[] = {
      {"centre above: kept facing down", {0.3f, 1, 0.3f}, {a, p, q}, -1},
      {"centre below: corners swapped to face up", {0.3f, -1, 0.3f}, {a, q, p}, 1},
      {"centre on the face's plane: order kept", {5, 0, 5}, {a, p, q}, -1},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    add_triangle(b, a, p, q, c.centre, {0.1f, 0.2f, 0.3f}, 0.4f);
    ASSERT_EQ(b.vertices.size(), 3u) << c.name;
    for (usize i = 0; i < 3; ++i) {
      EXPECT_EQ(pos(b.vertices[i]), c.emitted[i]) << c.name << " corner " << i;
      EXPECT_EQ(nrm(b.vertices[i]), (Point3{0, c.normal_y, 0})) << c.name;
      EXPECT_EQ(b.vertices[i].color, (std::array<f32, 3>{0.1f, 0.2f, 0.3f}));
      EXPECT_EQ(b.vertices[i].tint, 0.4f);
    }
  }
}

TEST(MeshTriangle, NormalIsUnitAndFollowsTheEmittedWinding) {
  MeshBuilder b;
  add_triangle(b, {0, 0, 0}, {3, 0, 0}, {0, 4, 2}, {-5, 5, -5}, MESH_PRIMITIVES_GREY, 0);
  ASSERT_EQ(b.vertices.size(), 3u);
  const Point3 n = nrm(b.vertices[0]);
  EXPECT_NEAR(dot(n, n), 1.0f, 1e-6f);
  const Point3 w = cross(pos(b.vertices[1]) - pos(b.vertices[0]), pos(b.vertices[2]) - pos(b.vertices[0]));
  EXPECT_GT(dot(w, n), 0);
}

// The normal is the cross product times the reciprocal of its length: for a face whose
// cross product is 41 long, 41 × (1/41) rounds to just below 1 in f32, where a division
// would give exactly 1.
TEST(MeshTriangle, NormalIsScaledByTheReciprocalOfItsLength) {
  MeshBuilder b;
  add_triangle(b, {0, 0, 0}, {41, 0, 0}, {0, 0, 1}, {0.3f, 1, 0.3f}, MESH_PRIMITIVES_GREY, 0);
  ASSERT_EQ(b.vertices.size(), 3u);
  const f32 scaled = -41.0f * (1.0f / 41.0f);
  EXPECT_NE(scaled, -1.0f);
  for (const MeshVertex& v : b.vertices) EXPECT_EQ(nrm(v), (Point3{0, scaled, 0}));
}

TEST(MeshBuilderTest, IndicesRestartAtEachMesh) {
  MeshBuilder b;
  add_triangle(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, MESH_PRIMITIVES_GREY, 0);
  add_triangle(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, MESH_PRIMITIVES_GREY, 0);
  b.skip_bottoms = true;
  b.begin_mesh();
  EXPECT_EQ(b.base_vertex, 6u);
  EXPECT_EQ(b.first_index, 6u);
  EXPECT_FALSE(b.skip_bottoms);
  add_triangle(b, {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}, MESH_PRIMITIVES_GREY, 0);
  EXPECT_EQ(b.indices, (std::vector<u32>{0, 1, 2, 3, 4, 5, 0, 1, 2}));
}

// Triangle counts of every primitive, with and without bottoms.
TEST(MeshPrimitives, TriangleCounts) {
  const Transform id = Transform::identity();
  const std::array<std::array<f32, 2>, 5> pentagon{{{1, 0}, {0.3f, 0.9f}, {-0.8f, 0.6f}, {-0.8f, -0.6f}, {0.3f, -0.9f}}};
  struct Case {
    std::string name;
    std::function<void(MeshBuilder&)> build;
    usize with_bottoms;
    usize without_bottoms;
  };
  const std::vector<Case> cases = {
      {"box", [&](MeshBuilder& b) { add_box(b, id, {1, 2, 3}, MESH_PRIMITIVES_GREY, 0); }, 12, 10},
      {"cylinder n7", [&](MeshBuilder& b) { add_cylinder(b, id, 1, 2, 7, MESH_PRIMITIVES_GREY, 0, MESH_PRIMITIVES_GREY, 0); }, 28, 21},
      {"cylinder n0", [&](MeshBuilder& b) { add_cylinder(b, id, 1, 2, 0, MESH_PRIMITIVES_GREY, 0, MESH_PRIMITIVES_GREY, 0); }, 0, 0},
      {"cone n9", [&](MeshBuilder& b) { add_cone(b, id, 1, 2, 9, MESH_PRIMITIVES_GREY, 0); }, 18, 9},
      {"frustum n6", [&](MeshBuilder& b) { add_frustum(b, id, 1, 0.5f, 2, 6, MESH_PRIMITIVES_GREY, 0); }, 24, 18},
      {"frustum with top radius 0", [&](MeshBuilder& b) { add_frustum(b, id, 1, 0, 2, 6, MESH_PRIMITIVES_GREY, 0); }, 12, 6},
      {"prism of 5 points", [&](MeshBuilder& b) { add_prism(b, pentagon, 0, 1, MESH_PRIMITIVES_GREY, 0, MESH_PRIMITIVES_GREY, 0); }, 20, 15},
      {"tube n5", [&](MeshBuilder& b) { add_tube(b, 1, 2, 0, 1, 5, MESH_PRIMITIVES_GREY, 0); }, 40, 40},
      {"ground ring n12", [&](MeshBuilder& b) { add_ground_ring(b, 0.5f, 1, 0, 12, MESH_PRIMITIVES_GREY, 0); }, 24, 24},
      {"sphere 8 x 16", [&](MeshBuilder& b) { add_sphere(b, {0, 0, 0}, 1, 8, 16, MESH_PRIMITIVES_GREY, 0); }, 224, 224},
      {"sphere 3 x 10", [&](MeshBuilder& b) { add_sphere(b, {0, 0, 0}, 1, 3, 10, MESH_PRIMITIVES_GREY, 0); }, 40, 40},
      {"panel", [&](MeshBuilder& b) { add_panel(b, id, {0, 0, 0}, {0, 0, 1}, 1, 1, 0.01f, MESH_PRIMITIVES_GREY, 0); }, 2, 2},
      {"tent", [&](MeshBuilder& b) { add_tent(b, id, 1, 0.5f, 0, 1, MESH_PRIMITIVES_GREY, 0, MESH_PRIMITIVES_GREY, 0); }, 6, 6},
      {"hip roof", [&](MeshBuilder& b) { add_hip_roof(b, id, 1, 0.5f, 0, 1, MESH_PRIMITIVES_GREY, 0); }, 4, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(built(c.build, false).size(), 3 * c.with_bottoms) << c.name;
    EXPECT_EQ(built(c.build, true).size(), 3 * c.without_bottoms) << c.name << " without bottoms";
  }
}

TEST(MeshPrimitives, BoxFaceOrderAndTopColour) {
  const Rgb top{0.9f, 0.1f, 0.1f};
  const auto vs = built([&](MeshBuilder& b) {
    add_box(b, Transform::translation({1, 2, 3}), {0.5f, 0.25f, 1}, MESH_PRIMITIVES_GREY, 0.3f, FaceStyle{top, 0.7f});
  });
  ASSERT_EQ(vs.size(), 36u);
  const std::array<Point3, 6> normals{{{0, 1, 0}, {0, -1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}}};
  for (usize face = 0; face < 6; ++face) {
    for (usize v = face * 6; v < face * 6 + 6; ++v) {
      EXPECT_EQ(nrm(vs[v]), normals[face]) << "face " << face;
      EXPECT_EQ(vs[v].tint, face == 0 ? 0.7f : 0.3f);
      EXPECT_EQ(vs[v].color[0], face == 0 ? 0.9f : 0.5f);
    }
  }
  const auto b = testing::bounds(vs);
  EXPECT_EQ(b.min, (Point3{0.5f, 1.75f, 2}));
  EXPECT_EQ(b.max, (Point3{1.5f, 2.25f, 4}));
}

// Closed solids: every face looks away from the solid's inside.
TEST(MeshPrimitives, SolidsFaceOutward) {
  const Transform laid = Transform::axis_x({0.5f, 1, 0});
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> build;
    Point3 inside;
  };
  const std::array<std::array<f32, 2>, 4> square{{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}}};
  const Case cases[] = {
      {"box turned", [&](MeshBuilder& b) { add_box(b, Transform::yaw(0.7f).moved_to({2, 1, 0}), {1, 1, 1}, MESH_PRIMITIVES_GREY, 0); },
       {2, 1, 0}},
      {"cylinder laid along +x", [&](MeshBuilder& b) { add_cylinder(b, laid, 0.5f, 2, 8, MESH_PRIMITIVES_GREY, 0, MESH_PRIMITIVES_GREY, 0); },
       {1.5f, 1, 0}},
      {"cone", [&](MeshBuilder& b) { add_cone(b, Transform::identity(), 1, 2, 8, MESH_PRIMITIVES_GREY, 0); }, {0, 0.5f, 0}},
      {"frustum", [&](MeshBuilder& b) { add_frustum(b, Transform::identity(), 1, 0.4f, 1, 8, MESH_PRIMITIVES_GREY, 0); },
       {0, 0.5f, 0}},
      {"prism", [&](MeshBuilder& b) { add_prism(b, square, 0, 1, MESH_PRIMITIVES_GREY, 0, MESH_PRIMITIVES_GREY, 0); }, {0, 0.5f, 0}},
      {"sphere", [&](MeshBuilder& b) { add_sphere(b, {1, 2, 3}, 1, 6, 10, MESH_PRIMITIVES_GREY, 0); }, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    const auto vs = built(c.build);
    ASSERT_FALSE(vs.empty()) << c.name;
    for (usize i = 0; i < vs.size(); i += 3) {
      const Point3 mid = (pos(vs[i]) + pos(vs[i + 1]) + pos(vs[i + 2])) * (1.0f / 3.0f);
      EXPECT_GT(dot(nrm(vs[i]), mid - c.inside), 0) << c.name << " triangle " << i / 3;
    }
  }
}

TEST(MeshPrimitives, CylinderLaidOnItsSideLosesTheCapAtItsStart) {
  const auto vs = built([](MeshBuilder& b) { add_cylinder(b, Transform::axis_z({0, 0.5f, 0}), 0.5f, 0.2f, 6, MESH_PRIMITIVES_GREY, 0, MESH_PRIMITIVES_GREY, 0); },
                        true);
  ASSERT_EQ(vs.size(), 3u * 18);
  usize cap_plus_z = 0;
  for (usize i = 0; i < vs.size(); i += 3) cap_plus_z += vs[i].normal[2] > 0.999f ? 1 : 0;
  EXPECT_EQ(cap_plus_z, 6u);
  usize cap_minus_z = 0;
  for (usize i = 0; i < vs.size(); i += 3) cap_minus_z += vs[i].normal[2] < -0.999f ? 1 : 0;
  EXPECT_EQ(cap_minus_z, 0u);
}

TEST(MeshPrimitives, TubeWalls) {
  // 12 segments for radii 0.75 to 0.95: the outer wall faces outward, the inner wall the axis.
  const auto vs = built([](MeshBuilder& b) { add_tube(b, 0.75f, 0.95f, 0, 0.3f, 12, MESH_PRIMITIVES_GREY, 0); });
  ASSERT_EQ(vs.size(), 3u * 96);
  for (usize seg = 0; seg < 12; ++seg) {
    const usize t = seg * 8;
    EXPECT_GT(vs[3 * t].normal[1], 0.999f) << "top, segment " << seg;
    EXPECT_LT(vs[3 * (t + 2)].normal[1], -0.999f) << "bottom, segment " << seg;
    for (const usize w : {t + 4, t + 5}) {
      const MeshVertex& v = vs[3 * w];
      EXPECT_GT(v.normal[0] * v.pos[0] + v.normal[2] * v.pos[2], 0) << "outer wall, segment " << seg;
    }
    for (const usize w : {t + 6, t + 7}) {
      const MeshVertex& v = vs[3 * w];
      EXPECT_LT(v.normal[0] * v.pos[0] + v.normal[2] * v.pos[2], 0) << "inner wall, segment " << seg;
    }
  }
}

TEST(MeshPrimitives, GroundRingFacesUpAtItsHeight) {
  const auto vs = built([](MeshBuilder& b) { add_ground_ring(b, 0.25f, 0.5f, 0.15f, 24, MESH_PRIMITIVES_GREY, 1); });
  ASSERT_EQ(vs.size(), 3u * 48);
  for (const MeshVertex& v : vs) {
    EXPECT_EQ(nrm(v), (Point3{0, 1, 0}));
    EXPECT_EQ(v.pos[1], 0.15f);
    const f32 r = std::hypot(v.pos[0], v.pos[2]);
    EXPECT_TRUE(std::abs(r - 0.25f) < 1e-6f || std::abs(r - 0.5f) < 1e-6f) << r;
  }
}

TEST(MeshPrimitives, PanelLiesAlongItsNormal) {
  struct Case {
    const char* name;
    Point3 normal;
    Point3 min, max;  // of the 2 × 1 panel lifted 0.5 off the origin
  };
  const Case cases[] = {
      {"vertical normal: width along x, height along z", {0, 1, 0}, {-1, 0.5f, -0.5f}, {1, 0.5f, 0.5f}},
      {"normal +x: width along z, height along y", {1, 0, 0}, {0.5f, -0.5f, -1}, {0.5f, 0.5f, 1}},
      {"normal −z: width along x, height along y", {0, 0, -1}, {-1, -0.5f, -0.5f}, {1, 0.5f, -0.5f}},
  };
  for (const Case& c : cases) {
    const auto vs = built([&](MeshBuilder& b) {
      add_panel(b, Transform::identity(), {0, 0, 0}, c.normal, 2, 1, 0.5f, MESH_PRIMITIVES_GREY, 0);
    });
    ASSERT_EQ(vs.size(), 6u) << c.name;
    const auto bb = testing::bounds(vs);
    EXPECT_EQ(bb.min, c.min) << c.name;
    EXPECT_EQ(bb.max, c.max) << c.name;
    for (const MeshVertex& v : vs) EXPECT_EQ(nrm(v), c.normal) << c.name;
  }
}

TEST(MeshPrimitives, PrismCapSwapsWhenBottomIsAboveTop) {
  const std::array<std::array<f32, 2>, 3> tri{{{1, 0}, {-0.5f, 0.8f}, {-0.5f, -0.8f}}};
  const auto vs = built([&](MeshBuilder& b) { add_prism(b, tri, 1, 0, MESH_PRIMITIVES_GREY, 0, {0.9f, 0, 0}, 0); });
  ASSERT_EQ(vs.size(), 3u * 12);
  for (usize edge = 0; edge < 3; ++edge) {
    const MeshVertex& cap = vs[3 * (edge * 4 + 2)];  // the cap in the top colour, at y 0
    EXPECT_EQ(cap.color[0], 0.9f);
    EXPECT_EQ(cap.pos[1], 0.0f);
    EXPECT_LT(cap.normal[1], -0.999f);
  }
}

TEST(MeshPrimitives, RoofsHaveNoFloor) {
  const auto tent = built([](MeshBuilder& b) {
    add_tent(b, Transform::identity(), 0.32f, 0.26f, 0, 0.4f, {0.8f, 0, 0}, 0.2f, {0, 0.8f, 0}, 0);
  });
  ASSERT_EQ(tent.size(), 18u);
  EXPECT_EQ(testing::downward_faces(tent), 0u);
  for (usize v = 0; v < 12; ++v) EXPECT_EQ(tent[v].color[0], 0.8f) << "the slopes come first";
  for (usize v = 12; v < 18; ++v) EXPECT_EQ(tent[v].color[1], 0.8f) << "then the gable ends";
  EXPECT_EQ(testing::bounds(tent).max.y, 0.4f);
  const auto hip = built([](MeshBuilder& b) { add_hip_roof(b, Transform::identity(), 1, 1, 0.5f, 1, MESH_PRIMITIVES_GREY, 0); });
  EXPECT_EQ(testing::downward_faces(hip), 0u);
  EXPECT_EQ(testing::bounds(hip).max.y, 1.5f);
}

TEST(MeshTransform, AxesAndRotationSenses) {
  struct Case {
    const char* name;
    Transform t;
    Point3 in, out;
  };
  const Case cases[] = {
      {"axis +x lays local y along +x", Transform::axis_x({1, 2, 3}), {0, 1, 0}, {2, 2, 3}},
      {"axis +x sends local x to −y", Transform::axis_x({}), {1, 0, 0}, {0, -1, 0}},
      {"axis +z lays local y along +z", Transform::axis_z({}), {0, 1, 0}, {0, 0, 1}},
      {"axis +z sends local z to −y", Transform::axis_z({}), {0, 0, 1}, {0, -1, 0}},
      {"yaw a quarter turns +x to +z", Transform::yaw(1.5707964f), {1, 0, 0}, {0, 0, 1}},
      {"about z a quarter turns +x to +y", Transform::rotation_z(1.5707964f), {1, 0, 0}, {0, 1, 0}},
      {"about x a quarter turns +y to +z", Transform::rotation_x(1.5707964f), {0, 1, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    const Point3 p = c.t.apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-6f) << c.name;
    EXPECT_NEAR(p.y, c.out.y, 1e-6f) << c.name;
    EXPECT_NEAR(p.z, c.out.z, 1e-6f) << c.name;
  }
  const Transform both = Transform::translation({1, 0, 0}) * Transform::yaw(1.5707964f);
  const Point3 p = both.apply({1, 0, 0});
  EXPECT_NEAR(p.x, 1, 1e-6f);
  EXPECT_NEAR(p.z, 1, 1e-6f);
}

}  // namespace
}  // namespace wq::render
