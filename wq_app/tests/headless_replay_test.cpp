// Recording and playing back: a headless run records its match and a second run
// plays the recording with the same hash log; a match fed with scripted orders
// and held behind a start gate comes back step for step; damaged recordings end
// the run before anything is played; a recorded scenario plays back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>

#include "wq_app/tests/headless_fixture.h"
#include "wq_game/replay.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"

namespace wq::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class HeadlessReplay : public HeadlessFixture {
 protected:
  HeadlessReplay() { write_map("isle", 160, 100, {{"Orlan", {60, 50}}, {"Bastia", {100, 50}}}); }
  std::string path(const char* name) const { return (root() / name).string(); }
  static std::string fixture(const char* name) { return (fs::path(WQ_TEST_DATA) / name).string(); }
};

TEST_F(HeadlessReplay, ARecordedRunPlaysBackWithTheSameHashLog) {
  const std::string replay = path("r.replay"), h1 = path("h1.txt"), h2 = path("h2.txt");
  auto r = run({"--headless", "--map", "isle", "--res", "4x", "--bots", "5", "--seed", "7", "--ticks", "60",
                "--record-replay", replay, "--hash-log", h1});
  ASSERT_TRUE(r) << r.error().chained();
  EXPECT_THAT(out, HasSubstr("\nwrote 60 tick hashes to " + h1 + "\nwrote a 60-tick replay to " + replay + "\n"));
  // No order was given: the header and the end line.
  const std::vector<std::string> lines = lines_of(read_file_text(replay));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1], R"({"kind":"end","tick":60})");
  // The header says the grid it was played on (the 4x grid of the 160x100 map).
  EXPECT_THAT(lines[0], HasSubstr(R"("grid":{"height":50,"width":80},"kind":"header")"));

  r = run({"--headless", "--replay", replay, "--hash-log", h2});
  ASSERT_TRUE(r) << r.error().chained();
  EXPECT_THAT(out, ::testing::StartsWith("map Isle 80x50 land "));
  EXPECT_THAT(out, HasSubstr("\nreplaying " + replay + " (seed 7)\n"));
  EXPECT_THAT(out, HasSubstr("\n60 ticks in "));
  EXPECT_EQ(read_file_text(h2), read_file_text(h1));
  EXPECT_EQ(lines_of(read_file_text(h2)).size(), 60u);
}

// A match with a human who spawns, builds, attacks, talks and moves its slider,
// held behind a start gate for its first steps: recorded step by step through
// the replay writer and stepped again from the file, the hash sequences agree.
TEST_F(HeadlessReplay, ScriptedOrdersAndAStartGateComeBackStepForStep) {
  sim::Settings s = sim::default_settings();
  s.seed = 21;
  s.bots = 4;
  s.nations = 0;
  s.humans = {"Scribe"};
  s.spawn_phase_ticks = 12;
  s.infinite_gold = true;
  const fs::path replay = root() / "scripted.replay";
  constexpr u32 GATE_STEPS = 5, STEPS = 160;
  // Nobody reports loaded: the gate gathers for its whole length, and the
  // match counts the steps it holds.
  s.start_gate = sim::GateRules{GATE_STEPS, 0, 0};

  const auto open_match = [&](const sim::Settings& settings) {
    auto map = game::load_replay_map(
        game::ReplayHeader{game::REPLAY_VERSION, "isle", sim::Resolution::Quarter, settings}, root() / "maps");
    EXPECT_TRUE(map) << map.error().chained();
    auto m = sim::build_match(std::make_shared<const sim::TileMap>(std::move(*map)), settings);
    EXPECT_TRUE(m) << m.error().chained();
    return std::move(*m);
  };
  const auto step = [](sim::Match& m, std::span<const sim::Intent> intents) {
    sim::step_match(m, intents);
    return sim::match_state_hash(m);
  };
  const auto script = [](const sim::Match& m) {
    std::vector<sim::Intent> orders;
    const sim::TileMap& map = *m.map;
    const u32 centre = (map.height / 2) * map.width + map.width / 3;
    const u32 next = step_number(m) + 1;
    if (next == 3) orders.push_back({1, sim::Action::Emote{"waiting at the gate"}});
    if (next == 8) orders.push_back({1, sim::Action::Spawn{centre}});
    if (next == 9) orders.push_back({1, sim::Action::SetTroopRatio{0.35}});
    if (next == 30) orders.push_back({1, sim::Action::Build{sim::UnitKind::City, centre}});
    if (next == 31) orders.push_back({1, sim::Action::Emote{"a city \u2014 at last"}});
    if (next >= 40 && next % 15 == 0) {
      for (u32 t = 0; t < map.tile_count(); ++t) {
        if (m.tile_owner[t] > 1) {
          orders.push_back({1, sim::Action::Attack{t}});
          break;
        }
      }
      orders.push_back({1, sim::Action::AutoExpand{}});
    }
    return orders;
  };

  std::vector<u64> recorded;
  {
    sim::Match m = open_match(s);
    auto writer =
        game::write_replay_file(replay, game::ReplayHeader{game::REPLAY_VERSION, "isle", sim::Resolution::Quarter, s});
    ASSERT_TRUE(writer) << writer.error().chained();
    for (u32 i = 0; i < STEPS; ++i) {
      const std::vector<sim::Intent> intents = script(m);
      ASSERT_TRUE(game::append_replay_lines(*writer, step_number(m) + 1, intents));
      recorded.push_back(step(m, intents));
    }
    EXPECT_EQ(m.gate_turns, GATE_STEPS);
    EXPECT_EQ(m.tick, STEPS - GATE_STEPS);
    ASSERT_TRUE(game::finish_replay(std::move(*writer), step_number(m)));
  }

  const auto file = game::read_replay_file(replay);
  ASSERT_TRUE(file) << file.error().chained();
  EXPECT_EQ(file->last_tick, STEPS);
  EXPECT_EQ(file->ticks.begin()->first, 3u);  // keyed by the step, not by the tick (0 behind the gate)
  std::vector<u64> played;
  sim::Match m = open_match(file->header.settings);
  while (step_number(m) < file->last_tick) {
    const auto at = file->ticks.find(step_number(m) + 1);
    played.push_back(step(m, at == file->ticks.end() ? std::span<const sim::Intent>{} : at->second));
  }
  EXPECT_EQ(played, recorded);
}

