// The toolkit's chips and the stat chip: sizes, looks and what they report.
#include <gtest/gtest.h>

#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/chips.h"
#include "wq_ui/widgets/galleys.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

using testing::Harness;

// The rectangle a body's first response covers, after the fonts settle.
Rect drawn(Harness& h, const std::function<Response(Ui&)>& body) {
  Rect r;
  h.settle([&](Ui& ui) { r = body(ui).rect(); });
  return r;
}

TEST(StatChip, ItsWidthFollowsTheDigitCountNotTheDigits) {
  Harness h;
  auto width = [&](std::string_view value, std::optional<StatChange> change = std::nullopt) {
    return drawn(h, [&](Ui& ui) { return stat_chip(ui, 28, 8, IconKind::Coin, LIGHT_TEXT, value, LIGHT_TEXT, change); })
        .width();
  };
  EXPECT_EQ(width("7"), width("9"));
  EXPECT_EQ(width("1.2K"), width("8.8K"));
  EXPECT_GT(width("10"), width("9"));
  // A change takes 6 and its width, 12 more with the up mark (drawn as a triangle).
  const f32 plain = width("7");
  const f32 five = width("7", StatChange{"5", LIGHT_TEXT});
  const f32 marked = width("7", StatChange{"\u25b2\u25b25", LIGHT_TEXT});
  EXPECT_GT(five, plain + 6);
  EXPECT_FLOAT_EQ(marked, five + 12);
  // Without touch metrics it is 30 tall; with them, their height.
  EXPECT_EQ(drawn(h, [](Ui& ui) { return stat_chip(ui, 28, 8, IconKind::Coin, LIGHT_TEXT, "7", LIGHT_TEXT); }).height(),
            30);
  EXPECT_EQ(
      drawn(h, [](Ui& ui) { return stat_chip(ui, 28, 8, IconKind::Coin, LIGHT_TEXT, "7", LIGHT_TEXT, {}, 44); })
          .height(),
      44);
  // Stored touch metrics give their chip height; the desktop ones leave it at 30.
  const UiMetrics touch = UiMetrics::touch(1.5f);
  h.settle([&](Ui& ui) { set_ui_metrics(ui.ctx(), touch); });
  EXPECT_EQ(drawn(h, [](Ui& ui) { return stat_chip(ui, 28, 8, IconKind::Coin, LIGHT_TEXT, "7", LIGHT_TEXT); }).height(),
            touch.stat_box_height);
  h.settle([&](Ui& ui) { set_ui_metrics(ui.ctx(), UiMetrics::desktop()); });
  EXPECT_EQ(drawn(h, [](Ui& ui) { return stat_chip(ui, 28, 8, IconKind::Coin, LIGHT_TEXT, "7", LIGHT_TEXT); }).height(),
            30);
}

TEST(StatChip, UpMarksAndDigits) {
  struct Case {
    std::string_view text;
    bool up;
    std::string_view rest;
  };
  for (const Case c : {Case{"\u25b2\u25b25", true, "5"}, Case{"+5/s", false, "+5/s"}, Case{"\u25b2", true, ""},
                       Case{"5\u25b2", false, "5\u25b2"}}) {
    EXPECT_EQ(strip_up_marks(c.text), std::pair(c.up, c.rest)) << c.text;
  }
  EXPECT_EQ(zero_digits("12.3K +9"), "00.0K +0");
}

TEST(Chips, TheirSizes) {
  Harness h;
  struct Case {
    std::string_view name;
    ChipSpec spec;
    std::optional<Vec2> size;  // exact, when the case fixes it
    f32 height;
  };
  const Case cases[] = {
      {"fixed", {.label = "x", .fixed_size = std::pair(50.0f, 20.0f)}, Vec2{50, 20}, 20},
      {"chip", {.label = "Classic"}, std::nullopt, 30},
      {"touch chip", {.scale = 1.5f, .label = "i"}, std::nullopt, 66},
  };
  for (const Case& c : cases) {
    Vec2 size;
    h.settle([&](Ui& ui) { size = measure_themed_button(ui.painter(), c.spec); });
    if (c.size) {
      EXPECT_EQ(size, *c.size) << c.name;
    }
    EXPECT_EQ(size.y, c.height) << c.name;
  }
  // A touch chip is at least 44 x scale wide; a lock or a dot widens a chip.
  Vec2 narrow, locked, dotted, plain;
  h.settle([&](Ui& ui) {
    narrow = measure_themed_button(ui.painter(), {.scale = 1.5f, .label = "i"});
    plain = measure_themed_button(ui.painter(), {.label = "Classic"});
    locked = measure_themed_button(ui.painter(), {.lock = ChipLock{}, .label = "Classic"});
    dotted = measure_themed_button(ui.painter(), {.dot = true, .label = "Classic"});
  });
  EXPECT_EQ(narrow.x, 66);
  EXPECT_EQ(locked.x, plain.x + 12 + 8);
  EXPECT_EQ(dotted.x, plain.x + 12 + 8);
}

