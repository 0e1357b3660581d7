#include "wq_app/headless/match_options.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/cli/parser.h"
#include "wq_base/log.h"
#include "wq_base/testing/log_capture.h"
#include "wq_app/testing/bundle_fixture.h"
#include "wq_app/tests/fake_maps.h"
#include "wq_app/window/match_start.h"
#include "wq_app/window/start.h"
#include "wq_game/maps/modesdata.h"
#include "wq_platform/platform.h"

namespace wq::app {
namespace {

using namespace wq::app::test_support;

sim::Settings settings_of(std::vector<std::string> args) {
  auto line = parse_arguments(args);
  EXPECT_TRUE(line) << line.error().message();
  return settings_from_options(std::get<Options>(*line));
}

TEST(SettingsFromOptions, WindowedDefaults) {
  FakeMaps maps;
  sim::Settings s = settings_of({});
  EXPECT_EQ(s.seed, 1u);
  EXPECT_EQ(s.bots, 30u);
  EXPECT_EQ(s.nations, 999u);
  EXPECT_EQ(s.difficulty, sim::Difficulty::Medium);
  EXPECT_EQ(s.spawn_phase_ticks, 100u);
  EXPECT_EQ(s.spawn_immunity_ticks, 50u);
  EXPECT_EQ(s.humans, std::vector<std::string>{"You"});
  EXPECT_EQ(s.win_percent, 80.0);
  EXPECT_FALSE(s.side_win_percent);
  EXPECT_EQ(s.match_ticks, 18000u);
  EXPECT_FALSE(s.scenario || s.starts || s.outsiders || s.start_gate);
  EXPECT_FALSE(s.instant_build || s.no_bot_picks);
  EXPECT_EQ(s.part3_off, sim::Part3Off{});
}

TEST(SettingsFromOptions, MatchClock) {
  FakeMaps maps;
  struct Case {
    std::vector<std::string> args;
    u32 ticks;
  };
  const Case cases[] = {
      {{"--nations", "72"}, 18000},
      {{"--nations", "71"}, 0},
      {{"--no-nations"}, 0},
      {{"--map", "europe"}, 0},           // only the world map has the default clock
      {{"--map", "nowhere"}, 0},          // no manifest: no nations
      // Every mode keeps the world's thirty minutes; its own clock is for the other maps.
      {{"--mode", "doomsday"}, 18000},
      {{"--mode", "neighbours", "--capture", "a.png"}, 18000},
      {{"--headless"}, 0},
      {{"--headless", "--mode", "whiteout"}, 0},
      {{"--headless", "--match-minutes", "20"}, 12000},
      {{"--match-minutes", "0"}, 0},
      {{"--match-minutes", "4294967295"}, 4294967295u},  // held at the counter's top, never wrapped
  };
  for (const auto& c : cases) EXPECT_EQ(settings_of(c.args).match_ticks, c.ticks) << ::testing::PrintToString(c.args);
  maps.add("world", 71);
  EXPECT_EQ(settings_of({}).match_ticks, 0u);
}

// More nations asked for than the map has: every one is seated, and the log says how many.
TEST(SettingsFromOptions, SaysHowManyNationsWereSeatedWhenFewerThanAsked) {
  FakeMaps maps;
  std::string logged;
  log::set_writer([&](std::string_view line) { logged += line; });
  struct Case {
    std::vector<std::string> args;
    std::string line;
  };
  const Case cases[] = {
      {{"--headless", "--nations", "4000"}, "--nations 4000: the map world has 72 nations; all 72 are seated\n"},
      {{"--headless", "--map", "europe", "--nations", "91"}, "--nations 91: the map europe has 90 nations; all 90 are seated\n"},
      {{"--headless", "--nations", "72"}, ""},
      {{"--headless", "--nations", "999"}, ""},  // every nation of the map, by its meaning
      {{"--headless"}, ""},
      {{"--headless", "--map", "nowhere", "--nations", "5"}, ""},  // no manifest: nothing known to say
      {{"--nations", "4000"}, ""},  // the window's lobby shows what it seats
  };
  for (const auto& c : cases) {
    logged.clear();
    settings_of(c.args);
    const usize at = logged.find("] ");
    EXPECT_EQ(at == std::string::npos ? logged : logged.substr(at + 2), c.line) << ::testing::PrintToString(c.args);
  }
  log::set_writer(nullptr);
}

TEST(SettingsFromOptions, HumansAndSpawnPhase) {
  FakeMaps maps;
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> humans;
    u32 spawn_ticks;
  };
  const Case cases[] = {
      {{"--name", "Ada"}, {"Ada"}, 100},
      {{"--spawn-seconds", "4"}, {"You"}, 40},
      {{"--headless"}, {}, 3},
      {{"--headless", "--teams", "2", "--team-of", "0,1,1"}, {"Seat 1", "Seat 2", "Seat 3"}, 3},
      {{"--headless", "--vs-ai"}, {"Seat 1"}, 3},
      {{"--headless", "--advised-human"}, {"Seat 1"}, 3},
      {{"--playtest", "--vs-ai"}, {}, 3},
      {{"--spectate"}, {}, 3},
      {{"--spectate", "--capture", "a.png"}, {}, 100},
      {{"--capture", "a.png", "--name", "Bo"}, {"Bo"}, 100},
  };
  for (const auto& c : cases) {
    sim::Settings s = settings_of(c.args);
    EXPECT_EQ(s.humans, c.humans) << ::testing::PrintToString(c.args);
    EXPECT_EQ(s.spawn_phase_ticks, c.spawn_ticks) << ::testing::PrintToString(c.args);
  }
  EXPECT_EQ(settings_of({"--headless", "--teams", "2", "--team-of", "0,1,1"}).team_of, (std::vector<u8>{0, 1, 1}));
}

TEST(SettingsFromOptions, RulesGraceAndCultures) {
  FakeMaps maps;
  sim::Settings t = settings_of({"--teams", "3"});
  EXPECT_EQ(t.side_win_percent, 75.0);
  EXPECT_EQ(t.win_percent, 80.0);
  EXPECT_EQ(settings_of({"--early-grace", "--difficulty", "hard"}).early_grace_ticks, 0u);
  EXPECT_EQ(settings_of({"--early-grace", "--difficulty", "easy"}).early_grace_ticks, 1800u);
  EXPECT_EQ(settings_of({"--early-grace"}).early_grace_ticks, 900u);
  EXPECT_EQ(settings_of({"--difficulty", "easy"}).early_grace_ticks, 0u);

  const std::vector<std::string> cultures = {"--cultures", "on", "--culture", "egypt", "--culture-for", "A=poland"};
  sim::Settings c = settings_of(cultures);
  EXPECT_TRUE(c.cultures);
  EXPECT_EQ(c.culture_for, (std::vector<sim::CultureFor>{{"A", sim::Culture::Poland}, {"You", sim::Culture::Egypt}}));
  auto headless = cultures;
  headless.push_back("--headless");
  EXPECT_EQ(settings_of(headless).culture_for, (std::vector<sim::CultureFor>{{"A", sim::Culture::Poland}}));
  auto spectating = cultures;
  spectating.push_back("--spectate");
  EXPECT_EQ(settings_of(spectating).culture_for, (std::vector<sim::CultureFor>{{"A", sim::Culture::Poland}}));

  sim::Settings r = settings_of({"--seed", "99", "--bots", "5", "--infinite-gold", "--instant-research", "--hegemony",
                                 "--disable", "port", "--mode", "neighbours", "--peace-on-arrival", "--teams", "2",
                                 "--ai-teams", "own", "--strategy", "A=land"});
  EXPECT_EQ(r.seed, 99u);
  EXPECT_EQ(r.bots, 5u);
  EXPECT_TRUE(r.infinite_gold && r.instant_research && r.hegemony && r.peace_on_arrival);
  EXPECT_EQ(r.disabled, std::vector<sim::UnitKind>{sim::UnitKind::Port});
  EXPECT_EQ(r.mode, sim::Mode::Neighbours);
  EXPECT_EQ(r.ai_teams, sim::AiTeams::Own);
  EXPECT_TRUE(r.strategy_for.empty());  // the headless run copies --strategy itself
  EXPECT_TRUE(settings_of({"--vs-ai"}).vs_ai);
}

TEST(StartsFileContext, NamesTheFileOnlyOnAFailure) {
  const Result<int> read = starts_file_context(Result<int>(4), "s.json");
  EXPECT_EQ(read.value(), 4);
  const Result<int> failed = starts_file_context(Result<int>(tl::unexpected(Error("No such file or directory"))), "s.json");
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().message(), "--starts-file s.json");
  EXPECT_EQ(failed.error().causes(), std::vector<std::string>{"No such file or directory"});
}