TEST_F(HeadlessReplay, DamagedRecordingsEndTheRunBeforeAnythingIsPlayed) {
  const std::string good = game::encode_replay_line(game::ReplayHeader{game::REPLAY_VERSION, "isle",
                                                                       sim::Resolution::Full, sim::default_settings()})
                               .value();
  std::string v2 = good;
  v2.replace(v2.find(R"("version":1)"), 11, R"("version":2)");
  std::string atlantis = good;
  atlantis.replace(atlantis.find(R"("map":"isle")"), 12, R"("map":"atlantis")");
  // A header naming another map than the one it was played on.
  std::string elsewhere = good;
  elsewhere.replace(elsewhere.find(R"("kind":"header")"), 15, R"("grid":{"height":60,"width":90},"kind":"header")");
  const std::string p = path("bad.replay");
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"empty", "", p + ": empty replay file"},
      {"a blank first line", "\n", p + " line 1: reading the replay header: EOF while parsing a value at column 0"},
      {"a line cut short with a line after it", good + "\n{\"kind\":\"tick\",\"ti\n" + R"(["end",3])",
       p + " line 2: reading a replay line: EOF while parsing a string at column 18"},
      {"floats that do not match", good + "\n" + R"({"floats":[],"intents":[[1,{"SetTroopRatio":[0.5]}]],"kind":"tick","tick":1})",
       p + " line 2: reading a replay line: a line with 1 floats but 0 recorded (at intents.0.1.SetTroopRatio.0)"},
      {"version 2", v2, p + ": recorded in replay format 2 (this build reads 1); a build change since it was recorded "
                            "may have reshaped its settings or orders, so it is refused rather than guessed at"},
      {"a second header", good + "\n" + good, p + ": a second header partway through"},
      {"another map's grid", elsewhere,
       "loading map isle for a replay: the replay was played on a grid of 90x60 tiles and this map's is 160x100: it "
       "is not the map the replay was recorded on"},
      {"an unknown map", atlantis,
       "loading map atlantis for a replay: reading " + (root() / "maps" / "atlantis").string() +
           ": No such file or directory (os error 2)"},
  };
  for (const Case& c : cases) {
    std::ofstream(p, std::ios::binary) << c.text;
    auto r = run({"--headless", "--replay", p, "--hash-log", path("h.txt")});
    ASSERT_FALSE(r) << c.what;
    EXPECT_EQ(r.error().chained(), c.error) << c.what;
    EXPECT_EQ(out, "") << c.what;
    EXPECT_EQ(built, 0) << c.what;
    EXPECT_FALSE(fs::exists(path("h.txt"))) << c.what;
  }
}

