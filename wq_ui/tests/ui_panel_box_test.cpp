// The panel box painter's shapes and the scroll fades' bands and results.
#include <gtest/gtest.h>

#include <limits>

#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::ui {
namespace {

const LayerId LAYER{Order::Middle, Id::make("box")};

BoxStyle style(f32 radius, bool sheen, Color32 sheen_colour = Color32{255, 179, 71, 255}) {
  return BoxStyle{.stroke = {1.5f, Color32{58, 68, 92, 255}},
                  .fill = Color32{16, 20, 34, 248},
                  .corner_radius = radius,
                  .sheen_colour = sheen_colour,
                  .sheen = sheen};
}

// Runs the painter in a frame and hands over the layer's shapes.
template <class F>
std::vector<Shape> painted(testing::Harness& h, F&& paint) {
  std::vector<Shape> out;
  h.frame_ctx([&](Context& ctx) {
    Painter p = ctx.layer_painter(LAYER);
    paint(p);
    for (const ClippedShape& s : ctx.graphics().list(LAYER)) out.push_back(s.shape);
  });
  return out;
}

TEST(PanelBox, FillBorderAndSheen) {
  testing::Harness h;
  const Rect r{{10, 20}, {410, 120}};
  struct Case {
    const char* what;
    BoxStyle style;
    u8 corners;
    std::optional<Rect> strip;
    Color32 strip_colour;
  };
  const Case cases[] = {
      {"sheen off: fill and border only", style(10, false), 10, std::nullopt, {}},
      {"sheen on", style(10, true), 10, Rect{{20, 20}, {400, 22}}, Color32{160, 112, 45, 160}},
      {"a radius of 300 rounds to 255 but insets the strip by 300", style(300, true), 255, Rect{{310, 20}, {110, 22}},
       Color32{160, 112, 45, 160}},
      {"a sheen colour of alpha 0 still gives alpha 160", style(4.5f, true, Color32{255, 255, 255, 0}), 5,
       Rect{{14.5f, 20}, {405.5f, 22}}, Color32{160, 160, 160, 160}},
      {"a NaN radius gives square corners", style(std::numeric_limits<f32>::quiet_NaN(), false), 0, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    const std::vector<Shape> shapes = painted(h, [&](Painter& p) { paint_panel_box(c.style, p, r); });
    ASSERT_EQ(shapes.size(), c.strip ? 3u : 2u) << c.what;
    const auto& fill = std::get<RectShape>(shapes[0]);
    EXPECT_EQ(fill.rect, r) << c.what;
    EXPECT_EQ(fill.fill, c.style.fill) << c.what;
    EXPECT_TRUE(fill.stroke.is_empty()) << c.what;
    EXPECT_EQ(fill.corner_radius, CornerRadius::same(c.corners)) << c.what;
    const auto& border = std::get<RectShape>(shapes[1]);
    EXPECT_EQ(border.fill, TRANSPARENT) << c.what;
    EXPECT_EQ(border.stroke, c.style.stroke) << c.what;
    EXPECT_EQ(border.stroke_kind, StrokeKind::Inside) << c.what;
    EXPECT_EQ(border.corner_radius, CornerRadius::same(c.corners)) << c.what;
    if (!c.strip) continue;
    const auto& strip = std::get<RectShape>(shapes[2]);
    EXPECT_EQ(strip.rect, *c.strip) << c.what;
    EXPECT_EQ(strip.fill, c.strip_colour) << c.what;
    EXPECT_EQ(strip.corner_radius, CornerRadius::same(0)) << c.what;
  }
}

TEST(GradientRectMesh, TheNamedEdgeTakesTheColour) {
  const Color32 c{8, 10, 16, 128};
  const Rect r{{0, 0}, {10, 20}};
  // Vertices: top left, top right, bottom left, bottom right.
  const std::array<std::array<bool, 4>, 4> lit{{{true, false, true, false},
                                                {false, true, false, true},
                                                {true, true, false, false},
                                                {false, false, true, true}}};
  for (u8 edge = 0; edge < 4; ++edge) {
    const Shape shape = gradient_rect_mesh(r, edge, c);
    const Mesh& m = *std::get<MeshShape>(shape).mesh;
    ASSERT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.indices, (std::vector<u32>{0, 1, 2, 2, 1, 3}));
    EXPECT_EQ(m.vertices[3].pos, r.max);
    for (usize i = 0; i < 4; ++i) {
      EXPECT_EQ(m.vertices[i].color, lit[edge][i] ? c : TRANSPARENT) << int(edge) << " " << i;
      EXPECT_EQ(m.vertices[i].uv, (Pos2{0, 0}));
    }
  }
}

TEST(EdgeFadeShape, BySideAndAtTheEdges) {
  const Color32 c{8, 10, 16, 128};
  struct Case {
    const char* what;
    Rect rect;
    FadeSide side;
    Color32 colour;
    std::array<bool, 4> lit;  // top left, top right, bottom left, bottom right
  };
  const Rect r{{4, 6}, {40, 30}};
  const Case cases[] = {
      {"left", r, FadeSide::Left, c, {true, false, true, false}},
      {"right", r, FadeSide::Right, c, {false, true, false, true}},
      {"top", r, FadeSide::Top, c, {true, true, false, false}},
      {"bottom", r, FadeSide::Bottom, c, {false, false, true, true}},
      {"a transparent colour", r, FadeSide::Top, TRANSPARENT, {false, false, false, false}},
      {"an empty rectangle", Rect{{7, 9}, {7, 9}}, FadeSide::Left, c, {true, false, true, false}},
  };
  for (const Case& k : cases) {
    const Shape shape = edge_fade_shape(k.rect, k.side, k.colour);
    const Mesh& m = *std::get<MeshShape>(shape).mesh;
    ASSERT_EQ(m.vertices.size(), 4u) << k.what;
    EXPECT_EQ(m.indices, (std::vector<u32>{0, 1, 2, 2, 1, 3})) << k.what;
    const Pos2 corners[4] = {k.rect.min, {k.rect.max.x, k.rect.min.y}, {k.rect.min.x, k.rect.max.y}, k.rect.max};
    for (usize i = 0; i < 4; ++i) {
      EXPECT_EQ(m.vertices[i].pos, corners[i]) << k.what << " " << i;
      EXPECT_EQ(m.vertices[i].color, k.lit[i] ? k.colour : TRANSPARENT) << k.what << " " << i;
    }
  }
  // An edge code past the bottom reads as the bottom.
  const Shape past_shape = gradient_rect_mesh(r, 9, c);
  const Mesh& past = *std::get<MeshShape>(past_shape).mesh;
  EXPECT_EQ(past.vertices[0].color, TRANSPARENT);
  EXPECT_EQ(past.vertices[3].color, c);
}

TEST(ScrollFades, BandsByWhatIsHidden) {
  testing::Harness h;
  const Color32 panel = Color32::from_rgb(16, 20, 32);
  struct Case {
    const char* what;
    f32 viewport, content, offset;
    std::optional<f32> scale;
    f32 hidden_below;
    std::optional<Color32> top, bottom;  // the lit edge of each band drawn
  };
  const Case cases[] = {
      {"47 points: too small for fades", 47, 500, 100, std::nullopt, 353, std::nullopt, std::nullopt},
      {"48 points get them", 48, 500, 100, std::nullopt, 352, panel, panel},
      {"scrolled 12: the top band at half", 200, 212, 12, std::nullopt, 0, Color32{8, 10, 16, 128}, std::nullopt},
      {"scrolled 24 or more: full", 200, 224, 30, std::nullopt, 0, panel, std::nullopt},
      {"pulled down past the top: nothing above", 200, 400, -20, std::nullopt, 200, std::nullopt, panel},
      {"shorter content: nothing below", 200, 150, 0, std::nullopt, 0, std::nullopt, std::nullopt},
      {"500 in 200 scrolled 100: both at full", 200, 500, 100, std::nullopt, 200, panel, panel},
      {"a scale of 2 makes 48-point bands", 95, 500, 100, 2.0f, 305, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const ScrollView view{.viewport = {{0, 100}, {300, 100 + c.viewport}}, .content_height = c.content, .offset = c.offset};
    f32 below = -1;
    const std::vector<Shape> shapes = painted(h, [&](Painter& p) { below = paint_scroll_fades(p, view, panel, c.scale); });
    EXPECT_EQ(below, c.hidden_below) << c.what;
    usize i = 0;
    if (c.top) {
      ASSERT_GT(shapes.size(), i) << c.what;
      const Mesh& m = *std::get<MeshShape>(shapes[i++]).mesh;
      EXPECT_EQ(m.vertices[0].color, *c.top) << c.what;
      EXPECT_EQ(m.vertices[2].color, TRANSPARENT) << c.what;
      EXPECT_EQ(m.vertices[3].pos, (Pos2{300, 124})) << c.what;
    }
    if (c.bottom) {
      ASSERT_GT(shapes.size(), i) << c.what;
      const Mesh& m = *std::get<MeshShape>(shapes[i++]).mesh;
      EXPECT_EQ(m.vertices[3].color, *c.bottom) << c.what;
      EXPECT_EQ(m.vertices[0].color, TRANSPARENT) << c.what;
      EXPECT_EQ(m.vertices[0].pos, (Pos2{0, 100 + c.viewport - 24})) << c.what;
    }
    EXPECT_EQ(shapes.size(), i) << c.what;
  }
}

}  // namespace
}  // namespace wq::ui