Options options_of(std::vector<std::string> args) {
  auto line = parse_arguments(args);
  EXPECT_TRUE(line) << line.error().message();
  return std::get<Options>(*line);
}

// The mode data of two maps of their own (the cache lives as long as the
// process, so every test here names maps no other test reads).
constexpr std::string_view ALPS_MODES = R"({
  "flag": {"pass": [40, 20], "points": [{"name": "A", "at": [10, 10]}, {"name": "B", "at": [30, 30]}],
           "open": {"2": [1, 0], "3": [0, 1]}},
  "whiteout": {"eye": [100, 50], "r": 80, "points": [{"name": "N", "at": [8, 8]}]},
  "neighbours": {"atlantis": {"name": "Atlantis", "flag": "aq", "at": [5, 5], "r": 4},
                 "aliens": {"name": "Aliens", "flag": "xx", "landings": 3, "r": 8},
                 "moon": {"name": "Moon", "flag": "mm", "pods": 4, "r": 3, "ring": 30}}
})";

TEST(ModesCache, AMapWithoutItsFileHasNoPlacesAndASecondLookUpSharesTheRecord) {
  FakeMaps maps;
  maps.add("bare-modes", 3);
  const auto first = game::cached_map_modes("bare-modes");
  EXPECT_TRUE(sim::modes::is_empty(*first.first));
  EXPECT_EQ(first.second, 0u);
  maps.add_file("bare-modes", "modes.json", std::string(ALPS_MODES));  // not read again
  EXPECT_EQ(game::cached_map_modes("bare-modes").first, first.first);
  maps.add("alps-modes", 3);
  maps.add_file("alps-modes", "modes.json", std::string(ALPS_MODES));
  const auto alps = game::cached_map_modes("alps-modes");
  EXPECT_EQ(alps.second, 3u);
  EXPECT_TRUE(alps.first->flag && alps.first->whiteout && alps.first->neighbours);
  EXPECT_EQ(game::map_mode_plan("alps-modes", 0, sim::Mode::Classic, 100, false), std::nullopt);
}

