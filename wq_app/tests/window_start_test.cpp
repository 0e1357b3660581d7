// The rules of the window's start: its size and full screen, the tier in force,
// the frame cap, the graphics choices, the match choices, the outside services'
// addresses, and the options this build refuses.
#include "wq_app/window/start.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/cli/parser.h"
#include "wq_app/settings/config.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_app/testing/window_fixture.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/create.h"
#include "wq_base/testing/log_capture.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using wq::test_support::LogCapture;
namespace gpu = render::gpu;

Options window_start_options_of(std::vector<std::string> args) {
  auto parsed = parse_arguments(args);
  EXPECT_TRUE(parsed) << (parsed ? "" : parsed.error().chained());
  return parsed ? std::get<Options>(*parsed) : Options{};
}

// ---- the window

TEST(WindowStart, PhoneProfilesFitTheMonitorAndKeepTheirScale) {
  struct Case {
    PhoneScreen phone;
    std::optional<std::pair<u32, u32>> monitor;
    std::pair<u32, u32> window;
    f32 ppp;
  };
  const Case cases[] = {
      {{800, 360, 2.0f}, std::pair{1920u, 1080u}, {1600, 720}, 2.0f},
      // g = min(1728 / 2376, 918 / 1069, 1) ~ 0.7273.
      {{914, 411, 2.6f}, std::pair{1920u, 1080u}, {1728, 777}, 1728.0f * 2.6f / 2376.0f},
      // Without a monitor the phone's pixels are used as they are.
      {{914, 411, 2.6f}, std::nullopt, {2376, 1069}, 2.6f},
      // A window is only ever shrunk.
      {{400, 200, 1.0f}, std::pair{1920u, 1080u}, {400, 200}, 1.0f},
  };
  for (const Case& c : cases) {
    Options o;
    o.phone = c.phone;
    EXPECT_EQ(window_size(o, c.monitor), c.window) << c.phone.width;
    EXPECT_NEAR(phone_pixels_per_point(c.window.first, c.phone), c.ppp, 1e-3) << c.phone.width;
  }
  Options plain;
  EXPECT_EQ(window_size(plain, std::pair{1920u, 1080u}), (std::pair<u32, u32>{1600, 900}));
  EXPECT_EQ(phone_pixels({-10, 5.5f, 1}), (std::pair<u32, u32>{0, 6}));  // saturated, halves away from zero
}

// A phone window smaller than the phone's pixels says so and why; one that
// takes them whole says nothing.
TEST(WindowStart, APhoneWindowShrunkToItsMonitorSaysSo) {
  Options o;
  o.phone = PhoneScreen{914, 411, 2.6f};
  EXPECT_EQ(phone_fit_note(o, std::pair{2560u, 1220u}),
            "window: the phone's 2376x1069 pixels do not fit 90% of the width and 85% of the height of the 2560x1220 "
            "monitor, so the window is 2304x1037, drawn at the phone's scale");
  EXPECT_EQ(phone_fit_note(o, std::pair{3840u, 2160u}), std::nullopt);
  EXPECT_EQ(phone_fit_note(o, std::nullopt), std::nullopt) << "no monitor: the phone's pixels unscaled";
  EXPECT_EQ(phone_fit_note(Options{}, std::pair{800u, 600u}), std::nullopt) << "not a phone";
}

