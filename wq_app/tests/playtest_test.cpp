// The playtest: the first experiment's cost lines and trial, the border
// searches, the scripted human's choices and its run on a small island.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include <fmt/format.h>

#include "wq_app/headless/lesson_recorder.h"
#include "wq_app/hud_driver/hud_driver.h"
#include "wq_app/playtest/playtest.h"
#include "wq_app/tests/headless_fixture.h"
#include "wq_game/campaign/mission.h"
#include "wq_hud/campaign/pages/run.h"
#include "wq_report/air_idle.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/game/unit.h"
#include "wq_sim/setup/scripted_seat.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

TEST(PlaytestFormula, TheLineOfEachPostCountComesFromTheTileCost) {
  const std::pair<u32, std::string> cases[] = {
      {0, "    formula with 0 posts: attacker loses 10.6/tile, defender 15.8/tile, 0.022 tick/tile"},
      {1, "    formula with 1 posts: attacker loses 53.1/tile, defender 15.8/tile, 0.066 tick/tile"},
      {3, "    formula with 3 posts: attacker loses 53.1/tile, defender 15.8/tile, 0.066 tick/tile"},
  };
  for (const auto& [posts, line] : cases) EXPECT_EQ(defense_post_formula_line(posts), line);
}

TEST(PlaytestPolicy, ReadsTheThreePoliciesAndRefusesAnyOther) {
  EXPECT_FALSE(playtest_policy(std::nullopt).value().has_value());
  const std::pair<std::string, std::pair<bool, bool>> cases[] = {
      {"ask-allies", {true, false}}, {"defend", {false, true}}, {"defend-ask", {true, true}}};
  for (const auto& [text, flags] : cases) {
    const auto p = playtest_policy(text).value();
    ASSERT_TRUE(p) << text;
    EXPECT_EQ(std::pair(p->ask_allies, p->defend), flags) << text;
  }
  const auto bad = playtest_policy(std::string("Defend"));
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error().message(), "--playtest-policy: unknown policy Defend (ask-allies, defend, defend-ask)");
}

TEST(PlaytestRefusals, IdenticalTextsPrintOnceWithTheirCountInTextOrder) {
  const std::vector<std::string> none;
  EXPECT_EQ(refusals_line(none), "  refusals: {}");
  const std::vector<std::string> some{"not enough gold", "a \"b\"", "not enough gold", "not enough gold"};
  EXPECT_EQ(refusals_line(some), "  refusals: {\"a \\\"b\\\"\": 1, \"not enough gold\": 3}");
}

// Two realms on a 20 × 12 island map whose owners the test writes.
struct SmallMatch {
  sim::Match match;
  static SmallMatch make(u32 realms = 3) {
    sim::Settings s = sim::default_settings();
    s.humans.clear();
    for (u32 i = 1; i <= realms; ++i) s.humans.push_back(fmt::format("R{}", i));
    s.bots = 0;
    s.nations = 0;
    auto m = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(20, 12)), s);
    EXPECT_TRUE(m) << m.error().message();
    return SmallMatch{std::move(*m)};
  }
  void own(u16 realm, std::initializer_list<u32> tiles) {
    for (const u32 t : tiles) {
      match.tile_owner[t] = realm;
      ++match.players[realm].tiles;
      match.players[realm].alive = true;
    }
    sim::rebuild_borders(match);
  }
};

TEST(PlaytestBorders, TheSearchWalksTheBorderAndTakesLandOfTheOwnerOnly) {
  SmallMatch m = SmallMatch::make();
  const sim::TileMap& map = *m.match.map;
  const u32 w = map.width;
  // Realm 1 holds the middle tile of row 6 and realm 2 the tile to its right.
  const u32 a = 6 * w + 10;
  m.own(1, {a});
  m.own(2, {a + 1});
  EXPECT_EQ(border_contact_tile(m.match, 1, 2), a + 1);
  EXPECT_TRUE(border_touches_land_of(m.match, sim::border_tiles(m.match, 1), 2));
  // Free land: the first neighbour in the order left, right, up, down.
  EXPECT_EQ(border_contact_tile(m.match, 1, 0), a - 1);
  // Water with the owner's id does not count, and the corner tile has only
  // right and down neighbours.
  const std::vector<u32> corner{0};
  EXPECT_FALSE(map.is_land(1));
  m.match.tile_owner[1] = 3;
  m.match.tile_owner[w] = 3;
  EXPECT_FALSE(border_touches_land_of(m.match, corner, 3));
  // A realm without border tiles touches nothing.
  EXPECT_FALSE(border_contact_tile(m.match, 3, 0));
  EXPECT_FALSE(border_touches_land_of(m.match, {}, 2));
}

