// The start-choice strip: its title and line for each kind of start, the
// emptying bar's share, the seconds left, and "Start now" queuing the order and
// recording its tick, over a headless GUI.
#include <gtest/gtest.h>

#include "wq_hud/hud.h"
#include "wq_hud/panels/start_strip.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_hud/touchaim/spawn_row.h"
#include "wq_sim/game/match.h"
#include "wq_sim/setup/settings.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/words.h"

namespace wq::hud {
namespace {

sim::Match dealt_match(sim::RealmKind seat) {
  sim::Match m = test_support::three_named_realms();
  sim::Starts starts;
  starts.points.push_back({});
  starts.points.back().name = "Lake Shore";
  m.settings.starts = starts;
  m.players[1].kind = seat;
  return m;
}

TEST(StartStrip, TitleAndLineForEachStart) {
  struct Case {
    const char* name;
    sim::Match match;
    std::optional<u16> local;
    bool marked, touch;
    std::string title, line;
  };
  const std::string click = "Click land. Coast gives you landing boats and trade; neighbours give you wars.";
  const Case cases[] = {
      {"open ground", test_support::three_named_realms(), u16{1}, false, false, "CHOOSE WHERE TO BEGIN", click},
      {"marked", test_support::three_named_realms(), u16{1}, true, false, "CHOOSE WHERE TO BEGIN",
       "Your realm is marked. Click other land to move it."},
      {"no local realm", test_support::three_named_realms(), std::nullopt, false, false, "CHOOSE WHERE TO BEGIN", click},
      {"no local realm, marked", test_support::three_named_realms(), std::nullopt, true, false, "CHOOSE WHERE TO BEGIN",
       "Your realm is marked. Click other land to move it."},
      {"dealt starts for a player", dealt_match(sim::RealmKind::Player), u16{1}, true, false, "CHOOSE WHERE TO BEGIN",
       "Starts are dealt. Every realm begins on a pin."},
      {"a bot seat with dealt starts", dealt_match(sim::RealmKind::Nation), u16{1}, false, false, "CHOOSE WHERE TO BEGIN",
       click},
      {"touch wording", test_support::three_named_realms(), u16{1}, false, true, "CHOOSE WHERE TO BEGIN",
       ui::touch_wording(true, click).into_string()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(start_choice_title(c.match, c.local), c.title) << c.name;
    EXPECT_EQ(start_choice_message(c.match, c.local, c.marked, c.touch), c.line) << c.name;
  }
  EXPECT_NE(ui::touch_wording(true, click).text(), click) << "the touch table rewrites the click line";
}

TEST(StartStrip, TheBarsShareAndTheSecondsLeft) {
  struct Case {
    f32 remaining, total;
    std::optional<f32> fill;
    std::string seconds;
  };
  const Case cases[] = {{50, 100, 0.5f, "5 s"},      {0, 0, std::nullopt, "0 s"},  {30, 0, std::nullopt, "3 s"},
                        {150, 100, 1.0f, "15 s"},    {0, 100, std::nullopt, "0 s"}, {-5, 100, std::nullopt, "0 s"},
                        {96, 100, 0.96f, "10 s"}};
  for (const Case& c : cases) {
    EXPECT_EQ(start_bar_fraction(c.remaining, c.total), c.fill) << c.remaining << " of " << c.total;
    EXPECT_EQ(start_seconds_text(c.remaining), c.seconds) << c.remaining;
  }
}

TEST(StartStrip, StartNowQueuesTheOrderAndRecordsItsTick) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 37;
  for (const bool button : {true, false}) {
    ui::testing::Harness h{{800, 400}};
    HudActions actions;
    std::optional<u32> pressed;
    const StartChoice choice{.match = m, .local = u16{1}, .remaining = 63, .total = 100, .show_button = button,
                             .pressed_at = &pressed, .actions = actions};
    const auto frame = [&] { h.frame([&](ui::Ui& root) { start_choice_panel(root, choice); }); };
    frame();
    std::vector<std::string> texts;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label || w.info.typ == ui::WidgetType::Button) texts.push_back(w.info.label);
    std::vector<std::string> want{"CHOOSE WHERE TO BEGIN",
                                  "Click land. Coast gives you landing boats and trade; neighbours give you wars.", "6 s"};
    if (button) want.push_back("Start now");
    EXPECT_EQ(texts, want);
    if (!button) continue;
    const ui::Pos2 at = h.report(ui::WidgetType::Button, "Start now")->rect.center();
    h.move(at);
    frame();
    h.press(at);
    frame();
    h.release(at);
    frame();
    ASSERT_EQ(actions.size(), 1u);
    const auto* order = std::get_if<hud_action::Order>(&actions[0]);
    ASSERT_NE(order, nullptr);
    EXPECT_NE(order->action.get_if<sim::actions::StartNow>(), nullptr);
    EXPECT_EQ(pressed, 37u);
  }
}


// The phone form carries the seconds in its title and no line of its own; its
// bar is as wide as the column and 6 units high at the phone scale.
TEST(StartStrip, ThePhoneFormPutsTheSecondsInItsTitle) {
  ui::testing::Harness h{{800, 400}};
  const SpawnColumn column{.title = "CHOOSE WHERE TO BEGIN",
                           .line = "Tap land.",
                           .line_colour = ui::Color32::from_rgb(242, 244, 248),
                           .remaining = 63,
                           .total = 100};
  ui::Rect used;
  h.frame([&](ui::Ui& root) {
    phone_start_choice_panel(root, column, 300, 2);
    used = root.min_rect();
  });
  std::vector<std::string> texts;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets)
    if (w.info.typ == ui::WidgetType::Label) texts.push_back(w.info.label);
  EXPECT_EQ(texts, (std::vector<std::string>{"CHOOSE WHERE TO BEGIN \u00b7 6 s", "Tap land."}));
  EXPECT_GE(used.width(), 300.0f);
}

