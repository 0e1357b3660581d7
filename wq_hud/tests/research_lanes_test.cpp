// The research tree's geometry, lane headers, Heritage line, culture road and
// the ties between projects.
#include <gtest/gtest.h>

#include "wq_hud/lists/entry_builders.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using sim::TechId;
using test_support::research_match;
using test_support::ResearchStage;

TEST(ResearchLanes, TheLayoutScalesWithTheScreen) {
  struct Case {
    f32 w, h;
    f32 s, lw, left, top;
  };
  const Case cases[] = {
      {1920, 1080, 1.0f, 210, 240, 104},
      {1280, 720, 528.0f / 720, 198, (1280 - (440 + 4 * 198)) / 2.0f, 40 * 528.0f / 720},
      {800, 500, 0.55f, 150, (800 - (330 + 600)) / 2.0f, 22},  // the scale's floor; the lane width's
      {4000, 3000, 1.0f, 210, (4000 - 1440) / 2.0f, (2808 - 680) / 2.0f},
  };
  for (const Case& c : cases) {
    const ResearchLayout l = research_layout(c.w, c.h);
    EXPECT_NEAR(l.s, c.s, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(l.lane_width, c.lw, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(l.block.min.x, c.left, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(l.block.min.y, c.top, 1e-3) << c.w << "x" << c.h;
    EXPECT_NEAR(l.block.height(), 680 * c.s, 1e-3) << c.w << "x" << c.h;
    for (const CardPlace& card : l.cards) {
      EXPECT_NEAR(card.rect.width(), c.lw, 1e-3);
      EXPECT_NEAR(card.rect.height(), 56 * c.s, 1e-3);
    }
    EXPECT_LE(l.slots[0].width(), 110.0f);
    EXPECT_NEAR(l.sheet.width(), 280 * c.s, 1e-3);
  }
}

TEST(ResearchLanes, TheFullHdPlaces) {
  const ResearchLayout l = research_layout(1920, 1080);
  EXPECT_EQ(l.lanes, (std::array<f32, 3>{324, 737, 1150}));
  EXPECT_FLOAT_EQ(l.lanes_right, 1360);
  EXPECT_FLOAT_EQ(l.sheet.min.x, 1376);
  EXPECT_FLOAT_EQ(l.sheet.max.x, 1656);
  struct Case {
    u8 project;
    f32 x0, y0;
  };
  const Case cases[] = {
      {0, 324, 104 + 94},         {15, 324, 104 + 156 + 62}, {13, 324, 104 + 344 + 62}, {8, 737, 104 + 344 + 31},
      {12, 1150, 104 + 344 + 31}, {14, 324 + 92, 104 + 478}, {9, 1150, 104 + 94},
  };
  for (const Case& c : cases) {
    const ui::Rect r = card_rect(l, c.project);
    EXPECT_FLOAT_EQ(r.min.x, c.x0) << int{c.project};
    EXPECT_FLOAT_EQ(r.min.y, c.y0) << int{c.project};
  }
  EXPECT_EQ(l.cards[15].project, 14) << "Heritage is the last card";
  const ui::Rect heritage = card_rect(l, 14);
  EXPECT_FLOAT_EQ(l.heritage_notes[0].min.x, heritage.max.x + 18);
  EXPECT_FLOAT_EQ(l.heritage_notes[1].min.y, heritage.center().y);
}

TEST(ResearchLanes, LaneHeaders) {
  struct Case {
    const char* name;
    ResearchStage stage;
    std::array<std::string_view, 3> titles;
    std::optional<std::string> first_note;
  };
  const Case cases[] = {
      {"with a laboratory",
       {},
       {"STEP 1 \u00b7 100K \u00b7 1:30 AT YOUR LABS", "STEP 2 \u00b7 250K \u00b7 2:30", "STEP 3 \u00b7 500K \u00b7 4:00"},
       "1:30 at one lab"},
      {"without one", {.lab = false},
       {"STEP 1 \u00b7 100K \u00b7 1:30 AT ONE LAB", "STEP 2 \u00b7 250K \u00b7 2:30", "STEP 3 \u00b7 500K \u00b7 4:00"},
       "1:30 at one lab"},
      {"North Korea's fees vary", {.cultures = true, .culture = Culture::NorthKorea},
       {"STEP 1 \u00b7 100K \u00b7 1:30 AT YOUR LABS", "STEP 2 \u00b7 FEES VARY", "STEP 3 \u00b7 FEES VARY"},
       "1:30 at one lab"},
      {"Greece at nine tenths", {.lab = false, .cultures = true, .culture = Culture::Greece},
       {"STEP 1 \u00b7 100K \u00b7 1:40 AT ONE LAB", "STEP 2 \u00b7 250K \u00b7 2:47", "STEP 3 \u00b7 500K \u00b7 4:27"},
       "1:40 at one lab"},
      {"instant research", {.cultures = true, .culture = Culture::NorthKorea, .instant = true},
       {"STEP 1 \u00b7 FREE \u00b7 AT ONCE", "STEP 2 \u00b7 FREE \u00b7 AT ONCE", "STEP 3 \u00b7 FREE \u00b7 AT ONCE"},
       std::nullopt},
  };
  for (const Case& c : cases) {
    const sim::Match m = research_match(c.stage);
    const std::array<LaneHeader, 3> h = lane_headers(m, 1);
    for (usize i = 0; i < 3; ++i) {
      EXPECT_EQ(h[i].title, c.titles[i]) << c.name << " lane " << i + 1;
      EXPECT_EQ(h[i].colour, ui::Color32::from_rgb(132, 142, 166)) << c.name;
    }
    EXPECT_EQ(h[0].note, c.first_note) << c.name;
  }
  const sim::Match korea = research_match({.cultures = true, .culture = Culture::NorthKorea});
  EXPECT_EQ(lane_headers(korea, 1)[1].note,
            "Thermonuclear and MIRV cost half and take half the time; other projects keep their usual fee and pace.");
}

TEST(ResearchLanes, TheHeritageLaneLine) {
  sim::Match egypt = research_match({.cultures = true, .culture = Culture::Egypt});
  const std::optional<LaneHeader> line = heritage_lane_line(egypt, 1);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->title, "HERITAGE \u00b7 Egypt \u00b7 250K \u00b7 3:00");
  EXPECT_EQ(line->note, "3:00 at one lab");
  EXPECT_EQ(line->colour, ui::Color32::from_rgb(217, 184, 74));
  EXPECT_FALSE(heritage_lane_line(research_match({.cultures = true}), 1)) << "no culture";
  egypt.settings.part3_off.heritage = true;
  EXPECT_FALSE(heritage_lane_line(egypt, 1)) << "Heritage switched off";
}

TEST(ResearchLanes, TheCultureRoad) {
  using Steps = std::vector<RoadStep>;
  struct Case {
    const char* name;
    ResearchStage stage;
    std::vector<TechId> known;
    std::optional<Steps> steps;
  };
  const Case cases[] = {
      {"North Korea from the start", {.cultures = true, .culture = Culture::NorthKorea}, {},
       Steps{{0, 0, 0}, {4, 1, 1}, {14, 1, 2}, {9, 1, 3}}},
      {"Greece stops at step 3", {.cultures = true, .culture = Culture::Greece}, {},
       Steps{{1, 0, 0}, {15, 1, 1}, {14, 1, 2}, {13, 0, 0}, {2, 1, 3}}},
      {"a project of its own first", {.cultures = true, .culture = Culture::Greece}, {TechId::WarningShots},
       Steps{{1, 0, 0}, {15, 0, 0}, {14, 1, 1}, {13, 0, 0}, {2, 1, 2}, {3, 1, 3}}},
      {"everything known",
       {.cultures = true, .culture = Culture::NorthKorea},
       {TechId::Thermonuclear, TechId::Heritage, TechId::Mirv, TechId::Rocketry, TechId::Satellites},
       Steps{{0, 0, 0}, {4, 0, 0}, {14, 0, 0}, {9, 0, 0}, {13, 0, 0}, {1, 0, 0}, {5, 0, 0}}},
      {"no cultures", {.cultures = false, .culture = Culture::NorthKorea}, {}, std::nullopt},
      {"no culture", {.cultures = true}, {}, std::nullopt},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match(c.stage);
    for (TechId t : c.known) sim::testing::grant(m, 1, t);
    const std::optional<CultureRoad> road = culture_road(1, m);
    ASSERT_EQ(road.has_value(), c.steps.has_value()) << c.name;
    if (!road) continue;
    EXPECT_EQ(road->steps, *c.steps) << c.name;
    EXPECT_EQ(road->culture, static_cast<u8>(c.stage.culture)) << c.name;
  }
  EXPECT_FALSE(culture_road(std::nullopt, research_match({.cultures = true, .culture = Culture::Egypt})));
}

TEST(ResearchLanes, NeedsAncestorsAndFamilies) {
  using List = std::vector<u8>;
  struct Case {
    const char* name;
    List got;
    List expected;
  };
  const Case cases[] = {
      {"Fortification's needs", project_prereqs(8, 0), {3, 13}},
      {"Heritage needs Egypt's opener", project_prereqs(14, 1), {13}},
      {"Heritage without a culture", project_prereqs(14, 0), {}},
      {"MIRV's ancestors", project_ancestors(9, 0), {0, 4}},
      {"Wanderburg's ancestors", project_ancestors(12, 0), {3, 13, 8}},
      {"Heritage's ancestors in Greece", project_ancestors(14, 4), {1}},
      {"Enrichment has none", project_ancestors(0, 0), {}},
      {"Thermonuclear's family", project_family(4, 0), {4, 0, 9}},
      {"Engineering's family in Egypt", project_family(13, 1), {13, 8, 14, 12}},
      {"Rocketry's family", project_family(1, 0), {1, 5, 6, 10, 11}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected) << c.name;
}

}  // namespace
}  // namespace wq::hud::research
