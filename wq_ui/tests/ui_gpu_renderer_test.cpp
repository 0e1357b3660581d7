// The GUI renderer on the GPU (Mesa under SDL's offscreen driver): display
// values stored raw on sRGB targets, premultiplied blending, rows in screen
// order, the font texture followed across bakes, layers past the 16-bit index
// range, scissors, and the program's own textures.
#include <gtest/gtest.h>

#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_gpu_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/metrics.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

namespace gpu = render::gpu;
using namespace testing;

bool ui_gpu_renderer_near(Color32 a, Color32 b, int tol) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The largest difference of a colour channel between two pictures, and where.
struct Difference {
  int most = 0;
  int x = 0, y = 0;
};
Difference difference(const Image& a, const Image& b) {
  Difference d;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      const Color32 p = a.at(x, y);
      const Color32 q = b.at(x, y);
      const int m = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
      if (m > d.most) d = {m, x, y};
    }
  return d;
}

std::string png(const std::string& name) { return std::string(WQ_BUILD_DIR) + "/" + name + ".png"; }

// ---------------------------------------------------------------------------

struct TargetCase {
  gpu::TextureFormat format;
  const char* name;
};

class GuiRendererTargets : public ::testing::TestWithParam<TargetCase> {};

// What the GUI paints is stored as the display values it names, on a plain and
// on an sRGB target alike; translucent colour blends as premultiplied numbers;
// the top row of the screen is the top row of the picture.
TEST_P(GuiRendererTargets, StoreDisplayValuesBlendedPremultipliedInScreenOrder) {
  GpuCanvas canvas(GetParam().format);
  ASSERT_TRUE(canvas.ok());
  HeadlessRunner r({64, 32}, 1);
  const Color32 menu = Color32::from_rgb(10, 13, 22);

  // Nothing painted: the target keeps its clear colour.
  canvas.draw(r.run([](Context&) {}), menu);
  EXPECT_TRUE(ui_gpu_renderer_near(canvas.picture().at(30, 20), menu, 1));

  const Color32 back = Color32::from_rgb(40, 80, 160);
  const Color32 orange = Color32::from_rgb(230, 120, 20);
  const Color32 half_white = Color32::from_rgba_premultiplied(128, 128, 128, 128);
  canvas.draw(r.run([&](Context& ctx) {
    Painter p = ctx.layer_painter(LayerId::background());
    p.rect_filled(Rect{{0, 0}, {48, 32}}, {}, back);
    p.rect_filled(Rect{{0, 0}, {16, 16}}, {}, orange);
    p.rect_filled(Rect{{32, 0}, {64, 32}}, {}, half_white);
  }), menu);
  const Image img = canvas.picture();
  ASSERT_TRUE(write_png(img, png(std::string("ui_gpu_targets_") + GetParam().name)));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(4, 4), orange, 1));   // top-left on screen, top-left in the picture
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(4, 28), back, 1));
  auto over = [](u8 src, u8 dst) { return static_cast<u8>(std::lround(src + dst * (1 - 128 / 255.0))); };
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(40, 8), Color32::from_rgb(over(128, 40), over(128, 80), over(128, 160)), 1));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(56, 8), Color32::from_rgb(over(128, 10), over(128, 13), over(128, 22)), 1));

  // The same draws again without an upload (a skipped GUI pass) give the same picture.
  canvas.redraw(menu);
  EXPECT_EQ(difference(canvas.picture(), img).most, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, GuiRendererTargets,
                         ::testing::Values(TargetCase{gpu::TextureFormat::Rgba8Unorm, "plain"},
                                           TargetCase{gpu::TextureFormat::Rgba8UnormSrgb, "srgb"}),
                         [](const ::testing::TestParamInfo<TargetCase>& param) { return std::string(param.param.name); });

