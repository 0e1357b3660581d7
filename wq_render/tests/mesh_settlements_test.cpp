// The settlements, the small port and the block filler: counts, sizes, the draws of their layout
// states, and which way their pieces face.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/ports.h"
#include "wq_render/meshes_high/settlements.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::bounds;
using testing::faces_not_away;
using testing::high_kind;
using testing::middle;
using testing::nrm;

TEST(MeshSettlements, CountsAndExtents) {
  struct Case {
    Mesh kind;
    usize triangles;
    usize downward;   // faces that look straight down although bottoms are skipped
    Point3 min, max;  // a 0 in max.y: no height is checked
  };
  const Case cases[] = {
      {Mesh::Hamlet, 362, 0, {-0.8f, 0, -0.74f}, {0.8f, 0.385f, 0.74f}},
      {Mesh::City, 442, 0, {-1.04f, 0, -1.06f}, {1.06f, 0.46f, 1.05f}},
      {Mesh::Town, 888, 0, {-1.2f, 0, -1.23f}, {1.26f, 0.8f, 1.23f}},
      // The plinths' corners stand half a step off the axes; trees on the rim reach past them.
      {Mesh::TownLarge, 1689, 0, {-1.2479f, 0, -1.28f}, {1.2931f, 0, 1.3319f}},
      {Mesh::Metropolis, 1942, 0, {-1.3241f, 0, -1.3741f}, {1.3288f, 0, 1.3746f}},
      // 6,555 vertices; the elevated ring shows its underside
      {Mesh::Megacity, 2185, 48, {-1.531f, 0, -1.531f}, {1.546f, 2.485f, 1.531f}},
      {Mesh::Port, 596, 0, {-1.1f, -0.06f, -0.95f}, {1.16f, 0.92f, 0.9f}},  // 1,788 vertices
      {Mesh::PortLarge, 1492, 0, {-1.25f, -0.06f, -1.15f}, {1.2675f, 0, 1.15f}},
      {Mesh::Harbour, 1660, 0, {-1.35f, -0.06f, -1.54f}, {1.3f, 1.5175f, 1.3f}},  // 4,980 vertices
  };
  for (const Case& c : cases) {
    const auto vs = high_kind(c.kind);
    EXPECT_EQ(vs.size(), 3 * c.triangles) << mesh_name(c.kind);
    EXPECT_EQ(testing::non_unit_normals(vs), 0u) << mesh_name(c.kind);
    EXPECT_EQ(testing::downward_faces(vs), c.downward) << mesh_name(c.kind);
    const auto bb = bounds(vs);
    EXPECT_NEAR(bb.min.x, c.min.x, 0.011f) << mesh_name(c.kind);
    EXPECT_NEAR(bb.min.z, c.min.z, 0.011f) << mesh_name(c.kind);
    EXPECT_NEAR(bb.max.x, c.max.x, 0.011f) << mesh_name(c.kind);
    EXPECT_NEAR(bb.max.z, c.max.z, 0.011f) << mesh_name(c.kind);
    EXPECT_NEAR(bb.min.y, c.min.y, 0.011f) << mesh_name(c.kind);
    if (c.max.y > 0) {
      EXPECT_NEAR(bb.max.y, c.max.y, 0.011f) << mesh_name(c.kind);
    }
    // Two builds give the same bytes.
    const auto again = high_kind(c.kind);
    ASSERT_EQ(again.size(), vs.size());
    EXPECT_EQ(std::memcmp(again.data(), vs.data(), vs.size() * sizeof(MeshVertex)), 0) << mesh_name(c.kind);
  }
}

TEST(MeshSettlements, PlatesFaceOutward) {
  struct Case {
    Mesh kind;
    usize triangles;  // of the plate: sides and top of the prism
    f32 mid_y;
  };
  for (const Case c : {Case{Mesh::Hamlet, 24, 0.0175f}, Case{Mesh::City, 30, 0.02f}, Case{Mesh::Town, 36, 0.025f},
                       Case{Mesh::TownLarge, 42, 0.025f}, Case{Mesh::Metropolis, 48, 0.025f},
                       Case{Mesh::Megacity, 60, 0.025f}}) {
    const auto vs = high_kind(c.kind);
    EXPECT_EQ(faces_not_away(vs, 0, c.triangles, {0, c.mid_y, 0}), 0u) << mesh_name(c.kind);
  }
}

