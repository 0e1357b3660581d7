// The story state's queue helpers, a line's display text, and the advisor's
// lines that share the story's remarks.

#include <gtest/gtest.h>

#include "wq_hud/campaign/story/state.h"

namespace wq::hud::story {
namespace {

Line spoken(std::string text) { return Line{"vogt", "Vogt", std::move(text), false, false, 255}; }

TEST(StoryQueue, HoldingAnOverflowingRemarkDropsTheOldest) {
  StoryState s;
  for (int i = 0; i < 7; ++i) story_hold_remark(s, spoken(std::to_string(i)), std::nullopt);
  ASSERT_EQ(s.remarks.size(), 6u);
  EXPECT_EQ(std::get<Line>(s.remarks.front()).text, "1");
  EXPECT_EQ(std::get<Line>(s.remarks.back()).text, "6");
  EXPECT_EQ(s.remarks_dropped, 1u);
  story_hold_remark(s, spoken("7"), "anthem_proud");
  EXPECT_EQ(s.cues, std::vector<std::string>{"anthem_proud"}) << "a held line's cue is queued at once";
  EXPECT_EQ(s.remarks_dropped, 2u);
}

TEST(StoryQueue, OnlyLinesAreHeldAsRemarks) {
  StoryState s;
  story_hold_remark(s, Choice{"t", "l", {"a", "b"}}, "sting_won");
  story_hold_remark(s, game::cards::Poster{"p"}, std::nullopt);
  EXPECT_EQ(s, StoryState{}) << "nothing held, no cue queued";
}

// The advisor's queue is the remark queue: lines wait, six at most, without a
// cue; anything but a line is dropped.
TEST(StoryQueue, AdvisorLinesWaitAsRemarksWithoutCues) {
  StoryState s;
  push_advisor_line(s, game::cards::Poster{"p"});
  EXPECT_EQ(s, StoryState{});
  for (int i = 0; i < 8; ++i) push_advisor_line(s, spoken(std::to_string(i)));
  ASSERT_EQ(s.remarks.size(), 6u);
  EXPECT_EQ(std::get<Line>(s.remarks.front()).text, "2");
  EXPECT_EQ(s.remarks_dropped, 2u);
  EXPECT_TRUE(s.cues.empty());
  EXPECT_TRUE(s.entries.empty()) << "a pushed line waits; it is not on the story queue";
}

TEST(StoryQueue, ReleasingRemarksQueuesThemInOrderAsBlockingEntries) {
  StoryState s;
  story_release_remarks(s);
  EXPECT_EQ(s, StoryState{});
  for (const char* t : {"a", "b", "c"}) story_hold_remark(s, spoken(t), std::nullopt);
  story_release_remarks(s);
  EXPECT_TRUE(s.remarks.empty());
  ASSERT_EQ(s.entries.size(), 3u);
  for (usize i = 0; i < 3; ++i) {
    EXPECT_EQ(std::get<Line>(s.entries[i].item).text, std::string(1, static_cast<char>('a' + i)));
    EXPECT_TRUE(s.entries[i].blocking);
    EXPECT_EQ(s.entries[i].cue, std::nullopt);
  }
}

TEST(StoryQueue, AnEntrysCueIsTheOverrideElseTheItemsOwn) {
  struct Case {
    const char* what;
    StoryItem item;
    std::optional<std::string> override_cue;
    std::optional<std::string> want;
  };
  const Case cases[] = {
      {"a paper's own cue", game::cards::Paper{"M", "H", "D", "sting_propaganda"}, std::nullopt, "sting_propaganda"},
      {"the override over the paper's", game::cards::Paper{"M", "H", "D", "sting_propaganda"}, "sting_won", "sting_won"},
      {"a still's own cue", game::cards::Still{"k", "c", "music_box"}, std::nullopt, "music_box"},
      {"an election's own cue", game::cards::Election{{}, "anthem_glorious"}, std::nullopt, "anthem_glorious"},
      {"a poster carries none", game::cards::Poster{"p"}, std::nullopt, std::nullopt},
      {"a line carries none", spoken("x"), std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    StoryState s;
    story_push_item(s, c.item, false, c.override_cue);
    ASSERT_EQ(s.entries.size(), 1u);
    EXPECT_EQ(s.entries[0].cue, c.want) << c.what;
    EXPECT_EQ(s.entries[0].age, 0.0f);
    EXPECT_FALSE(s.entries[0].blocking);
  }
}

TEST(StoryQueue, ALineDefinitionBecomesALineOfItsLayout) {
  const std::vector<game::CastEntry> cast{{"marshal", "The Marshal, Father of the Nation"}};
  game::StoryLineSpec desk{.speaker = "marshal", .text = "desk", .touch_text = "tap", .mood = 2, .layout = 0};
  game::StoryLineSpec both{.speaker = "goat", .text = "both", .tip = true, .call = true, .layout = 2};
  game::StoryLineSpec touch_only{.speaker = "marshal", .text = "t", .layout = 1};
  struct Case {
    const char* what;
    const game::StoryLineSpec& spec;
    bool touch;
    std::optional<Line> want;
  };
  const Case cases[] = {
      {"a desktop line on the desktop", desk, false, Line{"marshal", "The Marshal, Father of the Nation", "desk", false, false, 2}},
      {"a desktop line on touch", desk, true, std::nullopt},
      {"a touch line on the desktop", touch_only, false, std::nullopt},
      {"both layouts on touch without a touch text", both, true, Line{"goat", "goat", "both", true, true, 255}},
  };
  for (const Case& c : cases) {
    const std::optional<StoryItem> got = story_line_item(cast, c.spec, c.touch);
    if (!c.want) {
      EXPECT_FALSE(got) << c.what;
      continue;
    }
    ASSERT_TRUE(got) << c.what;
    EXPECT_EQ(std::get<Line>(*got), *c.want) << c.what;
  }
  game::StoryLineSpec tap = desk;
  tap.layout = 2;
  EXPECT_EQ(std::get<Line>(*story_line_item(cast, tap, true)).text, "tap") << "the touch text on touch";
}

TEST(StoryQueue, ALinesDisplayText) {
  struct Case {
    const char* text;
    bool aside;
    const char* shown;
    usize length;
  };
  for (const Case& c : {Case{"(Done: Build a port)", true, "(Done: Build a port)", 20},
                        Case{"  Done: a port  ", true, "(Done: a port)", 14},
                        Case{"(half", true, "(half)", 6},
                        Case{"(said aloud)", false, "(said aloud)", 12},
                        Case{"Größe über alles", false, "Größe über alles", 16}}) {
    const Line l{"x", "x", c.text, c.aside, false, 255};
    EXPECT_EQ(line_display_text(l), c.shown) << c.text;
    EXPECT_EQ(line_display_length(l), c.length) << c.text;
  }
}

TEST(Advisor, SaysNotYetOnlyWhileTheRemarksAreIdle) {
  StoryState s;
  EXPECT_TRUE(advisor_not_yet(s));
  EXPECT_FALSE(advisor_not_yet(s)) << "twice in one frame queues one line";
  ASSERT_EQ(s.remarks.size(), 1u);
  EXPECT_EQ(std::get<Line>(s.remarks[0]), (Line{"vogt", "Minister Vogt", "Not yet, Excellency.", false, false, 255}));
  s.remark = s.remarks.front();
  s.remarks.clear();
  EXPECT_FALSE(advisor_not_yet(s)) << "a remark is on screen";
  s.remark.reset();
  const std::vector<game::CastEntry> cast{{"vogt", "Minister Vogt, Keeper of Delays"}};
  EXPECT_TRUE(advisor_not_yet(s, cast));
  EXPECT_EQ(std::get<Line>(s.remarks[0]).label, "Minister Vogt, Keeper of Delays") << "the cast names the advisor";
}

TEST(Advisor, NextGridStepWalksStepsOfBOverC) {
  std::vector<u64> walk;
  u64 a = 10;
  walk.push_back(a);
  for (int i = 0; i < 5; ++i) walk.push_back(a = next_grid_step(a, 3, 2).first);
  EXPECT_EQ(walk, (std::vector<u64>{10, 12, 13, 15, 16, 18}));
  EXPECT_EQ(next_grid_step(12, 3, 2), (std::pair<u64, u64>{13, 1}));
  for (u64 x : {0ull, 1ull, 99ull}) EXPECT_EQ(next_grid_step(x, 7, 7).first, x + 1) << "b = c";
  EXPECT_EQ(next_grid_step(4, 0, 0).first, 5u) << "b and c raised to 1";
}

}  // namespace
}  // namespace wq::hud::story
