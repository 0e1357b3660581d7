// The screen places of the nukes in flight, the Wanderburg plates and the
// leader bunker marks: which marks are listed, their lifts, the far camera.
#include "wq_app/window/screen_marks.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_app/window/map_tag_marks.h"
#include "wq_app/window/session.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app {
namespace {

using sim::UnitKind;

constexpr u32 W = 64;

class ScreenMarksTest : public ::testing::Test {
 protected:
  sim::Match m = sim::testing::hand_built_match(W, 48, 3);
  MarkProjection p{.camera = {.target = {32, 0, 24}, .distance = 120}, .width = 1280, .height = 720,
                   .ground = [](f32 x, f32) { return 0.01f * x; }, .model_scale = 2.0f};

  void nuke(u16 owner, sim::UnitData::Nuke data) {
    sim::Unit u{.owner = owner, .alive = true, .kind = UnitKind::Nuke};
    u.index = static_cast<u32>(m.units.size());
    u.data = std::move(data);
    m.units.push_back(std::move(u));
  }
  // The pixel of (x, ground + lift × model scale, z).
  render::ScreenPoint pixel(f32 x, f32 z, f32 lift) const {
    return render::project_to_screen(p.camera, p.width, p.height, {x, p.ground(x, z) + lift * p.model_scale, z}).value();
  }
  static void expect_at(render::ScreenPoint got, render::ScreenPoint want, const char* what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
  }
};

TEST_F(ScreenMarksTest, NukesForThePlayersSideTheirTimeToImpactAndTheFirstMirvEndsTheList) {
  m.tick = 100;
  m.diplomacy->alliances.push_back({.a = 1, .b = 3});
  const u32 target = 20 * W + 30;  // centre (30.5, 20.5)
  nuke(2, {.kind = sim::NukeKind::Atom, .x = 30.5, .y = 40.5, .target = target, .target_owner = 1, .launch_at = 130});
  nuke(2, {.kind = sim::NukeKind::Warhead, .x = 10.5, .y = 20.5, .target = target, .target_owner = 3});
  nuke(1, {.kind = sim::NukeKind::Hydrogen, .x = 5.5, .y = 5.5, .target = target, .target_owner = 2});
  nuke(2, {.kind = sim::NukeKind::Mirv, .x = 30.5, .y = 30.5, .target = target, .target_owner = 0});
  nuke(2, {.kind = sim::NukeKind::Atom, .x = 32.5, .y = 30.5, .target = target, .target_owner = 1});
  m.units.back().alive = false;

  // 20 tiles at 10 a tick plus 30 ticks on hold; a warhead's 20 tiles at 20 a tick.
  const std::vector<NukeMark> mine = nuke_marks(m, 1, false);
  ASSERT_EQ(mine.size(), 2u) << "the player's own realm and its friend's";
  EXPECT_EQ(mine[0], (NukeMark{30.5f, 40.5f, 3.2f, 0}));
  EXPECT_EQ(mine[1], (NukeMark{10.5f, 20.5f, 0.1f, 3}));
  EXPECT_EQ(nuke_marks(m, 1, true).size(), 4u) << "near the camera every live nuke";
  EXPECT_EQ(nuke_marks(m, std::nullopt, false).size(), 4u) << "without a player every live nuke";

  nuke(2, {.kind = sim::NukeKind::Atom, .x = 40.5, .y = 30.5, .target = target, .target_owner = 1});
  std::vector<NearMark> near;
  layout_near_marks(near, m, std::nullopt, p, false);
  ASSERT_EQ(near.size(), 4u) << "up to the MIRV, the atom after it left out";
  EXPECT_EQ(near[3].nuke.kind, 2);
  expect_at(near[0].at, pixel(30.5f, 40.5f, 0.0f), "on the ground under the bomb");
  layout_near_marks(near, m, 1, p, false);
  EXPECT_EQ(near.size(), 3u) << "no MIRV aimed at the player's side: the list runs on";
}

TEST_F(ScreenMarksTest, PlatesStandHighOverTheirWanderburgsAndGoAtTheFarCamera) {
  const std::vector<view::FortressTag> plates{{.unit = 4, .x = 30.5f, .z = 20.5f, .owner = 1},
                                              {.unit = 9, .x = 40.5f, .z = 24.5f, .owner = 2}};
  std::vector<HullPlate> out{{}, {}, {}};
  layout_hull_plates(out, plates, p);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].plate.unit, 9u);
  expect_at(out[0].at, pixel(30.5f, 20.5f, 7.14f), "7.14 model scales up");
  struct Case {
    f32 distance;
    usize plates;
  };
  for (const Case& c : {Case{899.9f, 2}, Case{900.0f, 0}, Case{2500.0f, 0}}) {
    p.camera.distance = c.distance;
    layout_hull_plates(out, plates, p);
    EXPECT_EQ(out.size(), c.plates) << c.distance;
  }
  // A plate behind the camera is left out.
  p.camera.distance = 20;
  const std::vector<view::FortressTag> behind{{.x = 32.0f, .z = 60.0f}};
  layout_hull_plates(out, behind, p);
  EXPECT_TRUE(out.empty());
}

