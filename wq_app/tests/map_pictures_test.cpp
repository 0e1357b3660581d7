// The optional files beside a map's grids: the climate grid and the colour
// picture, checked against the manifest's sizes, and the picture cleared over tiles.
#include "wq_game/maps/map_pictures.h"

#include <fstream>

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include "wq_app/testing/bundle_fixture.h"

namespace wq::app {
namespace {

using test_support::TempDir;

void write_bytes(const fs::path& path, usize n) {
  std::ofstream out(path, std::ios::binary);
  out << std::string(n, '\x80');
}

// A map folder whose full grid is w × h tiles (and its coarse grid a quarter of that).
fs::path map_folder(const TempDir& dir, u32 w, u32 h) {
  const fs::path f = dir / "map";
  fs::create_directories(f);
  std::ofstream(f / "manifest.json") << "{\"name\": \"Test\", \"map\": {\"width\": " << w << ", \"height\": " << h
                                      << "}, \"map4x\": {\"width\": " << w / 2 << ", \"height\": " << h / 2
                                      << "}, \"map16x\": {\"width\": " << w / 4 << ", \"height\": " << h / 4 << "}}";
  write_bytes(f / "map.bin", usize{w} * h);
  write_bytes(f / "map16x.bin", usize{w / 4} * (h / 4));
  return f;
}

void write_png(const fs::path& path, u32 w, u32 h) {
  std::vector<u8> rgba(usize{w} * h * 4, 200);
  ASSERT_NE(stbi_write_png(path.c_str(), static_cast<int>(w), static_cast<int>(h), 4, rgba.data(),
                           static_cast<int>(w * 4)),
            0);
}

TEST(MapPictures, TheClimateGridMustFitTheCoarseGrid) {
  TempDir dir;
  const fs::path f = map_folder(dir, 200, 100);
  write_bytes(f / "climate.bin", 50 * 25);
  const std::optional<game::ClimateGrid> grid = game::read_climate_grid(f);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->width, 50u);
  EXPECT_EQ(grid->height, 25u);
  EXPECT_EQ(grid->moisture.size(), 1250u);

  write_bytes(f / "climate.bin", 50 * 25 - 1);
  EXPECT_FALSE(game::read_climate_grid(f)) << "one byte short";
  write_bytes(f / "climate.bin", 50 * 25);
  write_bytes(f / "map16x.bin", 50 * 25 + 1);
  EXPECT_FALSE(game::read_climate_grid(f)) << "a coarse grid of another size";
  fs::remove(f / "map16x.bin");
  EXPECT_FALSE(game::read_climate_grid(f)) << "no coarse grid";
  EXPECT_FALSE(game::read_climate_grid(dir / "nowhere"));
}

TEST(MapPictures, ThePictureIsHalfTheSameOrTwiceTheGrid) {
  struct Case {
    u32 w, h;
    std::optional<f32> per_tile;
  };
  const Case cases[] = {{100, 50, 0.5f}, {200, 100, 1.0f}, {400, 200, 2.0f}, {300, 150, std::nullopt}};
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path f = map_folder(dir, 200, 100);
    write_png(f / "colour.png", c.w, c.h);
    const std::optional<game::ColourPicture> p = game::read_colour_picture(f);
    ASSERT_EQ(p.has_value(), c.per_tile.has_value()) << c.w << "x" << c.h;
    if (!p) continue;
    EXPECT_EQ(p->pixels_per_tile, *c.per_tile);
    EXPECT_EQ(p->rgba.size(), usize{c.w} * c.h * 4);
  }
  TempDir none;
  EXPECT_FALSE(game::read_colour_picture(map_folder(none, 200, 100))) << "no picture";
  TempDir broken;
  const fs::path f = map_folder(broken, 200, 100);
  std::ofstream(f / "colour.jpg") << "not a picture";
  EXPECT_FALSE(game::read_colour_picture(f));
}

