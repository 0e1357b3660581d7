#include "wq_ui/widgets/metrics.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace wq::ui {
namespace {

// Every test starts and ends with the cells at their start values.
class Cells : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    ui_min_text_size() = 0;
    ui_text_scale() = 0;
    ui_compact_flag() = false;
    touch_layout_flag() = false;
  }
};

struct LadderCase {
  f32 scale;
  bool compact;
  f32 min_size;
  bool display;
  f32 asked;
  f32 expected;
};

TEST_F(Cells, LaddersSnapScaleAndRaiseToTheMinimum) {
  const LadderCase cases[] = {
      // unscaled: sizes pass, only the minimum applies
      {0, false, 0, false, 13.7f, 13.7f},
      {0, false, 0, true, 30, 30},
      {0, false, 14, false, 13.7f, 14},
      {-1, false, 0, false, 13.7f, 13.7f},
      {-1, false, 0, true, 31, 31},
      // scale 1
      {1, false, 0, false, 12.995f, 13},
      {1, false, 0, false, 11, 12},
      {1, false, 0, false, 14, 13},
      {1, false, 0, false, 15.5f, 15},
      {1, false, 0, false, 17, 16},
      {1, false, 0, false, 40, 18},
      {1, false, 0, true, 11, 12},
      {1, false, 0, true, 23, 22},
      {1, false, 0, true, 25, 24},
      {1, false, 0, true, 30, 28},
      // scale 1.5: divide, snap, multiply
      {1.5f, false, 0, false, 19.5f, 19.5f},
      {1.5f, false, 0, true, 30, 30},
      // compact wins over the scale and is never scaled
      {2, true, 0, false, 14, 13},
      {2, true, 0, false, 10, 11},
      {2, true, 0, false, 30, 18},
      {2, true, 0, true, 24, 22},
      {2, true, 0, true, 15, 11},
      {2, true, 0, true, 40, 34},
      {2, true, 0, true, 30, 28},
      // the ladder's step is raised to the minimum
      {0, true, 12, false, 10, 12},
  };
  for (const LadderCase& c : cases) {
    ui_text_scale() = c.scale;
    ui_compact_flag() = c.compact;
    ui_min_text_size() = c.min_size;
    const ui::FontId id = c.display ? display_font(c.asked) : body_font(c.asked);
    EXPECT_FLOAT_EQ(id.size, c.expected) << (c.display ? "display " : "body ") << c.asked << " at scale " << c.scale
                                         << (c.compact ? " compact" : "");
    EXPECT_EQ(id.family, c.display ? display_family() : body_family());
  }
}

TEST_F(Cells, NotANumberGivesWayToTheOtherSize) {
  ui_min_text_size() = std::numeric_limits<f32>::quiet_NaN();
  EXPECT_FLOAT_EQ(body_font(13).size, 13);
  ui_min_text_size() = 12;
  EXPECT_FLOAT_EQ(body_font(std::numeric_limits<f32>::quiet_NaN()).size, 12);
  ui_min_text_size() = 0;
  ui_text_scale() = std::numeric_limits<f32>::quiet_NaN();
  EXPECT_FLOAT_EQ(display_font(23).size, 23);
}

TEST_F(Cells, SerifHasNoLadderButHonoursTheMinimum) {
  ui_text_scale() = 2;
  ui_compact_flag() = true;
  EXPECT_FLOAT_EQ(serif_font(17.3f).size, 17.3f);
  ui_min_text_size() = 20;
  EXPECT_FLOAT_EQ(serif_font(17.3f).size, 20);
  EXPECT_EQ(serif_font(1).family, serif_family());
}

TEST_F(Cells, FontForStyleUsesTheRoleSizeAndFont) {
  const ui::FontId body_touch = font_for_style(TEXT_BODY, true, 2);
  EXPECT_FLOAT_EQ(body_touch.size, 30);
  EXPECT_EQ(body_touch.family, body_family());
  const ui::FontId heading = font_for_style(TEXT_HEADING, false, 2);
  EXPECT_FLOAT_EQ(heading.size, 16);
  EXPECT_EQ(heading.family, display_family());
  EXPECT_EQ(font_for_style(TEXT_CAPTION, false, 1).family, display_family());
  EXPECT_FLOAT_EQ(font_for_style(TEXT_SMALL, true, 1).size, 13);
}

TEST_F(Cells, ScopesRestoreTheirCell) {
  ui_text_scale() = 0.5f;
  {
    CellScope<f32> scope(ui_text_scale(), 2);
    EXPECT_FLOAT_EQ(ui_text_scale(), 2);
    CellScope<bool> compact(ui_compact_flag(), true);
    EXPECT_TRUE(ui_compact_flag());
  }
  EXPECT_FLOAT_EQ(ui_text_scale(), 0.5f);
  EXPECT_FALSE(ui_compact_flag());
}

TEST(UiMetricsTouch, ScalesClampsAndRoundsTheMargins) {
  EXPECT_EQ(UiMetrics::touch(5), UiMetrics::touch(3));
  EXPECT_EQ(UiMetrics::touch(0.2f), UiMetrics::touch(0.5f));
  const UiMetrics half = UiMetrics::touch(0.5f);
  EXPECT_EQ(half.panel_margin, 7);
  EXPECT_EQ(half.panel_margin_y, 6);
  const UiMetrics t = UiMetrics::touch(1.25f);
  EXPECT_FLOAT_EQ(t.interact_width, 55);
  EXPECT_FLOAT_EQ(t.body_text_size, 18.75f);
  EXPECT_FLOAT_EQ(t.min_text_size, 15);
  EXPECT_EQ(t.panel_margin, 18);    // 17.5 rounds away from zero
  EXPECT_EQ(t.panel_margin_y, 15);  // 15
  EXPECT_TRUE(t.is_touch);
  const UiMetrics d = UiMetrics::desktop();
  EXPECT_FALSE(d.is_touch);
  EXPECT_FLOAT_EQ(d.interact_width, 40);
  EXPECT_FLOAT_EQ(d.heading_text_size, 20);
  EXPECT_EQ(d.panel_margin, 12);
  EXPECT_EQ(d.panel_margin_y, 10);
}

