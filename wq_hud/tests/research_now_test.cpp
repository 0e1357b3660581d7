// The state of a project for a realm and the NOW list with its rows.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using sim::TechId;
using test_support::research_grant;
using test_support::research_match;
using test_support::ResearchStage;

void run(sim::Match& m, u8 current, std::vector<u8> queue) {
  m.realm_rules[1].current = current;
  m.realm_rules[1].queue = std::move(queue);
}

TEST(ResearchNow, ProjectStates) {
  struct Case {
    const char* name;
    ResearchStage stage;
    std::function<void(sim::Match&)> more;
    u8 project;
    ProjectState state;
  };
  const Case cases[] = {
      {"known", {}, [](sim::Match& m) { research_grant(m, 1, {TechId::Rocketry}); }, 1, ProjectState::Known},
      {"running", {}, [](sim::Match& m) { run(m, 1, {}); }, 1, ProjectState::Running},
      {"queued", {}, [](sim::Match& m) { run(m, 1, {2}); }, 2, ProjectState::Queued},
      {"open", {}, {}, 0, ProjectState::Open},
      {"open behind a running need", {}, [](sim::Match& m) { run(m, 0, {}); }, 4, ProjectState::Open},
      {"blocked without a laboratory", {.lab = false}, {}, 0, ProjectState::Blocked},
      {"blocked by gold", {.gold = 50'000}, {}, 0, ProjectState::Blocked},
      {"locked by a need", {}, {}, 4, ProjectState::Locked},
      {"Heritage before its opener", {.cultures = true, .culture = Culture::Egypt}, {}, 14, ProjectState::Locked},
      {"Heritage without a culture", {.cultures = true}, {}, 14, ProjectState::Locked},
      {"Heritage open", {.cultures = true, .culture = Culture::Egypt},
       [](sim::Match& m) { research_grant(m, 1, {TechId::Engineering}); }, 14, ProjectState::Open},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    EXPECT_EQ(project_state(m, 1, c.project), c.state) << c.name;
  }
}

struct ListCase {
  const char* name;
  ResearchStage stage;
  std::function<void(sim::Match&)> more;
  std::vector<std::string> titles;
  usize hidden;
};

std::vector<std::string> titles_of(const sim::Match& m, const NowList& list) {
  std::vector<std::string> out;
  for (const NowEntry& e : list.entries) out.push_back(now_row(m, 1, e).title);
  return out;
}

TEST(ResearchNow, TheListOfWhatCanBeDoneNow) {
  const auto everything_done = [](sim::Match& m) {
    m.realm_rules[1].research = 0xFFFF & ~(1u << 14);
    for (usize i = 0; i < sim::BUILDING_PATHS.size(); ++i) {
      m.realm_rules[1].picks[i] = static_cast<u8>(sim::BUILDING_PATHS[i].paths[0]);
    }
  };
  const ListCase cases[] = {
      {"a fresh realm", {}, {},
       {"Start Enrichment", "Start Rocketry", "Start Warning Shots", "Start Aviation", "Start Logistics",
        "Start Engineering"},
       0},
      {"an Airport path first", {}, [](sim::Match& m) { research_grant(m, 1, {TechId::Aviation}); },
       {"Choose an Airport path", "Choose a Lab path", "Start Enrichment", "Start Rocketry", "Start Warning Shots",
        "Start Jet Age"},
       2},
      {"a SAM path", {}, [](sim::Match& m) { research_grant(m, 1, {TechId::Rocketry}); },
       {"Choose a Port path", "Choose a SAM path", "Choose a Lab path", "Start Enrichment", "Start Warning Shots",
        "Start Satellites"},
       4},
      {"while one runs", {}, [](sim::Match& m) { run(m, 0, {1, 2, 3}); },
       {"Queue Warning Shots", "Queue Engineering", "Enrichment \u00b7 1:30 left", "Aviation", "Logistics"}, 0},
      {"no laboratory", {.lab = false}, {}, {"Build a laboratory first"}, 0},
      {"too little gold", {.gold = 50'000}, {},
       {"Enrichment \u00b7 50K short", "Rocketry \u00b7 50K short", "Warning Shots \u00b7 50K short",
        "Aviation \u00b7 50K short", "Logistics \u00b7 50K short", "Engineering \u00b7 50K short"},
       0},
      {"instant research, no laboratory", {.lab = false, .instant = true}, {},
       {"Start Enrichment", "Start Rocketry", "Start Warning Shots", "Start Aviation", "Start Logistics",
        "Start Engineering"},
       0},
      {"nothing to do", {}, everything_done, {}, 0},
      {"the Heritage offer", {.cultures = true, .culture = Culture::Egypt}, [](sim::Match& m) {
         research_grant(m, 1, {TechId::Engineering, TechId::Logistics, TechId::Enrichment, TechId::Rocketry,
                               TechId::WarningShots, TechId::Aviation});
         for (usize i = 0; i < sim::BUILDING_PATHS.size(); ++i) {
           m.realm_rules[1].picks[i] = static_cast<u8>(sim::BUILDING_PATHS[i].paths[0]);
         }
       },
       {"Start Thermonuclear", "Start Satellites", "Start Anti-Satellite", "Start Jet Age", "Start Fortification",
        "Start Pharaoh's Works"},
       0},
  };
  for (const ListCase& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    const NowList list = now_entries(m, 1);
    EXPECT_EQ(titles_of(m, list), c.titles) << c.name;
    EXPECT_EQ(list.hidden, c.hidden) << c.name;
  }
}

TEST(ResearchNow, TheRows) {
  const ui::Color32 light = ui::Color32::from_rgb(242, 244, 248);
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92);
  const ui::Color32 slate = ui::Color32::from_rgb(58, 68, 92);
  const ui::Color32 blue = ui::Color32::from_rgb(92, 196, 255);
  struct Case {
    const char* name;
    ResearchStage stage;
    std::function<void(sim::Match&)> more;
    NowEntry entry;
    std::string_view title;
    std::optional<std::string> subtitle;
    ui::Color32 colour, accent;
    u8 action, payload, project;
    bool emphasised;
  };
  const Case cases[] = {
      {"a path", {}, {}, {.kind = NowKind::ChoosePath, .building = 6}, "Choose an Airport path", std::nullopt, light,
       blue, 0, 6, 255, true},
      {"a start", {}, {}, {.kind = NowKind::Offer, .project = 0}, "Start Enrichment", "100K \u00b7 1:30", light, slate,
       1, 0, 0, true},
      {"a start at two labs", {}, [](sim::Match& m) {
         sim::testing::put_structure(m, 1, sim::UnitKind::Laboratory, test_support::research_tile(60, 60));
       },
       {.kind = NowKind::Offer, .project = 4}, "Start Thermonuclear", "250K \u00b7 1:15", light, slate, 1, 4, 4, true},
      {"a queue", {}, {}, {.kind = NowKind::Offer, .project = 13, .queue = true}, "Queue Engineering",
       "100K \u00b7 1:30", light, slate, 1, 13, 13, true},
      {"free", {.instant = true}, {}, {.kind = NowKind::Offer, .project = 9}, "Start MIRV", "Free \u00b7 at once", light,
       slate, 1, 9, 9, true},
      {"short of gold", {}, {}, {.kind = NowKind::ShortOfGold, .project = 7, .missing = 123'456},
       "Jet Age \u00b7 123K short", std::nullopt, red, slate, 2, 7, 7, false},
      {"no lab", {}, {}, {.kind = NowKind::NoLab}, "Build a laboratory first", std::nullopt, red, slate, 3, 0, 255,
       false},
      {"running", {}, [](sim::Match& m) {
         run(m, 0, {1});
         m.realm_rules[1].progress = 450;
       },
       {.kind = NowKind::Running, .project = 0, .next = 1}, "Enrichment \u00b7 0:45 left", std::nullopt, light, slate, 2,
       0, 0, false},
      {"queued third", {}, {}, {.kind = NowKind::Queued, .project = 3, .position = 3}, "Logistics", "Queued \u00b7 3rd",
       light, slate, 2, 3, 3, false},
      {"Heritage by its culture's name", {.cultures = true, .culture = Culture::Greece}, {},
       {.kind = NowKind::Offer, .project = 14}, "Start Shipwrights of Salamis", "250K \u00b7 3:20", light, slate, 1,
       14, 14, true},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    const NowRow row = now_row(m, 1, c.entry);
    EXPECT_EQ(row.title, c.title) << c.name;
    EXPECT_EQ(row.subtitle, c.subtitle) << c.name;
    EXPECT_EQ(row.title_colour, c.colour) << c.name;
    EXPECT_EQ(row.accent, c.accent) << c.name;
    EXPECT_EQ(row.action, c.action) << c.name;
    EXPECT_EQ(row.payload, c.payload) << c.name;
    EXPECT_EQ(row.project, c.project) << c.name;
    EXPECT_EQ(row.emphasised, c.emphasised) << c.name;
  }
  sim::Match m = research_match({});
  run(m, 0, {1});
  m.realm_rules[1].progress = 450;
  const NowRow running = now_row(m, 1, {.kind = NowKind::Running, .project = 0, .next = 1});
  EXPECT_FLOAT_EQ(running.progress, 0.5f);
  EXPECT_EQ(running.next_name, "Rocketry");
}

TEST(ResearchNow, TheRowRectangles) {
  const ui::Rect sheet{{100, 50}, {380, 600}};
  const std::vector<ui::Rect> rects = now_row_rects(sheet, 0.5f, 3);
  ASSERT_EQ(rects.size(), 3u);
  EXPECT_EQ(rects[0], (ui::Rect{{108, 68}, {372, 90}}));
  EXPECT_EQ(rects[2], (ui::Rect{{108, 68 + 52}, {372, 90 + 52}}));
  EXPECT_TRUE(now_row_rects(sheet, 1, 0).empty());
}

// The texts the NOW panel paints, in painting order.
std::vector<std::string> painted_texts(ui::testing::Harness& h, const sim::Match& m, const NowList& list) {
  std::vector<std::string> texts;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("now")};
    ui::Painter p = ctx.layer_painter(layer);
    draw_now_list(p, m, 1, research_layout(1280, 720), list, false, 0);
    for (const auto& clipped : ctx.graphics().list(layer)) {
      if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) texts.push_back(t->galley->text());
    }
  });
  return texts;
}

