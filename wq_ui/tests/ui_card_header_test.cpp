// The card header's title line (kept at 16 while the room holds it, else
// shortened at 13 with both lines in its hover text) and the stat tiles' body.
#include <gtest/gtest.h>

#include <vector>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/card_header.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

TEST(CardHeader, TheTitleShrinksOnlyPastItsRoom) {
  testing::Harness h({800, 200});
  install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR));
  // The width that leaves the title exactly its own room: the controls, one spacing and the title.
  f32 exact = 0;
  for (int i = 0; i < 3; ++i)  // the fonts baked first
    h.frame([&](Ui& ui) {
      const f32 spacing = ui.spacing().item_spacing.x;
      const f32 title = ui.painter().layout_no_wrap("AIRPORT", display_font(16), LIGHT_TEXT)->size().x;
      exact = header_button_room(spacing, false, 0) + spacing + title;
    });
  const auto title_width = [&](f32 width) {
    f32 drawn = 0;
    for (int i = 0; i < 2; ++i)
      h.frame([&](Ui& ui) {
        ui.allocate_ui_at_rect(Rect::from_min_size({0, 0}, {width, 100}),
                               [&](Ui& inner) { header_with_chips(inner, "Airport", "Planes and their wings", {}, {}); });
      });
    for (const WidgetReport& w : h.last().platform_output.widgets)
      if (w.info.typ == WidgetType::Label && w.info.label.starts_with("AIRPOR")) drawn = w.rect.width();
    return drawn;
  };
  const f32 at_room = title_width(exact);
  const f32 past_room = title_width(exact - 1);
  ASSERT_GT(at_room, 0);
  ASSERT_GT(past_room, 0);
  EXPECT_GT(at_room, past_room) << "16 at its room, 13 one point past it";
}

TEST(StatTiles, AnEmptyListDrawsNothing) {
  testing::Harness h({400, 200});
  bool drew = true;
  h.frame([&](Ui& ui) {
    const usize shapes = ui.ctx().graphics().list(ui.layer_id()).size();
    EXPECT_TRUE(stat_tiles_body(ui, {}, false).empty());
    drew = ui.ctx().graphics().list(ui.layer_id()).size() != shapes;
  });
  EXPECT_FALSE(drew);
}

}  // namespace
}  // namespace wq::ui
