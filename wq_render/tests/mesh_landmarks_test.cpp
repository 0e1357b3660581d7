// The path props, the culture landmarks, the factory, the airport and the reactor: counts, sizes and which way they face.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/landmarks.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::bounds;
using testing::faces_not_away;
using testing::high_kind;
using testing::middle;
using testing::nrm;

TEST(MeshLandmarks, CountsAndExtents) {
  struct Case {
    Mesh kind;
    usize triangles;
    bool bottoms;  // whether the dispatcher keeps the downward faces
    Point3 min, max;
    f32 tolerance = 1e-5f;
  };
  const Case cases[] = {
      // the factory, the airport and the reactor: 1,836, 759 and 1,566 vertices and
      // the extents to two places
      {Mesh::Factory, 612, false, {-1.05f, 0, -0.8f}, {0.95f, 1.38f, 0.8f}, 5e-3f},
      {Mesh::Airport, 253, false, {-1.3f, 0, -1.07f}, {1.34f, 0.79f, 0.58f}, 5e-3f},
      {Mesh::Reactor, 522, false, {-1.1f, 0, -1}, {1.1f, 1.1f, 1}, 5e-3f},
      {Mesh::RailYard, 80, false, {-0.85f, 0, -0.43f}, {0.85f, 1.1149999f, 0.43f}},
      {Mesh::ArmsHall, 70, false, {-0.72f, 0, -0.34f}, {1.1323885f, 0.6398378f, 0.62f}},
      {Mesh::FoundryStack, 50, false, {-0.35000002f, 0, -0.25f}, {0.49f, 1.7249999f, 0.288f}},
      // three boxes and a dome of 8 + 16
      {Mesh::ObservatoryDome, 30 + 24, false, {-0.45f, 0, -0.45f}, {0.45f, 0.662f, 0.45f}},
      {Mesh::PatentHall, 70, false, {-0.65f, 0, -0.36f}, {0.65f, 0.76f, 0.385f}},
      {Mesh::ScrapYard, 100, false, {-0.545f, 0, -0.4597899f}, {0.56f, 1.155f, 0.68f}},
      {Mesh::Pyramid, 188, false, {-0.92f, 0, -0.92f}, {0.92f, 1.68f, 0.92f}},
      // four two-sided quads and the top bar
      {Mesh::Pylon, 26, false, {-0.26f, 0, -0.07f}, {0.26f, 1.305f, 0.07f}},
      // the cabin with its bottom, the window band and the two-sided rod
      {Mesh::Gondola, 18, true, {-0.18f, -0.13f, -0.13f}, {0.18f, 0.48f, 0.131f}},
      // the hall 40, six feathers of three two-sided triangles, the pole and two stripes
      {Mesh::WingedHall, 106, false, {-0.72f, 0, -0.34f}, {1.0600001f, 1.18f, 0.34f}},
      {Mesh::ParadeSquare, 90, false, {-0.8f, 0, -0.65f}, {0.82f, 1.26f, 0.65f}},
      {Mesh::WingBanner, 36, true, {-0.01f, 0, -0.01f}, {0.3f, 0.6f, 0.01f}},
      // six sheds of 17, four columns of 6, the lintel, the hull 7 and its eye
      {Mesh::TriremeSheds, 145, false, {-0.77f, 0, -0.28f}, {0.77f, 0.515f, 0.91f}},
  };
  for (const Case& c : cases) {
    bool skip = false;
    const auto vs = high_kind(c.kind, &skip);
    EXPECT_EQ(vs.size(), 3 * c.triangles) << mesh_name(c.kind);
    EXPECT_EQ(skip, !c.bottoms) << mesh_name(c.kind);
    EXPECT_EQ(testing::non_unit_normals(vs), 0u) << mesh_name(c.kind);
    const auto bb = bounds(vs);
    for (const auto& [got, want] : {std::pair{bb.min, c.min}, std::pair{bb.max, c.max}}) {
      EXPECT_NEAR(got.x, want.x, c.tolerance) << mesh_name(c.kind);
      EXPECT_NEAR(got.y, want.y, c.tolerance) << mesh_name(c.kind);
      EXPECT_NEAR(got.z, want.z, c.tolerance) << mesh_name(c.kind);
    }
  }
}

