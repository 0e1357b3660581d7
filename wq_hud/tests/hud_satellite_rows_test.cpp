// The orbit panel's satellite rows: the charge at the right of the heading,
// and "Jam a realm" taking over from an armed laser aim, over a headless GUI.
#include <gtest/gtest.h>

#include "wq_hud/cards/orbit_card.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"

namespace wq::hud {
namespace {

TEST(SatelliteRows, TheChargeStatus) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  struct Case {
    u32 ready;
    std::string text;
    bool ready_colour;
  };
  const Case cases[] = {{1037, "CHARGING 4s", false}, {3000, "CHARGING 120s", false}, {2200, "CHARGING 120s", false},
                        {1010, "CHARGING 1s", false}, {1001, "CHARGING 0s", false},   {1000, "READY", true},
                        {10, "READY", true}};
  for (const Case& c : cases) {
    const SatelliteCharge charge = satellite_charge_status(m, c.ready);
    EXPECT_EQ(charge.text, c.text) << c.ready;
    EXPECT_EQ(charge.colour, c.ready_colour ? ui::OK_GREEN : ui::DIM_TEXT) << c.ready;
  }
}

// The row's heading counts whole seconds, capped at 120.
TEST(SatelliteRows, TheChargeLineInWholeSeconds) {
  sim::Match m = test_support::three_named_realms();
  m.tick = 1000;
  ui::testing::Harness h{{600, 200}};
  struct Case {
    u32 ready;
    const char* text;
  };
  const Case cases[] = {{1037, "CHARGING 4s"}, {1001, "CHARGING 0s"}, {4000, "CHARGING 120s"},
                        {1000, "READY"},       {10, "READY"}};
  for (const Case& c : cases) {
    h.frame([&](ui::Ui& root) { charge_status_line(root, m, c.ready); });
    EXPECT_TRUE(h.report(ui::WidgetType::Label, c.text)) << c.ready;
  }
}

TEST(SatelliteRows, TheChargeStandsAtTheRightOfTheHeading) {
  sim::Match m = test_support::three_named_realms();
  ui::testing::Harness h{{600, 200}};
  for (int i = 0; i < 2; ++i)
    h.frame([&](ui::Ui& root) {
      root.horizontal([&](ui::Ui& row) { orbit_card_title(row, sim::SatKind::Laser, m.tick + 2000, m); });
    });
  const ui::WidgetReport* name = h.report(ui::WidgetType::Label, "Laser Satellite");
  const ui::WidgetReport* charge = h.report(ui::WidgetType::Label, "CHARGING 120s");
  ASSERT_NE(name, nullptr);
  ASSERT_NE(charge, nullptr);
  EXPECT_NEAR(charge->rect.max.x, 600, 10) << "at the row's right end";
  EXPECT_LT(name->rect.max.x, charge->rect.min.x);
}

TEST(SatelliteRows, JamARealmReplacesAnArmedLaserAim) {
  ui::testing::Harness h{{600, 200}};
  u8 aim = 5;
  HudActions actions;
  const sim::SatOrder order{sim::SatOrder::Auto{}};
  const auto frame = [&] {
    h.frame([&](ui::Ui& root) {
      root.horizontal([&](ui::Ui& row) { orbit_card_buttons(row, sim::SatKind::Beam, aim, order, actions, 9); });
    });
  };
  frame();
  frame();
  const ui::WidgetReport* jam = h.report(ui::WidgetType::Button, "Jam a realm");
  ASSERT_NE(jam, nullptr);
  EXPECT_EQ(h.report(ui::WidgetType::Button, "Cancel"), nullptr) << "an unaimed craft has nothing to cancel";
  const ui::Pos2 at = jam->rect.center();
  h.move(at);
  frame();
  h.press(at);
  frame();
  h.release(at);
  frame();
  EXPECT_EQ(aim, 4);
  EXPECT_TRUE(actions.empty());
}

// Which controls a satellite's row offers for its order, and what they say.
TEST(SatelliteRows, TheControlsFollowTheOrder) {
  struct Case {
    const char* name;
    sim::SatKind kind;
    sim::SatOrder order;
    std::vector<std::string> buttons;
  };
  const Case cases[] = {
      {"laser on Auto", sim::SatKind::Laser, sim::SatOrder::Auto{}, {"Aim", "Hold"}},
      {"laser on Hold", sim::SatKind::Laser, sim::SatOrder::Hold{}, {"Aim", "Release", "Auto"}},
      {"laser aimed at a front", sim::SatKind::Laser, sim::SatOrder::Front{3}, {"Aim", "Hold", "Auto", "Cancel"}},
      {"propaganda not aimed", sim::SatKind::Beam, sim::SatOrder::Auto{}, {"Jam a realm"}},
      {"propaganda aimed at a realm", sim::SatKind::Beam, sim::SatOrder::Realm{2}, {"Jam a realm", "Cancel"}},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h{{800, 200}};
    u8 aim = 0;
    HudActions actions;
    h.frame([&](ui::Ui& root) {
      root.horizontal([&](ui::Ui& row) { satellite_controls_body(row, c.kind, aim, c.order, actions, 9); });
    });
    std::vector<std::string> buttons;
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Button) buttons.push_back(w.info.label);
    EXPECT_EQ(buttons, c.buttons) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
