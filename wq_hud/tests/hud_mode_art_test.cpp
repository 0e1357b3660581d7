// The modes' pictures: the drawn scenes (every one inside its rectangle, the
// design box's scale and placement, the duotone, the clipped lines) and the
// artwork painter's crop, texture tier and picture, its rounded outline and
// the one warning for a picture that cannot be read.
#include <gtest/gtest.h>

#include <cmath>

#include "wq_base/testing/log_capture.h"
#include "wq_hud/front/pages/mode_art.h"
#include "wq_hud/front/pages/mode_scenes.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"

namespace wq::hud {
namespace {

using wq::test_support::LogCapture;

TEST(ModeScenes, EverySceneStaysInsideItsRectangle) {
  const ui::Rect rects[] = {{{10, 20}, {106, 100}}, {{0, 0}, {480, 400}}, {{5, 5}, {245, 105}}, {{0, 0}, {24, 20}}};
  for (const ui::Rect& r : rects)
    for (u8 mode = 0; mode < 7; ++mode)
      for (bool grey : {false, true}) {
        const std::vector<ui::Shape> shapes = mode_scene_shapes(mode, r, grey);
        EXPECT_GE(shapes.size(), 5u) << int(mode);
        for (const ui::Shape& s : shapes) {
          const ui::Rect b = ui::visual_bounding_rect(s);
          EXPECT_GE(b.min.x, r.min.x - 0.01f) << int(mode) << " " << r.width();
          EXPECT_GE(b.min.y, r.min.y - 0.01f) << int(mode) << " " << r.width();
          EXPECT_LE(b.max.x, r.max.x + 0.01f) << int(mode) << " " << r.width();
          EXPECT_LE(b.max.y, r.max.y + 0.01f) << int(mode) << " " << r.width();
        }
      }
}

TEST(ModeScenes, CanvasScaleAndPlacement) {
  struct Case {
    ui::Rect rect;
    f32 scale;
    ui::Pos2 origin;
  };
  const Case cases[] = {{{{0, 0}, {240, 200}}, 2, {0, 0}},
                        {{{0, 0}, {240, 100}}, 1.12f, {120 - 60 * 1.12f, 100 - 112}},
                        {{{0, 0}, {24, 20}}, 0.2f, {0, 0}},
                        {{{0, 0}, {0, 0}}, 0.01f, {-0.6f, -1}}};
  for (const Case& c : cases) {
    const SceneCanvas canvas = scene_canvas(c.rect, false);
    EXPECT_NEAR(canvas.s, c.scale, 1e-5) << c.rect.width();
    EXPECT_NEAR(canvas.origin.x, c.origin.x, 1e-4) << c.rect.width();
    EXPECT_NEAR(canvas.origin.y, c.origin.y, 1e-4) << c.rect.width();
  }
}

TEST(ModeScenes, SlateDuotone) {
  EXPECT_EQ(slate_duotone(ui::WHITE), ui::Color32::from_rgb(132, 142, 166));
  EXPECT_EQ(slate_duotone(ui::BLACK), ui::Color32::from_rgb(20, 24, 34));
  // The disasters scene is always grey: its sign is the duotone of white.
  const ui::Rect r{{0, 0}, {120, 100}};
  for (bool grey : {false, true}) {
    bool grey_white = false;
    for (const ui::Shape& s : mode_scene_shapes(5, r, grey))
      if (const auto* line = std::get_if<ui::LineSegmentShape>(&s))
        grey_white |= line->stroke.color == ui::Color32::from_rgb(132, 142, 166);
    EXPECT_TRUE(grey_white) << grey;
  }
  // Classic keeps its red flag unless greyed.
  auto has_red = [&](bool grey) {
    for (const ui::Shape& s : mode_scene_shapes(0, r, grey))
      if (const auto* p = std::get_if<ui::PathShape>(&s); p && p->fill == ui::Color32::from_rgb(216, 68, 58)) return true;
    return false;
  };
  EXPECT_TRUE(has_red(false));
  EXPECT_FALSE(has_red(true));
}

TEST(ModeScenes, LinesAreClippedToTheShrunkenRectangle) {
  struct Case {
    std::string_view name;
    DesignPoint a, b;
    usize shapes;
    f32 x0, x1;  // the drawn ends' x
  };
  const Case cases[] = {{"inside", {10, 50}, {110, 50}, 1, 10, 110},
                        {"crossing the left edge", {-20, 50}, {60, 50}, 1, 1, 60},
                        {"outside", {-40, 50}, {-10, 50}, 0, 0, 0}};
  for (const Case& c : cases) {
    SceneCanvas canvas = scene_canvas({{0, 0}, {120, 100}}, false);
    scene_line(canvas, c.a, c.b, 2, ui::WHITE);
    ASSERT_EQ(canvas.shapes.size(), c.shapes) << c.name;
    if (c.shapes == 0) continue;
    const auto& seg = std::get<ui::LineSegmentShape>(canvas.shapes[0]);
    EXPECT_NEAR(seg.points[0].x, c.x0, 1e-4) << c.name;
    EXPECT_NEAR(seg.points[1].x, c.x1, 1e-4) << c.name;
  }
  // A tiny canvas draws every line 0.8 points wide.
  SceneCanvas tiny = scene_canvas({{0, 0}, {24, 20}}, false);
  scene_line(tiny, {10, 50}, {110, 50}, 3.6f, ui::WHITE);
  EXPECT_FLOAT_EQ(std::get<ui::LineSegmentShape>(tiny.shapes[0]).stroke.width, 0.8f);
}

TEST(ModeArt, CropTierAndPicture) {
  struct Case {
    std::string_view name;
    u8 mode;
    f32 w, h, ppp;
    f32 u0, u1, v0, v1;
    u32 need, tier;
    std::string_view picture;
    u32 tw, th;
  };
  const Case cases[] = {
      {"96 x 80 at 1", 0, 96, 80, 1, 0, 1, 0, 1, 96, 120, "assets/modes/classic_240.png", 120, 100},
      {"96 x 80 at 2", 0, 96, 80, 2, 0, 1, 0, 1, 192, 240, "assets/modes/classic_240.png", 240, 200},
      {"96 x 80 at 4", 0, 96, 80, 4, 0, 1, 0, 1, 384, 480, "assets/modes/classic_480.png", 480, 400},
      {"300 x 100 classic", 0, 300, 100, 1, 0, 1, 0.3f, 0.7f, 300, 360, "assets/modes/classic_480.png", 360, 300},
      {"300 x 100 tour", 4, 300, 100, 1, 0, 1, 0.51f, 0.91f, 300, 360, "assets/modes/tour_480.png", 360, 300},
      {"300 x 100 neighbours", 6, 300, 100, 1, 0, 1, 0.6f, 1.0f, 300, 360, "assets/modes/neighbours_480.png", 360, 300},
      {"100 x 200", 0, 100, 200, 1, 0.2917f, 0.7083f, 0, 1, 240, 240, "assets/modes/classic_240.png", 240, 200},
  };
  for (const Case& c : cases) {
    const std::optional<ModeArtPlan> plan = mode_art_plan(c.mode, c.w, c.h, c.ppp, false);
    ASSERT_TRUE(plan) << c.name;
    EXPECT_NEAR(plan->u0, c.u0, 1e-4) << c.name;
    EXPECT_NEAR(plan->u1, c.u1, 1e-4) << c.name;
    EXPECT_NEAR(plan->v0, c.v0, 1e-4) << c.name;
    EXPECT_NEAR(plan->v1, c.v1, 1e-4) << c.name;
    EXPECT_EQ(plan->need, c.need) << c.name;
    EXPECT_EQ(plan->tier, c.tier) << c.name;
    EXPECT_EQ(plan->picture.path, c.picture) << c.name;
    EXPECT_EQ(plan->texture_width, c.tw) << c.name;
    EXPECT_EQ(plan->texture_height, c.th) << c.name;
  }
  EXPECT_EQ(mode_art_plan(0, 96, 80, 1, false)->texture_name, "mode_art assets/modes/classic_240.png 120");
  EXPECT_EQ(mode_art_plan(0, 96, 80, 1, true)->texture_name, "mode_art assets/modes/classic_240.png 120 grey");
  // The disasters pictures are grey already: never tinted.
  const std::optional<ModeArtPlan> disasters = mode_art_plan(5, 96, 80, 1, true);
  EXPECT_FALSE(disasters->tint);
  EXPECT_EQ(disasters->texture_name, "mode_art assets/modes/natural_disasters_240.png 120");
  EXPECT_FALSE(mode_art_plan(0, 0.5f, 80, 1, false));
  EXPECT_FALSE(mode_art_plan(7, 96, 80, 1, false));
  EXPECT_EQ(mode_pictures_of(5).size(), 2u);
}

TEST(ModeArt, RoundedOutline) {
  const ui::Rect r{{0, 0}, {40, 20}};
  const std::vector<ui::Pos2> big = art_outline(r, 50);
  ASSERT_EQ(big.size(), 28u);
  // Cut to half the shorter side: the first arc starts on the left edge at y = 10.
  EXPECT_NEAR(big[0].x, 0, 1e-4);
  EXPECT_NEAR(big[0].y, 10, 1e-4);
  EXPECT_NEAR(big[6].x, 10, 1e-4);
  EXPECT_NEAR(big[6].y, 0, 1e-4);
  // No radius: every arc collapses onto its corner.
  const std::vector<ui::Pos2> square = art_outline(r, 0);
  for (int k = 0; k < 7; ++k) {
    EXPECT_EQ(square[k], (ui::Pos2{0, 0}));
    EXPECT_EQ(square[7 + k], (ui::Pos2{40, 0}));
    EXPECT_EQ(square[14 + k], (ui::Pos2{40, 20}));
    EXPECT_EQ(square[21 + k], (ui::Pos2{0, 20}));
  }
}

TEST(ModeArt, DuotonePixels) {
  std::vector<u8> px{255, 255, 255, 255, 0, 0, 0, 255, 9, 9, 9, 0, 128, 128, 128, 128};
  slate_duotone_pixels(px);
  EXPECT_EQ((std::vector<u8>(px.begin(), px.begin() + 8)), (std::vector<u8>{132, 142, 166, 255, 20, 24, 34, 255}));
  EXPECT_EQ((std::vector<u8>(px.begin() + 8, px.begin() + 12)), (std::vector<u8>{0, 0, 0, 0}));
  // Half-covered white: un-premultiplied to white, then premultiplied again.
  EXPECT_EQ((std::vector<u8>(px.begin() + 12, px.end())), (std::vector<u8>{66, 71, 83, 128}));
}

TEST(ModeArt, AnUnreadablePictureIsWarnedAboutOncePerSlot) {
  LogCapture log;
  ui::HeadlessRunner runner({400, 300});
  int painted = 0;
  for (int frame = 0; frame < 3; ++frame)
    runner.run([&](ui::Context& ctx) {
      ui::Painter p(ctx, ui::LayerId{ui::Order::Background, ui::Id::make("art")}, ctx.screen_rect());
      painted += mode_art(p, 2, {{0, 0}, {96, 80}}, false, 4);
      painted += mode_art(p, 2, {{0, 0}, {96, 80}}, true, 4);
    });
  EXPECT_EQ(painted, 0);
  const std::string text = log.text();
  const std::string warning = "assets/modes/whiteout_240.png could not be read; the drawn scene stands in";
  usize count = 0;
  for (usize at = text.find(warning); at != std::string::npos; at = text.find(warning, at + 1)) ++count;
  EXPECT_EQ(count, 2u);  // the plain slot and the grey one, each once
}

}  // namespace
}  // namespace wq::hud
