// The sheets' bodies: the head they share, "How to play"'s height, and the mode
// rules card at the sheet's width less its margin, its Back closing the sheet
// through the flag, which it never clears.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <functional>

#include "wq_hud/front/leaderboard/board_card.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_hud/front/settings/sheet.h"
#include "wq_hud/help/topics.h"
#include "wq_hud/help/window.h"
#include "wq_hud/hud.h"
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

// Every body but the realms list starts with the same head: the title at the
// column's left, the close button at its right end; a click on it sets the flag
// and nothing clears it.
TEST_F(SheetBodies, EveryBodyHasTheHeadAndOnlyItsCloseSetsTheFlag) {
  Hud hud = new_hud({}, {}, false);
  const BoardState board = board_state::NotFetched{};
  u8 topic = HELP_INDEX;
  using Body = std::function<void(ui::Ui&, const SheetHead&)>;
  struct Case {
    std::string_view title;
    Body body;
  };
  const Case cases[] = {
      {"How to play", [&](ui::Ui& ui, const SheetHead& head) { help_sheet_body(ui, head, 600, topic, {}, {}); }},
      {"Settings", [&](ui::Ui& ui, const SheetHead& head) { settings_sheet_body(ui, head, 500, hud, 2); }},
      {"Settings", [&](ui::Ui& ui, const SheetHead& head) { settings_sheet_body_touch(ui, head, 500, hud); }},
      {"Most wins", [&](ui::Ui& ui, const SheetHead& head) { board_sheet_body(ui, head, board, 400); }},
  };
  constexpr f32 WIDTH = 600;
  for (const Case& c : cases) {
    bool close = false;
    auto frame = [&] {
      h_->frame([&](ui::Ui& ui) {
        ui::Ui sheet = ui.child_ui(ui::Rect{{20, 20}, {880, 1400}}, ui::Layout::top_down());
        c.body(sheet, SheetHead{WIDTH, c.title, close});
      });
    };
    for (int i = 0; i < 3; ++i) frame();
    const ui::WidgetReport* title = h_->report(WidgetType::Label, c.title);
    const ui::WidgetReport* button = h_->report(WidgetType::Button, "Close");
    ASSERT_TRUE(title && button) << c.title;
    EXPECT_EQ(title->rect.min.x, 20) << c.title;
    EXPECT_NEAR(button->rect.max.x, 20 + WIDTH, 0.5f) << c.title << ": the close button ends the row";
    EXPECT_NEAR(button->rect.center().y, title->rect.center().y, 0.5f) << c.title;
    EXPECT_FALSE(close) << c.title;
    const ui::Pos2 at = button->rect.center();
    h_->move(at);
    frame();
    h_->press(at);
    frame();
    h_->release(at);
    frame();
    EXPECT_TRUE(close) << c.title;
    h_->move({5, 5});
    frame();
    EXPECT_TRUE(close) << c.title << ": the opener clears it, not the body";
  }
}

// "How to play" is as tall as nine rows of cards from 560 points wide (560 ×
// the touch scale), eighteen below.
TEST_F(SheetBodies, TheHelpListCountsItsRowsByTheSheetsWidth) {
  struct Case {
    bool touch;
    f32 o, wide, narrow;
  };
  for (const Case c : {Case{false, 1, 600, 500}, Case{true, 2, 1120, 1119}}) {
    f32 nine = 0, eighteen = 0;
    h_->settle([&](ui::Ui& ui) {
      nine = help_index_height(ui.ctx(), c.wide, c.touch, c.o);
      eighteen = help_index_height(ui.ctx(), c.narrow, c.touch, c.o);
    });
    const f32 card = (nine - 8 * 8 * c.o - 4 * c.o) / 9;
    EXPECT_GE(card, c.touch ? 64 * c.o : 56) << c.o;
    EXPECT_NEAR(eighteen, 18 * card + 17 * 8 * c.o + 4 * c.o, 1e-3) << c.o;
  }
}

}  // namespace
}  // namespace wq::hud