TEST(MeshLandmarks, BoxesGainTheirBottomsWhenAsked) {
  struct Case {
    void (*build)(MeshBuilder&);
    usize boxes;
  };
  for (const Case c : {Case{build_rail_yard_mesh, 8}, Case{build_scrap_yard_mesh, 10}, Case{build_patent_hall_mesh, 7}}) {
    MeshBuilder skipped;
    skipped.skip_bottoms = true;
    c.build(skipped);
    MeshBuilder full;
    c.build(full);
    EXPECT_EQ(skipped.vertices.size(), 3 * 10 * c.boxes);
    EXPECT_EQ(full.vertices.size(), 3 * 12 * c.boxes);
    // Every box is closed and faces out from its own middle.
    for (usize k = 0; k < c.boxes; ++k) {
      EXPECT_EQ(faces_not_away(full.vertices, 12 * k, 12, middle(full.vertices, 12 * k, 12)), 0u) << k;
    }
  }
}

TEST(MeshLandmarks, TurnedPiecesKeepTheirOwnAxes) {
  // The arms hall's ramp reaches beyond its unturned half length; the scrap yard's brick block is
  // turned about y so that its +x end swings toward −z.
  const auto hall = high_kind(Mesh::ArmsHall);
  EXPECT_NEAR(bounds(std::span(hall).subspan(3 * 40, 30)).max.x, 1.1323885f, 1e-6f);
  const auto yard = high_kind(Mesh::ScrapYard);
  const auto block = bounds(std::span(yard).subspan(3 * 80, 30));
  EXPECT_NEAR(block.min.z, -0.4597899f, 1e-6f);
}

TEST(MeshLandmarks, PyramidTiers) {
  const auto vs = high_kind(Mesh::Pyramid);
  // Walls face out, ledges up; the shaded sides are +z and −x; the gold top tier exceeds 1 in red.
  for (usize tier = 0; tier < 11; ++tier) {
    const usize first = 16 * tier;
    EXPECT_TRUE(testing::along(nrm(vs[3 * first]), {0, 0, -1})) << tier;
    EXPECT_NEAR(nrm(vs[3 * (first + 2)]).y, 1.0f, 1e-6f) << tier;
    EXPECT_EQ(vs[3 * (first + 8)].color[0], 0.86f * 0.7f) << tier;
  }
  const usize top = 16 * 11;
  EXPECT_EQ(vs[3 * (top + 2)].color[0], 1.08f);
  EXPECT_NEAR(bounds(vs).max.y, 1.68f, 1e-6f);
}

TEST(MeshLandmarks, TwoSidedPiecesFaceBothWays) {
  struct Case {
    Mesh kind;
    usize first, faces;  // triangles of the two-sided pieces: each face twice, the copy after it
  };
  for (const Case c : {Case{Mesh::Pylon, 0, 16}, Case{Mesh::Gondola, 14, 4}, Case{Mesh::WingedHall, 40, 36}}) {
    const auto vs = high_kind(c.kind);
    for (usize t = c.first; t < c.first + c.faces; t += 2) {
      // A quad's two triangles come first, then its copy's; a triangle's copy follows it.
      const bool quad = c.kind != Mesh::WingedHall;
      const usize copy = quad ? (t % 4 == c.first % 4 ? t + 2 : t) : t + 1;
      if (quad && copy == t) continue;
      EXPECT_TRUE(testing::along(nrm(vs[3 * t]) * -1.0f, nrm(vs[3 * copy]))) << mesh_name(c.kind) << " " << t;
    }
  }
}

TEST(MeshLandmarks, TriremeShedsOpenAtTheBack) {
  const auto vs = high_kind(Mesh::TriremeSheds);
  usize back = 0;
  for (usize t = 0; t < vs.size() / 3; ++t) back += nrm(vs[3 * t]).z < -0.999f ? 1 : 0;
  // Only the column faces and the hull's −z side look toward −z, none at the sheds' back.
  for (usize t = 0; t < 102; ++t) EXPECT_GT(nrm(vs[3 * t]).z, -0.999f) << t;
  EXPECT_GT(back, 0u);
}

TEST(MeshLandmarks, AirportPlaneAndWindsock) {
  const auto vs = high_kind(Mesh::Airport);
  // The windsock is the last piece: a cone laid 20° above +x, its tip at (1.344, 0.284).
  const auto sock = bounds(std::span(vs).subspan(vs.size() - 3 * 5, 3 * 5));
  EXPECT_NEAR(sock.max.x, 1.25f + 0.1f * 0.939693f, 1e-3f);
  // The plane's wing, fin and tailplane share its heading: their long axes turn by 0.5 rad.
  const usize wing = vs.size() / 3 - 5 - 10 - 30;
  const Point3 side = nrm(vs[3 * (wing + 2)]);  // the wing's −z face, turned with the plane
  EXPECT_NEAR(std::atan2(side.x, -side.z), 0.5f, 1e-5f);
  EXPECT_EQ(faces_not_away(vs, 0, 10, {0, 0.02f, 0.3f}), 0u);  // the runway
}

}  // namespace
}  // namespace wq::render