TEST(PlaytestScript, SeveralFrontsTakeTheWeakestNeighboursFirstAndNeverTwice) {
  SmallMatch m = SmallMatch::make(4);
  const u32 w = m.match.map->width;
  const u32 a = 6 * w + 10;
  // The tester has free land nowhere: realms 2, 3, 4 all around it.
  m.own(1, {a});
  m.own(2, {a - 1});
  m.own(3, {a + 1});
  m.own(4, {a - w, a + w});
  m.match.players[1].troops = 1e9;
  m.match.players[2].troops = 500;
  m.match.players[3].troops = 100;
  m.match.players[4].troops = 90000;
  PlaytestTally tally;
  const Print quiet = [](std::string_view) {};
  TesterScript script{.fronts = 2};
  std::vector<sim::Intent> orders = tester_orders(quiet, m.match, tally, script, 0);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].action, sim::Action(sim::Action::SetAttackRatio{0.2}));
  EXPECT_EQ(orders[1].action, sim::Action(sim::Action::Attack{a + 1}));  // realm 3, the weakest
  EXPECT_EQ(orders[2].action, sim::Action(sim::Action::Attack{a - 1}));  // realm 2
  // With realm 3 already under attack, three fronts add the other two.
  sim::AttackState running;
  running.attacker = 1;
  running.target = 3;
  running.troops = 10;
  m.match.attacks.push_back(running);
  script.fronts = 3;
  orders = tester_orders(quiet, m.match, tally, script, 20);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[1].action, sim::Action(sim::Action::Attack{a - 1}));
  EXPECT_EQ(orders[2].action, sim::Action(sim::Action::Attack{a - w}));
  // No attack choice off the 20-tick beat.
  EXPECT_TRUE(tester_orders(quiet, m.match, tally, script, 21).empty());
}

TEST(PlaytestScript, NukesGoAtTheLargestNeighbourAndStopAfterThree) {
  SmallMatch m = SmallMatch::make();
  const u32 w = m.match.map->width;
  const u32 a = 6 * w + 10;
  m.own(1, {a});
  m.own(2, {a + 1});
  m.own(3, {a - 1, a - 2});
  m.match.units.push_back(sim::Unit{sim::UnitData::Structure{}, 0, a, 1, true, sim::UnitKind::MissileSilo});
  m.match.players[1].gold = 3e6;
  PlaytestTally tally;
  tally.nukes_sent = 2;
  const Print quiet = [](std::string_view) {};
  const TesterScript script;
  const std::vector<sim::Intent> orders = tester_orders(quiet, m.match, tally, script, 50);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].action, sim::Action(sim::Action::Nuke{sim::NukeKind::Atom, a - 1}));  // realm 3 holds the most
  EXPECT_EQ(tally.nukes_sent, 3);
  EXPECT_TRUE(tester_orders(quiet, m.match, tally, script, 150).empty());
}

TEST(PlaytestScript, DefendingWhileOutnumberedCallsEveryPushBackAndOrdersNoAttack) {
  SmallMatch m = SmallMatch::make();
  const u32 w = m.match.map->width;
  const u32 a = 6 * w + 10;
  m.own(1, {a});
  m.own(2, {a + 1});
  m.match.players[1].troops = 100;
  sim::AttackState mine;
  mine.attacker = 1;
  mine.target = 0;
  mine.id = 7;
  sim::AttackState theirs;
  theirs.attacker = 2;
  theirs.target = 1;
  theirs.troops = 5000;
  theirs.id = 8;
  m.match.attacks = {mine, theirs};
  PlaytestTally tally;
  std::string out;
  const Print print = [&](std::string_view s) { out += s; };
  const TesterScript script{.policy = PlaytestPolicy{false, true}};
  std::vector<sim::Intent> orders = tester_orders(print, m.match, tally, script, 40);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].action, sim::Action(sim::Action::Retreat{7}));
  EXPECT_EQ(out, "      0s: more troops coming than we have\n");
  EXPECT_TRUE(tester_orders(print, m.match, tally, script, 41).empty());
  m.match.players[1].troops = 1e6;
  out.clear();
  tester_orders(print, m.match, tally, script, 45);
  EXPECT_EQ(out, "      0s: no longer outnumbered · lived through 0.5s of it, 0 asked, 0 accepted so far\n");
}

// The tester's share is measured against the land that shares count: in the
// neighbours mode the map's land less the neighbours' reserve.
TEST(PlaytestStatus, TheTesterShareLeavesOutTheNeighboursReserve) {
  SmallMatch m = SmallMatch::make();
  const u32 w = m.match.map->width;
  m.own(1, {6 * w + 10, 6 * w + 11});
  const f64 land = m.match.map->land_tiles;
  m.match.land_reserve = static_cast<u32>(land) / 2;
  const struct {
    sim::Mode mode;
    f64 divisor;
  } cases[] = {{sim::Mode::Classic, land}, {sim::Mode::Neighbours, land - m.match.land_reserve}};
  for (const auto& c : cases) {
    m.match.settings.mode = c.mode;
    EXPECT_DOUBLE_EQ(tester_land_percent(m.match), 200.0 / c.divisor);
    EXPECT_THAT(tester_status_line(m.match), HasSubstr(fmt::format("tiles      2 ({:.2f}%)", 200.0 / c.divisor)));
  }
}

class PlaytestRun : public HeadlessFixture {
 protected:
  PlaytestRun() { write_map("isle", 160, 100, {{"Orlan", {60, 50}}, {"Bastia", {100, 50}}}); }
  Result<void> playtest(const std::vector<std::string>& args) {
    out.clear();
    return playtest_run(options_of(args), env());
  }
};

