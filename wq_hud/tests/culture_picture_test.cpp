// The culture card's picture band: the particles' numbers, the same shapes for
// the same time, particles fading at both ends of their cycles, the Random
// card's halo and lattice, and the helpers of the culture screens' texts and
// back button.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "wq_hud/cultures/art.h"
#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/cultures/helpers.h"
#include "wq_hud/cultures/picture.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/labels.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

CardFaceStyle style_of(u8 card) {
  const ui::Color32 accent = card_accent(card);
  return CardFaceStyle{.unit = 1, .accent = accent, .text_colour = card_tint(accent)};
}

TEST(CulturePicture, ParticleNumbers) {
  const std::array<f32, 4> r = particle_numbers(0);
  EXPECT_NEAR(r[0], 0.195895, 1e-6);
  EXPECT_NEAR(r[1], 0.232563, 1e-6);
  EXPECT_NEAR(r[2], 0.199527, 1e-6);
  EXPECT_NEAR(r[3], 0.848707, 1e-6);
  for (u32 i = 1; i < 8; ++i)
    for (f32 v : particle_numbers(i)) {
      EXPECT_GE(v, 0);
      EXPECT_LE(v, 1);
    }
}

class PictureBand : public ::testing::Test {
 protected:
  std::vector<ui::Shape> band(u8 card, f64 time, ui::Rect r = ui::Rect{{0, 0}, {300, 140}}, f32 highlight = 0) {
    std::vector<ui::Shape> shapes;
    h_.frame_ctx([&](ui::Context& ctx) {
      paint_card_picture(shapes, ctx, r, card, style_of(card), CardPictureAnim{time, 12, highlight});
    });
    return shapes;
  }
  ui::testing::Harness h_{ui::Vec2{640, 480}};
};

TEST_F(PictureBand, TheSameTimeGivesTheSameShapes) {
  for (u8 card : {u8{1}, u8{2}, u8{3}, u8{4}, u8{5}, u8{6}, u8{255}}) {
    band(card, 3.25);
    const auto describe = [&](f64 t) { return ui::testing::describe_shapes(band(card, t)); };
    EXPECT_EQ(describe(3.25), describe(3.25)) << int(card);
    EXPECT_NE(describe(3.25), describe(4.5)) << int(card) << ": the particles move";
  }
}

TEST_F(PictureBand, TheBandEndsInItsRuleAndTheRandomCardsHaloStartsFaint) {
  band(255, 0);
  const std::vector<ui::Shape> s = band(255, 0);
  const auto& rule = std::get<ui::LineSegmentShape>(s.back());
  EXPECT_EQ(rule.points[0], (ui::Pos2{0, 140}));
  EXPECT_EQ(rule.points[1], (ui::Pos2{300, 140}));
  EXPECT_EQ(rule.stroke.width, 1.2F);
  // After the gradient, seven halo circles, the innermost at opacity 17 (8 + 9.6).
  std::vector<ui::CircleShape> halo;
  for (usize i = 1; i <= 7; ++i) halo.push_back(std::get<ui::CircleShape>(s[i]));
  EXPECT_EQ(halo[6].fill.a, 17);
  EXPECT_EQ(halo[0].fill.a, 8);
  EXPECT_FLOAT_EQ(halo[0].radius, 0.98F * 140 / 2);
  EXPECT_NEAR(halo[6].radius, 0.28F * 0.98F * 140 / 2, 1e-3);
}

TEST_F(PictureBand, TheLatticeStartsAtMinusTheHeight) {
  // 90 x 60 with unit 1: offsets -60, -30, 0, 30, 60 (d = 30), two diagonals
  // each; those of -60 only touch the corners, outside the band shrunk by 3.
  band(255, 0, ui::Rect{{0, 0}, {90, 60}});
  const std::vector<ui::Shape> s = band(255, 0, ui::Rect{{0, 0}, {90, 60}});
  usize lattice = 0;
  for (const ui::Shape& shape : s)
    if (const auto* l = std::get_if<ui::LineSegmentShape>(&shape)) lattice += l->stroke.width == 1.0F;
  EXPECT_EQ(lattice, 8u);
}

