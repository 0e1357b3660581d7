// The desktop research screen over staged matches: the header's texts and plan,
// the sheet's status and button for every state, the body's shrinking, the
// sheet painter's forms, the building path rows, the card's badges and the
// screen's clicks, hovers, timers and sounds, read from the widget-info log,
// the painted texts and the actions it returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "wq_hud/research/badge.h"
#include "wq_hud/research/card.h"
#include "wq_hud/research/header.h"
#include "wq_hud/research/lanes.h"
#include "wq_hud/research/now_panel.h"
#include "wq_hud/research/path_rows.h"
#include "wq_hud/research/phone_header.h"
#include "wq_hud/research/road_tile.h"
#include "wq_hud/research/screen.h"
#include "wq_hud/research/sheet.h"
#include "wq_hud/research/tiles.h"
#include "wq_hud/tests/research_match.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_game/texts/numbers.h"

namespace wq::hud::research {
namespace {

using sim::Culture;
using sim::TechId;
using test_support::research_grant;
using test_support::research_match;
using test_support::ResearchStage;

constexpr u16 SCREEN_REALM = 1;

// ---- painting helpers

std::vector<std::string> screen_texts_of(ui::Context& ctx, ui::LayerId layer) {
  std::vector<std::string> texts;
  for (const auto& clipped : ctx.graphics().list(layer)) {
    if (const auto* t = std::get_if<ui::TextShape>(&clipped.shape)) texts.push_back(t->galley->text());
  }
  return texts;
}

// The texts a painter call paints on a fresh layer.
std::vector<std::string> screen_painted(const std::function<void(ui::Painter&)>& paint) {
  ui::testing::Harness h({1280, 720});
  std::vector<std::string> out;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("paint")};
    ui::Painter p = ctx.layer_painter(layer);
    paint(p);
    out = screen_texts_of(ctx, layer);
  });
  return out;
}

bool screen_has(const std::vector<std::string>& texts, std::string_view t) {
  return std::find(texts.begin(), texts.end(), t) != texts.end();
}

// ---- the header

TEST(ResearchHeader, TheLabsLine) {
  struct Case {
    u32 labs;
    const char* text;
    ui::Color32 colour;
  };
  const Case cases[] = {
      {0, "No lab yet \u2013 build one", ui::WARNING_RED},
      {1, "Labs 1 \u00b7 speed \u00d71", ui::LIGHT_TEXT},
      {3, "Labs 3 \u00b7 speed \u00d73", ui::LIGHT_TEXT},
      {4, "Labs 4 \u00b7 top speed", ui::LIGHT_TEXT},
      {5, "Labs 4 \u00b7 top speed", ui::LIGHT_TEXT},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match({.lab = false});
    for (u32 i = 0; i < c.labs; ++i) {
      sim::testing::put_structure(m, SCREEN_REALM, sim::UnitKind::Laboratory, test_support::research_tile(40 + 3 * i, 40));
    }
    const auto [text, colour] = labs_status_line(m, SCREEN_REALM);
    EXPECT_EQ(text, c.text) << c.labs;
    EXPECT_EQ(colour, c.colour) << c.labs;
  }
}

TEST(ResearchHeader, TheRecord) {
  struct Case {
    const char* name;
    ResearchStage stage;
    std::function<void(sim::Match&)> more;
    std::string learning;
    std::optional<std::string> culture_line;
    std::string counts;
    bool no_lab;
  };
  const Case cases[] = {
      {"idle", {}, {}, " 0:00", std::nullopt, "Known 0/15 \u00b7 Paths 0/8", false},
      {"61 ticks left round up", {}, [](sim::Match& m) {
         m.realm_rules[SCREEN_REALM].current = 0;
         m.realm_rules[SCREEN_REALM].progress = 900 - 61;
       }, "Enrichment 0:07", std::nullopt, "Known 0/15 \u00b7 Paths 0/8", false},
      {"600 ticks left", {}, [](sim::Match& m) {
         m.realm_rules[SCREEN_REALM].current = 0;
         m.realm_rules[SCREEN_REALM].progress = 300;
       }, "Enrichment 1:00", std::nullopt, "Known 0/15 \u00b7 Paths 0/8", false},
      {"no lab", {.lab = false}, {}, " 0:00", std::nullopt, "Known 0/15 \u00b7 Paths 0/8", true},
      {"a sandbox has no lab to miss", {.lab = false, .instant = true}, {}, " 0:00", std::nullopt,
       "Known 0/15 \u00b7 Paths 0/8", false},
      {"Egypt counts Heritage", {.cultures = true, .culture = Culture::Egypt}, {}, " 0:00", "Egypt \u00b7 City",
       "Known 0/16 \u00b7 Paths 0/8", false},
      {"Heritage switched off", {.cultures = true, .culture = Culture::Egypt},
       [](sim::Match& m) { m.settings.part3_off.heritage = true; }, " 0:00", std::nullopt,
       "Known 0/15 \u00b7 Paths 0/8", false},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    const ResearchHeader h = build_research_header(m, SCREEN_REALM);
    EXPECT_EQ(learning_text(h), c.learning) << c.name;
    EXPECT_EQ(h.culture_line, c.culture_line) << c.name;
    EXPECT_EQ(h.known_paths_text, c.counts) << c.name;
    EXPECT_EQ(h.no_lab, c.no_lab) << c.name;
  }
}

TEST(ResearchHeader, WaitingText) {
  EXPECT_EQ(waiting_paths_text(1), "1 path waiting");
  EXPECT_EQ(waiting_paths_text(2), "2 paths waiting");
}

std::vector<HeaderPieceKind> screen_kinds_of(const HeaderPlan& plan) {
  std::vector<HeaderPieceKind> k;
  for (const HeaderPiece& p : plan.pieces) k.push_back(p.kind);
  return k;
}

