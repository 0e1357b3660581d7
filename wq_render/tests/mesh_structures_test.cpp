// The detailed structure meshes: counts, sizes, where their pieces stand and which way they face.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/defence_sites.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::bounds;
using testing::faces_not_away;
using testing::high_kind;
using testing::middle;
using testing::nrm;

// The kind as the dispatcher builds it into a fresh builder.
struct Count {
  Mesh kind;
  usize triangles;
};

void expect_counts(std::initializer_list<Count> counts) {
  for (const Count& c : counts) {
    const auto vs = high_kind(c.kind);
    EXPECT_EQ(vs.size(), 3 * c.triangles) << mesh_name(c.kind);
    EXPECT_EQ(testing::non_unit_normals(vs), 0u) << mesh_name(c.kind);
  }
}

TEST(MeshDefenceSites, Counts) {
  expect_counts({
      // walls 4 × (10 + 5 merlons × 10); four towers of 24 + 60 + 2; keep 10 + 10 + 40 + 8; flag 20;
      // gate 2 + 2 × 18; path 2
      {Mesh::DefensePost, 712},
      // slab 10; radar tower 104 (legs 40, platform, cabin, mast, dish 24, feed); two trucks of 212
      // (chassis, cab, windscreen 2, six wheels of 18, rail, four tubes of 18)
      {Mesh::SamLauncher, 538},
      // slab 10; radome 30 + 2 + sphere 80; radar with its bar 80; three emplacements of 30 + 212;
      // bunker 68; ammunition box 10; fence 26 boxes (7 pairs, 4 inner posts, 4 rails); gate strip 2
      {Mesh::SamBattery, 1268},
  });
}

TEST(MeshDefenceSites, DefensePostTowersAndWalls) {
  const auto vs = high_kind(Mesh::DefensePost);
  EXPECT_EQ(faces_not_away(vs, 0, 10, {0, 0.18f, -0.72f}), 0u);  // the first curtain wall
  // The four corner towers: their shafts face out and their arrow slits all face +z.
  const Point3 corners[] = {{-0.72f, 0, -0.72f}, {0.72f, 0, -0.72f}, {-0.72f, 0, 0.72f}, {0.72f, 0, 0.72f}};
  for (usize k = 0; k < 4; ++k) {
    const usize tower = 240 + 86 * k;
    EXPECT_EQ(faces_not_away(vs, tower, 24, corners[k] + Point3{0, 0.275f, 0}), 0u) << k;
    EXPECT_EQ(nrm(vs[3 * (tower + 84)]), (Point3{0, 0, 1})) << k;
    EXPECT_NEAR(middle(vs, tower + 84, 2).y, 0.3f, 1e-6f);
  }
  const auto bb = bounds(vs);
  EXPECT_NEAR(bb.max.x, 1.05f, 1e-6f);  // the path
  EXPECT_NEAR(bb.min.x, -0.89f, 1e-6f);  // the towers' west sides
  EXPECT_NEAR(bb.max.y, 1.23f, 1e-6f);  // the flag pole
}

TEST(MeshDefenceSites, SamLauncherTrucks) {
  u32 state = 0xD4B775BCu;
  EXPECT_NEAR(next_truck_shade(state), 1.0178f, 1e-4f);
  EXPECT_NEAR(next_truck_shade(state), 0.9686f, 1e-4f);
  const auto vs = high_kind(Mesh::SamLauncher);
  // Each truck's six wheels sit under its own chassis, 0.14 to 0.18 either side of its centre line,
  // each with its capped end facing outward.
  for (usize t = 0; t < 2; ++t) {
    const f32 centre = t == 0 ? -0.4f : 0.4f;
    for (usize w = 0; w < 6; ++w) {
      const usize first = 114 + 212 * t + 22 + 18 * w;
      const auto wb = bounds(std::span(vs).subspan(3 * first, 3 * 18));
      const f32 side = w % 2 == 0 ? -1.0f : 1.0f;
      EXPECT_NEAR(side > 0 ? wb.min.z : wb.max.z, centre + side * 0.14f, 1e-5f) << t << " " << w;
      EXPECT_NEAR(side > 0 ? wb.max.z : wb.min.z, centre + side * 0.18f, 1e-5f) << t << " " << w;
      usize outward = 0, inward = 0;
      for (usize i = first; i < first + 18; ++i) {
        outward += vs[3 * i].normal[2] * side > 0.999f ? 1 : 0;
        inward += vs[3 * i].normal[2] * side < -0.999f ? 1 : 0;
      }
      EXPECT_EQ(outward, 6u);
      EXPECT_EQ(inward, 0u);
    }
  }
}

TEST(MeshDefenceSites, SamBattery) {
  const auto vs = high_kind(Mesh::SamBattery);
  // The middle truck's chassis: its shade 1.0474 × 0.96 on 0.8 olive.
  const usize middle_truck = 10 + 112 + 80 + (30 + 212) + 30;
  for (usize c = 0; c < 3; ++c) {
    EXPECT_NEAR(vs[3 * middle_truck].color[c], (std::array<f32, 3>{0.3218f, 0.3539f, 0.2413f})[c], 1e-4f);
  }
  EXPECT_NEAR(middle(vs, middle_truck, 10).x, 0.55f, 1e-6f);
  EXPECT_EQ(faces_not_away(vs, 10, 30, {-0.7f, 0.18f, -0.35f}), 0u);  // the radome's drum
  EXPECT_EQ(faces_not_away(vs, 42, 80, {-0.7f, 0.5f, -0.35f}), 0u);   // its dome
  const auto bb = bounds(vs);
  EXPECT_NEAR(bb.max.x, 1.1f, 1e-6f);
  EXPECT_NEAR(bb.min.z, -0.95f, 1e-6f);
  // The sandbags of the outer emplacements keep inside the fence.
  const Point3 first_bags = middle(vs, 10 + 112 + 80, 30);
  EXPECT_NEAR(first_bags.z, -0.6f, 1e-6f);
  EXPECT_NEAR(bounds(std::span(vs).subspan(3 * (10 + 112 + 80), 90)).min.z, -0.91f, 1e-6f);
}

TEST(MeshDefenceSites, ControlBunkers) {
  struct Case {
    const ControlBunker* bunker;
    f32 top;  // of the roof slab
  };
  for (const Case c : {Case{&SAM_BATTERY_BUNKER, 0.29f}, Case{&MISSILE_SILO_BUNKER, 0.32f},
                       Case{&SILO_COMPLEX_BUNKER, 0.38f}}) {
    MeshBuilder b;
    b.skip_bottoms = true;
    add_control_bunker(b, *c.bunker);
    ASSERT_EQ(b.vertices.size(), 3u * 68);
    EXPECT_NEAR(middle(b.vertices, 10, 10).y + 0.02f, c.top, 1e-5f);
    // The stripe faces +z and takes the owner's colour; the door faces +x.
    EXPECT_EQ(nrm(b.vertices[3 * 20]), (Point3{0, 0, 1}));
    EXPECT_EQ(b.vertices[3 * 20].tint, 0.9f);
    EXPECT_EQ(nrm(b.vertices[3 * 22]), (Point3{1, 0, 0}));
    // The dish post stands just under the dish's base.
    const Point3 post = middle(b.vertices, 58, 10);
    EXPECT_NEAR(post.y + c.bunker->post_half, c.bunker->dish_base.y, 1e-6f);
  }
}

}  // namespace
}  // namespace wq::render