TEST_F(PlaytestRun, NoLoopTicksPrintTheSetUpAndTheFinalReport) {
  ASSERT_TRUE(playtest({"--playtest", "--map", "isle", "--res", "16x", "--bots", "2", "--ticks", "0", "--cautious"}));
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_GE(lines.size(), 7u) << out;
  EXPECT_THAT(lines[0], StartsWith("  spawned at ("));
  EXPECT_THAT(lines, Contains(StartsWith("  hash ")));
  EXPECT_THAT(lines, Contains("  built: nothing"));
  EXPECT_THAT(lines, Contains("  boats sent 0, nukes 0"));
  EXPECT_THAT(lines, Contains(StartsWith("  cautious: alive at the end at 1s, ")));
  EXPECT_THAT(lines, Contains("  refusals: {}"));
  EXPECT_THAT(lines.back(), StartsWith("  final rank "));
}

TEST_F(PlaytestRun, AShortMatchPlaysTheSameTwiceAndWritesItsHashLog) {
  const std::string log = (root() / "p.txt").string();
  const std::vector<std::string> args{"--playtest", "--map", "isle", "--res", "16x", "--bots", "3",
                                      "--ticks",    "120",   "--hash-log", log};
  ASSERT_TRUE(playtest(args));
  const std::string first = out;
  EXPECT_THAT(first, HasSubstr(fmt::format("  wrote 120 tick hashes to {}\n", log)));
  EXPECT_EQ(lines_of(read_file_text(log)).size(), 120u);
  ASSERT_TRUE(playtest(args));
  EXPECT_EQ(out, first);
}

TEST_F(PlaytestRun, TheAirProbeHandsAPoorTesterAnAirportAtHome) {
  ::setenv("PROBE_AIR_HOME", "1", 1);
  const Result<void> r = playtest({"--playtest", "--map", "isle", "--res", "16x", "--bots", "2", "--ticks", "400"});
  ::unsetenv("PROBE_AIR_HOME");
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_THAT(out, HasSubstr("s: PROBE builds an airport at home, ("));
  EXPECT_THAT(out, Not(HasSubstr("AIR"))) << "no fields wanted: no samples";
}

TEST_F(PlaytestRun, FailuresComeAfterTheLinesPrintedSoFar) {
  auto r = playtest({"--playtest", "--map", "nowhere", "--ticks", "5"});
  ASSERT_FALSE(r);
  EXPECT_EQ(out, "");
  r = playtest({"--playtest", "--map", "isle", "--res", "16x", "--ticks", "5", "--playtest-policy", "hide"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "--playtest-policy: unknown policy hide (ask-allies, defend, defend-ask)");
  EXPECT_THAT(out, HasSubstr("  spawned at ("));
}

// The hash log is opened and looked at when the run starts, before either
// experiment plays or prints a line; a path that cannot take it leaves
// nothing behind.
TEST_F(PlaytestRun, AHashLogThatCannotBeWrittenIsRefusedBeforeAnythingIsPlayed) {
  const fs::path missing = root() / "no" / "such" / "dir" / "h.txt";
  fs::create_directories(root() / "folder.txt");
  const struct {
    fs::path path;
    std::string why;
  } cases[] = {
      {missing, fmt::format("the folder {} of {} does not exist", missing.parent_path().string(), missing.string())},
      {root() / "folder.txt", (root() / "folder.txt").string() + " is a folder"},
  };
  for (const auto& c : cases) {
    for (const bool both : {false, true}) {
      out.clear();
      const Options o =
          options_of({"--playtest", "--map", "isle", "--res", "16x", "--ticks", "5", "--hash-log", c.path.string()});
      const Result<void> r = both ? playtest_experiments(o, env()) : playtest_run(o, env());
      ASSERT_FALSE(r) << c.path;
      EXPECT_EQ(r.error().message(),
                "--hash-log needs a regular file (or a path where one can be made), and " + c.why);
      EXPECT_EQ(out, "") << c.path;
    }
  }
  EXPECT_FALSE(fs::exists(root() / "no"));
}

// The lines reach the file as the match runs, a second at a time; a stop
// between two loop ticks finishes the log with every tick played so far and
// prints where the match stopped, without the final report.
TEST_F(PlaytestRun, TheHashLogIsWrittenAsItGoesAndAStopFinishesIt) {
  const std::string log = (root() / "p.txt").string();
  std::vector<usize> on_disk;
  HeadlessEnv e = env();
  u32 asked = 0;
  e.stop_signal = [&] {
    on_disk.push_back(lines_of(read_file_text(log)).size());
    return asked++ == 25 ? SIGTERM : 0;
  };
  out.clear();
  ASSERT_TRUE(playtest_run(
      options_of({"--playtest", "--map", "isle", "--res", "16x", "--bots", "2", "--ticks", "100", "--hash-log", log}),
      e));
  ASSERT_EQ(on_disk.size(), 26u);
  EXPECT_EQ(on_disk[9], 0u);
  EXPECT_EQ(on_disk[10], 10u) << "ten lines go at once";
  EXPECT_EQ(on_disk[25], 20u);
  const std::vector<std::string> lines = lines_of(out);
  ASSERT_GE(lines.size(), 2u) << out;
  EXPECT_THAT(lines[lines.size() - 2], MatchesRegex("  stopped by SIGTERM at tick [0-9]+ \\(00:0[0-9]\\)"));
  EXPECT_EQ(lines.back(), fmt::format("  wrote 25 tick hashes to {}", log));
  EXPECT_THAT(out, Not(HasSubstr("final rank")));
  const std::vector<std::string> written = lines_of(read_file_text(log));
  ASSERT_EQ(written.size(), 25u);
  for (const std::string& line : written) EXPECT_THAT(line, MatchesRegex("[0-9]+ [0-9a-f]{16}"));
}

}  // namespace
}  // namespace wq::app::testing

