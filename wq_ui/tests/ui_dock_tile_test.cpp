// The dock tile and the label and value chip: their sizes, their colours by
// state, the fact rows that drop what does not fit, the touch layout's badges,
// labels and claims, and where their texts sit.
#include <gtest/gtest.h>

#include <optional>

#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/dock_tile.h"
#include "wq_ui/widgets/label_chip.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/paint.h"

namespace wq::ui {
namespace {

using testing::Harness;

// What one widget painted: its response's rectangle and its layer's shapes.
struct Painted {
  Rect rect;
  std::vector<Shape> shapes;
  bool hovered = false;

  // Pointers into `shapes`: only of a painting that is kept.
  std::vector<const RectShape*> rects() && = delete;
  std::vector<const RectShape*> rects() const& {
    std::vector<const RectShape*> out;
    for (const Shape& s : shapes)
      if (auto* r = std::get_if<RectShape>(&s)) out.push_back(r);
    return out;
  }
  std::vector<const TextShape*> texts() && = delete;
  std::vector<const TextShape*> texts() const& {
    std::vector<const TextShape*> out;
    for (const Shape& s : shapes)
      if (auto* t = std::get_if<TextShape>(&s)) out.push_back(t);
    return out;
  }
  std::vector<const CircleShape*> dots() && = delete;
  std::vector<const CircleShape*> dots() const& {
    std::vector<const CircleShape*> out;
    for (const Shape& s : shapes)
      if (auto* c = std::get_if<CircleShape>(&s); c && c->radius == 3) out.push_back(c);
    return out;
  }
  // Shapes other than text, rectangles and dots in the colour (the icon's).
  std::size_t icon_shapes(Color32 ink) const {
    std::size_t n = 0;
    for (const Shape& s : shapes) {
      if (std::holds_alternative<TextShape>(s) || std::holds_alternative<RectShape>(s)) continue;
      if (auto* c = std::get_if<CircleShape>(&s); c && c->radius == 3) continue;
      if (auto* p = std::get_if<PathShape>(&s)) n += p->fill == ink || p->stroke.color == ink;
      else if (auto* l = std::get_if<LineSegmentShape>(&s)) n += l->stroke.color == ink;
      else if (auto* c2 = std::get_if<CircleShape>(&s)) n += c2->fill == ink || c2->stroke.color == ink;
    }
    return n;
  }
};

Painted paint_widget(Harness& h, const std::function<Response(Ui&)>& body, std::optional<f32> touch = std::nullopt,
                     std::optional<Pos2> pointer = std::nullopt) {
  if (pointer) h.move(*pointer);
  Painted out;
  h.settle([&](Ui& ui) {
    set_ui_metrics(ui.ctx(), touch ? UiMetrics::touch(*touch) : UiMetrics::desktop());
    const Response r = body(ui);
    out.rect = r.rect();
    out.hovered = r.hovered();
    const PaintList& list = ui.ctx().graphics().list(ui.layer_id());
    out.shapes.clear();
    for (const ClippedShape& c : list) out.shapes.push_back(c.shape);
  });
  return out;
}

Painted paint_tile(Harness& h, const DockTile& tile, f32 scale = 1, std::optional<f32> touch = std::nullopt,
                   std::optional<Pos2> pointer = std::nullopt) {
  return paint_widget(h, [&](Ui& ui) { return dock_tile(ui, tile, scale); }, touch, pointer);
}

const Color32 TILE_AMBER = Color32::from_rgb(255, 179, 71);
const Color32 TILE_GREEN = Color32::from_rgb(90, 220, 120);

TEST(DockTile, ItsSize) {
  Harness h({600, 400});
  const std::pair<f32, Vec2> cases[] = {{0.8f, {73.6f, 86}}, {1, {92, 86}}, {1.5f, {138, 129}}};
  for (auto [scale, size] : cases) {
    const Rect r = paint_tile(h, DockTile{.hotkey = "1", .label = "City"}, scale).rect;
    EXPECT_FLOAT_EQ(r.width(), size.x) << scale;
    EXPECT_FLOAT_EQ(r.height(), size.y) << scale;
  }
}

TEST(DockTile, ColoursByState) {
  Harness h;
  const TilePiece pieces[] = {{TILE_GREEN, "+5"}, {TILE_AMBER, "3"}};
  struct Case {
    std::string_view name;
    bool enabled, selected, hovered;
    Color32 fill;
    Stroke border;
    Color32 badge, ink;
    Color32 dots[2];
  };
  const Stroke gold{1.5f, GOLD}, rim{1, RIM}, soft{1, Color32::from_rgb(196, 204, 222)};
  const Case cases[] = {
      {"plain", true, false, false, DOCK_TILE_FILL, rim, TILE_AMBER, LIGHT_TEXT, {TILE_GREEN, TILE_AMBER}},
      {"hovered", true, false, true, DOCK_TILE_FILL_HOVERED, soft, TILE_AMBER, LIGHT_TEXT, {TILE_GREEN, TILE_AMBER}},
      {"selected and hovered", true, true, true, DOCK_TILE_FILL_SELECTED, gold, TILE_AMBER, LIGHT_TEXT, {TILE_GREEN, TILE_AMBER}},
      {"disabled", false, false, false, DOCK_TILE_FILL_DISABLED, rim, RIM, DIM_TEXT, {RIM, RIM}},
      {"disabled and hovered", false, false, true, DOCK_TILE_FILL_DISABLED, rim, RIM, DIM_TEXT, {RIM, RIM}},
  };
  for (const Case& c : cases) {
    const DockTile tile{.hotkey = "Q", .label = "Port", .pieces = pieces, .icon = IconKind::Port, .enabled = c.enabled,
                        .selected = c.selected};
    const Painted p = paint_tile(h, tile, 1, std::nullopt, c.hovered ? Pos2{40, 40} : Pos2{390, 290});
    ASSERT_EQ(p.hovered, c.hovered) << c.name;
    const auto rects = p.rects();
    ASSERT_GE(rects.size(), 3u) << c.name;
    EXPECT_EQ(rects[0]->fill, c.fill) << c.name;
    EXPECT_EQ(rects[1]->stroke, c.border) << c.name;
    EXPECT_EQ(rects[1]->stroke_kind, StrokeKind::Inside) << c.name;
    // The hotkey badge: 4 in from the top-left corner, 14 high.
    EXPECT_EQ(rects[2]->rect.min, (p.rect.min + Vec2{4, 4})) << c.name;
    EXPECT_FLOAT_EQ(rects[2]->rect.height(), 14) << c.name;
    EXPECT_EQ(rects[2]->fill, c.badge) << c.name;
    const auto dots = p.dots();
    ASSERT_EQ(dots.size(), 2u) << c.name;
    for (int i = 0; i < 2; ++i) EXPECT_EQ(dots[i]->fill, c.dots[i]) << c.name << " dot " << i;
    EXPECT_GT(p.icon_shapes(c.ink), 0u) << c.name;
    EXPECT_EQ(p.texts().back()->fallback_color, c.ink) << c.name;
  }
}

TEST(DockTile, TheBottomRowDropsWhatDoesNotFit) {
  Harness h;
  // Pieces of which two fit the tile's 84 points and three do not.
  const TilePiece five[] = {{TILE_GREEN, "up"}, {TILE_AMBER, "12 a"}, {TILE_AMBER, "34 a"}, {TILE_AMBER, "56 a"},
                            {TILE_AMBER, "78 a"}, {TILE_AMBER, "90 a"}};
  f32 two = 0, three = 0;
  h.settle([&](Ui& ui) {
    two = pieces_row_width(ui.ctx(), std::span(five).subspan(1, 2));
    three = pieces_row_width(ui.ctx(), std::span(five).subspan(1, 3));
  });
  ASSERT_LE(two, 84);
  ASSERT_GT(three, 84);
  const Painted all_five = paint_tile(h, DockTile{.label = "Factory", .pieces = five});
  EXPECT_EQ(all_five.dots().size(), 3u);
  // A single bottom piece that does not fit stays.
  const TilePiece long_one[] = {{TILE_GREEN, "up"}, {TILE_AMBER, "a fact far too long for any tile of the dock"}};
  const Painted with_long_one = paint_tile(h, DockTile{.label = "Factory", .pieces = long_one});
  EXPECT_EQ(with_long_one.dots().size(), 2u);
  // Rows are measured with their digits as 0: other digits leave the dots in place.
  const TilePiece ones[] = {{TILE_GREEN, "11"}, {TILE_AMBER, "11 ab"}};
  const TilePiece eights[] = {{TILE_GREEN, "88"}, {TILE_AMBER, "88 ab"}};
  // The dots point into their paintings, which are kept.
  const Painted with_ones = paint_tile(h, DockTile{.label = "Factory", .pieces = ones});
  const Painted with_eights = paint_tile(h, DockTile{.label = "Factory", .pieces = eights});
  const auto a = with_ones.dots();
  const auto b = with_eights.dots();
  ASSERT_EQ(a.size(), 2u);
  ASSERT_EQ(b.size(), 2u);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(a[i]->center, b[i]->center) << i;
  // The rows sit two row heights above the bottom margin, pieces or none: the label's place does not move.
  const Painted no_pieces = paint_tile(h, DockTile{.label = "Factory"});
  EXPECT_EQ(with_ones.texts().back()->pos, no_pieces.texts().back()->pos);
}

TEST(DockTile, TheTouchLayout) {
  Harness h({600, 400});
  const std::string_view label = "Anti aircraft battery";
  const DockTile tile{.hotkey = "Q", .label = label, .icon = IconKind::SamLauncher};
  // Desktop: the hotkey badge, and the label that one line cannot hold cut on that line at 11.
  const Painted desk = paint_tile(h, tile);
  EXPECT_EQ(desk.rects()[2]->fill, TILE_AMBER);
  const Galley& cut = *desk.texts().back()->galley;
  EXPECT_EQ(cut.rows.size(), 1u);
  EXPECT_TRUE(cut.text().ends_with("\u2026")) << cut.text();
  EXPECT_FLOAT_EQ(cut.job->sections.at(0).format.font_id.size, 11);
  // A word wider than the tile stays cut on one line in the touch layout too.
  const Painted long_word =
      paint_tile(h, DockTile{.hotkey = "Q", .label = "Antiaircraftbatteries", .icon = IconKind::SamLauncher}, 1, 1.0f);
  const Galley& cut_touch = *long_word.texts().back()->galley;
  EXPECT_EQ(cut_touch.rows.size(), 1u);
  EXPECT_TRUE(cut_touch.text().ends_with("\u2026")) << cut_touch.text();
  // Touch: no hotkey badge at all, and the label on two lines at 12.
  const Painted touch = paint_tile(h, tile, 1, 1.0f);
  for (const RectShape* r : touch.rects()) {
    EXPECT_NE(r->fill, TILE_AMBER);
    EXPECT_NE(r->rect.min, (touch.rect.min + Vec2{4, 4}));
  }
  const Galley& two = *touch.texts().back()->galley;
  EXPECT_EQ(two.rows.size(), 2u);
  EXPECT_FALSE(two.elided);
  EXPECT_EQ(two.text().find("\u2026"), std::string::npos) << two.text();
  // The two lines are centred on the tile.
  EXPECT_NEAR(touch.texts().back()->pos.x + two.rect.center().x, touch.rect.center().x, 0.01f);
}

TEST(DockTile, AnIconUnderTwelveIsNotDrawn) {
  Harness h({600, 400});
  // A wide count badge puts the icon below the badges; the touch layout's two label lines leave it no room,
  // while the desktop's one cut line does.
  const DockTile tile{.label = "Anti aircraft battery", .count = 123456789, .icon = IconKind::SamLauncher};
  DockTile one_line = tile;
  one_line.label = "SAM";
  EXPECT_GT(paint_tile(h, one_line).icon_shapes(LIGHT_TEXT), 0u);
  EXPECT_GT(paint_tile(h, tile).icon_shapes(LIGHT_TEXT), 0u);
  EXPECT_EQ(paint_tile(h, tile, 1, 1.0f).icon_shapes(LIGHT_TEXT), 0u);
  // The count badge: 4 in from the right edge and the top.
  const Painted badged = paint_tile(h, tile);
  const auto rects = badged.rects();
  EXPECT_FLOAT_EQ(rects[3]->rect.max.x, 92 - 4);
  EXPECT_FLOAT_EQ(rects[3]->rect.min.y, 4);
  EXPECT_EQ(rects[3]->fill, DOCK_TILE_COUNT_FILL);
}

// ---- the label and value chip

const Color32 CHIP_LABEL = Color32::from_rgb(92, 196, 255);
const Color32 CHIP_VALUE = Color32::from_rgb(242, 244, 248);

Painted paint_chip(Harness& h, std::string_view label, std::string_view value, Color32 label_colour = CHIP_LABEL,
                   std::optional<f32> touch = std::nullopt, std::optional<Pos2> pointer = std::nullopt) {
  return paint_widget(h, [&](Ui& ui) { return label_value_chip(ui, label, label_colour, value, CHIP_VALUE); }, touch,
                      pointer.value_or(Pos2{390, 290}));
}

TEST(LabelValueChip, TextsAndTheirPlaces) {
  Harness h;
  struct Case {
    std::string_view label, value;
    std::size_t texts;
    std::string_view value_text;
  };
  const Case cases[] = {
      {"GOLD", "1.2K", 2, " \u00B7 1.2K"},
      {"GOLD", "", 2, " \u00B7 "},   // an empty value still shows the dot
      {"", "1.2K", 1, " \u00B7 1.2K"},  // no label: the value text starts 6 inside
  };
  for (const Case& c : cases) {
    const Painted p = paint_chip(h, c.label, c.value);
    const auto texts = p.texts();
    ASSERT_EQ(texts.size(), c.texts) << c.label << "|" << c.value;
    const TextShape& value = *texts.back();
    EXPECT_EQ(value.galley->text(), c.value_text);
    const f32 label_width = c.texts == 2 ? texts[0]->galley->size().x : 0;
    EXPECT_FLOAT_EQ(value.pos.x, p.rect.min.x + 6 + label_width) << c.label << "|" << c.value;
    EXPECT_FLOAT_EQ(value.pos.y, p.rect.min.y + 3);
    if (c.texts == 2) {
      EXPECT_EQ(texts[0]->pos, (p.rect.min + Vec2{6, 3}));
    }
    // Wanted size: both texts and 12 across, the taller and 6 down.
    EXPECT_FLOAT_EQ(p.rect.width(), label_width + value.galley->size().x + 12);
  }
}

TEST(LabelValueChip, FillOutlineAndHover) {
  Harness h;
  const Painted still = paint_chip(h, "GOLD", "5");
  ASSERT_EQ(still.rects().size(), 2u);
  EXPECT_EQ(still.rects()[0]->fill, rgba_premultiplied(CHIP_LABEL, 40));
  EXPECT_EQ(still.rects()[0]->corner_radius, CornerRadius::same(6));
  EXPECT_EQ(still.rects()[1]->fill, TRANSPARENT);
  EXPECT_EQ(still.rects()[1]->stroke, (Stroke{1, CHIP_LABEL}));
  EXPECT_EQ(still.rects()[1]->stroke_kind, StrokeKind::Inside);
  const Painted lit = paint_chip(h, "GOLD", "5", CHIP_LABEL, std::nullopt, Pos2{10, 8});
  ASSERT_TRUE(lit.hovered);
  EXPECT_EQ(lit.rects()[0]->fill, rgba_premultiplied(CHIP_LABEL, 70));
  // A label colour at alpha 0: neither fill nor outline shows.
  const Painted clear = paint_chip(h, "GOLD", "5", rgba_premultiplied(CHIP_LABEL, 0));
  for (const RectShape* r : clear.rects()) {
    EXPECT_EQ(r->fill.a, 0);
    EXPECT_EQ(r->stroke.color.a, 0);
  }
}

TEST(LabelValueChip, TheTouchClaim) {
  Harness h;
  // The claim is at least the touch metrics' interact height (66 at 1.5) each
  // way; the box keeps the wanted size, centred in it.
  for (std::string_view label : {"A", "GOLD RESERVE"}) {
    const Painted touch = paint_chip(h, label, "", CHIP_LABEL, 1.5f);
    const Rect box = touch.rects()[0]->rect;
    EXPECT_FLOAT_EQ(touch.rect.height(), 66) << label;
    EXPECT_FLOAT_EQ(touch.rect.width(), std::max(box.width(), 66.0f)) << label;
    EXPECT_LT(box.height(), 66) << label;
    EXPECT_NEAR(box.center().x, touch.rect.center().x, 1e-3f) << label;
    EXPECT_NEAR(box.center().y, touch.rect.center().y, 1e-3f) << label;
    EXPECT_EQ(touch.texts()[0]->pos, (box.min + Vec2{6, 3})) << label;
    EXPECT_FLOAT_EQ(box.width(), touch.texts()[0]->galley->size().x + touch.texts()[1]->galley->size().x + 12) << label;
  }
  // The short chip is narrower than the claim.
  const Painted short_chip = paint_chip(h, "A", "", CHIP_LABEL, 1.5f);
  EXPECT_LT(short_chip.rects()[0]->rect.width(), 66);
}

}  // namespace
}  // namespace wq::ui
