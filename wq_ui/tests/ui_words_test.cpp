// Touch wording and hover texts: the phrase table rewrites mouse and keyboard
// phrases in the touch layout; hover texts use it and show only on enabled
// widgets.
#include <gtest/gtest.h>

#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/hover.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/widgets/touch_note.h"
#include "wq_ui/widgets/words.h"

namespace wq::ui {
namespace {

using ui::testing::Harness;

const ui::Color32 LIGHT = ui::Color32::from_rgb(242, 244, 248);

TEST(TouchWording, Rewrites) {
  struct Case {
    const char* text;
    const char* touch;
  };
  const Case cases[] = {
      {"Right-click a country to inspect it, R for the list", "Long-press a country to inspect it"},
      {"Close (Esc)", "Close"},
      {"Click your land to walk him there.", "Tap your land to walk him there."},
      {"Esc or a right click puts it back", "X puts it back"},
      {"Shift-wheel changes the share", "the share chip changes the share"},
      {"clicks, clicked, clicking and click", "taps, tapped, tapping and tap"},
      {"clickable stays", "clickable stays"},
      {"CLICK, Click, cLick", "TAP, Tap, cLick"},
      {"Hover the mouse wheel over the cursor", "Hold the finger pinch over the reticle"},
      {"Attack \u00B7 Esc aborts", "Attack"},
      {"Launch \u2014 Esc to cancel", "Launch"},
      {"double-click to zoom", "double-tap to zoom"},
      {"caf\u00E9click stays", "caf\u00E9click stays"},  // a letter beyond ASCII is part of the word
      {"\u00ABclick\u00BB", "\u00ABtap\u00BB"},          // quotation marks are not
  };
  for (const Case& c : cases) {
    EXPECT_EQ(touch_wording(true, c.text).text(), c.touch) << c.text;
    const Wording off = touch_wording(false, c.text);
    EXPECT_EQ(off.text(), c.text);
    EXPECT_FALSE(off.is_new());
  }
  // No phrase at all: the text itself, not a copy; a phrase only inside words: a copy, same content.
  const std::string plain = "Nothing to change here";
  const Wording same = touch_wording(true, plain);
  EXPECT_FALSE(same.is_new());
  EXPECT_EQ(same.text().data(), plain.data());
  const Wording inside = touch_wording(true, "clickable");
  EXPECT_TRUE(inside.is_new());
  EXPECT_EQ(inside.text(), "clickable");
}

class HoverTexts : public ::testing::Test {
 protected:
  HoverTexts() {
    install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR));
    h.runner().set_time_step(0.3);
    h.move({30, 20});
  }
  ~HoverTexts() override { touch_layout_flag() = false; }

  // Frames with a widget carrying the hover text; the tooltip's text, or none.
  std::optional<std::string> shown(const std::string& text, bool enabled = true) {
    for (int i = 0; i < 4; ++i) {
      h.frame([&](ui::Ui& ui) {
        ui.add_enabled_ui(enabled, [&](ui::Ui& inner) {
          const ui::Response r = inner.interact(ui::Rect{{10, 10}, {60, 40}}, ui::Id::make("w"), ui::Sense::click());
          const ui::Response back = hover_text(r, text);
          EXPECT_EQ(back.id(), r.id());
        });
      });
    }
    for (const ui::WidgetReport& w : h.last().platform_output.widgets) {
      if (w.layer.order == ui::Order::Tooltip) return w.info.label;
    }
    return std::nullopt;
  }
  Harness h;
};

TEST_F(HoverTexts, ShowOnEnabledWidgetsInTheLayoutsWording) {
  EXPECT_EQ(shown("Right-click to inspect"), "Right-click to inspect");
  touch_layout_flag() = true;
  EXPECT_EQ(shown("Right-click to inspect"), "Long-press to inspect");
  EXPECT_EQ(shown("Right-click to inspect", false), std::nullopt);
  EXPECT_EQ(shown(""), std::nullopt);
}

