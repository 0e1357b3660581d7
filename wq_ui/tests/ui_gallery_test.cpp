// The "ui primitives" scene through the software rasteriser and through the
// GPU: the pixels that matter are checked and the pictures are written to the
// build folder.
#include <gtest/gtest.h>

#include "wq_ui/gui/headless.h"
#include "wq_ui/tests/ui_gallery.h"
#include "wq_ui/testing/ui_gpu_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/theme.h"

namespace wq::ui {
namespace {

using namespace testing;

bool near(Color32 a, Color32 b, int tol = 6) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The largest coverage of text colour inside a rectangle (1 = a pixel fully covered).
f32 max_coverage(const Image& img, Rect r, f32 ppp) {
  f32 best = 0;
  for (int y = static_cast<int>(r.min.y * ppp); y < static_cast<int>(r.max.y * ppp); ++y)
    for (int x = static_cast<int>(r.min.x * ppp); x < static_cast<int>(r.max.x * ppp); ++x)
      best = std::max(best, (img.at(x, y).g - GALLERY_BG.g) / static_cast<f32>(GALLERY_TEXT.g - GALLERY_BG.g));
  return best;
}

class Gallery : public ::testing::TestWithParam<std::tuple<Backend, f32>> {};

TEST_P(Gallery, Primitives) {
  const auto [backend, ppp] = GetParam();
  HeadlessRunner r(GALLERY_SIZE, ppp);
  ui::install_fonts(r.ctx(), ui::FontSources::standard(WQ_ASSETS_DIR));
  Canvas canvas(backend, r);
  GalleyRects rects;
  canvas.settle([&](Context& ctx) { rects = paint_gallery(ctx); });
  const Image img = canvas.picture();
  ASSERT_EQ(img.width, static_cast<int>(GALLERY_SIZE.x * ppp));
  ASSERT_EQ(img.height, static_cast<int>(GALLERY_SIZE.y * ppp));
  const std::string name = std::string(WQ_BUILD_DIR) + "/ui_primitives_" + backend_name(backend) + "_" +
                           std::to_string(static_cast<int>(ppp * 100)) + ".png";
  ASSERT_TRUE(write_png(img, name));

  auto at = [&](f32 x, f32 y) { return img.at(static_cast<int>(x * ppp), static_cast<int>(y * ppp)); };
  EXPECT_TRUE(near(at(22, 22), testing::GALLERY_GOLD));                       // square corner
  EXPECT_TRUE(near(at(178, 108), GALLERY_BG));               // rounded away
  EXPECT_TRUE(near(at(100, 60), testing::GALLERY_GOLD));
  EXPECT_TRUE(near(at(290, 80), GALLERY_BLUE));                      // star over the notch
  EXPECT_TRUE(near(at(230, 80), GALLERY_RED));                       // the L's stem
  EXPECT_TRUE(near(at(345, 100), GALLERY_BG));               // outside both
  EXPECT_TRUE(near(at(450, 18), testing::GALLERY_GOLD, 30));                  // gradient: gold on top
  EXPECT_TRUE(near(at(450, 112), GALLERY_RED, 30));                  // red at the bottom
  EXPECT_TRUE(near(at(26, 140), GALLERY_BLUE));                      // dash
  EXPECT_TRUE(near(at(33, 140), GALLERY_BG));                // gap
  for (const auto& [size, rect] : rects.text) {
    // Crisp: some pixel of every size is fully covered by a stem.
    EXPECT_GT(max_coverage(img, rect, ppp), 0.9f) << size << " pt";
    EXPECT_NEAR(rect.height(), size, size * 0.12f + 1) << size << " pt";
  }
}

INSTANTIATE_TEST_SUITE_P(Rasterisers, Gallery, ui::testing::rasterisers_and_scales(), ui::testing::RasteriserCaseName{});

}  // namespace
}  // namespace wq::ui