TEST(ModesCache, AWindowedNeighboursMatchTakesTheMapsInvadersAtTheChosenDelay) {
  FakeMaps maps;
  maps.add("choices-alps", 3);
  maps.add_file("choices-alps", "modes.json", std::string(ALPS_MODES));
  game::MatchChoices c;
  c.map = "choices-alps";
  c.mode = sim::Mode::Neighbours;
  c.arrival_minute = 7;
  c.strength = sim::Strength::Brutal;
  const std::optional<sim::Outsiders> plan = settings_from_choices(sim::Settings{}, c).outsiders;
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan, game::map_mode_plan("choices-alps", 0, sim::Mode::Neighbours, 4200, true));
  EXPECT_EQ(plan->arrival_ticks, 4200u);
  EXPECT_EQ(plan->cast.size(), 3u);
  // The command line's seconds stand in for the minutes.
  c.arrival_secs = 45;
  EXPECT_EQ(settings_from_choices(sim::Settings{}, c).outsiders->arrival_ticks, 450u);
  c.arrival_secs.reset();

  c.mode = sim::Mode::Classic;
  sim::Settings held;
  held.outsiders = plan;
  EXPECT_EQ(settings_from_choices(held, c).outsiders, std::nullopt) << "only the Neighbours mode has invaders";
}

