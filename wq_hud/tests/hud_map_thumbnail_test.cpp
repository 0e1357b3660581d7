// Map thumbnails: the picture's size, the tile colours by height, dryness and
// depth, the block averages, the colour picture and the climate grid each used
// only when their size fits, and the Hud's cache (an entry without a grid, the
// texture, a rebuild of one map's entry when its colour choice changes).
#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <atomic>
#include <fstream>

#include <fmt/format.h>
#include <unistd.h>

#include "wq_hud/front/pages/map_thumbnail.h"
#include "wq_hud/hud.h"
#include "wq_platform/platform.h"
#include "wq_ui/gui/context.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

namespace fs = std::filesystem;
using Rgb = std::array<u8, 3>;

constexpr u8 LAND = 0x80;
constexpr Rgb SHORE{102, 171, 209};
constexpr Rgb OPEN{33, 82, 148};

Rgb pixel(const ThumbnailPicture& p, u32 x, u32 y) {
  const usize i = (usize{y} * p.width + x) * 4;
  return {p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]};
}

TEST(ThumbnailSize, TheLongerSideIsAtMost200AndASmallMapIsNeverEnlarged) {
  struct Case {
    u32 w, h, tw, th;
  };
  const Case cases[] = {{100, 50, 100, 50}, {400, 300, 200, 150}, {538, 500, 200, 186},
                        {1000, 1, 200, 1},  {1, 1, 1, 1}};
  for (const Case& c : cases)
    EXPECT_EQ(thumbnail_size(c.w, c.h), (std::pair{c.tw, c.th})) << c.w << "x" << c.h;
}

TEST(ThumbnailColours, TilesByDepthHeightAndDryness) {
  struct Case {
    const char* name;
    u8 terrain;
    f64 dryness;
    Rgb want;
  };
  const Case cases[] = {
      {"water by the shore", 9, 1, SHORE},
      {"open water", 10, 1, OPEN},
      {"high land", LAND | 21, 0.5, {219, 199, 148}},
      {"hills, wet", LAND | 11, 0, {186, 176, 117}},
      {"hills, dry", LAND | 20, 1, {222, 204, 156}},
      {"lowland, half dry (halves round up)", LAND | 10, 0.5, {181, 186, 124}},
      {"lowland, wet", LAND | 0, 0, {148, 176, 102}},
  };
  for (const Case& c : cases) EXPECT_EQ(thumbnail_tile_colour(c.terrain, c.dryness), c.want) << c.name;

  EXPECT_DOUBLE_EQ(latitude_dryness(0), 0);
  EXPECT_DOUBLE_EQ(latitude_dryness(45), 0);
  EXPECT_DOUBLE_EQ(latitude_dryness(-30), 1);
  EXPECT_GT(latitude_dryness(25), 0.5);
  EXPECT_DOUBLE_EQ(climate_dryness(255), 0);
  EXPECT_DOUBLE_EQ(climate_dryness(0), 1);
}

TEST(ThumbnailPicture, EachPixelAveragesItsBlock) {
  // 400 x 300 of alternating shore and open water columns: every 2 x 2 block
  // holds two of each.
  std::vector<u8> terrain(400 * 300);
  for (usize i = 0; i < terrain.size(); ++i) terrain[i] = (i % 2 == 0) ? 3 : 20;
  const std::optional<ThumbnailPicture> p = thumbnail_picture({.terrain = terrain, .width = 400, .height = 300});
  ASSERT_TRUE(p);
  EXPECT_EQ(p->width, 200u);
  EXPECT_EQ(p->height, 150u);
  EXPECT_EQ(pixel(*p, 0, 0), (Rgb{67, 126, 178}));
  EXPECT_EQ(pixel(*p, 199, 149), (Rgb{67, 126, 178}));
  EXPECT_EQ(p->rgba[3], 255);

  // A 100 x 50 grid keeps its size: one tile a pixel.
  std::vector<u8> small(100 * 50, 3);
  small[0] = 20;
  const std::optional<ThumbnailPicture> q = thumbnail_picture({.terrain = small, .width = 100, .height = 50});
  ASSERT_TRUE(q);
  EXPECT_EQ(std::pair(q->width, q->height), std::pair(100u, 50u));
  EXPECT_EQ(pixel(*q, 0, 0), OPEN);
  EXPECT_EQ(pixel(*q, 1, 0), SHORE);

  EXPECT_FALSE(thumbnail_picture({.terrain = small, .width = 100, .height = 49})) << "sizes that do not match";
  EXPECT_FALSE(thumbnail_picture({.terrain = {}, .width = 0, .height = 0})) << "an empty grid";
}

