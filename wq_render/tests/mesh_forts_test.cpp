// The fort, the camp, the citadel and their curtain wall: counts, sizes, and which way they face.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/forts.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::bounds;
using testing::faces_not_away;
using testing::high_kind;
using testing::middle;
using testing::nrm;

void mesh_forts_expect_near(Point3 got, Point3 want, f32 tolerance) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(MeshForts, CountsAndExtents) {
  struct Case {
    Mesh kind;
    usize triangles;
    usize downward;  // faces that look straight down although bottoms are skipped
    Point3 min, max;
  };
  const Case cases[] = {
      // plate 36, moat 24, inner ground 36, six walls of 10 + 6 merlons × 10, six towers of 86,
      // gate 2, drawbridge 10, landing 2, keep 10, eight windows 16, slab 10, roof 4, flag 20,
      // barrack 10 + 6, well 18 + 20 + 6
      {Mesh::Fort, 1166, 0, {-1.26f, 0, -1.26f}, {1.32f, 1.3f, 1.26f}},
      // three tents of 6 + 2, fifteen stakes, the fire pit 18 + 5, two crates, pole and flag
      {Mesh::Camp, 237, 0, {-0.9f, 0, -0.9f}, {0.83f, 0.92f, 0.9f}},
      // 6042 vertices; each cannon wheel lies on a flat facet
      {Mesh::Citadel, 2014, 20, {-1.47f, 0, -1.55f}, {1.55f, 1.55f, 1.55f}},
  };
  for (const Case& c : cases) {
    const auto vs = high_kind(c.kind);
    EXPECT_EQ(vs.size(), 3 * c.triangles) << mesh_name(c.kind);
    EXPECT_EQ(testing::non_unit_normals(vs), 0u) << mesh_name(c.kind);
    EXPECT_EQ(testing::downward_faces(vs), c.downward) << mesh_name(c.kind);
    const auto bb = bounds(vs);
    mesh_forts_expect_near(bb.min, c.min, 0.011f);
    mesh_forts_expect_near(bb.max, c.max, 0.011f);
  }
}

TEST(MeshForts, CurtainWallMerlons) {
  struct Case {
    f32 x1, z1;
    usize merlons;
  };
  // The citadel's outer walls (0.748806 long) get 5 merlons, its inner walls (0.68) 4, the fort's
  // (0.9) 6; a wall shorter than 0.4 still gets 2.
  for (const Case c : {Case{0.748806f, 0, 5}, Case{0, 0.68f, 4}, Case{0.9f, 0, 6}, Case{0.3f, 0.1f, 2}}) {
    MeshBuilder b;
    b.skip_bottoms = true;
    add_curtain_wall(b, 0, 0, c.x1, c.z1, 0.03f, 0.22f, 0.08f, {0.7f, 0.7f, 0.7f});
    ASSERT_EQ(b.vertices.size(), 3 * 10 * (1 + c.merlons)) << c.x1;
    const Point3 centre{c.x1 / 2, 0.14f, c.z1 / 2};
    EXPECT_EQ(faces_not_away(b.vertices, 0, 10, centre), 0u);
    // The merlons stand on the wall's top, evenly along it.
    const f32 length = std::sqrt(c.x1 * c.x1 + c.z1 * c.z1);
    for (usize i = 0; i < c.merlons; ++i) {
      const Point3 m = middle(b.vertices, 10 * (1 + i), 10);
      EXPECT_NEAR(m.y, 0.28f, 1e-5f);
      const f32 along = (static_cast<f32>(i) + 0.5f) / static_cast<f32>(c.merlons) * length;
      EXPECT_NEAR(std::sqrt(m.x * m.x + m.z * m.z), along, 1e-4f);
    }
  }
}

TEST(MeshForts, FortPieces) {
  const auto vs = high_kind(Mesh::Fort);
  EXPECT_EQ(faces_not_away(vs, 0, 36, {0, 0.015f, 0}), 0u);  // the ground plate
  // The moat lies between the plate's top and the inner ground's top.
  EXPECT_NEAR(middle(vs, 36, 24).y, 0.034f, 1e-6f);
  EXPECT_EQ(faces_not_away(vs, 60, 36, {0, 0.035f, 0}), 0u);  // the inner ground
  // The towers at the hexagon's corners, radius 0.16, merlons up to 0.85.
  const usize towers = 96 + 6 * 70;
  for (usize k = 0; k < 6; ++k) {
    const f32 a = static_cast<f32>(k) * 1.0471976f;
    const Point3 at = middle(vs, towers + 86 * k, 24);
    EXPECT_NEAR(at.x, 0.9f * std::cos(a), 1e-5f) << k;
    EXPECT_NEAR(at.z, 0.9f * std::sin(a), 1e-5f) << k;
  }
  // The gate on +x, the flag in the owner's colour.
  const usize gate = towers + 6 * 86;
  EXPECT_EQ(nrm(vs[3 * gate]), (Point3{1, 0, 0}));
  const usize flag = gate + 2 + 10 + 2 + 10 + 16 + 10 + 4 + 10;
  EXPECT_EQ(vs[3 * flag].tint, 1.0f);
  EXPECT_NEAR(middle(vs, flag, 10).y, 1.24f, 1e-6f);
}

TEST(MeshForts, CampStakes) {
  const auto vs = high_kind(Mesh::Camp);
  const usize first = 24;  // after the three tents and their doors
  const auto stake = bounds(std::span(vs).subspan(3 * first, 30));
  EXPECT_NEAR((stake.min.x + stake.max.x) / 2, 0.813014f, 1e-5f);
  EXPECT_NEAR((stake.min.z + stake.max.z) / 2, 0.336761f, 1e-5f);
  EXPECT_NEAR(stake.max.y, 0.216268f, 1e-5f);
  const auto last = bounds(std::span(vs).subspan(3 * (first + 14 * 10), 30));
  EXPECT_NEAR((last.min.z + last.max.z) / 2, -0.336761f, 1e-5f);
  // No stake stands in the entrance on +x.
  for (usize i = 0; i < 15; ++i) {
    const Point3 m = middle(vs, first + 10 * i, 10);
    EXPECT_GT(std::abs(m.z) + (0.88f - m.x), 0.05f) << i;
  }
  // Building the camp again gives the same stakes: the hash state belongs to the build.
  EXPECT_EQ(high_kind(Mesh::Camp).size(), vs.size());
  const auto again = high_kind(Mesh::Camp);
  EXPECT_EQ(std::memcmp(again.data(), vs.data(), vs.size() * sizeof(MeshVertex)), 0);
}

TEST(MeshForts, CitadelPieces) {
  const auto vs = high_kind(Mesh::Citadel);
  EXPECT_EQ(faces_not_away(vs, 0, 30, {0, 0.015f, 0}), 0u);  // the ten-sided plate
  // Bastion 0 points along +x: its tip at 1.45, its prism facing out from its middle.
  EXPECT_NEAR(bounds(std::span(vs).subspan(3 * 30, 3 * 12)).max.x, 1.45f, 1e-5f);
  EXPECT_EQ(faces_not_away(vs, 30, 12, {1.16f, 0.165f, 0}), 0u);
  // The keep's flag takes the owner's colour whole.
  usize owner = 0;
  for (usize t = 0; t < vs.size() / 3; ++t) owner += vs[3 * t].tint == 1.0f ? 1 : 0;
  EXPECT_EQ(owner, 10u);
}

}  // namespace
}  // namespace wq::render
