// Shapes to triangles: checked by rasterising the triangles in software.
#include <gtest/gtest.h>

#include "wq_ui/gui/headless.h"
#include "wq_ui/tests/ui_gallery.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

using testing::Image;

// Paints one frame and rasterises it.
Image paint(HeadlessRunner& r, const std::function<void(Painter&)>& draw, Color32 bg = BLACK) {
  FullOutput out = r.run_until_settled([&](Context& ctx) {
    Painter p = ctx.layer_painter(LayerId::background());
    draw(p);
  });
  const Vec2 px = out.screen_size_px;
  return testing::rasterize(out.meshes(), &r.ctx().fonts().image(), static_cast<int>(px.x), static_cast<int>(px.y), bg);
}

bool ui_tessellate_near(Color32 a, Color32 b, int tol = 3) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol && std::abs(a.a - b.a) <= tol;
}

TEST(Tessellate, RectangleCornersHaveTheirOwnRadii) {
  HeadlessRunner r({100, 100});
  Image img = paint(r, [](Painter& p) { p.rect_filled(Rect{{10, 10}, {90, 90}}, CornerRadius{0, 10, 30, 20}, WHITE); });
  EXPECT_TRUE(ui_tessellate_near(img.at(10, 10), WHITE));   // nw square
  EXPECT_TRUE(ui_tessellate_near(img.at(88, 11), BLACK));   // ne radius 10: the corner pixel is outside
  EXPECT_TRUE(ui_tessellate_near(img.at(86, 14), WHITE));   // just inside its arc
  EXPECT_TRUE(ui_tessellate_near(img.at(13, 86), BLACK));   // sw radius 30
  EXPECT_TRUE(ui_tessellate_near(img.at(22, 75), WHITE));
  EXPECT_TRUE(ui_tessellate_near(img.at(85, 85), BLACK));   // se radius 20
  EXPECT_TRUE(ui_tessellate_near(img.at(50, 50), WHITE));
  // Radii larger than the rectangle are limited to half its side.
  Image pill = paint(r, [](Painter& p) { p.rect_filled(Rect{{10, 40}, {90, 60}}, CornerRadius::same(255), WHITE); });
  EXPECT_TRUE(ui_tessellate_near(pill.at(50, 50), WHITE));
  EXPECT_TRUE(ui_tessellate_near(pill.at(11, 41), BLACK));
}

TEST(Tessellate, ConcaveFillsLeaveTheNotchEmpty) {
  HeadlessRunner r({100, 100});
  // The right edge sits half way across a pixel column.
  const std::vector<Pos2> l = {{10, 10}, {90.5f, 10}, {90.5f, 30}, {30, 30}, {30, 90}, {10, 90}};
  for (bool reversed : {false, true}) {
    std::vector<Pos2> pts = l;
    if (reversed) std::reverse(pts.begin(), pts.end());
    Image img = paint(r, [&](Painter& p) { p.polygon(pts, WHITE, Stroke{}); });
    EXPECT_TRUE(ui_tessellate_near(img.at(60, 60), BLACK)) << reversed;
    EXPECT_TRUE(ui_tessellate_near(img.at(60, 20), WHITE)) << reversed;
    EXPECT_TRUE(ui_tessellate_near(img.at(20, 60), WHITE)) << reversed;
    // Anti-aliased: the column cut by the edge is half covered.
    const Color32 edge = img.at(90, 20);
    EXPECT_GT(edge.r, 40) << reversed;
    EXPECT_LT(edge.r, 215) << reversed;
  }
}

