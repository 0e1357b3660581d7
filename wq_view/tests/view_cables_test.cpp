// The Seilbahn cables on staged links: where the pylons stand, how the cable sags
// and clears the ground, and the gondola of detailed models.
#include "wq_view/paths/cables.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using testing::all_of;
using testing::count_of;

constexpr u32 VIEW_CABLES_W = 200;

class CableTest : public ::testing::Test {
 protected:
  sim::Match m = sim::testing::hand_built_match(VIEW_CABLES_W, 100, 2);
  std::vector<Instance> out;
  std::vector<render::WorldLine> lines;

  // A cable along row 50 from column `from` to column `to`, its route the tiles between.
  sim::PostLink link(u32 from, u32 to) {
    sim::PostLink t{.a = 50 * VIEW_CABLES_W + from, .b = 50 * VIEW_CABLES_W + to, .cable = true};
    for (u32 x = from + 1; x < to; ++x) t.tiles.push_back(50 * VIEW_CABLES_W + x);
    return t;
  }
  void draw(const std::function<f32(f32, f32)>& ground, bool detailed = false) {
    out.clear();
    lines.clear();
    draw_cable_lines(m, ground, 1.0f, detailed, out, lines);
  }
};

TEST_F(CableTest, PylonsStandThirtyAndSixtyTilesAlongLongLinks) {
  struct Case {
    u32 to;
    std::vector<u32> stops;  // columns
  };
  for (const Case& c : {Case{29, {10, 29}}, Case{40, {10, 40}}, Case{41, {10, 40, 41}}, Case{70, {10, 40, 70}},
                        Case{90, {10, 40, 70, 90}}}) {
    std::vector<u32> want;
    for (u32 x : c.stops) want.push_back(50 * VIEW_CABLES_W + x);
    EXPECT_EQ(cable_stops(m, link(10, c.to)), want) << "to column " << c.to;
  }
  // The route's best tile for 30 and for 60 is the same one: a single pylon between.
  sim::PostLink bent = link(10, 90);
  bent.tiles = {50 * VIEW_CABLES_W + 55};
  EXPECT_EQ(cable_stops(m, bent), (std::vector<u32>{50 * VIEW_CABLES_W + 10, 50 * VIEW_CABLES_W + 55, 50 * VIEW_CABLES_W + 90}));
}

TEST_F(CableTest, TheCableSagsInFivePiecesAndKeepsClearOfTheGround) {
  m.trenches.push_back(link(10, 90));
  m.trenches.push_back({.a = 0, .b = 1});  // a trench, no cable
  draw([](f32, f32) { return 0.0f; });
  ASSERT_EQ(lines.size(), 5u);
  // Flat ground: the lowest sample (0.4 to 0.6, the curve 3 below the ends) is lifted to one unit over it.
  const f32 end = 1.0f + 3.0f;
  EXPECT_FLOAT_EQ(lines[0].from.y, end);
  EXPECT_FLOAT_EQ(lines[4].to.y, end);
  EXPECT_FLOAT_EQ(lines[2].from.y, end - 3.0f);
  EXPECT_FLOAT_EQ(lines[2].to.y, end - 3.0f);
  EXPECT_FLOAT_EQ(lines[0].from.x, 10.5f);
  EXPECT_FLOAT_EQ(lines[4].to.x, 90.5f);
  for (usize j = 0; j + 1 < lines.size(); ++j) EXPECT_EQ(lines[j].to.x, lines[j + 1].from.x);
  // Four masts (two stations, two between) whose tops meet the cable.
  const std::vector<Instance> masts = view::testing::all_of(out, Mesh::Mast);
  ASSERT_EQ(masts.size(), 4u);
  EXPECT_FLOAT_EQ(masts[0].scale * 1.2f, end);
  EXPECT_FLOAT_EQ(masts[1].position.x, 40.5f);
  // At 30 / 80 of the way, between the fifths at 0.2 (2 below the ends) and 0.4 (3 below).
  EXPECT_FLOAT_EQ(masts[1].scale * 1.2f, end - 2.875f);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Gondola), 0u);

  // A valley under the middle changes nothing; a ridge there lifts the whole cable.
  // Between two hills over a valley the ends stay at the stations' height.
  const auto valley = [](f32 x, f32) { return x < 12 || x > 89 ? 20.0f : -20.0f; };
  draw(valley);
  EXPECT_FLOAT_EQ(lines[0].from.y, 20.0f + 1.845f);
  EXPECT_FLOAT_EQ(lines[2].from.y, 20.0f + 1.845f - 3.0f);
  const auto ridge = [](f32 x, f32) { return x > 45 && x < 55 ? 10.0f : 0.0f; };
  draw(ridge);
  EXPECT_FLOAT_EQ(lines[0].from.y, 1.845f + (10.0f + 1.0f - (1.845f - 3.0f)));
  EXPECT_FLOAT_EQ(lines[4].to.y, lines[0].from.y);

  // Detailed models: pylons and the gondola under the middle.
  draw([](f32, f32) { return 0.0f; }, true);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Pylon), 4u);
  const std::vector<Instance> gondola = view::testing::all_of(out, Mesh::Gondola);
  ASSERT_EQ(gondola.size(), 1u);
  EXPECT_FLOAT_EQ(gondola[0].position.x, 50.5f);
  EXPECT_FLOAT_EQ(gondola[0].position.y, end - 3.0f - 0.48f);
}

TEST_F(CableTest, ACableFromAPostToItselfCollapsesToItsStation) {
  m.trenches.push_back({.a = 50 * VIEW_CABLES_W + 10, .b = 50 * VIEW_CABLES_W + 10, .cable = true});
  draw([](f32, f32) { return 0.0f; });
  ASSERT_EQ(lines.size(), 5u);
  for (const render::WorldLine& l : lines) {
    EXPECT_FLOAT_EQ(l.from.x, 10.5f);
    EXPECT_FLOAT_EQ(l.to.z, 50.5f);
  }
  for (const Instance& i : view::testing::all_of(out, Mesh::Mast)) EXPECT_FLOAT_EQ(i.position.x, 10.5f);
}

}  // namespace
}  // namespace wq::view
