// The phone goal gauge's row: when the value drops to the small font and the
// caption drops out, and how much of the bar fills.
#include <gtest/gtest.h>

#include "wq_hud/gauges/goal_row.h"

namespace wq::hud {
namespace {

TEST(GoalRow, TheNarrowRowDropsTheSmallValueThenTheCaption) {
  struct Case {
    f32 caption, value, small_value, row, scale;
    GoalRowFit want;
  };
  const Case cases[] = {
      {60, 80, 50, 200, 1, {false, true}},    // room for both
      {60, 80, 50, 146, 1, {false, true}},    // exactly 60 + 6 + 80
      {60, 80, 50, 145, 1, {true, true}},     // the small value makes room
      {60, 80, 50, 116, 1, {true, true}},
      {60, 80, 50, 115, 1, {true, false}},    // not even small: no caption
      {60, 80, 50, 200, 2, {false, true}},    // 60 + 12 + 80
      {60, 80, 50, 151, 2, {true, true}},
      {60, 80, 50, 121, 2, {true, false}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(goal_row_fit(c.caption, c.value, c.small_value, c.row, c.scale), c.want) << c.row << " @" << c.scale;
}

TEST(GoalRow, TheBarsFill) {
  struct Case {
    f32 progress, row, scale;
    std::optional<f32> fill;
  };
  const Case cases[] = {
      {0.01f, 300, 1, 4.0f},  // 3 points, raised to the least of 4
      {0.5f, 300, 1, 150.0f},  {1.5f, 300, 1, 300.0f}, {-0.2f, 300, 1, std::nullopt},
      {0, 300, 1, std::nullopt}, {0.01f, 300, 2, 8.0f},
  };
  for (const Case& c : cases) EXPECT_EQ(goal_bar_fill(c.progress, c.row, c.scale), c.fill) << c.progress;
}

}  // namespace
}  // namespace wq::hud
