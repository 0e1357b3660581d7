// The orbit layer's host: where it stands, that it needs a local realm, and
// which satellites it lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "wq_hud/hud.h"
#include "wq_hud/areas/hud_areas.h"
#include "wq_hud/panels/sheet_hosts.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

TEST(OrbitLayer, ItsCorner) {
  struct Case {
    f32 right, top;
    ui::Pos2 corner;
  };
  const Case cases[] = {{1280, 60, {1008, 72}}, {284, 0, {12, 12}}, {200, 10, {12, 22}}};
  for (const Case& c : cases) EXPECT_EQ(orbit_layer_corner(c.right, c.top), c.corner) << c.right;
}

TEST(OrbitLayer, TheRealmsSatellitesInUnitOrder) {
  sim::Match m = sim::testing::arms_match(40, 20, 2);
  EXPECT_TRUE(realm_satellites(m, 1).empty());
  const u32 a = sim::testing::put_satellite(m, 1, sim::SatKind::Laser, 5, 5);
  sim::testing::put_satellite(m, 2, sim::SatKind::Laser, 6, 5);
  const u32 b = sim::testing::put_satellite(m, 1, sim::SatKind::Beam, 7, 5);
  const u32 gone = sim::testing::put_satellite(m, 1, sim::SatKind::Laser, 8, 5);
  m.units[gone].alive = false;
  EXPECT_EQ(realm_satellites(m, 1), (std::vector<u32>{a, b}));
}

TEST(OrbitLayer, DrawnOnlyForALocalRealm) {
  sim::Match m = sim::testing::arms_match(40, 20, 2);
  for (const bool local : {false, true}) {
    ui::testing::Harness h{{1280, 720}};
    Hud hud;
    hud.open_sheet = ORBIT_LAYER_SHEET;
    HudInput in;
    in.match = &m;
    if (local) in.local_realm = 1;
    HudActions actions;
    ui::PanelRects anchors;
    h.frame_ctx([&](ui::Context& ctx) { orbit_layer(ctx, hud, in, actions); });
    h.frame_ctx([&](ui::Context& ctx) { anchors = ui::take_hud_lists(ctx); });
    const auto orbit = std::find_if(anchors.begin(), anchors.end(), [](const ui::NamedRect& r) { return r.name == "orbit"; });
    EXPECT_EQ(orbit != anchors.end(), local) << local;
    if (orbit != anchors.end()) {
      EXPECT_EQ(orbit->rect.min, (ui::Pos2{1008, 12})) << "no clock stack yet: under the screen's top";
      EXPECT_FLOAT_EQ(orbit->rect.width(), ORBIT_LAYER_WIDTH);
    }
    if (local) {
      hud.top_right_stack = ui::Rect{{1044, 12}, {1268, 200}};
      h.frame_ctx([&](ui::Context& ctx) { orbit_layer(ctx, hud, in, actions); });
      h.frame_ctx([&](ui::Context& ctx) { anchors = ui::take_hud_lists(ctx); });
      const auto below = std::find_if(anchors.begin(), anchors.end(), [](const ui::NamedRect& r) { return r.name == "orbit"; });
      ASSERT_NE(below, anchors.end());
      EXPECT_EQ(below->rect.min, (ui::Pos2{1008, 212})) << "under the clock's stack";
    }
    EXPECT_TRUE(actions.empty());
  }
}

TEST(OrbitLayer, HostsTheOrbitCard) {
  sim::Match m = sim::testing::arms_match(40, 20, 2);
  ui::testing::Harness h{{1280, 720}};
  Hud hud;
  hud.open_sheet = ORBIT_LAYER_SHEET;
  HudInput in;
  in.match = &m;
  in.local_realm = 1;
  HudActions actions;
  const auto shows = [&](std::string_view text) { return h.report(ui::WidgetType::Label, text) != nullptr; };
  for (int i = 0; i < 2; ++i) h.frame_ctx([&](ui::Context& ctx) { orbit_layer(ctx, hud, in, actions); });
  EXPECT_TRUE(shows("Orbit") || shows("ORBIT"));
  EXPECT_FALSE(shows("HOLD \u00b7 stays put, charge kept"));
  sim::testing::put_satellite(m, 1, sim::SatKind::Laser, 5, 5);
  sim::testing::put_satellite(m, 2, sim::SatKind::Laser, 6, 5);  // another realm's: not listed
  for (int i = 0; i < 2; ++i) h.frame_ctx([&](ui::Context& ctx) { orbit_layer(ctx, hud, in, actions); });
  usize holds = 0;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets)
    holds += w.info.typ == ui::WidgetType::Label && w.info.label == "HOLD \u00b7 stays put, charge kept";
  EXPECT_EQ(holds, 1u) << "one block for the player's one satellite";
  EXPECT_TRUE(actions.empty());
}

}  // namespace
}  // namespace wq::hud
