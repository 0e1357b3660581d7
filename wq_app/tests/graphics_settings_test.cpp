// The graphics group of settings.json and the small configuration lookups.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/settings/config.h"
#include "wq_app/settings/graphics.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_app/window/start.h"

namespace wq::app {
namespace {

using namespace test_support;

std::optional<GraphicsSettings> read(const TempDir& dir, std::string_view text) {
  write_text(dir / "settings.json", std::string(text));
  return read_graphics_settings(dir / "settings.json");
}

TEST(GraphicsSettingsFile, TheGroupNeedsAQualityAndAFileOfAtMost65536Bytes) {
  TempDir dir;
  EXPECT_FALSE(read_graphics_settings(dir / "missing.json"));
  EXPECT_FALSE(read(dir, "{\"gfx_models\": true}"));
  EXPECT_FALSE(read(dir, "{\"gfx_quality\": -1}"));
  EXPECT_FALSE(read(dir, "{\"gfx_quality\": 1.5}"));
  EXPECT_FALSE(read(dir, "[1, 2]"));
  EXPECT_FALSE(read(dir, "{\"gfx_quality\": 0} x"));
  // Padding keeps the file valid JSON: the whole file's limit holds for the
  // group too, so exactly 65536 bytes is read, 65537 is not.
  const std::string head = "{\"gfx_quality\": 2, \"pad\": \"";
  const std::string tail = "\"}";
  const std::string exact = head + std::string(65536 - head.size() - tail.size(), 'x') + tail;
  ASSERT_EQ(exact.size(), 65536u);
  EXPECT_TRUE(read(dir, exact));
  EXPECT_FALSE(read(dir, head + std::string(65537 - head.size() - tail.size(), 'x') + tail));
}

TEST(GraphicsSettingsFile, DefaultsAndKeysOfTheirOwnForm) {
  TempDir dir;
  auto bare = read(dir, "{\"gfx_quality\": 0}");
  ASSERT_TRUE(bare);
  EXPECT_EQ(*bare, GraphicsSettings{});

  auto g = read(dir, R"({"gfx_quality": 7, "gfx_models": false, "gfx_shadows": 1, "gfx_battle": "Dense",
                          "gfx_fps_cap": 45, "gfx_render_scale": 0.1, "gfx_ground_detail": "LOW",
                          "gfx_ground_shading": "budget", "gfx_tier": "laptop", "gfx_fullscreen": false,
                          "gfx_show_fps": true})");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->quality, game::QualityChoice::High);  // any number past 1
  EXPECT_FALSE(g->models);
  EXPECT_FALSE(g->antialias);  // follows the models
  EXPECT_TRUE(g->shadows);     // 1 is not a boolean
  EXPECT_EQ(g->battle, game::BattleDensity::Normal);  // case counts
  EXPECT_EQ(g->fps_cap, 45u);
  EXPECT_EQ(g->render_scale, 0.4f);
  EXPECT_EQ(g->ground_detail, game::GroundDetail::Coarse);  // low under the budget shading
  EXPECT_EQ(g->ground_shading, game::GroundShading::Budget);
  EXPECT_FALSE(g->tier);  // only Mobile and Budget are kept
  EXPECT_FALSE(g->fullscreen);
  EXPECT_TRUE(g->show_fps);

  auto h = read(dir, R"({"gfx_quality": 1, "gfx_battle": "sparse", "gfx_fps_cap": -3, "gfx_render_scale": 2,
                          "gfx_tier": "Phone", "gfx_antialias": true, "gfx_models": false})");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->quality, game::QualityChoice::Low);
  EXPECT_EQ(h->battle, game::BattleDensity::Sparse);
  EXPECT_EQ(h->fps_cap, 0u);
  EXPECT_EQ(h->render_scale, 1.0f);
  EXPECT_EQ(h->tier, game::GpuTier::Mobile);
  EXPECT_TRUE(h->antialias);
}

