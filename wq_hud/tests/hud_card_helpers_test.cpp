// The shared card helpers: the gauge's marker, the toast's place on the
// screen, and the stepper's hold to repeat in a headless GUI.
#include <gtest/gtest.h>

#include "wq_hud/cards/card_helpers.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

TEST(CardHelpers, TheGaugesMarkerKeepsOffTheEnds) {
  const ui::Rect bar{{100, 0}, {400, 22}};
  struct Case {
    f32 fraction, x;
  };
  const Case cases[] = {{0, 106}, {-1, 106}, {0.5f, 250}, {1, 394}, {2, 394}, {0.01f, 106}};
  for (const Case& c : cases) EXPECT_EQ(info_card_marker_x(bar, c.fraction), c.x) << c.fraction;
}

TEST(CardHelpers, TheToastStaysOnTheScreen) {
  const ui::Rect screen{{0, 0}, {800, 600}};
  const ui::Vec2 size{120, 30};
  struct Case {
    std::string_view name;
    ui::Rect anchor;
    ui::Pos2 at;
  };
  const Case cases[] = {
      {"over its button", {{300, 300}, {400, 340}}, {290, 264}},
      {"at the top edge: moved down", {{300, 10}, {400, 40}}, {290, 0}},
      {"at the left edge: moved right", {{0, 300}, {40, 340}}, {0, 264}},
      {"at the right edge: moved left", {{760, 300}, {800, 340}}, {680, 264}},
      {"near the bottom: left where it falls", {{300, 590}, {400, 640}}, {290, 554}},
  };
  for (const Case& c : cases) EXPECT_EQ(status_label_rect(c.anchor, size, screen, 1).min, c.at) << c.name;
}

class StepperHeld : public ::testing::Test {
 public:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  // One frame; whether the stepper fired in it.
  bool frame() {
    bool fired = false;
    h_.frame([&](ui::Ui& ui) { fired = stepper_button(ui, 32, 32, false, enabled_); });
    return fired;
  }
  ui::testing::Harness h_{ui::Vec2{200, 100}};
  bool enabled_ = true;
  const ui::Pos2 on_{16, 16};
};

TEST_F(StepperHeld, ATapStepsOnce) {
  h_.move(on_);
  frame();
  h_.press(on_);
  int fired = frame();
  h_.release(on_);
  fired += frame();
  fired += frame();
  EXPECT_EQ(fired, 1);
}

TEST_F(StepperHeld, HoldingRepeatsAfterTheDelay) {
  h_.move(on_);
  frame();
  h_.press(on_);
  std::vector<f64> times;
  for (int i = 0; i < 60; ++i) {  // a second at 60 frames a second
    const f64 now = h_.runner().time();
    if (frame()) times.push_back(now);
  }
  ASSERT_GE(times.size(), 3u);
  const f64 pressed = times[0];
  EXPECT_GE(times[1] - pressed, 0.4 - 1e-9);
  EXPECT_LT(times[1] - pressed, 0.4 + 1.0 / 60);
  for (usize i = 2; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 0.08 - 1e-9) << i;
  h_.release(on_);
  EXPECT_FALSE(frame());
}

TEST_F(StepperHeld, ADisabledStepperNeverFires) {
  enabled_ = false;
  h_.move(on_);
  frame();
  h_.press(on_);
  int fired = 0;
  for (int i = 0; i < 40; ++i) fired += frame();
  h_.release(on_);
  fired += frame();
  EXPECT_EQ(fired, 0);
  const ui::WidgetReport* r = h_.report(ui::WidgetType::Button, "+");
  ASSERT_TRUE(r);
  EXPECT_FALSE(r->info.enabled);
}

}  // namespace
}  // namespace wq::hud
