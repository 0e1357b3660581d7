// The campaign scenes' painters: the label's font floor and placement, the
// gradient disc's rings and the fading quad.
#include <gtest/gtest.h>

#include <vector>

#include "wq_hud/campaign/scene_paint.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

TEST(ScenePaint, TheGradientDiscsRings) {
  const ui::Color32 c{10, 20, 30, 255};
  struct Case {
    usize stops, vertices, triangles;
  };
  const Case cases[] = {{1, 1, 0}, {2, 49, 48}, {3, 97, 144}};
  const std::vector<ColourStop> stops{{0, c}, {10, {1, 2, 3, 255}}, {20, {4, 5, 6, 0}}};
  for (const Case& k : cases) {
    const ui::Mesh m = radial_gradient_mesh({100, 50}, std::span(stops).first(k.stops));
    EXPECT_EQ(m.vertices.size(), k.vertices) << k.stops;
    EXPECT_EQ(m.indices.size(), 3 * k.triangles) << k.stops;
    for (const u32 i : m.indices) EXPECT_LT(i, m.vertices.size()) << k.stops;
  }
  const ui::Mesh m = radial_gradient_mesh({100, 50}, stops);
  EXPECT_EQ(m.vertices[0].color, c) << "the centre takes the first stop's colour";
  EXPECT_NEAR(m.vertices[1].pos.x, 110, 1e-4) << "angle 0 at the first ring's radius";
  EXPECT_NEAR(m.vertices[49].pos.x, 120, 1e-4);
  EXPECT_EQ(m.vertices[96].color, stops[2].colour);
}

TEST(ScenePaint, TheFadingQuad) {
  const ui::Color32 a{255, 0, 0, 255}, b{0, 0, 0, 0};
  const ui::Mesh m = two_colour_quad(a, b, {ui::Pos2{0, 0}, {10, 0}, {10, 5}, {0, 5}});
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.vertices[1].color, a);
  EXPECT_EQ(m.vertices[2].color, b);
  EXPECT_EQ(m.indices, (std::vector<u32>{0, 1, 2, 0, 2, 3}));
  EXPECT_EQ(m.texture, ui::TextureId::font());
}

TEST(ScenePaint, LabelsKeepAFloorAndCentreOnTheirPoint) {
  EXPECT_FLOAT_EQ(scene_label_font_size(0.02f, 100, 1), 6);
  EXPECT_FLOAT_EQ(scene_label_font_size(0.2f, 100, 1), 20);

  ui::testing::Harness h{ui::Vec2{800, 600}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const ui::LayerId layer{ui::Order::Middle, ui::Id::make("scene")};
  struct Case {
    std::string_view text;
    usize shapes;
  };
  const Case cases[] = {{"", 0}, {"VOTE", 1}};
  for (const Case& c : cases) {
    ui::PaintList shapes;
    ui::Rect text_rect;
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Painter p(ctx, layer, ctx.screen_rect());
      paint_scene_label({&p, {400, 300}, {1.58f, 2}, 100, 1}, 2.5f, 0.2f, c.text, {255, 255, 255, 255});
      shapes = ctx.graphics().list(layer);
    });
    ASSERT_EQ(shapes.size(), c.shapes) << c.text;
    if (c.shapes == 1) {
      const auto* t = std::get_if<ui::TextShape>(&shapes[0].shape);
      ASSERT_NE(t, nullptr);
      const ui::Vec2 size = t->galley->size();
      EXPECT_NEAR(t->pos.x + size.x / 2, 400, 0.5) << "centred on the column";
      EXPECT_NEAR(t->pos.y + size.y / 2, 350, 0.5) << "half a scene unit below the camera at zoom 100";
    }
  }
}

}  // namespace
}  // namespace wq::hud
