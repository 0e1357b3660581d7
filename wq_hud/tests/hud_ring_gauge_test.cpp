// The ring gauge, the chip measurers and the icon count label, painted in a
// headless GUI and read back as shapes.
#include <gtest/gtest.h>

#include <cmath>

#include "wq_hud/gauges/ring_gauge.h"
#include "wq_hud/labels/realm_labels.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/metrics.h"

namespace wq::hud {
namespace {

class GaugesPainted : public ::testing::Test {
 protected:
  void SetUp() override { ui::install_fonts(h_.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR)); }
  template <class F>
  void paint(F draw) {
    for (int i = 0; i < 2; ++i)
      h_.frame_ctx([&](ui::Context& ctx) {
        ui::Painter p = ctx.layer_painter(ui::LayerId::background());
        draw(ctx, p);
        shapes_.clear();
        for (const ui::ClippedShape& s : ctx.graphics().list(ui::LayerId::background())) shapes_.push_back(s.shape);
      });
  }
  template <class T>
  std::vector<T> all() const {
    std::vector<T> out;
    for (const ui::Shape& s : shapes_)
      if (const auto* t = std::get_if<T>(&s)) out.push_back(*t);
    return out;
  }
  ui::testing::Harness h_{ui::Vec2{800, 600}};
  std::vector<ui::Shape> shapes_;
};

TEST(RingGauge, ArcPoints) {
  const std::vector<ui::Pos2> quarter = arc_points(0, 2, 0.25f, 2, {100, 100}, 10);
  ASSERT_EQ(quarter.size(), 3u);
  // From twelve o'clock clockwise (screen y grows downwards).
  EXPECT_NEAR(quarter[0].x, 100, 1e-4);
  EXPECT_NEAR(quarter[0].y, 90, 1e-4);
  EXPECT_NEAR(quarter[2].x, 110, 1e-4);
  EXPECT_NEAR(quarter[2].y, 100, 1e-4);
  const std::vector<ui::Pos2> full = arc_points(0, 48, 1, 48, {0, 0}, 5);
  ASSERT_EQ(full.size(), 49u);
  EXPECT_NEAR(full.back().x, full.front().x, 1e-4);
  EXPECT_NEAR(full.back().y, full.front().y, 1e-4);
  // Nothing turned: every point straight above the centre.
  for (const ui::Pos2 p : arc_points(0, 3, 0, 3, {7, 7}, 2)) {
    EXPECT_NEAR(p.x, 7, 1e-5);
    EXPECT_NEAR(p.y, 5, 1e-5);
  }
  // A range that starts past 0 gives its own steps only.
  const std::vector<ui::Pos2> tail = arc_points(1, 2, 0.25f, 2, {100, 100}, 10);
  ASSERT_EQ(tail.size(), 2u);
  EXPECT_NEAR(tail[1].x, quarter[2].x, 1e-4);
  EXPECT_NEAR(tail[0].x, quarter[1].x, 1e-4);
}

TEST_F(GaugesPainted, TheRingGauge) {
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92);
  struct Case {
    std::string_view name;
    bool progress;
    f32 f;
    usize arc_points;  // 0: the plain ring instead
  };
  const Case cases[] = {
      {"no progress: a dim ring", false, 0.5f, 0},
      {"a sliver still has two segments", true, 0.01f, 3},
      {"half way", true, 0.5f, 37},
      {"a full turn", true, 1, 73},
  };
  for (const Case& c : cases) {
    paint([&](ui::Context&, ui::Painter& p) { ring_gauge(p, {200, 200}, 30, c.progress, c.f, "0:07", "JAMMED", red); });
    const std::vector<ui::CircleShape> circles = all<ui::CircleShape>();
    ASSERT_EQ(circles.size(), c.arc_points ? 2u : 3u) << c.name;
    EXPECT_EQ(circles[0].fill, ui::Color32::from_rgba_unmultiplied(0, 0, 0, 70)) << c.name;
    EXPECT_EQ(circles[1].stroke.width, 2) << c.name;
    if (c.arc_points) {
      const std::vector<ui::PathShape> arcs = all<ui::PathShape>();
      ASSERT_EQ(arcs.size(), 1u) << c.name;
      EXPECT_EQ(arcs[0].points.size(), c.arc_points) << c.name;
      EXPECT_EQ(arcs[0].stroke.width, 4) << c.name;
      EXPECT_EQ(arcs[0].stroke.color, red) << c.name;
    } else {
      EXPECT_EQ(circles[2].stroke.color, ui::Color32::from_rgba_unmultiplied(150, 54, 54, 150)) << c.name;
    }
    const std::vector<ui::TextShape> texts = all<ui::TextShape>();
    ASSERT_EQ(texts.size(), 4u) << c.name << ": two texts with their shadows";
    EXPECT_EQ(texts[1].galley->text(), "0:07");
    EXPECT_EQ(texts[1].galley->job->sections[0].format.color, ui::Color32::from_rgb(242, 244, 248));
    EXPECT_EQ(texts[3].galley->text(), "JAMMED");
    EXPECT_EQ(texts[3].galley->job->sections[0].format.color, red);
    // The caption is centred 11 points above the ring.
    const ui::Rect caption = ui::Rect::from_min_size(texts[3].pos, texts[3].galley->size());
    EXPECT_NEAR(caption.center().y, 200 - 30 - 11, 0.5f) << c.name;
  }
  paint([&](ui::Context&, ui::Painter& p) {
    p.set_opacity(0);
    ring_gauge(p, {200, 200}, 30, true, 0.5f, "0:07", "JAMMED", red);
  });
  EXPECT_TRUE(shapes_.empty()) << "a fully transparent painter paints nothing";
}

