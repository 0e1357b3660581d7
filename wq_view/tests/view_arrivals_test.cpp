// The invaders' arrivals drawn on a staged Neighbours match: warnings, the
// landing craft and their beams, the drop pods, the rising island and its marks,
// at the moments their clocks turn.
#include "wq_view/arrivals.h"

#include <gtest/gtest.h>

#include <bit>

#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Mesh;
using testing::count_of;
namespace entries = sim::entries;

class ArrivalsTest : public ::testing::Test {
 protected:
  sim::Match m = sim::testing::hand_built_match(40, 30, 4);
  std::optional<RisingIsland> island;
  std::vector<render::Instance> out;

  u32 tile(u32 x, u32 z) const { return z * 40 + x; }
  ArrivalsTest() {
    m.settings.mode = sim::Mode::Neighbours;
    m.settings.outsiders = sim::Outsiders{
        .cast = {{.how = entries::Door{}},
                 {.how = entries::Landings{.count = 2, .r = 4}},
                 {.how = entries::Drop{.pods = 3, .r = 2, .ring = 6}},
                 {.how = entries::Island{.r = 5}}}};
    m.modes->outsider_state = {{.realm = 1, .warned = true, .arrival_tick = 100, .sites = {tile(2, 2)}},
                        {.realm = 2, .warned = true, .arrival_tick = 100, .sites = {tile(5, 5), tile(10, 5)}},
                        {.realm = 3, .warned = true, .arrival_tick = 1000, .sites = {tile(20, 20), tile(25, 20), tile(20, 25)}},
                        {.realm = 4, .warned = true, .arrival_tick = 2000}};
    island = RisingIsland{.realm = 4, .centre = {30.5f, 10.5f}, .tick = 2000, .radius = 5,
                          .tiles = {tile(30, 10), tile(31, 10), tile(29, 10), tile(30, 11), tile(30, 9)}};
    for (u32 t : {tile(30, 10), tile(29, 10), tile(30, 11), tile(30, 9)}) m.tile_owner[t] = 4;
  }
  const std::vector<render::Instance>& frame(f32 t, u8 effects = 0) {
    out.clear();
    draw_invader_arrivals(m, island,
                          {.ground = [](f32, f32) { return -1.0f; },
                           .colour = [](u16 r) { return std::array<f32, 4>{0.1f * r, 0, 0, 1}; },
                           .time = t,
                           .figure = 2,
                           .ring_unit = 0.5f,
                           .effects = effects},
                          out);
    return out;
  }
  u32 rings(f32 t, u8 effects = 0) { return view::testing::count_of(frame(t, effects), Mesh::Ring); }
  u32 of(f32 t, Mesh mesh, u8 effects = 0) { return view::testing::count_of(frame(t, effects), mesh); }
};

TEST_F(ArrivalsTest, OnlyANeighboursMatchWithItsOutsidersDrawsAndADoorNever) {
  EXPECT_FALSE(frame(50).empty());
  EXPECT_EQ(frame(5000).size(), of(5000, Mesh::Pillar)) << "long after: only the island's marks, the door never drawn";
  m.settings.outsiders.reset();
  EXPECT_TRUE(frame(50).empty());
  m.settings.outsiders.emplace();
  m.settings.mode = sim::Mode::Classic;
  EXPECT_TRUE(frame(50).empty());
}

TEST_F(ArrivalsTest, LandingCraftComeDownBeamTheirTroopsAndLeave) {
  m.modes->outsider_state[2].warned = m.modes->outsider_state[3].warned = false;  // only the landings warn
  EXPECT_EQ(rings(50), 2u) << "a warning ring at each landing site";
  EXPECT_EQ(of(50, Mesh::Saucer), 0u);
  struct Moment {
    f32 t;
    u32 craft, discs;
  };
  for (const Moment& c : {Moment{59, 0, 0}, {60, 2, 0}, {79, 2, 0}, {82, 2, 2}, {104, 2, 2}, {105, 2, 0}, {180, 2, 0},
                          {209.5f, 2, 0}, {210, 0, 0}}) {
    frame(c.t);
    EXPECT_EQ(view::testing::count_of(out, Mesh::Saucer), c.craft) << c.t;
    EXPECT_EQ(view::testing::count_of(out, Mesh::Disc), c.discs) << "beaming at " << c.t;
  }
  // At 82: 10.6 over the ground, six beam segments a craft, three with fewer effects.
  EXPECT_EQ(of(82, Mesh::Blast), 12u);
  EXPECT_EQ(of(82, Mesh::Blast, 1), 6u);
  // The craft stands 0.2 over the water line at the tick it lands, turned by its index.
  frame(101);
  const auto craft = testing::all_of(out, Mesh::Saucer);
  EXPECT_NEAR(craft[0].position.y, 2.0f * (3.2f + 0.25f * std::sin(0.15f)), 1e-5f) << "the ground under water counts as 0";
  EXPECT_NEAR(craft[1].yaw - craft[0].yaw, 1.7f, 1e-5f);
  // Unannounced: no warning, the craft still come.
  m.modes->outsider_state[1].warned = false;
  EXPECT_EQ(rings(50), 0u);
  EXPECT_EQ(of(90, Mesh::Saucer), 2u);
}