// A recording's settings keep the rules that the command line keeps, with its
// sentences, and its scenario fits the map it is played on; a --map other than
// the recorded one is refused. Each variant is the recorded scenario with one
// value changed.
TEST_F(HeadlessReplay, RecordedSettingsAreCheckedAsTheCommandLinesAre) {
  const std::string recorded = read_file_text(fixture("scenario.replay"));
  const std::string p = path("changed.replay");
  const std::string settings_refused = p + ": the recorded settings are refused: ";
  const std::string off_map = "the recorded settings do not fit the map isle: ";
  struct Case {
    const char* from;
    const char* to;
    std::string error;
  };
  const Case cases[] = {
      {R"("teams":0)", R"("teams":7)", settings_refused + "--teams takes 0, 2, 3 or 4, not 7"},
      {R"("win_percent":80.0)", R"("win_percent":-5)", settings_refused + "win_percent takes 1 to 100, not -5"},
      {R"("win_percent":80.0)", R"("win_percent":0)", settings_refused + "win_percent takes 1 to 100, not 0"},
      {R"("disabled":[])", R"("disabled":["Nuke"])",
       settings_refused + "--disable: nothing switches off the Nuke (switch off the Missile Silo to stop bombs); these "
                          "can be: City, Port, Defense Post, Missile Silo, SAM Launcher, Factory, Airport, Warship, "
                          "Reactor, Laboratory, Launch Pad, Wanderburg"},
      {R"("teams":0)", R"("teams":0,"team_of":[1])", settings_refused + "--team-of and --ai-teams go with --teams"},
      {R"("id":"told")", R"("id":"pay")", settings_refused + "the scenario has two beats called \"pay\""},
      {R"({"Fired":"grant"})", R"({"Fired":"granted"})",
       settings_refused + "the scenario waits for the beat \"granted\", which it does not have"},
      {R"("at":[120,50])", R"("at":[900,50])", off_map + "the seat Sleeper at [900, 50] lies off the 160x100 map"},
      {R"(["DefensePost",[82,20],1])", R"(["DefensePost",[82,-1],1])",
       off_map + "the seat Latecomer's Defense Post at [82, -1] lies off the 160x100 map"},
      {R"("reach":4,)", R"("reach":4294967295,)",
       off_map + "the seat Latecomer's reach of 4294967295 is more than the 160x100 map holds"},
      // A stage this wide took minutes to score before it was refused.
      {R"("teams":0)", R"("starts":{"stages":[{"name":"Lucerne","r":65536,"x":309,"y":131}]},"teams":0)",
       off_map + "the stage Lucerne has a radius of 65536, more than the 160x100 map holds"},
      {R"("teams":0)", R"("starts":{"objective":[80,50],"ring_r":161},"teams":0)",
       off_map + "the storm's ring has a radius of 161, more than the 160x100 map holds"},
  };
  for (const Case& c : cases) {
    std::string text = recorded;
    ASSERT_NE(text.find(c.from), std::string::npos) << c.from;
    text.replace(text.find(c.from), std::string_view(c.from).size(), c.to);
    std::ofstream(p, std::ios::binary) << text;
    auto r = run({"--headless", "--replay", p});
    ASSERT_FALSE(r) << c.to;
    EXPECT_EQ(r.error().chained(), c.error) << c.to;
    EXPECT_EQ(built, 0) << c.to;
  }
  auto r = run({"--headless", "--replay", fixture("scenario.replay"), "--map", "europe"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chained(), "--map europe: the replay " + fixture("scenario.replay") + " was recorded on the map isle");
  EXPECT_TRUE(run({"--headless", "--replay", fixture("scenario.replay"), "--map", "isle"}));
  // The options that set up a fresh match: the seed and the bots must be the
  // recording's own; the others are not read by a replay at all.
  const std::string replay = fixture("scenario.replay");
  const struct {
    std::vector<std::string> args;
    std::string error;
  } fresh[] = {
      {{"--seed", "9"}, "--seed 9: the replay " + replay + " was recorded with the seed 11"},
      {{"--bots", "3"}, "--bots 3: the replay " + replay + " was recorded with 2 bots"},
      {{"--difficulty", "hard"},
       "--difficulty sets up a fresh match; the replay " + replay + " plays the settings it was recorded with"},
      {{"--advised-human"},
       "--advised-human sets up a fresh match; the replay " + replay + " plays the settings it was recorded with"},
  };
  for (const auto& c : fresh) {
    std::vector<std::string> args{"--headless", "--replay", replay};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto refused = run(args);
    ASSERT_FALSE(refused) << c.error;
    EXPECT_EQ(refused.error().chained(), c.error);
  }
  EXPECT_TRUE(run({"--headless", "--replay", replay, "--seed", "11", "--bots", "2"}));
}

// What a recording holds beyond a clean run of the game: a last line cut off
// by a full disk, orders of realms the match lacks or on tiles off its map.
// It plays, and the run says what became of each.
TEST_F(HeadlessReplay, ARecordingCutShortPlaysUpToItsLastWholeLine) {
  const std::string recorded = read_file_text(fixture("scenario.replay"));
  const std::string p = path("cut.replay"), whole = path("whole.replay");
  const std::string h1 = path("h1.txt"), h2 = path("h2.txt");
  // The end line cut partway: the recording plays to its last tick line.
  std::string cut = recorded.substr(0, recorded.rfind("{\"kind\":\"end\"")) + "{\"kind\":\"en";
  std::ofstream(p, std::ios::binary) << cut;
  auto r = run({"--headless", "--replay", p, "--hash-log", h1});
  ASSERT_TRUE(r) << r.error().chained();
  EXPECT_THAT(out, HasSubstr("\n" + p + " line 5 was cut off partway through its writing: the replay plays up to the "
                             "line before it, 25 ticks\n"));
  EXPECT_THAT(out, HasSubstr("\n25 ticks in "));
  // The same lines with the end line whole, played to tick 25: the same hashes.
  std::ofstream(whole, std::ios::binary) << recorded.substr(0, recorded.rfind("{\"kind\":\"end\"")) << R"(["end",25])";
  ASSERT_TRUE(run({"--headless", "--replay", whole, "--hash-log", h2}));
  EXPECT_THAT(out, Not(HasSubstr("cut off")));
  EXPECT_EQ(read_file_text(h1), read_file_text(h2));

  // Orders of realms that do not exist, and on tiles off the map, are counted.
  std::ofstream(p, std::ios::binary) << recorded.substr(0, recorded.rfind("{\"kind\":\"end\""))
                                     << R"(["tick",26,[[1,"AutoExpand"],[9,"AutoExpand"],[0,"AutoExpand"],)"
                                        R"([1,{"Attack":[16000]}],[1,{"Boat":[99999]}],[1,{"Boat":[4294967295]}],)"
                                        // The one tile number that stands the lasers down is on no map.
                                        R"([1,{"AimLaser":{"tile":4294967295}}]]])" "\n"
                                     << R"(["end",30])" "\n";
  const auto file = game::read_replay_file(p);
  ASSERT_TRUE(file) << file.error().chained();
  ASSERT_EQ(file->ticks.at(26).size(), 7u);
  EXPECT_EQ(file->ticks.at(26)[0].action, sim::Action(sim::Action::AutoExpand{}));
  r = run({"--headless", "--replay", p});
  ASSERT_TRUE(r) << r.error().chained();
  EXPECT_THAT(out, HasSubstr("\n2 recorded orders of realms that this match does not have (it has realms 1 to 5) are "
                             "not played\n"));
  EXPECT_THAT(out, HasSubstr("\n3 recorded orders aim at tiles off the 160x100 map and are not played\n"));
  // The recording was made before the grid was written: the map it names cannot be checked.
  EXPECT_THAT(out, HasSubstr("\nthe replay does not say the grid it was played on (\"grid\"): it plays on the isle map "
                             "of 160x100 tiles, which may not be the map it was recorded on\n"));
}

// A recording whose run was killed has no end line: it plays to its last tick
// line and says so. One that goes on past the match's end (a tick line or an
// end line after the bell) plays to the end of the match and says what it
// left unplayed; ratios no player can set are said as off-map tiles are.
TEST_F(HeadlessReplay, WhatARecordingHoldsBeyondItsMatchIsSaid) {
  const std::string recorded = read_file_text(fixture("scenario.replay"));
  const std::string body = recorded.substr(0, recorded.rfind("{\"kind\":\"end\""));
  const std::string p = path("more.replay"), h = path("h.txt");
  std::ofstream(p, std::ios::binary) << body;
  auto r = run({"--headless", "--replay", p, "--hash-log", h});
  ASSERT_TRUE(r) << r.error().chained();
  EXPECT_THAT(out, HasSubstr("\n" + p + " has no end line: its recording was not finished (the run that wrote it was "
                             "stopped, or is still writing it), so steps after its last tick line may be missing; it "
                             "plays up to its last tick line, 25 ticks\n"));
  EXPECT_EQ(lines_of(read_file_text(h)).size(), 25u);

  // The match's bell at step 40 decides it: the lines after it are not played.
  std::string belled = body;
  ASSERT_NE(belled.find(R"("match_ticks":0)"), std::string::npos);
  belled.replace(belled.find(R"("match_ticks":0)"), 15, R"("match_ticks":40)");
  std::ofstream(p, std::ios::binary) << belled
                                     << R"(["tick",30,[[1,{"SetTroopRatio":[-5.0]}],[1,{"SetAttackRatio":[1e308]}]]])"
                                        "\n"
                                     << R"(["tick",4294967295,[[1,"AutoExpand"]]])" "\n"
                                     << R"(["end",100000000])" "\n";
  r = run({"--headless", "--replay", p, "--hash-log", h});
  ASSERT_TRUE(r) << r.error().chained();
  EXPECT_THAT(out, Not(HasSubstr("has no end line")));
  EXPECT_THAT(out, HasSubstr("\n2 recorded orders set a troop or attack ratio outside 0 to 1, which no player can set; "
                             "the match holds them to its range (troops 0.05 to 1, attacks 0.01 to 1)\n"));
  EXPECT_THAT(out, HasSubstr("\nthe match was decided at step 40, before the replay's last step 4294967295: the 1 tick "
                             "line after it is not played\n"));
  EXPECT_EQ(lines_of(read_file_text(h)).size(), 40u);
}

// An end line far past the last tick line is the length of the run that
// wrote it (a match of bots alone records no tick line at all): the recording
// plays to it, and says so before the first step, so that a long playback is
// known to be one before it runs (here a stop asked for at the first step ends
// it).
TEST_F(HeadlessReplay, AnEndLineFarPastTheLastTickLineIsSaidBeforeItPlays) {
  const std::string recorded = read_file_text(fixture("scenario.replay"));
  const std::string body = recorded.substr(0, recorded.rfind("{\"kind\":\"end\""));
  const std::string header = body.substr(0, body.find('\n') + 1);
  const std::string p = path("long.replay"), h = path("h.txt");
  const struct {
    const char* what;
    std::string text;
    std::string said;
  } cases[] = {
      {"orders, then a far end", body + R"({"kind":"end","tick":100000000})" "\n",
       p + " plays up to step 100000000, the step count of its end line: the 99999975 steps after its last tick line "
           "(step 25) have no recorded orders\n"},
      {"no order at all", header + R"(["end",100000000])" "\n",
       p + " plays up to step 100000000, the step count of its end line: it holds no tick line, so no step has "
           "recorded orders\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << c.text;
    HeadlessEnv e = env();
    e.stop_signal = [] { return SIGTERM; };
    out.clear();
    ASSERT_TRUE(headless_match(options_of({"--headless", "--replay", p, "--hash-log", h}), e));
    const usize note = out.find("\n" + c.said);
    ASSERT_NE(note, std::string::npos) << out;
    EXPECT_LT(note, out.find("\nstopped by SIGTERM at tick 0 ")) << "said before the first step";
    EXPECT_EQ(out.find(" plays up to step ", note + c.said.size()), std::string::npos) << "said once";
    EXPECT_EQ(read_file_text(h), "");
  }
  // A recording whose end line is at its last tick line says nothing of it.
  std::ofstream(p, std::ios::binary | std::ios::trunc) << body << R"({"kind":"end","tick":25})" "\n";
  ASSERT_TRUE(run({"--headless", "--replay", p}));
  EXPECT_THAT(out, Not(HasSubstr(" plays up to step ")));
}

// A byte-order mark that a text editor put in front of the header is passed
// over: the match plays as recorded.
TEST_F(HeadlessReplay, AByteOrderMarkBeforeTheHeaderIsPassedOver) {
  const std::string recorded = read_file_text(fixture("scenario.replay"));
  const std::string h0 = path("h0.txt"), p = path("bom.replay"), h = path("h.txt");
  ASSERT_TRUE(run({"--headless", "--replay", fixture("scenario.replay"), "--hash-log", h0}));
  std::ofstream(p, std::ios::binary | std::ios::trunc) << "\xEF\xBB\xBF" + recorded;
  auto r = run({"--headless", "--replay", p, "--hash-log", h});
  ASSERT_TRUE(r) << r.error().chained();
  // Nothing is said of a line of the file ("{path} line 1 ..."), the header's first.
  EXPECT_THAT(out, Not(HasSubstr(p + " line ")));
  EXPECT_EQ(read_file_text(h), read_file_text(h0));
}

TEST_F(HeadlessReplay, ARecordedScenarioPlaysBackTheSameTwice) {
  const std::string h1 = path("h1.txt"), h2 = path("h2.txt");
  ASSERT_TRUE(run({"--headless", "--replay", fixture("scenario.replay"), "--hash-log", h1}));
  EXPECT_THAT(out, HasSubstr("\nreplaying " + fixture("scenario.replay") + " (seed 11)\n"));
  EXPECT_THAT(out, HasSubstr("\n120 ticks in "));
  ASSERT_TRUE(run({"--headless", "--replay", fixture("scenario.replay"), "--hash-log", h2}));
  EXPECT_EQ(lines_of(read_file_text(h1)).size(), 120u);
  EXPECT_EQ(read_file_text(h1), read_file_text(h2));
}

// What the recorded scenario does, step by step: the realms are the Warden (1),
// the Sleeper (2, a tribe asleep until tick 50), the Latecomer (3, a nation that
// enters at tick 30 with its land, gold and buildings), and two bot tribes.
TEST_F(HeadlessReplay, TheRecordedScenarioStepByStep) {
  const auto file = game::read_replay_file(fixture("scenario.replay"));
  ASSERT_TRUE(file) << file.error().chained();
  auto map = game::load_replay_map(file->header, root() / "maps");
  ASSERT_TRUE(map) << map.error().chained();
  auto built_match = sim::build_match(std::make_shared<const sim::TileMap>(std::move(*map)), file->header.settings);
  ASSERT_TRUE(built_match) << built_match.error().chained();
  sim::Match& m = *built_match;
  ASSERT_EQ(m.players.size(), 6u);
  EXPECT_EQ(m.players[4].name, "Hill Folk");
  const u32 sleeper_land = m.players[2].tiles;
  EXPECT_EQ(m.players[1].tiles, 25u);  // three rings around its start
  EXPECT_EQ(m.players[1].gold, 100'000.0);
  EXPECT_FALSE(m.players[3].alive);

  std::map<u32, std::vector<u16>> beats;
  std::vector<std::string> refused;
  const u32 w = m.map->width;
  for (u32 step = 1; step <= file->last_tick; ++step) {
    const auto at = file->ticks.find(step);
    const auto& events = sim::step_match(m, at == file->ticks.end() ? std::span<const sim::Intent>{} : at->second);
    for (const sim::Event& e : events) {
      if (const auto* b = e.get_if<sim::events::ScenarioBeat>()) beats[m.tick].push_back(b->beat);
      if (const auto* r = e.get_if<sim::events::Refused>()) refused.push_back(std::string(r->reason));
    }
    if (step < 50) {
      ASSERT_EQ(m.players[2].tiles, sleeper_land) << "the sleeper moved at tick " << step;
    }
    EXPECT_EQ(m.players[3].alive, step >= 30) << step;
    if (step == 15) {
      const u32 link = m.tile_unit[50 * w + 42];
      ASSERT_NE(link, 0u);
      EXPECT_EQ(m.units[link - 1].kind, sim::UnitKind::Factory);
    }
    if (step == 30) {
      EXPECT_GE(m.players[3].gold, 5000.0);
      EXPECT_GT(m.players[3].tiles, 1u);
      const u32 city = m.tile_unit[20 * w + 80];
      ASSERT_NE(city, 0u);
      EXPECT_EQ(m.units[city - 1].data.get_if<sim::UnitData::Structure>()->level, 2u);
      EXPECT_NE(m.tile_unit[20 * w + 82], 0u);
    }
  }
  EXPECT_EQ(beats, (std::map<u32, std::vector<u16>>{{10, {0}}, {15, {1, 2}}, {35, {0}}, {60, {0}}, {85, {0}}}));
  EXPECT_EQ(refused, std::vector<std::string>{"locked for now"});  // the City ordered at tick 25
  EXPECT_GT(m.players[2].tiles, sleeper_land);  // awake, the tribe takes land
}

}  // namespace
}  // namespace wq::app::testing
