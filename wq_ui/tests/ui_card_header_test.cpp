// The card header's title line (kept at 16 while the room holds it, else
// shortened at 13 with both lines in its hover text), the stat tiles' body and
// the round close button.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/card_header.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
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

// The chips are section headings, on the title's line when they fit and on a
// line of their own when they do not.
TEST(CardHeader, TheChipsAreSectionHeadings) {
  const std::vector<HeaderChip> chips{{"CONTESTED", ALERT_RED, std::nullopt}, {"FIGHTERS", LIGHT_TEXT, "Wings"}};
  for (const f32 width : {800.0f, 200.0f}) {
    testing::Harness h({800, 200});
    install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR));
    for (int i = 0; i < 2; ++i)
      h.frame([&](Ui& ui) {
        ui.allocate_ui_at_rect(Rect::from_min_size({0, 0}, {width, 100}),
                               [&](Ui& inner) { header_with_chips(inner, "Airport", "", {}, chips); });
      });
    const WidgetReport* title = h.report(WidgetType::Label, "AIRPORT");
    ASSERT_NE(title, nullptr) << width;
    for (const HeaderChip& chip : chips) {
      const WidgetReport* drawn = h.report(WidgetType::Label, chip.text);
      ASSERT_NE(drawn, nullptr) << chip.text;
      EXPECT_FLOAT_EQ(drawn->rect.width(), tag_width(h.ctx(), chip.text)) << chip.text;
      EXPECT_FLOAT_EQ(drawn->rect.height(), h.ctx().layout_no_wrap("A", display_font(11), LIGHT_TEXT)->size().y + 6)
          << chip.text;
      EXPECT_EQ(drawn->rect.min.y > title->rect.max.y, width < 400) << chip.text << " at " << width;
    }
  }
}

TEST(CardHeader, TheControlsOnlySetTheirFlags) {
  testing::Harness h({400, 200});
  HeaderClicks clicks{.help = true, .close = true};
  const auto draw = [&] { h.frame([&](Ui& ui) { ui.horizontal([&](Ui& row) { how_it_works_header(row, 26, clicks); }); }); };
  draw();
  EXPECT_TRUE(clicks.help && clicks.close) << "nothing clicked clears nothing";
  const WidgetReport* mark = h.report(WidgetType::Button, "?");
  ASSERT_NE(mark, nullptr);
  const WidgetReport* cross = h.report(WidgetType::Button, "Close");
  ASSERT_TRUE(cross);
  EXPECT_LT(cross->rect.min.x, mark->rect.min.x) << "the close cross comes first in the row, then the mark";
  const Pos2 at = mark->rect.center();
  clicks = {};
  h.move(at);
  h.press(at);
  draw();
  h.release(at);
  draw();
  EXPECT_TRUE(clicks.help);
  EXPECT_FALSE(clicks.close);
}

// The two controls end inside the row, as far from its right edge on touch,
// where each takes the interaction height's tap area round its disc, as on the
// desktop.
TEST(CardHeader, TheControlsEndInsideTheRow) {
  std::vector<f32> ends;
  for (const bool touch : {false, true}) {
    testing::Harness h({800, 200});
    install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR));
    for (int i = 0; i < 3; ++i)
      h.frame([&](Ui& ui) {
        set_ui_metrics(ui.ctx(), touch ? UiMetrics::touch(1) : UiMetrics::desktop());
        ui.allocate_ui_at_rect(Rect::from_min_size({0, 0}, {360, 100}),
                               [&](Ui& inner) { header_with_chips(inner, "The Bunker", "", {}, {}); });
      });
    const WidgetReport* mark = h.report(WidgetType::Button, "?");
    ASSERT_NE(mark, nullptr) << touch;
    EXPECT_LE(mark->rect.max.x, 360) << touch;
    ends.push_back(mark->rect.max.x);
    const WidgetReport* cross = h.report(WidgetType::Button, "Close");
    ASSERT_NE(cross, nullptr) << touch;
    EXPECT_LT(cross->rect.max.x, mark->rect.min.x) << touch;
  }
  EXPECT_FLOAT_EQ(ends[1], ends[0]);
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

TEST(StatTiles, TheRowWrapsOnlyInTheTouchLayout) {
  const std::vector<StatRow> rows{{.value = "1200", .label = "Troops"},
                                  {.value = "340", .label = "Gold"},
                                  {.value = "75", .label = "Ports"},
                                  {.value = "9", .label = "Cities"}};
  for (const bool touch : {false, true}) {
    testing::Harness h({200, 400});
    StatRowOutput out;
    h.settle([&](Ui& ui) {
      set_ui_metrics(ui.ctx(), touch ? UiMetrics::touch(1) : UiMetrics::desktop());
      out = stat_row(ui, rows);
    });
    ASSERT_EQ(out.tiles.size(), rows.size()) << touch;
    bool below = false;
    for (const Response& t : out.tiles) below |= t.rect().min.y > out.tiles.front().rect().max.y;
    // Four tiles pass 200 points: the desktop keeps them on one line, the touch layout starts a second.
    EXPECT_EQ(below, touch);
  }
}

}  // namespace
}  // namespace wq::ui

namespace wq::ui {
namespace {

TEST(CloseButton, TouchSizingRaisesTheTapAreaNotTheGlyph) {
  struct Case {
    bool touch;
    f32 hit;
  };
  for (const Case c : {Case{true, 44}, Case{false, 20}}) {
    testing::Harness h({200, 200});
    Response r;
    usize discs = 0;
    f32 disc_radius = 0;
    h.frame([&](Ui& ui) {
      set_ui_metrics(ui.ctx(), c.touch ? UiMetrics::touch(1) : UiMetrics::desktop());
      r = close_button(ui, 20);
      for (const ClippedShape& s : ui.ctx().graphics().list(ui.layer_id()))
        if (const auto* circle = std::get_if<CircleShape>(&s.shape); circle && circle->fill.a > 0) {
          ++discs;
          disc_radius = circle->radius;
        }
    });
    EXPECT_FLOAT_EQ(r.rect().width(), c.hit) << c.touch;
    EXPECT_EQ(discs, 1u) << c.touch;
    EXPECT_FLOAT_EQ(disc_radius, 10) << c.touch;
    ASSERT_TRUE(h.report(WidgetType::Button, "Close")) << c.touch;
  }
}

TEST(CardHeader, SelectablesAreDescribedByTheirTextOrValue) {
  testing::Harness h({400, 200});
  struct Case {
    f64 value;
    bool selected;
    const char* label;
  };
  const Case cases[] = {{2, true, "2"}, {0.5, false, "0.5"}, {1'000'000, true, "1000000"}, {-3.25, false, "-3.25"}};
  for (const Case& c : cases) {
    h.frame([&](Ui& ui) {
      const Response r = ui.allocate_exact_size({40, 20}, Sense::click()).second;
      describe_selectable_value(r, c.selected, c.value);
    });
    const WidgetReport* w = h.report(WidgetType::SelectableLabel, c.label);
    ASSERT_TRUE(w) << c.label;
    EXPECT_EQ(w->info.selected, std::optional<bool>(c.selected)) << c.label;
  }
  h.frame([&](Ui& ui) { describe_selectable(ui.allocate_exact_size({40, 20}, Sense::click()).second, false, "Easy"); });
  const WidgetReport* easy = h.report(WidgetType::SelectableLabel, "Easy");
  ASSERT_TRUE(easy);
  EXPECT_EQ(easy->info.selected, std::optional<bool>(false));
}

}  // namespace
}  // namespace wq::ui
