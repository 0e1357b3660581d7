#include "wq_game/maps/catalogue.h"

#include <unistd.h>

#include <algorithm>
#include <set>

#include <gtest/gtest.h>

#include "wq_app/main/bundle.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_platform/platform.h"

namespace wq::app {
namespace {

using namespace wq::app::test_support;
using sim::Resolution;

// Runs a test inside a folder of its own: the working folder and the unpacked
// assets root point into it, and both are put back afterwards.
class Catalogue : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    old_root_ = platform::unpacked_assets_root();
    fs::create_directories(dir_ / "work");
    fs::current_path(dir_ / "work");
    platform::set_unpacked_assets_root(root());
  }
  void TearDown() override {
    fs::current_path(old_cwd_);
    platform::set_unpacked_assets_root(old_root_);
  }
  fs::path root() const { return dir_ / "unpacked"; }
  void manifest(std::string_view map, std::string_view text) { write_text(root() / "maps" / map / "manifest.json", text); }

  TempDir dir_;
  fs::path old_cwd_;
  std::optional<fs::path> old_root_;
};

constexpr std::string_view EUROPE = R"({"name": "Europe", "map": {"width": 2000, "height": 1000},
  "map4x": {"width": 1000, "height": 500}, "map16x": {"width": 500, "height": 250},
  "nations": [{"name": "France", "coordinates": [1, 2]}, {"name": "Spain", "coordinates": [3, 4]}]})";

TEST_F(Catalogue, AssetsFolderCandidates) {
  // Nothing anywhere: the relative path.
  EXPECT_EQ(game::assets_dir(), fs::path("assets"));
  // The working folder's assets.
  fs::create_directories(dir_ / "work/assets/maps");
  EXPECT_EQ(game::assets_dir(), fs::path("assets"));
  EXPECT_EQ(game::map_path("nowhere"), fs::path("assets/maps/nowhere"));
  // The unpacked folder comes first once it holds maps, even as a file.
  write_text(root() / "maps", "a file will do");
  EXPECT_EQ(game::assets_dir(), root());
  EXPECT_EQ(game::map_path("europe"), root() / "maps/europe");
}

TEST_F(Catalogue, ListsPlayableMapsInByteOrder) {
  manifest("europe", EUROPE);
  manifest("broken", "not json");
  manifest("lesson", R"({"name": "Lesson", "map": {"width": 4, "height": 4}, "map4x": {"width": 2, "height": 2},
    "map16x": {"width": 1, "height": 1}, "campaign": true})");
  manifest("Zeta", "{}");
  manifest("alpha", "{}");
  manifest("bad\xff", "{}");
  fs::create_directories(root() / "maps/nomanifest");
  write_text(root() / "maps/readme.txt", "a plain file");
  fs::create_directories(root() / "maps/folder_manifest/manifest.json");
  EXPECT_EQ(game::list_map_folders(),
            (std::vector<std::string>{"Zeta", "alpha", "bad\xEF\xBF\xBD", "broken", "europe", "folder_manifest"}));
  // The names come in the folder's listing order; the list sorts them.
  std::vector<std::string> names = game::map_folder_names(root() / "maps");
  EXPECT_EQ(names.size(), 6u);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, game::list_map_folders());
  EXPECT_TRUE(game::map_folder_names(root() / "no such folder").empty());
}

TEST_F(Catalogue, NothingToListWithoutMaps) { EXPECT_TRUE(game::list_map_folders().empty()); }