TEST(ThumbnailPicture, ClimateAndColourPictureWhenTheyFit) {
  // Two land tiles over two water tiles, 2 x 2, at 30 degrees (driest).
  const std::vector<u8> terrain{LAND | 5, LAND | 5, 3, 20};
  const std::vector<u8> wet(4, 255);
  const std::vector<u8> short_climate(3, 255);
  std::vector<u8> colours(4 * 4 * 4, 0);  // k = 2: a 4 x 4 picture
  for (usize i = 0; i < colours.size(); i += 4) {
    colours[i] = 10;
    colours[i + 1] = 20;
    colours[i + 2] = 30;
  }
  colours[0] = 14;  // the first tile's four pixels average 11
  const std::pair<f32, f32> dry_belt{30, 30};
  const Rgb dry_low = thumbnail_tile_colour(LAND | 5, 1);
  const Rgb wet_low = thumbnail_tile_colour(LAND | 5, 0);
  struct Case {
    const char* name;
    std::optional<std::span<const u8>> climate;
    std::optional<ThumbnailColours> picture;
    Rgb first, second;
  };
  const Case cases[] = {
      {"the latitude's dryness", std::nullopt, std::nullopt, dry_low, dry_low},
      {"the climate grid's", std::span<const u8>(wet), std::nullopt, wet_low, wet_low},
      {"a climate grid of the wrong length is ignored", std::span<const u8>(short_climate), std::nullopt, dry_low,
       dry_low},
      {"the colour picture on land", std::nullopt, ThumbnailColours{colours, 2}, {11, 20, 30}, {10, 20, 30}},
      {"a picture of the wrong size is ignored", std::nullopt, ThumbnailColours{std::span(colours).first(60), 2},
       dry_low, dry_low},
  };
  for (const Case& c : cases) {
    const std::optional<ThumbnailPicture> p = thumbnail_picture(
        {.terrain = terrain, .width = 2, .height = 2, .climate = c.climate, .colours = c.picture, .latitudes = dry_belt});
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(pixel(*p, 0, 0), c.first) << c.name;
    EXPECT_EQ(pixel(*p, 1, 0), c.second) << c.name;
    // Water keeps its two fixed colours, with the picture too.
    EXPECT_EQ(pixel(*p, 0, 1), SHORE) << c.name;
    EXPECT_EQ(pixel(*p, 1, 1), OPEN) << c.name;
  }
}

// ---- map folders

// A folder of its own under the system's temporary folder, removed at the end.
class MapFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> n{0};
    root_ = fs::temp_directory_path() / fmt::format("wq_thumbs_{}_{}", ::getpid(), n++);
    fs::create_directories(root_ / "maps");
    platform::set_unpacked_assets_root(root_);
  }
  void TearDown() override {
    platform::set_unpacked_assets_root(std::nullopt);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // A map whose smallest grid is w x h tiles (the full grid four times that on
  // each side unless `full` says otherwise), all lowland.
  fs::path map(std::string_view name, u32 w, u32 h, std::optional<std::pair<u32, u32>> full = std::nullopt) {
    const fs::path f = root_ / "maps" / name;
    fs::create_directories(f);
    const auto [fw, fh] = full.value_or(std::pair{w * 4, h * 4});
    std::ofstream(f / "manifest.json") << fmt::format(
        R"({{"name": "Map {}", "map": {{"width": {}, "height": {}}}, "map4x": {{"width": {}, "height": {}}},)"
        R"( "map16x": {{"width": {}, "height": {}}}, "nations": [{{"name": "A", "coordinates": [0, 0]}}]}})",
        name, fw, fh, w * 2, h * 2, w, h);
    write(f / "map.bin", usize{fw} * fh, LAND | 5);
    write(f / "map16x.bin", usize{w} * h, LAND | 5);
    return f;
  }
  static void write(const fs::path& path, usize n, u8 byte) {
    std::ofstream(path, std::ios::binary) << std::string(n, static_cast<char>(byte));
  }
  static void png(const fs::path& path, u32 w, u32 h) {
    std::vector<u8> rgba(usize{w} * h * 4, 40);
    ASSERT_NE(stbi_write_png(path.c_str(), static_cast<int>(w), static_cast<int>(h), 4, rgba.data(),
                             static_cast<int>(w * 4)),
              0);
  }
  fs::path root_;
};