TEST(Chips, TheirLooks) {
  const Color32 gold = Color32::from_rgb(255, 205, 82);
  struct Case {
    std::string_view name;
    ChipSpec spec;
    bool hovered;
    ChipPaint paint;
  };
  const Case cases[] = {
      {"locked", {.lock = ChipLock{}, .label = "a"}, true, {std::nullopt, std::nullopt, DIM_TEXT, 8}},
      {"idle", {.label = "a"}, false, {Color32::from_rgb(30, 37, 54), std::nullopt, LIGHT_TEXT, 8}},
      {"hovered", {.label = "a"}, true,
       {Color32::from_rgb(30, 37, 54), Stroke{1, Color32::from_rgb(196, 204, 222)}, LIGHT_TEXT, 8}},
      {"selected", {.selected = 1, .label = "a"}, false, {Color32::from_rgb(30, 37, 54), Stroke{1.5f, gold}, gold, 8}},
      {"selected on touch", {.scale = 2, .selected = 1, .label = "a"}, false,
       {Color32::from_rgb(30, 37, 54), Stroke{2, gold}, gold, 16}},
      {"tag 3", {.style = ChipStyle::Tag, .selected = 3, .label = "a"}, false,
       {std::nullopt, Stroke{1, Color32::from_rgb(255, 92, 92)}, Color32::from_rgb(255, 92, 92), 6}},
      {"inert", {.style = ChipStyle::Inert, .label = "a"}, true, {DARK_FILL, Stroke{1, RIM}, DIM_TEXT, 6}},
  };
  for (const Case& c : cases) EXPECT_EQ(chip_paint(c.spec, c.hovered, false, 0), c.paint) << c.name;
}

TEST(Chips, OnlyTheChipStyleTakesClicksAndTagsAreUpperCase) {
  Harness h;
  bool clicked = false;
  auto body = [&](Ui& ui) {
    clicked |= lit_chip(ui, {.label = "Classic"}).clicked();
    lit_chip(ui, {.style = ChipStyle::Tag, .label = "can continue"});
  };
  h.settle(body);
  const WidgetReport* chip = h.report(WidgetType::SelectableLabel, "Classic");
  ASSERT_TRUE(chip);
  ASSERT_TRUE(h.report(WidgetType::Label, "CAN CONTINUE"));
  const Pos2 at = chip->rect.center();
  h.click(at, body);
  EXPECT_TRUE(clicked);
}

// Where the painter puts a row's label (and its dot): centred as one group
// without a trailer, from the padding with one.
TEST(Chips, ARowWithoutTrailerCentresItsLabelAndDot) {
  Harness h;
  const Rect rect = Rect::from_min_size({100, 50}, {200, 30});
  struct Case {
    std::string_view name;
    ChipSpec spec;
    bool centred;
  };
  const Case cases[] = {
      {"label alone", {.label = "Classic"}, true},
      {"dot and label", {.dot = true, .label = "Classic"}, true},
      {"padlock", {.lock = ChipLock{}, .label = "Classic"}, false},
  };
  for (const Case& c : cases) {
    std::optional<Rect> text;
    std::optional<f32> dot_left;
    h.settle([&](Ui& ui) {
      const LayerId layer{Order::Foreground, Id::make("chip_row")};
      Painter p(ui.ctx(), layer, ui.ctx().screen_rect());
      const ChipPaint look = paint_chip_row(p, rect, c.spec, chip_paint(c.spec, false, false, 0));
      EXPECT_EQ(look, chip_paint(c.spec, false, false, 0)) << c.name << ": the colours come back unchanged";
      for (const ClippedShape& s : ui.ctx().graphics().take(layer)) {
        if (const auto* t = std::get_if<TextShape>(&s.shape); t && !text) text = Rect::from_min_size(t->pos, t->galley->size());
        if (const auto* d = std::get_if<CircleShape>(&s.shape)) dot_left = d->center.x - d->radius;
      }
    });
    ASSERT_TRUE(text) << c.name;
    if (!c.centred) {
      EXPECT_FLOAT_EQ(text->min.x, rect.min.x + 9) << c.name;
      continue;
    }
    const f32 left = dot_left.value_or(text->min.x);
    if (c.spec.dot) {
      EXPECT_FLOAT_EQ(text->min.x, left + 12 + 8) << c.name;
    }
    EXPECT_NEAR((left + text->max.x) / 2, rect.center().x, 1e-3) << c.name;
  }
}

