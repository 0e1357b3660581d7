// The culture sigils: which shapes each culture's vector sigil appends at which
// size, their colours (following the caller's or fixed), the height that is not
// used, and the seam of the culture pictures (the step ladder, the picking of a
// picture, and the painter that declines without a picture or a context).
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "wq_ui/gui/headless.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/paint.h"

namespace wq::ui {
namespace {

using testing::describe_shapes;

std::vector<Shape> sigil(u8 culture, Rect rect, Color32 colour) {
  std::vector<Shape> out;
  paint_culture_sigil(out, rect, culture, colour);
  return out;
}
Rect sigil_square(f32 w, Pos2 centre = {100, 100}) { return Rect::from_center_size(centre, {w, w}); }

// The colour a shape is filled or stroked with.
Color32 sigil_ink(const Shape& s) {
  if (auto* p = std::get_if<PathShape>(&s)) return p->fill;
  if (auto* c = std::get_if<CircleShape>(&s)) return c->fill;
  if (auto* r = std::get_if<RectShape>(&s)) return r->fill;
  if (auto* l = std::get_if<LineSegmentShape>(&s)) return l->stroke.color;
  return TRANSPARENT;
}

const Color32 SIGIL_TEST_COLOUR = Color32::from_rgb(200, 120, 60);

TEST(CultureSigil, ShapeCountsByCultureAndSize) {
  struct Case {
    u8 culture;
    f32 w;
    std::size_t shapes;
  };
  const Case cases[] = {
      {0, 40, 0},  {7, 40, 0},  {255, 40, 0},                // no culture, or none known
      {1, 29, 3},  {1, 30, 4},                               // Egypt's etched line from 30
      {2, 29, 5},  {2, 30, 7},  {2, 40, 7},                  // Poland: 4 feathers below 30, then 6, and the root
      {3, 10, 4},  {3, 200, 4},                              // Switzerland
      {4, 10, 7},                                            // Greece
      {5, 23, 9},  {5, 24, 10}, {5, 29, 10}, {5, 30, 14},    // the USA: the eye from 24, more feathers from 30
      {6, 16, 6},                                            // North Korea: the star's six pieces
  };
  for (const Case& c : cases)
    EXPECT_EQ(sigil(c.culture, sigil_square(c.w), SIGIL_TEST_COLOUR).size(), c.shapes)
        << "culture " << int(c.culture) << " at " << c.w;
}

TEST(CultureSigil, EgyptAtHundred) {
  const std::vector<Shape> s = sigil(1, sigil_square(100), SIGIL_TEST_COLOUR);
  const Color32 dark = lerp_colour(SIGIL_TEST_COLOUR, Color32::from_rgb(18, 20, 28), 0.34f);
  const std::vector<std::string> expected = {
      "closed (50.00,140.00) (96.00,58.00) (96.00,140.00) fill" + testing::shape_colour(dark) + " w0.00#0,0,0,0",
      "closed (96.00,58.00) (150.00,140.00) (96.00,140.00) fill#200,120,60,255 w0.00#0,0,0,0",
      "circle (136.00,68.00) r11.00 fill#200,120,60,255 w0.00#0,0,0,0",
      "segment (70.00,102.00)(116.00,102.00) w3.00#15,17,24,215",
  };
  EXPECT_EQ(describe_shapes(s), expected);
}

TEST(CultureSigil, PolandsFeathers) {
  const std::vector<Shape> s = sigil(2, sigil_square(40, {0, 0}), SIGIL_TEST_COLOUR);
  ASSERT_EQ(s.size(), 7u);
  const Pos2 anchor{-0.34f * 40, 0.4f * 40};
  const f32 lengths[] = {32, 33.6f, 35.2f, 35.2f, 33.6f, 32};
  for (int i = 0; i < 6; ++i) {
    const auto& feather = std::get<PathShape>(s[i]);
    ASSERT_EQ(feather.points.size(), 4u);
    EXPECT_TRUE(feather.closed);
    EXPECT_FLOAT_EQ(feather.points[0].x, anchor.x);
    EXPECT_FLOAT_EQ(feather.points[0].y, anchor.y);
    const Vec2 d = feather.points[2] - anchor;
    EXPECT_NEAR(std::hypot(d.x, d.y), lengths[i], 1e-3f) << i;
    EXPECT_NEAR(std::atan2(-d.y, d.x) * 57.29578f, 10 + 15 * i, 1e-3f) << i;
    // The half width 0.085 w on each side of the middle.
    const Vec2 across = feather.points[1] - feather.points[3];
    EXPECT_NEAR(std::hypot(across.x, across.y), 2 * 0.085f * 40, 1e-3f) << i;
    EXPECT_EQ(feather.fill, i % 2 == 0 ? SIGIL_TEST_COLOUR : lerp_colour(SIGIL_TEST_COLOUR, WHITE, 0.4f)) << i;
  }
  const auto& root = std::get<CircleShape>(s[6]);
  EXPECT_FLOAT_EQ(root.center.x, anchor.x);
  EXPECT_FLOAT_EQ(root.radius, 4);
  // Below 30: four feathers at 14, 36, 58 and 80 degrees.
  const std::vector<Shape> small = sigil(2, sigil_square(20, {0, 0}), SIGIL_TEST_COLOUR);
  for (int i = 0; i < 4; ++i) {
    const Vec2 d = std::get<PathShape>(small[i]).points[2] - Pos2{-6.8f, 8};
    EXPECT_NEAR(std::atan2(-d.y, d.x) * 57.29578f, 14 + 22 * i, 1e-3f) << i;
  }
}

TEST(CultureSigil, FixedTonesAndTheStar) {
  // Switzerland's cross is snow whatever the colour; the star is red at the colour's alpha.
  const std::vector<Shape> swiss = sigil(3, sigil_square(50), Color32::from_rgb(10, 200, 10));
  EXPECT_EQ(sigil_ink(swiss[2]), SIGIL_SNOW);
  EXPECT_EQ(sigil_ink(swiss[3]), SIGIL_SNOW);
  EXPECT_EQ(std::get<RectShape>(swiss[2]).corner_radius, CornerRadius{});
  for (const Shape& piece : sigil(6, sigil_square(50), Color32::from_rgb(10, 200, 10)))
    EXPECT_EQ(sigil_ink(piece), Color32::from_rgb(232, 44, 44));
  // Greece's flutes are etched, at least 1 point wide.
  const std::vector<Shape> greece = sigil(4, sigil_square(20), SIGIL_TEST_COLOUR);
  EXPECT_EQ(std::get<LineSegmentShape>(greece[3]).stroke, (Stroke{1, SIGIL_ETCH}));
  EXPECT_EQ(std::get<LineSegmentShape>(greece[4]).stroke, (Stroke{1, SIGIL_ETCH}));
  EXPECT_EQ(std::get<LineSegmentShape>(sigil(4, sigil_square(100), SIGIL_TEST_COLOUR)[3]).stroke.width, 3);
}

TEST(CultureSigil, AlphaZeroKeepsEveryShape) {
  const Color32 clear = rgba_premultiplied(SIGIL_TEST_COLOUR, 0);
  for (u8 culture = 1; culture <= 6; ++culture) {
    const std::vector<Shape> faded = sigil(culture, sigil_square(40), clear);
    EXPECT_EQ(faded.size(), sigil(culture, sigil_square(40), SIGIL_TEST_COLOUR).size()) << int(culture);
    for (const Shape& s : faded) {
      const Color32 ink = sigil_ink(s);
      // Only the fixed etch and snow keep an alpha of their own.
      if (ink != SIGIL_ETCH && ink != SIGIL_SNOW) {
        EXPECT_EQ(ink.a, 0) << int(culture) << " " << testing::describe_shape(s);
      }
    }
  }
}

TEST(CultureSigil, TheHeightIsNotUsed) {
  for (u8 culture = 1; culture <= 6; ++culture) {
    const Rect tall = Rect::from_center_size({60, 80}, {30, 60});
    EXPECT_EQ(describe_shapes(sigil(culture, tall, SIGIL_TEST_COLOUR)),
              describe_shapes(sigil(culture, sigil_square(30, {60, 80}), SIGIL_TEST_COLOUR)))
        << int(culture);
  }
}

TEST(CultureSigil, AZeroWideRectangleDrawsHarmlessShapes) {
  for (u8 culture = 1; culture <= 6; ++culture) {
    for (const Shape& s : sigil(culture, Rect::from_center_size({5, 5}, {0, 0}), SIGIL_TEST_COLOUR)) {
      const Rect r = visual_bounding_rect(s);
      EXPECT_FALSE(std::isnan(r.min.x) || std::isnan(r.max.y)) << int(culture) << " " << testing::describe_shape(s);
    }
  }
}

TEST(CultureSigil, EveryPicturedCultureDrawsItsSigilWithAContext) {
  HeadlessRunner r;
  culture_art_context(r.ctx());
  for (u8 culture : {1, 2, 4}) EXPECT_FALSE(sigil(culture, sigil_square(96), SIGIL_TEST_COLOUR).empty()) << int(culture);
  culture_art_forget_context();
}

// ---- the culture pictures' seam

TEST(CultureArt, SigilStepLadder) {
  const std::pair<u32, u32> cases[] = {{0, 16},   {1, 16},   {16, 16},  {17, 24},  {40, 48},
                                       {64, 64},  {65, 96},  {192, 192}, {193, 256}, {300, 256}};
  for (auto [need, step] : cases) EXPECT_EQ(sigil_texture_step(need), step) << need;
}

// A table of stand-in records (no bytes): Poland's two sigils listed widest first, one card.
const std::array<CulturePicture, 4> ART_TEST_TABLE{{
    {"p_card", {}, 600, 500, 2, PictureKind::Card},
    {"p_256", {}, 256, 256, 2, PictureKind::Sigil},
    {"p_64", {}, 64, 64, 2, PictureKind::Sigil},
    {"p_64_again", {}, 64, 64, 2, PictureKind::Sigil},
}};

TEST(CultureArt, PickingAPicture) {
  struct Case {
    u8 culture;
    PictureKind kind;
    u32 wanted;
    std::string_view path;  // empty: none
  };
  constexpr PictureKind S = PictureKind::Sigil, C = PictureKind::Card;
  const Case cases[] = {
      {2, S, 48, "p_64"},    // the narrowest wide enough; equal widths keep table order
      {2, S, 64, "p_64"},   {2, S, 65, "p_256"}, {2, S, 1000, "p_256"},  // none that wide: the widest
      {2, C, 150, "p_card"}, {1, S, 48, ""},    {3, C, 600, ""},
  };
  for (const Case& c : cases) {
    const auto picked = pick_culture_picture(ART_TEST_TABLE, c.culture, c.kind, c.wanted);
    EXPECT_EQ(picked ? picked->path : std::string_view{}, c.path) << int(c.culture) << " " << c.wanted;
  }
  EXPECT_EQ(culture_pictures().size(), 15u);
}

TEST(CultureArt, ThePainterDeclinesAndAppendsNothing) {
  culture_art_forget_context();
  std::vector<Shape> out;
  const Rect square = sigil_square(20);
  // No context on this thread yet.
  EXPECT_FALSE(paint_sigil_picture(out, ART_TEST_TABLE, 2, square, WHITE));
  {
    HeadlessRunner r;
    culture_art_context(r.ctx());
    EXPECT_EQ(culture_art_current_context(), &r.ctx());
    EXPECT_FALSE(paint_sigil_picture(out, ART_TEST_TABLE, 1, square, WHITE));   // no sigil of Egypt in the table
    EXPECT_FALSE(paint_sigil_picture(out, ART_TEST_TABLE, 2, Rect::from_center_size({5, 5}, {0.5f, 40}), WHITE));
    EXPECT_FALSE(paint_sigil_picture(out, ART_TEST_TABLE, 2, square, WHITE));   // the picture cannot be had
  }
  // The context is gone: it is no longer the current one.
  EXPECT_EQ(culture_art_current_context(), nullptr);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace wq::ui
