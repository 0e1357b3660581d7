// The gallery of the culture sigils (at 96, 32 and 16 points) and of the 30
// building paths' emblems (at 80, 40 and 12 points), drawn on the GPU into one
// picture in the build folder for a person to look at; the pixels that tell
// the drawings apart are checked.
#include <gtest/gtest.h>

#include "wq_ui/testing/ui_gpu_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/paint.h"
#include "wq_ui/widgets/path_emblems.h"

namespace wq::ui {
namespace {

using testing::Backend;
using testing::Canvas;
using testing::Image;

const Color32 SIGIL_GALLERY_BG = Color32::from_rgb(16, 20, 32);
const Color32 SIGIL_GALLERY_GOLD = Color32::from_rgb(255, 205, 82);
const Color32 SIGIL_GALLERY_INK = Color32::from_rgb(242, 244, 248);
// The heritage emblems' culture colour in the gallery (the HUD reads it from the culture records).
constexpr std::array<u8, 3> SIGIL_GALLERY_CULTURE{255, 179, 71};

constexpr f32 SIGIL_CELL_W = 156;
constexpr f32 SIGIL_ROW_H = 116;
constexpr f32 EMBLEM_CELL_H = 96;
constexpr int EMBLEM_COLUMNS = 6;

// A sigil cell: the large one on the left, the two small ones beside it.
Rect sigil_gallery_rect(u8 culture, f32 size) {
  const f32 x0 = 8 + SIGIL_CELL_W * static_cast<f32>(culture - 1);
  if (size >= 96) return Rect::from_min_size({x0, 10}, {96, 96});
  if (size >= 32) return Rect::from_min_size({x0 + 104, 10}, {32, 32});
  return Rect::from_min_size({x0 + 112, 56}, {16, 16});
}
// An emblem cell: 80, 40 and 12 in a row.
Rect emblem_gallery_rect(u8 path, f32 size) {
  const f32 x0 = 8 + SIGIL_CELL_W * static_cast<f32>(path % EMBLEM_COLUMNS);
  const f32 y0 = SIGIL_ROW_H + 8 + EMBLEM_CELL_H * static_cast<f32>(path / EMBLEM_COLUMNS);
  if (size >= 80) return Rect::from_min_size({x0, y0}, {80, 80});
  if (size >= 40) return Rect::from_min_size({x0 + 88, y0 + 20}, {40, 40});
  return Rect::from_min_size({x0 + 134, y0 + 34}, {12, 12});
}

bool sigil_gallery_near(Color32 a, Color32 b, int tol = 8) {
  return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

TEST(SigilGallery, EverySigilAndEmblem) {
  const Vec2 screen{SIGIL_CELL_W * EMBLEM_COLUMNS + 8, SIGIL_ROW_H + 8 + EMBLEM_CELL_H * 5};
  HeadlessRunner r(screen, 1);
  Canvas canvas(Backend::Gpu, r);
  canvas.settle([&](Context& ctx) {
    Painter p = ctx.layer_painter(LayerId::background());
    p.rect_filled(ctx.screen_rect(), {}, SIGIL_GALLERY_BG);
    for (u8 culture = 1; culture <= 6; ++culture) {
      for (f32 size : {96.0f, 32.0f, 16.0f}) {
        std::vector<Shape> shapes;
        paint_culture_sigil(shapes, sigil_gallery_rect(culture, size), culture, SIGIL_GALLERY_GOLD);
        p.extend(std::move(shapes));
      }
    }
    for (u8 path = 0; path < PATH_EMBLEM_COUNT; ++path)
      for (f32 size : {80.0f, 40.0f, 12.0f})
        p.extend(path_emblem_shapes(emblem_gallery_rect(path, size), path, SIGIL_GALLERY_INK, SIGIL_GALLERY_CULTURE));
  });
  const Image img = canvas.picture();
  ASSERT_TRUE(testing::write_png(img, std::string(WQ_BUILD_DIR) + "/ui_sigils_emblems.png"));

  auto at = [&](Rect rect, f32 u, f32 v) {
    const Pos2 c = rect.center();
    return img.at(static_cast<int>(c.x + u * rect.width()), static_cast<int>(c.y + v * rect.width()));
  };
  const Color32 shade = lerp_colour(SIGIL_GALLERY_GOLD, Color32::from_rgb(18, 20, 28), 0.34f);
  // Egypt: the lit face in the colour, the shaded face darker, the sky empty.
  const Rect egypt = sigil_gallery_rect(1, 96);
  EXPECT_TRUE(sigil_gallery_near(at(egypt, 0.15f, 0.3f), SIGIL_GALLERY_GOLD));
  EXPECT_TRUE(sigil_gallery_near(at(egypt, -0.25f, 0.3f), shade));
  EXPECT_TRUE(sigil_gallery_near(at(egypt, -0.4f, -0.4f), SIGIL_GALLERY_BG));
  // Switzerland: the snow cross on the mountain.
  EXPECT_TRUE(sigil_gallery_near(at(sigil_gallery_rect(3, 96), 0, 0.1f), SIGIL_SNOW));
  // Greece: the shaft between its flutes.
  EXPECT_TRUE(sigil_gallery_near(at(sigil_gallery_rect(4, 96), 0.1f, 0), SIGIL_GALLERY_GOLD));
  // North Korea: red whatever the colour, at every size.
  for (f32 size : {96.0f, 32.0f, 16.0f})
    EXPECT_TRUE(sigil_gallery_near(at(sigil_gallery_rect(6, size), 0, 0.03f), Color32::from_rgb(232, 44, 44), 12)) << size;
  // The shield's faint fill over the background; its middle line in the ink.
  const Rect shield = emblem_gallery_rect(0, 80);
  const Color32 faint = at(shield, 0.2f, -0.3f);
  EXPECT_GT(faint.b, SIGIL_GALLERY_BG.b + 20);
  EXPECT_LT(faint.b, 150);
  EXPECT_TRUE(sigil_gallery_near(at(shield, 0, 0.2f), SIGIL_GALLERY_INK, 12));
  // The coin's outer ring in the ink, its middle between the rings empty.
  const Rect coin = emblem_gallery_rect(7, 80);
  EXPECT_TRUE(sigil_gallery_near(at(coin, 0.37f, 0), SIGIL_GALLERY_INK, 12));
  EXPECT_TRUE(sigil_gallery_near(at(coin, 0.305f, 0), SIGIL_GALLERY_BG));
  // The heritage paths show their culture's sigil: Egypt's lit face in the culture colour.
  const Color32 culture = Color32::from_rgb(SIGIL_GALLERY_CULTURE[0], SIGIL_GALLERY_CULTURE[1], SIGIL_GALLERY_CULTURE[2]);
  EXPECT_TRUE(sigil_gallery_near(at(emblem_gallery_rect(24, 80), 0.15f, 0.3f), culture));
  // Even the 12-point emblems ink their square.
  for (u8 path = 0; path < PATH_EMBLEM_COUNT; ++path) {
    const Rect small = emblem_gallery_rect(path, 12);
    int inked = 0;
    for (int y = static_cast<int>(small.min.y); y < static_cast<int>(small.max.y); ++y)
      for (int x = static_cast<int>(small.min.x); x < static_cast<int>(small.max.x); ++x)
        inked += !sigil_gallery_near(img.at(x, y), SIGIL_GALLERY_BG, 30);
    EXPECT_GT(inked, 6) << int(path);
  }
}

}  // namespace
}  // namespace wq::ui