namespace wq::app::testing {
namespace {

TEST(HudScript, EntriesParseToInputsOrAreRefusedWithTheirText) {
  struct Case {
    std::string entry;
    std::string result;  // the input's tick and input, or the error
  };
  const auto shown = [](const std::vector<std::string>& entries) -> std::string {
    const auto r = parse_hud_script(entries);
    if (!r) return r.error().message();
    std::string s;
    for (const report::HudScriptEntry& in : *r) s += fmt::format("{}:{};", in.tick, in.input);
    return s;
  };
  const Case cases[] = {
      {"300 x # call it off", "300:x;"},
      {"+300 X", "300:x;"},
      {"  # only a comment", ""},
      {"0 retaliate now", "0:retaliate;"},
      {"40 ring  Attack    Now", "40:ring Attack Now;"},
      {"40 RING", "40:ring;"},
      {"-5 x", "hud script: \"-5 x\" does not start with a tick"},
      {"x 300", "hud script: \"x 300\" does not start with a tick"},
      {"4294967296 x", "hud script: \"4294967296 x\" does not start with a tick"},
      {"300", "hud script: \"300\": the input is X, retaliate or ring [WEDGE]"},
      {"12 jump", "hud script: \"12 jump\": the input is X, retaliate or ring [WEDGE]"},
      // A line of megabytes is not written out again.
      {std::string(10'000'000, 'x'),
       "hud script: \"" + std::string(60, 'x') + "\u2026\" (10000000 bytes) does not start with a tick"},
      // Cut before a character that the 60th byte is inside of.
      {"7 " + std::string(57, 'y') + "\u00e9z",
       "hud script: \"7 " + std::string(57, 'y') + "\u2026\" (62 bytes): the input is X, retaliate or ring [WEDGE]"},
  };
  for (const Case& c : cases) EXPECT_EQ(shown({c.entry}), c.result) << c.entry;
  // Sorted by tick; entries of one tick keep their order.
  EXPECT_EQ(shown({"60 ring", "50 x", "50 retaliate"}), "50:x;50:retaliate;60:ring;");
}

TEST(HudClips, StartsCountAndTheClosestGapIsKept) {
  std::map<u8, ClipTally> clips;
  note_clip_start(clips, 3, 10);
  EXPECT_EQ(clips[3].starts, 1u);
  EXPECT_FALSE(clips[3].closest);
  note_clip_start(clips, 3, 40);
  note_clip_start(clips, 3, 45);
  EXPECT_EQ(clips[3].starts, 3u);
  EXPECT_EQ(clips[3].closest, 5u);
}

class HudDriverTest : public ::testing::Test {
 protected:
  // Each driver holds its own log file while it lives.
  HudDriver driver(std::vector<std::string> script = {}) {
    std::vector<std::string> args{"--headless", "--hud-log", fmt::format("h{}.txt", ++drivers_)};
    for (std::string& s : script) {
      args.push_back("--hud-at");
      args.push_back(std::move(s));
    }
    auto d = new_hud_driver(options_of(args), 1);
    EXPECT_TRUE(d);
    return std::move(*d);
  }
  u32 drivers_ = 0;
};

TEST_F(HudDriverTest, TheSummaryCountsMinutesFromTheFirstObservationAndTellsTheWaits) {
  SmallMatch m = SmallMatch::make();
  HudDriver d = driver();
  // No observation: one tick, 0.0 minutes.
  std::vector<std::string> lines = hud_log_summary(d, m.match);
  EXPECT_EQ(lines.front(), "realm deaths told: none this run");
  EXPECT_THAT(lines, Contains("hud log for R1 (seat 1) over 0.0 minutes"));
  EXPECT_THAT(lines, Contains("all clips 0 (0.00/min) | 0 (0.00/min)"));
  EXPECT_EQ(lines.back(), "sounds started: 0");
  d = driver();
  d.first_tick = 0;
  m.match.tick = 3000;
  d.hud.feed_state.world_deaths_delays = std::vector<f32>{2.0f, 3.0f};
  note_clip_start(d.camera_clips, 34, 100);
  lines = hud_log_summary(d, m.match);
  EXPECT_EQ(lines.front(), "realm deaths told: 2 batches, 3.0s worst wait from first death to told, 2.5s mean");
  EXPECT_THAT(lines, Contains("boom           - | 1 (0.20/min, closest n/a)"));
  EXPECT_THAT(lines, Contains("hud log for R1 (seat 1) over 5.0 minutes"));
}

TEST_F(HudDriverTest, InputsWithNothingToActOnSaySoAndSendNothing) {
  SmallMatch m = SmallMatch::make();
  const u32 w = m.match.map->width;
  const u32 a = 6 * w + 10;
  m.own(1, {a});
  m.own(2, {a + 1});
  HudDriver d = driver({"0 x", "0 retaliate", "0 ring zzz"});
  // A push already retreating is nothing to call off.
  sim::AttackState back;
  back.attacker = 1;
  back.retreating = true;
  m.match.attacks.push_back(back);
  EXPECT_TRUE(hud_driver_inputs(d, m.match).empty());
  const std::vector<std::string> lines = lines_of(d.log);
  ASSERT_EQ(lines.size(), 4u) << d.log;
  EXPECT_EQ(lines[0], "t0 INPUT X · nothing to call off");
  EXPECT_EQ(lines[1], "t0 INPUT retaliate · nothing incoming");
  EXPECT_THAT(lines[2], StartsWith(fmt::format("t0 INPUT ring opened at ({},6) on R2 · ", 11)));
  EXPECT_EQ(lines[3], "t0 INPUT ring has no wedge called \"zzz\" · closed without a choice");
  EXPECT_EQ(std::tuple(d.x_pressed, d.retaliate_pressed, d.rings_opened, d.rings_closed_empty), std::tuple(1u, 1u, 1u, 1u));
  // Every entry plays once.
  EXPECT_TRUE(hud_driver_inputs(d, m.match).empty());
  EXPECT_EQ(lines_of(d.log).size(), 4u);
}

TEST(HudThreatRows, TheFourStrongestAttackersInIdOrderThenTwoWanderburgsAndTwoSatellites) {
  struct Case {
    std::string name;
    std::vector<std::pair<u16, f64>> pushes;  // (attacker, troops) of the pushes at realm 1
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {"nothing comes", {}, {}},
      {"one attacker's pushes make one row", {{3, 10.0}, {3, 50.0}}, {"under attack by R3"}},
      {"five equal attackers: the four lowest ids", {{6, 5.0}, {5, 5.0}, {4, 5.0}, {3, 5.0}, {2, 5.0}},
       {"under attack by R2", "under attack by R3", "under attack by R4", "under attack by R5"}},
      {"the weakest summed attacker drops out", {{2, 1.0}, {6, 9.0}, {2, 1.5}, {3, 8.0}, {4, 7.0}, {5, 3.0}},
       {"under attack by R3", "under attack by R4", "under attack by R5", "under attack by R6"}},
  };
  for (const Case& c : cases) {
    SmallMatch m = SmallMatch::make(6);
    for (const auto& [attacker, troops] : c.pushes) {
      sim::AttackState a;
      a.attacker = attacker;
      a.target = 1;
      a.troops = troops;
      m.match.attacks.push_back(a);
    }
    sim::AttackState ended;
    ended.attacker = 6;
    ended.target = 1;
    ended.troops = 1e9;
    ended.finished = true;
    m.match.attacks.push_back(ended);
    const hud::Hud hud;
    std::vector<std::string> keys;
    for (const auto& [key, text] : threat_rows(hud, m.match, 1)) {
      EXPECT_EQ(text, key) << c.name;
      keys.push_back(key);
    }
    EXPECT_EQ(keys, c.keys) << c.name;
  }
  SmallMatch m = SmallMatch::make(4);
  hud::Hud hud;
  hud.wanderburg_threats = {{.ticks = 300, .owner = 2}, {.ticks = 50, .owner = 3}, {.ticks = 10, .owner = 4}};
  const auto rows = threat_rows(hud, m.match, 1);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].first, "R2's Wanderburg");
  EXPECT_THAT(rows[0].second, StartsWith("R2's Wanderburg \u00b7 fires in "));
  EXPECT_EQ(rows[1].first, "R3's Wanderburg");
  // The satellites coming over follow, the first two of the HUD's list.
  hud.overhead_strikes = {{.owner = "R2", .kind = static_cast<u8>(sim::SatKind::Beam), .seconds = 75},
                          {.owner = "R3", .kind = static_cast<u8>(sim::SatKind::Laser), .seconds = 5},
                          {.owner = "R4", .seconds = 9}};
  const auto with_overhead = threat_rows(hud, m.match, 1);
  ASSERT_EQ(with_overhead.size(), 4u);
  EXPECT_EQ(with_overhead[2], (std::pair<std::string, std::string>{"R2's beam overhead", "R2's beam over you in 1:15"}));
  EXPECT_EQ(with_overhead[3], (std::pair<std::string, std::string>{"R3's laser overhead", "R3's laser over you in 0:05"}));
}

