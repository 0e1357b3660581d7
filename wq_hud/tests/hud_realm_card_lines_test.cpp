// The realm card's lines about an outsider: whom it goes for, its projects and
// how fast it grows.
#include <gtest/gtest.h>

#include "wq_hud/cards/realm_card_lines.h"

namespace wq::hud {
namespace {

TEST(RealmCardLines, TheDesktopSummaryJoinsTheHeadAndTheGrowth) {
  struct Case {
    const char* name;
    std::optional<std::string> target;
    u32 projects;
    OutsiderGrowth growth;
    std::optional<std::string> text;
  };
  const Case cases[] = {
      {"nothing to say", std::nullopt, 0, {}, std::nullopt},
      {"growth of its own only", std::nullopt, 0, {0, 5, 0}, "Grows 5 a minute of its own"},
      {"everything", "you", 2, {1200, 40, 12},
       "Going for you \u00b7 2 projects \u00b7 grows 1.2K a minute from the land it took \u00b7 40 a minute of its "
       "own \u00b7 12 a minute back from home"},
      {"one project, home only", "Bern", 1, {0, 0, 3},
       "Going for Bern \u00b7 1 project \u00b7 3 a minute back from home"},
      {"home is never prefixed", std::nullopt, 0, {0, 0, 7}, "7 a minute back from home"},
  };
  for (const Case& c : cases) EXPECT_EQ(outsider_summary(c.target, c.projects, c.growth), c.text) << c.name;
}

TEST(RealmCardLines, ThePhoneLinesSplitLongTargetsAndFigures) {
  using Lines = std::vector<std::string>;
  // "Going for " and 14 characters fit a line; 15 do not.
  EXPECT_EQ(outsider_summary_lines("Fourteen chars", 0, {}), (Lines{"Going for Fourteen chars"}));
  EXPECT_EQ(outsider_summary_lines("Fifteen chars!!", 0, {}), (Lines{"Going for", "Fifteen chars!!"}));
  EXPECT_EQ(outsider_summary_lines(std::nullopt, 3, {2500, 0, 12}),
            (Lines{"3 projects", "+2.5K a min from land", "+12 a min from home"}));
  EXPECT_EQ(outsider_summary_lines(std::nullopt, 0, {0, 123456, 0}), (Lines{"+123K a min of its own"}));
  EXPECT_EQ(outsider_summary_lines(std::nullopt, 0, {0, 12345678, 0}), (Lines{"+12.35M a min of its own"}));
  EXPECT_EQ(outsider_summary_lines(std::nullopt, 0, {0, 1.2345e12, 0}), (Lines{"+1234.5B/min of its own"}));
  EXPECT_TRUE(outsider_summary_lines(std::nullopt, 0, {}).empty());
}

}  // namespace
}  // namespace wq::hud
