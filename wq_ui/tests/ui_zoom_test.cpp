// The HUD's zoom of painted shapes: geometry scaled and moved, text laid out
// again at the scaled sizes.
#include "wq_ui/gui/zoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wq_ui/gui/text.h"
#include "wq_ui/widgets/hud_zoom.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/panels.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::ui {
namespace {

TEST(ZoomShape, GeometryScalesAboutTheOriginThenMoves) {
  testing::Harness h;
  h.frame_ctx([](Context& ctx) {
    Shape rect = rect_stroke(Rect{{0, 0}, {10, 10}}, CornerRadius::same(2), Stroke{1.5f, WHITE});
    Shape seg = line_segment({1, 1}, {2, 3}, Stroke{1, WHITE});
    std::vector<Shape> list = {rect, seg};
    for (Shape& shape : list) zoom_shape(ctx, shape, 2.0f, {10, 5});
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


// ---- the HUD's zoom of its layers

TEST(HudZoom, AnInvalidZoomIsStoredAsOne) {
  testing::Harness h;
  h.frame_ctx([](Context& ctx) {
    EXPECT_EQ(hud_zoom(ctx), 1.0f) << "no record";
    const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
    for (f32 z : {0.0f, -1.0f, nan, inf}) {
      set_hud_zoom(ctx, z);
      EXPECT_EQ(hud_zoom(ctx), 1.0f) << z;
    }
    set_hud_zoom(ctx, 0.5f);
    EXPECT_EQ(hud_zoom(ctx), 0.5f);
  });
}

TEST(HudZoom, ZoomTwoHalvesWhatItsLayersPaintOnce) {
  testing::Harness h(Vec2{1280, 720});
  h.frame_ctx([](Context& ctx) {
    set_hud_zoom(ctx, 2.0f);
    EXPECT_EQ(hud_screen_rect(ctx), (Rect{{0, 0}, {2560, 1440}}));
    Painter zoomed = hud_layer_ui(ctx, Id::make("zoomed"), Order::Middle);
    hud_layer_ui(ctx, Id::make("zoomed"), Order::Middle);  // listed once
    zoomed.set_clip_rect(Rect{{0, 0}, {800, 600}});
    zoomed.rect_filled(Rect{{200, 100}, {400, 300}}, CornerRadius::same(0), WHITE);
    Painter plain = ctx.layer_painter({Order::Middle, Id::make("plain")});
    plain.rect_filled(Rect{{200, 100}, {400, 300}}, CornerRadius::same(0), WHITE);
    hud_zoom_apply(ctx);
    hud_zoom_apply(ctx);  // the list was taken by the first call
    const PaintList& z = ctx.graphics().list({Order::Middle, Id::make("zoomed")});
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(std::get<RectShape>(z[0].shape).rect, (Rect{{100, 50}, {200, 150}}));
    EXPECT_EQ(z[0].clip_rect, (Rect{{0, 0}, {400, 300}}));
    const PaintList& p = ctx.graphics().list({Order::Middle, Id::make("plain")});
    EXPECT_EQ(std::get<RectShape>(p[0].shape).rect, (Rect{{200, 100}, {400, 300}})) << "an unlisted layer";
  });
}

TEST(HudZoom, AtOneNothingIsListedOrChanged) {
  testing::Harness h(Vec2{1280, 720});
  h.frame_ctx([](Context& ctx) {
    set_hud_zoom(ctx, 1.0f);
    hud_layer_ui(ctx, Id::make("z"), Order::Middle).rect_filled(Rect{{200, 100}, {400, 300}}, CornerRadius::same(0), WHITE);
    EXPECT_TRUE(ctx.data().find<HudZoom>(hud_zoom_id())->layers.empty());
    EXPECT_EQ(hud_screen_rect(ctx), ctx.screen_rect());
    hud_zoom_apply(ctx);
    EXPECT_EQ(std::get<RectShape>(ctx.graphics().list({Order::Middle, Id::make("z")})[0].shape).rect,
              (Rect{{200, 100}, {400, 300}}));
  });
}

// ---- panel frames and the HUD's floating panels

TEST(PanelFrame, RadiiAndMarginsRoundHalvesAwayAndClamp) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const std::pair<f32, u8> radii[] = {{2.5f, 3}, {-2.5f, 0}, {255.4f, 255}, {300, 255}, {nan, 0}};
  for (const auto& [r, want] : radii) EXPECT_EQ(box_radius_byte(r), want) << r;
  const std::pair<f32, i8> margins[] = {{127.6f, 127}, {-200, -128}, {-2.5f, -3}, {nan, 0}};
  for (const auto& [m, want] : margins) EXPECT_EQ(box_margin_byte(m), want) << m;
  EXPECT_EQ(sheen_strip_colour(Color32::from_rgb(255, 179, 71)), Color32::from_rgba_premultiplied(160, 112, 45, 160));
}

TEST(PanelFrame, TheSheenStripLiesInsetAlongTheTop) {
  testing::Harness h;
  h.frame([](Ui& ui) {
    const BoxStyle style{.stroke = {1.5f, Color32::from_rgb(58, 68, 92)},
                         .margin = {12, 10},
                         .fill = Color32::from_rgb(16, 20, 32),
                         .corner_radius = 10,
                         .sheen_colour = Color32::from_rgb(255, 179, 71),
                         .sheen = true};
    const Response r = panel_frame_show(style, ui, [](Ui& inner) { inner.allocate_space({100, 20}); });
    EXPECT_EQ(r.rect().size(), (Vec2{124, 40}));
    const PaintList& shapes = ui.ctx().graphics().list(ui.layer_id());
    const auto& strip = std::get<RectShape>(shapes.back().shape);
    EXPECT_EQ(strip.rect, (Rect{{r.rect().min.x + 10, r.rect().min.y}, {r.rect().max.x - 10, r.rect().min.y + 2}}));
  });
}

TEST(HudLists, PanelsAreTakenTheNextFrameUnderTheirNames) {
  testing::Harness h(Vec2{800, 600});
  PanelRects taken;
  auto frame = [&](int panels) {
    h.frame_ctx([&](Context& ctx) {
      taken = take_hud_lists(ctx);
      for (int i = 0; i < panels; ++i)
        anchored_panel(ctx, "clock", Align2::right_top(), {-12, 12}, [](Ui& ui) { ui.allocate_space({80, 20}); });
      register_anchor(ctx, "dock.keep", Rect{{1, 2}, {3, 4}});
      EXPECT_EQ(read_control_list(ctx), (PanelRects{{"dock.keep", Rect{{1, 2}, {3, 4}}}}));
    });
  };
  frame(2);
  EXPECT_TRUE(taken.empty()) << "the first frame";
  frame(2);  // the areas measured themselves in the first
  frame(0);
  ASSERT_EQ(taken.size(), 2u) << "a name shown twice has two entries";
  EXPECT_EQ(taken[0].name, "clock");
  EXPECT_EQ(taken[0].rect.max.x, 800 - 12);
  EXPECT_EQ(taken[0].rect.min.y, 12);
  frame(0);
  EXPECT_TRUE(taken.empty()) << "after a frame without panels";
}

TEST(HudLists, FloatingPanelMarginsFollowTheStoredMetrics) {
  struct Case {
    std::optional<UiMetrics> metrics;
    Vec2 margin;
  };
  UiMetrics wide = UiMetrics::desktop();
  wide.panel_margin = 20;
  wide.panel_margin_y = 4;
  for (const Case& c : {Case{std::nullopt, {12, 10}}, Case{wide, {20, 4}}}) {
    testing::Harness h;
    h.frame_ctx([&](Context& ctx) {
      if (c.metrics) set_ui_metrics(ctx, *c.metrics);
      const BoxStyle s = hud_panel_style(ctx, Order::Middle, Color32::from_rgb(255, 179, 71));
      EXPECT_EQ(s.margin, c.margin);
      EXPECT_EQ(s.fill, Color32::from_rgba_premultiplied(16, 20, 34, 248));
      EXPECT_EQ(hud_panel_style(ctx, Order::Foreground, WHITE).fill, Color32::from_rgb(16, 20, 32));
    });
  }
}

}  // namespace
}  // namespace wq::ui