// With the phone sizing "Start now" takes the large touch look and enters the
// HUD's touch targets as target 18 with its rectangle; the standard look
// enters none.
TEST(StartStrip, StartNowIsATouchTargetWithThePhoneSizing) {
  const sim::Match m = test_support::three_named_realms();
  for (const std::optional<f32> phone : {std::optional<f32>{}, std::optional<f32>{1.5f}}) {
    ui::testing::Harness h{{800, 400}};
    HudActions actions;
    std::vector<TouchZone> zones;
    const StartChoice choice{.match = m, .local = u16{1}, .remaining = 63, .total = 100, .phone_scale = phone,
                             .actions = actions, .touch_zones = &zones};
    h.frame([&](ui::Ui& root) { start_choice_panel(root, choice); });
    const ui::WidgetReport* button = h.report(ui::WidgetType::Button, "Start now");
    ASSERT_NE(button, nullptr);
    if (!phone) {
      EXPECT_TRUE(zones.empty());
      continue;
    }
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].kind, 18u);
    EXPECT_EQ(zones[0].rect, button->rect);
    EXPECT_GE(button->rect.width(), 144 * 1.5f);
    EXPECT_GE(button->rect.height(), 44 * 1.5f);
  }
}

// The phone form's line goes through the touch wording too.
TEST(StartStrip, ThePhoneFormsLineIsInTouchWording) {
  ui::testing::Harness h{{800, 400}};
  const std::string line = "Esc cancels the start.";
  const SpawnColumn column{.line = line, .line_colour = ui::Color32::from_rgb(242, 244, 248), .remaining = 63,
                           .total = 100};
  h.frame([&](ui::Ui& root) { phone_start_choice_panel(root, column, 300, 2); });
  const std::string touch = ui::touch_wording(true, line).into_string();
  ASSERT_NE(touch, line);
  EXPECT_NE(h.report(ui::WidgetType::Label, touch), nullptr);
  EXPECT_EQ(h.report(ui::WidgetType::Label, line), nullptr);
}

TEST(StartStrip, StartNowIsALonePlayersOnceATick) {
  struct Case {
    std::string_view what;
    u8 players;  // player realms among the three
    bool placed;
    std::optional<u32> pressed_at;
    bool pause_open, replay;
    bool offered, allowed;
  };
  const Case cases[] = {
      {"the lone player, placed", 1, true, std::nullopt, false, false, true, true},
      {"its start not placed yet", 1, false, std::nullopt, false, false, true, false},
      {"pressed in this tick already", 1, true, 37u, false, false, true, false},
      {"pressed in an earlier tick", 1, true, 36u, false, false, true, true},
      {"with the pause menu open", 1, true, std::nullopt, true, false, true, false},
      {"two player realms", 2, true, std::nullopt, false, false, false, false},
      {"a replay", 1, true, std::nullopt, false, true, false, false},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.tick = 37;
    for (u16 r = 1; r <= 3; ++r) m.players[r].kind = r <= c.players ? sim::RealmKind::Player : sim::RealmKind::Nation;
    if (c.placed) m.players[1].start = 5;
    EXPECT_EQ(start_now_offered(m, u16{1}, c.replay), c.offered) << c.what;
    EXPECT_EQ(start_now_allowed(m, u16{1}, c.pressed_at, c.pause_open, c.replay), c.allowed) << c.what;
  }
  const sim::Match m = test_support::three_named_realms();
  EXPECT_FALSE(start_now_offered(m, std::nullopt, false)) << "a viewer";
}

TEST(StartStrip, TheStartNowRowsWidthAndButton) {
  struct Case {
    f32 outer, scale, width;
  };
  for (const Case c : {Case{300, 1, 269}, Case{300, 2, 241}, Case{411, 1, 380}, Case{20, 1, -11}})
    EXPECT_FLOAT_EQ(start_now_content_width(c.outer, c.scale), c.width) << c.outer << " at " << c.scale;

  sim::Match m = test_support::three_named_realms();
  HudActions actions;
  const StartChoice choice{.match = m, .local = u16{1}, .remaining = 63, .total = 100, .actions = actions};
  struct Drawn {
    f32 outer, scale;
  };
  for (const Drawn d : {Drawn{300, 1}, Drawn{300, 2}}) {
    ui::testing::Harness h{{800, 400}};
    ui::Rect row;
    h.frame([&](ui::Ui& root) {
      const ui::Pos2 top = root.available_rect_before_wrap().min;
      start_now_strip(root, d.outer, d.scale, choice);
      row = ui::Rect{top, root.min_rect().max};
    });
    const auto* button = h.report(ui::WidgetType::Button, "Start now");
    ASSERT_NE(button, nullptr) << d.scale;
    EXPECT_FLOAT_EQ(row.width(), start_now_content_width(d.outer, d.scale)) << d.scale;
    EXPECT_FLOAT_EQ(button->rect.min.x, row.min.x) << "the row starts at the strip's left edge";
    EXPECT_NEAR(button->rect.center().y, row.center().y, 0.5f) << "the button sits across the row's middle";
  }
}

}  // namespace
}  // namespace wq::hud