TEST(ModesCache, FixedStartsComeFromTheMapOrTheStartsFile) {
  FakeMaps maps;
  maps.add("starts-alps", 2);
  maps.add_file("starts-alps", "modes.json", std::string(ALPS_MODES));
  maps.add("starts-plain", 2);
  maps.add_file("starts-plain", "modes.json", R"({"sides": {"2": []}})");
  maps.add("starts-bare", 2);
  write_text(maps.path("whiteout-only.json"), R"({"whiteout": {"eye": [4, 4], "r": 8, "points": [{"name": "W", "at": [2, 2]}]}})");
  const std::string file = maps.path("whiteout-only.json").string();
  struct Case {
    std::vector<std::string> args;
    std::optional<sim::Position> objective;  // of the starts given, none when there are none
    std::string error;
  };
  const Case cases[] = {
      {{"--map", "starts-alps", "--mode", "flag"}, sim::Position{40, 20}, ""},
      {{"--map", "starts-alps", "--mode", "flag", "--res", "4x"}, sim::Position{20, 10}, ""},
      {{"--map", "starts-alps", "--starts", "whiteout"}, sim::Position{100, 50}, ""},
      {{"--map", "starts-alps"}, std::nullopt, ""},
      {{"--map", "starts-bare", "--mode", "flag"}, std::nullopt, ""},
      {{"--map", "starts-bare", "--mode", "whiteout"}, std::nullopt, ""},
      {{"--map", "starts-plain", "--starts", "flag"},
       std::nullopt,
       "--starts flag: starts-plain has no \"flag\" points in its modes.json"},
      {{"--map", "starts-alps", "--mode", "doomsday", "--starts-file", file}, std::nullopt, ""},
      {{"--map", "starts-alps", "--starts-file", file, "--starts", "whiteout"}, sim::Position{4, 4}, ""},
      {{"--map", "starts-alps", "--starts-file", file, "--starts", "flag"},
       std::nullopt,
       "--starts flag: starts-alps has no \"flag\" points in its modes.json"},
      {{"--map", "starts-alps", "--starts-file", maps.path("missing.json").string()}, std::nullopt,
       "--starts-file " + maps.path("missing.json").string()},
  };
  for (const Case& c : cases) {
    const Options o = options_of(c.args);
    const auto starts = starts_from_options(o, settings_from_options(o));
    ASSERT_EQ(starts.has_value(), c.error.empty()) << fmt::format("{}", fmt::join(c.args, " "));
    if (!starts) {
      EXPECT_EQ(starts.error().message(), c.error);
      continue;
    }
    EXPECT_EQ(*starts ? (*starts)->objective : std::nullopt, c.objective) << fmt::format("{}", fmt::join(c.args, " "));
  }
  // Two seats on the flag map take the open list of two.
  const Options flag = options_of({"--map", "starts-alps", "--mode", "flag", "--nations", "1"});
  sim::Settings s = settings_from_options(flag);
  s.humans = {"You"};
  EXPECT_EQ(starts_from_options(flag, s).value()->open, (std::vector<u8>{1, 0}));

  // Installed, the file stands in for the map's own data from then on.
  const Options installed = options_of({"--map", "starts-plain", "--starts-file", file});
  ASSERT_TRUE(apply_starts_file(installed).has_value());
  EXPECT_TRUE(game::cached_map_modes("starts-plain").first->whiteout);
  EXPECT_EQ(game::cached_map_modes("starts-plain").second, 2u);
  const Options broken = options_of({"--map", "starts-plain", "--starts-file", maps.path("missing.json").string()});
  EXPECT_FALSE(apply_starts_file(broken).has_value());
  // A file given that is no JSON at all stops the run, named as the file given
  // and said once: the map's own file is not blamed for it.
  write_text(maps.path("garbage.json"), "garbage");
  wq::test_support::LogCapture log;
  const Options garbage = options_of({"--map", "starts-plain", "--starts", "flag", "--starts-file",
                                      maps.path("garbage.json").string()});
  const std::string refused =
      "--starts-file " + maps.path("garbage.json").string() + " is not valid JSON (expected value at line 1 column 1)";
  const auto starts = starts_from_options(garbage, settings_from_options(garbage));
  ASSERT_FALSE(starts);
  EXPECT_EQ(starts.error().message(), refused);
  const auto applied = apply_starts_file(garbage);
  ASSERT_FALSE(applied);
  EXPECT_EQ(applied.error().message(), refused);
  EXPECT_EQ(log.text(), "");
}

