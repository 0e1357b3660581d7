// The art panel of a culture card: picture, scene or gradient, and the veil.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "wq_hud/cultures/art.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/widgets/culture_art.h"

namespace wq::hud {
namespace {

constexpr ui::Rect PANEL = ui::Rect::from_min_max({10, 10}, {250, 210});

TEST(CultureArtPanel, PlainCardAndVeil) {
  ui::culture_art_forget_context();
  struct Case {
    f32 highlight;
    std::optional<u8> veil;
  };
  const Case cases[] = {{0, std::nullopt},
                        {0.01F, std::nullopt},
                        {std::numeric_limits<f32>::quiet_NaN(), std::nullopt},
                        {0.5F, 8},
                        {1, 16},
                        {20, 255}};
  for (const Case& c : cases) {
    std::vector<ui::Shape> shapes;
    paint_culture_art(shapes, PANEL, 0, 8, c.highlight);
    ASSERT_EQ(shapes.size(), c.veil ? 2u : 1u) << c.highlight;
    EXPECT_TRUE(std::holds_alternative<ui::MeshShape>(shapes[0]));
    if (c.veil) {
      const auto& veil = std::get<ui::PathShape>(shapes[1]);
      EXPECT_EQ(veil.fill, (ui::Color32{*c.veil, *c.veil, *c.veil, *c.veil})) << c.highlight;
      EXPECT_EQ(veil.points.size(), 16u);
    }
  }
}

TEST(CultureArtPanel, ScenesWithoutAPictureAndNoneAfterOne) {
  ui::culture_art_forget_context();
  for (u8 culture = 1; culture <= 6; ++culture) {
    std::vector<ui::Shape> shapes;
    paint_culture_art(shapes, PANEL, culture, 8, 0);
    EXPECT_GT(shapes.size(), 20u) << "the vector scene of " << int{culture};
  }
  ui::HeadlessRunner runner({400, 300}, 1);
  ui::culture_art_context(runner.ctx());
  for (u8 culture : {u8{1}, u8{2}, u8{4}}) {
    std::vector<ui::Shape> shapes;
    paint_culture_art(shapes, PANEL, culture, 8, 1);
    ASSERT_EQ(shapes.size(), 2u) << "the picture and the veil, no scene: " << int{culture};
    EXPECT_NE(std::get<ui::MeshShape>(shapes[0]).mesh->texture, ui::TextureId::font());
  }
  std::vector<ui::Shape> swiss;
  paint_culture_art(swiss, PANEL, 3, 8, 0);
  EXPECT_GT(swiss.size(), 20u) << "Switzerland has no picture";
  ui::culture_art_forget_context();
}

}  // namespace
}  // namespace wq::hud
