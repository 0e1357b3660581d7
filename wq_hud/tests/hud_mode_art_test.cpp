// The modes' pictures: the drawn scenes (every one inside its rectangle, the
// design box's scale and placement, the duotone, the clipped lines), the
// built-in pictures against their files, and the artwork painter's crop,
// texture tier and picture, its rounded outline, the pictures the strip's
// tiles and the rules card show, and the drawn scene that stands in, with one
// warning, for a picture that cannot be read.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include <fmt/format.h>

#include "wq_base/testing/log_capture.h"
#include "wq_hud/front/pages/mode_art.h"
#include "wq_hud/front/pages/mode_choice.h"
#include "wq_hud/front/pages/mode_scenes.h"
#include "wq_hud/front/pages/mode_strip.h"
#include "wq_hud/front/pages/rules_card.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/theme.h"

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

// ---- the built-in pictures and where they are drawn

u32 be32(std::span<const u8> b, usize at) {
  return (u32{b[at]} << 24) | (u32{b[at + 1]} << 16) | (u32{b[at + 2]} << 8) | u32{b[at + 3]};
}

// The mean difference of a channel (0..255) between two pictures of one size.
f64 picture_difference(const ui::TexturePicture& a, const ui::TexturePicture& b) {
  f64 sum = 0;
  for (usize i = 0; i < a.rgba.size(); ++i) sum += std::abs(static_cast<f64>(a.rgba[i]) - static_cast<f64>(b.rgba[i]));
  return sum / static_cast<f64>(a.rgba.size());
}

TEST(ModePictures, EveryPictureIsBuiltInAndDecodesAtItsSize) {
  struct Row {
    std::string_view name;
    u8 mode;
  };
  const Row rows[] = {{"classic", 0}, {"doomsday", 1},   {"whiteout", 2},         {"flag", 3},
                      {"tour", 4},    {"neighbours", 6}, {"natural_disasters", 5}};
  ASSERT_EQ(MODE_PICTURES.size(), 14u);
  for (usize i = 0; i < MODE_PICTURES.size(); ++i) {
    const ModePicture& p = MODE_PICTURES[i];
    const Row& row = rows[i / 2];
    const bool large = i % 2 == 0;
    EXPECT_EQ(p.path, fmt::format("assets/modes/{}_{}.png", row.name, large ? 480 : 240));
    EXPECT_EQ(p.mode, row.mode) << p.path;
    EXPECT_EQ(p.width, large ? 480u : 240u) << p.path;
    EXPECT_EQ(p.height, large ? 400u : 200u) << p.path;
    const std::span<const u8> b = p.bytes;
    ASSERT_GE(b.size(), 33u) << p.path;
    EXPECT_EQ(std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8), 0) << p.path;
    EXPECT_EQ(std::memcmp(b.data() + 12, "IHDR", 4), 0) << p.path;
    EXPECT_EQ(be32(b, 16), p.width) << p.path;
    EXPECT_EQ(be32(b, 20), p.height) << p.path;
    EXPECT_EQ(b[24], 8) << "8 bits a channel: " << p.path;
    EXPECT_EQ(b[25], 2) << "RGB without alpha: " << p.path;
    EXPECT_EQ(b[28], 0) << "not interlaced: " << p.path;
    const std::optional<ui::TexturePicture> image = ui::decode_art_image(p.bytes, p.width, p.height);
    ASSERT_TRUE(image) << p.path;
    ASSERT_EQ(image->rgba.size(), usize{p.width} * p.height * 4) << p.path;
    bool opaque = true, grey = true;
    for (usize k = 0; k < image->rgba.size(); k += 4) {
      opaque &= image->rgba[k + 3] == 255;
      grey &= image->rgba[k] == image->rgba[k + 1] && image->rgba[k + 1] == image->rgba[k + 2];
    }
    EXPECT_TRUE(opaque) << p.path;
    EXPECT_EQ(grey, p.mode == 5) << "only the disasters pictures are pure grey: " << p.path;
  }
  // A mode's two sizes are one picture: the large one scaled down is the
  // small one, and no other mode's.
  for (usize i = 0; i < MODE_PICTURES.size(); i += 2) {
    const ui::TexturePicture scaled = *ui::decode_art_image(MODE_PICTURES[i].bytes, 240, 200);
    for (usize j = 1; j < MODE_PICTURES.size(); j += 2) {
      const f64 d = picture_difference(scaled, *ui::decode_art_image(MODE_PICTURES[j].bytes, 240, 200));
      if (j == i + 1) {
        EXPECT_LT(d, 4) << MODE_PICTURES[i].path << " against " << MODE_PICTURES[j].path;
      } else {
        EXPECT_GT(d, 20) << MODE_PICTURES[i].path << " against " << MODE_PICTURES[j].path;
      }
    }
  }
}

