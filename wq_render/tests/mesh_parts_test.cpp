// The sub-builders that the detailed meshes share: what each appends, where, and how it draws from
// the layout state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high/airport.h"
#include "wq_render/meshes_high/building_parts.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_render/tests/mesh_test_util.h"

namespace wq::render {
namespace {

using testing::bounds;
using testing::built;
using testing::faces_not_away;
using testing::middle;
using testing::nrm;
using testing::pos;

constexpr Rgb GREY{0.5f, 0.5f, 0.5f};
constexpr Rgb GLASS{0.2f, 0.24f, 0.3f};

bool same_bytes(const std::vector<MeshVertex>& a, const std::vector<MeshVertex>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(MeshVertex)) == 0;
}

// How many draws lie between `from` and `to` (up to `limit`), or `limit` + 1 when `to` is not reached.
u32 draws_between(u32 from, u32 to, u32 limit = 64) {
  for (u32 n = 0; n <= limit; ++n) {
    if (from == to) return n;
    layout_draw(from);
  }
  return limit + 1;
}

usize count_colour(const std::vector<MeshVertex>& vs, Rgb c) {
  usize n = 0;
  for (usize i = 0; i < vs.size(); i += 3) {
    if (vs[i].color == std::array<f32, 3>{c.r, c.g, c.b}) ++n;
  }
  return n;
}

TEST(MeshLayoutState, DrawsFollowTheMixingHash) {
  u32 state = 0xCF1A6D9Cu;
  const u32 expected[] = {0xEBF24E46u, 0x6BEF33F0u, 0x277EFC15u, 0xB6BDC59Cu};
  for (const u32 e : expected) EXPECT_EQ(layout_draw(state), e);
  EXPECT_EQ(state, 0xB6BDC59Cu);
  EXPECT_EQ(draw_unit(0xFFFFFFFFu), 16777215.0f / 16777216.0f);
  EXPECT_EQ(draw_unit(0xFFu), 0.0f);
  // The f32 differences that the factors are made with.
  EXPECT_EQ(between(1, 0.94f, 1.06f), 0.94f + 0.119999945f);
  EXPECT_EQ(between(1, 0.95f, 1.05f), 0.95f + 0.099999964f);
}

TEST(MeshSharedParts, TriangleCounts) {
  const std::vector<Point3> ring_a = [] {
    std::vector<Point3> r;
    for (u32 i = 0; i < 16; ++i) r.push_back({std::cos(step_angle(i, 16)), 0, std::sin(step_angle(i, 16))});
    return r;
  }();
  std::vector<Point3> ring_b = ring_a;
  for (Point3& p : ring_b) p.y = 1;
  const Point3 axis{0, 0.5f, 0};
  struct Case {
    std::string name;
    std::function<void(MeshBuilder&)> build;
    usize with_bottoms, without_bottoms;
  };
  const std::vector<Case> cases = {
      {"dome 2 rings 8 segments", [](MeshBuilder& b) { add_dome(b, {0, 0, 0}, 1, 2, 8, GREY, 0); }, 24, 24},
      {"dome without rings", [](MeshBuilder& b) { add_dome(b, {0, 0, 0}, 1, 0, 8, GREY, 0); }, 0, 0},
      {"loft closed", [&](MeshBuilder& b) { add_loft(b, ring_a, ring_b, true, axis, GREY, 0); }, 32, 32},
      {"loft open", [&](MeshBuilder& b) { add_loft(b, ring_a, ring_b, false, axis, GREY, 0); }, 30, 30},
      {"loft open of one point",
       [&](MeshBuilder& b) {
         add_loft(b, std::span(ring_a).first(1), std::span(ring_b).first(1), false, axis, GREY, 0);
       },
       0, 0},
      // fuselage 24/18, nose 12/6, wing 12/10, two engines 48/36, fin and tailplane 24/20, stand line 2
      {"parked jet", [](MeshBuilder& b) { add_parked_jet(b, Transform::identity()); }, 122, 92},
      // trunk 12/9, two crowns 20/10
      {"tree", [](MeshBuilder& b) { u32 s = 1; add_tree(b, s, 0, 0, 1); }, 32, 19},
      // deck, four pairs of posts, three bollards
      {"jetty to 1.25", [](MeshBuilder& b) { add_jetty(b, 1.25f, 0, 0.24f); }, 12 * 12, 12 * 10},
      {"flat fan of 8", [](MeshBuilder& b) { add_flat_fan(b, {0, 0.1f, 0}, 0.5f, 8, GREY, 0); }, 8, 8},
  };
  for (const Case& c : cases) {
    const auto with = built(c.build, false);
    const auto without = built(c.build, true);
    EXPECT_EQ(with.size(), 3 * c.with_bottoms) << c.name;
    EXPECT_EQ(without.size(), 3 * c.without_bottoms) << c.name;
    EXPECT_EQ(testing::non_unit_normals(with), 0u) << c.name;
  }
}

TEST(MeshSharedParts, DomeAndLoftFaceOutward) {
  const auto dome = built([](MeshBuilder& b) { add_dome(b, {1, 2, 3}, 0.5f, 3, 10, GREY, 0); });
  EXPECT_EQ(faces_not_away(dome, 0, dome.size() / 3, {1, 2, 3}), 0u);
  const auto db = bounds(dome);
  EXPECT_NEAR(db.max.y, 2.5f, 1e-6f);
  EXPECT_NEAR(db.min.y, 2.0f, 1e-6f);  // ends at the equator, no floor
  EXPECT_EQ(testing::downward_faces(dome), 0u);
}

TEST(MeshSharedParts, ParkedJetInItsFrame) {
  const auto jet = built([](MeshBuilder& b) { add_parked_jet(b, Transform::identity()); }, true);
  const auto jb = bounds(jet);
  EXPECT_NEAR(jb.min.x, -0.35f, 1e-6f);  // the fin's back edge
  EXPECT_NEAR(jb.max.x, 0.38f, 1e-6f);   // the nose tip
  EXPECT_NEAR(jb.max.z, 0.36f, 1e-6f);   // the wing tips
  EXPECT_NEAR(jb.max.y, 0.21f, 1e-6f);   // the fin's top
  // The stand line lies flat on the fuselage at y 0.13.
  EXPECT_EQ(nrm(jet[jet.size() - 1]), (Point3{0, 1, 0}));
  EXPECT_NEAR(jet.back().pos[1], 0.13f, 1e-6f);
  // Placed by a turn and a move, every piece follows.
  const Transform placed = Transform::translation({2, 0, 1}) * Transform::yaw(1.5707964f);
  const auto turned = built([&](MeshBuilder& b) { add_parked_jet(b, placed); }, true);
  const auto tb = bounds(turned);
  EXPECT_NEAR(tb.max.z, 1.38f, 1e-5f);  // the nose now points along +z
  EXPECT_NEAR(tb.min.x, 2 - 0.36f, 1e-5f);
  // The large airport's parked airliner is this jet, placed the same way.
  const auto plane = built([&](MeshBuilder& b) { add_parked_plane(b, placed); }, true);
  ASSERT_EQ(plane.size(), turned.size());
  const auto pb = bounds(plane);
  EXPECT_EQ(pb.min, tb.min);
  EXPECT_EQ(pb.max, tb.max);
}

TEST(MeshSharedParts, JettyPostsAndBollards) {
  struct Case {
    f32 end_x;
    std::vector<f32> posts;     // x of each pair
    std::vector<f32> bollards;  // x of each bollard
  };
  const Case cases[] = {
      {1.25f, {0.2f, 0.55f, 0.9f, 1.25f}, {0.375f, 0.725f, 1.075f}},
      {0.3f, {0.2f, 0.3f}, {0.25f}},  // a short jetty still has one span
  };
  for (const Case& c : cases) {
    const auto vs = built([&](MeshBuilder& b) { add_jetty(b, c.end_x, 0.5f, 0.24f); }, true);
    ASSERT_EQ(vs.size(), 30 * (1 + 2 * c.posts.size() + c.bollards.size())) << c.end_x;
    const Point3 deck = middle(vs, 0, 10);
    EXPECT_NEAR(deck.x, (0.2f + c.end_x) / 2, 1e-6f);
    for (usize k = 0; k < c.posts.size(); ++k) {
      const Point3 first = middle(vs, 10 + 20 * k, 10);
      const Point3 second = middle(vs, 20 + 20 * k, 10);
      EXPECT_NEAR(first.x, c.posts[k], 1e-5f);
      EXPECT_NEAR(second.x, c.posts[k], 1e-5f);
      EXPECT_NEAR(first.z, 0.5f - 0.1f, 1e-6f);
      EXPECT_NEAR(second.z, 0.5f + 0.1f, 1e-6f);
      EXPECT_NEAR(first.y, 0.01f, 1e-6f);  // the posts reach 0.06 below the ground
    }
    for (usize k = 0; k < c.bollards.size(); ++k) {
      const Point3 p = middle(vs, 10 + 20 * c.posts.size() + 10 * k, 10);
      EXPECT_NEAR(p.x, c.bollards[k], 1e-5f);
      EXPECT_NEAR(p.z, 0.5f + 0.09f, 1e-6f);
    }
  }
}

TEST(MeshSharedParts, TreesVaryAndRepeat) {
  const u32 start = 0x1234u;
  u32 s1 = start;
  const auto two = built([&](MeshBuilder& b) {
    add_tree(b, s1, 0, 0, 1);
    add_tree(b, s1, 1, 0, 1);
  });
  ASSERT_EQ(two.size(), 2u * 96);
  // The lower crowns (after the trunk's 12 triangles) differ in green or shade.
  EXPECT_NE(two[36].color, two[96 + 36].color);
  EXPECT_EQ(draws_between(start, s1), 4u);
  u32 s2 = start;
  const auto again = built([&](MeshBuilder& b) {
    add_tree(b, s2, 0, 0, 1);
    add_tree(b, s2, 1, 0, 1);
  });
  EXPECT_TRUE(same_bytes(two, again));
  EXPECT_EQ(s1, s2);
  // The sizes scale with the tree.
  u32 s3 = start;
  const auto big = bounds(built([&](MeshBuilder& b) { add_tree(b, s3, 0, 0, 2); }));
  EXPECT_NEAR(big.max.y, 2 * (0.19f + 0.16f), 1e-5f);
}

TEST(MeshBuildingParts, FencePostsAndRails) {
  struct Case {
    const char* name;
    f32 x1, z1;
    usize posts;
  };
  const Case cases[] = {
      {"x side shorter than half the spacing: one span", 0.1f, 1, 4 + 4},  // z sides: 3 spans, 2 inner pairs
      {"z side rounding to one step: no inner posts", 1, 0.3f, 8},
      {"even spans", 0.9f, 0.6f, 8 + 2},
  };
  for (const Case& c : cases) {
    const auto vs = built([&](MeshBuilder& b) { add_fence(b, 0, 0, c.x1, c.z1, 0.2f, 0.3f); }, true);
    ASSERT_EQ(vs.size(), 30 * (c.posts + 4)) << c.name;
    // The rails come last and span the whole rectangle at 0.8 of the height.
    const usize first_rail = 10 * c.posts;
    const auto rails = bounds(std::span(vs).subspan(3 * first_rail));
    EXPECT_NEAR(rails.min.x, -0.006f, 1e-6f) << c.name;
    EXPECT_NEAR(rails.max.x, c.x1 + 0.006f, 1e-6f) << c.name;
    EXPECT_NEAR(rails.max.z, c.z1 + 0.006f, 1e-6f) << c.name;
    EXPECT_NEAR(middle(vs, first_rail, 10).y, 0.8f * 0.2f + 0.0075f, 1e-6f) << c.name;
    EXPECT_NEAR(bounds(vs).max.y, 0.2f, 1e-6f) << c.name;
  }
}

TEST(MeshBuildingParts, HouseDrawsAndDoor) {
  // Search a few seeds for one house of each roof kind: a hipped house takes 5 draws, a gable house
  // 6, a gable house with a chimney 7.
  std::map<u32, u32> seen;  // draws → triangles
  for (u32 seed = 1; seed < 200 && seen.size() < 3; ++seed) {
    for (const f32 yaw : {0.0f, 0.7f, -2.0f}) {
      u32 state = seed;
      const auto vs = built([&](MeshBuilder& b) { add_house(b, state, 0.3f, -0.2f, yaw, 0.3f, 0.2f, 0.16f, 0.12f, GREY); },
                            true);
      const u32 draws = draws_between(seed, state);
      seen[draws] = static_cast<u32>(vs.size() / 3);
      // The door is the last piece: it faces the house's local +z and stays within the middle half.
      const Point3 n = nrm(vs.back());
      EXPECT_NEAR(n.x, std::sin(yaw), 1e-5f);
      EXPECT_NEAR(n.z, std::cos(yaw), 1e-5f);
      const Point3 door = middle(vs, vs.size() / 3 - 2, 2) - Point3{0.3f, 0, -0.2f};
      const f32 along = door.x * std::cos(yaw) - door.z * std::sin(yaw);
      EXPECT_LE(std::abs(along), 0.25f * 0.3f + 1e-5f);
      // The same state and arguments build the same house and leave the same state.
      u32 again = seed;
      const auto vs2 = built([&](MeshBuilder& b) { add_house(b, again, 0.3f, -0.2f, yaw, 0.3f, 0.2f, 0.16f, 0.12f, GREY); },
                             true);
      EXPECT_TRUE(same_bytes(vs, vs2));
      EXPECT_EQ(state, again);
    }
  }
  // walls 10 + hipped roof 4 + door 2; gable roof 6; chimney 10.
  EXPECT_EQ(seen, (std::map<u32, u32>{{5, 16}, {6, 18}, {7, 28}}));
}

TEST(MeshBuildingParts, TowerBlocks) {
  for (const bool glass : {false, true}) {
    // A taller request is cut to 2.0.
    u32 a = 77, b2 = 77;
    const auto tall = built([&](MeshBuilder& b) { add_tower_block(b, a, 0.1f, 0.2f, 0.3f, 0.25f, 3, glass); }, true);
    const auto two = built([&](MeshBuilder& b) { add_tower_block(b, b2, 0.1f, 0.2f, 0.3f, 0.25f, 2, glass); }, true);
    EXPECT_TRUE(same_bytes(tall, two)) << glass;
    EXPECT_EQ(a, b2);
  }
  // The mast's top lies 0.48 above the body's top, at 2.48 on the tallest block; without a mast the
  // upper setback is the top at 2.2.
  usize masts = 0;
  for (u32 seed = 1; seed < 20; ++seed) {
    u32 s = seed;
    const f32 top = bounds(built([&](MeshBuilder& b) { add_tower_block(b, s, 0, 0, 0.3f, 0.3f, 2, false); })).max.y;
    const bool mast = std::abs(top - 2.48f) < 1e-5f;
    EXPECT_TRUE(mast || std::abs(top - 2.2f) < 1e-5f) << top;
    masts += mast ? 1 : 0;
  }
  EXPECT_GT(masts, 0u);
  EXPECT_LT(masts, 19u);
  // Masonry window rows: H / 0.22 rounded, held within 4 to 8 (four bands a row).
  struct Rows {
    f32 height;
    usize rows;
  };
  for (const Rows r : {Rows{0.5f, 4}, Rows{1.1f, 5}, Rows{2.0f, 8}}) {
    u32 s = 5;
    const auto vs = built([&](MeshBuilder& b) { add_tower_block(b, s, 0, 0, 0.3f, 0.3f, r.height, false); }, true);
    EXPECT_EQ(count_colour(vs, GLASS), r.rows * 4 * 2) << r.height;
  }
  // Glass: 13 storeys at height 2.0; every lit window sits on a storey's middle.
  u32 s = 9;
  const auto vs = built([&](MeshBuilder& b) { add_tower_block(b, s, 0, 0, 0.3f, 0.3f, 2, true); }, true);
  const Rgb lamp{1, 0.9f, 0.55f};
  ASSERT_EQ(count_colour(vs, lamp), 6u);
  for (usize i = 0; i < vs.size(); i += 6) {
    if (vs[i].color != std::array<f32, 3>{lamp.r, lamp.g, lamp.b}) continue;
    const f32 y = middle(vs, i / 3, 2).y;
    const f32 k = y / (2.0f / 13) - 0.5f;
    EXPECT_NEAR(k, std::round(k), 1e-3f) << y;
  }
}

TEST(MeshBuildingParts, RoofsRibbonsAndDiscs) {
  const auto vault = built([](MeshBuilder& b) {
    add_vault_roof(b, Transform::translation({0, 0, 1}), 0.5f, 0.3f, 0.2f, 0.15f, 4, GREY, {0.9f, 0.9f, 0.9f});
  });
  ASSERT_EQ(vault.size(), 3u * 16);
  const auto vb = bounds(vault);
  EXPECT_NEAR(vb.max.y, 0.35f, 1e-6f);
  EXPECT_NEAR(vb.min.z, 0.7f, 1e-6f);
  EXPECT_NEAR(vb.max.z, 1.3f, 1e-5f);
  EXPECT_EQ(faces_not_away(vault, 0, 16, {0, 0, 1}), 0u);

  EXPECT_TRUE(built([](MeshBuilder& b) { add_ribbon(b, {0, 0, 0}, {0, 1, 0}, {0, 0, 0}, 0.1f, GREY); }).empty());
  const auto ribbon = built([](MeshBuilder& b) { add_ribbon(b, {0, 0, 0}, {0, 1, 0}, {3, 0, 0}, 0.1f, GREY); });
  ASSERT_EQ(ribbon.size(), 12u);
  EXPECT_EQ(nrm(ribbon[0]), nrm(ribbon[3]));
  EXPECT_EQ(nrm(ribbon[0]), nrm(ribbon[6]) * -1.0f);
  EXPECT_NEAR(bounds(ribbon).max.x, 0.05f, 1e-6f);

  const auto disc = built([](MeshBuilder& b) { add_disc(b, Transform::axis_x({1, 0, 0}), 0.2f, 10, GREY, -0.3f); });
  ASSERT_EQ(disc.size(), 30u);
  for (const MeshVertex& v : disc) {
    EXPECT_NEAR(v.normal[0], 1, 1e-6f);  // the frame's +y is world +x
    EXPECT_EQ(v.tint, -0.3f);
  }
  EXPECT_TRUE(built([](MeshBuilder& b) { add_disc(b, Transform::identity(), 1, 0, GREY, 0); }).empty());
  // The closing rim point is worked out at a full turn, so it sits a hair off the first one.
  const auto flat = built([](MeshBuilder& b) { add_disc(b, Transform::identity(), 1, 8, GREY, 0); });
  const f32 full_turn_z = std::sin(6.2831855f);
  ASSERT_NE(full_turn_z, 0.0f);
  bool closing = false;
  for (usize v = flat.size() - 3; v < flat.size(); ++v) closing |= flat[v].pos[2] == full_turn_z;
  EXPECT_TRUE(closing);
}

TEST(MeshBuildingParts, WindowRows) {
  const Point3 half{0.14f, 0.375f, 0.14f};
  u32 state = 0x98FB86DFu;
  const auto vs = built([&](MeshBuilder& b) { add_window_rows(b, state, Transform::identity(), half, 5, 2); });
  ASSERT_EQ(vs.size(), 3u * (5 * 4 * 2 + 2 * 2));
  EXPECT_EQ(state, 0x8289FCC7u);
  EXPECT_EQ(draws_between(0x98FB86DFu, state), 6u);  // three draws a lit window
  const f32 floor = 0.75f / 5;
  // The first lit window: the −x face, floor 2, offset 0.04093 along its tangent (toward −z).
  const Point3 first = middle(vs, 40, 2);
  EXPECT_TRUE(testing::along(nrm(vs[120]), {-1, 0, 0}));
  EXPECT_NEAR(first.z, -0.04093f, 1e-5f);
  EXPECT_NEAR(first.y, 2.5f * floor - 0.375f, 1e-6f);
  EXPECT_NEAR(first.x, -0.14f - 0.012f, 1e-6f);
  // The second: the +x face, floor 3, offset 0.00194.
  const Point3 second = middle(vs, 42, 2);
  EXPECT_EQ(nrm(vs[126]), (Point3{1, 0, 0}));
  EXPECT_NEAR(second.z, 0.00194f, 1e-5f);
  EXPECT_NEAR(second.y, 3.5f * floor - 0.375f, 1e-6f);
  // Each band is 1.6 times the wall's half width across and 0.42 of a floor high.
  const auto band = bounds(std::span(vs).first(6));
  EXPECT_NEAR(band.max.z - band.min.z, 1.6f * 0.14f, 1e-6f);
  EXPECT_NEAR(band.max.y - band.min.y, 0.42f * floor, 1e-6f);
}

TEST(MeshBuildingParts, RoundTower) {
  const auto vs = built([](MeshBuilder& b) { add_round_tower(b, 1, 2, 0.07f, 0.16f, 0.72f, {0.7f, 0.7f, 0.65f}); });
  ASSERT_EQ(vs.size(), 3u * (32 + 6 * 12 + 2));
  EXPECT_EQ(faces_not_away(vs, 0, 32, {1, 0.43f, 2}), 0u);
  for (usize k = 0; k < 6; ++k) {
    const Point3 m = middle(vs, 32 + 12 * k, 12);
    EXPECT_NEAR(m.y, 0.82f, 1e-6f);
    EXPECT_NEAR(std::hypot(m.x - 1, m.z - 2), 0.13f, 1e-6f);
  }
  const auto slit = bounds(std::span(vs).last(6));
  EXPECT_NEAR(slit.max.y - slit.min.y, 0.1152f, 1e-6f);
  EXPECT_NEAR((slit.max.y + slit.min.y) / 2, 0.466f, 1e-6f);
  EXPECT_EQ(nrm(vs.back()), (Point3{0, 0, 1}));
}

TEST(MeshBuildingParts, ContainerYard) {
  const u32 start = 0x74583DECu;
  u32 state = start;
  const auto vs = built([&](MeshBuilder& b) { add_container_yard(b, state, -1, 0.5f, 5); });
  const usize containers = vs.size() / 36;
  // One draw a stack and one a container.
  EXPECT_EQ(draws_between(start, state, 100), 15 + containers);
  // The first row's stacks hold 1, 2, 2, 1 and 3 containers; the first is blue.
  const std::vector<f32> first_row_z{0.5f, 0.64f, 0.64f, 0.78f, 0.78f, 0.92f, 1.06f, 1.06f, 1.06f};
  for (usize i = 0; i < first_row_z.size(); ++i) {
    const Point3 m = middle(vs, 12 * i, 12);
    EXPECT_NEAR(m.z, first_row_z[i], 1e-5f) << i;
    EXPECT_NEAR(m.x, -1, 1e-6f) << i;
  }
  EXPECT_NEAR(middle(vs, 12 * 9, 12).x, -1 + 0.19f, 1e-6f);
  EXPECT_EQ(vs[0].color, (std::array<f32, 3>{0.2f, 0.42f, 0.75f}));
  EXPECT_EQ(vs[0].tint, 0.25f);
  EXPECT_NEAR(middle(vs, 12 * 2, 12).y, 0.26f, 1e-6f);  // the second tier of the second stack
}

TEST(MeshBuildingParts, SatelliteBus) {
  struct Case {
    bool skip;
    usize triangles;
  };
  for (const Case c : {Case{true, 102}, Case{false, 112}}) {
    const auto vs = built([](MeshBuilder& b) { add_satellite_bus(b); }, c.skip);
    EXPECT_EQ(vs.size(), 3 * c.triangles) << c.skip;
    const auto bb = bounds(vs);
    EXPECT_NEAR(bb.min.x, -0.37f, 1e-6f);
    EXPECT_NEAR(bb.max.x, 0.26f, 1e-6f);  // the solar wings
    EXPECT_NEAR(bb.max.y, 0.25f, 1e-6f);
    EXPECT_NEAR(bb.min.z, -1.3f, 1e-6f);
    EXPECT_NEAR(bb.max.z, 1.3f, 1e-6f);
    EXPECT_EQ(faces_not_away(vs, 0, c.skip ? 10 : 12, {0, 0, 0}), 0u);
  }
  // The flag is left as it was.
  MeshBuilder b;
  add_satellite_bus(b);
  EXPECT_FALSE(b.skip_bottoms);
}

TEST(MeshBuildingParts, HexSectionRings) {
  EXPECT_TRUE(hex_section_rings({}).empty());
  const HexStation stations[] = {{0.72f, 0.13f, 0.09f, 0.1f}, {0.3f, 0.13f, 0.14f, 0.14f}};
  const auto rings = hex_section_rings(stations);
  ASSERT_EQ(rings.size(), 2u);
  const std::array<Point3, 6> expected{{{0.72f, 0.13f, 0.1f},
                                        {0.72f, 0.20794229f, 0.049999997f},
                                        {0.72f, 0.20794228f, -0.05000001f},
                                        {0.72f, 0.12999998f, -0.1f},
                                        {0.72f, 0.0520577f, -0.049999993f},
                                        {0.72f, 0.0520577f, 0.049999993f}}};
  for (usize k = 0; k < 6; ++k) EXPECT_EQ(rings[0][k], expected[k]) << k;
  EXPECT_EQ(rings[1][3].z, -0.14f);
}

TEST(MeshBuildingParts, SiloHatch) {
  const auto shut = built([](MeshBuilder& b) { add_silo_hatch(b, 0.35f, -0.42f, false); }, true);
  const auto open = built([](MeshBuilder& b) { add_silo_hatch(b, 0.35f, 0.42f, true); }, true);
  EXPECT_EQ(shut.size(), 3u * 72);
  EXPECT_EQ(open.size(), 3u * 74);
  // The stripes lie 0.001 above the slab and the open shaft 0.002 above it.
  EXPECT_NEAR(shut[3 * 10].pos[1], 0.081f, 1e-6f);
  EXPECT_NEAR(open[3 * 42].pos[1], 0.082f, 1e-6f);
  EXPECT_EQ(open[3 * 42].color, (std::array<f32, 3>{0.2f, 0.2f, 0.22f}));
  // The swung leaf hangs into the shaft, below the ground.
  EXPECT_NEAR(bounds(open).min.y, -0.08f, 0.005f);
  EXPECT_GT(bounds(shut).min.y, -0.02f);
  EXPECT_EQ(testing::non_unit_normals(open), 0u);
}

TEST(MeshBuildingParts, PerimeterFenceAndWallStrip) {
  const auto vs = built([](MeshBuilder& b) { add_perimeter_fence(b, -1.37f, -1.17f, 1.37f, 1.17f, 0.12f, 3); }, true);
  ASSERT_EQ(vs.size(), 3u * (16 + 8 * 10));
  const f32 xs[] = {-1.37f, -0.456667f, 0.456667f, 1.37f};
  for (usize i = 0; i < 4; ++i) {
    for (usize side = 0; side < 2; ++side) {
      const Point3 p = middle(vs, 16 + 10 * (2 * i + side), 10);
      EXPECT_NEAR(p.x, xs[i], 1e-5f);
      EXPECT_NEAR(p.z, side == 0 ? -1.17f : 1.17f, 1e-6f);
    }
  }
  // The posts reach 0.18 of the height above the panels.
  EXPECT_NEAR(bounds(vs).max.y, 0.03f + 0.12f * 1.18f, 1e-6f);
  // A strip shows from both sides; a strip without length has no faces.
  const auto strip = built([](MeshBuilder& b) { add_wall_strip(b, 0, 0, 1, 0, 0.2f, GREY); });
  ASSERT_EQ(strip.size(), 12u);
  EXPECT_EQ(nrm(strip[0]), nrm(strip[6]) * -1.0f);
  EXPECT_NEAR(std::abs(strip[0].normal[2]), 1, 1e-6f);
  EXPECT_TRUE(built([](MeshBuilder& b) { add_wall_strip(b, 1, 1, 1, 1, 0.2f, GREY); }).empty());
}

}  // namespace
}  // namespace wq::render