TEST_F(MapFolders, TheFolderReaderUsesOnlyFilesThatFitTheGrid) {
  const std::pair<f32, f32> equator{0, 0};
  const Rgb wet_low = thumbnail_tile_colour(LAND | 5, 0);
  const Rgb dry_low = thumbnail_tile_colour(LAND | 5, 1);
  const Rgb picture{40, 40, 40};
  {
    const fs::path f = map("plain", 10, 5);
    const auto p = folder_thumbnail(f, true, equator);
    ASSERT_TRUE(p);
    EXPECT_EQ(std::pair(p->width, p->height), std::pair(10u, 5u));
    EXPECT_EQ(pixel(*p, 3, 3), wet_low) << "no climate grid: the equator is not dry";
  }
  {
    const fs::path f = map("dry", 10, 5);
    write(f / "climate.bin", 50, 0);
    EXPECT_EQ(pixel(*folder_thumbnail(f, false, equator), 0, 0), dry_low) << "the climate grid";
    write(f / "climate.bin", 49, 0);
    EXPECT_EQ(pixel(*folder_thumbnail(f, false, equator), 0, 0), wet_low) << "a climate grid one byte short";
  }
  struct Case {
    const char* name;
    std::pair<u32, u32> full;
    std::pair<u32, u32> picture;
    bool choice;
    bool used;
  };
  const Case cases[] = {
      {"half the full grid: 2 a tile", {40, 20}, {20, 10}, true, true},
      {"the full grid's size: 4 a tile", {40, 20}, {40, 20}, true, true},
      {"twice the full grid: 8 a tile", {40, 20}, {80, 40}, true, true},
      {"the choice off", {40, 20}, {40, 20}, false, false},
      {"5 a tile is not used", {50, 25}, {50, 25}, true, false},
      {"a picture the loader refuses", {40, 20}, {30, 15}, true, false},
  };
  for (const Case& c : cases) {
    const fs::path f = map("coloured", 10, 5, c.full);
    fs::remove(f / "colour.png");
    png(f / "colour.png", c.picture.first, c.picture.second);
    const auto p = folder_thumbnail(f, c.choice, equator);
    ASSERT_TRUE(p) << c.name;
    EXPECT_EQ(pixel(*p, 1, 1), c.used ? picture : wet_low) << c.name;
    EXPECT_TRUE(folder_has_colour_picture(f)) << c.name;
  }
  const fs::path broken = map("broken", 10, 5);
  write(broken / "map16x.bin", 49, LAND);
  EXPECT_FALSE(folder_thumbnail(broken, false, equator)) << "a grid of the wrong length";
  EXPECT_FALSE(folder_thumbnail(root_ / "maps" / "nowhere", false, equator));
  EXPECT_FALSE(folder_has_colour_picture(broken));
}

TEST_F(MapFolders, TheHudKeepsOneEntryAMapAndRebuildsOnlyTheMapWhoseChoiceChanged) {
  ui::testing::Harness h;
  Hud hud = new_hud({"alpha", "beta", "gone"}, {}, true);
  png(map("alpha", 10, 5) / "colour.png", 40, 20);
  map("beta", 20, 10);
  const fs::path gone = map("gone", 6, 3);
  fs::remove(gone / "map16x.bin");

  const MapThumbnail& a = map_thumbnail(h.ctx(), hud, "alpha");
  ASSERT_TRUE(a.thumb_texture);
  EXPECT_EQ(a.thumb_texture->width, 10u);
  EXPECT_EQ(a.thumb_texture->height, 5u);
  EXPECT_EQ(h.ctx().textures().id_of("map_thumb_alpha"), a.thumb_texture->id);
  EXPECT_EQ(a.display_name, "Map alpha");
  EXPECT_EQ(a.nation_count, 1u);
  EXPECT_EQ(a.grid_sizes[0], (std::pair<u32, u32>{40, 20}));
  EXPECT_EQ(a.grid_sizes[2], (std::pair<u32, u32>{10, 5}));
  EXPECT_TRUE(a.has_colour_picture);
  EXPECT_FALSE(a.uses_colour_picture);
  EXPECT_FALSE(map_thumbnail(h.ctx(), hud, "beta").has_colour_picture);

  // A map whose grid is missing keeps its facts, without a picture.
  const MapThumbnail& g = map_thumbnail(h.ctx(), hud, "gone");
  EXPECT_FALSE(g.thumb_texture);
  EXPECT_EQ(g.display_name, "Map gone");
  EXPECT_EQ(g.grid_sizes[1], (std::pair<u32, u32>{12, 6}));
  EXPECT_EQ(g.nation_count, 1u);

  // Turning the colour picture on for alpha rebuilds alpha's entry only.
  const ui::TextureId beta_texture = map_thumbnail(h.ctx(), hud, "beta").thumb_texture->id;
  h.ctx().textures().take_uploads();
  hud.real_look["alpha"] = true;
  EXPECT_TRUE(map_thumbnail(h.ctx(), hud, "alpha").uses_colour_picture);
  EXPECT_FALSE(map_thumbnail(h.ctx(), hud, "beta").uses_colour_picture);
  EXPECT_EQ(map_thumbnail(h.ctx(), hud, "beta").thumb_texture->id, beta_texture);
  const std::vector<ui::TextureUpload> uploads = h.ctx().textures().take_uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].id, *h.ctx().textures().id_of("map_thumb_alpha"));
  EXPECT_EQ(uploads[0].picture->rgba[0], 40);  // the picture's colour now
  EXPECT_EQ(hud.map_thumbnails.size(), 3u);

  // The general choice applies to maps without their own.
  hud.graphics.real_colours = true;
  EXPECT_TRUE(map_thumbnail(h.ctx(), hud, "beta").uses_colour_picture);
  hud.real_look["alpha"] = false;
  EXPECT_FALSE(map_thumbnail(h.ctx(), hud, "alpha").uses_colour_picture);
}

}  // namespace
}  // namespace wq::hud
