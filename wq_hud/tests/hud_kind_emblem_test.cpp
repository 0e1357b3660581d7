// The HUD's path emblems: the heritage paths take their culture's colour from
// the culture records, weighted by the ink's alpha; the other paths draw their
// family in the ink; painting adds exactly those shapes and makes the
// painter's context the culture pictures' current one.
#include <gtest/gtest.h>

#include "wq_hud/art/kind_emblem.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_ui/gui/headless.h"
#include "wq_ui/testing/shape_lists.h"
#include "wq_ui/widgets/culture_art.h"
#include "wq_ui/widgets/culture_sigil.h"
#include "wq_ui/widgets/path_emblems.h"

namespace wq::hud {
namespace {

using ui::testing::describe_shapes;

std::vector<ui::Shape> emblem_sigil(u8 culture, ui::Rect rect, ui::Color32 colour) {
  std::vector<ui::Shape> out;
  ui::paint_culture_sigil(out, rect, culture, colour);
  return out;
}

TEST(KindEmblem, HeritagePathsInTheirCulturesColour) {
  const ui::Rect rect{{10, 10}, {70, 50}};
  struct Case {
    sim::PickKind kind;
    u8 culture;
  };
  const Case cases[] = {{sim::PickKind::Pyramid, 1},       {sim::PickKind::Seilbahn, 3},   {sim::PickKind::WingedArmoury, 2},
                        {sim::PickKind::TriremePens, 4},   {sim::PickKind::BomberWing, 5}, {sim::PickKind::ParadeSquare, 6}};
  for (const Case& c : cases) {
    const std::array<u8, 3> rgb = sim::culture_by_id(c.culture)->colour;
    // Opaque ink: the culture's colour unchanged, whatever the ink's own colour.
    EXPECT_EQ(describe_shapes(kind_emblem_shapes(rect, c.kind, ui::Color32::from_rgb(1, 2, 3))),
              describe_shapes(emblem_sigil(c.culture, rect, ui::Color32::from_rgb(rgb[0], rgb[1], rgb[2]))))
        << int(c.culture);
    // Ink at alpha 0: the sigil in the transparent colour.
    EXPECT_EQ(describe_shapes(kind_emblem_shapes(rect, c.kind, ui::TRANSPARENT)),
              describe_shapes(emblem_sigil(c.culture, rect, ui::TRANSPARENT)))
        << int(c.culture);
    // Half alpha: the culture's colour weighted by it.
    EXPECT_EQ(describe_shapes(kind_emblem_shapes(rect, c.kind, ui::Color32::from_rgba_premultiplied(60, 60, 60, 128))),
              describe_shapes(emblem_sigil(c.culture, rect, ui::alpha_weighted_colour(rgb, 128))))
        << int(c.culture);
  }
}

TEST(KindEmblem, OtherPathsDrawTheirFamilyInTheInk) {
  const ui::Rect rect{{0, 0}, {40, 40}};
  const ui::Color32 ink = ui::Color32::from_rgb(64, 128, 192);
  for (u8 k = 0; k < 24; ++k) {
    std::vector<ui::Shape> expected;
    ui::paint_emblem_family(expected, rect, *ui::path_emblem_drawing(k).family, ink);
    EXPECT_EQ(describe_shapes(kind_emblem_shapes(rect, sim::PickKind(k), ink)), describe_shapes(expected)) << int(k);
  }
  EXPECT_EQ(sim::PICK_KIND_COUNT, ui::PATH_EMBLEM_COUNT);
}

TEST(KindEmblem, PaintingAddsTheShapesAndSetsTheContext) {
  ui::culture_art_forget_context();
  ui::HeadlessRunner r;
  const ui::LayerId layer = ui::LayerId::background();
  std::vector<std::string> painted;
  ui::Context* current = nullptr;
  const ui::Rect rect{{5, 5}, {45, 45}};
  r.run([&](ui::Context& ctx) {
    ui::Painter p = ctx.layer_painter(layer);
    paint_kind_emblem(p, rect, sim::PickKind::Radar, ui::WHITE);
    paint_kind_emblem(p, rect, sim::PickKind::Pyramid, ui::WHITE);
    current = ui::culture_art_current_context();
    for (const ui::ClippedShape& s : ctx.graphics().list(layer)) painted.push_back(ui::testing::describe_shape(s.shape));
  });
  std::vector<std::string> expected = describe_shapes(kind_emblem_shapes(rect, sim::PickKind::Radar, ui::WHITE));
  for (std::string& s : describe_shapes(kind_emblem_shapes(rect, sim::PickKind::Pyramid, ui::WHITE))) expected.push_back(s);
  EXPECT_EQ(painted, expected);
  EXPECT_EQ(current, &r.ctx());
  ui::culture_art_forget_context();
}

}  // namespace
}  // namespace wq::hud
