// The story's rules without a GUI: speakers' colours and labels, typing, going
// on, skipping and answering, the panel's and the chip's places, the card and
// choice rules, the spotlight's shapes and the samples.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "wq_hud/campaign/story/cards.h"
#include "wq_hud/campaign/story/flow.h"
#include "wq_hud/campaign/story/panel.h"
#include "wq_hud/campaign/story/place.h"
#include "wq_hud/campaign/story/portrait.h"
#include "wq_hud/campaign/story/samples.h"
#include "wq_hud/campaign/story/speaker.h"
#include "wq_hud/campaign/story/spotlight.h"
#include "wq_hud/campaign/story/text_job.h"

namespace wq::hud::story {
namespace {

Line said(std::string text, bool aside = false) { return Line{"vogt", "Vogt, Minister", std::move(text), aside, false, 255}; }
StoryEntry entry(StoryItem item, bool blocking = true) { return StoryEntry{std::nullopt, std::move(item), 0, blocking}; }
Choice question() { return Choice{"Q", "?", {"Yes", "No"}}; }

// ---- speakers

TEST(StorySpeaker, ColourOfAnIdOutsideTheCastIsALightTintOfItsHash) {
  struct Case {
    const char* id;
    ui::Color32 want;
  };
  const Case cases[] = {{"", ui::Color32::from_rgb(242, 146, 133)}, {"abc", ui::Color32::from_rgb(242, 133, 186)}};
  for (const Case& c : cases) EXPECT_EQ(speaker_colour(c.id), c.want) << '"' << c.id << '"';
  for (const char* id : {"vogt", "brandt", "radio", "zz", "x"}) {
    const ui::Color32 col = speaker_colour(id);
    for (u8 ch : {col.r, col.g, col.b}) {
      EXPECT_GE(ch, 133) << id;
      EXPECT_LE(ch, 242) << id;
    }
    EXPECT_EQ(col.a, 255) << id;
  }
}

TEST(StorySpeaker, EveryCastMemberHasItsOwnColour) {
  struct Case {
    const char* id;
    u32 rgb;
  };
  const Case cases[] = {{"marshal", 0xF4C454},   {"agreer", 0x86D6C4},  {"herald", 0xEC8AC4},    {"general", 0xD66054},
                        {"mama", 0xFF9282},      {"factotum", 0xD6A46C}, {"president", 0x96BEEC}, {"queen", 0xBEA0FF},
                        {"camouflagia", 0xA6C060}, {"goat", 0xDED6BE},  {"daily_truth", 0xD6CEB8}, {"subject", 0xFFA046}};
  for (const Case& c : cases)
    EXPECT_EQ(speaker_colour(c.id), ui::Color32::from_rgb(u8(c.rgb >> 16), u8(c.rgb >> 8), u8(c.rgb))) << c.id;
  // Only the exact id is the cast member's.
  EXPECT_NE(speaker_colour("Marshal"), speaker_colour("marshal"));
}

TEST(StorySpeaker, LabelSplitsAtItsFirstComma) {
  struct Case {
    const char* label;
    const char* name;
    const char* title;
  };
  const Case cases[] = {
      {"Minister Vogt, Minister of Everything", "Minister Vogt", "Minister of Everything"},
      {"  Vogt  ", "Vogt", ""},
      {" Brandt , Chief, of Staff ", "Brandt", "Chief, of Staff"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(label_name(c.label), c.name) << c.label;
    EXPECT_EQ(label_title(c.label), c.title) << c.label;
  }
}

TEST(StorySpeaker, SubtitleIsTheTitleThenTheCallOnTheDesktopAndOnlyTheCallOnThePhone) {
  struct Case {
    const char* label;
    bool call, phone;
    const char* want;
  };
  const Case cases[] = {
      {"Vogt, Minister", true, false, "Minister  \u00b7  on the phone"},
      {"Vogt, Minister", false, false, "Minister"},
      {"Vogt", true, false, "on the phone"},
      {"Vogt, Minister", true, true, "on the phone"},
      {"Vogt, Minister", false, true, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(panel_subtitle(Line{"vogt", c.label, "t", false, c.call, 255}, c.phone), c.want) << c.label << c.call << c.phone;
}

TEST(StorySpeaker, BadgeInitialIsTheNamesFirstLetterUpperCased) {
  const std::pair<const char*, const char*> cases[] = {
      {"vogt, minister", "V"}, {"  \u00e9mile", "\u00c9"}, {"\u00dfmall", "SS"}, {"", ""}, {" , title", ""}};
  for (const auto& [label, want] : cases) EXPECT_EQ(badge_initial(label), want) << label;
}

TEST(StorySpeaker, GoOnMarkerPulsesBetweenHalfAndFullOpacity) {
  f32 lo = 1, hi = 0;
  for (int i = 0; i < 200; ++i) {
    const f32 a = go_on_marker_alpha(1, i * 0.01);
    lo = std::min(lo, a), hi = std::max(hi, a);
  }
  EXPECT_NEAR(lo, 0.5f, 0.01f);
  EXPECT_NEAR(hi, 1.0f, 0.01f);
  EXPECT_EQ(go_on_marker_alpha(0, 0.3), 0.0f);
}

TEST(StorySpeaker, OpacityScalesEveryBytePremultiplied) {
  const ui::Color32 c = ui::Color32::from_rgb(255, 179, 71);
  EXPECT_EQ(at_opacity(c, 0.9f), ui::Color32::from_rgba_premultiplied(230, 161, 64, 230));
  EXPECT_EQ(at_opacity(c, 2.0f), c);
  EXPECT_EQ(at_opacity(c, -1.0f), ui::TRANSPARENT);
  EXPECT_EQ(at_opacity(c, std::numeric_limits<f32>::quiet_NaN()), ui::TRANSPARENT);
}

// ---- typing

TEST(StoryTyping, FrontLineTypesAtTheStorySpeed) {
  struct Case {
    u8 speed;
    f32 step;
    int steps;
    f32 want;
  };
  const Case cases[] = {
      {0, 0.25f, 8, 60},     // slow: a 60-character line in 2 s
      {2, 0.25f, 2, 60},     // fast: in 0.5 s
      {1, 0.25f, 1, 15},     // normal: 60 a second
      {1, 1.0f, 1, 15},      // a long frame counts as 0.25 s
      {1, -0.5f, 3, 0},      // a negative step types nothing
      {9, 0.1f, 1, 12},      // beyond the fast speed as fast
  };
  for (const Case& c : cases) {
    StoryState s;
    s.speed = c.speed;
    s.entries.push_back(entry(said(std::string(60, 'x'))));
    for (int i = 0; i < c.steps; ++i) story_typewriter_step(s, c.step);
    EXPECT_FLOAT_EQ(s.typed, c.want) << int(c.speed) << ' ' << c.step;
  }
}

TEST(StoryTyping, TypingStopsOnceTheLineIsTypedAndCardsOnlyAge) {
  StoryState s;
  s.entries.push_back(entry(said("abc")));
  story_typewriter_step(s, 0.25f);
  const f32 once = s.typed;
  story_typewriter_step(s, 0.25f);
  EXPECT_EQ(s.typed, once) << "a typed line types no further";
  EXPECT_FLOAT_EQ(s.entries.front().age, 0.5f);
  StoryState c;
  c.entries.push_back(entry(game::cards::Poster{"p"}));
  story_typewriter_step(c, 0.2f);
  EXPECT_EQ(c.typed, 0);
  EXPECT_FLOAT_EQ(c.entries.front().age, 0.2f);
}

TEST(StoryTyping, RemarkLivesSixSecondsThenTheNextComesUpInTheSameStep) {
  StoryState s;
  story_hold_remark(s, said("one"), std::nullopt);
  story_hold_remark(s, said("two"), std::nullopt);
  story_typewriter_step(s, 0);
  ASSERT_TRUE(s.remark);
  EXPECT_EQ(std::get<Line>(*s.remark).text, "one");
  for (int i = 0; i < 23; ++i) story_typewriter_step(s, 0.25f);
  EXPECT_EQ(std::get<Line>(*s.remark).text, "one") << "5.75 s";
  story_typewriter_step(s, 0.25f);
  ASSERT_TRUE(s.remark);
  EXPECT_EQ(std::get<Line>(*s.remark).text, "two");
  EXPECT_EQ(s.remark_age, 0);
}

TEST(StoryTyping, RemarksWaitWhileTheQueueHoldsEntries) {
  StoryState s;
  story_hold_remark(s, said("r"), std::nullopt);
  s.entries.push_back(entry(said("line")));
  story_typewriter_step(s, 0.25f);
  EXPECT_FALSE(s.remark);
  EXPECT_EQ(s.remarks.size(), 1u);
}

TEST(StoryTyping, ShowAllGivesTheFinishedLookAtOnce) {
  StoryState empty;
  story_show_all(empty);
  EXPECT_FALSE(empty.remark) << "nothing pending: nothing shows";
  EXPECT_EQ(empty.remark_age, 0);
  EXPECT_EQ(empty.typed, ALL_TYPED);

  StoryState queued;
  queued.entries.push_back(entry(said("one")));
  queued.entries.push_back(entry(said("two")));
  story_hold_remark(queued, said("r"), std::nullopt);
  story_show_all(queued);
  EXPECT_EQ(queued.entries[0].age, 1);
  EXPECT_EQ(queued.entries[1].age, 1);
  EXPECT_FALSE(queued.remark) << "a queued line keeps the remark waiting";

  StoryState remarks;
  story_hold_remark(remarks, said("r"), std::nullopt);
  story_show_all(remarks);
  ASSERT_TRUE(remarks.remark) << "the waiting remark comes up";
  EXPECT_EQ(std::get<Line>(*remarks.remark).text, "r");
  EXPECT_EQ(remarks.remark_age, 1);
}

TEST(StoryTyping, DisplayLengthCountsCharactersAndOnePairOfParentheses) {
  struct Case {
    StoryItem item;
    usize want;
  };
  const Case cases[] = {
      {said("  (nine char)  ", true), 11},
      {said("nine char", true), 11},
      {said("(nine char", true), 11},
      {said("\u00e9t\u00e9 \u2014 ok"), 8},
      {said("plain (not aside)"), 17},
      {question(), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(story_line_length(c.item), c.want);
}

// ---- going on, skipping, answering

TEST(StoryAdvance, FirstGoOnRevealsTheLineTheSecondPassesIt) {
  StoryState s;
  s.entries.push_back(entry(said("hello")));
  s.entries.push_back(entry(said("next")));
  s.typed = 2.9f;
  story_advance(s);
  EXPECT_EQ(s.typed, ALL_TYPED);
  EXPECT_EQ(s.entries.size(), 2u);
  story_advance(s);
  EXPECT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.typed, 0);
  EXPECT_EQ(s.flow, 2) << "the queue has not run empty";
}

TEST(StoryAdvance, ChoiceWaitsAndTheQueueRunningEmptyResetsItsClock) {
  StoryState s;
  s.entries.push_back(entry(question()));
  s.typed = 3;
  story_advance(s);
  EXPECT_EQ(s.entries.size(), 1u);
  EXPECT_EQ(s.typed, 3);
  StoryState c;
  c.entries.push_back(entry(game::cards::Poster{"p"}));
  c.esc_held = 0.3f;
  story_advance(c);
  EXPECT_TRUE(c.entries.empty()) << "a card goes with one go on";
  EXPECT_EQ(c.esc_held, 0);
  EXPECT_EQ(c.flow, 0);
  StoryState e;
  story_advance(e);
  EXPECT_EQ(e, StoryState{});
}

TEST(StorySkip, DropsEntriesUpToTheNextChoice) {
  struct Case {
    const char* what;
    std::vector<StoryItem> queue;
    usize left;
    u8 flow;
  };
  const Case cases[] = {
      {"to the choice", {said("a"), game::cards::Poster{"p"}, question(), said("after")}, 2, 2},
      {"no choice empties the queue", {said("a"), said("b")}, 0, 1},
      {"the end card counts as a choice", {said("a"), EndCard{"Won", "b", {}}}, 1, 2},
  };
  for (const Case& c : cases) {
    StoryState s;
    for (const StoryItem& it : c.queue) s.entries.push_back(entry(it));
    s.typed = 4;
    s.esc_held = 0.6f;
    skip_story_to_choice(s);
    EXPECT_EQ(s.entries.size(), c.left) << c.what;
    EXPECT_EQ(s.typed, 0) << c.what;
    EXPECT_EQ(s.esc_held, 0) << c.what;
    EXPECT_EQ(s.flow, c.flow) << c.what;
  }
  StoryState front;
  front.entries.push_back(entry(question()));
  front.typed = 4;
  skip_story_to_choice(front);
  EXPECT_EQ(front.typed, 4) << "a choice in front changes nothing";
}

TEST(StoryAnswer, TakenOnlyFromAChoiceInFront) {
  StoryState s;
  s.entries.push_back(entry(question()));
  EXPECT_TRUE(story_answer(s, 1));
  EXPECT_EQ(s.answer, 1u);
  EXPECT_EQ(s.flow, 0);
  StoryState late;
  late.entries.push_back(entry(said("a")));
  EXPECT_FALSE(story_answer(late, 0)) << "the choice has left the queue";
  EXPECT_FALSE(late.answer);
  EXPECT_EQ(late.entries.size(), 1u);
}

TEST(StoryTyped, ShownIsTheWholePartOfTypedUpToTheLength) {
  struct Case {
    f32 typed;
    usize length, shown;
    bool done;
  };
  const Case cases[] = {{-3, 5, 0, false}, {2.7f, 5, 2, false}, {5, 5, 5, true}, {ALL_TYPED, 5, 5, true}, {0, 0, 0, true}};
  for (const Case& c : cases) {
    const TypedView v = typed_view(c.typed, c.length);
    EXPECT_EQ(v.shown, c.shown) << c.typed;
    EXPECT_EQ(v.done, c.done) << c.typed;
  }
}

// ---- the speech panel's place

StoryLayout desktop() {
  StoryLayout l;
  l.screen = {{0, 0}, {1600, 900}};
  return l;
}

TEST(StoryPanelPlace, DesktopPanelSitsCentredAboveTheBottomOrTheBar) {
  StoryLayout l = desktop();
  EXPECT_EQ(story_panel_rect(l, 100), (ui::Rect{{420, 776}, {1180, 876}}));
  l.bottom_bar = ui::Rect{{0, 800}, {1600, 900}};
  EXPECT_EQ(story_panel_rect(l, 100), (ui::Rect{{420, 688}, {1180, 788}}));
  l.screen = {{0, 0}, {200, 400}};
  l.bottom_bar.reset();
  EXPECT_EQ(story_panel_rect(l, 100).width(), 200) << "never narrower than 200";
}

TEST(StoryPanelPlace, PanelMovesOutOfTheSpotlightsWay) {
  struct Case {
    const char* what;
    ui::Rect spot;
    f32 height;
    f32 want_top;
  };
  const Case cases[] = {
      {"clear of the panel", {{10, 10}, {50, 50}}, 100, 776},
      {"at the bottom: the top", {{700, 800}, {760, 840}}, 100, 12},
      {"just touching the grown panel", {{700, 876 + 6}, {760, 890}}, 100, 12},
      // A spot as tall as the screen meets both places; the smaller overlap wins.
      {"both, the top overlaps less", {{400, 60}, {500, 890}}, 100, 12},
      {"both, a tie keeps the bottom", {{400, 0}, {500, 900}}, 100, 776},
  };
  for (const Case& c : cases) {
    StoryLayout l = desktop();
    l.spotlight = c.spot;
    EXPECT_FLOAT_EQ(story_panel_rect(l, c.height).min.y, c.want_top) << c.what;
  }
}

TEST(StoryPanelPlace, PhonePanelSpansTheInnerRectAboveTheLowestControl) {
  StoryLayout l;
  l.screen = {{0, 0}, {914, 411}};
  PhoneStoryRects ph;
  ph.inner = {{24, 8}, {890, 403}};
  ph.minimap = {{800, 300}, {900, 400}};
  ph.bottom_bar = {{0, 350}, {914, 411}};
  ph.power = {{700, 280}, {760, 340}};
  ph.strip = {{0, 40}, {914, 60}};
  l.phone = ph;
  EXPECT_EQ(story_panel_rect(l, 50), (ui::Rect{{24, 242}, {890, 292}}));
  l.phone->power_on = true;
  EXPECT_EQ(story_panel_rect(l, 50).max.y, 272);
  l.spotlight = ui::Rect{{300, 250}, {340, 270}};
  EXPECT_EQ(story_panel_rect(l, 50).min.y, 68) << "under the strip";
}

TEST(StoryPanelPlace, LongTextShrinksToItsFloorThenStops) {
  std::vector<f32> tried;
  const f32 size = fit_text_size(17, 15, 100, [&](f32 s) {
    tried.push_back(s);
    return 1000.0f;
  });
  EXPECT_EQ(size, 15);
  ASSERT_EQ(tried.size(), 3u);
  EXPECT_FLOAT_EQ(tried[1], 17 * 0.93f);
  const f32 fits = fit_text_size(15, 14, 100, [](f32 s) { return s * 5; });
  EXPECT_EQ(fits, 15) << "a text that fits keeps its first size";
}

// ---- the chip

TEST(StoryChip, FadesInAndOut) {
  struct Case {
    f32 age, want;
  };
  const Case cases[] = {{0, 0}, {0.1f, 0.5f}, {3, 1}, {5.85f, 0.5f}, {6, 0}};
  for (const Case& c : cases) EXPECT_NEAR(chip_fade(c.age), c.want, 1e-5f) << c.age;
}

TEST(StoryChip, DesktopChipMovesBelowCoveringRectanglesUpToFiveTimes) {
  StoryLayout l = desktop();
  const ui::Vec2 size{300, 50};
  EXPECT_EQ(place_story_chip(l, size), ui::Rect::from_min_size({650, 12}, size)) << "nothing registered";
  l.named_rects = {{"clock", {{600, 0}, {900, 40}}}, {"goals", {{700, 30}, {800, 70}}}};
  EXPECT_EQ(place_story_chip(l, size).min.y, 78) << "below the lowest of both";
  l.named_rects.clear();
  for (int i = 0; i < 8; ++i) {
    const f32 top = 60.0f * i;
    l.named_rects.push_back({"stack" + std::to_string(i), {{640, top}, {960, top + 60}}});
  }
  // 12 meets the first two, then 128, 188, 248, 308: each 8 under the lowest it meets.
  EXPECT_EQ(place_story_chip(l, size).min.y, 368) << "the sixth candidate, though covered";
}

TEST(StoryChip, OverlapNeedsMoreThanHalfAPoint) {
  const ui::Rect chip{{0, 0}, {100, 50}};
  EXPECT_TRUE(chip_overlaps(chip, {{99.5f, 0}, {120, 50}}));
  EXPECT_FALSE(chip_overlaps(chip, {{99.6f, 0}, {120, 50}}));
  EXPECT_FALSE(chip_overlaps(chip, {{0, 49.6f}, {100, 80}}));
}

TEST(StoryChip, PhoneChipTakesTheFourthPlaceWhenAllAreCovered) {
  StoryLayout l;
  l.screen = {{0, 0}, {914, 411}};
  l.scale = 1;
  PhoneStoryRects ph;
  ph.inner = {{24, 8}, {890, 403}};
  ph.top_bar = {{0, 0}, {914, 40}};
  ph.strip = {{0, 40}, {914, 70}};
  ph.minimap = {{800, 320}, {900, 400}};
  ph.bottom_bar = {{0, 360}, {914, 411}};
  ph.drawer_area = {{0, 250}, {914, 360}};
  l.phone = ph;
  const ui::Vec2 size{300, 48};
  EXPECT_EQ(place_story_chip(l, size).min.y, 48) << "under the top bar";
  l.named_rects = {{"all", {{0, 0}, {914, 411}}}};
  EXPECT_EQ(place_story_chip(l, size), ui::Rect::from_min_size({307, 250 - 8 - 48}, size));
}

TEST(StoryChip, ChipIsShiftedInsideTheScreen) {
  StoryLayout l;
  l.screen = {{0, 0}, {1600, 200}};
  l.named_rects = {{"tall", {{600, 0}, {1000, 190}}}};
  EXPECT_EQ(place_story_chip(l, {300, 50}), (ui::Rect{{650, 150}, {950, 200}})) << "198 + 50 sticks out by 48";
  l.screen = {{100, 50}, {300, 500}};
  l.named_rects = {{"x", {{0, 0}, {10, 10}}}};
  EXPECT_EQ(place_story_chip(l, {260, 60}).min.x, 70) << "wider than the screen: both edges push, evenly";
}

TEST(StoryChip, SizeGrowsWithTheTextBetweenItsBounds) {
  StoryLayout l = desktop();
  EXPECT_EQ(chip_size(l, {10, 10}), (ui::Vec2{220, 50}));
  EXPECT_EQ(chip_size(l, {200, 40}), (ui::Vec2{282, 60}));
  EXPECT_EQ(chip_size(l, {900, 10}).x, 560);
  l.touch = true;
  EXPECT_EQ(chip_size(l, {10, 10}).y, 50) << "the badge's 50 beats the touch floor of 48";
  l.scale = 0.5f;
  EXPECT_EQ(chip_size(l, {10, 4}).y, 25);
}

// ---- cards and choices

TEST(StoryCard, BackdropAndTimerBar) {
  EXPECT_EQ(card_backdrop_alpha(0.5f, false), 118);
  EXPECT_EQ(card_backdrop_alpha(0.5f, true), 127);
  EXPECT_EQ(card_backdrop_alpha(1, false), 236);
  EXPECT_EQ(card_backdrop_alpha(1, true), 255);
  EXPECT_EQ(card_backdrop_alpha(-1, true), 0);
  EXPECT_FLOAT_EQ(chip_timer_width(320, 3), 150);
  EXPECT_FLOAT_EQ(chip_timer_width(320, 7), 0);
}

TEST(StoryCard, ScaleFollowsTheScreenOnTheDesktop) {
  struct Case {
    ui::Vec2 screen;
    f32 scale;
    bool phone;
    f32 want;
  };
  const Case cases[] = {
      {{1600, 900}, 1, false, 1}, {{800, 900}, 1, false, 0.5f}, {{400, 300}, 1, false, 0.45f},
      {{4000, 3000}, 1, false, 1.6f}, {{1600, 900}, 0.5f, false, 1}, {{914, 411}, 1.2f, true, 1.2f},
  };
  for (const Case& c : cases) {
    StoryLayout l;
    l.screen = {{0, 0}, {c.screen.x, c.screen.y}};
    l.scale = c.scale;
    if (c.phone) l.phone = PhoneStoryRects{};
    EXPECT_FLOAT_EQ(card_scale(l), c.want) << c.screen.x << 'x' << c.screen.y;
  }
}

TEST(StoryChoice, OptionsStandInARowWhenEveryLabelFitsItsSlot) {
  const f32 iw = 680 - 52, g = 14;  // the desktop card at f = 1
  const f32 three[] = {110, 105, 90};
  EXPECT_TRUE(choice_in_row(three, iw, g));
  const f32 one_long[] = {110, 400, 90};
  EXPECT_FALSE(choice_in_row(one_long, iw, g)) << "one long label stacks them all";
}

TEST(StoryCard, ShrinkToFitEndsAtTheFloor) {
  int tries = 0;
  EXPECT_EQ(fit_text_size(40, 22, 10, [&](f32) { return ++tries, 100.0f; }), 22);
  EXPECT_LE(tries, 18);
  EXPECT_EQ(fit_text_size(40, 22, 100, [](f32 s) { return s; }), 40);
  // From 20 to 12 by 7 % a step; the first size at or below 12 is tried as 12.
  std::vector<f32> tried;
  EXPECT_EQ(fit_text_size(20, 12, 10, [&](f32 s) { return tried.push_back(s), 100.0f; }), 12);
  ASSERT_EQ(tried.size(), 9u);
  EXPECT_FLOAT_EQ(tried[1], 18.6f);
  EXPECT_FLOAT_EQ(tried[2], 17.298f);
  EXPECT_GT(tried[7], 12);
  EXPECT_EQ(tried.back(), 12);
}

TEST(StoryTextJob, RevealsWholeCharactersAndKeepsTheRestInPlace) {
  const ui::FontId font{14, ui::FontFamily::proportional()};
  const ui::Color32 c = ui::Color32::from_rgb(1, 2, 3);
  struct Case {
    const char* text;
    usize shown;
    std::vector<std::pair<usize, bool>> sections;  // byte length and visibility
  };
  const Case cases[] = {
      {"hello", 0, {{5, false}}},
      {"hello", 5, {{5, true}}},
      {"hello", ALL_CHARS, {{5, true}}},
      {"hello", 2, {{2, true}, {3, false}}},
      {"\u00e9\u00e9x", 1, {{2, true}, {3, false}}},
      {"", 3, {}},
  };
  for (const Case& cs : cases) {
    const ui::LayoutJob job = story_text_job(cs.text, cs.shown, font, c, false, 300);
    ASSERT_EQ(job.sections.size(), cs.sections.size()) << cs.text << cs.shown;
    for (usize i = 0; i < cs.sections.size(); ++i) {
      const ui::LayoutSection& s = job.sections[i];
      EXPECT_EQ(s.byte_end - s.byte_begin, cs.sections[i].first) << cs.text << cs.shown;
      EXPECT_EQ(s.format.color, cs.sections[i].second ? c : ui::TRANSPARENT) << cs.text << cs.shown;
      EXPECT_FLOAT_EQ(*s.format.line_height, 1.28f * 14);
    }
  }
  EXPECT_EQ(story_text_job("x", 1, font, c, false, 5).wrap.max_width, 20);
  EXPECT_EQ(story_text_job("x", 1, font, c, false, std::nanf("")).wrap.max_width, 20);
}

TEST(StoryPanelHint, HintFollowsTypingAndBlocking) {
  struct Case {
    bool typed, blocking;
    const char* want;
  };
  const Case cases[] = {
      {true, true, "Click, Space or Enter to go on  \u00b7  hold Esc to skip"},
      {true, false, "Click to go on"},
      {false, true, "Click to show it all  \u00b7  hold Esc to skip"},
      {false, false, "Click to show it all"},
  };
  for (const Case& c : cases) EXPECT_EQ(panel_hint(c.typed, c.blocking), c.want);
}

// ---- the spotlight

TEST(StorySpotlight, AtTimeZeroTheGlowIsFourOutAndTheTipTwentyTwoAway) {
  const ui::Rect screen{{0, 0}, {1600, 900}};
  const GuideSpot spot{{{700, 800}, {760, 840}}, {}, 0};
  const SpotlightShapes sh = spotlight_shapes(spot, screen, 1, 0);
  EXPECT_EQ(sh.window, (ui::Rect{{694, 794}, {766, 846}}));
  EXPECT_EQ(sh.glow, sh.window.expand(4));
  EXPECT_NEAR(sh.glow_opacity, 0.775f, 1e-6f);
  EXPECT_EQ(sh.glow_radius, 14);
  EXPECT_EQ(sh.edge_radius, 11);
  EXPECT_EQ(sh.arrow_direction, (ui::Vec2{0, 1})) << "below the centre: from above, pointing down";
  EXPECT_NEAR(sh.arrow[0].y, 800 - 22, 1e-4f);
  EXPECT_NEAR(sh.arrow[1].y, 800 - 22 - 15.4f, 1e-4f);
  EXPECT_EQ(sh.dim_quads.size(), 4u);
  EXPECT_EQ(sh.corner_fans.size(), 4u);
}

TEST(StorySpotlight, WindowArrowAndDimFollowTheSpot) {
  const ui::Rect screen{{0, 0}, {1600, 900}};
  struct Case {
    const char* what;
    GuideSpot spot;
    ui::Vec2 dir;
    usize quads;
    f32 radius;
  };
  const Case cases[] = {
      {"at the left edge: from its right, pointing left", {{{0, 430}, {40, 470}}, {}, 0}, {-1, 0}, 3, 10},
      {"at the top edge: from below, pointing up", {{{780, 0}, {820, 30}}, {}, 0}, {0, -1}, 3, 10},
      {"a circle gets a round window", {{{600, 400}, {700, 440}}, {}, 1}, {-1, 0}, 4, 26},
      {"off the screen: one quad", {{{2000, 2000}, {2040, 2040}}, {}, 0}, {0, 1}, 1, 10},
  };
  for (const Case& c : cases) {
    const SpotlightShapes sh = spotlight_shapes(c.spot, screen, 1, 0.37);
    EXPECT_EQ(sh.arrow_direction, c.dir) << c.what;
    EXPECT_EQ(sh.dim_quads.size(), c.quads) << c.what;
    EXPECT_FLOAT_EQ(sh.radius, c.radius) << c.what;
  }
}

// ---- samples

TEST(StorySamples, KeysQueueTheirItemsAndRemarks) {
  struct Case {
    const char* key;
    usize entries, remarks;
  };
  const Case cases[] = {{"all", 11, 3}, {"chip", 0, 3}, {"won", 1, 0}, {"tip", 1, 0}, {"nothing", 0, 0}};
  for (const Case& c : cases) {
    StoryState s;
    story_sample_items(s, c.key, false, false);
    EXPECT_EQ(s.entries.size(), c.entries) << c.key;
    EXPECT_EQ(s.remarks.size(), c.remarks) << c.key;
    for (const StoryEntry& e : s.entries) EXPECT_TRUE(e.blocking) << c.key;
  }
}

TEST(StorySamples, TheLineAndTheCallAreSpokenByTheCast) {
  StoryState s;
  story_sample_items(s, "line", false, false);
  story_sample_items(s, "call", false, false);
  ASSERT_EQ(s.entries.size(), 2u);
  const Line& line = std::get<Line>(s.entries[0].item);
  const Line& call = std::get<Line>(s.entries[1].item);
  EXPECT_TRUE(is_cast_id(line.speaker)) << line.speaker;
  EXPECT_FALSE(line.call);
  EXPECT_TRUE(is_cast_id(call.speaker)) << call.speaker;
  EXPECT_TRUE(call.call);
}

// The keys a command line may ask for: each queues an entry or a remark.
TEST(StorySamples, EveryKeyQueuesSomething) {
  const std::vector<std::string_view> keys = story_sample_keys();
  EXPECT_EQ(keys.size(), 13u);
  EXPECT_EQ(keys.back(), "all");
  for (std::string_view key : keys) {
    StoryState s;
    story_sample_items(s, key, false, false);
    EXPECT_GT(s.entries.size() + s.remarks.size(), 0u) << key;
  }
}

TEST(StorySamples, ShowAtOnceSettlesEverything) {
  StoryState s;
  story_sample_items(s, "all", true, true);
  EXPECT_EQ(s.typed, ALL_TYPED);
  for (const StoryEntry& e : s.entries) EXPECT_EQ(e.age, 1);
  EXPECT_EQ(std::get<Line>(s.entries[1].item).text, "Tap the green land to start.");
  EXPECT_FALSE(s.remark) << "remarks wait behind the queue";
  StoryState chip;
  story_sample_items(chip, "chip", false, true);
  ASSERT_TRUE(chip.remark);
  EXPECT_EQ(chip.remark_age, 1);
  EXPECT_EQ(chip.remarks.size(), 2u);
  StoryState none;
  story_sample_items(none, "nothing", false, true);
  EXPECT_EQ(none.typed, ALL_TYPED) << "only the show-at-once flag acts";
  EXPECT_TRUE(none.entries.empty());
}

TEST(StorySamples, WonAndPauseCarryTheirOptions) {
  StoryState s;
  story_sample_items(s, "won", false, false);
  story_sample_items(s, "pause", false, false);
  EXPECT_EQ(std::get<Choice>(s.entries[0].item).options, (std::vector<std::string>{"Next chapter", "Keep playing", "Campaign"}));
  EXPECT_EQ(std::get<Choice>(s.entries[1].item).title, "STRATEGIC PAUSE");
  EXPECT_EQ(std::get<Choice>(s.entries[1].item).options, (std::vector<std::string>{"Retry", "Campaign"}));
}

}  // namespace
}  // namespace wq::hud::story
