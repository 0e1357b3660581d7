// settings.json: the writers merge their group into the file, the readers give
// the absent values of anything unusable, and the file's size rules.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/settings/settings.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/testing/log_capture.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using wq::test_support::LogCapture;

class SettingsFile : public ::testing::Test {
 protected:
  fs::path path() const { return dir_ / "config" / "settings.json"; }
  void put(const std::string& text) {
    fs::create_directories(path().parent_path());
    write_text(path(), text);
  }
  std::string text() const { return read_text(path()); }
  TempDir dir_;
};

// A file of `size` bytes that holds the object's members and a padding key.
std::string padded(std::string_view members, usize size) {
  const std::string head = "{" + std::string(members) + ", \"pad\": \"";
  return head + std::string(size - head.size() - 2, 'x') + "\"}";
}

TEST_F(SettingsFile, AWriterMergesItsKeysAndWritesTheFileInKeyOrder) {
  ASSERT_TRUE(save_quick_attack(path(), true));  // the folder is made
  ASSERT_TRUE(save_ui_size(path(), game::UiSize::Large));
  SoundSettings sound;
  sound.muted = true;
  ASSERT_TRUE(save_audio_settings(sound, path()));
  EXPECT_EQ(text(),
            "{\n"
            "  \"alarm\": 1.0,\n"
            "  \"ambience\": 1.0,\n"
            "  \"button_clicks\": true,\n"
            "  \"interface\": 1.0,\n"
            "  \"music\": 0.800000011920929,\n"
            "  \"muted\": true,\n"
            "  \"quick_attack\": true,\n"
            "  \"sam_sounds\": false,\n"
            "  \"ui_size\": \"large\",\n"
            "  \"volume\": 0.6000000238418579,\n"
            "  \"weapons\": 1.0\n"
            "}\n");
  EXPECT_EQ(read_audio_settings(path()), sound);
  // One key replaced, the rest kept.
  ASSERT_TRUE(save_quick_attack(path(), false));
  EXPECT_FALSE(read_quick_attack(path()));
  EXPECT_EQ(read_ui_size(path()), game::UiSize::Large);
}

TEST_F(SettingsFile, TheGraphicsGroupReadsBackAndWritesOptionalKeysOnlyWhenSet) {
  GraphicsSettings g;
  g.quality = game::QualityChoice::Low;
  g.fullscreen = false;
  g.real_look = {{"europe", true}};
  ASSERT_TRUE(save_graphics_settings(g, path()));
  EXPECT_THAT(text(), ::testing::Not(HasSubstr("gfx_render_scale")));
  EXPECT_THAT(text(), ::testing::Not(HasSubstr("gfx_ground_detail")));
  EXPECT_THAT(text(), HasSubstr("\"gfx_tier\": \"auto\""));
  EXPECT_EQ(read_graphics_settings(path()), g);
  g.render_scale = 0.5f;
  g.ground_detail = game::GroundDetail::Coarse;
  g.ground_shading = game::GroundShading::Budget;
  g.tier = game::GpuTier::Budget;
  g.battle = game::BattleDensity::Dense;
  ASSERT_TRUE(save_graphics_settings(g, path()));
  EXPECT_EQ(read_graphics_settings(path()), g);
}

TEST_F(SettingsFile, SingleKeysOfTheirOwnFormAndTheirAbsentValues) {
  // A missing file.
  EXPECT_TRUE(read_update_check(path()));
  EXPECT_FALSE(read_quick_attack(path()));
  EXPECT_FALSE(read_game_keyboard(path()));
  EXPECT_FALSE(read_ui_size(path()));
  EXPECT_FALSE(read_backdrop_choice(path()));
  put(R"({"ui_size": "  LARGE ", "backdrop": "Still", "update_check": "no", "game_keyboard": true})");
  EXPECT_EQ(read_ui_size(path()), game::UiSize::Large);
  EXPECT_EQ(read_backdrop_choice(path()), game::BackdropMode::Still);
  EXPECT_TRUE(read_update_check(path()));  // not a boolean
  EXPECT_TRUE(read_game_keyboard(path()));
}

TEST_F(SettingsFile, AFileOverTheGroupLimitKeepsItsSingleKeysUntilTheNextWrite) {
  put(padded(R"("gfx_quality": 2, "volume": 0.1, "quick_attack": true)", 5000));
  EXPECT_FALSE(read_graphics_settings(path()));
  EXPECT_EQ(read_audio_settings(path()), SoundSettings{});
  EXPECT_TRUE(read_quick_attack(path()));
  // Too large to be kept: the written group is all that remains.
  ASSERT_TRUE(save_game_keyboard(path(), true));
  EXPECT_EQ(text(), "{\n  \"game_keyboard\": true\n}\n");
  // Over 64 KiB even the single keys are absent.
  put(padded(R"("quick_attack": true)", 65537));
  EXPECT_FALSE(read_quick_attack(path()));
}

TEST_F(SettingsFile, AFileThatIsNoObjectGivesTheDefaultsAndIsReplaced) {
  put("[1, 2]");
  EXPECT_TRUE(read_update_check(path()));
  EXPECT_EQ(read_audio_settings(path()), SoundSettings{});
  ASSERT_TRUE(save_update_check(path(), false));
  EXPECT_EQ(text(), "{\n  \"update_check\": false\n}\n");

  LogCapture log;
  put("not json");
  EXPECT_EQ(read_audio_settings(path()), SoundSettings{});
  EXPECT_THAT(log.text(), HasSubstr(path().string() +
                                    " is not a settings file this game wrote; sound starts at its defaults"));
  // Levels out of range are clamped.
  put(R"({"volume": 7, "music": -1})");
  EXPECT_EQ(read_audio_settings(path()).volume, 1.0f);
  EXPECT_EQ(read_audio_settings(path()).music, 0.0f);
}

TEST_F(SettingsFile, AFailedReplaceLeavesTheOldFileAndTheTemporaryOne) {
  // A folder in the file's place cannot be replaced by a file.
  fs::create_directories(path() / "kept");
  const Result<void> r = save_quick_attack(path(), true);
  ASSERT_FALSE(r);
  EXPECT_TRUE(fs::is_directory(path() / "kept"));
  fs::path tmp = path();
  tmp += ".tmp";
  EXPECT_EQ(read_text(tmp), "{\n  \"quick_attack\": true\n}\n");
}

}  // namespace
}  // namespace wq::app
