// The culture card art canvas: where the 120 x 100 art frame lands in a card,
// and what each drawing operation appends.
#include <gtest/gtest.h>

#include <vector>

#include "wq_hud/cultures/canvas.h"

namespace wq::hud {
namespace {

using ui::Rect;

TEST(ArtCanvas, Placement) {
  struct Case {
    const char* what;
    Rect rect;
    f32 scale;
    ui::Pos2 origin;
  };
  const Case cases[] = {
      {"the frame itself", Rect::from_min_max({0, 0}, {120, 100}), 1.0F, {0, 0}},
      {"a wide card: 12 per cent taller than the card", Rect::from_min_max({0, 0}, {300, 100}), 1.12F,
       {150 - 67.2F, 100 - 112}},
      {"a tall card: the frame at the bottom", Rect::from_min_max({0, 0}, {100, 300}), 100.0F / 120,
       {0, 300 - 100 * 100.0F / 120}},
      {"a card of no size", Rect::from_min_max({5, 5}, {5, 5}), 0.01F, {5 - 0.6F, 5 - 1}},
  };
  for (const Case& c : cases) {
    std::vector<ui::Shape> shapes;
    const ArtCanvas canvas = ArtCanvas::place(shapes, c.rect, 4);
    EXPECT_NEAR(canvas.scale, c.scale, 1e-5) << c.what;
    EXPECT_NEAR(canvas.origin.x, c.origin.x, 1e-3) << c.what;
    EXPECT_NEAR(canvas.origin.y, c.origin.y, 1e-3) << c.what;
  }
}

TEST(ArtCanvas, BandsAndSkySpanTheWholeCard) {
  std::vector<ui::Shape> shapes;
  ArtCanvas canvas = ArtCanvas::place(shapes, Rect::from_min_max({0, 0}, {300, 100}), 6);
  canvas.art_sky(80, ui::WHITE, ui::BLACK);
  canvas.art_band(90, ui::WHITE);
  canvas.art_band(5, ui::WHITE);     // above the card: starts at its top
  canvas.art_band(200, ui::WHITE);   // below it: nothing
  ASSERT_EQ(shapes.size(), 3u);
  const auto& sky = std::get<ui::MeshShape>(shapes[0]);
  f32 lo = 1e9F, hi = -1e9F;
  for (const ui::Vertex& v : sky.mesh->vertices) lo = std::min(lo, v.pos.x), hi = std::max(hi, v.pos.x);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 300);
  const auto& band = std::get<ui::PathShape>(shapes[1]);
  EXPECT_EQ(band.points[0], (ui::Pos2{0, -12 + 90 * 1.12F}));
  EXPECT_EQ(band.points[2], (ui::Pos2{300, 100}));
  EXPECT_EQ(std::get<ui::PathShape>(shapes[2]).points[0].y, 0);
}

TEST(ArtCanvas, CirclesAtTheClipEdge) {
  std::vector<ui::Shape> shapes;
  ArtCanvas canvas = ArtCanvas::place(shapes, Rect::from_min_max({0, 0}, {120, 100}), 0);
  canvas.art_circle(10, 50, 10, ui::WHITE);  // touches the left edge
  canvas.art_circle(9, 50, 10, ui::WHITE);   // crosses it
  canvas.art_circle(-30, 50, 10, ui::WHITE); // wholly outside
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_TRUE(std::holds_alternative<ui::CircleShape>(shapes[0]));
  const auto& cut = std::get<ui::PathShape>(shapes[1]);
  EXPECT_TRUE(cut.closed);
  for (const ui::Pos2 p : cut.points) EXPECT_GE(p.x, 0);
}

TEST(ArtCanvas, SegmentWidthsAndClipping) {
  struct Case {
    f32 scale, width, points;
  };
  for (const Case c : {Case{1, 0.45F, 0.8F}, Case{4, 0.45F, 1.8F}, Case{1, 2, 2}}) {
    std::vector<ui::Shape> shapes;
    ArtCanvas canvas = ArtCanvas::place(shapes, Rect::from_min_max({0, 0}, {120 * c.scale, 100 * c.scale}), 0);
    canvas.art_segment({10, 10}, {20, 20}, c.width, ui::WHITE);
    ASSERT_EQ(shapes.size(), 1u);
    EXPECT_NEAR(std::get<ui::LineSegmentShape>(shapes[0]).stroke.width, c.points, 1e-5) << c.scale;
  }
  std::vector<ui::Shape> shapes;
  ArtCanvas canvas = ArtCanvas::place(shapes, Rect::from_min_max({0, 0}, {120, 100}), 0);
  canvas.art_segment({-50, 50}, {60, 50}, 2, ui::WHITE);  // enters at the left edge less half its width
  canvas.art_segment({-50, 50}, {-10, 50}, 2, ui::WHITE); // never enters
  ASSERT_EQ(shapes.size(), 1u);
  const auto& seg = std::get<ui::LineSegmentShape>(shapes[0]);
  EXPECT_NEAR(seg.points[0].x, 1, 1e-4);
  EXPECT_NEAR(seg.points[1].x, 60, 1e-4);
}

TEST(ArtCanvas, StarAndPolygons) {
  std::vector<ui::Shape> shapes;
  ArtCanvas canvas = ArtCanvas::place(shapes, Rect::from_min_max({0, 0}, {120, 100}), 0);
  canvas.art_star(10, ui::WHITE);
  ASSERT_EQ(shapes.size(), 6u);  // the pentagon and five tips
  const auto& tip = std::get<ui::PathShape>(shapes[1]);
  bool top = false;
  for (const ui::Pos2 p : tip.points) top = top || (std::abs(p.x - 33) < 1e-3 && std::abs(p.y - 32) < 1e-3);
  EXPECT_TRUE(top) << "the first tip points straight up from (33, 42)";
  shapes.clear();
  canvas.art_polygon({{-10, -10}, {-5, -10}, {-5, -5}}, ui::WHITE);
  canvas.art_polygon({{0, 0}, {10, 0}}, ui::WHITE);
  EXPECT_TRUE(shapes.empty());
}

}  // namespace
}  // namespace wq::hud