// The tooltip's body is one label in the body font at 12, as wide as its text.
TEST_F(HoverTexts, TheTooltipHoldsOneLabelInTheSmallBodyFont) {
  ASSERT_EQ(shown("Right-click to inspect"), "Right-click to inspect");
  const ui::WidgetReport* tip = nullptr;
  for (const ui::WidgetReport& w : h.last().platform_output.widgets)
    if (w.layer.order == ui::Order::Tooltip) tip = &w;
  ASSERT_NE(tip, nullptr);
  const ui::Vec2 want =
      h.ctx().layout_no_wrap("Right-click to inspect", body_font(12), ui::Color32::from_rgb(196, 204, 222))->size();
  EXPECT_NEAR(tip->rect.height(), want.y, 0.01f);
  EXPECT_NEAR(tip->rect.width(), want.x, 0.01f);
}

TEST_F(HoverTexts, TheThreeFormsAgree) {
  std::vector<std::string> texts;
  const std::string kept = "Close (Esc)";
  touch_layout_flag() = true;
  for (int form = 0; form < 3; ++form) {
    for (int i = 0; i < 4; ++i) {
      h.frame([&](ui::Ui& ui) {
        const ui::Response r = ui.interact(ui::Rect{{10, 10}, {60, 40}}, ui::Id::make("w"), ui::Sense::click());
        if (form == 0) hover_text(r, "Close (Esc)");
        if (form == 1) hover_text_string(r, kept);
        if (form == 2) hover_text_owned(r, std::string("Close (Esc)"));
      });
    }
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.layer.order == ui::Order::Tooltip) texts.push_back(w.info.label);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"Close", "Close", "Close"}));
}

// The note a finger reads in place of the hover text: only with touch input,
// at 13 points scaled with the touch row height, even for an empty text.
TEST_F(HoverTexts, TheTouchNoteLine) {
  struct Case {
    const char* name;
    bool touch;
    std::optional<f32> scale;  // the touch metrics' scale, none: no metrics
    std::string text;
    std::optional<f32> size;  // none: no line
  };
  const std::vector<Case> cases = {
      {"a mouse, even for a long text", false, 2.0f, std::string(200, 'x'), std::nullopt},
      {"touch without touch metrics", true, std::nullopt, "Build a port first", 13.0f},
      {"touch at twice the scale", true, 2.0f, "Build a port first", 26.0f},
      {"an empty text", true, 1.0f, "", 13.0f},
  };
  for (const Case& c : cases) {
    std::optional<f32> height;
    f32 want = 0;
    h.frame([&](ui::Ui& ui) {
      ui::Context& ctx = ui.ctx();
      if (c.scale) set_ui_metrics(ctx, UiMetrics::touch(*c.scale));
      else ctx.data().remove<UiMetrics>(ui_metrics_id());
      set_touch_input_flag(ctx, c.touch);
      if (c.size) want = ctx.layout_no_wrap(c.text, body_font(*c.size), LIGHT)->size().y;
      touch_note_line(ui, c.text);
    });
    for (const ui::WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == ui::WidgetType::Label && w.info.label == c.text) height = w.rect.height();
    ASSERT_EQ(height.has_value(), c.size.has_value()) << c.name;
    if (c.size) {
      EXPECT_FLOAT_EQ(*height, want) << c.name;
    }
  }
}

TEST_F(HoverTexts, LineHeights) {
  f32 body12 = 0, line = 0, scaled = 0, factor_twice = 0;
  h.settle([&](ui::Ui& ui) {
    ui::Context& ctx = ui.ctx();
    body12 = ctx.layout_no_wrap("Ag", body_font(12), LIGHT)->size().y;
    line = font_line_height(ctx, false, 2, TEXT_SMALL);
    scaled = font_line_height(ctx, true, 2, TEXT_SMALL);
    factor_twice = ctx.layout_no_wrap("Ag", body_font(26), LIGHT)->size().y;
  });
  EXPECT_EQ(line, body12);
  EXPECT_EQ(scaled, factor_twice);
}

}  // namespace
}  // namespace wq::ui
