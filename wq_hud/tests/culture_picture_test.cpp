// The culture card's picture band: the particles' numbers, the same shapes for
// the same time, particles fading at both ends of their cycles, the Random
// card's halo and lattice, and the helpers of the culture screens' texts.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "wq_hud/cultures/colours.h"
#include "wq_hud/cultures/face.h"
#include "wq_hud/cultures/helpers.h"
#include "wq_hud/cultures/picture.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/text.h"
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

TEST(CultureHelpers, TheBackLabel) {
  EXPECT_EQ(culture_back_label(false, false), "Back");
  EXPECT_EQ(culture_back_label(false, true), "Back");
  EXPECT_EQ(culture_back_label(true, false), "Skip");
  EXPECT_EQ(culture_back_label(true, true), "Chosen");
}

}  // namespace
}  // namespace wq::hud