TEST_F(ArrivalsTest, PodsFallLandAndShrinkAway) {
  m.modes->outsider_state[1].warned = m.modes->outsider_state[3].warned = false;
  frame(960);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Ring), 2u) << "the warning round the first site and its outer ring";
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 1u);
  EXPECT_FLOAT_EQ(testing::all_of(out, Mesh::Ring)[0].scale, 8.0f) << "the pods' spread and size";
  EXPECT_EQ(rings(960, 1), 1u);

  frame(985);
  ASSERT_EQ(view::testing::count_of(out, Mesh::DropPod), 3u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Blast), 3u * 7u) << "a glow and six trail puffs each";
  EXPECT_EQ(of(985, Mesh::Blast, 1), 3u);
  const render::Instance pod = testing::all_of(frame(985), Mesh::DropPod)[0];
  const f32 f = 15.0f / 30.0f, lift = 19.1552f * (1 - f * f) * 2;
  EXPECT_NEAR(pod.position.x, 20.5f + 0.2052f * lift, 1e-4f);
  EXPECT_NEAR(pod.position.y, 0.9397f * lift, 1e-4f);
  EXPECT_FLOAT_EQ(std::bit_cast<f32>(pod.attitude[0]), 0.34906578f);

  struct Moment {
    f32 t;
    u32 flashes_and_glows, dust;
  };
  for (const Moment& c : {Moment{1000, 3, 3}, {1005.9f, 3, 3}, {1006, 0, 3}, {1014.9f, 0, 3}, {1015, 0, 0}}) {
    frame(c.t);
    EXPECT_EQ(view::testing::count_of(out, Mesh::DropPod), 3u) << c.t;
    EXPECT_EQ(view::testing::count_of(out, Mesh::Blast), c.flashes_and_glows) << c.t;
    EXPECT_EQ(view::testing::count_of(out, Mesh::Ring), c.dust) << c.t;
  }
  EXPECT_FLOAT_EQ(testing::all_of(frame(1198), Mesh::DropPod)[0].scale, 0.4f * 0.9f * 2.0f);
  EXPECT_EQ(of(1200, Mesh::DropPod), 0u);
}

TEST_F(ArrivalsTest, TheIslandWarnsRisesAndMarksTheTilesItsRealmHolds) {
  m.modes->outsider_state[1].warned = m.modes->outsider_state[2].warned = false;
  EXPECT_EQ(rings(1500), 2u + 10u) << "two rings and ten sparkles";
  EXPECT_EQ(of(1500, Mesh::ReachBand), 1u);
  EXPECT_EQ(rings(1500, 1), 1u + 4u);
  EXPECT_EQ(of(1500, Mesh::Pillar), 0u);

  EXPECT_EQ(rings(2010), 2u) << "the rise's rings";
  EXPECT_EQ(rings(2010, 1), 1u);
  EXPECT_EQ(of(2010, Mesh::Pillar), 4u) << "every tile the realm holds";
  EXPECT_EQ(of(2010, Mesh::Pillar, 2), 2u) << "of the first three tiles, the two it holds";
  EXPECT_EQ(rings(2060), 0u);
  EXPECT_EQ(of(2060, Mesh::Pillar), 4u);
  frame(2060);
  EXPECT_EQ(testing::all_of(out, Mesh::Pillar)[0].position.y, -1.0f) << "marks stand on the ground itself";

  m.modes->outsider_state[3].warned = false;
  EXPECT_EQ(rings(1500), 0u) << "no warning without an announcement";
  island->realm = 3;
  EXPECT_TRUE(frame(2010).empty()) << "the view's island is another realm's";
}

}  // namespace
}  // namespace wq::view