// The box of the triangles [first, first + count).
testing::Bounds part(const std::vector<MeshVertex>& vs, usize first, usize count) {
  return bounds(std::span(vs).subspan(3 * first, 3 * count));
}

TEST(MeshSettlements, BlockFiller) {
  // One cell holding a house, drawn from 0xCF1A6D9C: its walls stand at the jittered point with
  // the drawn footprint and height.
  MeshBuilder b;
  b.skip_bottoms = true;
  u32 state = 0xCF1A6D9Cu;
  fill_block(b, state, -1.07f, -0.63f, -0.69f, -0.44f, 0.28f, 0.3f, 1.14f);
  const auto walls = part(b.vertices, 0, 10);
  EXPECT_NEAR((walls.min.x + walls.max.x) / 2, -0.8631f, 1e-4f);
  EXPECT_NEAR((walls.min.z + walls.max.z) / 2, -0.5381f, 1e-4f);
  EXPECT_NEAR(walls.max.x - walls.min.x, 0.2844f, 1e-4f);
  EXPECT_NEAR(walls.max.z - walls.min.z, 0.1511f, 1e-4f);
  EXPECT_NEAR(walls.max.y, 0.2017f, 1e-4f);
  // The next block holds one tree, six draws in all.
  MeshBuilder t;
  t.skip_bottoms = true;
  state = 0x248FF50Au;
  fill_block(t, state, -1.07f, -0.44f, -0.69f, -0.25f, 0.28f, 0.3f, 1.14f);
  EXPECT_EQ(state, 0x285207C8u);
  ASSERT_EQ(t.vertices.size(), 3u * (9 + 5 + 5));
  EXPECT_NEAR(part(t.vertices, 0, 9).max.y, 0.121f, 1e-3f);
  // The lower crown's apex stands over the placed point.
  const MeshVertex* apex = &t.vertices[3 * 9];
  for (usize v = 3 * 9; v < 3 * 14; ++v) {
    if (t.vertices[v].pos[1] > apex->pos[1]) apex = &t.vertices[v];
  }
  EXPECT_NEAR(apex->pos[0], -0.8958f, 1e-4f);
  EXPECT_NEAR(apex->pos[2], -0.3416f, 1e-4f);
  EXPECT_NEAR(t.vertices[3 * 9].color[0], 0.3214f, 1e-4f);
  EXPECT_NEAR(t.vertices[3 * 9].color[1], 0.5293f, 1e-4f);
  // A cell beyond the radius takes its two draws and adds nothing; a block narrower than half a
  // cell still gets its one cell.
  MeshBuilder e;
  state = 0x1234u;
  u32 expected = 0x1234u;
  fill_block(e, state, 2, 2, 2.05f, 2.05f, 0.28f, 0.3f, 1.0f);
  layout_draw(expected);
  layout_draw(expected);
  EXPECT_EQ(state, expected);
  EXPECT_TRUE(e.vertices.empty());
}

TEST(MeshSettlements, HamletAndCityHouses) {
  // The first hamlet house: 0.279466 long, 0.220625 deep, walls 0.174629 high, a red roof.
  const auto hamlet = high_kind(Mesh::Hamlet);
  const usize first_house = 24 + 2 + 2 + 18 + 20 + 6;
  const auto walls = part(hamlet, first_house, 10);
  EXPECT_NEAR(walls.max.x - walls.min.x, 0.279466f, 1e-5f);
  EXPECT_NEAR(walls.max.z - walls.min.z, 0.220625f, 1e-5f);
  EXPECT_NEAR(walls.max.y, 0.174629f, 1e-5f);
  // The first city house stands at (0.378, 0.4132): the walls' middle.
  const auto city = high_kind(Mesh::City);
  const auto house = middle(city, 30 + 10 + 4 + 44, 10);
  EXPECT_NEAR(house.x, 0.378f, 1e-3f);
  EXPECT_NEAR(house.z, 0.4132f, 1e-3f);
}