TEST(ResearchHeader, ThePlan) {
  using K = HeaderPieceKind;
  struct Case {
    const char* name;
    ResearchStage stage;
    std::function<void(sim::Match&)> more;
    f32 width;
    std::vector<K> kinds;
    usize shown, hidden;
  };
  const auto three_queued = [](sim::Match& m) {
    m.realm_rules[SCREEN_REALM].current = 0;
    m.realm_rules[SCREEN_REALM].queue = {1, 2, 3};
  };
  const auto all_paths = [](sim::Match& m) {
    for (usize t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(m, SCREEN_REALM, static_cast<TechId>(t));
  };
  const Case cases[] = {
      {"idle labs", {}, {}, 1280, {K::LabsChip, K::IdlePanel, K::GoldChip}, 0, 0},
      {"three queued in room for two", {}, three_queued, 1280, {K::LabsChip, K::LearningPanel, K::GoldChip}, 2, 1},
      {"a sandbox shows only its chip", {.instant = true}, three_queued, 1280, {K::SandboxChip}, 2, 1},
      {"a sandbox with paths to choose", {.instant = true}, all_paths, 1280, {K::SandboxChip, K::WaitingChip}, 0, 0},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    const ResearchHeader h = build_research_header(m, SCREEN_REALM);
    ui::testing::Harness harness({1280, 720});
    harness.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p = ctx.layer_painter({ui::Order::Middle, ui::Id::make("plan")});
      const HeaderPlan plan = plan_research_header(p, research_layout(c.width, 720), h);
      EXPECT_EQ(screen_kinds_of(plan), c.kinds) << c.name;
      EXPECT_EQ(plan.names_shown, c.shown) << c.name;
      EXPECT_EQ(plan.names_hidden, c.hidden) << c.name;
    });
  }
}

// A chip's text starts 33 points (times the scale) in: the 10 of margin, the
// 16 of the icon and the 7 of the gap that its planned width counts; a flash
// turns its outline red.
TEST(ResearchHeader, TheChipPlacesItsTextWhereItsWidthCountsIt) {
  for (const f32 s : {1.0f, 0.75f}) {
    ui::testing::Harness h({1280, 720});
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("chip")};
      ui::Painter p = ctx.layer_painter(layer);
      const ui::Rect chip{{100, 10}, {300, 38}};
      paint_header_chip(p, s, chip, 15, ui::GOLD, "120K", ui::LIGHT_TEXT, 1);
      const auto& list = ctx.graphics().list(layer);
      const auto& box = std::get<ui::RectShape>(list[0].shape);
      EXPECT_EQ(box.stroke.color, ui::WARNING_RED) << s;
      bool found = false;
      for (const auto& c : list) {
        const auto* t = std::get_if<ui::TextShape>(&c.shape);
        if (t == nullptr || t->galley->text() != "120K") continue;
        found = true;
        EXPECT_NEAR(t->pos.x, chip.min.x + 33 * s, 1e-3) << s;
      }
      EXPECT_TRUE(found) << s;
    });
  }
}

TEST(ResearchHeader, ThreeQueuedPaintTwoChipsAndPlusOne) {
  sim::Match m = research_match({});
  m.realm_rules[SCREEN_REALM].current = 0;
  m.realm_rules[SCREEN_REALM].queue = {1, 2, 3};
  const ResearchHeader h = build_research_header(m, SCREEN_REALM);
  const std::vector<std::string> texts = screen_painted([&](ui::Painter& p) {
    const ResearchLayout layout = research_layout(1280, 720);
    paint_research_header(p, layout, m, SCREEN_REALM, h, plan_research_header(p, layout, h), 0, 0, false, 0);
  });
  for (const char* t : {"1", "2", "+1", "Rocketry", "Aviation", "Labs 1 \u00b7 speed \u00d71"}) EXPECT_TRUE(screen_has(texts, t)) << t;
  EXPECT_FALSE(screen_has(texts, "Logistics")) << "the third name is hidden";
}

// ---- the phone page's header band

TEST(PhoneHeader, ShortNamesAndTheLabsAsACount) {
  for (const auto& [name, brief] : std::vector<std::pair<std::string_view, std::string_view>>{
           {"Alpine Engineering", "Alpine Eng."},
           {"Propaganda Satellite", "Propaganda"},
           {"Strategic Air Command", "Air Command"},
           {"Shipwrights of Salamis", "Shipwrights"},
           {"Enrichment", "Enrichment"}})
    EXPECT_EQ(short_project_name(name), brief);
  struct Case {
    u32 labs;
    const char* text;
    ui::Color32 colour;
  };
  for (const Case& c : {Case{0, "No lab yet", ui::WARNING_RED}, Case{2, "2 \u00b7 \u00d72", ui::LIGHT_TEXT},
                        Case{4, "4 \u00b7 top", ui::LIGHT_TEXT}}) {
    sim::Match m = research_match({.lab = false});
    for (u32 i = 0; i < c.labs; ++i)
      sim::testing::put_structure(m, SCREEN_REALM, sim::UnitKind::Laboratory, test_support::research_tile(40 + 3 * i, 40));
    EXPECT_EQ(phone_labs_count(m, SCREEN_REALM), (std::pair<std::string, ui::Color32>{c.text, c.colour})) << c.labs;
  }
}

// A header whose words the cases set: a project 601 ticks from done, a queue,
// a title and paths waiting.
ResearchHeader phone_header_of(usize waiting, std::optional<std::string> title) {
  ResearchHeader h;
  h.labs_text = "Labs 1 \u00b7 speed \u00d71";
  h.labs_colour = ui::LIGHT_TEXT;
  h.gold_text = "1.2K";
  h.known_paths_text = "Known 3/15 \u00b7 Paths 1/8";
  h.culture_line = std::move(title);
  h.project = 13;
  h.project_name = "Alpine Engineering";
  h.time_left = 601;
  h.queue_names = {"Rocketry"};
  h.waiting_kinds.assign(waiting, 0);
  return h;
}

std::vector<PhoneChipKind> phone_kinds_of(const PhoneHeaderPlan& plan) {
  std::vector<PhoneChipKind> kinds;
  for (const PhoneHeaderChip& c : plan.chips) kinds.push_back(c.kind);
  return kinds;
}

TEST(PhoneHeader, TheRowNarrowsFormByFormAndKeepsTheLastWhenNothingFits) {
  sim::Match m = research_match({});
  const ResearchHeader h = phone_header_of(2, "Swiss line");
  ui::testing::Harness harness({1280, 720});
  harness.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter({ui::Order::Middle, ui::Id::make("phone_header")});
    std::vector<usize> forms;
    PhoneHeaderPlan last;
    for (f32 right = 1400; right >= 200; right -= 10) {
      last = phone_header_layout(p, {.left = 0, .top = 0, .bottom = 44, .right = right, .s = 1}, m, SCREEN_REALM, h);
      if (forms.empty() || forms.back() != last.form) forms.push_back(last.form);
    }
    EXPECT_EQ(forms, (std::vector<usize>{0, 1, 2, 3}));
    EXPECT_FALSE(last.fits) << "the last form is kept though it runs into the pill";
    EXPECT_EQ(last.labs_text, "1 \u00b7 \u00d71");
    EXPECT_EQ(last.counts_text, "3/15 \u00b7 1/8");
    using K = PhoneChipKind;
    EXPECT_EQ(phone_kinds_of(last), (std::vector<K>{K::Labs, K::Learning, K::Treasury, K::Waiting}));
    const PhoneHeaderPlan wide =
        phone_header_layout(p, {.left = 0, .top = 0, .bottom = 44, .right = 1400, .s = 1}, m, SCREEN_REALM, h);
    EXPECT_EQ(phone_kinds_of(wide), (std::vector<K>{K::Labs, K::Title, K::Learning, K::Treasury, K::Waiting}));
    EXPECT_EQ(wide.learning_text, "Alpine Eng. 1:01");
    EXPECT_EQ(wide.waiting_text, "2 paths waiting");
    EXPECT_TRUE(wide.fits);
    // The pill ends 8 before the counts, which end 6 before the band's right.
    EXPECT_FLOAT_EQ(wide.chips.back().rect.max.x, wide.counts_x - 8);
    EXPECT_FLOAT_EQ(wide.chips.back().rect.height(), 34);
  });
}