TEST(Tessellate, TriangulationCoversThePolygonOnce) {
  const std::vector<Pos2> shapes[] = {
      {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}},
      {{0, 0}, {2, 1}, {4, 0}, {3, 2}, {4, 4}, {2, 3}, {0, 4}, {1, 2}},
      {{0, 0}, {1, 0}, {1, 1}},
  };
  for (const auto& s : shapes) {
    const auto tris = triangulate_polygon(s);
    ASSERT_EQ(tris.size(), (s.size() - 2) * 3);
    f32 sum = 0;
    for (std::size_t i = 0; i < tris.size(); i += 3) {
      const std::vector<Pos2> t = {s[tris[i]], s[tris[i + 1]], s[tris[i + 2]]};
      sum += std::abs(signed_area2(t));
    }
    EXPECT_NEAR(sum, std::abs(signed_area2(s)), 1e-4);
  }
  EXPECT_FALSE(is_convex(shapes[0]));
  EXPECT_TRUE(is_convex(std::vector<Pos2>{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
}

TEST(Tessellate, DashesRunOnAcrossCorners) {
  const std::vector<Pos2> path = {{0, 0}, {20, 0}, {20, 20}};
  const auto dashes = dashed_line(path, Stroke{1, WHITE}, 10, 5);
  // 0..10, then 15..25 round the corner (a polyline), then 30..40 to the end.
  ASSERT_EQ(dashes.size(), 3u);
  const auto& first = std::get<LineSegmentShape>(dashes[0]);
  EXPECT_EQ(first.points[0], (Pos2{0, 0}));
  EXPECT_EQ(first.points[1], (Pos2{10, 0}));
  const auto& second = std::get<PathShape>(dashes[1]);
  EXPECT_EQ(second.points, (std::vector<Pos2>{{15, 0}, {20, 0}, {20, 5}}));
  EXPECT_FALSE(second.closed);
  const auto& third = std::get<LineSegmentShape>(dashes[2]);
  EXPECT_EQ(third.points[1], (Pos2{20, 20}));
  // An offset starts inside the pattern; a gap-only start waits for its end.
  const auto shifted = dashed_line(path, Stroke{1, WHITE}, 10, 5, 12);
  ASSERT_FALSE(shifted.empty());
  EXPECT_EQ(std::get<LineSegmentShape>(shifted[0]).points[0], (Pos2{3, 0}));
  EXPECT_TRUE(dashed_line(path, Stroke{1, WHITE}, 0, 5).empty());

  const auto dots = dotted_line(std::vector<Pos2>{{0, 0}, {25, 0}, {25, 20}}, WHITE, 10, 1);
  ASSERT_EQ(dots.size(), 5u);  // 0, 10, 20, then 30 and 40 along the second leg
  EXPECT_EQ(std::get<CircleShape>(dots[3]).center, (Pos2{25, 5}));
}

TEST(Tessellate, DashedPixelsAlternate) {
  HeadlessRunner r({100, 20});
  Image img = paint(r, [](Painter& p) { p.dashed_line(std::vector<Pos2>{{0, 10}, {100, 10}}, Stroke{4, WHITE}, 10, 10); });
  EXPECT_TRUE(ui_tessellate_near(img.at(5, 10), WHITE));
  EXPECT_TRUE(ui_tessellate_near(img.at(15, 10), BLACK));
  EXPECT_TRUE(ui_tessellate_near(img.at(25, 9), WHITE));
}

TEST(Tessellate, FringesArePremultipliedTransparent) {
  HeadlessRunner r({200, 200});
  FullOutput out = r.run([](Context& ctx) {
    Painter p = ctx.layer_painter(LayerId::background());
    p.circle(Pos2{50, 50}, 30, Color32::from_rgb(200, 100, 50), Stroke{3, Color32::from_rgb(10, 200, 10)});
    p.polygon({{100, 100}, {190, 100}, {150, 190}}, Color32{100, 50, 0, 128}, Stroke{2, WHITE});
    p.line_segment({0, 0}, {200, 150}, Stroke{0.5f, WHITE});
  });
  std::size_t zero_alpha = 0;
  for (const ClippedMesh& m : out.meshes()) {
    for (const Vertex& v : m.vertices) {
      EXPECT_TRUE(v.color.r <= v.color.a && v.color.g <= v.color.a && v.color.b <= v.color.a);
      if (v.color.a == 0) ++zero_alpha;
    }
  }
  EXPECT_GT(zero_alpha, 0u);
}

TEST(Tessellate, ClipRectsAndHairlines) {
  HeadlessRunner r({100, 100});
  Image img = paint(r, [](Painter& p) {
    p.with_clip_rect(Rect{{0, 0}, {50, 100}}).rect_filled(Rect{{10, 10}, {90, 90}}, {}, WHITE);
    p.line_segment({10, 95.5f}, {90, 95.5f}, Stroke{0.5f, WHITE});
  });
  EXPECT_TRUE(ui_tessellate_near(img.at(40, 50), WHITE));
  EXPECT_TRUE(ui_tessellate_near(img.at(60, 50), BLACK));
  // A half-point line is one pixel at half strength.
  EXPECT_NEAR(img.at(50, 95).r, 128, 20);
}

// A circle wholly outside its clip rectangle, its stroke and fringe included,
// makes no triangles; one whose stroke or fringe reaches in is drawn whole.
TEST(Tessellate, CirclesOutsideTheClipMakeNoTriangles) {
  HeadlessRunner r({100, 100});
  struct Case {
    Pos2 centre;
    f32 width;
    bool drawn;
  };
  const Case cases[] = {
      {{-20, 50}, 4, false},  // its right edge at -8
      {{-12, 50}, 4, true},   // the stroke ends at 0, its fringe reaches into the screen
      {{50, 150}, 4, false},  // under the clip of the top half
      {{50, 62}, 4, true},    // the stroke crosses the clip's edge at 50
      {{50, 50}, 0, true},    // a filled disc inside
  };
  for (const Case& c : cases) {
    FullOutput out = r.run([&](Context& ctx) {
      Painter p = ctx.layer_painter(LayerId::background()).with_clip_rect(Rect{{0, 0}, {100, 50}});
      p.circle(c.centre, 10, c.width > 0 ? TRANSPARENT : WHITE, Stroke{c.width, WHITE});
    });
    std::size_t vertices = 0;
    for (const ClippedMesh& m : out.meshes()) vertices += m.vertices.size();
    EXPECT_EQ(vertices > 0, c.drawn) << c.centre.x << ", " << c.centre.y;
  }
}

TEST(Tessellate, MeshesOnTheFontTextureAreWhiteAtTheOrigin) {
  HeadlessRunner r({40, 40});
  Mesh m;
  m.vertices = {{{0, 0}, {0, 0}, Color32::from_rgb(255, 0, 0)}, {{40, 0}, {0, 0}, Color32::from_rgb(255, 0, 0)}, {{0, 40}, {0, 0}, Color32::from_rgb(255, 0, 0)}};
  m.indices = {0, 1, 2};
  Image img = paint(r, [&](Painter& p) { p.add(mesh(m)); });
  EXPECT_TRUE(ui_tessellate_near(img.at(5, 5), Color32::from_rgb(255, 0, 0)));
}

}  // namespace
}  // namespace wq::ui