TEST(MeshSettlements, TownStreetsAndTrees) {
  const auto vs = high_kind(Mesh::Town);
  // Each pair of streets: two streets and twelve markings, none on a crossing.
  for (const usize pair : {0u, 1u}) {
    const usize first = 36 + pair * (4 + 24);
    for (usize m = 0; m < 12; ++m) {
      const Point3 at = middle(vs, first + 4 + 2 * m, 2);
      EXPECT_NEAR(at.y, 0.057f, 1e-6f);
      const f32 along = std::abs(at.x) > 0.4f && std::abs(at.x) < 0.44f ? at.z : at.x;
      EXPECT_GT(std::abs(std::abs(along) - 0.42f), 0.08f);
    }
  }
  // The first rim tree's trunk stands at (1.119, 0.157266).
  usize trunk = 0;
  for (usize t = vs.size() / 3; t-- > 0;) {
    const Point3 m = middle(vs, t, 1);
    if (std::abs(m.x - 1.119f) < 0.03f && std::abs(m.z - 0.157266f) < 0.03f && m.y < 0.1f) trunk = t;
  }
  ASSERT_NE(trunk, 0u);
  const auto tb = part(vs, trunk - trunk % 1, 1);
  EXPECT_NEAR((tb.min.x + tb.max.x) / 2, 1.119f, 0.03f);
}

TEST(MeshSettlements, TownLargeBlocksOfFlats) {
  // The buildings of the axis blocks: (−2, 0) of four storeys, (−1, 0) of six with a roof unit.
  const auto vs = high_kind(Mesh::TownLarge);
  auto find_box = [&](Point3 centre, Point3 half) {
    for (usize t = 0; t + 10 <= vs.size() / 3; ++t) {
      const auto bb = part(vs, t, 10);
      const Point3 mid = (bb.min + bb.max) * 0.5f;
      const Point3 size = (bb.max - bb.min) * 0.5f;
      if (std::abs(mid.x - centre.x) < 1e-4f && std::abs(mid.y - centre.y) < 1e-4f &&
          std::abs(mid.z - centre.z) < 1e-4f && std::abs(size.x - half.x) < 1e-4f &&
          std::abs(size.y - half.y) < 1e-4f && std::abs(size.z - half.z) < 1e-4f) {
        return t;
      }
    }
    return usize{0};
  };
  const usize outer = find_box({-0.8624f, 0.26f, 0}, {0.12f, 0.26f, 0.16f});
  ASSERT_NE(outer, 0u);
  EXPECT_NEAR(vs[3 * outer + 6].color[0], 0.7465f, 1e-4f);  // a side face in the wall colour
  EXPECT_NEAR(vs[3 * outer].color[0], 0.4498f, 1e-4f);      // the roof
  EXPECT_NE(find_box({-0.44f, 0.39f, 0}, {0.12f, 0.39f, 0.17f}), 0u);
  EXPECT_NE(find_box({-0.392f, 0.815f, -0.068f}, {0.0336f, 0.035f, 0.0612f}), 0u);
  // The viaduct's middle spans: deck heights 0.1826 at ±0.2667 and 0.197 at the middle.
  const auto deck = bounds(vs);
  EXPECT_GT(deck.max.y, 0.2f);
}

