// The map tile: where its well and picture lie, its colours by state, the
// hover text and the click's pan; and over the headless GUI what it paints for
// a known and an unknown map, its click sound and the list of drawn tiles.
#include <gtest/gtest.h>

#include <algorithm>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/layers.h"
#include "wq_ui/testing/ui_harness.h"
#include "wq_ui/widgets/map_tile.h"

namespace wq::ui {
namespace {

using testing::Harness;

TEST(MapTileGeometry, WellAndPicture) {
  struct Case {
    const char* name;
    Rect tile;
    f32 band, s;
    std::optional<std::pair<u32, u32>> picture;
    Rect well;
    std::optional<Rect> drawn;
  };
  const Case cases[] = {
      // The well is 124 x 36: a square picture takes its inner height (34), centred.
      {"a square picture in a wide well", {{0, 0}, {140, 76}}, 22, 1, std::pair{50u, 50u},
       {{8, 8}, {132, 44}}, Rect{{53, 9}, {87, 43}}},
      {"a wide picture in a wide well", {{0, 0}, {140, 76}}, 22, 1, std::pair{244u, 34u},
       {{8, 8}, {132, 44}}, Rect{{9, 17.5f}, {131, 34.5f}}},
      {"a band that leaves no room: the well collapses", {{0, 0}, {140, 40}}, 30, 1, std::pair{50u, 50u},
       {{8, 8}, {132, 8}}, Rect::from_center_size({70, 8}, {0, 0})},
      {"no picture", {{0, 0}, {140, 76}}, 22, 1, std::nullopt, {{8, 8}, {132, 44}}, std::nullopt},
      {"scale 2", {{0, 0}, {280, 152}}, 22, 2, std::nullopt, {{16, 16}, {264, 110}}, std::nullopt},
  };
  for (const Case& c : cases) {
    const MapTileGeometry g = map_tile_geometry(c.tile, c.band, c.s, c.picture);
    EXPECT_EQ(g.well, c.well) << c.name;
    ASSERT_EQ(g.picture.has_value(), c.drawn.has_value()) << c.name;
    if (c.drawn) {
      EXPECT_NEAR(g.picture->min.x, c.drawn->min.x, 1e-3) << c.name;
      EXPECT_NEAR(g.picture->min.y, c.drawn->min.y, 1e-3) << c.name;
      EXPECT_NEAR(g.picture->max.x, c.drawn->max.x, 1e-3) << c.name;
      EXPECT_NEAR(g.picture->max.y, c.drawn->max.y, 1e-3) << c.name;
    }
  }
  EXPECT_EQ(map_tile_geometry({{0, 0}, {140, 76}}, 22, 1, std::nullopt).frame_radius, 8);
  EXPECT_EQ(map_tile_geometry({{0, 0}, {140, 76}}, 22, 1.3f, std::nullopt).well_radius, 5);
}

TEST(MapTilePaint, ColoursByState) {
  const Color32 gold = Color32::from_rgb(255, 205, 82);
  struct Case {
    const char* name;
    bool selected, hovered;
    MapTilePaint want;
  };
  const Case cases[] = {
      {"plain", false, false, {Color32::from_rgb(30, 37, 54), Stroke{1, Color32::from_rgb(58, 68, 92)}}},
      {"hovered", false, true, {Color32::from_rgb(46, 56, 80), Stroke{1, Color32::from_rgb(196, 204, 222)}}},
      {"selected", true, false, {Color32::from_rgb(30, 37, 54), Stroke{2, gold}}},
      {"selected and hovered keeps the gold and no hover fill", true, true,
       {Color32::from_rgb(30, 37, 54), Stroke{2, gold}}},
  };
  for (const Case& c : cases) EXPECT_EQ(map_tile_paint(c.selected, c.hovered), c.want) << c.name;
}

TEST(MapTileTexts, HoverTextAndPan) {
  const std::array<std::pair<u32, u32>, 3> sizes{{{4000, 2000}, {1000, 500}, {250, 125}}};
  EXPECT_EQ(map_tile_hover_text(0, sizes), "Full \u00b7 4000 x 2000 tiles");
  EXPECT_EQ(map_tile_hover_text(1, sizes), "Quarter \u00b7 1000 x 500 tiles");
  EXPECT_EQ(map_tile_hover_text(2, sizes), "Sixteenth \u00b7 250 x 125 tiles");
  struct Case {
    Rect tile;
    f32 screen;
    f32 pan;
  };
  const Case cases[] = {{{{-10, 0}, {10, 10}}, 1280, -0.4f},
                        {{{0, 0}, {140, 10}}, 1280, (70.0f / 1280 - 0.5f) * 0.8f},
                        {{{600, 0}, {680, 10}}, 1280, 0},
                        {{{1270, 0}, {1290, 10}}, 1280, 0.4f},
                        {{{0, 0}, {0, 0}}, 0, -0.4f}};
  for (const Case& c : cases) EXPECT_NEAR(map_tile_pan(c.tile, c.screen), c.pan, 1e-6) << c.tile.min.x;
}

class MapTileFrame : public ::testing::Test {
 protected:
  Harness h{{1280, 400}};
  Rect tile{{0, 20}, {140, 96}};
  std::optional<MapTileRecord> record;
  bool selected = false;
  MapTileOutcome out;
  std::vector<ClippedShape> painted;

  void frame() {
    h.frame([&](Ui& ui) {
      out = map_tile(ui, tile, "europe", record, selected, 1, 22, 1);
      const PaintList& list = ui.ctx().graphics().list(ui.layer_id());
      painted.assign(list.begin(), list.end());
    });
  }
  usize meshes() const {
    return static_cast<usize>(std::ranges::count_if(
        painted, [](const ClippedShape& c) { return std::holds_alternative<MeshShape>(c.shape); }));
  }
};

TEST_F(MapTileFrame, AnUnknownMapDrawsItsFrameWellAndTitleWithoutAPicture) {
  frame();
  EXPECT_EQ(meshes(), 0u);
  EXPECT_TRUE(h.report(WidgetType::SelectableLabel, "europe"));
  const auto texts = std::ranges::count_if(painted, [](const ClippedShape& c) { return std::holds_alternative<TextShape>(c.shape); });
  EXPECT_EQ(texts, 1);

  const Result<TextureId> id = h.ctx().textures().load("map_thumb_europe", 4, 2, std::vector<u8>(32, 255), 1);
  ASSERT_TRUE(id);
  record = MapTileRecord{.picture = *id, .picture_width = 4, .picture_height = 2, .title = "Europe"};
  frame();
  ASSERT_EQ(meshes(), 1u);
  const auto mesh = std::ranges::find_if(painted, [](const ClippedShape& c) { return std::holds_alternative<MeshShape>(c.shape); });
  EXPECT_EQ(std::get<MeshShape>(mesh->shape).mesh->texture, *id);
  EXPECT_TRUE(h.report(WidgetType::SelectableLabel, "Europe"));
}

TEST_F(MapTileFrame, ClickSound) {
  tile = Rect{{0, 20}, {140, 96}};
  frame();
  h.move(tile.center());
  frame();
  EXPECT_FALSE(out.sounds.click_pan);
  h.press(tile.center());
  frame();
  h.release(tile.center());
  frame();
  EXPECT_TRUE(out.response.clicked());
  ASSERT_TRUE(out.sounds.click_pan);
  EXPECT_NEAR(*out.sounds.click_pan, (70.0f / 1280 - 0.5f) * 0.8f, 1e-6);
}

}  // namespace
}  // namespace wq::ui
