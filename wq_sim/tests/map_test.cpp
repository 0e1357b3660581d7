#include "wq_sim/map.h"

#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_sim/tests/map_fixtures.h"

namespace wq::sim {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using testing::drawn_map;

const fs::path TINY = fs::path(WQ_TEST_DATA) / "maps" / "tiny";

TEST(LoadMapGrid, LoadsEachResolution) {
  struct Case {
    Resolution res;
    u32 width, height, land;
    Position alpha;  // (-3, 7) on the full grid, divided toward zero
  };
  const Case cases[] = {
      {Resolution::Full, 8, 4, 9, {-3, 7}},
      {Resolution::Quarter, 4, 2, 2, {-1, 3}},
      {Resolution::Sixteenth, 2, 1, 1, {0, 1}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.res));
    auto m = load_map_grid(TINY, c.res);
    ASSERT_TRUE(m) << m.error().chained();
    EXPECT_EQ(m->name, "Tiny");
    EXPECT_EQ(m->resolution, c.res);
    EXPECT_EQ(m->width, c.width);
    EXPECT_EQ(m->height, c.height);
    EXPECT_EQ(m->terrain.size(), usize{c.width} * c.height);
    // counted from the bytes: the manifest's 999 for the full grid is not believed
    EXPECT_EQ(m->land_tiles, c.land);
    ASSERT_EQ(m->nations.size(), 2u);
    EXPECT_EQ(m->nations[0], (NationInfo{"Alpha", "xa", c.alpha}));
    EXPECT_EQ(m->nations[1].flag, "");
    EXPECT_TRUE(m->water_labels.empty());
  }
}

TEST(LoadMapGrid, DerivedLayersOfTheFullGrid) {
  auto m = load_map_grid(TINY, Resolution::Full);
  ASSERT_TRUE(m) << m.error().chained();
  EXPECT_EQ(m->land_sizes, (std::vector<u32>{0, 6, 3}));
  EXPECT_EQ(m->land_labels[2], 1u);
  EXPECT_EQ(m->land_labels[18], 1u);
  EXPECT_EQ(m->land_labels[13], 2u);
  EXPECT_EQ(m->land_labels[22], 2u);
  EXPECT_EQ(m->land_labels[0], 0u);
  // the block of columns 2-3, rows 0-1 is all land
  EXPECT_EQ(m->water_blocks, (WaterBlocks{2, 4, 2, {1, 0, 1, 1, 1, 1, 1, 1}}));
}