// A row's trailer stands at its right end inset by the padding, and its dot is
// painted in the dot colour at alpha 90.
TEST(Chips, TheTrailerInsetByThePaddingAndTheFaintDot) {
  Harness h;
  const Rect rect = Rect::from_min_size({100, 50}, {200, 30});
  struct Case {
    std::string_view name;
    std::optional<f32> padding;
    f32 inset;
  };
  for (const Case& c : {Case{"the default padding", std::nullopt, 9}, Case{"a padding of 14", 14.0f, 14}}) {
    const ChipSpec spec{.padding = c.padding, .dot = true, .dot_colour = Color32::from_rgb(255, 0, 0), .lock = ChipLock{},
                        .label = "Classic"};
    std::optional<Rect> icon;
    std::optional<Color32> dot;
    h.settle([&](Ui& ui) {
      const LayerId layer{Order::Foreground, Id::make("chip_trailer")};
      Painter p(ui.ctx(), layer, ui.ctx().screen_rect());
      paint_chip_row(p, rect, spec, chip_paint(spec, false, false, 0));
      icon.reset();
      dot.reset();
      const auto take = [&](Rect r) { icon = icon ? icon->union_with(r) : r; };
      for (const ClippedShape& s : ui.ctx().graphics().take(layer)) {
        // The first circle is the dot; what lies right of the label is the padlock.
        if (const auto* d = std::get_if<CircleShape>(&s.shape); d && !dot) {
          dot = d->fill;
          continue;
        }
        if (const auto* d = std::get_if<CircleShape>(&s.shape); d && d->center.x > rect.center().x)
          take(Rect::from_center_size(d->center, Vec2::splat(2 * d->radius)));
        if (const auto* m = std::get_if<PathShape>(&s.shape))
          for (const Pos2 q : m->points)
            if (q.x > rect.center().x) take(Rect::from_min_size(q, {0, 0}));
        if (const auto* r = std::get_if<RectShape>(&s.shape); r && r->rect != rect && r->rect.min.x > rect.center().x)
          take(r->rect);
      }
    });
    ASSERT_TRUE(dot) << c.name;
    EXPECT_EQ(*dot, Color32::from_rgba_premultiplied(90, 0, 0, 90)) << c.name;
    ASSERT_TRUE(icon) << c.name;
    EXPECT_LE(icon->max.x, rect.max.x - c.inset + 0.5f) << c.name;
    EXPECT_GE(icon->max.x, rect.max.x - c.inset - 3) << c.name;
  }
}

TEST(Chips, AChoiceChipTakesTheTouchMetricsControls) {
  Harness h;
  struct Case {
    std::string_view label;
    std::optional<f32> touch;
    bool wide;  // wider than the control height
  };
  const Case cases[] = {{"A", 1.5f, false}, {"A much longer choice", 1.5f, true}, {"A", std::nullopt, false}};
  for (const Case& c : cases) {
    const Rect r = drawn(h, [&](Ui& ui) {
      set_ui_metrics(ui.ctx(), c.touch ? UiMetrics::touch(*c.touch) : UiMetrics::desktop());
      return choice_chip(ui, c.label, false);
    });
    if (!c.touch) {
      EXPECT_FLOAT_EQ(r.height(), 30) << c.label;
      continue;
    }
    const UiMetrics m = UiMetrics::touch(*c.touch);
    EXPECT_FLOAT_EQ(r.height(), m.control_height) << c.label;
    if (c.wide) {
      const f32 text = h.ctx().layout_no_wrap(std::string(c.label), body_font(m.control_text_size), LIGHT_TEXT)->size().x;
      EXPECT_NEAR(r.width(), text + 2 * m.control_padding, 0.01f) << c.label;
    } else {
      EXPECT_FLOAT_EQ(r.width(), m.control_height) << c.label;
    }
  }
}

TEST(Chips, AChipInADisabledUiIsDescribedDisabled) {
  Harness h;
  for (const bool enabled : {true, false}) {
    h.settle([&](Ui& ui) {
      ui.add_enabled_ui(enabled, [&](Ui& inner) { choice_chip(inner, "Classic", true); });
    });
    const WidgetReport* chip = h.report(WidgetType::SelectableLabel, "Classic");
    ASSERT_TRUE(chip) << enabled;
    EXPECT_EQ(chip->info.enabled, enabled);
    EXPECT_EQ(chip->info.selected, std::optional<bool>(true));
  }
}

}  // namespace
}  // namespace wq::ui