TEST_F(Catalogue, LightReaders) {
  struct Case {
    const char* name;
    const char* manifest;  // nullptr: no file
    std::string display;
    u32 nations;
    std::pair<u32, u32> full;
  };
  const Case cases[] = {
      {"europe", EUROPE.data(), "Europe", 2, {2000, 1000}},
      {"missing", nullptr, "missing", 0, {0, 0}},
      {"notjson", "{\"name\": \"X\"", "notjson", 0, {0, 0}},
      {"trailing", "{\"name\": \"X\"} x", "trailing", 0, {0, 0}},
      {"array", "[\"X\"]", "array", 0, {0, 0}},
      {"numbername", R"({"name": 5, "nations": {"a": 1}})", "numbername", 0, {0, 0}},
      {"twice", R"({"name": "First", "name": "Last", "nations": [1, "x", null]})", "Last", 3, {0, 0}},
      {"float", R"({"map": {"width": 2000.0, "height": 1000}})", "float", 0, {0, 0}},
      {"exponent", R"({"map": {"width": 2e3, "height": 1000}})", "exponent", 0, {0, 0}},
      {"negative", R"({"map": {"width": -1, "height": 1000}})", "negative", 0, {0, 0}},
      {"noheight", R"({"map": {"width": 2000}})", "noheight", 0, {0, 0}},
      {"notobject", R"({"map": [2000, 1000]})", "notobject", 0, {0, 0}},
      {"wide", R"({"map": {"width": 4294967297, "height": 7}})", "wide", 0, {1, 7}},
      {"broken", R"({"name": "Still named", "map": {"width": 8, "height": 4}})", "Still named", 0, {8, 4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.manifest) manifest(c.name, c.manifest);
    EXPECT_EQ(game::map_display_name(c.name), c.display);
    EXPECT_EQ(game::map_nations(c.name), c.nations);
    EXPECT_EQ(game::map_size(c.name, Resolution::Full), c.full);
  }
  EXPECT_EQ(game::map_size("europe", Resolution::Quarter), (std::pair<u32, u32>{1000, 500}));
  EXPECT_EQ(game::map_size("europe", Resolution::Sixteenth), (std::pair<u32, u32>{500, 250}));
  manifest("switzerlandneighbours", R"({"name": "Switzerland and its neighbours"})");
  EXPECT_EQ(game::map_display_name("switzerlandneighbours"), "Switzerland");
}

TEST_F(Catalogue, CampaignMaps) {
  manifest("europe", EUROPE);
  manifest("lesson_1", R"({"name": "Lesson", "map": {"width": 4, "height": 2}, "map4x": {"width": 2, "height": 1},
    "map16x": {"width": 1, "height": 1}, "campaign": true, "nations": [{"name": "N", "coordinates": [3, 1]}]})");
  write_text(root() / "maps/lesson_1/map.bin", std::string("\x80\x80\x25\x25\x80\x25\x25\x25", 8));
  write_text(root() / "maps/lesson_1/map4x.bin", std::string("\x80", 1));

  for (const char* name : {"", "Europe", "a-b", "../europe", "maps/europe", "\xC3\xA9t\xC3\xA9", "europe", "nowhere"}) {
    auto r = game::load_campaign_map(name, Resolution::Full);
    ASSERT_FALSE(r) << name;
    EXPECT_EQ(r.error().chained(), "\"" + std::string(name) + "\" is not a campaign map");
  }

  auto full = game::load_campaign_map("lesson_1", Resolution::Full);
  ASSERT_TRUE(full) << full.error().chained();
  EXPECT_EQ(full->width, 4u);
  EXPECT_EQ(full->land_tiles, 3u);
  ASSERT_EQ(full->nations.size(), 1u);
  EXPECT_EQ(full->nations[0].coordinates, (sim::Position{3, 1}));

  // A grid file of the wrong length is the loader's error, unchanged.
  auto quarter = game::load_campaign_map("lesson_1", Resolution::Quarter);
  ASSERT_FALSE(quarter);
  EXPECT_EQ(quarter.error().chained(), "map Lesson: 1 bytes for 2x1");
}

// Every map the program carries is listed, named and loads at each resolution
// with the sizes its manifest gives.
TEST_F(Catalogue, EveryEmbeddedMapLoads) {
  auto r = unpack_into(dir_ / "data", "catalogue", embedded_bundle());
  ASSERT_TRUE(r) << r.error().chained();
  platform::set_unpacked_assets_root(r->folder);
  std::set<std::string> maps;
  for (const auto& e : embedded_bundle()) {
    std::string_view p = e.path;
    if (p.starts_with("maps/") && p.ends_with("/manifest.json"))
      maps.insert(std::string(p.substr(5, p.size() - 5 - 14)));
  }
  ASSERT_FALSE(maps.empty());
  const auto listed = game::list_map_folders();
  for (const auto& m : maps) {
    SCOPED_TRACE(m);
    EXPECT_NE(std::find(listed.begin(), listed.end(), m), listed.end());
    EXPECT_NE(game::map_display_name(m), "");
    for (Resolution res : {Resolution::Full, Resolution::Quarter, Resolution::Sixteenth}) {
      auto map = sim::load_map_grid(game::map_path(m), res);
      ASSERT_TRUE(map) << map.error().chained();
      EXPECT_EQ(game::map_size(m, res), (std::pair<u32, u32>{map->width, map->height}));
      EXPECT_EQ(game::map_nations(m), map->nations.size());
    }
  }
}

}  // namespace
}  // namespace wq::app