TEST(ModesCache, TheInvadersArriveOnTheOptionsClock) {
  FakeMaps maps;
  maps.add("arrival-alps", 2);
  maps.add_file("arrival-alps", "modes.json", std::string(ALPS_MODES));
  struct Case {
    std::vector<std::string> args;
    u32 arrival;
    std::vector<u32> after;
  };
  const Case cases[] = {
      {{"--arrival", "5"}, 3000, {0, 3000, 6000}},
      {{"--arrival", "5", "--arrival-secs", "30"}, 300, {0, 3000, 6000}},
      {{}, 9000, {0, 3000, 6000}},
      {{"--arrival-secs", "4294967295"}, 2147483647, {0, 3000, 6000}},
      {{"--invasion-gap-secs", "60"}, 9000, {0, 600, 1200}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--map", "arrival-alps", "--mode", "neighbours"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Options o = options_of(args);
    const auto plan = outsiders_from_options(o, settings_from_options(o));
    ASSERT_TRUE(plan);
    EXPECT_EQ(plan->arrival_ticks, c.arrival);
    std::vector<u32> after;
    for (const sim::Outsider& entry : plan->cast) after.push_back(entry.after_ticks);
    EXPECT_EQ(after, c.after);
  }
  const Options classic = options_of({"--map", "arrival-alps"});
  EXPECT_EQ(outsiders_from_options(classic, settings_from_options(classic)), std::nullopt);
}

// The window's match start takes the options the headless run takes: the
// invaders' clock and spacing, the fixed starts of the command line's map, the
// sides and the player's team, the bots' strategies; a lobby's own choices
// give way to the sides and the start grace the command line names.
TEST(ModesCache, TheWindowsMatchTakesTheOptionsTheHeadlessRunTakes) {
  FakeMaps maps;
  maps.add("window-alps", 3);
  maps.add_file("window-alps", "modes.json", std::string(ALPS_MODES));
  struct Case {
    std::vector<std::string> args;
    bool from_lobby = false;  // the quick match starts from the lobby's choices
  };
  const Case cases[] = {
      {{"--mode", "neighbours", "--arrival", "5", "--invasion-gap-secs", "60"}},
      {{"--mode", "neighbours", "--arrival-secs", "30", "--invasion-gap-secs", "90"}, true},
      {{"--mode", "flag", "--nations", "1"}},
      {{"--starts", "whiteout", "--nations", "1"}},
      {{"--teams", "2", "--team-of", "1", "--ai-teams", "own"}},
      {{"--teams", "3", "--team-of", "2"}, true},
      {{"--vs-ai", "--early-grace"}, true},
      {{"--strategy", "Zug=air"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--map", "window-alps"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const std::string line = fmt::format("{}", fmt::join(args, " "));
    const Options o = options_of(args);
    std::optional<LobbyPrefs> lobby;
    if (c.from_lobby) {
      lobby = LobbyPrefs{};
      lobby->map = "window-alps";
      lobby->res = o.res;
      lobby->nations = o.nations;
      lobby->bots = o.bots;
      lobby->difficulty = o.difficulty;
      lobby->early_grace = false;
    }
    const game::MatchSetup setup = game::match_setup_of(match_choices(o, lobby, LobbyPrefs{}), {});
    const Result<sim::Settings> window = window_match_settings(o, setup);
    ASSERT_TRUE(window) << line << ": " << window.error().message();
    sim::Settings headless = settings_from_options(o);
    headless.starts = starts_from_options(o, headless).value();
    headless.outsiders = outsiders_from_options(o, headless);
    EXPECT_EQ(window->outsiders, headless.outsiders) << line;
    EXPECT_EQ(window->starts, headless.starts) << line;
    EXPECT_EQ(window->teams, headless.teams) << line;
    EXPECT_EQ(window->vs_ai, headless.vs_ai) << line;
    EXPECT_EQ(window->ai_teams, headless.ai_teams) << line;
    EXPECT_EQ(window->early_grace_ticks, headless.early_grace_ticks) << line;
    if (!o.team_of.empty()) {
      EXPECT_EQ(window->team_of, o.team_of) << line;
    }
    EXPECT_EQ(window->strategy_for, o.strategy) << line;
    EXPECT_EQ(window->humans, std::vector<std::string>{o.name}) << line;
  }
  // The menus moved the match to another map: that map's own starts.
  const Options whiteout = options_of({"--map", "window-alps", "--starts", "whiteout"});
  game::MatchSetup elsewhere = game::match_setup_of(match_choices(whiteout, std::nullopt, LobbyPrefs{}), {});
  elsewhere.map = "bare-window";
  maps.add("bare-window", 3);
  EXPECT_EQ(window_match_settings(whiteout, elsewhere).value().starts, std::nullopt);
  // A starts file the start cannot read is the start's refusal.
  const Options missing = options_of({"--map", "window-alps", "--starts-file", maps.path("missing.json").string()});
  const Result<sim::Settings> refused =
      window_match_settings(missing, game::match_setup_of(match_choices(missing, std::nullopt, LobbyPrefs{}), {}));
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "--starts-file " + maps.path("missing.json").string());
}

TEST(NationsLeft, OnlyTheNeighboursModeLosesTheNationsOnTheNeighboursLand) {
  FakeMaps maps;
  maps.add_file("doors-alps", "manifest.json",
                R"({"name": "doors-alps", "nations": [
                      {"name": "Behind the door", "coordinates": [5, 5]},
                      {"name": "On the mountain", "coordinates": [25, 5]},
                      {"name": "Free", "coordinates": [50, 5]},
                      {"name": "Half a tile", "coordinates": [12.5, 3]},
                      {"name": "No place"}]})");
  maps.add_file("doors-alps", "modes.json",
                R"({"neighbours": {"doors": [{"name": "Nordland", "flag": "no", "cantons": [],
                                              "rings": [[[0, 0], [10, 0], [10, 10], [0, 10]]], "places": []}],
                                   "mountains": [[[20, 0], [30, 0], [30, 10], [20, 10]]]}})");
  struct Case {
    sim::Mode mode;
    u32 grid;
    u32 nations;
    u32 left;
  };
  const Case cases[] = {
      {sim::Mode::Classic, 0, 10, 10},
      {sim::Mode::Neighbours, 0, 10, 8},
      {sim::Mode::Neighbours, 0, 1, 0},
      {sim::Mode::Neighbours, 1, 10, 8},
      {sim::Mode::Neighbours, 2, 10, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game::mode_nation_count("doors-alps", c.mode, c.grid, c.nations), c.left)
        << static_cast<int>(c.mode) << " grid " << c.grid << " of " << c.nations;
  }
  // A map without a neighbours section keeps them all.
  maps.add("plain-alps", 4);
  EXPECT_EQ(game::mode_nation_count("plain-alps", sim::Mode::Neighbours, 0, 4), 4u);
}