namespace wq::ui {
namespace {

// A closed door's pill keeps inside its door: the whole subtitle where it
// fits, else its last words.
TEST(TagPill, ItsTextIsCutAtItsDotsToFitTheRoom) {
  testing::Harness h;
  install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR));
  h.settle([](Ui&) {});
  Context& ctx = h.ctx();
  const std::string_view text = "Version 2 \u00b7 Coming soon";
  const f32 whole = tag_pill_size(ctx, text, true, 2).x;
  const f32 last = tag_pill_size(ctx, "Coming soon", true, 2).x;
  ASSERT_LT(last, whole);
  struct Case {
    f32 room;
    std::string_view want;
  };
  for (const Case& c : {Case{whole + 1, text}, Case{whole - 1, "Coming soon"}, Case{last - 1, "Coming soon"}})
    EXPECT_EQ(pill_text_within(ctx, text, c.room, true, 2), c.want) << c.room;
}

// A tile's name breaks only between words: a word wider than the tile makes
// the text smaller, down to the least share asked.
TEST(WordFit, TheWidestWordSetsTheSize) {
  testing::Harness h;
  install_fonts(h.ctx(), FontSources::standard(WQ_ASSETS_DIR));
  h.settle([](Ui&) {});
  Context& ctx = h.ctx();
  const f32 doomsday = ctx.layout_no_wrap("Doomsday", body_font(13), LIGHT_TEXT)->size().x;
  EXPECT_EQ(word_fitting_size(ctx, "Doomsday", 13, doomsday + 2), 13);
  EXPECT_EQ(word_fitting_size(ctx, "Tour de Suisse", 13, doomsday + 2), 13) << "short words wrap";
  const f32 smaller = word_fitting_size(ctx, "Doomsday", 13, doomsday * 0.8f);
  EXPECT_LE(smaller, 13 * 0.8f);
  EXPECT_GT(smaller, 13 * 0.8f - 0.5f) << "in half points";
  EXPECT_LE(ctx.layout_no_wrap("Doomsday", body_font(smaller), LIGHT_TEXT)->size().x, doomsday * 0.8f + 1);
  EXPECT_NEAR(word_fitting_size(ctx, "Doomsday", 13, doomsday * 0.2f), 13 * 0.6f, 0.01f) << "no smaller than asked";
  // At the fitted size the wrapped name keeps its words whole.
  for (const f32 room : {doomsday + 0.5f, doomsday * 0.8f, doomsday * 0.7f}) {
    const GalleyRef g = wrapped_galley(ctx, "Doomsday", word_fitting_size(ctx, "Doomsday", 13, room), LIGHT_TEXT, room, 2);
    EXPECT_EQ(g->rows.size(), 1u) << room;
  }
  // Past the least size a word is cut with "…", never broken over two rows:
  // every row but the last ends at a space, and the rows read the text.
  struct Case {
    std::string_view text;
    f32 room;
    std::string_view shown;
  };
  const f32 suisse = ctx.layout_no_wrap("Suisse", body_font(13), LIGHT_TEXT)->size().x;
  for (const Case& c : {Case{"Doomsday", doomsday + 2, "Doomsday"}, Case{"Tour de Suisse", suisse + 1, "Tour de Suisse"},
                        Case{"Whiteout", doomsday * 0.3f, "W"}, Case{"Doomsday", doomsday * 0.4f, "Doom"}}) {
    const GalleyRef g = whole_words_galley(ctx, c.text, 13, LIGHT_TEXT, c.room, 3);
    std::string all;
    for (usize i = 0; i < g->rows.size(); ++i) {
      std::string row;
      for (const Glyph& glyph : g->rows[i].glyphs) append_utf8(row, glyph.chr);
      if (i + 1 < g->rows.size()) {
        EXPECT_TRUE(row.ends_with(' ')) << c.text << " at " << c.room << ": " << row;
      }
      EXPECT_LE(g->rows[i].rect.width(), c.room) << c.text << " at " << c.room;
      all += row;
    }
    EXPECT_TRUE(all == c.text || (all.starts_with(c.shown) && all.ends_with("\u2026")))
        << c.text << " at " << c.room << ": " << all;
  }
}

}  // namespace
}  // namespace wq::ui
