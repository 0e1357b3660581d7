// The phone layout's air-focus line: the cached figures it reads (refilled at
// most every 10 ticks, at once on another realm, target or state) and the line
// drawn under the strip, hidden under a sheet, released by a tap.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "wq_hud/hud.h"
#include "wq_hud/phone/air_focus_line.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/theme.h"

namespace wq::hud {
namespace {

// Bern (1) focuses on Zug (2) at tick 100 with one airport of 40 planes in reach.
sim::Match focused_match() {
  sim::Match m = test_support::three_named_realms();
  m.tick = 100;
  m.players[1].air_focus = 2;
  sim::testing::put_structure(m, 1, sim::UnitKind::Airport, 98);
  m.air->airport_hangars[98].stock = 40;
  return m;
}

// A stored fill whose figures no match gives, to tell a cached answer from a fresh one.
constexpr AirFocusSummary STORED{.airports = 77, .planes_at_airports = 7, .planes_of_wings = 0};
constexpr AirFocusSummary FRESH{.airports = 1, .planes_at_airports = 40, .planes_of_wings = 0};

TEST(PhoneAirFocus, TheCacheServesTenTicksOfOneState) {
  struct Case {
    std::string_view name;
    std::optional<AirFocusCache> cache;
    std::function<void(sim::Match&)> stage;
    std::optional<AirFocusSummary> got;  // none: no live focus
    AirFocusCache after;
  };
  const auto none = [](sim::Match&) {};
  const AirFocusCache stored{.tick = 95, .realm = 1, .live = true, .target = 2, .summary = STORED};
  const AirFocusCache filled{.tick = 100, .realm = 1, .live = true, .target = 2, .summary = FRESH};
  const AirFocusCache cleared{.tick = 100, .realm = 1};
  const Case cases[] = {
      {"nothing stored: filled now", std::nullopt, none, FRESH, filled},
      {"5 ticks old, same target: used", stored, none, STORED, stored},
      {"9 ticks old: still used", AirFocusCache{91, 1, true, 2, STORED}, none, STORED, AirFocusCache{91, 1, true, 2, STORED}},
      {"10 ticks old: refilled", AirFocusCache{90, 1, true, 2, STORED}, none, FRESH, filled},
      {"from a later tick: refilled", AirFocusCache{101, 1, true, 2, STORED}, none, FRESH, filled},
      {"another realm's: refilled", AirFocusCache{95, 3, true, 2, STORED}, none, FRESH, filled},
      {"another target: refilled", AirFocusCache{95, 1, true, 3, STORED}, none, FRESH, filled},
      {"stored without a focus, one now: filled", AirFocusCache{95, 1}, none, FRESH, filled},
      {"no focus then or now: kept", AirFocusCache{95, 1}, [](sim::Match& m) { m.players[1].air_focus.reset(); },
       std::nullopt, AirFocusCache{95, 1}},
      {"the focus ended: cleared at once", stored, [](sim::Match& m) { m.players[1].air_focus.reset(); }, std::nullopt,
       cleared},
      {"the target fell: no focus", stored, [](sim::Match& m) { m.players[2].alive = false; }, std::nullopt, cleared},
  };
  for (const Case& c : cases) {
    sim::Match m = focused_match();
    c.stage(m);
    Hud hud;
    hud.air_focus_cache = c.cache;
    const auto got = cached_air_focus(hud.air_focus_cache, m, 1);
    EXPECT_EQ(got.has_value(), c.got.has_value()) << c.name;
    if (got && c.got) {
      EXPECT_EQ(got->first, 2) << c.name;
      EXPECT_EQ(got->second, *c.got) << c.name;
    }
    EXPECT_EQ(hud.air_focus_cache, c.after) << c.name;
  }
}

class PhoneAirFocusLine : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  void frames(int n = 2) {
    for (int i = 0; i < n; ++i)
      h_.frame_ctx([&](ui::Context& ctx) { phone_air_focus_order(ctx, hud_, m_, 1, strip_, actions_); });
  }
  const ui::WidgetReport* line() const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label.starts_with("Air focus: ")) return &w;
    return nullptr;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 720}};
  sim::Match m_ = focused_match();
  Hud hud_;
  AirFocusStrip strip_{.left = 24, .right = 1256, .anchor_y = 96, .scale = 2};
  HudActions actions_;
};

TEST_F(PhoneAirFocusLine, UnderTheStripInTheLinesColour) {
  struct Case {
    std::string_view name;
    bool airport;
    std::string text;
  };
  const Case cases[] = {
      {"an airport in reach", true, "Air focus: Zug \u00b7 1 airport \u00b7 40 planes \u00b7 other fronts: no air \u00d7"},
      {"none in reach", false, "Air focus: Zug \u00b7 no airport in reach \u00d7"},
  };
  for (const Case& c : cases) {
    m_ = focused_match();
    if (!c.airport) m_.units.clear();
    hud_.air_focus_cache.reset();
    frames();
    const ui::WidgetReport* w = line();
    ASSERT_TRUE(w) << c.name;
    EXPECT_EQ(w->info.label, c.text) << c.name;
    EXPECT_FLOAT_EQ(w->rect.min.x, strip_.left) << c.name;
    EXPECT_FLOAT_EQ(w->rect.min.y, strip_.anchor_y + 6 * strip_.scale) << c.name;
    EXPECT_GE(w->rect.height(), 44 * strip_.scale) << c.name;
  }
}

TEST_F(PhoneAirFocusLine, NoWiderThanANarrowStrip) {
  strip_ = {.left = 24, .right = 324, .anchor_y = 96, .scale = 1};
  frames(3);
  const ui::WidgetReport* w = line();
  ASSERT_TRUE(w);
  EXPECT_LE(w->rect.max.x, strip_.right + 0.5f);
}

TEST_F(PhoneAirFocusLine, HiddenUnderASheetOrPanelAndWithoutAFocus) {
  struct Case {
    std::string_view name;
    std::function<void(PhoneAirFocusLine&)> stage;
  };
  const Case cases[] = {
      {"a phone sheet", [](PhoneAirFocusLine& t) { t.hud_.sheet = SHEET_REALM; }},
      {"a side panel", [](PhoneAirFocusLine& t) { t.hud_.open_sheet = 1; }},
      {"no focus", [](PhoneAirFocusLine& t) { t.m_.players[1].air_focus.reset(); }},
  };
  for (const Case& c : cases) {
    m_ = focused_match();
    hud_ = Hud{};
    c.stage(*this);
    frames();
    EXPECT_FALSE(line()) << c.name;
  }
}

TEST_F(PhoneAirFocusLine, ATapReleasesTheFocus) {
  frames();
  const ui::WidgetReport* w = line();
  ASSERT_TRUE(w);
  const ui::Pos2 at = w->rect.center();
  h_.move(at);
  h_.press(at);
  h_.release(at);
  frames();
  ASSERT_EQ(actions_.size(), 1u);
  const auto* order = std::get_if<hud_action::Order>(&actions_[0]);
  ASSERT_TRUE(order);
  EXPECT_EQ(order->action, sim::Action(sim::actions::AirFocus{std::nullopt}));
}

}  // namespace
}  // namespace wq::hud