// Frames of `paint` at the runner's size and density, the last one drawn in
// pixels with the pictures the frame loaded.
ui::testing::Image paint_frames(ui::HeadlessRunner& runner, ui::Vec2 points, f32 ppp,
                                const std::function<void(ui::Ui&)>& paint) {
  ui::FullOutput out;
  for (int i = 0; i < 2; ++i)
    out = runner.run([&](ui::Context& c) {
      ui::Ui ui(c, ui::LayerId{ui::Order::Background, ui::Id::make("root")}, ui::Id::make("root"), c.screen_rect());
      paint(ui);
    });
  return ui::testing::rasterize(out.meshes(), &runner.ctx().fonts().image(), static_cast<int>(points.x * ppp),
                                static_cast<int>(points.y * ppp), ui::BLACK, &runner.ctx().textures());
}

// The mean difference of a channel (0..255) between two drawings over a grid
// of pixels inside `rect` (points), clear of its rounded corners.
f64 drawn_difference(const ui::testing::Image& a, const std::function<ui::Color32(int, int)>& b, ui::Rect rect, f32 ppp) {
  f64 sum = 0;
  int n = 0;
  const ui::Rect inner = rect.shrink(7);
  for (int gy = 0; gy <= 12; ++gy)
    for (int gx = 0; gx <= 12; ++gx) {
      const int x = static_cast<int>((inner.min.x + inner.width() * static_cast<f32>(gx) / 12) * ppp);
      const int y = static_cast<int>((inner.min.y + inner.height() * static_cast<f32>(gy) / 12) * ppp);
      const ui::Color32 p = a.at(x, y), q = b(x, y);
      sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
      n += 3;
    }
  return sum / n;
}

// What a picture shows at a pixel of the rectangle it is cropped over.
ui::Color32 picture_pixel(const ui::TexturePicture& pic, const ModeArtPlan& plan, ui::Rect rect, f32 ppp, int x, int y) {
  const f32 u = plan.u0 + ((static_cast<f32>(x) + 0.5f) / ppp - rect.min.x) / rect.width() * (plan.u1 - plan.u0);
  const f32 v = plan.v0 + ((static_cast<f32>(y) + 0.5f) / ppp - rect.min.y) / rect.height() * (plan.v1 - plan.v0);
  f32 c[4];
  ui::testing::sample(&pic, u, v, c);
  auto b = [](f32 f) { return static_cast<u8>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255)); };
  return {b(c[0]), b(c[1]), b(c[2]), b(c[3])};
}

// Checks that the drawing shows the banner's picture over `rect`, as the plan
// for that rectangle picks it, and not the banner's drawn scene.
void expect_picture_shown(ui::HeadlessRunner& runner, const ui::testing::Image& drawn, u8 banner, ui::Rect rect, f32 ppp,
                          bool grey, std::string_view size, std::string_view what) {
  SCOPED_TRACE(fmt::format("{}, banner {}, {} pixels a point", what, banner, ppp));
  const std::optional<ModeArtPlan> plan = mode_art_plan(banner, rect.width(), rect.height(), ppp, grey);
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->picture.path.ends_with(size)) << plan->picture.path;
  const std::optional<ui::TextureId> id = runner.ctx().textures().id_of(plan->texture_name);
  ASSERT_TRUE(id) << plan->texture_name << " was never loaded";
  const ui::TexturePicture* texture = runner.ctx().textures().picture(*id);
  ASSERT_TRUE(texture);
  // The texture is the picture decoded at the plan's size (in the duotone when tinted).
  ui::TexturePicture expected = *ui::decode_art_image(plan->picture.bytes, plan->texture_width, plan->texture_height);
  if (plan->tint) slate_duotone_pixels(expected.rgba);
  EXPECT_EQ(texture->width, expected.width);
  EXPECT_EQ(texture->height, expected.height);
  EXPECT_TRUE(texture->rgba == expected.rgba);
  // The drawn pixels are the picture's, not the scene's.
  EXPECT_LT(drawn_difference(drawn, [&](int x, int y) { return picture_pixel(expected, *plan, rect, ppp, x, y); }, rect, ppp), 2);
  ui::HeadlessRunner other({drawn.width / ppp, drawn.height / ppp}, ppp);
  const ui::testing::Image scene = paint_frames(other, {drawn.width / ppp, drawn.height / ppp}, ppp, [&](ui::Ui& ui) {
    draw_mode_scene(ui.painter(), banner, rect, grey);
  });
  EXPECT_GT(drawn_difference(drawn, [&](int x, int y) { return scene.at(x, y); }, rect, ppp), 12);
}

