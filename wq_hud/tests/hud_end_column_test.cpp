// The end screen's lower column: its width and story height on a phone, the
// gap, the buttons side by side under the chronicle, and the phone's chronicle
// scrolling in its own area, over a headless GUI.
#include <gtest/gtest.h>

#include "wq_hud/areas/bodies.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/label.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/buttons.h"

namespace wq::hud {
namespace {

TEST(EndColumn, PhoneWidthStoryHeightAndGap) {
  struct Case {
    f32 width, height, scale;
    f32 column, story;
  };
  const Case cases[] = {
      {800, 600, 1, 620, 428},     // a wide screen stops at 620
      {500, 600, 1, 392, 428},     // a narrow one at W - 48 - 60
      {2000, 900, 2, 1240, 600},   // 620 x 2
      {800, 200, 1, 620, 80},      // a short screen keeps 80
      {800, 100, 1.5f, 668, 80},    // 800 - 72 - 60 before 930
  };
  for (const Case& c : cases) {
    const EndColumnShape shape{.phone = true, .screen_width = c.width, .screen_height = c.height, .scale = c.scale};
    EXPECT_FLOAT_EQ(end_column_width(shape), c.column) << c.width << "x" << c.height << " @" << c.scale;
    EXPECT_FLOAT_EQ(end_story_height(shape), c.story) << c.width << "x" << c.height << " @" << c.scale;
  }
  EXPECT_FLOAT_EQ(end_column_gap({.phone = true, .scale = 1.3f}), 333.0f / 32) << "10.4 to a 32nd";
  EXPECT_FLOAT_EQ(end_column_gap({.phone = true, .scale = 2}), 16);
  EXPECT_FLOAT_EQ(end_column_gap({.phone = false, .scale = 2}), 8);
}

struct ColumnRun {
  ui::testing::Harness h{{800, 600}};
  usize lines = 3;
  void frame(const EndColumnShape& shape) {
    h.frame([&](ui::Ui& root) {
      end_screen_lower_column(
          root, shape,
          [&](ui::Ui& story) {
            for (usize i = 0; i < lines; ++i) ui::Label("chronicle line " + std::to_string(i)).ui(story);
          },
          [&](ui::Ui& row) {
            for (const char* label : {"Play again", "Keep watching", "Quit to home screen"})
              ui::button_widget_info(ui::lit_button(row, {.label = label}), true, label);
          });
    });
  }
  ui::Rect rect(ui::WidgetType type, const std::string& label) {
    const ui::WidgetReport* w = h.report(type, label);
    EXPECT_NE(w, nullptr) << label;
    return w ? w->rect : ui::Rect{};
  }
};

TEST(EndColumn, TheStandardColumnDrawsTheChronicleThenTheButtonsInARow) {
  ColumnRun run;
  run.lines = 40;  // taller than the screen: the standard column does not scroll it
  run.frame({});
  run.frame({});
  const ui::Rect last_line = run.rect(ui::WidgetType::Label, "chronicle line 39");
  const ui::Rect play = run.rect(ui::WidgetType::Button, "Play again");
  const ui::Rect keep = run.rect(ui::WidgetType::Button, "Keep watching");
  const ui::Rect quit = run.rect(ui::WidgetType::Button, "Quit to home screen");
  EXPECT_NEAR(play.center().y, keep.center().y, 0.01);
  EXPECT_NEAR(keep.center().y, quit.center().y, 0.01);
  EXPECT_NEAR(keep.min.x - play.max.x, 8, 0.01) << "8 between the buttons";
  EXPECT_GE(play.min.y - last_line.max.y, 8) << "a gap of 8 (and the layout's own spacing) under the chronicle";
  EXPECT_LE(play.min.y - last_line.max.y, 20);
  EXPECT_GT(play.min.y, 600) << "the whole chronicle comes first, unscrolled";
}

TEST(EndColumn, ThePhoneChronicleScrollsAboveItsButtons) {
  ColumnRun run;
  run.lines = 60;
  const EndColumnShape shape{.phone = true, .screen_width = 800, .screen_height = 300, .scale = 1};
  run.frame(shape);
  run.frame(shape);
  const ui::Rect play = run.rect(ui::WidgetType::Button, "Play again");
  EXPECT_LT(play.max.y, 300) << "the buttons stay on the screen under a story of "
                             << end_story_height(shape) << " points";
  EXPECT_GE(play.min.y, end_story_height(shape));
}

}  // namespace
}  // namespace wq::hud
