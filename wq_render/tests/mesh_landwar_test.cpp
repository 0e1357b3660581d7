// The detailed meshes of the fronts and of the vehicles: the train, plane, truck, bunker, smoke and
// flash, the fighter, rocket and soldier, the squad, field gun, tank, tank hulk and fortified hill.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high.h"
#include "wq_render/meshes_high/landwar.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::bounds;
using testing::downward_faces;
using testing::high_kind;
using testing::non_unit_normals;
using testing::nrm;
using testing::pos;

void mesh_landwar_expect_near(Point3 a, Point3 b, f32 eps, std::string_view what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(MeshLandWar, CountsFlagsAndExtents) {
  struct Case {
    Mesh kind;
    usize triangles;
    bool skip_bottoms;
    Point3 min, max;
  };
  const Case cases[] = {
      {Mesh::Train, 533, true, {-1.45f, 0.03f, -0.231f}, {1.64f, 0.74f, 0.231f}},
      {Mesh::Plane, 458, false, {-1.052f, -0.2f, -1.13f}, {1.12f, 0.61f, 1.13f}},
      {Mesh::Truck, 122, true, {-0.85f, -0.0012f, -0.35f}, {0.85f, 0.78f, 0.35f}},
      {Mesh::Bunker, 399, true, {-1.15f, 0, -1.15f}, {1.5f, 1.14f, 1.15f}},
      {Mesh::Smoke, 192, false, {-0.6f, 0, -0.5f}, {0.66f, 1.29f, 0.5f}},
      {Mesh::Flash, 18, true, {-0.3f, -0.18f, -0.3f}, {0.3f, 0.18f, 0.3f}},
      {Mesh::Fighter, 188, false, {-1, 0, -0.65f}, {1, 0.51f, 0.65f}},
      {Mesh::Rocket, 88, true, {-0.254558f, 0, -0.254558f}, {0.254558f, 1.94f, 0.254558f}},
      {Mesh::Soldier, 39, false, {-0.07f, 0, -0.11f}, {0.32f, 0.55f, 0.12f}},
      {Mesh::Infantry, 99, true, {-0.28f, 0, -0.47f}, {0.7f, 0.55f, 0.51f}},
      {Mesh::Artillery, 132, true, {-0.8f, 0, -0.364f}, {1.12f, 0.94f, 0.364f}},
      {Mesh::Tank, 155, true, {-0.75f, 0, -0.456f}, {1.3f, 0.7f, 0.456f}},
      {Mesh::TankHulk, 155, true, {-0.75f, 0, -0.456f}, {1.3f, 0.7f, 0.456f}},
      {Mesh::Gotthard, 354, true, {-1.436f, 0, -1.375f}, {1.45f, 1.83f, 1.336f}},
  };
  for (const Case& c : cases) {
    bool skip = false;
    const auto vs = high_kind(c.kind, &skip);
    const std::string_view name = mesh_name(c.kind);
    EXPECT_EQ(vs.size(), 3 * c.triangles) << name;
    EXPECT_EQ(skip, c.skip_bottoms) << name;
    EXPECT_EQ(non_unit_normals(vs), 0u) << name;
    const auto bb = bounds(vs);
    mesh_landwar_expect_near(bb.min, c.min, 5e-3f, name);  // the extents are given to two or three places
    mesh_landwar_expect_near(bb.max, c.max, 5e-3f, name);
  }
}

// Which tints a mesh carries: any owner colour (tint 1), any translucent face.
struct Tints {
  bool owner = false;
  bool translucent = false;
  bool opaque = false;
};
Tints tints_of(const std::vector<MeshVertex>& vs) {
  Tints t;
  for (const MeshVertex& v : vs) {
    t.owner |= v.tint == 1;
    t.translucent |= v.tint < 0;
    t.opaque |= v.tint >= 0;
  }
  return t;
}

TEST(MeshLandWar, OwnerColourAndTranslucency) {
  // Smoke and flash carry no owner colour; the flash is translucent through and through and
  // brighter than white.
  EXPECT_FALSE(tints_of(high_kind(Mesh::Smoke)).owner);
  const auto flash = high_kind(Mesh::Flash);
  EXPECT_FALSE(tints_of(flash).owner);
  EXPECT_FALSE(tints_of(flash).opaque);
  EXPECT_GT(flash[0].color[0], 1.0f);
  // The hulk keeps the tank's every position; only colours differ and nothing takes the owner's.
  const auto tank = high_kind(Mesh::Tank);
  const auto hulk = high_kind(Mesh::TankHulk);
  ASSERT_EQ(tank.size(), hulk.size());
  for (usize i = 0; i < tank.size(); ++i) ASSERT_EQ(pos(tank[i]), pos(hulk[i])) << i;
  for (const MeshVertex& v : hulk) EXPECT_LE(v.tint, 0.0f);
  EXPECT_TRUE(tints_of(tank).owner);
  // Markings of the hulk: the detail colour at tint 0 (the roof stripe lies at y 0.661).
  usize stripe = 0;
  for (usize i = 0; i < hulk.size(); i += 3) {
    if (std::abs(hulk[i].pos[1] - 0.661f) < 1e-6f && nrm(hulk[i]).y > 0.999f) {
      EXPECT_NEAR(hulk[i].color[0], 0.08f, 1e-6f);
      EXPECT_NEAR(hulk[i].color[1], 0.072f, 1e-6f);
      EXPECT_NEAR(hulk[i].color[2], 0.068f, 1e-6f);
      ++stripe;
    }
  }
  EXPECT_EQ(stripe, 2u);
  // The squad's owner colour is the three helmets: 3 × 10 faces of a box without its bottom.
  usize owner = 0;
  const auto squad = high_kind(Mesh::Infantry);
  for (usize i = 0; i < squad.size(); i += 3) owner += squad[i].tint == 1 ? 1 : 0;
  EXPECT_EQ(owner, 30u);
}

TEST(MeshLandWar, TankDetails) {
  const auto tank = high_kind(Mesh::Tank);
  // The first left road wheel follows the track's box (10 faces): its corners, facing outward.
  const Point3 corners[] = {{-0.42f, 0.13f, -0.456f},
                            {-0.4891f, 0.2251f, -0.456f},
                            {-0.6009f, 0.1888f, -0.456f},
                            {-0.6009f, 0.0712f, -0.456f},
                            {-0.4891f, 0.0349f, -0.456f}};
  for (usize k = 0; k < 5; ++k) {
    const usize t = 10 + k;
    EXPECT_TRUE(testing::along(nrm(tank[3 * t]), {0, 0, -1}));
    bool found = false;
    for (usize j = 0; j < 3; ++j) {
      const Point3 p = pos(tank[3 * t + j]);
      found |= std::abs(p.x - corners[k].x) < 1e-4f && std::abs(p.y - corners[k].y) < 1e-4f;
    }
    EXPECT_TRUE(found) << k;
  }
  // Track top and road wheel colours.
  EXPECT_NEAR(tank[0].color[0], 0.26f, 1e-6f);
  EXPECT_NEAR(tank[0].color[2], 0.286f, 1e-6f);
  EXPECT_NEAR(tank[30].color[2], 0.374f, 1e-6f);
}

TEST(MeshLandWar, SoldierFollowsItsTransform) {
  MeshBuilder plain;
  build_soldier_mesh(plain, Transform::identity());
  EXPECT_EQ(plain.vertices.size(), 117u);
  MeshBuilder turned;
  const Transform yaw = Transform::yaw(1.5707964f).moved_to({2, 0, 3});
  build_soldier_mesh(turned, yaw);
  ASSERT_EQ(turned.vertices.size(), plain.vertices.size());
  for (usize i = 0; i < plain.vertices.size(); ++i) {
    const Point3 want = yaw.apply(pos(plain.vertices[i]));
    mesh_landwar_expect_near(pos(turned.vertices[i]), want, 1e-5f, "soldier");
  }
  // The rifle (last triangle) points ahead: its muzzle has the largest x.
  const Point3 muzzle = pos(plain.vertices[plain.vertices.size() - 1]);
  EXPECT_NEAR(muzzle.x, 0.32f, 1e-6f);
}

TEST(MeshLandWar, FighterRocketAndFieldGunDetails) {
  // Only the fighter's engines leave out their hidden faces; the flag is clear again afterwards.
  MeshBuilder b;
  EXPECT_TRUE(build_high_mesh(b, Mesh::Fighter));
  EXPECT_FALSE(b.skip_bottoms);
  EXPECT_GT(downward_faces(b.vertices), 0u);
  // The section at x 0.3 is centred at height 0.14 with half height 0.13 and half width 0.14.
  f32 top = 0;
  f32 bottom = 1;
  f32 widest = 0;
  for (const MeshVertex& v : b.vertices) {
    if (v.pos[0] != 0.3f) continue;
    top = std::max(top, v.pos[1]);
    bottom = std::min(bottom, v.pos[1]);
    widest = std::max(widest, v.pos[2]);
  }
  EXPECT_NEAR(top, 0.14f + 0.13f * 0.8660254f, 1e-6f);
  EXPECT_NEAR(bottom, 0.14f - 0.13f * 0.8660254f, 1e-6f);
  EXPECT_NEAR(widest, 0.14f, 1e-6f);
  // Each rocket fin is built twice with opposite windings.
  const auto rocket = high_kind(Mesh::Rocket);
  for (usize f = 0; f < 4; ++f) {
    const usize first = 72 + 4 * f;  // after the band, skirt, body and nose
    for (usize k = 0; k < 2; ++k) {
      const Point3 a = nrm(rocket[3 * (first + k)]);
      const Point3 c = nrm(rocket[3 * (first + k + 2)]);
      EXPECT_NEAR(dot(a, c), -1.0f, 1e-5f) << f;
    }
  }
  // The field gun's muzzle straddles the barrel's end: the barrel's far cap lies inside it.
  const auto gun = high_kind(Mesh::Artillery);
  const Point3 end = Point3{0.06f, 0.3f, 0} + Point3{0.866025f, 0.5f, 0} * 1.16f;
  EXPECT_NEAR(end.x, 1.0646f, 1e-3f);
  const auto bb = bounds(gun);
  EXPECT_GT(bb.max.x, end.x);
}

TEST(MeshLandWar, GotthardBoulders) {
  const auto hill = high_kind(Mesh::Gotthard);
  // Tiers 33 + 30 + 27 + 24 faces and the snow cap's 8: the first boulder's top follows.
  const usize first = 33 + 30 + 27 + 24 + 8;
  const auto box = bounds(std::span(hill).subspan(3 * first, 30));
  const Point3 centre = (box.min + box.max) * 0.5f;
  EXPECT_NEAR(centre.x, 0.62748f, 1e-4f);
  EXPECT_NEAR(centre.y, 0.0438078f, 1e-5f);
  EXPECT_NEAR(centre.z, 1.22717f, 1e-4f);
  EXPECT_NEAR(hill[3 * first].color[0], 0.460067f, 1e-5f);
  // Seven boulders: the block after them is the bunker's, concrete at tint 0.12.
  EXPECT_EQ(hill[3 * (first + 70 + 2)].tint, 0.12f);
}

}  // namespace
}  // namespace wq::render
