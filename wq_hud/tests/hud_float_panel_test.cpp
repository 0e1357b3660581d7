// The HUD's floating panels: each one stands at its anchor on its layer and
// is listed under its name for the next frame.
#include <gtest/gtest.h>

#include <string_view>

#include "wq_hud/hud_rects.h"
#include "wq_ui/gui/area.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/panels.h"

namespace wq::hud {
namespace {

TEST(HudFloatPanel, ThePanelStandsAtItsAnchorAndIsListedUnderItsName) {
  struct Case {
    std::string_view name;
    ui::Align2 anchor;
    ui::Vec2 offset;
    ui::Order layer;
    bool centred;
  };
  const Case cases[] = {
      {"clock", ui::Align2::right_top(), {-12, 12}, ui::Order::Middle, false},
      {"pauseplate", ui::Align2::center_center(), {0, 0}, ui::Order::Foreground, true},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h({800, 600});
    ui::PanelRects taken;
    ui::Rect shown;
    for (int i = 0; i < 3; ++i)
      h.frame_ctx([&](ui::Context& ctx) {
        taken = ui::take_hud_lists(ctx);
        shown = hud_float_panel(ctx, c.name, c.anchor, c.offset, c.layer, ui::AMBER,
                                [](ui::Ui& ui) { ui.allocate_space({80, 20}); });
      });
    ASSERT_EQ(taken.size(), 1u) << c.name;
    EXPECT_EQ(taken[0].name, c.name);
    EXPECT_EQ(taken[0].rect, shown) << c.name;
    if (!c.centred) {
      EXPECT_EQ(shown.max.x, 800 - 12) << c.name;
      EXPECT_EQ(shown.min.y, 12) << c.name;
    } else {
      EXPECT_NEAR(shown.center().x, 400, 1) << c.name;
      EXPECT_NEAR(shown.center().y, 300, 1) << c.name;
    }
    const std::optional<ui::AreaState> state = h.ctx().data().get_temp<ui::AreaState>(ui::Id::make(c.name));
    ASSERT_TRUE(state) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