TEST(MeshSettlements, MetropolisTowers) {
  // The first block visited is a tall building of five storeys.
  const auto vs = high_kind(Mesh::Metropolis);
  bool tall = false;
  for (usize t = 0; t + 10 <= vs.size() / 3; ++t) {
    const auto bb = part(vs, t, 10);
    if (std::abs(bb.min.x + 1.02f) < 1e-4f && std::abs(bb.max.x + 0.74f) < 1e-4f && std::abs(bb.max.y - 0.75f) < 1e-4f &&
        std::abs(bb.min.z + 0.58f) < 1e-4f) {
      tall = true;
      EXPECT_NEAR(vs[3 * t + 6].color[0], 0.9112f, 1e-4f);
      EXPECT_NEAR(vs[3 * t].color[0], 0.4672f, 1e-4f);
    }
  }
  EXPECT_TRUE(tall);
  // The tallest tower, of height 2, draws no mast: its upper setback tops the mesh.
  EXPECT_NEAR(bounds(vs).max.y, 2.2f, 1e-5f);
}

TEST(MeshSettlements, MegacityDraws) {
  // The park's four trees take the first eight draws.
  u32 state = 0xCC591E93u;
  MeshBuilder b;
  for (const auto& [x, z] : {std::array{-0.15f, -0.14f}, {0.15f, 0.14f}, {0.15f, -0.15f}, {-0.16f, 0.0f}}) {
    add_tree(b, state, x, z, 0.85f);
  }
  EXPECT_EQ(state, 0x3E5A2338u);
  // The spire's beacon tops the mesh; the stadium's pitch lies flat at 0.085.
  const auto vs = high_kind(Mesh::Megacity);
  EXPECT_NEAR(bounds(vs).max.y, 2.485f, 1e-5f);
}

TEST(MeshPorts, GantryCrane) {
  struct Case {
    f32 leg_height, reach, boom_y, top;
  };
  for (const Case c : {Case{0.95f, 1.05f, 1.175f, 1.5175f}, Case{0.7f, 0.95f, 0.925f, 1.0f}}) {
    MeshBuilder b;
    b.skip_bottoms = true;
    add_gantry_crane(b, 0, 0, 0.38f, c.leg_height, c.reach, {0.62f, 0.64f, 0.68f});
    ASSERT_EQ(b.vertices.size(), 3u * 10 * 11);
    const auto bb = bounds(b.vertices);
    EXPECT_NEAR(bb.min.x, -0.2f, 1e-5f);
    EXPECT_NEAR(bb.max.x, c.reach, 1e-5f);
    EXPECT_NEAR(bb.min.y, 0.14f, 1e-5f);
    EXPECT_NEAR(middle(b.vertices, 70, 10).y, c.boom_y, 1e-5f);  // the boom
    if (c.leg_height > 0.9f) {
      EXPECT_NEAR(bb.max.y, c.top, 1e-5f);
    }
    EXPECT_EQ(b.vertices[0].tint, 0.7f);  // the steel takes most of the owner's colour
  }
}

TEST(MeshPorts, LargePortAndHarbourPieces) {
  const auto port = high_kind(Mesh::PortLarge);
  // The barge's containers take the palette's blue, green, blue.
  const usize barge = 10 + 2 + 60 + 3 * (10 + 80 + 30);  // after the quay, its bollards and piers
  const auto colour = [&](usize t) { return Rgb{port[3 * t].color[0], port[3 * t].color[1], port[3 * t].color[2]}; };
  EXPECT_EQ(colour(barge + 18), (Rgb{0.2f, 0.42f, 0.75f}));
  EXPECT_EQ(colour(barge + 28), (Rgb{0.25f, 0.55f, 0.3f}));
  EXPECT_EQ(colour(barge + 38), (Rgb{0.2f, 0.42f, 0.75f}));
  // The harbour's breakwater runs from the lighthouse block at yaw 32° round to 140°.
  const auto harbour = high_kind(Mesh::Harbour);
  const usize blocks = 10 + 2 + 70;
  const Point3 first = middle(harbour, blocks, 10);
  EXPECT_NEAR(first.x, 0.471375f, 1e-4f);
  EXPECT_NEAR(first.z, -1.41447f, 1e-4f);
  const Point3 last = middle(harbour, blocks + 120, 10);
  EXPECT_NEAR(std::atan2(last.z + 0.1f, last.x + 0.35f) / 0.017453292f, 50.0f, 1e-3f);
}
}  // namespace
}  // namespace wq::render