TEST(PhoneHeader, TitlesPillsAndTheSandbox) {
  using K = PhoneChipKind;
  sim::Match m = research_match({});
  sim::set_realm_culture(m, SCREEN_REALM, sim::Culture::Switzerland);
  const std::string culture(sim::culture_name(static_cast<u8>(sim::realm_culture(m, SCREEN_REALM))));
  struct Case {
    const char* name;
    usize waiting;
    std::optional<std::string> title;
    bool sandbox;
    std::optional<std::string> shown;
    std::string pill;
    std::vector<K> kinds;
  };
  const Case cases[] = {
      {"24 letters stay", 1, std::string(24, 'a'), false, std::string(24, 'a'), "1 path waiting",
       {K::Labs, K::Title, K::Learning, K::Treasury, K::Waiting}},
      {"25 letters give the culture's name", 0, std::string(25, 'a'), false, culture, "",
       {K::Labs, K::Title, K::Learning, K::Treasury}},
      // Characters count, not bytes: the dot is two bytes.
      {"24 characters with a dot stay", 0, "Switzerland \u00b7 Defense Po", false, "Switzerland \u00b7 Defense Po", "",
       {K::Labs, K::Title, K::Learning, K::Treasury}},
      {"no title, no chip", 0, std::nullopt, false, std::nullopt, "", {K::Labs, K::Learning, K::Treasury}},
      {"a sandbox", 2, "Swiss line", true, "Swiss line", "2 paths waiting", {K::Sandbox, K::Title, K::Waiting}},
  };
  ui::testing::Harness harness({1280, 720});
  for (const Case& c : cases) {
    ResearchHeader h = phone_header_of(c.waiting, c.title);
    h.sandbox = c.sandbox;
    harness.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p = ctx.layer_painter({ui::Order::Middle, ui::Id::make("phone_header")});
      const PhoneHeaderPlan plan =
          phone_header_layout(p, {.left = 0, .top = 0, .bottom = 44, .right = 1800, .s = 1}, m, SCREEN_REALM, h);
      EXPECT_EQ(plan.title, c.shown) << c.name;
      EXPECT_EQ(plan.waiting_text, c.pill) << c.name;
      EXPECT_EQ(phone_kinds_of(plan), c.kinds) << c.name;
    });
  }
}

// The queue's count badge: a disc with the count on it, nothing on an invisible painter.
TEST(PhoneHeader, TheCountBadge) {
  for (const f32 opacity : {1.0f, 0.0f}) {
    ui::testing::Harness h({400, 300});
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("badge")};
      ui::Painter p = ctx.layer_painter(layer);
      p.set_opacity(opacity);
      research_count_badge(p, {50, 40}, 10, 12, 3, ui::Color32::from_rgb(196, 204, 222), ui::Color32::from_rgb(14, 18, 32));
      const auto& list = ctx.graphics().list(layer);
      if (opacity == 0) {
        EXPECT_TRUE(list.empty());
        return;
      }
      ASSERT_EQ(list.size(), 2u);
      const auto& disc = std::get<ui::CircleShape>(list[0].shape);
      EXPECT_FLOAT_EQ(disc.radius, 10);
      EXPECT_EQ(disc.fill, ui::Color32::from_rgb(14, 18, 32));
      EXPECT_EQ(std::get<ui::TextShape>(list[1].shape).galley->text(), "3");
    });
  }
}

TEST(PhoneHeader, ThePaintedBand) {
  sim::Match m = research_match({});
  const ResearchHeader h = phone_header_of(1, "Swiss line");
  const std::vector<std::string> texts = screen_painted([&](ui::Painter& p) {
    const PhoneHeaderBand band{.left = 0, .top = 0, .bottom = 44, .right = 1200, .s = 1};
    paint_phone_research_header(p, band, m, SCREEN_REALM, h, phone_header_layout(p, band, m, SCREEN_REALM, h), 0, 0,
                                std::nullopt, 0);
  });
  for (const char* t : {"Research", "Labs 1 \u00b7 speed \u00d71", "Swiss line", "Alpine Eng. 1:01", "1", "1.2K",
                        "1 path waiting", "Known 3/15 \u00b7 Paths 1/8"})
    EXPECT_TRUE(screen_has(texts, t)) << t;
}

// The outlines' alphas a pulse ring paints, outer first.
std::vector<u8> screen_ring_alphas(f32 t) {
  ui::testing::Harness h({400, 300});
  std::vector<u8> alphas;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("ring")};
    ui::Painter p = ctx.layer_painter(layer);
    pulse_ring(p, ui::Rect{{100, 100}, {200, 150}}, 1, t);
    for (const auto& c : ctx.graphics().list(layer)) {
      if (const auto* r = std::get_if<ui::RectShape>(&c.shape)) alphas.push_back(r->stroke.color.a);
    }
  });
  return alphas;
}

TEST(ResearchHeader, ThePulseRingFades) {
  EXPECT_EQ(screen_ring_alphas(0), (std::vector<u8>{230, 255}));
  EXPECT_EQ(screen_ring_alphas(0.25f), (std::vector<u8>{86, 191}));
  EXPECT_TRUE(screen_ring_alphas(1).empty());
  EXPECT_TRUE(screen_ring_alphas(1.5f).empty());
}

// ---- the sheet

struct ScreenSheetCase {
  const char* name;
  ResearchStage stage;
  std::function<void(sim::Match&)> more;
  u8 project;
  std::string status;
  std::string label;
  std::optional<std::string> note;
  SheetActionTag action;
  u8 style;
  bool hint;
  bool footer;
};

