// The HUD's zoom of painted shapes: geometry scaled and moved, text laid out
// again at the scaled sizes.
#include "wq_ui/gui/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::ui {
namespace {

TEST(ZoomShape, GeometryScalesAboutTheOriginThenMoves) {
  testing::Harness h;
  h.frame_ctx([](Context& ctx) {
    Shape rect = rect_stroke(Rect{{0, 0}, {10, 10}}, CornerRadius::same(2), Stroke{1.5f, WHITE});
    Shape seg = line_segment({1, 1}, {2, 3}, Stroke{1, WHITE});
    std::vector<Shape> list = {rect, seg};
    zoom_shapes(ctx, list, 2.0f, {10, 5});
    const auto& r = std::get<RectShape>(list[0]);
    EXPECT_EQ(r.rect, (Rect{{10, 5}, {30, 25}}));
    EXPECT_EQ(r.corner_radius, CornerRadius::same(4));
    EXPECT_FLOAT_EQ(r.stroke.width, 3.0f);
    const auto& s = std::get<LineSegmentShape>(list[1]);
    EXPECT_EQ(s.points[1], (Pos2{14, 11}));
  });
}

TEST(ZoomShape, TextIsLaidOutAgainAtTheScaledSizes) {
  testing::Harness h;
  h.frame_ctx([](Context& ctx) {
    struct Case {
      f32 wrap;
      std::optional<f32> line_height;
    };
    const f32 inf = std::numeric_limits<f32>::infinity();
    for (const Case c : {Case{inf, std::nullopt}, Case{120, 18.0f}}) {
      SCOPED_TRACE(c.wrap);
      LayoutJob job = LayoutJob::simple("Front line", FontId{14}, WHITE, c.wrap);
      job.sections[0].format.line_height = c.line_height;
      job.sections[0].leading_space = 3;
      job.sections[0].format.underline = Stroke{1, WHITE};
      job.first_row_min_height = 10;
      const std::shared_ptr<const Galley> before = ctx.layout(job);
      Shape text = TextShape{.pos = {3, 4}, .galley = before};
      zoom_shape(ctx, text, 2.0f, {10, 5});
      const TextShape& t = std::get<TextShape>(text);
      EXPECT_EQ(t.pos, (Pos2{16, 13}));
      EXPECT_FLOAT_EQ(t.scale, 1.0f) << "sharp glyphs: no scaling left to the tessellator";
      const LayoutJob& j = *t.galley->job;
      EXPECT_FLOAT_EQ(j.sections[0].format.font_id.size, 28.0f);
      EXPECT_FLOAT_EQ(j.sections[0].leading_space, 6.0f);
      EXPECT_FLOAT_EQ(j.sections[0].format.underline.width, 2.0f);
      EXPECT_EQ(j.sections[0].format.line_height, c.line_height ? std::optional(2 * *c.line_height) : std::nullopt);
      EXPECT_EQ(j.wrap.max_width, std::isfinite(c.wrap) ? 2 * c.wrap : inf);
      EXPECT_FLOAT_EQ(j.first_row_min_height, 20.0f);
      EXPECT_NEAR(t.galley->size().x, 2 * before->size().x, 0.15f * before->size().x);
    }
  });
}

}  // namespace
}  // namespace wq::ui