TEST(ResearchNow, ThePanelSaysNothingToDoOrHowManyMore) {
  ui::testing::Harness h({1280, 720});
  sim::Match m = research_match({});
  const std::vector<std::string> empty = painted_texts(h, m, NowList{});
  EXPECT_EQ(std::count(empty.begin(), empty.end(), "Nothing to do now"), 1);
  EXPECT_EQ(std::count_if(empty.begin(), empty.end(), [](const std::string& t) { return t.starts_with("+"); }), 0);

  research_grant(m, 1, {TechId::Aviation});
  const NowList six = now_entries(m, 1);
  const std::vector<std::string> texts = painted_texts(h, m, six);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "+2 more"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Nothing to do now"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Choose an Airport path"), 1);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "Start Jet Age"), 1);
}

// The phone's NOW column: its band, as many cards as rows and rectangles
// both hold, and under the last one the count left out.
TEST(ResearchNow, ThePhoneColumnTitlesItsBandAndCountsTheRest) {
  ui::testing::Harness h({914, 411});
  sim::Match m = research_match({});
  research_grant(m, 1, {TechId::Aviation});
  const NowList list = now_entries(m, 1);
  std::vector<NowRow> rows;
  for (const NowEntry& e : list.entries) rows.push_back(now_row(m, 1, e));
  ASSERT_GE(rows.size(), 2u);
  const ui::Rect band{{600, 40}, {900, 400}};
  const std::vector<ui::Rect> rects{{{610, 70}, {890, 114}}, {{610, 120}, {890, 164}}};
  struct Case {
    const char* what;
    std::span<const NowRow> rows;
    usize more;
    std::vector<std::string> wanted, unwanted;
    std::optional<f32> more_y;
  };
  const Case cases[] = {
      {"nothing to do", {}, 3, {"Nothing to do now"}, {"+3 more"}, std::nullopt},
      {"two cards and more", rows, 4, {"+4 more"}, {"Nothing to do now"}, 164 + 12},
      {"all shown", rows, 0, {}, {"Nothing to do now", "+0 more"}, std::nullopt},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, f32>> texts;
    bool banded = false;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("phone_now")};
      ui::Painter p = ctx.layer_painter(layer);
      draw_now_column(p, m, 1, band, rects, c.rows, c.more, std::nullopt, 1);
      for (const auto& clipped : ctx.graphics().list(layer)) {
        if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape))
          texts.emplace_back(t->galley->text(), t->pos.y + t->galley->size().y / 2);
        if (const auto* r = std::get_if<ui::RectShape>(&clipped.shape); r && r->rect == band) banded = true;
      }
    });
    EXPECT_TRUE(banded) << c.what << ": the band fills the column";
    const auto count = [&](std::string_view text) {
      return std::ranges::count_if(texts, [&](const auto& t) { return t.first == text; });
    };
    for (const std::string& t : c.wanted) EXPECT_EQ(count(t), 1) << c.what << ": " << t;
    for (const std::string& t : c.unwanted) EXPECT_EQ(count(t), 0) << c.what << ": " << t;
    if (c.more_y) {
      for (const auto& [text, y] : texts) {
        if (text.starts_with("+")) {
          EXPECT_NEAR(y, *c.more_y, 0.5f) << c.what;
        }
      }
    }
  }
}

}  // namespace
}  // namespace wq::hud::research