TEST(WindowStart, AnOffscreenPhoneScaleLiesBetweenOneAndItsDensity) {
  struct Case {
    PhoneScreen phone;
    f32 scale;
  };
  const Case cases[] = {
      {{800, 360, 2.0f}, 1.0f},                        // 1600 x 720 fits 1280 x 720 once
      {{914, 411, 2.6f}, 1069.0f / 720.0f},            // the height decides
      {{1920, 1080, 1.5f}, 1.5f},                      // capped at the density
      {{400, 200, 0.5f}, 1.0f},                        // never below 1
      {{1280, 800, 3.0f}, 3.0f},                       // a large tablet, at its density
      {{2000, 1200, 1.5f}, 1.5f},                      // 2.34 capped at the density
      {{3000, 2000, 0.75f}, 1.0f},                     // a density below 1 caps at 1
      {{-10, 5, 3.0f}, 1.0f},                          // no pixels across
  };
  for (const Case& c : cases) EXPECT_NEAR(phone_pixel_scale(c.phone), c.scale, 1e-4) << c.phone.width;
}
TEST(WindowStart, TheLeastSizeIsKeptBelowWhatSizeAsksForAndNoneForAPhone) {
  using Size = std::optional<std::pair<u32, u32>>;
  const struct {
    std::vector<std::string> args;
    Size least;
  } cases[] = {
      {{"--windowed"}, Size{{960, 540}}},
      {{"--windowed", "--size", "1280x720"}, Size{{960, 540}}},
      // A narrow window asked for on purpose keeps its size as the least.
      {{"--windowed", "--size", "800x600"}, Size{{800, 540}}},
      {{"--windowed", "--size", "640x360"}, Size{{640, 360}}},
      {{"--phone", "914x411@2.6"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(window_min_size(window_start_options_of(c.args)), c.least) << c.args.back();
}


TEST(WindowStart, FullScreenOnlyWhenTheSettingsWantItAndNoOptionKeepsAWindow) {
  GraphicsSettings windowed_settings;
  windowed_settings.fullscreen = false;
  struct Case {
    std::vector<std::string> args;
    std::optional<GraphicsSettings> settings;
    bool full;
  };
  const Case cases[] = {
      {{}, std::nullopt, true},
      {{}, GraphicsSettings{}, true},
      {{}, windowed_settings, false},
      {{"--windowed"}, GraphicsSettings{}, false},
      {{"--size", "800x600"}, std::nullopt, false},
      {{"--window-shot", "s.png"}, std::nullopt, false},
      {{"--exit-after-frames", "5"}, std::nullopt, false},
      {{"--touch"}, std::nullopt, false},
      {{"--away-demo", "3"}, std::nullopt, false},
      {{"--capture", "c.png"}, std::nullopt, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(opens_full_screen(window_start_options_of(c.args), c.settings), c.full) << ::testing::PrintToString(c.args);
}

TEST(WindowStart, SurfaceFormatIsTheFirstSrgbOffered) {
  gpu::SurfaceCapabilities caps;
  caps.formats = {gpu::TextureFormat::Rgba8Unorm, gpu::TextureFormat::Rgba8UnormSrgb};
  EXPECT_EQ(surface_format(caps), gpu::TextureFormat::Rgba8UnormSrgb);
  caps.formats = {gpu::TextureFormat::Rgba8Unorm};
  EXPECT_EQ(surface_format(caps), gpu::TextureFormat::Rgba8Unorm);
}

// ---- the start state

TEST(WindowStart, TierFromTheSettingsOnlyOnAPhoneAndWithoutMachine) {
  GraphicsSettings mobile;
  mobile.tier = game::GpuTier::Mobile;
  {
    LogCapture log;
    TierInForce t = tier_in_force({game::GpuTier::Budget, "GPU 'x' is a budget phone's"}, mobile, false);
    EXPECT_EQ(t.tier, game::GpuTier::Mobile);
    EXPECT_EQ(t.detected, game::GpuTier::Budget);
    EXPECT_EQ(t.settings_tier, game::GpuTier::Mobile);
    EXPECT_THAT(log.text(),
                HasSubstr("INFO  wq_app::window] tier: Mobile (chosen in Settings; the phone itself says Budget)"));
  }
  {
    LogCapture log;
    EXPECT_EQ(tier_in_force({game::GpuTier::Pc, ""}, mobile, false).tier, game::GpuTier::Pc);
    EXPECT_EQ(tier_in_force({game::GpuTier::Budget, ""}, mobile, true).tier, game::GpuTier::Budget);
    EXPECT_EQ(log.text(), "");
  }
}

TEST(WindowStart, FrameCapByTierSettingsAndOption) {
  GraphicsSettings capped;
  capped.fps_cap = 45;
  EXPECT_EQ(start_frame_cap(game::GpuTier::Mobile, std::nullopt, Options{}), 60u);
  EXPECT_EQ(start_frame_cap(game::GpuTier::Budget, std::nullopt, Options{}), 30u);
  EXPECT_EQ(start_frame_cap(game::GpuTier::Laptop, std::nullopt, Options{}), 0u);
  EXPECT_EQ(start_frame_cap(game::GpuTier::Budget, capped, Options{}), 45u);
  EXPECT_EQ(start_frame_cap(game::GpuTier::Budget, capped, window_start_options_of({"--fps", "20"})), 20u);
}

TEST(WindowStart, GraphicsPresetsSettingsAndRunOnlyOptions) {
  // No settings on a PC: quality auto, every detail on, full scale, uncapped.
  StartGraphics pc = start_graphics(game::GpuTier::Pc, std::nullopt, Options{}, 0);
  EXPECT_EQ(pc.quality, game::QualityChoice::Auto);
  EXPECT_EQ(pc.choices, (game::GraphicsChoices{}));

  // Shared graphics without settings: the low preset at full scale.
  StartGraphics laptop = start_graphics(game::GpuTier::Laptop, std::nullopt, Options{}, 0);
  EXPECT_FALSE(laptop.choices.models || laptop.choices.shadows || laptop.choices.trails || laptop.choices.antialias);
  EXPECT_EQ(laptop.choices.battle, game::BattleDensity::Sparse);
  EXPECT_EQ(laptop.choices.ground_shading, game::GroundShading::Full);

  // No settings on a Budget machine.
  StartGraphics budget = start_graphics(game::GpuTier::Budget, std::nullopt, Options{}, 30);
  game::GraphicsChoices b;
  b.render_scale = 0.5f;
  b.ground_detail = game::GroundDetail::Coarse;
  b.ground_shading = game::GroundShading::Budget;
  b.battle = game::BattleDensity::Sparse;
  b.models = b.shadows = b.trails = b.antialias = false;
  b.blit = game::BlitFilter::OneTap;
  b.reduced_surface = true;
  b.frame_cap = 30;
  EXPECT_EQ(budget.choices, b);

  // --quality high on a Budget machine with settings: the preset's flags on, its scale kept.
  GraphicsSettings s;
  s.models = false;
  s.render_scale = 1.0f;
  StartGraphics high = start_graphics(game::GpuTier::Budget, s, window_start_options_of({"--quality", "high"}), 30);
  EXPECT_EQ(high.quality, game::QualityChoice::High);
  EXPECT_TRUE(high.choices.models && high.choices.shadows && high.choices.trails && high.choices.antialias);
  EXPECT_EQ(high.choices.render_scale, 0.5f);

  // With settings: theirs, the tier's scale where they hold none.
  s.render_scale.reset();
  s.ground_shading = game::GroundShading::Mobile;
  StartGraphics saved = start_graphics(game::GpuTier::Mobile, s, Options{}, 60);
  EXPECT_FALSE(saved.choices.models);
  EXPECT_EQ(saved.choices.render_scale, 0.7f);
  EXPECT_EQ(saved.choices.ground_detail, game::GroundDetail::Medium);
  EXPECT_EQ(saved.choices.ground_shading, game::GroundShading::Mobile);

  // Run-only options win for this run.
  s.render_scale = 1.0f;
  StartGraphics run = start_graphics(game::GpuTier::Pc, s, window_start_options_of({"--render-scale", "0.5", "--full-surface"}), 0);
  EXPECT_EQ(run.choices.render_scale, 0.5f);
  EXPECT_FALSE(
      start_graphics(game::GpuTier::Budget, std::nullopt, window_start_options_of({"--full-surface"}), 30).choices.reduced_surface);
}

TEST(WindowStart, MatchChoicesFromTheLobbyUnlessTheCommandLineChoseTheMatch) {
  LobbyPrefs lobby;
  lobby.map = "world";
  lobby.cultures = false;
  LobbyPrefs again;
  again.cultures = true;
  again.deal3 = true;
  // --map europe --bots 10: the lobby state is ignored, the second read still gives cultures and deal.
  Options chosen = window_start_options_of({"--map", "europe", "--bots", "10"});
  ASSERT_TRUE(chosen.setup_given);
  game::MatchChoices m = match_choices(chosen, std::nullopt, again);
  EXPECT_EQ(m.map, "europe");
  EXPECT_EQ(m.tribes, 10u);
  EXPECT_TRUE(m.cultures);
  EXPECT_TRUE(m.deal);
  EXPECT_EQ(m.sides, game::Sides::FreeForAll);
  EXPECT_EQ(m.arrival_minute, 15u);
  // The command line's sides: a team match, or the humans against the AI.
  struct Sided {
    std::vector<std::string> args;
    game::Sides sides;
    u8 teams;
  };
  const Sided sided[] = {
      {{"--map", "europe", "--teams", "2"}, game::Sides::Teams, 2},
      {{"--map", "europe", "--teams", "4"}, game::Sides::Teams, 4},
      {{"--map", "europe", "--vs-ai"}, game::Sides::HumansVsAi, 0},
  };
  for (const Sided& c : sided) {
    const game::MatchChoices s = match_choices(window_start_options_of(c.args), std::nullopt, again);
    EXPECT_EQ(s.sides, c.sides) << c.args.back();
    EXPECT_EQ(s.team_count, c.teams) << c.args.back();
  }

  game::MatchChoices l = match_choices(window_start_options_of({"--seed", "9", "--name", "Ada"}), lobby, again);
  EXPECT_EQ(l.map, "world");
  EXPECT_EQ(l.tribes, 100u);
  EXPECT_EQ(l.seed, 9u);
  EXPECT_EQ(l.name, "Ada");
  EXPECT_EQ(l.resolution, sim::Resolution::Quarter);
  EXPECT_EQ(l.difficulty, sim::Difficulty::Easy);
  EXPECT_TRUE(l.cultures);  // from the second read, not the lobby state

  EXPECT_EQ(game::mode_banner(sim::Mode::Doomsday), 1);
  EXPECT_EQ(game::mode_banner(sim::Mode::Neighbours), 6);
  EXPECT_FALSE(game::mode_banner(sim::Mode::Classic));
}

TEST(WindowStart, FramesLine) {
  EXPECT_EQ(frames_line(gpu::PresentMode::AutoVsync, 0, 0),
            "frames: present mode AutoVsync; a match uncapped; the menus and the lobby uncapped");
  EXPECT_EQ(frames_line(gpu::PresentMode::AutoVsync, 30, 30),
            "frames: present mode AutoVsync; a match at most 30 a second; the menus and the lobby at most 30 a second");
}

// ---- outside services

TEST(WindowStart, AutomatedRunsAndTheNoPollsSwitch) {
  // WQ_NO_POLLS switches the polls off when it is exactly 1.
  for (auto [value, off] : {std::pair{"1", true}, {"true", false}, {" 1", false}}) {
    test_support::ScopedEnv no_polls("WQ_NO_POLLS", value);
    EXPECT_EQ(env_is_one("WQ_NO_POLLS"), off) << value;
  }
  EXPECT_TRUE(automated_run(window_start_options_of({"--window-shot", "s.png"})));
  EXPECT_FALSE(automated_run(window_start_options_of({"--windowed"})));
}

TEST(WindowStart, UpdateAddress) {
  using O = std::optional<std::string>;
  test_support::ScopedEnv none("WQ_UPDATE_URL", std::nullopt);
  Options plain;
  Options shot;
  shot.window_shot = "shot.png";
  // No built-in update website: without an address no check is made.
  EXPECT_EQ(update_address_from_options(plain, std::nullopt), std::nullopt);
  EXPECT_EQ(update_address_from_options(plain, O("   ")), std::nullopt);
  // The player's own address counts in a run that saves no picture.
  EXPECT_EQ(update_address_from_options(plain, O(" https://mine.example/v.json ")), "https://mine.example/v.json");
  EXPECT_EQ(update_address_from_options(shot, O("https://mine.example/v.json")), std::nullopt);
  {
    test_support::ScopedEnv env("WQ_UPDATE_URL", " http://127.0.0.1:8080/dl/version.json?x=1 ");
    Options blank = shot;
    blank.update_url = "  ";
    EXPECT_EQ(update_address_from_options(blank, O("https://mine.example/v.json")),
              "http://127.0.0.1:8080/dl/version.json?x=1");
    blank.update_url = "https://a/v.json";
    EXPECT_EQ(update_address_from_options(blank, std::nullopt), "https://a/v.json");
  }
}

TEST(WindowStart, AnOptionWithoutTheOneItGoesWithIsRefused) {
  struct Case {
    std::vector<std::string> args;
    std::string_view refusal;  // empty: accepted
  };
  const Case cases[] = {
      {{"--windowed", "--size", "960x540"}, ""},
      {{"--relay", "ws://x"}, ""},
      {{"--replay", "r.replay"}, ""},
      {{"--touch"}, ""},
      {{"--phone", "800x360@2"}, ""},
      {{"--phone", "800x360@2", "--game-keyboard"}, ""},
      {{"--quick"}, ""},
      {{"--spectate"}, ""},
      {{"--type-demo"}, ""},
      {{"--touch-match"}, ""},
      {{"--touch-demo"}, ""},
      {{"--away-demo", "2,4"}, ""},
      {{"--quick", "--perf-from", "300"}, ""},
      {{"--spectate", "--perf-from", "300"}, ""},
      {{"--perf-from", "300"}, "--perf-from goes with --quick or --perf-play: it runs the first ticks of the match undrawn"},
      {{"--perf-from", "0"}, ""},
      {{"--quick", "--ticks", "100"},
       "--ticks is how long a headless run or a capture plays; the window's match plays until you leave it"},
      {{"--report-every", "10"}, "--report-every goes with --headless: the window's match prints no reports"},
      {{"--sweep-log", "s.log"}, "--sweep-log goes with --headless: the window's match keeps no sweep log"},
      {{"--perf-report"}, "--perf-report goes with --headless: the window's match prints no reports"},
      {{"--advised-human"}, "--advised-human goes with --headless or --capture: the window's seat is yours to play"},
      {{"--hud-log", "h.log"}, "--hud-log goes with --headless or --playtest: the window's interface is yours to play"},
      {{"--teams", "2", "--team-of", "1"}, ""},
      {{"--teams", "2", "--team-of", "1,0"},
       "--team-of in the window names your own team alone (one number, as --team-of 1): it seats one player"},
      {{"--hash-log", "h.log"}, ""},
      {{"--mode", "neighbours", "--invasion-gap-secs", "60"}, ""},
  };
  for (const Case& c : cases) {
    Result<void> r = refuse_unpaired_options(window_start_options_of(c.args));
    if (c.refusal.empty())
      EXPECT_TRUE(r) << ::testing::PrintToString(c.args);
    else
      EXPECT_EQ(r ? std::string() : r.error().message(), c.refusal);
  }
}

// ---- the player's files at the start

class WindowStartFiles : public test_support::WindowFixture {
 protected:
  fs::path roaming() const { return dir_ / "config" / "Velmora"; }
  usize count(std::string_view piece) {
    const std::string text = log_.text();
    usize n = 0;
    for (usize at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  }
};

TEST_F(WindowStartFiles, ALobbyFileWithAMapThatIsGoneIsSaidOnceAndTheStartGoesOn) {
  const fs::path lobby = roaming() / "lobby.json";
  test_support::write_text(lobby, R"({"map":"atlantis","res":"16x","bots":3})");
  start({"--windowed", "--quick", "--size", "960x540", "--no-replay"});
  EXPECT_EQ(w().hud.match_choices.map, first_game_prefs().map);
  EXPECT_EQ(w().hud.match_choices.tribes, first_game_prefs().bots);
  EXPECT_EQ(count("WARN  wq_app::lobbyprefs] " + lobby.string() +
                  " holds what the set-up cannot use (there is no map called \"atlantis\"): it is kept as " +
                  lobby.string() + ".bad and the set-up starts from the First-game preset\n"),
            1u)
      << log_.text();
}

// Values that a match start refuses end no start: the file is kept aside, the
// set-up starts from the First-game preset, and the lobby file that the start
// writes holds what was played, not what was refused.
TEST_F(WindowStartFiles, ALobbyFileOfValuesTheStartRefusesIsKeptAsideAndNotWrittenBack) {
  const fs::path lobby = roaming() / "lobby.json";
  const std::string refused = R"({"map":"switzerland","res":"16x","bots":1000000})";
  test_support::write_text(lobby, refused);
  start({"--windowed", "--quick", "--size", "960x540", "--no-replay"});
  ASSERT_TRUE(w().session);
  EXPECT_EQ(w().session->match.settings.bots, first_game_prefs().bots);
  EXPECT_EQ(count("WARN  wq_app::lobbyprefs] " + lobby.string() +
                  " holds what the set-up cannot use (bots 1000000 is more than the 200 tribes the set-up offers): it "
                  "is kept as " + lobby.string() + ".bad and the set-up starts from the First-game preset\n"),
            1u)
      << log_.text();
  EXPECT_EQ(test_support::read_text(lobby.string() + ".bad"), refused);
  EXPECT_EQ(load_lobby_prefs(lobby).bots, first_game_prefs().bots);
}

// Files that several readers read say their damage once.
TEST_F(WindowStartFiles, ALobbyFileAndAFormThatAreNotJsonAreSaidOnce) {
  const fs::path lobby = roaming() / "lobby.json", form = roaming() / "net.json";
  test_support::write_text(lobby, "not json");
  test_support::write_text(form, "not json");
  // The front end (its leaderboard reads the form too), then a match's start
  // (which reads the lobby file again).
  start({"--windowed", "--size", "960x540", "--no-replay", "--map", "switzerland", "--res", "16x"});
  steps(3);
  ASSERT_TRUE(start_match(w(), quick_setup(w())));
  EXPECT_EQ(count(lobby.string() + " is not a lobby file this game wrote; starting from the First-game preset; it is "
                                   "kept as " + lobby.string() + ".bad\n"),
            1u)
      << log_.text();
  EXPECT_EQ(count(form.string() + " is not a form this game wrote; the Multiplayer page starts empty\n"), 1u)
      << log_.text();
}

TEST_F(WindowStartFiles, ASettingsFileThatIsAPipeIsKeptAndTheSavesWriteAFileOfTheirOwn) {
  const fs::path settings = roaming() / "settings.json";
  fs::create_directories(roaming());
  ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0);
  start({"--windowed", "--quick", "--size", "960x540", "--map", "switzerland", "--res", "16x", "--no-replay"});
  steps(1);
  EXPECT_TRUE(fs::is_fifo(fs::symlink_status(settings.string() + ".bad")));
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(settings)));
  EXPECT_EQ(count("WARN  wq_app::settings] " + settings.string() + " is a named pipe, not a file: it is kept as " +
                  settings.string() + ".bad and the settings start at their defaults\n"),
            1u)
      << log_.text();
}

}  // namespace
}  // namespace wq::app
