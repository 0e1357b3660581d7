// The phone's own buttons: the outline each style shows, released and held.
#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "wq_hud/phone/look.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud::phone {
namespace {

TEST(PhoneButton, PlainShowsItsOutlineOnlyWhilePressed) {
  // Count the outlines painted for the button under each style, released and held.
  const auto outlines = [](u8 style, bool held) {
    ui::testing::Harness h({200, 100});
    const ui::Rect r{{20, 20}, {120, 60}};
    usize strokes = 0;
    for (int i = 0; i < 3; ++i) {
      if (held && i == 1) {  // pressed once the button is known to the pointer
        h.move(r.center());
        h.press(r.center());
      }
      h.frame([&](ui::Ui& ui) {
        phone_button(ui, r, ui::Id::make("b"), 255, "", style, ui::body_font(13), false, 1);
        strokes = 0;
        for (const ui::ClippedShape& s : ui.ctx().graphics().list(ui.layer_id()))
          if (const auto* rect = std::get_if<ui::RectShape>(&s.shape); rect && !rect->stroke.is_empty()) ++strokes;
      });
    }
    return strokes;
  };
  EXPECT_EQ(outlines(0, false), 0u);
  EXPECT_EQ(outlines(0, true), 1u);
  for (u8 style = 1; style <= 4; ++style) {
    EXPECT_EQ(outlines(style, false), 1u) << int{style};
    EXPECT_EQ(outlines(style, true), 1u) << int{style};
  }
}

TEST(PhoneButton, WidthWithAndWithoutIconAndTheTouchMinimum) {
  ui::testing::Harness h({400, 100});
  h.frame([&](ui::Ui& ui) {
    const ui::Painter& p = ui.painter();
    const ui::FontId font = ui::body_font(13);
    const f32 label = p.ctx().layout_no_wrap("Build", font, TEXT)->size().x;
    struct Case {
      bool icon;
      std::string_view label;
      f32 s;
      f32 want;
    };
    const Case cases[] = {
        {true, "", 1, 50},                       // the icon alone: no gap after it
        {true, "", 2, 100},
        {false, "", 1, 44},                      // the touch minimum
        {false, "", 2.6f, 44 * 2.6f},
        {false, "Build", 1, std::max(28 + label, 44.0f)},
        {true, "Build", 1, 14 + 22 + 7 + label + 14},
        {true, "Build", 2, (14 + 22 + 7 + 14) * 2 + label},
    };
    for (const Case& c : cases)
      EXPECT_NEAR(phone_button_width(p, c.icon, c.label, font, c.s), c.want, 1e-3) << c.icon << " " << c.label << " " << c.s;
  });
}

TEST(PhoneButton, EllipsizedRowKeepsAFittingTextWholeAndTakesAtLeastOnePoint) {
  ui::testing::Harness h({400, 100});
  h.frame([&](ui::Ui& ui) {
    const ui::Painter& p = ui.painter();
    const ui::FontId font = ui::body_font(13);
    const auto whole = layout_row_ellipsized(p, "Ready", font, TEXT, 300);
    EXPECT_EQ(whole->text(), "Ready");
    EXPECT_FALSE(whole->elided);
    const auto cut = layout_row_ellipsized(p, "A rather long line of the phone bar", font, TEXT, 60);
    EXPECT_EQ(cut->rows.size(), 1u);
    EXPECT_TRUE(cut->elided);
    EXPECT_TRUE(cut->text().ends_with("\u2026"));
    for (const f32 w : {0.5f, 0.0f, -4.0f}) {
      const auto tiny = layout_row_ellipsized(p, "Ready", font, TEXT, w);
      EXPECT_EQ(tiny->job->wrap.max_width, 1.0f) << w;
      EXPECT_EQ(tiny->rows.size(), 1u) << w;
    }
  });
}

}  // namespace
}  // namespace wq::hud::phone