TEST(ResearchSheet, StatusAndButtonOfEveryState) {
  const auto running = [](sim::Match& m) { m.realm_rules[SCREEN_REALM].current = 0; };
  const ScreenSheetCase cases[] = {
      {"known from the start", {.cultures = true, .culture = Culture::Greece}, {}, 1, "Known from the start",
       "Known from the start", std::nullopt, SheetActionTag::None, 1, false, false},
      {"known", {}, [](sim::Match& m) { research_grant(m, SCREEN_REALM, {TechId::Enrichment}); }, 0, "Known", "Known",
       std::nullopt, SheetActionTag::None, 1, false, false},
      {"running", {}, running, 0, "Learning \u00b7 1:30 left", "Stop and lose 100K", "100K is not given back",
       SheetActionTag::Stop, 2, false, true},
      {"running in a sandbox", {.instant = true}, running, 0, "Learning \u00b7 1:30 left", "Stop", std::nullopt,
       SheetActionTag::Stop, 2, false, true},
      {"queued", {}, [](sim::Match& m) {
         m.realm_rules[SCREEN_REALM].current = 0;
         m.realm_rules[SCREEN_REALM].queue = {1};
       }, 1, "Queued \u00b7 1st", "Stop and lose 100K", "100K is not given back", SheetActionTag::Stop, 2, false, true},
      {"open", {}, {}, 0, "Can start", "Start \u00b7 100K", std::nullopt, SheetActionTag::Start, 0, true, true},
      {"open while another runs", {}, running, 1, "Can start", "Queue after Enrichment", std::nullopt,
       SheetActionTag::Start, 0, true, true},
      {"blocked without a lab", {.lab = false}, {}, 0, "No lab yet", "Build a laboratory first", std::nullopt,
       SheetActionTag::Warn, 2, true, true},
      {"blocked short of gold", {.gold = 30'000}, {}, 0, "Short of gold", "70K short", std::nullopt,
       SheetActionTag::Warn, 2, true, true},
      {"locked with a plan of two", {}, {}, 7, "Not yet", "Queue Jet Age and 1 project \u00b7 350K", std::nullopt,
       SheetActionTag::Queue, 0, true, true},
      {"locked and short for both", {.gold = 150'000}, {}, 4, "Not yet", "200K short for both", std::nullopt,
       SheetActionTag::Warn, 2, true, true},
      {"locked without a lab", {.lab = false}, {}, 4, "Not yet", "Build a laboratory first", std::nullopt,
       SheetActionTag::Warn, 2, true, true},
      {"Heritage before its opener", {.cultures = true, .culture = Culture::Egypt}, {}, 14, "Not yet",
       "Needs Engineering", std::nullopt, SheetActionTag::ShowNeeds, 1, false, true},
      {"Heritage before a project of one's own", {.cultures = true, .culture = Culture::NorthKorea}, {}, 14, "Not yet",
       "Needs one project of your own", std::nullopt, SheetActionTag::None, 1, false, true},
  };
  for (const ScreenSheetCase& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    const ResearchSheet s = build_research_sheet(m, SCREEN_REALM, c.project);
    EXPECT_EQ(s.status, c.status) << c.name;
    EXPECT_EQ(s.button.label, c.label) << c.name;
    EXPECT_EQ(s.button.note, c.note) << c.name;
    EXPECT_EQ(s.button.action.tag, c.action) << c.name;
    EXPECT_EQ(s.button.style, c.style) << c.name;
    EXPECT_EQ(s.queue_hint, c.hint) << c.name;
    EXPECT_EQ(s.note.has_value(), c.footer) << c.name;
    if (c.footer) {
      EXPECT_EQ(*s.note, SHEET_NOTE) << c.name;
    }
  }
}

TEST(ResearchSheet, HintsNameWhatIsMissing) {
  sim::Match no_lab = research_match({.lab = false});
  EXPECT_EQ(build_research_sheet(no_lab, SCREEN_REALM, 0).button.action.warning, 1);
  sim::Match poor = research_match({.gold = 30'000});
  EXPECT_EQ(build_research_sheet(poor, SCREEN_REALM, 0).button.action.warning, 0);
  sim::Match egypt = research_match({.cultures = true, .culture = Culture::Egypt});
  EXPECT_EQ(build_research_sheet(egypt, SCREEN_REALM, 14).button.action.projects, (std::vector<u8>{13}));
}

TEST(ResearchSheet, CostLines) {
  sim::Match lab = research_match({});
  EXPECT_EQ(build_research_sheet(lab, SCREEN_REALM, 0).cost, "100K \u00b7 1:30 at your labs \u00b7 1:30 at one lab");
  sim::Match none = research_match({.lab = false});
  EXPECT_EQ(build_research_sheet(none, SCREEN_REALM, 0).cost, "100K \u00b7 1:30 at one lab");
  sim::Match sandbox = research_match({.instant = true});
  EXPECT_EQ(build_research_sheet(sandbox, SCREEN_REALM, 0).cost, "Free \u00b7 at once");
  research_grant(lab, SCREEN_REALM, {TechId::Enrichment});
  EXPECT_EQ(build_research_sheet(lab, SCREEN_REALM, 0).cost, std::nullopt);
}

TEST(ResearchSheet, TheStopWarningNamesTheDependents) {
  sim::Match m = research_match({});
  m.realm_rules[SCREEN_REALM].current = 0;
  m.realm_rules[SCREEN_REALM].queue = {4};
  const ResearchSheet s = build_research_sheet(m, SCREEN_REALM, 0);
  EXPECT_EQ(s.warning, "Stop and lose 100K, and Thermonuclear queued after it.");
}

TEST(ResearchSheet, ThePendingForm) {
  sim::Match m = research_match({});
  const ResearchSheet plain = build_research_sheet(m, SCREEN_REALM, 0);
  EXPECT_EQ(mark_research_pending(plain, {sim::Action{sim::Action::Research{TechId::Rocketry}}}), plain)
      << "another project's order changes nothing";
  for (const sim::Action& a : {sim::Action{sim::Action::Research{TechId::Enrichment}},
                               sim::Action{sim::Action::CancelResearch{TechId::Enrichment}}}) {
    const ResearchSheet s = mark_research_pending(plain, {a});
    EXPECT_EQ(s.status, "Pending");
    EXPECT_EQ(s.status_colour, ui::SKY_BLUE);
    EXPECT_EQ(s.button.label, "Waiting for turn\u2026");
    EXPECT_EQ(s.button.note, std::nullopt);
    EXPECT_EQ(s.button.action.tag, SheetActionTag::None);
    EXPECT_EQ(s.button.style, 1);
    EXPECT_FALSE(s.queue_hint);
  }
}

TEST(ResearchSheet, TheBodyShrinksInHalfPointsAndKeepsTheFooterAboveTheButton) {
  sim::Match m = research_match({});
  const ResearchSheet s = build_research_sheet(m, SCREEN_REALM, 9);
  ui::testing::Harness h({1280, 720});
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter({ui::Order::Middle, ui::Id::make("body")});
    const SheetMetrics metrics = desktop_sheet_metrics(1);
    struct Case {
      f32 height;
    };
    for (f32 height : {420.0f, 330.0f, 300.0f, 200.0f}) {
      const ui::Rect area{{0, 0}, {210, height}};
      const SheetBody body = layout_sheet_body(p, area, metrics, s);
      const f32 steps = (metrics.start_size - body.size) / 0.5f;
      EXPECT_NEAR(steps, std::round(steps), 1e-4) << height;
      EXPECT_GE(body.size, metrics.min_size) << height;
      EXPECT_TRUE(body.content_bottom <= body.footer_top + 0.5f || body.size == metrics.min_size) << height;
      const f32 limit = area.max.y - metrics.button_gap - metrics.button_height - 6;
      const SheetMark& footer = body.marks.back();
      EXPECT_NEAR(footer.at.y + footer.text->size().y, limit, 1e-3) << "the footer's bottom at " << height;
    }
    const SheetBody roomy = layout_sheet_body(p, ui::Rect{{0, 0}, {210, 600}}, metrics, s);
    EXPECT_EQ(roomy.size, metrics.start_size);
    const SheetBody tight = layout_sheet_body(p, ui::Rect{{0, 0}, {210, 260}}, metrics, s);
    EXPECT_LT(tight.size, metrics.start_size);
  });
}

// Both summary lines take their place, an empty one too: the cost line below
// them stands where it stands for any second line of one row.
TEST(ResearchSheet, AnEmptySummaryLineKeepsItsPlace) {
  sim::Match m = research_match({});
  ResearchSheet s = build_research_sheet(m, SCREEN_REALM, 9);
  s.summary[1].clear();
  ui::testing::Harness h({1280, 720});
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter({ui::Order::Middle, ui::Id::make("body")});
    const SheetMetrics metrics = desktop_sheet_metrics(1);
    const SheetBody body = layout_sheet_body(p, ui::Rect{{0, 0}, {210, 600}}, metrics, s);
    ASSERT_GE(body.marks.size(), 3u);
    const SheetMark& first = body.marks[0];
    const SheetMark& second = body.marks[1];
    ASSERT_EQ(second.kind, 0);
    EXPECT_EQ(second.text->text(), "");
    EXPECT_NEAR(second.at.y, first.at.y + first.text->size().y + 5, 1e-3);
    EXPECT_EQ(body.marks[2].kind, 5) << "the cost line's coin follows the two summary lines";
    EXPECT_NEAR(body.marks[2].rect.min.y, second.at.y + second.text->size().y + 5 + 3 + 1, 1e-3);
  });
}