class MetricsInContext : public Cells {
 protected:
  ui::Context ctx;
  // A mark that only a style write removes.
  void mark_styles() {
    ctx.all_styles_mut([](ui::Style& s) { s.spacing.item_spacing = {1, 1}; });
  }
  bool marked(ui::Theme t) const { return ctx.style_of(t).spacing.item_spacing == ui::Vec2{1, 1}; }
};

TEST_F(MetricsInContext, StylesAreWrittenOnlyWhenTheMetricsChange) {
  EXPECT_FALSE(ui_metrics(ctx).has_value());
  mark_styles();
  // First desktop record: stored, styles untouched.
  set_ui_metrics(ctx, UiMetrics::desktop());
  EXPECT_EQ(ui_metrics(ctx), UiMetrics::desktop());
  EXPECT_TRUE(marked(ui::Theme::Dark));
  // The same record again: nothing written.
  set_ui_metrics(ctx, UiMetrics::desktop());
  EXPECT_TRUE(marked(ui::Theme::Dark));
  EXPECT_TRUE(marked(ui::Theme::Light));
  // Touch: stored and written into both styles.
  set_ui_metrics(ctx, UiMetrics::touch(2));
  EXPECT_EQ(ui_metrics(ctx), UiMetrics::touch(2));
  EXPECT_FLOAT_EQ(ui_min_text_size(), 24);
  for (ui::Theme t : {ui::Theme::Dark, ui::Theme::Light}) {
    const ui::Style& s = ctx.style_of(t);
    EXPECT_EQ(s.spacing.item_spacing, (ui::Vec2{16, 16}));
    EXPECT_EQ(s.spacing.button_padding, (ui::Vec2{28, 20}));
    EXPECT_EQ(s.spacing.interact_size, (ui::Vec2{88, 88}));
    EXPECT_FLOAT_EQ(s.interaction.interact_radius, 24);
    EXPECT_FLOAT_EQ(s.text_font(ui::TextStyle::Body).size, 30);
    EXPECT_FLOAT_EQ(s.text_font(ui::TextStyle::Small).size, 26);
    EXPECT_FLOAT_EQ(s.text_font(ui::TextStyle::Heading).size, 40);
    EXPECT_EQ(s.text_font(ui::TextStyle::Heading).family, display_family());
  }
  // Back to desktop: written again, the desktop spacing restored; the minimum too.
  mark_styles();
  set_ui_metrics(ctx, UiMetrics::desktop());
  EXPECT_FALSE(marked(ui::Theme::Dark));
  EXPECT_EQ(ctx.style().spacing.item_spacing, (ui::Vec2{8, 6}));
  EXPECT_FLOAT_EQ(ctx.style().text_font(ui::TextStyle::Body).size, 13);
  EXPECT_FLOAT_EQ(ui_min_text_size(), 0);
}

TEST_F(MetricsInContext, AFirstRecordThatIsNotDesktopIsWritten) {
  mark_styles();
  UiMetrics m = UiMetrics::desktop();
  m.item_spacing_x = 9;
  set_ui_metrics(ctx, m);
  EXPECT_EQ(ctx.style().spacing.item_spacing, (ui::Vec2{9, 6}));
}

TEST_F(MetricsInContext, InstallStyleClampsTheMenuMargins) {
  ui::Style s = ui::Style::dark();
  install_style(300, -300, s);
  EXPECT_EQ(s.spacing.menu_margin, (ui::Margin{127, 127, -128, -128}));
  install_style(12.5f, 7.4f, s);
  EXPECT_EQ(s.spacing.menu_margin, (ui::Margin{13, 13, 7, 7}));
  EXPECT_FALSE(s.interaction.selectable_labels);
  EXPECT_EQ(s.spacing.item_spacing, (ui::Vec2{8, 6}));
  EXPECT_EQ(s.spacing.button_padding, (ui::Vec2{12, 6}));
  EXPECT_FLOAT_EQ(s.spacing.interact_size.x, 40);  // the width keeps its default
  EXPECT_FLOAT_EQ(s.spacing.interact_size.y, 28);
}

TEST_F(MetricsInContext, HoldRecordsLiveUnderTheWidgetsKey) {
  const ui::Id a = hold_key(ui::Id::make("slider").with("minus"));
  const ui::Id b = hold_key(ui::Id::make("slider").with("plus"));
  EXPECT_FALSE(get_hold_record(ctx, a));
  store_hold_record(ctx, a, {1.5, 2.0});
  EXPECT_EQ(get_hold_record(ctx, a), (HoldRecord{1.5, 2.0}));
  EXPECT_FALSE(get_hold_record(ctx, b));
  store_hold_record(ctx, a, {1.5, 2.25});
  EXPECT_EQ(get_hold_record(ctx, a)->last_repeat, 2.25);
  remove_hold_record(ctx, a);
  EXPECT_FALSE(get_hold_record(ctx, a));
}

}  // namespace
}  // namespace wq::ui
