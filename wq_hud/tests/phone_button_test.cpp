// The phone's own buttons: the outline each style shows, released and held.
#include <gtest/gtest.h>

#include "wq_hud/phone/look.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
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

}  // namespace
}  // namespace wq::hud::phone