TEST_F(ScreenMarksTest, BunkerMarksStandHigherByTheirBunkerAndGoAtTheFarCamera) {
  sim::Unit keep{.tile = 20 * W + 30, .owner = 1, .alive = true, .kind = UnitKind::Stronghold};
  keep.data = sim::UnitData::Stronghold{.keep = sim::KeepKind::Bunker};
  m.units.push_back(keep);
  m.tile_unit[keep.tile] = 1;
  const std::vector<view::LeaderTag> marks{{.x = 34.5f, .z = 20.5f, .owner = 1},               // 4 tiles off
                                           {.x = 34.6f, .z = 20.5f, .owner = 1},               // just beyond
                                           {.x = 10.5f, .z = 10.5f, .owner = 1, .inside = 1},  // flagged
                                           {.x = 30.5f, .z = 20.5f, .owner = 2}};              // no bunker of its own
  std::vector<BunkerMark> out;
  layout_bunker_marks(out, m, marks, p);
  ASSERT_EQ(out.size(), 4u);
  const f32 lifts[] = {2.72f, 1.725f, 2.72f, 1.725f};
  for (usize i = 0; i < 4; ++i) expect_at(out[i].at, pixel(marks[i].x, marks[i].z, lifts[i]), "lift");
  p.camera.distance = 900;
  layout_bunker_marks(out, m, marks, p);
  EXPECT_TRUE(out.empty());
}

// The HUD's Wanderburg and leader tags stand where the frame laid out the
// plates and the bunker marks (pixels, at 2 pixels a point), within 96 points
// of the screen; with no plates (the far camera) there are none.
TEST(MapTagPlaces, WanderburgAndLeaderTagsStandAtThePlatesAndBunkerMarks) {
  sim::Match m = sim::testing::hand_built_match(W, 48, 3);
  const u32 hull = sim::create_unit(m, UnitKind::Fortress, 1, 20 * W + 30, sim::UnitData{sim::UnitData::Fortress{}});
  const u32 leader = sim::create_unit(m, UnitKind::Leader, 2, 10 * W + 10, sim::UnitData{});
  MatchSession s(std::move(m), view::View{}, 1);
  const u32 hull_id = sim::unit_id_of(s.match, hull), leader_id = sim::unit_id_of(s.match, leader);
  s.screen.hull_plates = {{{.unit = hull_id, .x = 30.5f, .z = 20.5f, .owner = 1}, {640, 300}},
                          {{.unit = hull_id, .x = 30.5f, .z = 20.5f, .owner = 1}, {-200, 300}},   // 100 points off
                          {{.unit = 999, .x = 30.5f, .z = 20.5f, .owner = 1}, {640, 300}}};       // no such unit
  s.screen.bunker_marks = {{{.unit = leader_id, .x = 10.5f, .z = 10.5f, .owner = 2, .inside = 1}, {100, 50}},
                           {{.unit = leader_id, .x = 10.5f, .z = 10.5f, .owner = 2}, {1400, 700}}};  // 60 points past the edge
  project_map_tags(s, 640, 360, 2.0f);
  ASSERT_EQ(s.screen.wanderburg_marks.size(), 1u);
  EXPECT_EQ(s.screen.wanderburg_marks[0].slot, hull);
  EXPECT_FLOAT_EQ(s.screen.wanderburg_marks[0].x, 320.0f);
  EXPECT_FLOAT_EQ(s.screen.wanderburg_marks[0].y, 150.0f);
  ASSERT_EQ(s.screen.leader_marks.size(), 2u);
  EXPECT_EQ(s.screen.leader_marks[0].slot, leader);
  EXPECT_FLOAT_EQ(s.screen.leader_marks[0].x, 50.0f);
  EXPECT_FLOAT_EQ(s.screen.leader_marks[0].y, 25.0f);
  EXPECT_TRUE(s.screen.leader_marks[0].in_bunker);
  EXPECT_FALSE(s.screen.leader_marks[1].in_bunker);

  s.screen.hull_plates.clear();
  s.screen.bunker_marks.clear();
  project_map_tags(s, 640, 360, 2.0f);
  EXPECT_TRUE(s.screen.wanderburg_marks.empty());
  EXPECT_TRUE(s.screen.leader_marks.empty());
}

}  // namespace
}  // namespace wq::app