// ---- the sheet painter

std::vector<std::string> screen_sheet_texts(const ResearchSheet& sheet, bool armed, bool phone) {
  sim::Match m = research_match({});
  return screen_painted([&](ui::Painter& p) {
    SheetMetrics metrics = desktop_sheet_metrics(1);
    metrics.phone = phone;
    const ui::Rect area{{1000, 100}, {1240, 520}};
    const SheetBody body = layout_sheet_body(p, area, metrics, sheet);
    paint_sheet(p, m, SCREEN_REALM, area, metrics, sheet, body.marks, armed, false, false);
  });
}

TEST(ResearchSheetPainter, TheArmedStopAndTheHints) {
  sim::Match m = research_match({});
  m.realm_rules[SCREEN_REALM].current = 0;
  ResearchSheet stop = build_research_sheet(m, SCREEN_REALM, 0);
  const std::vector<std::string> armed = screen_sheet_texts(stop, true, false);
  EXPECT_TRUE(screen_has(armed, ARMED_STOP_LABEL));
  EXPECT_TRUE(screen_has(armed, "100K is not given back"));
  stop.button.note.reset();
  EXPECT_TRUE(screen_has(screen_sheet_texts(stop, true, false), "Nothing is paid back"));
  EXPECT_TRUE(screen_has(screen_sheet_texts(stop, false, false), "Stop and lose 100K"));
  // The phone words its button for touch.
  const std::vector<std::string> phone = screen_sheet_texts(stop, true, true);
  EXPECT_TRUE(screen_has(phone, "Tap again to stop it"));
  EXPECT_FALSE(screen_has(phone, ARMED_STOP_LABEL));

  sim::Match fresh = research_match({});
  const ResearchSheet start = build_research_sheet(fresh, SCREEN_REALM, 0);
  const std::vector<std::string> desktop = screen_sheet_texts(start, true, false);
  EXPECT_TRUE(screen_has(desktop, "Start \u00b7 100K")) << "armed changes nothing on a start button";
  EXPECT_TRUE(screen_has(desktop, "Shift-click to queue"));
  EXPECT_TRUE(screen_has(screen_sheet_texts(start, false, true), "Hold to queue"));
  EXPECT_FALSE(screen_has(screen_sheet_texts(stop, false, false), "Shift-click to queue"));
}

TEST(ResearchSheetPainter, ALabelTooLongIsWrappedNotCut) {
  sim::Match m = research_match({});
  ResearchSheet s = build_research_sheet(m, SCREEN_REALM, 0);
  s.button.label = "Queue Propaganda Satellite and its 2 projects and a good deal more than fits on one line";
  const std::vector<std::string> texts = screen_sheet_texts(s, false, false);
  EXPECT_TRUE(screen_has(texts, s.button.label));
}

TEST(ResearchSheetPainter, TheArmedFooterShowsTheWarning) {
  sim::Match m = research_match({});
  m.realm_rules[SCREEN_REALM].current = 0;
  m.realm_rules[SCREEN_REALM].queue = {4};
  ResearchSheet s = build_research_sheet(m, SCREEN_REALM, 0);
  s.armed = true;
  const std::vector<std::string> texts = screen_sheet_texts(s, true, false);
  EXPECT_TRUE(screen_has(texts, "Stop and lose 100K, and Thermonuclear queued after it."));
  EXPECT_FALSE(screen_has(texts, SHEET_NOTE));
}

// ---- the building path rows