TEST_F(PictureBand, ParticlesFadeAtTheEndsOfTheirCycles) {
  // Switzerland's snow: particle 0's cycle begins where r1 + t / period is whole.
  const std::array<f32, 4> r = particle_numbers(0);
  const f32 period = 6 + 5 * r[0];
  const f64 start = (1 - r[1]) * period;  // p = 0
  band(3, start);
  const std::vector<ui::Shape> at_start = band(3, start);
  const std::vector<ui::Shape> mid = band(3, start + period / 2);
  // The particles follow the art; particle 0 is the first after it, at eight from the end (seven more and the rule).
  const auto& p0 = std::get<ui::CircleShape>(at_start[at_start.size() - 9]);
  const auto& p1 = std::get<ui::CircleShape>(mid[mid.size() - 9]);
  EXPECT_LE(p0.fill.a, 1);
  EXPECT_GE(p1.fill.a, 229);
  // The Random card's twinkles are clear while their sine is not positive.
  const f64 dark = (std::numbers::pi - 2 * std::numbers::pi * r[1] + 0.2) / 1.4;  // sine just below 0
  const std::vector<ui::Shape> random = band(255, dark);
  usize twinkles = 0;
  for (usize i = random.size() - 8; i + 1 < random.size(); ++i) {
    const auto& c = std::get<ui::CircleShape>(random[i]);
    if (i == random.size() - 8) {
      EXPECT_EQ(c.fill.a, 0);
    }
    ++twinkles;
  }
  EXPECT_EQ(twinkles, 7u);
}

// A band narrower than its two insets: North Korea's embers, which keep to the
// inner box, are left out; the other cultures' particles are still painted.
TEST_F(PictureBand, ABandTooNarrowForItsInsetsHasNoEmbers) {
  const ui::Rect narrow{{0, 0}, {12, 140}};
  const auto art_shapes = [&](u8 culture) {
    std::vector<ui::Shape> art;
    paint_culture_art(art, narrow, culture, 6, 0);
    return art.size();
  };
  band(6, 1.0, narrow);
  EXPECT_EQ(band(6, 1.0, narrow).size(), art_shapes(6) + 1) << "the art and the rule";
  EXPECT_EQ(band(3, 1.0, narrow).size(), art_shapes(3) + 8 + 1) << "the art, eight flakes and the rule";
}

TEST(CultureHelpers, BulletItemsStopForGoodAtTheFirstThatOverflows) {
  ui::testing::Harness h;
  h.frame_ctx([&](ui::Context& ctx) {
    std::vector<ui::Shape> shapes;
    BulletList list{.ctx = ctx, .shapes = shapes, .right = 200, .glyph = 20, .unit = 1, .font = ui::FontId{12}, .bottom = 60};
    push_bullet_item(list, 0, "a", ui::Color32::from_rgb(1, 1, 1), ui::Color32::from_rgb(2, 2, 2));
    // A text lower than its glyph still takes the glyph's height.
    EXPECT_FLOAT_EQ(list.y, 20 + 6);
    push_bullet_item(list, 1, "a longer text that wraps over several lines of the narrow list", {}, {});
    EXPECT_TRUE(list.overflow);
    const usize drawn = shapes.size();
    push_bullet_item(list, 2, "b", {}, {});
    EXPECT_EQ(shapes.size(), drawn) << "a later short item draws nothing";
    EXPECT_FLOAT_EQ(list.y, 26);
  });
}

TEST(CultureHelpers, CardTextBlocks) {
  ui::testing::Harness h;
  const ui::Color32 accent = ui::Color32::from_rgb(200, 100, 50);
  struct Case {
    std::string_view name;
    CardTextInput in;
    std::vector<std::string> texts;
    std::vector<ui::Color32> colours;
  };
  const Case cases[] = {
      {"the name alone", {.name = "Greece", .accent = accent}, {"Greece"}, {ui::LIGHT_TEXT}},
      {"a heading with the name under it, a note and a footer",
       {.heading = "Heading", .name = "Greece", .sub_line = true, .accent = accent, .note = "n", .footer = "f"},
       {"Heading", "Greece", "n", "f"},
       {ui::LIGHT_TEXT, accent, accent, ui::SOFT_OUTLINE}},
      {"a heading that does not ask for the name", {.heading = "Heading", .name = "Greece", .accent = accent},
       {"Heading"}, {ui::LIGHT_TEXT}},
      {"the name with a footer", {.name = "Greece", .accent = accent, .footer = "f"}, {"Greece", "f"},
       {ui::LIGHT_TEXT, ui::SOFT_OUTLINE}},
  };
  h.frame_ctx([&](ui::Context& ctx) {
    for (const Case& c : cases) {
      std::vector<std::string> texts;
      std::vector<ui::Color32> colours;
      for (const CardTextLine& line : culture_card_text(ctx, c.in, 200)) {
        texts.push_back(line.galley->text());
        colours.push_back(line.colour);
      }
      EXPECT_EQ(texts, c.texts) << c.name;
      EXPECT_EQ(colours, c.colours) << c.name;
    }
  });
}