TEST_F(HudDriverTest, TheFirstObservationLogsRowsAndGoalAndAStillSeatLogsNoMore) {
  SmallMatch m = SmallMatch::make();
  m.own(1, {6 * m.match.map->width + 10});
  HudDriver d = driver();
  hud_driver_observe(d, m.match, {});
  const std::vector<std::string> lines = lines_of(d.log);
  ASSERT_EQ(lines.size(), 2u) << d.log;
  EXPECT_EQ(lines[0], "t0 ROWS 0 · none");
  EXPECT_THAT(lines[1], StartsWith("t0 GOAL "));
  m.match.tick = 1;
  hud_driver_observe(d, m.match, {});
  EXPECT_EQ(lines_of(d.log).size(), 2u);
}

}  // namespace
}  // namespace wq::app::testing

namespace wq::app::testing {
namespace {

TEST(AirIdleLog, OnlyExactlyOneAsksForTheSpellLines) {
  const std::pair<const char*, bool> cases[] = {{"1", true}, {"true", false}, {"01", false}, {"", false}, {nullptr, false}};
  for (const auto& [value, wanted] : cases) EXPECT_EQ(report::air_idle_log_wanted(value), wanted) << (value ? value : "unset");
}

TEST(AirProbe, BadSettingsFallBackToTheDefaults) {
  struct Case {
    const char* fields;
    const char* level;
    const char* home;
    u32 want_fields, want_level;
    bool want_home;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, 0, 1, false},  {"+2", "3", "1", 2, 3, true},       {"two", "-1", "true", 0, 1, false},
      {"4294967296", "", "01", 0, 1, false},      {"2 ", "+0", " 1", 0, 0, false},
  };
  for (const Case& c : cases) {
    const AirProbeSettings s = air_probe_settings(c.fields, c.level, c.home);
    EXPECT_EQ(s.fields, c.want_fields) << (c.fields ? c.fields : "unset");
    EXPECT_EQ(s.level, c.want_level) << (c.level ? c.level : "unset");
    EXPECT_EQ(s.home, c.want_home) << (c.home ? c.home : "unset");
  }
}

// The tester's airport at (5, 5) of a 200 × 20 map, with 4 planes in its
// hangar and five wings: 3 planes on station over attack 11, 2 en route to
// attack 12, 5 on patrol, 1 returning and 2 engaging.
struct ProbeMatch {
  sim::Match m = sim::testing::hand_built_match(200, 20, 3);
  u32 place(sim::UnitKind kind, u32 tile, sim::UnitData data) {
    const u32 slot = static_cast<u32>(m.units.size());
    m.units.push_back(sim::Unit{std::move(data), slot, tile, PLAYTEST_TESTER, true, kind});
    m.unit_ids.push_back(slot + 1000);
    m.unit_id_base = slot + 1001;
    if (sim::is_building_kind(kind)) m.tile_unit[tile] = slot + 1;
    return slot;
  }
  void wing(u32 planes, sim::FighterJob job, f64 x, f64 tx) {
    place(sim::UnitKind::Fighter, sim::testing::tile_at(m, 5, 5),
          sim::UnitData::Fighter{.home = sim::testing::tile_at(m, 5, 5), .x = x, .y = 5.5, .planes = planes, .job = job,
                                 .tx = tx, .ty = 5.5});
  }
  sim::AttackState& attack(u32 id, u16 attacker, u16 target, u32 front_x) {
    sim::AttackState a;
    a.id = id;
    a.attacker = attacker;
    a.target = target;
    a.troops = 100.0;
    a.front.insert(sim::testing::tile_at(m, front_x, 5));
    m.attacks.push_back(a);
    return m.attacks.back();
  }
  ProbeMatch() {
    const u32 field = sim::testing::tile_at(m, 5, 5);
    place(sim::UnitKind::Airport, field, sim::UnitData::Structure{});
    m.air->airport_hangars[field].stock = 4;
    wing(3, sim::FighterJob::Support{11}, 20.0, 21.0);
    wing(2, sim::FighterJob::Support{12}, 40.0, 190.0);
    wing(5, sim::FighterJob::Patrol{}, 6.0, 6.0);
    wing(1, sim::FighterJob::Return{}, 6.0, 6.0);
    wing(2, sim::FighterJob::Engage{}, 6.0, 6.0);
    attack(11, PLAYTEST_TESTER, 2, 20);  // 15 tiles from the field
    attack(12, 3, PLAYTEST_TESTER, 190);  // out of the field's reach of 150
    m.air->air_balance = {{11, 0.5}, {12, 0.25}};
  }
};

TEST(AirProbe, SamplesThePlanesAndFrontsAndSumsThemUp) {
  ProbeMatch p;
  std::string out;
  const Print print = [&](std::string_view s) { out += s; };
  AirProbe probe;
  p.m.tick = 900;
  air_probe_tick(print, probe, p.m, 975, 0);
  EXPECT_EQ(p.m.tick, 900u) << "off: no extra tick";
  air_probe_summary(print, probe);
  EXPECT_EQ(out, "");

  probe.settings.fields = 1;
  air_probe_tick(print, probe, p.m, 900, 0);
  EXPECT_EQ(out,
            "  AIR    90s: fields [1] hangar 4 station 3 route 2 patrol 5 return 1 other 2 | ->R2 1t need0 on3 rt0 cov0.50 ; "
            "<-R3 1t need0 on0 rt2 cov-0.25 OUT-OF-REACH\n");
  out.clear();
  p.m.tick = 903;
  air_probe_tick(print, probe, p.m, 903, 0);
  // Attack 11 ends; five ticks after it was last seen its enemy pushes back.
  p.m.attacks[0].finished = true;
  p.m.tick = 908;
  p.attack(13, 2, PLAYTEST_TESTER, 21);
  air_probe_tick(print, probe, p.m, 908, 0);
  EXPECT_EQ(out, "");
  air_probe_summary(print, probe);
  EXPECT_EQ(out,
            "  AIR PROBE MEAN: planes 17; hangar 24% on station 18% en route 12% patrol 29% return 6% other 12%\n"
            "  AIR PROBE FRONTS: 6 front-ticks; in reach 50%; with a wing on station 33%; bare though in reach 17%; mean cover "
            "(mine) 0.04; at the cap 0%; planes on station past what the front needs 2 a tick\n"
            "  AIR PROBE IN REACH: 3 ticks with a front in reach of a field; planes 17; in the hangar 24%\n"
            // Lives of 4 and 1 ticks: the upper middle one is the median.
            "  AIR PROBE LIVES (fronts in reach): 2 attacks; median life 0.4s; 100% live under 15 s; never covered 50% of them; "
            "median wait for the first wing 0.0s; 20% of their front-ticks come before the first wing\n"
            "  AIR PROBE GAPS: 3 new attacks; first with that realm 67%; another with the same realm live or ended within 1 s "
            "33%, 10 s 33%, 20 s 33%, 60 s 33%\n");
}

// ---- the campaign seat and the lesson recorder

TEST(LessonRecorder, FollowingTheShownLineRecordsItOnceUntilItGoes) {
  LessonRecorder r;
  r.pace = 1;
  hud::story::StoryState story;
  const hud::story::Line line{"marshal", "Marshal", "Forward!"};
  hud::story::story_push_item(story, line, true, std::nullopt);
  for (u32 t = 1; t <= 3; ++t) lesson_recorder_read_story(r, t, story);
  EXPECT_EQ(r.lines, (std::vector<StoryLineRead>{{"Marshal", "Forward!", 1}}));
  story.entries.clear();
  lesson_recorder_read_story(r, 4, story);
  EXPECT_EQ(r.last_line, std::nullopt);
  hud::story::story_push_item(story, line, true, std::nullopt);
  lesson_recorder_read_story(r, 5, story);
  ASSERT_EQ(r.lines.size(), 2u) << "shown again after a tick without it";
  EXPECT_EQ(r.lines[1].tick, 5u);
}

TEST(LessonRecorder, ReadingEverythingAtOnceTakesLinesAndCardsUpToAChoice) {
  LessonRecorder r;  // pace 0
  hud::story::StoryState story;
  const hud::story::Line first{"marshal", "Marshal", "Forward!"};
  const hud::story::Line second{"vogt", "Vogt", "Steady."};
  hud::story::story_push_item(story, first, true, std::nullopt);
  hud::story::story_push_item(story, game::cards::Intertitle{"Spring"}, true, std::nullopt);
  hud::story::story_push_item(story, second, true, std::nullopt);
  hud::story::story_push_item(story, hud::story::Choice{"Pick", "Which way?", {"North", "South"}}, true, "march");
  hud::story::story_push_item(story, first, true, std::nullopt);
  lesson_recorder_read_story(r, 7, story);
  EXPECT_EQ(r.lines, (std::vector<StoryLineRead>{{"Marshal", "Forward!", 7}, {"Vogt", "Steady.", 7}}));
  ASSERT_EQ(story.entries.size(), 2u) << "the choice waits, and what follows it";
  EXPECT_TRUE(std::holds_alternative<hud::story::Choice>(story.entries.front().item));
  EXPECT_EQ(story.entries.front().cue, std::nullopt) << "the waiting entry's cue is said and not kept";
  EXPECT_TRUE(story.cues.empty());

  // With the queue empty, each remark the typewriter brings up is read and dismissed.
  story.entries.clear();
  story.remarks = {first, second};
  lesson_recorder_read_story(r, 8, story);
  ASSERT_EQ(r.lines.size(), 4u);
  EXPECT_EQ(r.lines[2], (StoryLineRead{"Marshal", "Forward!", 8}));
  EXPECT_EQ(r.lines[3], (StoryLineRead{"Vogt", "Steady.", 8}));
  EXPECT_FALSE(story.remark);
}

TEST(LessonRecorder, TheCarefulReaderTakesTheStepsShownTextsAsRuns) {
  game::Mission mission;
  mission.id = "m";
  mission.title = "M";
  game::LessonStep step;
  step.goal_targets = {"build_button"};
  step.hints = {{"Open the build menu.", std::nullopt, true, 2},
                {"Tap the build tile.", std::nullopt, true, 1},
                {"Hidden.", std::nullopt, false, 2},
                {"Pick a city.", std::nullopt, true, 0}};
  mission.lessons.push_back(step);
  hud::campaign::CampaignRun run = hud::campaign::start_campaign_run(mission, false, false, std::nullopt);
  run.lesson.started = true;
  run.lesson.phase = 2;
  const sim::Match m = sim::testing::hand_built_match(8, 8, 1);
  LessonRecorder r;
  r.pace = 2;
  const hud::campaign::LessonView v = lesson_autopilot_input(r, m, run);
  std::vector<std::string> runs;
  for (const hud::campaign::LessonView::Target& t : v.targets) {
    runs.push_back(t.id);
    EXPECT_EQ((std::array{t.x0, t.y0, t.x1, t.y1}), (std::array{10.0f, 10.0f, 50.0f, 50.0f}));
  }
  EXPECT_EQ(runs, (std::vector<std::string>{"Open the build menu.", "Pick a city."}));
  r.pace = 1;
  EXPECT_TRUE(lesson_autopilot_input(r, m, run).targets.empty());
  r.pace = 2;
  run.lesson.phase = 1;
  EXPECT_TRUE(lesson_autopilot_input(r, m, run).targets.empty()) << "not in its prompt state";
}

TEST(LessonRecorder, PatienceDecidesTheFiguresAndTheAnswers) {
  game::Mission mission;
  mission.id = "m";
  mission.title = "M";
  game::LessonStep step;
  step.done_when = game::UiCheck{.kind = game::UiCheck::All,
                                 .all = {game::UiCheck{.kind = game::UiCheck::Page, .page = 3},
                                         game::UiCheck{.kind = game::UiCheck::CountIn, .min = 10, .max = 31}}};
  mission.lessons.push_back(step);
  hud::campaign::CampaignRun run = hud::campaign::start_campaign_run(mission, false, false, std::nullopt);
  run.lesson.started = true;
  run.lesson.phase = 2;
  const sim::Match m = sim::testing::hand_built_match(8, 8, 1);
  LessonRecorder r;
  // Pace 0 has no patience: only the lesson's first tick is not stuck.
  hud::campaign::LessonView v = lesson_autopilot_input(r, m, run);
  EXPECT_EQ(v.yaw, 0.0f);
  EXPECT_EQ(v.page, 255);
  EXPECT_EQ(v.count, 20u);
  EXPECT_TRUE(v.clicks.empty());
  r.ticks_in_lesson = 1;
  r.speed_override = 0.75f;
  v = lesson_autopilot_input(r, m, run);
  EXPECT_EQ(v.yaw, 30.0f);
  EXPECT_EQ(v.mark, 2.0f);
  EXPECT_EQ(v.page, 3) << "the page asked for";
  EXPECT_EQ(v.count, 20u) << "(10 + 31) / 2";
  EXPECT_EQ(v.slider, 0.75f);
  EXPECT_EQ(v.clicks, (std::vector<std::pair<f32, f32>>{{30.0f, 30.0f}}));
  r.pace = 2;  // patient: not stuck yet, but counts 100 once the lesson runs
  v = lesson_autopilot_input(r, m, run);
  EXPECT_EQ(v.page, 255);
  EXPECT_EQ(v.count, 100u);
}

TEST(CampaignSeat, AFixtureMissionPlaysItsTaskStepThroughTheLessonGate) {
  std::ifstream in(std::filesystem::path(WQ_TEST_DATA) / "campaign" / "task_lesson.json", std::ios::binary);
  Result<game::Mission> mission = game::read_mission(std::string{std::istreambuf_iterator<char>(in), {}});
  ASSERT_TRUE(mission) << mission.error().message();
  ASSERT_TRUE(mission->lessons[0].goal);
  EXPECT_EQ(mission->goals[0].tasks, (std::vector<sim::Task>{{sim::SeatRef::Player{}, std::nullopt, 5, 0, {}}}));
  EXPECT_FALSE(game::read_mission(R"({"id": "a", "title": "A", "lessons": [{"goal": {"Task": {"actor": "Player", "kind": 0}}}]})"));

  sim::Settings s = sim::default_settings();
  s.humans = {"Tester"};
  s.bots = 0;
  s.nations = 0;
  auto built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(60, 40)), s);
  ASSERT_TRUE(built) << built.error().message();
  sim::Match& m = *built;
  m.spawn_phase = false;
  for (u32 y = 14; y <= 26; ++y)
    for (u32 x = 24; x <= 36; ++x) sim::tile_owner_change(m, sim::testing::tile_at(m, x, y), 1);
  m.players[1].start = sim::testing::tile_at(m, 30, 20);
  m.players[1].alive = true;
  m.players[1].gold = 1e9;

  CampaignSeat seat = start_campaign_seat(std::move(*mission));
  usize seat_orders = 0;
  for (u32 t = 0; t < 40; ++t) {
    std::vector<sim::Intent> intents;
    campaign_seat_orders(seat, m, intents);
    seat_orders += intents.size();
    EXPECT_EQ(hud::campaign::keep_seat_allowed(intents, seat.run, m), intents) << "tick " << m.tick;
    const std::vector<sim::Event> events = sim::step_match(m, intents);
    campaign_seat_after_step(seat, m, events);
  }
  EXPECT_GT(seat_orders, 0u);
  EXPECT_TRUE(std::ranges::any_of(m.units, [](const sim::Unit& u) {
    return u.alive && u.owner == 1 && u.kind == sim::UnitKind::City;
  })) << "the task's city stands";
  ASSERT_TRUE(seat.recorder);
  EXPECT_EQ(seat.recorder->lessons_begun.size(), 1u);
  EXPECT_EQ(seat.recorder->lessons_begun.at(0).lesson, 0u);
  std::vector<std::string> read;
  for (const StoryLineRead& l : seat.recorder->lines) read.push_back(l.text);
  EXPECT_EQ(read, (std::vector<std::string>{"The nation awaits its first city.", "Build a city, Excellency.",
                                            "Two seconds of glory."}));
}

}  // namespace
}  // namespace wq::app::testing
