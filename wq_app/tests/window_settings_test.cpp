// The window mirrors its live choices into settings.json: every group on the
// first frame, then a group only when its value changed; groups that the command
// line sets for one run are never written.
#include <gmock/gmock.h>

#include "wq_app/settings/graphics.h"
#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/settings/settings.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"

namespace wq::app {
namespace {

using namespace test_support;
using ::testing::HasSubstr;
using ::testing::Not;

class WindowSettings : public WindowFixture {
 protected:
  void open(std::vector<std::string> extra) {
    std::vector<std::string> args{"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x",
                                  "--no-replay"};
    args.insert(args.end(), extra.begin(), extra.end());
    // The graphics settings as a player's machine starts with them: they are saved and governed.
    cheap_world_ = false;
    start(std::move(args));
  }
  fs::path settings() { return dir_ / "config" / "Velmora" / "settings.json"; }
};

TEST_F(WindowSettings, TheFirstFrameSavesTheGroupsThenOnlyWhatChanged) {
  open({});
  steps(1);
  const std::optional<GraphicsSettings> saved = read_graphics_settings(settings());
  ASSERT_TRUE(saved);
  // The window of this run is no choice of the player's: full screen stays chosen.
  EXPECT_FALSE(w().window->full_screen());
  EXPECT_TRUE(saved->fullscreen);
  EXPECT_EQ(saved->render_scale, w().hud.graphics.render_scale);
  EXPECT_EQ(read_audio_settings(settings()), w().sound);
  EXPECT_FALSE(w().saved_settings.ui_size_changed) << "no interface size chosen yet";

  // Nothing changed: nothing is written.
  fs::remove(settings());
  steps(2);
  EXPECT_FALSE(fs::exists(settings()));
  // A switch turned and turned back before the frame writes nothing either.
  w().quick_attack = true;
  w().quick_attack = false;
  steps(1);
  EXPECT_FALSE(fs::exists(settings()));
  // A change is written once, its key alone.
  w().quick_attack = true;
  steps(2);
  EXPECT_EQ(read_text(settings()), "{\n  \"quick_attack\": true\n}\n");
  // So is the menu backdrop chosen in the settings, as its word, once no
  // command line holds it (the fixture's --backdrop off does).
  ASSERT_TRUE(w().saved_settings.hold_backdrop);
  w().saved_settings.hold_backdrop = false;
  w().hud.backdrop = game::BackdropMode::Calm;
  steps(2);
  EXPECT_EQ(w().backdrop.mode, game::BackdropMode::Calm);
  EXPECT_EQ(read_text(settings()), "{\n  \"backdrop\": \"calm\",\n  \"quick_attack\": true\n}\n");
  // Full screen is saved as switched.
  set_full_screen(w(), false);
  steps(1);
  ASSERT_TRUE(read_graphics_settings(settings()));
  EXPECT_FALSE(read_graphics_settings(settings())->fullscreen);
}

TEST_F(WindowSettings, TheCulturesSwitchesGoToTheLobbysFile) {
  open({});
  steps(1);
  const std::optional<fs::path> lobby = lobby_prefs_path();
  ASSERT_TRUE(lobby);
  LobbyPrefs kept = load_lobby_prefs(*lobby);
  kept.bots = 7;
  ASSERT_TRUE(save_lobby_prefs(kept, *lobby));
  w().hud.match_choices.cultures = !w().hud.match_choices.cultures;
  w().hud.match_choices.deal = !w().hud.match_choices.deal;
  steps(1);
  const LobbyPrefs saved = load_lobby_prefs(*lobby);
  EXPECT_EQ(saved.cultures, w().hud.match_choices.cultures);
  EXPECT_EQ(saved.deal3, w().hud.match_choices.deal);
  EXPECT_EQ(saved.bots, 7u) << "the lobby's other choices stay";
}

TEST_F(WindowSettings, GroupsSetByTheCommandLineAreNeverWritten) {
  open({"--render-scale", "0.7", "--mute", "--ui-size", "large", "--backdrop", "off"});
  steps(2);
  EXPECT_FALSE(fs::exists(settings()));
  EXPECT_TRUE(w().saved_settings.ui_size_changed) << "a size chosen for the run";
  w().layout.ui_size = game::UiSize::Small;
  w().hud.backdrop = game::BackdropMode::Calm;
  w().quick_attack = true;
  steps(1);
  EXPECT_EQ(read_text(settings()), "{\n  \"quick_attack\": true\n}\n");
}

TEST_F(WindowSettings, AFailedWriteIsAWarningAndIsNotRepeated) {
  // A folder where the file should be.
  fs::create_directories(settings() / "kept");
  open({});
  steps(1);
  EXPECT_THAT(log_.text(), HasSubstr("could not save graphics settings to " + settings().string() + ": "));
  log_.clear();
  steps(2);
  EXPECT_THAT(log_.text(), Not(HasSubstr("could not save")));
  EXPECT_TRUE(w().session);
}

}  // namespace
}  // namespace wq::app