// A copy of the fixture folder in a fresh temporary folder, for the failures.
class BrokenFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("wq_map_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (auto& e : fs::directory_iterator(TINY)) fs::copy_file(e.path(), dir_ / e.path().filename());
  }
  void TearDown() override { fs::remove_all(dir_); }
  void write(const std::string& file, const std::string& bytes) {
    std::ofstream(dir_ / file, std::ios::binary | std::ios::trunc) << bytes;
  }
  std::string read(const std::string& file) {
    std::ifstream in(dir_ / file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

TEST_F(BrokenFolder, GridOneByteShortOrLong) {
  std::string grid = read("map.bin");
  write("map.bin", grid.substr(0, grid.size() - 1));
  auto shorter = load_map_grid(dir_, Resolution::Full);
  ASSERT_FALSE(shorter);
  EXPECT_EQ(shorter.error().chained(), "map Tiny: 31 bytes for 8x4");

  write("map16x.bin", read("map16x.bin") + "\x80");
  auto longer = load_map_grid(dir_, Resolution::Sixteenth);
  ASSERT_FALSE(longer);
  EXPECT_EQ(longer.error().chained(), "map Tiny: 3 bytes for 2x1");
  // the other resolutions still load
  EXPECT_TRUE(load_map_grid(dir_, Resolution::Quarter));
}

TEST_F(BrokenFolder, MissingFiles) {
  fs::remove(dir_ / "map4x.bin");
  auto grid = load_map_grid(dir_, Resolution::Quarter);
  ASSERT_FALSE(grid);
  EXPECT_EQ(grid.error().message(), "reading map4x.bin");
  ASSERT_EQ(grid.error().causes().size(), 1u);
  EXPECT_THAT(grid.error().causes()[0], HasSubstr("No such file or directory"));

  fs::remove(dir_ / "manifest.json");
  auto manifest = load_map_grid(dir_, Resolution::Full);
  ASSERT_FALSE(manifest);
  EXPECT_EQ(manifest.error().message(), "reading " + dir_.string());
  EXPECT_THAT(manifest.error().chained(), HasSubstr("No such file or directory"));
}

TEST_F(BrokenFolder, GridFileIsAFolder) {
  fs::remove(dir_ / "map.bin");
  fs::create_directory(dir_ / "map.bin");
  auto m = load_map_grid(dir_, Resolution::Full);
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().message(), "reading map.bin");
  EXPECT_EQ(m.error().causes().size(), 1u);
}

// Hostile or damaged folders are refused before their grid is read: a map too
// large for any match, a grid of the wrong size (a huge one is never read), and
// files that are not regular files (a link to an endless device).
TEST_F(BrokenFolder, RefusedBeforeTheGridIsRead) {
  const struct {
    const char* what;
    void (*damage)(const fs::path& dir);
    Resolution res;
    std::string chained;  // "{dir}" stands for the folder
  } cases[] = {
      {"a map too large for the water routes",
       [](const fs::path& dir) {
         std::ofstream(dir / "manifest.json") << R"({"name":"Vast","map":{"width":8000,"height":2200},)"
                                                 R"("map4x":{"width":4,"height":2},"map16x":{"width":2,"height":1}})";
         fs::remove(dir / "map.bin");
       },
       Resolution::Full, "a 8000x2200 map is too large for the water routes"},
      {"a grid of three gigabytes",
       [](const fs::path& dir) { fs::resize_file(dir / "map.bin", 3'000'000'000ull); },  // sparse: costs no disk
       Resolution::Full, "map Tiny: 3000000000 bytes for 8x4"},
      {"a grid that is a link to an endless device",
       [](const fs::path& dir) {
         fs::remove(dir / "map4x.bin");
         fs::create_symlink("/dev/zero", dir / "map4x.bin");
       },
       Resolution::Quarter, "reading map4x.bin: not a regular file"},
      {"a manifest that is a link to an endless device",
       [](const fs::path& dir) {
         fs::remove(dir / "manifest.json");
         fs::create_symlink("/dev/zero", dir / "manifest.json");
       },
       Resolution::Full, "reading {dir}: not a regular file"},
      {"a manifest past its size limit",
       [](const fs::path& dir) { fs::resize_file(dir / "manifest.json", MANIFEST_MAX_BYTES + 1); },
       Resolution::Full, "reading {dir}: 4194305 bytes, more than the 4194304 expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    c.damage(dir_);
    auto m = load_map_grid(dir_, c.res);
    ASSERT_FALSE(m);
    std::string expected = c.chained;
    if (const usize at = expected.find("{dir}"); at != std::string::npos) expected.replace(at, 5, dir_.string());
    EXPECT_EQ(m.error().chained(), expected);
  }
}

TEST_F(BrokenFolder, ManifestErrorIsPassedOnUnchanged) {
  write("manifest.json", R"({"name":"Tiny","map":{"width":8},"map4x":[4,2],"map16x":[2,1]})");
  auto m = load_map_grid(dir_, Resolution::Quarter);
  ASSERT_FALSE(m);
  auto direct = parse_manifest(read("manifest.json"));
  ASSERT_FALSE(direct);
  EXPECT_EQ(m.error(), direct.error());
  EXPECT_THAT(m.error().message(), HasSubstr("missing field `height`"));
}

TEST(BuildTileMap, RefusesAWrongByteCount) {
  auto m = build_tile_map("Somewhere", 3, 2, std::vector<u8>(5, 0), {});
  ASSERT_FALSE(m);
  EXPECT_EQ(m.error().chained(), "map Somewhere: 5 bytes for 3x2");
  auto empty = build_tile_map("Nothing", 0, 7, {}, {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->land_sizes, (std::vector<u32>{0}));
  EXPECT_EQ(empty->resolution, Resolution::Quarter);
}

TEST(WaterBlocks, EdgeFollowsTheWidth) {
  struct Case {
    u32 width, block, cols;
  };
  const Case cases[] = {{1, 2, 1}, {599, 2, 300}, {600, 4, 150}, {601, 4, 151}, {1599, 4, 400}, {1600, 8, 200}, {4000, 8, 500}};
  for (auto c : cases) {
    SCOPED_TRACE(c.width);
    WaterBlocks wb = build_water_blocks(c.width, 3, std::vector<u8>(usize{c.width} * 3, LAND_BIT));
    EXPECT_EQ(wb.block, c.block);
    EXPECT_EQ(wb.cols, c.cols);
    EXPECT_EQ(wb.rows, (3 + c.block - 1) / c.block);
    EXPECT_EQ(wb.water, std::vector<u8>(usize{wb.cols} * wb.rows, 0));
  }
}

TEST(WaterBlocks, MarksBlocksWithAnyWater) {
  // 5 × 3 with blocks of 2: a 3 × 2 block grid whose last column and row are partial.
  TileMap m = drawn_map({
      "####.",
      "#####",
      "#.###",
  });
  EXPECT_EQ(m.water_blocks, (WaterBlocks{2, 3, 2, {0, 0, 1, 1, 0, 0}}));
}

TEST(LabelComponents, FourNeighboursWithoutWrap) {
  TileMap m = drawn_map({
      "...#",
      "#..#",
      "##.~",
  });
  // Row 0 ends with land at tile 3 and row 1 starts with land at tile 4: next to
  // each other in memory, but not neighbours, so two masses.
  EXPECT_EQ(m.land_labels, (std::vector<u32>{0, 0, 0, 1, 2, 0, 0, 1, 2, 2, 0, 0}));
  EXPECT_EQ(m.land_sizes, (std::vector<u32>{0, 2, 3}));

  Components water = label_components(m.width, m.height, m.terrain, false);
  EXPECT_EQ(water.labels, (std::vector<u32>{1, 1, 1, 0, 0, 1, 1, 0, 0, 0, 1, 1}));
  EXPECT_EQ(water.sizes, (std::vector<u32>{0, 7}));
}

TEST(LabelComponents, LabelsInOrderOfLowestTile) {
  TileMap m = drawn_map({
      ".#.#.#",
      "##.#..",
      "......",
      "#....#",
  });
  EXPECT_EQ(m.land_sizes, (std::vector<u32>{0, 3, 2, 1, 1, 1}));
  EXPECT_EQ(m.land_labels[1], 1u);
  EXPECT_EQ(m.land_labels[3], 2u);
  EXPECT_EQ(m.land_labels[5], 3u);
  EXPECT_EQ(m.land_labels[18], 4u);
  EXPECT_EQ(m.land_labels[23], 5u);
  EXPECT_EQ(m.land_tiles, 8u);
}

TEST(SyntheticMap, OneIslandInTheOcean) {
  TileMap m = synthetic_map(100, 100);
  EXPECT_EQ(m.name, "synthetic");
  EXPECT_EQ(m.resolution, Resolution::Quarter);
  EXPECT_EQ(m.terrain[50 * 100 + 50], LAND_BIT | 24);
  EXPECT_EQ(m.terrain[0], 37);
  EXPECT_EQ(m.land_sizes.size(), 2u);
  EXPECT_EQ(m.land_sizes[1], m.land_tiles);
  u32 shores = 0;
  for (u32 t = 0; t < m.tile_count(); ++t) {
    const u8 b = m.terrain[t];
    if (!(b & LAND_BIT)) {
      ASSERT_EQ(b, 37) << t;
      continue;
    }
    // only land carries the shoreline bit, exactly where a neighbour is water
    ASSERT_EQ((b & SHORE_BIT) != 0, is_shore(m, t)) << t;
    shores += (b & SHORE_BIT) != 0;
  }
  EXPECT_GT(shores, 0u);
  // the ellipse spans 0.4 of each axis on either side of the centre
  EXPECT_TRUE(m.is_land(50 * 100 + 11));
  EXPECT_FALSE(m.is_land(50 * 100 + 10));
}

TEST(SyntheticMap, EmptyAndOddSizes) {
  TileMap none = synthetic_map(0, 0);
  EXPECT_EQ(none.tile_count(), 0u);
  EXPECT_EQ(none.land_tiles, 0u);
  TileMap odd = synthetic_map(7, 3);
  EXPECT_EQ(odd.tile_count(), 21u);
  EXPECT_EQ(odd.land_sizes.size(), 2u);
}

}  // namespace
}  // namespace wq::sim