// Text at sizes baked on first use: each bake reaches the GPU with the frame
// that carries it, so the settled picture draws the same glyphs as the software
// rasteriser reading the engine's own texture.
TEST(GuiRendererGpu, FollowsTheFontTextureAcrossBakes) {
  GpuCanvas canvas;
  ASSERT_TRUE(canvas.ok());
  HeadlessRunner r({480, 160}, 1);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  std::vector<f32> sizes = {15};
  auto frame = [&](Context& ctx) {
    Painter p = ctx.layer_painter(LayerId::background());
    p.rect_filled(ctx.screen_rect(), {}, Color32::from_rgb(16, 20, 32));
    f32 y = 4;
    for (f32 size : sizes) {
      const FontId font = ui::body_font(size);
      y = p.text({6, y}, Align2::left_top(), "Realms 1,250 \u2192 \u2605 " + std::to_string(static_cast<int>(size)), font, WHITE)
              .max.y +
          4;
    }
  };
  const u64 first_version = r.ctx().fonts().texture_version();
  for (const std::vector<f32>& step : {std::vector<f32>{15}, std::vector<f32>{15, 37, 9}, std::vector<f32>{15, 37, 9, 23.5f}}) {
    sizes = step;
    FullOutput out = r.run(frame);
    canvas.draw(out);
    for (int i = 1; i < 10 && out.repaint_after && *out.repaint_after == 0; ++i) canvas.draw(out = r.run(frame));
    EXPECT_EQ(canvas.renderer().font_texture_version(), r.ctx().fonts().texture_version());
    const FontImage& atlas = r.ctx().fonts().image();
    EXPECT_EQ(canvas.renderer().font_texture().width(), atlas.width);
    EXPECT_EQ(canvas.renderer().font_texture().height(), atlas.height);
    const Image gpu_picture = canvas.picture();
    const Image soft = rasterize(out.meshes(), &atlas, gpu_picture.width, gpu_picture.height, BLACK);
    ASSERT_TRUE(write_png(gpu_picture, png("ui_gpu_font_bakes_" + std::to_string(step.size()))));
    const Difference d = difference(gpu_picture, soft);
    EXPECT_LE(d.most, 2) << "at " << d.x << "," << d.y << " after " << step.size() << " sizes";
  }
  EXPECT_GT(r.ctx().fonts().texture_version(), first_version);
}

// One layer with more vertices than 16-bit indices reach is drawn in pieces
// with a base vertex each; a clipped layer on top draws only inside its clip.
TEST(GuiRendererGpu, DrawsLayersPastTheSixteenBitIndexRangeAndClipsEachDraw) {
  GpuCanvas canvas(gpu::TextureFormat::Rgba8UnormSrgb);
  ASSERT_TRUE(canvas.ok());
  constexpr int GRID = 150;  // 22,500 cells of 4 x 4 pixels, 4 vertices each
  HeadlessRunner r({GRID * 4, GRID * 4}, 1);
  auto colour = [](int i) { return Color32::from_rgb(static_cast<u8>(i & 255), static_cast<u8>((i >> 8) * 2), 200); };
  const Rect clip{{100.5f, 100}, {150, 130}};
  const FullOutput out = r.run([&](Context& ctx) {
    Painter p = ctx.layer_painter(LayerId::background());
    for (int i = 0; i < GRID * GRID; ++i) {
      const Pos2 at{static_cast<f32>(i % GRID * 4), static_cast<f32>(i / GRID * 4)};
      p.rect_filled(Rect{at, at + Vec2{4, 4}}, {}, colour(i));
    }
    ctx.layer_painter(LayerId{Order::Foreground, Id::make("clipped")}).with_clip_rect(clip).rect_filled(ctx.screen_rect(), {}, WHITE);
  });
  const GuiFrame plan = plan_gui_frame(out);
  ASSERT_GT(plan.vertices.size(), 65536u);
  ASSERT_GE(plan.draws.size(), 3u);
  EXPECT_GT(plan.draws[1].base_vertex, 0);  // the background's second piece
  canvas.draw(out);
  const Image img = canvas.picture();
  ASSERT_TRUE(write_png(img, png("ui_gpu_big_layer")));
  for (int i : {0, 1, 5000, 16383, 16384, 16385, 20000, 22498, 22499}) {
    const int x = i % GRID * 4 + 1;
    const int y = i / GRID * 4 + 2;
    if (clip.expand(1).contains({static_cast<f32>(x), static_cast<f32>(y)})) continue;
    EXPECT_TRUE(ui_gpu_renderer_near(img.at(x, y), colour(i), 0)) << "cell " << i;
  }
  // The clip widened to whole pixels: 100 to 150 across, 100 to 130 down.
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(100, 100), WHITE, 0));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(149, 129), WHITE, 0));
  for (auto [x, y] : {std::pair{99, 110}, {150, 110}, {120, 99}, {120, 130}})
    EXPECT_FALSE(ui_gpu_renderer_near(img.at(x, y), WHITE, 20)) << x << "," << y;
  EXPECT_EQ(difference(img, rasterize(out.meshes(), &r.ctx().fonts().image(), img.width, img.height, BLACK)).most, 0);
}

// A mesh that names a texture id the renderer does not hold is left out and
// the rest of the frame is drawn.
TEST(GuiRendererGpu, LeavesOutAMeshOfAnUnknownTexture) {
  GpuCanvas canvas;
  ASSERT_TRUE(canvas.ok());
  HeadlessRunner r({128, 64}, 1);
  const Color32 grey = Color32::from_gray(90);
  auto frame = [&](Context& ctx) {
    Painter p = ctx.layer_painter(LayerId::background());
    p.rect_filled(ctx.screen_rect(), {}, grey);
    Mesh m;
    m.texture = TextureId{8};
    m.vertices = {{{64, 0}, {0, 0}, WHITE}, {{128, 0}, {1, 0}, WHITE}, {{128, 64}, {1, 1}, WHITE}, {{64, 64}, {0, 1}, WHITE}};
    m.indices = {0, 1, 2, 0, 2, 3};
    p.add(mesh(std::move(m)));
    p.rect_filled(Rect{{96, 24}, {112, 40}}, {}, WHITE);  // after the unknown texture's draw
  };
  canvas.draw(r.run(frame));
  Image img = canvas.picture();
  ASSERT_TRUE(write_png(img, png("ui_gpu_unknown_texture")));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(70, 8), grey, 0));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(104, 32), WHITE, 0));
}