TEST(ResearchPathRows, LinesAndRows) {
  struct Case {
    const char* name;
    ResearchStage stage;
    std::function<void(sim::Match&)> more;
    u8 kind;
    std::string line;
    u8 state;
    u8 lock;
  };
  const auto everything = [](sim::Match& m) {
    for (usize t = 0; t < sim::TECH_COUNT; ++t) sim::testing::grant(m, SCREEN_REALM, static_cast<TechId>(t));
  };
  const Case cases[] = {
      {"an Airport's paths", {}, everything, 6, "Choose an Airport path", 1, 254},
      {"a SAM's paths", {}, everything, 4, "Choose a SAM path", 1, 254},
      {"no paths in this match", {}, [](sim::Match& m) { m.settings.part3_off.factory_lab = true; }, 16,
       "No paths in this match", 0, 254},
      {"locked after a project", {}, {}, 4, "Opens after Rocketry", 0, 1},
  };
  for (const Case& c : cases) {
    sim::Match m = research_match(c.stage);
    if (c.more) c.more(m);
    EXPECT_EQ(path_line(m, SCREEN_REALM, c.kind), c.line) << c.name;
    const PathRow row = path_row(m, SCREEN_REALM, c.kind);
    EXPECT_EQ(row.state, c.state) << c.name;
    EXPECT_EQ(row.lock_project, c.lock) << c.name;
  }
}

TEST(ResearchPathRows, TheFirstWaitingPathIsNamedWithItsOrdinal) {
  sim::Match m = research_match({});
  usize waiting = 0;
  // Paths open to choose of which some take effect only after a later project.
  for (u8 kind : STRIP_KINDS) {
    const std::array<u8, 3> paths = sim::kind_picks_in_match(m, static_cast<sim::UnitKind>(kind));
    if (paths[0] == sim::NO_BYTE) continue;
    research_grant(m, SCREEN_REALM, {TechId::Logistics, TechId::Engineering, TechId::Rocketry, TechId::Aviation});
    const PathState st = path_state_of(m, SCREEN_REALM, kind);
    const auto* choose = std::get_if<path_state::Choose>(&st);
    if (choose == nullptr) continue;
    const auto first = std::find(choose->waits.begin(), choose->waits.end(), true);
    const std::string line = path_line(m, SCREEN_REALM, kind);
    if (first == choose->waits.end()) {
      EXPECT_EQ(line.find(" path after "), std::string::npos) << line;
      continue;
    }
    ++waiting;
    constexpr std::array<std::string_view, 3> ORD{"First", "Second", "Third"};
    const auto i = static_cast<usize>(first - choose->waits.begin());
    EXPECT_NE(line.find(std::string(" \u00b7 ") + std::string(ORD[i]) + " path after "), std::string::npos) << line;
    EXPECT_EQ(line.find(" path after ", line.find(" path after ") + 1), std::string::npos) << "only the first: " << line;
  }
  EXPECT_GT(waiting, 0u) << "some kind has a path waiting for a project";
}

TEST(ResearchPathRows, AChosenDefencePathWearsTheFrameOnlyWithFortification) {
  sim::Match m = research_match({});
  const u8 slot = *sim::building_slot(sim::UnitKind::DefensePost);
  m.realm_rules[SCREEN_REALM].picks[slot] = static_cast<u8>(sim::PickKind::Bastion);
  research_grant(m, SCREEN_REALM, {TechId::Engineering});
  PathRow row = path_row(m, SCREEN_REALM, 2);
  ASSERT_EQ(row.state, 2) << path_line(m, SCREEN_REALM, 2);
  EXPECT_FALSE(row.fortified);
  research_grant(m, SCREEN_REALM, {TechId::Fortification});
  row = path_row(m, SCREEN_REALM, 2);
  EXPECT_TRUE(row.fortified);
  EXPECT_EQ(row.label, "Bastion");
  EXPECT_FALSE(path_row(m, SCREEN_REALM, 0).fortified) << "only Defense Posts";
}

TEST(ResearchPathRows, TheLabsPathsWaitForAProjectOfOnesOwn) {
  sim::Match m = research_match({});
  EXPECT_EQ(path_state_of(m, SCREEN_REALM, 16), PathState{path_state::Locked{OPENS_AFTER_OWN}});
  EXPECT_EQ(path_line(m, SCREEN_REALM, 16), "Opens after your first project");
  EXPECT_EQ(path_row(m, SCREEN_REALM, 16).lock_project, 255);
}

// ---- the NEW pill and the card

TEST(ResearchNewBadge, ItsWidthGrowsByTenTimesTheScale) {
  ui::testing::Harness h({400, 300});
  h.frame_ctx([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter({ui::Order::Middle, ui::Id::make("new")});
    const f32 one = paint_new_badge(p, 0, 50, 12, 1);
    const f32 two = paint_new_badge(p, 0, 50, 12, 2);
    EXPECT_NEAR(two - one, 10, 1e-3);
  });
  EXPECT_TRUE(screen_has(screen_painted([](ui::Painter& p) { paint_new_badge(p, 0, 50, 12, 1); }), "NEW"));
}

ProjectTile screen_tile_for(const sim::Match& m, u8 project, bool fresh = false) {
  return build_project_tile(m, SCREEN_REALM, project, project_state(m, SCREEN_REALM, project), "words", false, fresh);
}

std::vector<std::string> screen_card_texts(const ProjectTile& tile, f64 now = 0) {
  return screen_painted([&](ui::Painter& p) { paint_research_card(p, ui::Rect{{100, 100}, {310, 156}}, 1, tile, now); });
}

TEST(ResearchCard, TheStateBadges) {
  sim::Match lab = research_match({});
  EXPECT_TRUE(screen_has(screen_card_texts(screen_tile_for(lab, 0)), "Start"));
  sim::Match none = research_match({.lab = false});
  EXPECT_TRUE(screen_has(screen_card_texts(screen_tile_for(none, 0)), "no lab"));
  sim::Match running = research_match({});
  running.realm_rules[SCREEN_REALM].current = 0;
  EXPECT_TRUE(screen_has(screen_card_texts(screen_tile_for(running, 0)), "1:30"));
  sim::Match known = research_match({});
  research_grant(known, SCREEN_REALM, {TechId::Enrichment});
  EXPECT_TRUE(screen_has(screen_card_texts(screen_tile_for(known, 0, true)), "NEW"));
  EXPECT_FALSE(screen_has(screen_card_texts(screen_tile_for(known, 0, false)), "NEW"));
  sim::Match korea = research_match({.cultures = true, .culture = Culture::NorthKorea});
  const ProjectTile heritage = screen_tile_for(korea, 14);
  ASSERT_TRUE(heritage.own_first);
  EXPECT_TRUE(screen_has(screen_card_texts(heritage), "1")) << "Heritage waits for a project of the realm's own";
}

