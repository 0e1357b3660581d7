// The phone sheets' bodies: the mode rules card at the sheet's width less its
// margin, its Back closing the sheet through the flag, which it never clears.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wq_hud/menus/rules_card.h"
#include "wq_hud/sheets/sheet_bodies.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

using ui::WidgetType;

class SheetBodies : public ::testing::Test {
 protected:
  void SetUp() override {
    h_ = std::make_unique<ui::testing::Harness>(ui::Vec2{900, 1400});
    ui::install_fonts(h_->ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    h_->settle([](ui::Ui&) {});
  }
  // Draws the body in a column at x 20; the widest widget's right edge.
  f32 draw(f32 width, f32 scale, bool& close) {
    f32 right = 0;
    h_->frame([&](ui::Ui& ui) {
      ui::Ui sheet = ui.child_ui(ui::Rect{{20, 20}, {880, 1400}}, ui::Layout::top_down());
      mode_rules_sheet_body(sheet, width, scale, 2, "switzerland", close);
    });
    for (const ui::WidgetReport& w : h_->last().platform_output.widgets) right = std::max(right, w.rect.max.x);
    return right;
  }
  std::unique_ptr<ui::testing::Harness> h_;
};

TEST_F(SheetBodies, TheRulesCardTakesTheSheetsWidthLessItsMargin) {
  struct Case {
    f32 width, scale;
  };
  const Case cases[] = {{400, 1}, {600, 2}};
  for (const Case& c : cases) {
    bool close = false;
    draw(c.width, c.scale, close);
    const f32 right = draw(c.width, c.scale, close);
    EXPECT_LE(right, 20 + c.width - 12 * c.scale + 0.5f) << c.width;
    EXPECT_GT(right, 20 + c.width - 12 * c.scale - 40) << c.width << ": the card fills its column";
  }
}

TEST_F(SheetBodies, BackClosesAndNothingElseTouchesTheFlag) {
  for (const bool before : {false, true}) {
    bool close = before;
    draw(500, 1, close);
    draw(500, 1, close);
    EXPECT_EQ(close, before) << "without a press the flag stays as it was";
  }
  bool close = false;
  draw(500, 1, close);
  const ui::WidgetReport* back = h_->report(WidgetType::Button, RULES_BACK);
  ASSERT_TRUE(back);
  const ui::Pos2 at = back->rect.center();
  h_->move(at);
  draw(500, 1, close);
  h_->press(at);
  draw(500, 1, close);
  h_->release(at);
  draw(500, 1, close);
  EXPECT_TRUE(close);
}

}  // namespace
}  // namespace wq::hud