TEST(CultureHelpers, SpecialCardTitlesAndTheCentredLine) {
  ui::testing::Harness h;
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::LayerId layer{ui::Order::Background, ui::Id::make("centred_line")};
  ui::PaintList shapes;
  ui::Vec2 line_size;
  for (int i = 0; i < 2; ++i)  // the first frame bakes the fonts
    h.frame_ctx([&](ui::Context& ctx) {
      struct Case {
        usize index;
        std::string title;
      };
      for (const Case& c : {Case{0, "Dates and Milk"}, Case{2, "R\u00e9duit"}, Case{5, "Military Parade"}}) {
        const auto g = heritage_title_galley(ctx, c.index, 16, ui::Rect{{0, 0}, {400, 40}}, 1);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->text(), c.title);
      }
      EXPECT_FALSE(heritage_title_galley(ctx, 6, 16, ui::Rect{{0, 0}, {400, 40}}, 1)) << "no seventh culture";
      const auto narrow = heritage_title_galley(ctx, 4, 16, ui::Rect{{0, 0}, {16, 40}}, 1);
      ASSERT_TRUE(narrow);
      EXPECT_LE(narrow->rows.size(), 3u) << "a narrow header cuts the title after three rows";
      EXPECT_TRUE(narrow->elided);

      ui::Painter p(ctx, layer, ctx.screen_rect());
      paint_centred_line(p, 200, 50, "", 16);
      paint_centred_line(p, 200, 50, "Athens", 16);
      line_size = ctx.layout_no_wrap("Athens", ui::display_font(16), ui::LIGHT_TEXT)->size();
      shapes = ctx.graphics().list(layer);
    });
  ASSERT_EQ(shapes.size(), 1u) << "the empty line paints nothing";
  const auto* text = std::get_if<ui::TextShape>(&shapes[0].shape);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->galley->text(), "Athens");
  EXPECT_NEAR(text->pos.x, 200 - line_size.x / 2, 1e-3);
  EXPECT_NEAR(text->pos.y, 50, 1e-3);
}

TEST(CultureHelpers, TheBackRowFollowsTheLayoutsDirection) {
  ui::testing::Harness h{ui::Vec2{400, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  struct Case {
    std::string_view name;
    ui::Layout layout;
    bool at_right;
  };
  const Case cases[] = {
      {"top down", ui::Layout::top_down(ui::Align::Min), false},
      {"left to right", ui::Layout::left_to_right(ui::Align::Center), false},
      {"right to left", ui::Layout::right_to_left(ui::Align::Center), true},
      {"top down, aligned right", ui::Layout::top_down(ui::Align::Max), true},
  };
  for (const Case& c : cases) {
    bool leave = false;
    for (int i = 0; i < 2; ++i)
      h.frame([&](ui::Ui& ui) { ui.with_layout(c.layout, [&](ui::Ui& inner) { culture_back_row(inner, false, false, leave); }); });
    const ui::WidgetReport* back = h.report(ui::WidgetType::Button, "Back");
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->rect.center().x > 200, c.at_right) << c.name;
    EXPECT_FALSE(leave);
  }
}

TEST(CultureHelpers, TheBackLabel) {
  EXPECT_EQ(culture_back_label(false, false), "Back");
  EXPECT_EQ(culture_back_label(false, true), "Back");
  EXPECT_EQ(culture_back_label(true, false), "Skip");
  EXPECT_EQ(culture_back_label(true, true), "Chosen");
}

}  // namespace
}  // namespace wq::hud
