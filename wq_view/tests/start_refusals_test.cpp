// The start view's refusals shown word for word, and outlines kept on the map.
#include <gtest/gtest.h>

#include "wq_view/draw/geometry.h"
#include "wq_view/picking/start_refusals.h"

namespace wq::view {
namespace {

TEST(StartRefusals, OnlyTheMeantTextsStandAsTheyAre) {
  struct Case {
    std::string_view text;
    bool shown;
  };
  const Case cases[] = {
      {"your start is dealt", true},
      {"too near a stage's city", true},
      {"start inside the home circle", true},
      {"start inside your team's circle", true},
      {"Your start is dealt", false},
      {"your start is dealt ", false},
      {"too close to another start", false},
      {"a start must be on land", false},
      {"", false},
  };
  for (const Case& c : cases) {
    const auto got = verbatim_start_refusal(c.text);
    EXPECT_EQ(got.has_value(), c.shown) << c.text;
    if (got) {
      EXPECT_EQ(got->data(), c.text.data()) << "the caller's own bytes";
    }
  }
}

TEST(OutlineClamp, PointsStayOnTheMap) {
  const std::vector<Point2> in{{-3, 7}, {120, 80}, {50, 25}, {0, 50}};
  EXPECT_EQ(clamp_outline_points(in, 100, 50), (std::vector<Point2>{{0, 7}, {100, 50}, {50, 25}, {0, 50}}));
}

}  // namespace
}  // namespace wq::view
