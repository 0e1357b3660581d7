// The path choice overlay inside the whole HUD frame: the path chooser request
// opens it over the match, it closes the request with it, and the controls
// under its backdrop take no press while it shows.
#include <gtest/gtest.h>

#include "wq_hud/frame/run.h"
#include "wq_hud/hud.h"
#include "wq_hud/research/window.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

class PathChoiceFrame : public ::testing::Test {
 protected:
  PathChoiceFrame() { sim::testing::grant(m_, 1, sim::TechId::Engineering); }
  void frame() {
    HudInput in;
    in.match = &m_;
    in.local_realm = 1;
    in.anim_time = now_;
    h_.frame_ctx([&](ui::Context& ctx) { actions_ = run_hud(ctx, hud_, in); });
    now_ += 0.05f;
  }
  const ui::WidgetReport* widget(std::string_view label) const {
    for (const ui::WidgetReport& w : h_.last().platform_output.widgets)
      if (w.info.label == label) return &w;
    return nullptr;
  }

  ui::testing::Harness h_{ui::Vec2{1280, 800}};
  sim::Match m_ = test_support::three_named_realms();
  Hud hud_ = new_hud({}, {}, false);
  HudActions actions_;
  f32 now_ = 1;
};

TEST_F(PathChoiceFrame, TheRequestOpensTheOverlayAndClosesWithIt) {
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_FALSE(widget("Not now"));
  hud_.path_chooser = Hud::PathChooser{0, false};
  for (int i = 0; i < 10; ++i) frame();
  ASSERT_TRUE(hud_.path_choice);
  EXPECT_TRUE(widget("Garrison"));
  EXPECT_TRUE(widget("Not now"));
  EXPECT_EQ(hud_.open_sheet, RESEARCH_SHEET) << "the overlay stands over the research sheet";
  hud_.path_choice->dismiss = true;
  for (int i = 0; i < 30 && hud_.path_choice; ++i) frame();
  EXPECT_FALSE(hud_.path_choice);
  EXPECT_FALSE(hud_.path_chooser) << "the request ends with the overlay";
}

TEST_F(PathChoiceFrame, ClosingTheResearchSheetPutsTheOverlayAway) {
  hud_.path_chooser = Hud::PathChooser{0, false};
  for (int i = 0; i < 4; ++i) frame();
  ASSERT_TRUE(hud_.path_choice);
  hud_.open_sheet = 0;  // T again
  frame();
  EXPECT_FALSE(hud_.path_choice);
  EXPECT_FALSE(hud_.path_chooser);
  frame();
  EXPECT_FALSE(widget("Not now"));
}

TEST_F(PathChoiceFrame, TheDockSlidersUnderTheBackdropTakeNoPress) {
  for (int i = 0; i < 3; ++i) frame();
  const ui::WidgetReport* troops = widget("TROOPS");
  ASSERT_TRUE(troops);
  const ui::Pos2 at{troops->rect.min.x + troops->rect.width() * 0.3f, troops->rect.center().y};
  const f32 before = hud_.troop_share;
  hud_.path_chooser = Hud::PathChooser{0, false};
  for (int i = 0; i < 10; ++i) frame();
  h_.move(at);
  frame();
  h_.press(at);
  for (int i = 0; i < 4; ++i) frame();
  h_.release(at);
  frame();
  EXPECT_FLOAT_EQ(hud_.troop_share, before);
}

}  // namespace
}  // namespace wq::hud