TEST(GraphicsSettingsFile, RealLookKeysInByteOrderAtMost32) {
  TempDir dir;
  std::string looks;
  for (int i = 0; i < 40; ++i) looks += fmt::format("\"map_{:02}\": {}, ", i, i % 2 == 0 ? "true" : "false");
  looks += "\"Europe\": true, \"bad-key\": true, \"aaa\": 1";
  auto g = read(dir, "{\"gfx_quality\": 0, \"gfx_real_look\": {" + looks + "}}");
  ASSERT_TRUE(g);
  ASSERT_EQ(g->real_look.size(), 32u);
  EXPECT_TRUE(g->real_look.at("map_00"));
  EXPECT_FALSE(g->real_look.at("map_31"));
  EXPECT_FALSE(g->real_look.contains("map_32"));
  EXPECT_FALSE(g->real_look.contains("aaa"));
}

TEST(ConfigLookups, FlagKeys) {
  std::map<std::string, bool> m;
  set_flag_key(m, "europe_2", true);
  for (std::string_view bad : {"Europe", "eu-rope", "", "a2345678901234567890123456789012345678901"})
    set_flag_key(m, bad, true);
  EXPECT_EQ(m, (std::map<std::string, bool>{{"europe_2", true}}));
  for (int i = 0; i < 40; ++i) set_flag_key(m, fmt::format("k{}", i), true);
  EXPECT_EQ(m.size(), 32u);
  set_flag_key(m, "europe_2", false);  // a kept key is updated
  EXPECT_FALSE(m.at("europe_2"));
  set_flag_key(m, std::string(40, 'a'), true);  // a 33rd is not
  EXPECT_EQ(m.size(), 32u);
}

TEST(ConfigLookups, LeaderboardFetch) {
  Options o;
  {
    ScopedEnv board("WQ_NO_BOARD", std::nullopt);
    EXPECT_TRUE(board_fetch_allowed(o));
    for (auto set : {+[](Options& x) { x.headless = true; }, +[](Options& x) { x.window_shot = "s.png"; },
                     +[](Options& x) { x.board_state = "old"; }, +[](Options& x) { x.capture_lobby = true; }}) {
      Options staged;
      set(staged);
      EXPECT_FALSE(board_fetch_allowed(staged));
    }
  }
  {
    ScopedEnv board("WQ_NO_BOARD", "1");
    EXPECT_FALSE(board_fetch_allowed(o));
  }
  for (const char* v : {"true", "01", " 1"}) {
    ScopedEnv board("WQ_NO_BOARD", v);
    EXPECT_TRUE(board_fetch_allowed(o)) << v;
  }
}

TEST(ConfigLookups, AnchorsAndSiblings) {
  const ui::Rect a{{0, 0}, {1, 1}}, b{{2, 2}, {3, 3}}, c{{4, 4}, {5, 5}};
  const std::vector<AnchorEntry> anchors = {
      {{.kind = 0, .sub = 2}, a}, {{.kind = 5, .object = 77}, b}, {{.kind = 3}, c}, {{.kind = 0, .sub = 4}, b}};
  EXPECT_EQ(find_ui_anchor(anchors, {.kind = 0, .sub = 4}), b);
  EXPECT_EQ(find_ui_anchor(anchors, {.kind = 5, .object = 77}), b);
  EXPECT_FALSE(find_ui_anchor(anchors, {.kind = 5, .object = 78}));
  EXPECT_EQ(find_ui_anchor(anchors, {.kind = 3, .sub = 9}), c);
  EXPECT_FALSE(find_ui_anchor({}, {.kind = 3}));
  EXPECT_EQ(sibling_path("out/shots/a.png", "a_title.png"), std::filesystem::path("out/shots/a_title.png"));
  EXPECT_EQ(default_net_config().server, DEFAULT_RELAY_ADDRESS);
}

}  // namespace
}  // namespace wq::app
