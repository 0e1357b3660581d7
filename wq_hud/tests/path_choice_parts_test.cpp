// The path choice overlay's pieces on their own: the layout of every screen
// size, the words of the kinds, the stamp and the scope, the card's text rules,
// the header's entrance and culture line, and the hold bar's and stamp's looks.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "wq_hud/cards/path_texts.h"
#include "wq_hud/paths/card.h"
#include "wq_hud/paths/header.h"
#include "wq_hud/paths/hold_bar.h"
#include "wq_hud/paths/layout.h"
#include "wq_hud/paths/words.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/match.h"
#include "wq_sim/picks/picks.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"

namespace wq::hud::paths {
namespace {

using sim::PickKind;
using sim::TechId;
using sim::UnitKind;

TEST(PathChoiceLayout, DesktopScalesTheDesignToFitButNotBelowSixTenths) {
  struct Case {
    ui::Vec2 size;
    f32 scale;
    f32 top;
  };
  const std::vector<Case> cases{
      {{1920, 1080}, 1.0f, 247},
      {{800, 500}, 476.0f / 566.0f, 8},
      {{560, 360}, 0.6f, 8},
      {{1280, 720}, 1.0f, 67},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} x {}", c.size.x, c.size.y));
    const ChoiceLayout l = choice_layout(ui::Rect{{0, 0}, {c.size.x, c.size.y}}, false, 0);
    EXPECT_NEAR(l.scale, c.scale, 1e-5);
    EXPECT_NEAR(l.icon_rect.min.y, c.top, 1e-3);
    EXPECT_NEAR(l.slots[1].center().x, c.size.x / 2, 1e-3);
    EXPECT_NEAR(l.slots[2].min.x - l.slots[1].max.x, 20 * c.scale, 1e-3) << "a 20-point gap between cards";
    EXPECT_NEAR(l.slots[0].min.y, c.top + 186 * c.scale, 1e-3);
    EXPECT_NEAR(l.hold_bar.width(), 300 * c.scale, 1e-3);
    EXPECT_NEAR(l.dismiss.min.x, l.slots[0].min.x + 6 * c.scale, 1e-3);
    EXPECT_NEAR(l.dismiss.center().y, l.hold_bar.center().y, 1e-3);
    EXPECT_FALSE(l.phone);
  }
}

TEST(PathChoiceLayout, TheScreensCornerMovesEverything) {
  const ChoiceLayout l = choice_layout(ui::Rect{{100, 50}, {2020, 1130}}, false, 0);
  EXPECT_NEAR(l.icon_rect.min.y, 297, 1e-3);
  EXPECT_NEAR(l.centre_x, 1060, 1e-3);
}

TEST(PathChoiceLayout, PhoneFitsCardsBetweenHeaderAndControls) {
  struct Case {
    ui::Vec2 size;
    f32 phone_scale;
    f32 icon;
    f32 card_height;
  };
  const std::vector<Case> cases{
      {{740, 360}, 1.0f, 32, 182},   // 360 units: a small icon, 360 - 108 - 70
      {{740, 300}, 1.0f, 32, 150},   // the cards keep 150 units
      {{1200, 420}, 1.0f, 48, 226},  // 420 - 124 - 70
      {{1600, 900}, 2.0f, 48, 256},  // 450 units at scale 2: 450 - 124 - 70
      {{1600, 1200}, 1.0f, 64, 300}, // capped at 300 units
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{} x {} at {}", c.size.x, c.size.y, c.phone_scale));
    const ChoiceLayout l = choice_layout(ui::Rect{{0, 0}, {c.size.x, c.size.y}}, true, c.phone_scale);
    const f32 s = std::max(0.5f, c.phone_scale);
    EXPECT_TRUE(l.phone);
    EXPECT_NEAR(l.icon_rect.width(), c.icon * s, 1e-3);
    EXPECT_NEAR(l.slots[0].height(), c.card_height * s, 1e-3);
    EXPECT_NEAR(l.hold_bar.max.x, c.size.x - 24 * s, 1e-3);
    EXPECT_NEAR(l.hold_bar.max.y, c.size.y - 8 * s, 1e-3);
    EXPECT_NEAR(l.message.min.x, l.dismiss.max.x + 8 * s, 1e-3);
    EXPECT_NEAR(l.message.max.x, l.hold_bar.min.x - 12 * s, 1e-3);
    EXPECT_NEAR(l.stamp_width, std::clamp(0.4f * c.card_height, 80.0f, 110.0f) * s, 1e-3);
  }
}

TEST(PathChoiceWords, KindNamesTagsAndResearchNotes) {
  struct Case {
    u8 kind;
    std::string_view short_name;
    std::string_view long_name;
  };
  const std::vector<Case> cases{{0, "City", "Cities"},       {1, "Port", "Ports"},         {2, "Defense Post", "Defense Posts"},
                                {3, "Silo", "Missile Silos"}, {4, "SAM", "SAM Launchers"},  {5, "Factory", "Factories"},
                                {6, "Airport", "Airports"},   {16, "Lab", "Laboratories"}, {9, "building", "buildings"},
                                {40, "building", "buildings"}};
  for (const Case& c : cases) {
    EXPECT_EQ(kind_short_name(c.kind), c.short_name);
    EXPECT_EQ(kind_long_name(c.kind), c.long_name);
  }
  EXPECT_EQ(pick_card_tags(0, std::nullopt), (std::vector<std::string>{"FOR EVERY", "City"}));
  EXPECT_EQ(pick_card_tags(6, "Jet Age"), (std::vector<std::string>{"FOR EVERY", "Airport", "AFTER Jet Age"}));
  EXPECT_EQ(research_note("Jet Age"), "Needs Jet Age. Hold to reserve it now, or choose later.");
  EXPECT_EQ(first_sentence(research_note("Jet Age")), "Needs Jet Age.");
  EXPECT_EQ(first_sentence("No stop here"), "No stop here");
}

TEST(PathChoiceWords, TheStateLineFollowsTheFixedPathAndItsResearch) {
  sim::Match m = test_support::three_realms_in_a_row();
  for (TechId t : {TechId::Engineering, TechId::Aviation}) sim::testing::grant(m, 1, t);
  EXPECT_EQ(pick_state_line(m, 1, 0, 255), "One path for every City. Free, for the whole match.");
  EXPECT_EQ(pick_state_line(m, 1, 0, static_cast<u8>(PickKind::Shelter)), "Shelter for every City. The other two are closed.");
  EXPECT_EQ(pick_state_line(m, 1, 6, static_cast<u8>(PickKind::Airlift)),
            "Airlift is reserved for every Airport. It goes on after Jet Age.");
  sim::testing::grant(m, 1, TechId::JetAge);
  EXPECT_EQ(pick_state_line(m, 1, 6, static_cast<u8>(PickKind::Airlift)), "Airlift for every Airport. The other two are closed.");
  EXPECT_EQ(pick_state_line(m, 40, 6, static_cast<u8>(PickKind::Airlift)),
            "Airlift is reserved for every Airport. It goes on after Jet Age.")
      << "a realm outside the match has no research";
}

TEST(PathChoiceWords, TheScopeHintCountsTheRealmsBuildings) {
  struct Case {
    u32 ports;
    std::string hint;
  };
  const std::vector<Case> cases{{0, "On every Port you build"}, {1, "On your Port now, and each new one"},
                                {2, "On your 2 Ports now, and each new one"}};
  for (const Case& c : cases) {
    sim::Match m = test_support::three_realms_in_a_row();
    for (u32 i = 0; i < c.ports; ++i) sim::testing::put_structure(m, 1, UnitKind::Port, 300 * 20 + 20 + 15 * i);
    sim::testing::put_structure(m, 2, UnitKind::Port, 300 * 20 + 150);  // another realm's does not count
    EXPECT_EQ(pick_scope_hint(m, 1, 1), c.hint);
  }
  EXPECT_EQ(pick_scope_hint(test_support::three_realms_in_a_row(), 40, 1), "On every Port you build");
}

TEST(PathChoiceCard, TextRulesOfTheCard) {
  EXPECT_TRUE(same_text_folded("Bigger Troop Cap", "bigger troop cap"));
  EXPECT_FALSE(same_text_folded("Bigger troop cap", "Bigger troop caps"));
  EXPECT_FALSE(same_text_folded("\u00C9t\u00E9", "\u00E9t\u00E9")) << "only ASCII letters fold";
  const std::vector<std::pair<u8, u8>> icons{{0, 8}, {1, 10}, {7, 21}, {8, 24}, {15, 0}, {255, 255}, {254, 254}, {40, 254}};
  for (const auto& [research, icon] : icons) EXPECT_EQ(research_icon_of(research), icon) << static_cast<int>(research);
}

TEST(PathChoiceCard, CardDataAndFootersForTheRealm) {
  sim::Match m = test_support::three_realms_in_a_row();
  for (TechId t : {TechId::Engineering, TechId::Aviation}) sim::testing::grant(m, 1, t);
  const std::array<u8, 3> picks = sim::kind_picks_in_match(m, UnitKind::Airport);
  const std::array<PathCardData, 3> cards = path_card_data(m, 1, picks);
  EXPECT_EQ(cards[0].name, "Hardened Hangars");
  EXPECT_EQ(cards[0].tagline, "Take a bomb");
  EXPECT_EQ(cards[0].research, NO_RESEARCH_MISSING);
  EXPECT_EQ(cards[2].research, static_cast<u8>(TechId::JetAge));
  EXPECT_EQ(cards[2].research_name, "Jet Age");
  EXPECT_EQ(choice_card_subtitles(cards, m, 1, 6),
            (std::array<std::string, 3>{"On every Airport you build", "On every Airport you build", ""}));

  // A realm that pays for its posts' paths one by one reads that price on the cards it may take.
  sim::Match usa = test_support::three_realms_in_a_row();
  usa.settings.cultures = true;
  usa.players[1].culture = sim::Culture::Usa;
  sim::testing::grant(usa, 1, TechId::Engineering);
  const std::array<PathCardData, 3> posts =
      path_card_data(usa, 1, sim::kind_picks_in_match(usa, UnitKind::DefensePost));
  const std::array<std::string, 3> lines =
      choice_card_subtitles(posts, usa, 1, static_cast<u8>(UnitKind::DefensePost));
  usize priced = 0;
  for (usize i = 0; i < 3; ++i) {
    if (posts[i].research != NO_RESEARCH_MISSING) {
      EXPECT_EQ(lines[i], "") << i;
      continue;
    }
    ++priced;
    EXPECT_EQ(lines[i], per_post_price_line(usa, 1, posts[i].pick).value()) << i;
    EXPECT_TRUE(lines[i].starts_with("Per post: ")) << lines[i];
  }
  EXPECT_GT(priced, 0u);
}

// The painters' numbers, read through a headless frame.
struct PaintRig {
  ui::Context ctx;
  template <class F>
  void run(F&& paint) {
    ui::RawInput in;
    in.screen_size_px = {800, 600};
    in.time = 1;
    ctx.run(std::move(in), [&](ui::Context& c) {
      ui::Painter p(c, ui::LayerId{ui::Order::Foreground, ui::Id::make("paths_test")}, c.screen_rect());
      paint(p);
    });
  }
};

TEST(PathChoiceHeader, EntranceAndCultureLine) {
  EXPECT_FLOAT_EQ(header_opacity(0), 0);
  EXPECT_FLOAT_EQ(header_opacity(0.175), 1);
  EXPECT_NEAR(header_icon_drop(12, 0), 12, 1e-4) << "the icon starts 12 x scale low";
  EXPECT_NEAR(header_icon_drop(12, 0.35), 0, 1e-4);
  EXPECT_LT(header_icon_drop(12, 0.25), 0) << "it overshoots on the way";
  EXPECT_EQ(culture_line_pieces("Alpine Engineering"), std::vector<std::string>{"Alpine Engineering"});
  EXPECT_EQ(culture_line_pieces("post reach 30 \u2192 40 \u2192 50"), (std::vector<std::string>{"post reach 30 ", " 40 ", " 50"}));
  // No culture card: amber, 32 % towards white; unlit 40 % further towards the backdrop.
  EXPECT_EQ(culture_line_colour({.text = "x", .lit = true, .culture = 0}), ui::Color32::from_rgb(255, 203, 130));
  EXPECT_EQ(culture_line_colour({.text = "x", .lit = false, .culture = 0}), ui::Color32::from_rgb(157, 127, 87));
  PaintRig rig;
  rig.run([](ui::Painter& p) {
    const ChoiceLayout l = choice_layout(p.ctx().screen_rect(), false, 0);
    draw_choice_header(p, l, {}, 255, "", "", std::nullopt, 1.0);  // an empty title paints nothing and does not fail
    paint_spaced_text(p, {10, 10}, true, "", ui::FontId{}, 1, ui::WHITE);
  });
}

TEST(PathChoiceHoldBar, FillAndStampLooks) {
  const ui::Rect bar{{0, 0}, {300, 44}};
  EXPECT_NEAR(hold_fill_width(bar, 0.001f), 0.3f, 1e-5) << "too thin to draw";
  EXPECT_FLOAT_EQ(hold_fill_width(bar, 1.5f), 300);
  EXPECT_FLOAT_EQ(hold_fill_width(bar, -1), 0);
  EXPECT_FLOAT_EQ(stamp_look(0).opacity, 0);
  EXPECT_NEAR(stamp_look(0).grow, 1.8f, 1e-5);
  EXPECT_NEAR(stamp_look(0.065).opacity, 0.7f, 1e-5);
  EXPECT_NEAR(stamp_look(0.26).grow, 1, 1e-5);
  EXPECT_NEAR(stamp_look(1).opacity, 0.7f, 1e-5);
  const ui::Pos2 c{100, 100};
  const ui::Pos2 first = stamp_line_centre(c, 0, 2, 1, 1), second = stamp_line_centre(c, 1, 2, 1, 1);
  EXPECT_NEAR(std::hypot(first.x - c.x, first.y - c.y), 6.75, 1e-4);
  EXPECT_NEAR(second.x - c.x, 6.75 * 0.2079117, 1e-4);
  EXPECT_NEAR(second.y - c.y, 6.75 * 0.9781476, 1e-4);
  EXPECT_EQ(stamp_line_centre(c, 1, 3, 1, 1), c) << "the middle of three lines sits on the centre";
  PaintRig rig;
  rig.run([](ui::Painter& p) {
    EXPECT_FLOAT_EQ(stamp_text_size(p, {"A VERY LONG LINE THAT NEVER FITS A STAMP"}, 55, 1, 1), 8) << "not below 8 x scale";
    EXPECT_FLOAT_EQ(stamp_text_size(p, {"FOR EVERY", "City"}, 55, 1, 1), 11);
  });
}

}  // namespace
}  // namespace wq::hud::paths