TEST_F(GaugesPainted, ChipRectangles) {
  struct Case {
    std::string_view name;
    u64 count;
    f32 seconds;
    std::string text;
  };
  const Case cases[] = {
      {"a count of three", 3, 12.2f, "x3 \u00b7 12s"},
      {"one shows only the seconds", 1, 12.2f, "12s"},
      {"none as well", 0, 4, "4s"},
      {"seconds below zero count as zero", 2, -3, "x2 \u00b7 0s"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reload_chip_text(c.count, c.seconds), c.text) << c.name;
    ui::Rect got, want;
    paint([&](ui::Context& ctx, ui::Painter&) {
      got = reload_chip_rect(ctx, c.count, c.seconds, {300, 100});
      const ui::Vec2 size = ctx.layout_no_wrap(c.text, ui::display_font(11), ui::WHITE)->size();
      want = ui::Rect::from_center_size({300, 100}, {size.x + 8, size.y + 3});
    });
    EXPECT_EQ(got, want) << c.name;
  }
  for (const bool reverse : {false, true}) {
    ui::Rect got, want;
    paint([&](ui::Context& ctx, ui::Painter&) {
      got = flow_chip_rect(ctx, 1500, reverse, {50, 60});
      const ui::Vec2 size =
          ctx.layout_no_wrap(reverse ? "1.5K \u25c0" : "1.5K \u25b6", ui::display_font(11), ui::WHITE)->size();
      want = ui::Rect::from_center_size({50, 60}, {size.x + 10, size.y + 4});
    });
    EXPECT_EQ(got, want) << reverse;
  }
}

TEST_F(GaugesPainted, IconCountLabels) {
  const ui::Color32 gold = ui::Color32::from_rgb(255, 205, 82);
  // The label's box at (400, 300) with size 14: measured from its text.
  ui::Rect box;
  paint([&](ui::Context& ctx, ui::Painter&) {
    const ui::Vec2 t = ctx.layout_no_wrap("12", ui::body_font(14), gold)->size();
    const f32 hw = (t.x + 0.95f * 14 + 0.2f * 14) / 2, hh = std::max(t.y, 0.95f * 14) / 2;
    box = {{400 - hw, 300 - hh}, {400 + hw, 300 + hh}};
  });
  struct Case {
    std::string_view name;
    std::vector<ui::Rect> placed;
    bool outline;
    bool painted;
    usize texts;
  };
  const Case cases[] = {
      {"nothing placed yet", {}, false, true, 2},
      {"the outline paints eight shadows", {}, true, true, 9},
      {"a placed label over it", {{{390, 290}, {410, 310}}}, false, false, 0},
      {"a placed label touching its edge", {{{box.max.x, 0}, {box.max.x + 5, 600}}}, false, false, 0},
      {"a placed label beside it", {{{box.max.x + 1, 0}, {box.max.x + 5, 600}}}, false, true, 2},
  };
  for (const Case& c : cases) {
    bool painted = false;
    paint([&](ui::Context&, ui::Painter& p) { painted = icon_count_label(p, {400, 300}, 14, 12, gold, c.placed, c.outline); });
    EXPECT_EQ(painted, c.painted) << c.name;
    const std::vector<ui::TextShape> texts = all<ui::TextShape>();
    ASSERT_EQ(texts.size(), c.texts) << c.name;
    if (c.texts == 0) {
      EXPECT_TRUE(shapes_.empty()) << c.name;
      continue;
    }
    EXPECT_EQ(texts.back().galley->text(), "12");
    EXPECT_EQ(texts.back().override_text_color, gold) << c.name;
    EXPECT_NEAR(texts.back().pos.x, box.min.x + 0.95f * 14 + 0.2f * 14, 1e-3) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