// Only the entry that sizes a file is read from the manifest: a manifest the
// map loader would refuse for another key still sizes both files, and an
// entry whose sides are no whole numbers below 2^32 sizes nothing.
TEST(MapPictures, OnlyTheSizingEntryOfTheManifestCounts) {
  struct Case {
    const char* what;
    std::string manifest;
    bool sized;
  };
  const std::vector<Case> cases{
      {"the two entries alone, nations broken",
       R"({"nations": 7, "map": {"width": 200, "height": 100}, "map16x": {"width": 50, "height": 25}})", true},
      {"a fractional width",
       R"({"map": {"width": 200.0, "height": 100}, "map16x": {"width": 50.0, "height": 25}})", false},
      {"a side of 2^32",
       R"({"map": {"width": 4294967296, "height": 100}, "map16x": {"width": 4294967296, "height": 25}})", false},
      {"a negative side", R"({"map": {"width": -200, "height": 100}, "map16x": {"width": -50, "height": 25}})", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const fs::path f = map_folder(dir, 200, 100);
    std::ofstream(f / "manifest.json") << c.manifest;
    write_bytes(f / "climate.bin", 50 * 25);
    write_png(f / "colour.png", 200, 100);
    EXPECT_EQ(game::read_climate_grid(f).has_value(), c.sized) << c.what;
    EXPECT_EQ(game::read_colour_picture(f).has_value(), c.sized) << c.what;
  }
}

// The pixels of a picture whose alpha was cleared, as (column, row) bounds.
std::pair<std::pair<u32, u32>, std::pair<u32, u32>> cleared_box(const game::ColourPicture& p) {
  u32 x0 = p.width, x1 = 0, y0 = p.height, y1 = 0;
  for (u32 y = 0; y < p.height; ++y)
    for (u32 x = 0; x < p.width; ++x)
      if (p.rgba[(usize{y} * p.width + x) * 4 + 3] == 0) {
        x0 = std::min(x0, x), x1 = std::max(x1, x + 1), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
      }
  return {{x0, x1}, {y0, y1}};
}

TEST(MapPictures, ClearingTilesTakesTheirPixelsAndAMargin) {
  auto picture = [](u32 w, u32 h, f32 per_tile) {
    return game::ColourPicture{std::vector<u8>(usize{w} * h * 4, 255), w, h, per_tile};
  };
  // Two pixels a tile: tile (0, 0) clears its 2 × 2 pixels and a margin of 2, cut at the edge.
  game::ColourPicture two = picture(400, 200, 2.0f);
  const u32 first[] = {0};
  game::clear_picture_tiles(two, 200, 100, first);
  EXPECT_EQ(cleared_box(two), (std::pair<std::pair<u32, u32>, std::pair<u32, u32>>{{0, 4}, {0, 4}}));
  // One pixel a tile: the last tile of row 5 clears columns x - 1 and x, rows 4 to 6.
  game::ColourPicture one = picture(200, 100, 1.0f);
  const u32 last[] = {5 * 200 + 199};
  game::clear_picture_tiles(one, 200, 100, last);
  EXPECT_EQ(cleared_box(one), (std::pair<std::pair<u32, u32>, std::pair<u32, u32>>{{198, 200}, {4, 7}}));
  // A tile past the last row, and an empty list, change nothing.
  game::ColourPicture untouched = picture(200, 100, 1.0f);
  const u32 beyond[] = {100 * 200 + 3};
  game::clear_picture_tiles(untouched, 200, 100, beyond);
  game::clear_picture_tiles(untouched, 200, 100, {});
  EXPECT_EQ(untouched, picture(200, 100, 1.0f));
}

TEST(MapColourImage, JpegBeforePng) {
  TempDir dir;
  EXPECT_EQ(game::map_colour_image(dir.path()), std::nullopt);
  test_support::write_text(dir / "colour.png", "p");
  EXPECT_EQ(game::map_colour_image(dir.path()), dir / "colour.png");
  test_support::write_text(dir / "colour.jpg", "j");
  EXPECT_EQ(game::map_colour_image(dir.path()), dir / "colour.jpg");
  fs::remove(dir / "colour.jpg");
  fs::create_directory(dir / "colour.jpg");
  EXPECT_EQ(game::map_colour_image(dir.path()), dir / "colour.png") << "a folder is no picture";
}

}  // namespace
}  // namespace wq::app
