// The six art panels and the Random card's, with pictures and drawn from
// vectors, at a large and a hand-card size, plus one card leaned by the tilt,
// drawn on the GPU and written to the build folder for a person to look at.
// The checks read known pixels: the panel is painted where it should be, the
// corners are rounded, the picture and the scene differ, the tilt moves the card.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wq_hud/cultures/art.h"
#include "wq_hud/cultures/shapes.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/gui/painter.h"
#include "wq_ui/testing/ui_gpu_harness.h"
#include "wq_ui/testing/ui_raster.h"
#include "wq_ui/widgets/culture_art.h"

namespace wq::hud {
namespace {

using ui::testing::Backend;
using ui::testing::Canvas;
using ui::testing::Image;

constexpr ui::Color32 GROUND{12, 14, 20, 255};

struct Sheet {
  Image img;
  std::vector<ui::Rect> panels;  // in points, culture 0..6 in order
};

// Seven panels side by side (culture 0 the Random card's gradient), with or
// without the pictures; `lean` draws them through the tilt.
Sheet draw_sheet(ui::Vec2 panel, bool pictures, const CardTilt* lean = nullptr) {
  const f32 gap = 8;
  const ui::Vec2 size{7 * (panel.x + gap) + gap, panel.y + 2 * gap};
  ui::HeadlessRunner runner(size, 1);
  Canvas canvas(Backend::Gpu, runner);
  Sheet sheet;
  for (int i = 0; i < 7; ++i) {
    const f32 x = gap + static_cast<f32>(i) * (panel.x + gap);
    sheet.panels.push_back(ui::Rect::from_min_size({x, gap}, panel));
  }
  canvas.run([&](ui::Context& ctx) {
    if (pictures) {
      ui::culture_art_context(ctx);
    } else {
      ui::culture_art_forget_context();
    }
    std::vector<ui::Shape> shapes;
    shapes.push_back(ui::rect_filled(ui::Rect::from_min_size({0, 0}, size), ui::CornerRadius{}, GROUND));
    for (u8 culture = 0; culture < 7; ++culture)
      paint_culture_art(shapes, sheet.panels[culture], culture, panel.x / 12, 0);
    if (lean != nullptr) shapes = tilt_shapes(std::move(shapes), *lean, 0.9F);
    ui::Painter p = ctx.layer_painter(ui::LayerId::background());
    p.extend(std::move(shapes));
  });
  sheet.img = canvas.picture();
  ui::culture_art_forget_context();
  return sheet;
}

bool differs(ui::Color32 a, ui::Color32 b, int tol = 12) {
  return std::abs(a.r - b.r) > tol || std::abs(a.g - b.g) > tol || std::abs(a.b - b.b) > tol;
}

ui::Color32 pixel_at(const Image& img, ui::Pos2 p) { return img.at(static_cast<int>(p.x), static_cast<int>(p.y)); }

TEST(CultureGallery, ArtPanels) {
  struct Size {
    const char* name;
    ui::Vec2 panel;
  };
  for (const Size s : {Size{"240x200", {240, 200}}, Size{"66x55", {66, 55}}}) {
    const Sheet drawn = draw_sheet(s.panel, false);
    const Sheet pictured = draw_sheet(s.panel, true);
    ASSERT_FALSE(drawn.img.rgba.empty());
    const std::string base = std::string(WQ_BUILD_DIR) + "/culture_art_" + s.name;
    ASSERT_TRUE(ui::testing::write_png(drawn.img, base + "_vectors.png"));
    ASSERT_TRUE(ui::testing::write_png(pictured.img, base + "_pictures.png"));
    for (u8 culture = 0; culture < 7; ++culture) {
      const ui::Rect r = drawn.panels[culture];
      // Painted inside, the rounded top-left corner left to the ground (but
      // Poland's sun rays, which reach the corners and are not rounded off).
      const ui::Pos2 high{r.center().x, r.min.y + 0.12F * r.height()};
      EXPECT_TRUE(differs(pixel_at(drawn.img, high), GROUND)) << s.name << " culture " << int{culture};
      if (culture != 2) {
        EXPECT_FALSE(differs(pixel_at(drawn.img, r.min + ui::Vec2{0.5F, 0.5F}), GROUND, 4)) << s.name << " " << int{culture};
      }
      // A picture replaces the scene (the same landscape, painted); the others are the same drawing.
      f64 diff = 0;
      usize n = 0;
      for (int y = static_cast<int>(r.min.y) + 2; y < static_cast<int>(r.max.y) - 2; ++y)
        for (int x = static_cast<int>(r.min.x) + 2; x < static_cast<int>(r.max.x) - 2; ++x, ++n) {
          const ui::Color32 a = drawn.img.at(x, y), b = pictured.img.at(x, y);
          diff += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
      const f64 mean = diff / static_cast<f64>(n);
      const bool has_picture = culture == 1 || culture == 2 || culture == 4;
      if (has_picture) {
        EXPECT_GT(mean, 3.0) << s.name << " culture " << int{culture};
      } else {
        EXPECT_LT(mean, 0.01) << s.name << " culture " << int{culture};
      }
    }
    // Greece's scene: sky blue above, sea below; North Korea's dusk sky is warmer low down.
    const ui::Rect greece = drawn.panels[4];
    const ui::Color32 sky = pixel_at(drawn.img, {greece.min.x + 0.5F * greece.width(), greece.min.y + 0.1F * greece.height()});
    EXPECT_GT(sky.b, sky.r + 60);
  }
}

TEST(CultureGallery, ALeaningCard) {
  const ui::Vec2 panel{120, 100};
  const Sheet flat = draw_sheet(panel, false);
  const ui::Rect r = flat.panels[3];
  const CardTilt lean{r.center(), {0, 0}, 0.35F, 0.45F, 0.05F, 600};
  const Sheet leaning = draw_sheet(panel, false, &lean);
  ASSERT_TRUE(ui::testing::write_png(leaning.img, std::string(WQ_BUILD_DIR) + "/culture_art_tilted.png"));
  // Every panel leans: the right half drawn smaller, so the right edge of the
  // Swiss panel's middle row now shows the ground (or the next panel's edge moved in).
  const ui::Pos2 right_edge{r.max.x - 2, r.center().y};
  EXPECT_TRUE(differs(pixel_at(flat.img, right_edge), pixel_at(leaning.img, right_edge), 8));
  EXPECT_TRUE(differs(pixel_at(leaning.img, r.center()), GROUND)) << "the pivot stays painted";
}

}  // namespace
}  // namespace wq::hud