TEST(ModeArt, TheStripsTilesShowTheModesPictures) {
  // One tile greyed by a note and one the disasters banner's, which is never tinted.
  std::vector<ModeStripEntry> entries;
  for (u8 code = 0; code < BANNER_COUNT; ++code)
    entries.push_back({.note = code == 0 || code == 5 ? std::optional<std::string>("Not in this match") : std::nullopt,
                       .selected = code == 1,
                       .code = code});
  struct Case {
    f32 ppp;
    std::string_view size;
  };
  for (const Case c : {Case{1, "_240.png"}, Case{4, "_480.png"}}) {
    const ui::Vec2 screen{720, 130};
    ui::HeadlessRunner runner(screen, c.ppp);
    ui::install_fonts(runner.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    const ModeTilesLook look{.entries = entries, .strip = {{10, 10}, {710, 118}}, .geometry = strip_geometry(700, 7, 1),
                             .scale = 1, .label_height = 28};
    const ui::testing::Image drawn =
        paint_frames(runner, screen, c.ppp, [&](ui::Ui& ui) { mode_tiles(ui, ui::Id::make("strip"), look); });
    for (usize i = 0; i < entries.size(); ++i) {
      // The tile's art rectangle, where the drawn scene stood.
      const f32 x0 = 10 + (look.geometry.tile_width + look.geometry.gap) * static_cast<f32>(i);
      const ui::Rect art{{x0 + 4, 12}, {x0 + look.geometry.tile_width - 4, 118 - 6 - look.label_height}};
      expect_picture_shown(runner, drawn, entries[i].code, art, c.ppp, entries[i].note.has_value(), c.size, "strip");
    }
  }
}

// A name or "Coming soon" too wide for its tile keeps the strip's label size
// and is cut with "…" inside the tile's room; nothing is drawn smaller.
TEST(ModeStrip, ANameTooWideForItsTileIsCutAtTheLabelSize) {
  std::vector<ModeStripEntry> entries;
  for (u8 code = 0; code < BANNER_COUNT; ++code)
    entries.push_back({.note = code == 5 ? std::optional<std::string>("Coming soon") : std::nullopt,
                       .note_is_soon = code == 5,
                       .code = code});
  ui::testing::Harness h{ui::Vec2{480, 200}};
  ui::install_fonts(h.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  const StripGeometry g = strip_geometry(420, entries.size(), 1);
  const f32 room = g.tile_width - 2 * g.padding;
  std::vector<std::string> texts;
  for (int i = 0; i < 2; ++i)
    h.frame_ctx([&](ui::Context& ctx) {
      ui::Ui ui(ctx, ui::LayerId{ui::Order::Background, ui::Id::make("root")}, ui::Id::make("root"), ctx.screen_rect());
      mode_tiles(ui, ui::Id::make("strip"),
                 {.entries = entries, .strip = {{0, 0}, {420, 110}}, .geometry = g, .scale = 1, .label_height = 28,
                  .label_size = 12});
      texts.clear();
      for (const ui::ClippedShape& c : ctx.graphics().list({ui::Order::Background, ui::Id::make("root")})) {
        const auto* t = std::get_if<ui::TextShape>(&c.shape);
        if (!t || t->galley->job->sections.empty()) continue;
        for (const ui::LayoutSection& sec : t->galley->job->sections)
          EXPECT_FLOAT_EQ(sec.format.font_id.size, 12) << t->galley->job->text;
        // A row broken between words keeps its space at the end.
        EXPECT_LE(t->galley->size().x, room + 4) << t->galley->job->text;
        texts.push_back(t->galley->job->text);
      }
    });
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Classic"), texts.end()) << "a name that fits stands whole";
  const auto cut = std::find_if(texts.begin(), texts.end(), [](const std::string& t) { return t.starts_with("Do"); });
  ASSERT_NE(cut, texts.end());
  EXPECT_TRUE(cut->ends_with("\u2026")) << *cut;
}

TEST(ModeArt, TheRulesCardShowsTheModesPicture) {
  struct Case {
    u8 mode;
    f32 ppp;
    std::string_view size;
  };
  for (const Case c : {Case{1, 1, "_240.png"}, Case{2, 2, "_240.png"}, Case{3, 4, "_480.png"}}) {
    const ui::Vec2 screen{480, 900};
    ui::HeadlessRunner runner(screen, c.ppp);
    ui::install_fonts(runner.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
    ui::Rect picture;
    const ui::testing::Image drawn = paint_frames(runner, screen, c.ppp, [&](ui::Ui& ui) {
      ui::Ui col = ui.child_ui(ui::Rect{{20, 20}, {460, 880}}, ui::Layout::top_down());
      const ui::Pos2 top = col.available_rect_before_wrap().min;
      mode_rules_card(col, c.mode, "switzerland", {});
      picture = ui::Rect{top, {top.x + 96, top.y + 80}};
    });
    expect_picture_shown(runner, drawn, banner_of_mode(c.mode), picture, c.ppp, false, c.size, "rules card");
  }
}

TEST(ModeArt, APictureThatCannotBeReadLeavesTheSceneWithOneWarningASlot) {
  static const u8 junk[] = {0x89, 'P', 'N', 'G', 1, 2, 3, 4, 5};
  const std::span<const u8> real = MODE_PICTURES[5].bytes;
  struct Case {
    std::string_view name;
    std::span<const u8> bytes;
  };
  const Case cases[] = {{"not a PNG", junk}, {"cut short", real.first(real.size() / 2)}, {"no bytes", {}}};
  const ui::Rect rect{{0, 0}, {96, 80}};
  const ui::Vec2 screen{120, 100};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ModePicture table[] = {{"assets/modes/whiteout_240.png", c.bytes, 240, 200, 2}};
    LogCapture log;
    ui::HeadlessRunner runner(screen, 1);
    int painted = 0;
    for (int frame = 0; frame < 3; ++frame)
      runner.run([&](ui::Context& ctx) {
        ui::Painter p(ctx, ui::LayerId{ui::Order::Background, ui::Id::make("art")}, ctx.screen_rect());
        painted += mode_art(p, 2, rect, false, 4, table);
        painted += mode_art(p, 2, rect, true, 4, table);
      });
    EXPECT_EQ(painted, 0);
    const std::string text = log.text();
    const std::string warning = "assets/modes/whiteout_240.png could not be read; the drawn scene stands in";
    usize count = 0;
    for (usize at = text.find(warning); at != std::string::npos; at = text.find(warning, at + 1)) ++count;
    EXPECT_EQ(count, 2u);  // the plain slot and the grey one, each once
    // What the tile draws is the drawn scene, exactly.
    for (bool grey : {false, true}) {
      ui::HeadlessRunner fresh(screen, 1);
      const ui::testing::Image fallback =
          paint_frames(fresh, screen, 1, [&](ui::Ui& ui) { mode_art_or_scene(ui.painter(), 2, rect, grey, 4, table); });
      ui::HeadlessRunner plain(screen, 1);
      const ui::testing::Image scene =
          paint_frames(plain, screen, 1, [&](ui::Ui& ui) { draw_mode_scene(ui.painter(), 2, rect, grey); });
      EXPECT_TRUE(fallback.rgba == scene.rgba) << grey;
    }
  }
}

}  // namespace
}  // namespace wq::hud