TEST(NationsLeft, AreasCountWholeTileCentresByTheEvenOddRule) {
  const game::Area outer_with_hole{{{0, 0}, {8, 0}, {8, 8}, {0, 8}}, {{2, 2}, {6, 2}, {6, 6}, {2, 6}}};
  const game::Area two_points{{{0, 0}, {8, 8}}};
  struct Case {
    const char* name;
    sim::Position at;
    i32 divisor;
    u32 counted;
  };
  const Case cases[] = {
      {"between the rings", {1, 1}, 1, 1},
      {"in the hole", {4, 4}, 1, 0},
      {"on the grid of two: the centre of tile (0, 0) is (1, 1)", {1, 1}, 2, 1},
      {"on the grid of two: (3, 3) is tested at (3, 3)", {3, 3}, 2, 0},
      {"past the right edge", {8, 1}, 1, 0},
      {"left of the map", {-1, 1}, 1, 0},
  };
  for (const Case& c : cases) {
    const std::vector<sim::Position> at{c.at};
    EXPECT_EQ(game::count_nations_in_areas(at, std::vector<game::Area>{outer_with_hole, two_points}, c.divisor),
              c.counted)
        << c.name;
  }
  auto nations = json::parse_tree(R"([{"coordinates": [1, 2, 3]}, {"coordinates": [1.5, 2]}, {"coordinates": [1]},
                                       {"coordinates": [-4, 4294967297]}, {"name": "x"}, 7])");
  ASSERT_TRUE(nations);
  EXPECT_EQ(game::nation_coordinates(*nations->as_array()), (std::vector<sim::Position>{{1, 2}, {-4, 1}}));
}

}  // namespace
}  // namespace wq::app
