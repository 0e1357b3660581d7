// The building paths' emblems: the square they fill, their line widths and
// corner radii by size, which paths share a drawing, the faint fills and the
// faded wave, and the heritage paths' sigils in their culture's colour.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/path_emblems.h"

namespace wq::ui {
namespace {

using testing::describe_shapes;

const Color32 EMBLEM_INK = Color32::from_rgb(64, 128, 192);
constexpr std::array<u8, 3> EMBLEM_CULTURE_RGB{230, 120, 40};

std::vector<Shape> emblem(u8 path, Rect rect, Color32 ink = EMBLEM_INK) {
  return path_emblem_shapes(rect, path, ink, EMBLEM_CULTURE_RGB);
}
std::vector<Shape> family(EmblemFamily f, Rect rect, Color32 ink = EMBLEM_INK) {
  std::vector<Shape> out;
  paint_emblem_family(out, rect, f, ink);
  return out;
}
Rect emblem_square(f32 s) { return Rect::from_center_size({100, 100}, {s, s}); }

TEST(PathEmblems, AWideRectangleDrawsTheCentredSquare) {
  const Rect wide{{0, 0}, {120, 80}};
  for (u8 f = 0; f < EMBLEM_FAMILY_COUNT; ++f) {
    EXPECT_EQ(describe_shapes(family(EmblemFamily(f), wide)),
              describe_shapes(family(EmblemFamily(f), Rect::from_center_size({60, 40}, {80, 80}))))
        << int(f);
  }
  // The shield's lowest point lies on the rectangle's bottom edge.
  const std::vector<Shape> shapes = family(EmblemFamily::Shield, wide);
  const auto& shield = std::get<PathShape>(shapes[0]);
  EXPECT_FLOAT_EQ(shield.points[3].x, 60);
  EXPECT_FLOAT_EQ(shield.points[3].y, 80);
  // A side that is not a number gives way to the other.
  EXPECT_EQ(emblem_size(Rect{{0, 0}, {std::numeric_limits<f32>::quiet_NaN(), 40}}), 40);
}

TEST(PathEmblems, LineWidthsAndCornerRadiiBySize) {
  struct Case {
    f32 s;
    f32 line;
    u8 jaw;  // the skull's jaw box
    u8 box;  // the parachute's box
  };
  const Case cases[] = {{80, 8, 4, 2}, {40, 4, 2, 1}, {12, 1, 1, 0}, {7, 1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(emblem_line_width(c.s), c.line) << c.s;
    const std::vector<Shape> skull = family(EmblemFamily::Skull, emblem_square(c.s));
    const auto& jaw = std::get<RectShape>(skull[1]);
    EXPECT_EQ(jaw.corner_radius, CornerRadius::same(c.jaw)) << c.s;
    EXPECT_EQ(jaw.stroke.width, c.line) << c.s;
    const std::vector<Shape> chute = family(EmblemFamily::Parachute, emblem_square(c.s));
    EXPECT_EQ(std::get<RectShape>(chute.back()).corner_radius, CornerRadius::same(c.box)) << c.s;
  }
}

TEST(PathEmblems, PathsThatShareADrawing) {
  const Rect r = emblem_square(40);
  for (u8 coin : {9, 22}) EXPECT_EQ(describe_shapes(emblem(coin, r)), describe_shapes(emblem(7, r))) << int(coin);
  for (u8 cog : {11, 13, 15, 20, 23}) {
    EXPECT_EQ(path_emblem_drawing(cog), (PathEmblemDrawing{EmblemFamily::Cogwheel, 0})) << int(cog);
    EXPECT_EQ(describe_shapes(emblem(cog, r)), describe_shapes(family(EmblemFamily::Cogwheel, r))) << int(cog);
  }
  // The heritage paths in their order: Egypt, Switzerland, Poland, Greece, the USA, North Korea.
  const u8 cultures[] = {1, 3, 2, 4, 5, 6};
  for (u8 i = 0; i < 6; ++i) EXPECT_EQ(path_emblem_drawing(24 + i), (PathEmblemDrawing{std::nullopt, cultures[i]}));
  std::vector<Shape> swiss;
  paint_culture_sigil(swiss, r, 3, Color32::from_rgb(230, 120, 40));
  EXPECT_EQ(describe_shapes(emblem(25, r)), describe_shapes(swiss));
  std::vector<Shape> poland;
  paint_culture_sigil(poland, r, 2, Color32::from_rgb(230, 120, 40));
  EXPECT_EQ(describe_shapes(emblem(26, r)), describe_shapes(poland));
  EXPECT_TRUE(emblem(30, r).empty());
}

TEST(PathEmblems, FaintFillsAndTheFadedWave) {
  const Rect r = emblem_square(40);
  const Color32 half = Color32::from_rgba_premultiplied(64, 128, 192, 128);
  struct Case {
    Color32 ink;
    Color32 shield;
    Color32 arch;
    Color32 wave;
  };
  const Case cases[] = {
      {EMBLEM_INK, {18, 35, 53, 70}, {14, 28, 41, 55}, {45, 90, 134, 179}},
      {half, {18, 35, 53, 70}, {14, 28, 41, 55}, {45, 90, 134, 90}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::get<PathShape>(family(EmblemFamily::Shield, r, c.ink)[0]).fill, c.shield);
    EXPECT_EQ(std::get<PathShape>(family(EmblemFamily::Arch, r, c.ink)[0]).fill, c.arch);
    const std::vector<Shape> radar = family(EmblemFamily::RadarDish, r, c.ink);
    EXPECT_EQ(std::get<PathShape>(radar.back()).stroke.color, c.wave);
    // Every other stroke is in the ink itself.
    EXPECT_EQ(std::get<PathShape>(radar.front()).stroke.color, c.ink);
  }
}

TEST(PathEmblems, TheRadarDishsArcs) {
  const std::vector<Shape> radar = family(EmblemFamily::RadarDish, Rect::from_center_size({0, 0}, {100, 100}));
  ASSERT_EQ(radar.size(), 8u);
  const auto& bowl = std::get<PathShape>(radar[0]);
  ASSERT_EQ(bowl.points.size(), 13u);
  EXPECT_FALSE(bowl.closed);
  // From lower right, through straight below, to upper left of the dish centre (-8, -6).
  EXPECT_NEAR(bowl.points[3].x, -8, 1e-3f);
  EXPECT_NEAR(bowl.points[3].y, 24, 1e-3f);
  const auto& chord = std::get<LineSegmentShape>(radar[1]);
  EXPECT_EQ(chord.points[0], bowl.points.back());
  EXPECT_EQ(chord.points[1], bowl.points.front());
  const auto& feed = std::get<CircleShape>(radar[3]);
  EXPECT_NEAR(feed.center.x, 6.14f, 0.01f);
  EXPECT_NEAR(feed.center.y, -20.14f, 0.01f);
  EXPECT_EQ(std::get<PathShape>(radar[6]).points.size(), 7u);
}

TEST(PathEmblems, HeritageColourFollowsTheInksAlphaOnly) {
  const Rect r = emblem_square(40);
  struct Case {
    u8 alpha;
    Color32 culture_colour;
  };
  const Case cases[] = {
      {0, TRANSPARENT}, {255, Color32::from_rgb(230, 120, 40)}, {128, Color32::from_rgba_premultiplied(115, 60, 20, 128)}};
  for (const Case& c : cases) {
    const Color32 ink = Color32::from_rgba_premultiplied(c.alpha, 0, c.alpha, c.alpha);
    EXPECT_EQ(alpha_weighted_colour(EMBLEM_CULTURE_RGB, c.alpha), c.culture_colour) << int(c.alpha);
    std::vector<Shape> expected;
    paint_culture_sigil(expected, r, 5, c.culture_colour);
    EXPECT_EQ(describe_shapes(emblem(28, r, ink)), describe_shapes(expected)) << int(c.alpha);
  }
}

}  // namespace
}  // namespace wq::ui