// A picture handed to the context's store reaches the renderer with the frame's
// output, once per version; a new version replaces it in place.
TEST(GuiRendererGpu, DrawsTheStoresPicturesAndTheirNewVersions) {
  GpuCanvas canvas;
  ASSERT_TRUE(canvas.ok());
  HeadlessRunner r({64, 64}, 1);
  std::vector<u8> texels = {255, 0, 0, 255, 0, 255, 0, 255,  // top row: red, green
                            0, 0, 255, 255, 255, 255, 255, 255};
  u64 version = 1;
  auto frame = [&](Context& ctx) {
    const Result<TextureId> id = ctx.textures().load("minimap", 2, 2, texels, version);
    ASSERT_TRUE(id.has_value());
    Mesh m;
    m.texture = *id;
    m.vertices = {{{0, 0}, {0, 0}, WHITE}, {{64, 0}, {1, 0}, WHITE}, {{64, 64}, {1, 1}, WHITE}, {{0, 64}, {0, 1}, WHITE}};
    m.indices = {0, 1, 2, 0, 2, 3};
    ctx.layer_painter(LayerId::background()).add(mesh(std::move(m)));
  };
  FullOutput out = r.run(frame);
  EXPECT_EQ(out.texture_uploads.size(), 1u);
  canvas.draw(out);
  Image img = canvas.picture();
  ASSERT_TRUE(write_png(img, png("ui_gpu_store_picture")));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(8, 8), Color32::from_rgb(255, 0, 0), 1));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(56, 8), Color32::from_rgb(0, 255, 0), 1));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(8, 56), Color32::from_rgb(0, 0, 255), 1));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(56, 56), WHITE, 1));
  EXPECT_LE(difference(img, rasterize(out.meshes(), &r.ctx().fonts().image(), img.width, img.height, BLACK,
                                      &r.ctx().textures()))
                .most,
            2);

  // The same version again is not handed over, and the renderer keeps the picture.
  out = r.run(frame);
  EXPECT_TRUE(out.texture_uploads.empty());
  canvas.draw(out);
  EXPECT_TRUE(ui_gpu_renderer_near(canvas.picture().at(8, 8), Color32::from_rgb(255, 0, 0), 1));

  texels[0] = 0;
  texels[2] = 255;  // the top left texel turns blue
  version = 2;
  out = r.run(frame);
  EXPECT_EQ(out.texture_uploads.size(), 1u);
  canvas.draw(out);
  img = canvas.picture();
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(8, 8), Color32::from_rgb(0, 0, 255), 1));
  EXPECT_TRUE(ui_gpu_renderer_near(img.at(56, 8), Color32::from_rgb(0, 255, 0), 1));
}

// A picture loaded with the nearest filter shows each texel as a crisp block;
// the linear filter blends between texel centres.
TEST(GuiRendererGpu, ANearestPictureKeepsItsTexelsCrisp) {
  GpuCanvas canvas;
  ASSERT_TRUE(canvas.ok());
  const std::vector<u8> texels = {255, 0, 0, 255, 0, 255, 0, 255};  // red, green
  struct Case {
    TextureFilter filter;
    bool crisp;
  };
  for (const Case c : {Case{TextureFilter::Linear, false}, Case{TextureFilter::Nearest, true}}) {
    HeadlessRunner r({64, 16}, 1);
    FullOutput out = r.run([&](Context& ctx) {
      const Result<TextureId> id = ctx.textures().load("minimap", 2, 1, texels, 1, c.filter);
      ASSERT_TRUE(id.has_value());
      Mesh m;
      m.texture = *id;
      m.vertices = {{{0, 0}, {0, 0}, WHITE}, {{64, 0}, {1, 0}, WHITE}, {{64, 16}, {1, 1}, WHITE}, {{0, 16}, {0, 1}, WHITE}};
      m.indices = {0, 1, 2, 0, 2, 3};
      ctx.layer_painter(LayerId::background()).add(mesh(std::move(m)));
    });
    canvas.draw(out);
    const Image img = canvas.picture();
    // 28 lies between the centres of the two texels (16 and 48), in the red one.
    EXPECT_EQ(ui_gpu_renderer_near(img.at(28, 8), Color32::from_rgb(255, 0, 0), 1), c.crisp) << int(c.filter);
  }
}

}  // namespace
}  // namespace wq::ui
