#include "wq_ui/widgets/paint.h"

#include <gtest/gtest.h>

namespace wq::ui {
namespace {

using ui::Color32;

TEST(RgbaPremultiplied, RoundsAndIgnoresTheInputAlpha) {
  struct Case {
    Color32 colour;
    u8 alpha;
    Color32 expected;
  };
  const Case cases[] = {
      {Color32{255, 255, 255, 255}, 128, Color32{128, 128, 128, 128}},
      {Color32::from_rgb(18, 20, 28), 215, Color32{15, 17, 24, 215}},
      {Color32::from_rgb(200, 100, 50), 0, ui::TRANSPARENT},
      {Color32{200, 100, 50, 3}, 255, Color32{200, 100, 50, 255}},
      {Color32{10, 20, 30, 0}, 255, Color32{10, 20, 30, 255}},
      {Color32::from_rgb(255, 0, 1), 1, Color32{1, 0, 0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(rgba_premultiplied(c.colour, c.alpha), c.expected);
}

TEST(LerpColour, BlendsStoredBytesUnderTheFirstAlpha) {
  const Color32 a = Color32::from_rgb(10, 20, 30);
  const Color32 b{200, 100, 0, 40};  // its alpha is ignored
  EXPECT_EQ(lerp_colour(a, b, 0), a);
  EXPECT_EQ(lerp_colour(a, b, 1), (Color32{200, 100, 0, 255}));
  EXPECT_EQ(lerp_colour(Color32{0, 0, 0, 255}, Color32{1, 0, 0, 255}, 0.5f), (Color32{1, 0, 0, 255}));  // a half rounds up
  // A transparent start stays transparent.
  EXPECT_EQ(lerp_colour(Color32{50, 50, 50, 0}, b, 0.3f), ui::TRANSPARENT);
  // t is not clamped: the channels are.
  EXPECT_EQ(lerp_colour(Color32::from_rgb(100, 100, 100), Color32::from_rgb(200, 0, 100), 2), (Color32{255, 0, 100, 255}));
  EXPECT_EQ(lerp_colour(a, b, std::numeric_limits<f32>::quiet_NaN()), (Color32{0, 0, 0, 255}));
  // Half-transparent a: the blend is multiplied by a's alpha once more.
  const Color32 half = rgba_premultiplied(Color32::from_rgb(200, 200, 200), 128);
  const Color32 mixed = lerp_colour(half, Color32::from_rgb(100, 100, 100), 0.5f);
  EXPECT_EQ(half.r, 100);
  EXPECT_EQ(mixed.a, 128);
  EXPECT_EQ(mixed.r, 50);  // the stored 100 blended with 100, then times 128/255 again
}

TEST(GradientPolygonMesh, FansAroundTheFirstPointWithColoursByHeight) {
  const Color32 top = Color32::from_rgb(255, 0, 0);
  const Color32 bottom = Color32::from_rgb(0, 0, 255);
  ui::Shape s = gradient_polygon_mesh({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0, 10, top, bottom);
  const ui::Mesh& m = *std::get<ui::MeshShape>(s).mesh;
  EXPECT_EQ(m.texture, ui::TextureId::font());
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.indices, (std::vector<u32>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(m.vertices[0].color, top);
  EXPECT_EQ(m.vertices[2].color, bottom);
  EXPECT_EQ(m.vertices[0].uv, (ui::Pos2{0, 0}));

  // A span below 1 counts as 1; points above the top take the top colour.
  ui::Shape flat = gradient_polygon_mesh({{0, -3}, {1, 5}, {2, 5.5f}, {3, 6}}, 5, 5.2f, top, bottom);
  const ui::Mesh& f = *std::get<ui::MeshShape>(flat).mesh;
  EXPECT_EQ(f.vertices[0].color, top);
  EXPECT_EQ(f.vertices[1].color, top);
  EXPECT_EQ(f.vertices[2].color, lerp_colour(top, bottom, 0.5f));
  EXPECT_EQ(f.vertices[3].color, bottom);

  const ui::Shape two_points = gradient_polygon_mesh({{0, 0}, {1, 1}}, 0, 1, top, bottom);
  const ui::Mesh& two = *std::get<ui::MeshShape>(two_points).mesh;
  EXPECT_EQ(two.vertices.size(), 2u);
  EXPECT_TRUE(two.indices.empty());
  const ui::Shape no_points = gradient_polygon_mesh({}, 0, 1, top, bottom);
  const ui::Mesh& none = *std::get<ui::MeshShape>(no_points).mesh;
  EXPECT_TRUE(none.vertices.empty());
}

TEST(StarPolygons, InnerPentagonThenTipsClockwiseFromTheTop) {
  const auto star = star_polygons(0, 0, 100);
  ASSERT_EQ(star.size(), 6u);
  ASSERT_EQ(star[0].size(), 5u);
  EXPECT_NEAR(star[0][0].x, 22.45f, 0.01f);
  EXPECT_NEAR(star[0][0].y, -30.90f, 0.01f);
  ASSERT_EQ(star[1].size(), 3u);
  EXPECT_NEAR(star[1][0].x, -22.45f, 0.01f);
  EXPECT_NEAR(star[1][0].y, -30.90f, 0.01f);
  EXPECT_NEAR(star[1][1].x, 0, 1e-4f);
  EXPECT_NEAR(star[1][1].y, -100, 1e-4f);
  EXPECT_NEAR(star[1][2].x, 22.45f, 0.01f);
  EXPECT_NEAR(star[1][2].y, -30.90f, 0.01f);
  // The second tip is to the right of the first (clockwise on screen).
  EXPECT_GT(star[2][1].x, 90);
}

TEST(FrameQuad, SpansTheAxesOverTheRanges) {
  IconFrame f;
  f.ox = 100;
  f.oy = 50;
  f.s = 2;
  f.bx = 1;
  f.by = 1;
  f.ux = 1;
  f.uy = 0;
  f.vx = 0.5f;
  f.vy = 1;  // a slanted frame: a parallelogram
  const ui::Shape s = frame_quad(f, Color32::from_rgb(1, 2, 3), 0, 4, 0, 2);
  const auto& p = std::get<ui::PathShape>(s);
  EXPECT_TRUE(p.closed);
  EXPECT_EQ(p.fill, Color32::from_rgb(1, 2, 3));
  EXPECT_TRUE(p.stroke.is_empty());
  EXPECT_EQ(p.points, (std::vector<ui::Pos2>{{102, 52}, {110, 52}, {112, 56}, {104, 56}}));
}

TEST(IconShapes, AppendInPaintingOrder) {
  IconShapes list;
  push_disc(list, 1, 2, 3, Color32::from_rgb(9, 9, 9));
  push_line(list, {0, 0}, {4, 4}, {2, ui::WHITE});
  push_circle_outline(list, 5, 6, 7, {1, ui::BLACK});
  ASSERT_EQ(list.size(), 3u);
  const auto& disc = std::get<ui::CircleShape>(list[0]);
  EXPECT_EQ(disc.fill, Color32::from_rgb(9, 9, 9));
  EXPECT_TRUE(disc.stroke.is_empty());
  EXPECT_EQ(std::get<ui::LineSegmentShape>(list[1]).stroke.width, 2);
  const auto& ring = std::get<ui::CircleShape>(list[2]);
  EXPECT_EQ(ring.fill, ui::TRANSPARENT);
  EXPECT_EQ(ring.stroke.color, ui::BLACK);
  EXPECT_EQ(ring.radius, 7);
}

}  // namespace
}  // namespace wq::ui