// The stroke alphas of a card's shapes.
std::vector<u8> screen_card_stroke_alphas(const ProjectTile& tile, f64 now) {
  ui::testing::Harness h({400, 300});
  std::vector<u8> alphas;
  h.frame_ctx([&](ui::Context& ctx) {
    const ui::LayerId layer{ui::Order::Middle, ui::Id::make("card")};
    ui::Painter p = ctx.layer_painter(layer);
    paint_research_card(p, ui::Rect{{100, 100}, {310, 156}}, 1, tile, now);
    for (const auto& c : ctx.graphics().list(layer)) {
      if (const auto* r = std::get_if<ui::RectShape>(&c.shape)) alphas.push_back(r->stroke.color.a);
    }
  });
  return alphas;
}

TEST(ResearchCard, TheStartChipAtThePulsesLowPoint) {
  sim::Match m = research_match({});
  const std::vector<u8> low = screen_card_stroke_alphas(screen_tile_for(m, 0), 1.5);  // sin(1.5 pi) = -1
  EXPECT_TRUE(std::find(low.begin(), low.end(), 150) != low.end());
  EXPECT_TRUE(std::find(low.begin(), low.end(), 20) != low.end());
  const std::vector<u8> high = screen_card_stroke_alphas(screen_tile_for(m, 0), 0.5);
  EXPECT_TRUE(std::find(high.begin(), high.end(), 255) != high.end());
  EXPECT_TRUE(std::find(high.begin(), high.end(), 65) != high.end());
}

TEST(ResearchCard, TheTextPill) {
  // The pill ends at the right edge given, as wide as the text and its padding
  // on both sides, 17 x s high round the centre line.
  struct Case {
    f32 s, padding;
  };
  for (const Case c : {Case{1, 7}, Case{2, 3}}) {
    ui::testing::Harness h({1280, 720});
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("pill")};
      ui::Painter p = ctx.layer_painter(layer);
      const f32 text_width = p.layout_no_wrap("Start", ui::display_font(12 * c.s), ui::WHITE)->size().x;
      const ui::Rect pill = paint_text_pill(p, 300, 40, c.s, "Start", ui::WHITE, ui::BLACK, ui::WHITE, c.padding);
      EXPECT_FLOAT_EQ(pill.max.x, 300);
      EXPECT_FLOAT_EQ(pill.width(), 2 * c.padding * c.s + text_width);
      EXPECT_FLOAT_EQ(pill.min.y, 40 - 8.5f * c.s);
      EXPECT_FLOAT_EQ(pill.max.y, 40 + 8.5f * c.s);
      EXPECT_TRUE(screen_has(screen_texts_of(ctx, layer), "Start"));
    });
  }
}

TEST(ResearchCard, TheRoundedOutline) {
  const std::vector<ui::Pos2> o = rounded_outline(ui::Rect{{0, 0}, {100, 50}}, 10);
  ASSERT_EQ(o.size(), 25u);
  EXPECT_EQ(o.front(), o.back());
  EXPECT_NEAR(o[0].x, 90, 1e-4);
  EXPECT_NEAR(o[0].y, 0, 1e-4);
  EXPECT_NEAR(o[5].x, 100, 1e-4);
  EXPECT_NEAR(o[5].y, 10, 1e-4);
}

// ---- the phone road's tile

ProjectTile road_tile(ProjectState state) {
  ProjectTile tile;
  tile.project = 0;
  tile.state = state;
  tile.name = "Enrichment";
  return tile;
}

std::vector<std::string> road_tile_texts(const ProjectTile& tile, f64 time = 0) {
  return screen_painted([&](ui::Painter& p) { paint_road_tile(p, ui::Rect{{100, 100}, {300, 142}}, 1, tile, false, time, false); });
}

TEST(RoadTile, TheStateBadges) {
  // What each state writes at the right end of the paths row.
  struct Case {
    const char* what;
    ProjectTile tile;
    const char* badge;
  };
  const auto with = [](ProjectState state, auto&& edit) {
    ProjectTile tile = road_tile(state);
    edit(tile);
    return tile;
  };
  const auto same = [](ProjectTile&) {};
  const std::vector<Case> cases{
      {"running with no ticks left", with(ProjectState::Running, [](ProjectTile& t) { t.time_left = 0; }), "0:00"},
      {"running with one tick left", with(ProjectState::Running, [](ProjectTile& t) { t.time_left = 1; }), "0:01"},
      {"running with ten ticks left", with(ProjectState::Running, [](ProjectTile& t) { t.time_left = 10; }), "0:01"},
      {"running with 600 ticks left", with(ProjectState::Running, [](ProjectTile& t) { t.time_left = 600; }), "1:00"},
      {"queued third", with(ProjectState::Queued, [](ProjectTile& t) { t.queued = true, t.queue_place = 3; }), "3"},
      {"queued without its flag", with(ProjectState::Queued, [](ProjectTile& t) { t.queue_place = 3; }), "1"},
      {"open", with(ProjectState::Open, same), "Start"},
      {"blocked by the lab", with(ProjectState::Blocked, [](ProjectTile& t) { t.shortage = Shortage::NoLab; }), "no lab"},
      {"blocked by gold", with(ProjectState::Blocked, [](ProjectTile& t) { t.shortage = Shortage::Gold; }), "short"},
      {"known and fresh", with(ProjectState::Known, [](ProjectTile& t) { t.fresh = true; }), "NEW"},
      {"locked behind a first project of its own", with(ProjectState::Locked, [](ProjectTile& t) { t.own_first = true; }), "1"},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> texts = road_tile_texts(c.tile);
    EXPECT_TRUE(screen_has(texts, c.badge)) << c.what;
    EXPECT_TRUE(screen_has(texts, "Enrichment")) << c.what;
  }
  EXPECT_FALSE(screen_has(road_tile_texts(road_tile(ProjectState::Known)), "NEW")) << "a project known for a while";
}

TEST(RoadTile, ThermonuclearIsShortenedOnlyBesideTheFeeTag) {
  ProjectTile tile = road_tile(ProjectState::Open);
  tile.name = "Thermonuclear";
  EXPECT_TRUE(screen_has(road_tile_texts(tile), "Thermonuclear"));
  tile.fee_note = true;
  tile.fee = 0.5;
  tile.fee_colour = ui::GOLD;
  const std::vector<std::string> tagged = road_tile_texts(tile);
  EXPECT_TRUE(screen_has(tagged, "Thermo"));
  EXPECT_FALSE(screen_has(tagged, "Thermonuclear"));
}

