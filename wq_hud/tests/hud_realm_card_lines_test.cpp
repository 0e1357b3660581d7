// The realm card's lines about another realm: its posture, the Wanderburg
// rings between you, and for an outsider whom it goes for, its projects and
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

TEST(RealmCardLines, ThePostureLine) {
  constexpr std::array<u8, 3> POSTURE_LOW{0x84, 0x8e, 0xa6}, POSTURE_MEDIUM{0xbe, 0xff, 0x5a}, POSTURE_RED{0xff, 0x5c, 0x5c};
  struct Case {
    const char* name;
    PostureFacts facts;
    CardLine line;
  };
  const Case cases[] = {
      {"half the army, no other war", {.army_ratio = 0.5, .posture = 0}, {"POSTURE: LOW \u00b7 0.5x your army \u00b7 no other war", POSTURE_LOW}},
      {"at war elsewhere", {.army_ratio = 1.25, .other_wars = 1, .posture = 1},
       {"POSTURE: MEDIUM \u00b7 1.2x your army \u00b7 at war elsewhere", POSTURE_MEDIUM}},
      {"two other wars", {.army_ratio = 2, .other_wars = 2, .posture = 2},
       {"POSTURE: HIGH \u00b7 2.0x your army \u00b7 2 other wars", POSTURE_RED}},
      {"war with its ring on your land and an embargo",
       {.army_ratio = 3, .other_wars = 0, .posture = 3, .ring_on_your_land = true, .embargoes_you = true},
       {"POSTURE: WAR \u00b7 3.0x your army \u00b7 no other war \u00b7 its Wanderburg's ring is on your land \u00b7 "
        "embargoes you",
        POSTURE_RED}},
  };
  for (const Case& c : cases) EXPECT_EQ(posture_line(c.facts), c.line) << c.name;
}

TEST(RealmCardLines, TheRingClause) {
  struct Case {
    u32 flags;
    std::string clause;
  };
  const Case cases[] = {
      {0, ""},
      {RING_ON_YOUR_LAND, " \u00b7 its Wanderburg's ring is on your land"},
      {RING_YOURS_WEAK, " \u00b7 your Wanderburg near it is under 50%"},
      {RING_ON_YOUR_LAND | RING_YOURS_WEAK, " \u00b7 its Wanderburg's ring is on your land and yours is under 50%"},
      {RING_GUN_REACHES, " \u00b7 its Wanderburg's gun reaches yours"},
      {RING_ON_YOUR_LAND | RING_GUN_REACHES,
       " \u00b7 its Wanderburg's ring is on your land \u00b7 its Wanderburg's gun reaches yours"},
      // The realm card packs its comparison's flag bytes: only the low bit of each counts.
      {2u | (2u << 8), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(wanderburg_ring_clause(c.flags), c.clause) << c.flags;
  EXPECT_EQ(RING_YOURS_WEAK, 1u << 8);
  EXPECT_EQ(RING_GUN_REACHES, 1u << 16);
}

}  // namespace
}  // namespace wq::hud
