#include "wq_hud/marks/tour_marks.h"

#include <gtest/gtest.h>

#include "wq_sim/testing/game_fixtures.h"

namespace wq::hud {
namespace {

// A screen of 100 x 100 tiles seen from straight above, ten pixels a tile.
std::optional<std::pair<f32, f32>> above(f32 x, f32 z) {
  if (x < 0 || z < 0 || x > 100 || z > 100) return std::nullopt;
  return std::pair{10 * x, 10 * z};
}

sim::Match tour(std::vector<std::string> names, u32 tick) {
  sim::Match m = sim::testing::hand_built_match(64, 48, 2);
  m.settings.mode = sim::Mode::TourDeSuisse;
  m.settings.starts = sim::Starts{};
  i32 x = 10;
  for (std::string& name : names) m.settings.starts->stages.push_back({std::move(name), x += 10, 20, 5});
  m.tick = tick;
  return m;
}

struct Shown {
  std::string label;
  bool current, upcoming;
  friend bool operator==(const Shown&, const Shown&) = default;
};
std::vector<Shown> shown(const sim::Match& m) {
  std::vector<Shown> out;
  for (const TourStageMarker& k : tour_stage_markers(m, above)) out.push_back({k.label, k.current, k.upcoming});
  return out;
}

TEST(TourStageMarkers, TheRunningLegsStageCountsDownAndTheComingOnesCarryTheirLeg) {
  struct Case {
    u32 tick;
    std::vector<Shown> want;
  };
  const Case cases[] = {
      {1199, {{"STAGE 1 \u00b7 Bern 0:01", true, true}, {"2 Thun", false, true}, {"3 Chur", false, true}}},
      {1200, {{"4 Bern", false, true}, {"STAGE 2 \u00b7 Thun 2:00", true, true}, {"3 Chur", false, true}}},
      // The sixth leg: Chur now, Bern on the seventh, Thun on the eighth.
      {6000, {{"7 Bern", false, true}, {"8 Thun", false, true}, {"STAGE 6 \u00b7 Chur 2:00", true, true}}},
      {9599, {{"Bern", false, false}, {"STAGE 8 \u00b7 Thun 0:01", true, true}, {"Chur", false, false}}},
      {9600, {{"Bern", false, false}, {"Thun", false, false}, {"Chur", false, false}}},
  };
  for (const Case& c : cases) EXPECT_EQ(shown(tour({"Bern", "Thun", "Chur"}, c.tick)), c.want) << c.tick;

  sim::Match over = tour({"Bern", "Thun", "Chur"}, 100);
  over.winner = 1;
  EXPECT_EQ(shown(over), (std::vector<Shown>{{"Bern", false, false}, {"Thun", false, false}, {"Chur", false, false}}));
}

TEST(TourStageMarkers, StagesBeyondTheEighthAreOnlyNamed) {
  const std::vector<Shown> nine = shown(tour({"A", "B", "C", "D", "E", "F", "G", "H", "I"}, 0));
  ASSERT_EQ(nine.size(), 8u) << "the ninth stage's centre (x 100.5) is off the screen";
  EXPECT_EQ(nine[7], (Shown{"8 H", false, true}));
  sim::Match m = tour({"A", "B", "C", "D", "E", "F", "G", "H", "I"}, 0);
  m.settings.starts->stages[8].x = 5;
  EXPECT_EQ(shown(m)[8], (Shown{"I", false, false}));
}

TEST(TourStageMarkers, OnlyTheCircleOnTheScreenAndNoMarkerOffIt) {
  sim::Match m = tour({"Edge"}, 0);
  m.settings.starts->stages[0].x = 2;  // the circle reaches 2.5 tiles past the left edge
  const std::vector<TourStageMarker> markers = tour_stage_markers(m, above);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_EQ(markers[0].centre, (std::pair{25.0f, 205.0f}));
  EXPECT_GT(markers[0].circle.size(), 32u);
  EXPECT_LT(markers[0].circle.size(), 64u);
  m.settings.starts->stages[0].x = -3;  // the centre is off, part of the circle on
  EXPECT_TRUE(tour_stage_markers(m, above).empty());
  m.settings.starts->stages[0].x = 50;
  EXPECT_EQ(tour_stage_markers(m, above)[0].circle.size(), 64u);
  m.settings.mode = sim::Mode::Classic;
  EXPECT_TRUE(tour_stage_markers(m, above).empty());
}

}  // namespace
}  // namespace wq::hud