TEST(RoadTile, TheOutlinesOfHeritageAndOfTheRunningHalo) {
  struct Outlines {
    std::vector<ui::Color32> polygon_strokes;
    std::vector<ui::Stroke> rect_strokes;
    usize tile_outlines = 0;  // strokes around the tile's own rectangle
  };
  const auto outlines = [](const ProjectTile& tile) {
    ui::testing::Harness h({1280, 720});
    Outlines out;
    h.frame_ctx([&](ui::Context& ctx) {
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("road")};
      ui::Painter p = ctx.layer_painter(layer);
      paint_road_tile(p, ui::Rect{{100, 100}, {300, 142}}, 1, tile, false, 0, false);
      for (const auto& c : ctx.graphics().list(layer)) {
        if (const auto* path = std::get_if<ui::PathShape>(&c.shape); path && path->closed && path->points.size() == 8)
          out.polygon_strokes.push_back(path->stroke.color);
        if (const auto* r = std::get_if<ui::RectShape>(&c.shape); r && r->stroke.width > 0) {
          out.rect_strokes.push_back(r->stroke);
          if (r->rect == ui::Rect{{100, 100}, {300, 142}}) ++out.tile_outlines;
        }
      }
    });
    return out;
  };
  // A locked Heritage tile: the cut-cornered card outlined in the culture's
  // colour at 45 %, and no state outline beside it.
  ProjectTile heritage = road_tile(ProjectState::Locked);
  heritage.culture = 3;
  heritage.culture_colour = ui::Color32::from_rgb(200, 100, 0);
  const Outlines locked = outlines(heritage);
  ASSERT_EQ(locked.polygon_strokes.size(), 1u);
  EXPECT_EQ(locked.polygon_strokes[0].a, 115);
  EXPECT_EQ(locked.polygon_strokes[0].r, static_cast<u8>(std::round(200 * 115 / 255.0)));
  EXPECT_EQ(locked.tile_outlines, 0u) << "no line outline around a Heritage tile";
  EXPECT_EQ(outlines(road_tile(ProjectState::Locked)).tile_outlines, 1u) << "another locked tile has its line outline";
  heritage.state = ProjectState::Open;
  EXPECT_EQ(outlines(heritage).polygon_strokes.at(0).a, 255) << "an open Heritage tile's outline is the culture's colour";
  // A running tile: the halo 4 wide in white at 15 %, then the line in white at 60 %.
  const Outlines running = outlines(road_tile(ProjectState::Running));
  ASSERT_GE(running.rect_strokes.size(), 2u);
  EXPECT_FLOAT_EQ(running.rect_strokes[0].width, 4);
  EXPECT_EQ(running.rect_strokes[0].color.a, 38);
  EXPECT_EQ(running.rect_strokes[1].color.a, 153);
}

TEST(RoadTile, TheLaunchPriceEndsBeforeTheStateBadge) {
  // North Korea's Thermonuclear on a phone tile: the fee tag shortens the
  // name, and the hydrogen bomb's price shares the second row with the badge.
  sim::Match korea = research_match({.lab = false, .cultures = true, .culture = Culture::NorthKorea});
  research_grant(korea, SCREEN_REALM, {TechId::Enrichment});
  const u8 thermo = static_cast<u8>(TechId::Thermonuclear);
  struct Case {
    const char* what;
    ProjectState state;
    f32 scale;
    bool compact;
    bool drawn;
    bool phone_fonts = false;  // the phone's font ladder, least size 11
  };
  const std::vector<Case> cases{
      {"no lab, at the phone's scale", ProjectState::Blocked, 1.0f, false, true},
      {"no lab, on the road", ProjectState::Blocked, 1.0f, true, true},
      {"no lab, a larger page", ProjectState::Blocked, 1.6f, true, true},
      {"no lab, a smaller page", ProjectState::Blocked, 0.8f, true, true},
      {"no lab, the smallest page", ProjectState::Blocked, 0.4f, true, true},
      {"no lab, a small page off the road", ProjectState::Blocked, 0.6f, false, false},
      {"no lab, a small phone's page", ProjectState::Blocked, 0.68f, true, false, true},
      {"no lab, a large phone's page", ProjectState::Blocked, 1.4f, true, true, true},
      {"open", ProjectState::Open, 1.0f, true, true},
      {"running", ProjectState::Running, 1.0f, true, true},
  };
  for (const Case& c : cases) {
    const ProjectTile tile = build_project_tile(korea, SCREEN_REALM, thermo, c.state, std::string(), false, false);
    ASSERT_TRUE(tile.fee_note) << c.what;
    ASSERT_NE(tile.launch_price.kind, NO_WARHEAD) << c.what;
    ui::testing::Harness h({1280, 720});
    const bool was_compact = ui::ui_compact_flag();
    ui::ui_compact_flag() = c.phone_fonts;
    h.frame_ctx([&](ui::Context& ctx) {
      (void)ui::take_hud_lists(ctx);
      const ui::LayerId layer{ui::Order::Middle, ui::Id::make("road")};
      ui::Painter p = ctx.layer_painter(layer);
      const ui::Rect rect = ui::Rect::from_min_size({100, 100}, {150 * c.scale, 38 * c.scale});
      paint_road_tile(p, rect, c.scale, tile, false, 0, c.compact);
      const std::vector<std::string> texts = screen_texts_of(ctx, layer);
      EXPECT_FALSE(screen_has(texts, "Thermonuclear")) << c.what;
      const std::optional<ui::Rect> price = ui::find_named_rect(ui::anchor_rects(ctx), "launch_price_Thermonuclear");
      const std::optional<ui::Rect> badge = ui::find_named_rect(ui::anchor_rects(ctx), "launch_state_Thermonuclear");
      ASSERT_TRUE(price && badge) << c.what;
      // Drawn, the tag ends before the badge; left out, its rectangle is empty.
      const bool drawn = screen_has(texts, game::format_compact_number(tile.launch_price.price));
      EXPECT_EQ(drawn, price->width() > 0) << c.what;
      EXPECT_LE(price->max.x, badge->min.x - c.scale) << c.what;
      EXPECT_EQ(drawn, c.drawn) << c.what;
    });
    ui::ui_compact_flag() = was_compact;
  }
}

}  // namespace
}  // namespace wq::hud::research
