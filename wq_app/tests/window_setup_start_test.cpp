// The set-up page's start in the window: the match starts with exactly the
// page's choices, `lobby.json` then remembers them, and a lobby file that
// cannot be written is logged while the match starts all the same; the page
// reached from the home page with the pointer, its map tiles showing the maps'
// pictures.
#include <fstream>

#include <gmock/gmock.h>

#include "wq_app/settings/lobbyprefs.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/hud_actions.h"
#include "wq_app/window/match_start.h"
#include "wq_game/maps/catalogue.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/front/pages/setup_page.h"
#include "wq_ui/widgets/map_tile.h"

namespace wq::app {
namespace {

using namespace test_support;

class SetupStart : public WindowFixture {
 protected:
  void SetUp() override { start({"--windowed", "--size", "960x540", "--no-replay"}); }
  // The page's choices: Europe, Easy, 12 nations and 100 tribes at sixteenth detail.
  void choose() {
    game::MatchChoices& c = w().hud.match_choices;
    c.map = "europe";
    c.difficulty = sim::Difficulty::Easy;
    c.nations = 12;
    c.tribes = 100;
    c.resolution = sim::Resolution::Sixteenth;
    c.cultures = false;
    c.seed = 900123;
  }
  void press_start() {
    hud::HudActions actions;
    hud::start_match_choice(w().hud, actions);
    ASSERT_EQ(actions.size(), 1u);
    const Result<bool> r = apply_hud_action(w(), actions[0]);
    ASSERT_TRUE(r) << r.error().chained();
  }
};

TEST_F(SetupStart, TheMatchStartsWithThePagesChoicesAndTheLobbyFileKeepsThem) {
  const fs::path lobby = dir_ / "lobby.json";
  w().saved_settings.lobby_path = lobby;
  choose();
  press_start();
  ASSERT_TRUE(w().session);
  const sim::Settings& s = w().session->match.settings;
  EXPECT_EQ(s.difficulty, sim::Difficulty::Easy);
  EXPECT_EQ(s.nations, 12u);
  EXPECT_EQ(s.bots, 100u);
  EXPECT_EQ(s.seed, 900123u);
  const std::pair<u32, u32> size = game::map_size("europe", sim::Resolution::Sixteenth);
  EXPECT_EQ(w().session->match.map->width, size.first);

  const LobbyPrefs saved = load_lobby_prefs(lobby);
  EXPECT_EQ(saved.map, "europe");
  EXPECT_EQ(saved.difficulty, sim::Difficulty::Easy);
  EXPECT_EQ(saved.nations, 12u);
  EXPECT_EQ(saved.bots, 100u);
  EXPECT_EQ(saved.res, sim::Resolution::Sixteenth);
  EXPECT_FALSE(saved.cultures);
  // The set-up itself is what the page offers again after the match.
  EXPECT_EQ(w().hud.match_choices.map, "europe");
}

// A start that runs long says how it goes in the log, the stage and the time.
TEST_F(SetupStart, ALongStartSaysHowItGoes) {
  const SetUpTimings kept = window_set_up_timings();
  window_set_up_timings() = {std::chrono::milliseconds(1), std::chrono::milliseconds(1)};
  choose();
  press_start();
  window_set_up_timings() = kept;
  EXPECT_TRUE(w().session);
  EXPECT_THAT(log_.text(), ::testing::ContainsRegex("INFO  wq_app::window\\] setting up the match: (loading the map "
                                                    "europe|building the match on europe), [0-9]+ s so far\n"));
  EXPECT_THAT(log_.text(), ::testing::ContainsRegex("INFO  wq_app::window\\] the match is set up after [0-9]+ s\n"));
}

TEST_F(SetupStart, ALobbyFileThatCannotBeWrittenIsLoggedAndTheMatchStarts) {
  const fs::path blocker = dir_ / "not_a_folder";
  std::ofstream(blocker) << "x";
  w().saved_settings.lobby_path = blocker / "lobby.json";
  choose();
  press_start();
  EXPECT_TRUE(w().session);
  EXPECT_THAT(log_.text(), ::testing::HasSubstr("could not save " + (blocker / "lobby.json").string() + ": "));
}

// The page opened from the home page and driven by the pointer.
class SetupPageWindow : public WindowFixture {
 protected:
  void SetUp() override {
    start({"--windowed", "--size", "1280x720", "--no-replay", "--window-shot", (dir_ / "unused.png").string(),
           "--window-shot-frame", "1000000"});
    steps(2);
  }
  void click(std::string_view label) {
    const std::optional<ui::Rect> rect = widget(label);
    ASSERT_TRUE(rect) << "no widget " << label;
    push_pointer(SDL_MOUSEMOTION, rect->center());
    push_pointer(SDL_MOUSEBUTTONDOWN, rect->center());
    push_pointer(SDL_MOUSEBUTTONUP, rect->center());
    steps(3);
  }
};

TEST_F(SetupPageWindow, FromTheHomePageTheTilesShowTheMapsPicturesAndTheStartTakesThePagesChoices) {
  w().saved_settings.lobby_path = dir_ / "lobby.json";
  click(hud::DOOR_SINGLE);
  ASSERT_EQ(w().hud.menu_page, 1);
  const std::string europe = game::map_display_name("europe");
  const std::optional<ui::Rect> tile = widget(europe);
  ASSERT_TRUE(tile);
  ASSERT_TRUE(w().hud.map_thumbnails.contains("europe"));
  const std::optional<hud::ThumbTexture> picture = w().hud.map_thumbnails.find("europe")->second.thumb_texture;
  ASSERT_TRUE(picture);

  // The picture's centre is neither the tile's fill nor the empty well's.
  const Shot s = shot(dir_ / "setup.png");
  const f32 ppp = w().gui->pixels_per_point();
  const ui::MapTileGeometry g = ui::map_tile_geometry(*tile, 16, 1, std::pair{picture->width, picture->height});
  ASSERT_TRUE(g.picture);
  const auto at = [&](ui::Pos2 p) { return s.at(static_cast<int>(p.x * ppp), static_cast<int>(p.y * ppp)); };
  const std::array<u8, 3> centre = at(g.well.center());
  EXPECT_NE(centre, (std::array<u8, 3>{8, 10, 18})) << "an empty well";
  EXPECT_NE(centre, (std::array<u8, 3>{30, 37, 54})) << "the tile's fill";

  // Europe, then Easy on the Settings tab, Sixteenth on the Advanced tab, and
  // the start.
  click(europe);
  EXPECT_EQ(w().hud.match_choices.map, "europe");
  click("Settings");
  click("Easy");
  EXPECT_EQ(w().hud.match_choices.difficulty, sim::Difficulty::Easy);
  w().hud.match_choices.nations = 12;  // the steppers' bounds are the harness cases'
  w().hud.match_choices.tribes = 100;
  click("Advanced");
  click("Sixteenth");
  EXPECT_EQ(w().hud.match_choices.resolution, sim::Resolution::Sixteenth);
  const u64 seed = w().hud.match_choices.seed;
  // With cultures on the start opens the culture screen first; this match
  // starts straight from the page.
  w().hud.match_choices.cultures = false;
  steps(2);
  click(hud::START_MATCH);
  ASSERT_TRUE(w().session);
  const sim::Settings& m = w().session->match.settings;
  EXPECT_EQ(m.difficulty, sim::Difficulty::Easy);
  EXPECT_EQ(m.nations, 12u);
  EXPECT_EQ(m.bots, 100u);
  EXPECT_EQ(m.seed, seed);
  EXPECT_EQ(w().session->match.map->width, game::map_size("europe", sim::Resolution::Sixteenth).first);
  EXPECT_EQ(load_lobby_prefs(dir_ / "lobby.json").map, "europe");
}

TEST(SetupLobbyPrefs, TheChoicesOverTheFilesOtherEntries) {
  game::MatchChoices c;
  c.map = "usa";
  c.sides = game::Sides::Teams;
  c.team_count = 3;
  c.extra_win = true;
  c.mode = sim::Mode::Whiteout;
  c.arrival_minute = 10;
  const LobbyPrefs p = lobby_prefs_of(c, first_game_prefs());
  EXPECT_EQ(p.map, "usa");
  EXPECT_EQ(p.sides, game::Sides::Teams);
  EXPECT_EQ(p.teams, 3);
  EXPECT_EQ(p.extra_win, 1);
  EXPECT_EQ(p.mode, sim::Mode::Whiteout);
  EXPECT_EQ(p.arrival, 10);
}

}  // namespace
}  // namespace wq::app
