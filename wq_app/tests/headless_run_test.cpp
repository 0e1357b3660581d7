// The headless run: its set-up lines, its step loop with periodic reports and
// the hash log, its end, and how it fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include <regex>

#include "wq_app/headless/hooks.h"
#include "wq_app/headless/narration.h"
#include "wq_app/hud_driver/hud_driver.h"
#include "wq_app/tests/headless_fixture.h"

namespace wq::app::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

class HeadlessRun : public HeadlessFixture {
 protected:
  HeadlessRun() { write_map("isle", 160, 100, {{"Orlan", {60, 50}}, {"Bastia", {100, 50}}}); }
  std::string path(const char* name) const { return (root() / name).string(); }
};

TEST_F(HeadlessRun, PrintsItsSetUpReportsAndClosingSummary) {
  const std::string log = path("h.txt");
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "6", "--seed", "7", "--ticks", "40", "--report-every",
                   "20", "--hash-log", log, "--dev-report"}));
  const ReportFrame frame = without_report_blocks(lines_of(out));
  const std::vector<std::string>& lines = frame.lines;
  const std::vector<std::string> hashes = lines_of(read_file_text(log));
  ASSERT_EQ(hashes.size(), 40u);
  // The report block follows each report header and the closing timing lines.
  EXPECT_EQ(frame.blocks, 2u);
  for (usize i = 0; i < hashes.size(); ++i) EXPECT_THAT(hashes[i], MatchesRegex(fmt::format("{} [0-9a-f]{{16}}", i + 1)));
  const std::string hash_at_20 = hashes[19].substr(3), last_hash = hashes[39].substr(3);

  ASSERT_EQ(lines.size(), 24u) << out;
  EXPECT_EQ(lines[0], "map Isle 160x100 land " + std::to_string(sim::synthetic_map(160, 100).land_tiles) + " nations 2");
  // A report at 20, none at 40: the run's last tick is below no limit. The
  // warhead price lines follow each block.
  EXPECT_EQ(lines[1], "=== report at tick 20 (00:02) ===");
  EXPECT_THAT(lines[2], ::testing::StartsWith("RAWNKPRICE report_tick=20 nation_launches=0 "));
  EXPECT_THAT(lines[2], HasSubstr(" final=0 planned_ticks=40 "));
  EXPECT_EQ(lines[3], "hash " + hash_at_20);
  EXPECT_EQ(lines[4], "=== final report at tick 40 (00:04) ===");
  EXPECT_THAT(lines[5], MatchesRegex("40 ticks in [0-9]+\\.[0-9]{2}s: mean [0-9]+\\.[0-9]{2} ms, max [0-9]+\\.[0-9]{2} ms, "
                                     "[0-9]+ ticks over 10 ms"));
  EXPECT_THAT(lines[6], MatchesRegex("phase max ms: ai [0-9.]+ economy [0-9.]+ attacks [0-9.]+ naval [0-9.]+ air [0-9.]+ "
                                     "trains [0-9.]+ nukes [0-9.]+ diplomacy [0-9]+\\.[0-9]"));
  EXPECT_THAT(lines[7], MatchesRegex("phase mean ms: ai [0-9]+\\.[0-9]{3} economy .* diplomacy [0-9]+\\.[0-9]{3}"));
  EXPECT_EQ(lines[8], "realm choices: none");
  // The airlift census, the wars and pacts with the mode-AI line of a classic
  // match, the space lines and the final price lines.
  const std::vector<std::string> end_prefixes{"airlift census: 0 drops", "airlift census summary: 0 launched",
                                              "airlift census nations on the air road and the USA: ",
                                              "wars: 0 pushes by nations on realms; on humans 0; on invaders 0; on the "
                                              "hegemony holder 0",
                                              "pacts: 0 made between nations, 0 across sides, 0 with the Pass holder, 0 "
                                              "in Outside Threat",
                                              "mode ai: classic: no mode plan",
                                              "space firsts: ", "space strikes: ", "space ground: ", "space waits: ",
                                              "space jams: ", "space realms: ", "RAWNKPRICE report_tick=40 "};
  for (usize i = 0; i < end_prefixes.size(); ++i) EXPECT_THAT(lines[9 + i], ::testing::StartsWith(end_prefixes[i]));
  EXPECT_THAT(lines[21], HasSubstr(" final=1 "));
  EXPECT_EQ(lines[22], "hash " + last_hash);
  EXPECT_EQ(lines[23], "wrote 40 tick hashes to " + log);
  EXPECT_EQ(built, 1);

  // The same options give the same hash log, byte for byte.
  const std::string first = read_file_text(log);
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "6", "--seed", "7", "--ticks", "40", "--hash-log", log}));
  EXPECT_EQ(read_file_text(log), first);
  EXPECT_THAT(out, Not(HasSubstr("report at tick")));
  EXPECT_THAT(out, Not(HasSubstr("final report")));
  // Another seed, another match.
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "6", "--seed", "8", "--ticks", "40", "--hash-log", log}));
  EXPECT_NE(read_file_text(log), first);
}

TEST_F(HeadlessRun, NoStepsAtZeroTicks) {
  const std::string log = path("h.txt");
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "3", "--ticks", "0", "--hash-log", log}));
  EXPECT_THAT(out, HasSubstr("\n0 ticks in "));
  EXPECT_THAT(out, HasSubstr(": mean 0.00 ms, max 0.00 ms, 0 ticks over 10 ms\n"));
  EXPECT_THAT(out, HasSubstr("\nphase mean ms: ai 0.000 economy 0.000 attacks 0.000"));
  EXPECT_THAT(out, HasSubstr("wrote 0 tick hashes to " + log + "\n"));
  EXPECT_EQ(read_file_text(log), "");
}

// A recording that holds its header alone plays no tick, and says so.
TEST_F(HeadlessRun, ARecordingOfItsHeaderAloneSaysItPlaysNoTick) {
  const std::string recorded = path("r.replay"), header = path("h.replay");
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "3", "--ticks", "5", "--record-replay", recorded}));
  const std::string text = read_file_text(recorded);
  { std::ofstream(header, std::ios::binary) << text.substr(0, text.find('\n') + 1); }
  out.clear();
  ASSERT_TRUE(run({"--headless", "--replay", header}));
  EXPECT_THAT(out, HasSubstr("\n" + header + " holds its header and no tick: the match is built and plays no tick\n"));
  EXPECT_THAT(out, HasSubstr("\n0 ticks in "));
  out.clear();
  ASSERT_TRUE(run({"--headless", "--replay", recorded}));
  EXPECT_THAT(out, Not(HasSubstr("holds its header and no tick")));
}

TEST_F(HeadlessRun, SetUpNotes) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const std::string off = "cultures are off: --culture and --culture-for set nothing without --cultures on\n";
  const Case cases[] = {
      {{"--disable", "port", "--disable", "city"}, {"\nswitched off: Port, City\n"}, {}},
      {{"--culture", "egypt"}, {off}, {"--culture-for:"}},
      {{"--culture-for", "orlan=egypt", "--culture-for", "*=poland", "--culture-for", "Atlantis=greece"},
       {off, "--culture-for: no nation called Atlantis in this match\n"},
       {"called orlan", "called *"}},
      // A strategy for a name that no realm of the match bears is named.
      {{"--strategy", "Nowhere=air,orlan=land", "--strategy", "Bastia=sea"},
       {"--strategy: no realm called Nowhere in this match\n"},
       {"called orlan", "called Bastia"}},
      // The flag mode on a map without a flag plays without one.
      {{"--mode", "flag"}, {"\nmode Capture the flag: the bell at "}, {}},
      // With cultures on the nations fix the building paths their projects open.
      {{"--cultures", "on", "--culture-for", "orlan=poland", "--culture-for", "bastia=usa"},
       {"\nrealm choices: Airport: Forward Strip 1; Factory: Arms Works 1\n",
        "\nnamed realm Orlan: culture Poland, ", "\nnamed realm Bastia: culture USA, "},
       {off}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--map", "isle", "--bots", "3", "--ticks", "5"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    ASSERT_TRUE(r) << r.error().chained() << " " << ::testing::PrintToString(c.args);
    EXPECT_THAT(out, ::testing::StartsWith("map Isle 160x100 "));
    for (const std::string& p : c.present) EXPECT_THAT(out, HasSubstr(p)) << ::testing::PrintToString(c.args);
    for (const std::string& a : c.absent) EXPECT_THAT(out, Not(HasSubstr(a))) << ::testing::PrintToString(c.args);
  }
}

TEST_F(HeadlessRun, FailuresEndTheRunWithTheirSentence) {
  struct Case {
    std::vector<std::string> args;
    std::string error;
    std::string printed;  // what the run printed before it failed
    int built;
  };
  const std::string map_line = "map Isle 160x100 land " + std::to_string(sim::synthetic_map(160, 100).land_tiles) + " nations 2\n";
  // A map folder whose size no match can take is a load error, not a stop.
  fs::create_directories(root() / "maps" / "vast");
  std::ofstream(root() / "maps" / "vast" / "manifest.json")
      << R"({"name":"Vast","map":{"width":8000,"height":2200},"map4x":{"width":4000,"height":1100},)"
         R"("map16x":{"width":2000,"height":550}})";
  const Case cases[] = {
      {{"--map", "atlantis"}, "there is no map called \"atlantis\" (the maps are isle)", "", 0},
      {{"--map", "vast"}, "loading the map \"vast\": a 8000x2200 map is too large for the water routes", "", 0},
      {{"--replay", path("r.replay")}, "opening replay " + path("r.replay") + ": No such file or directory", "", 0},
      {{"--starts", "flag"}, "--starts flag: isle has no \"flag\" points in its modes.json", "", 0},
      {{"--starts-file", path("none.json")}, "--starts-file " + path("none.json") + ": No such file or directory (os error 2)", "", 0},
      {{"--record-replay", root().string()}, "creating replay " + root().string() + ": " + root().string() + " is a folder",
       map_line, 0},
      // The match refuses what its rules cannot run yet; the run says so.
      // A mode without its data on the map is refused, not played as a classic match.
      {{"--mode", "whiteout"}, "the Whiteout mode cannot play on Isle: its mode data has no storm (a centre and a radius)",
       map_line, 0},
      {{"--mode", "tour"}, "the Tour de Suisse mode cannot play on Isle: its mode data has no stages", map_line, 0},
      {{"--mode", "neighbours", "--arrival-secs", "30"},
       "the Outside Threat mode cannot play on Isle: its mode data has no neighbours to arrive", map_line, 0},
      {{"--bots", "65600"},
       "65600 bots do not fit in one match: with 0 humans and 2 named nations this map takes at most 65532 bots",
       map_line, 0},
      // The HUD log's seat and script are read before the first tick.
      {{"--hud-log", path("hud.txt"), "--hud-at", "-5 x"}, "hud script: \"-5 x\" does not start with a tick", map_line, 1},
      {{"--hud-log", path("hud.txt"), "--hud-seat", "90"}, "--hud-seat 90: the match has realms 0 to 5", map_line, 1},
      {{"--sweep-log", path("no/such/folder/s.txt")},
       "creating the sweep log " + path("no/such/folder/s.txt") + ": the folder " + path("no/such/folder") + " of " +
           path("no/such/folder/s.txt") + " does not exist",
       map_line, 1},
      // The HUD log is opened before the match plays, not at its end.
      {{"--hud-log", path("no/such/folder/hud.txt")},
       "creating the HUD log " + path("no/such/folder/hud.txt") + ": the folder " + path("no/such/folder") + " of " +
           path("no/such/folder/hud.txt") + " does not exist",
       map_line, 1},
      // A hash log that cannot be written fails before anything else.
      {{"--hash-log", path("no/such/folder/h.txt")},
       "--hash-log needs a regular file (or a path where one can be made), and the folder " + path("no/such/folder") +
           " of " + path("no/such/folder/h.txt") + " does not exist",
       "", 0},
  };
  for (const Case& c : cases) {
    // The small match's set-up, but for what the case gives itself (an option is given once).
    std::vector<std::string> args{"--headless", "--ticks", "5"};
    for (const auto& [option, value] : {std::pair{"--map", "isle"}, std::pair{"--bots", "3"}})
      if (std::ranges::find(c.args, option) == c.args.end()) args.insert(args.end(), {option, value});
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    ASSERT_FALSE(r) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.error().chained(), c.error);
    EXPECT_EQ(out, c.printed) << ::testing::PrintToString(c.args);
    EXPECT_EQ(built, c.built) << ::testing::PrintToString(c.args);
  }
}

TEST_F(HeadlessRun, WithoutMapsTheUnpacksFaultIsTheCause) {
  HeadlessEnv e = env();
  e.map_names = [] { return std::vector<std::string>{}; };
  e.unpack_failure = [] { return std::optional<std::string>("/d: cannot create /d/assets: Not a directory"); };
  auto r = headless_match(options_of({"--headless", "--map", "switzerland"}), e);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chained(),
            "the maps could not be unpacked, so there is no map called \"switzerland\": /d: cannot create /d/assets: Not "
            "a directory");
  // With maps there, a wrong name is only that.
  e.map_names = [] { return std::vector<std::string>{"isle"}; };
  r = headless_match(options_of({"--headless", "--map", "switzerland"}), e);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chained(), "there is no map called \"switzerland\" (the maps are isle)");
}

TEST_F(HeadlessRun, ARunThatFailsLeavesNoNewHashLogAndKeepsAnOldOne) {
  const std::string fresh = path("fresh.txt"), old = path("old.txt");
  std::ofstream(old) << "an older log\n";
  for (const std::string& log : {fresh, old}) {
    auto r = run({"--headless", "--map", "isle", "--bots", "3", "--ticks", "5", "--hash-log", log, "--mode", "tour"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().message(), "the Tour de Suisse mode cannot play on Isle: its mode data has no stages");
  }
  EXPECT_FALSE(fs::exists(fresh));
  EXPECT_EQ(read_file_text(old), "an older log\n");
}

TEST_F(HeadlessRun, TheSweepLogIsCreatedAndHoldsNoStrikeWithoutLasersOrWanderburgs) {
  const std::string sweeps = path("sweeps.txt");
  std::ofstream(sweeps) << "an older log\n";
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "3", "--ticks", "5", "--sweep-log", sweeps}));
  EXPECT_TRUE(fs::exists(sweeps));
  EXPECT_EQ(read_file_text(sweeps), "");
}

TEST_F(HeadlessRun, AMatchThatEndsStopsTheLoop) {
  // One tribe on a small island holds all of it once it has placed itself.
  write_map("rock", 24, 16);
  const std::string log = path("h.txt");
  ASSERT_TRUE(run({"--headless", "--map", "rock", "--bots", "1", "--nations", "0", "--ticks", "3000", "--report-every",
                   "1", "--hash-log", log}));
  const std::vector<std::string> hashes = lines_of(read_file_text(log));
  ASSERT_FALSE(hashes.empty());
  ASSERT_LT(hashes.size(), 3000u) << out;
  const u32 end = static_cast<u32>(hashes.size());
  // No report at the tick the match ended; the final header carries that tick.
  EXPECT_THAT(out, Not(HasSubstr(fmt::format("=== report at tick {} ", end))));
  EXPECT_THAT(out, HasSubstr(fmt::format("=== final report at tick {} ({}) ===\n", end, game_time(end))));
  EXPECT_THAT(out, ::testing::ContainsRegex(fmt::format("\nwinner: [A-Za-z ]+ [0-9]+ \\(by land\\) at tick {} \\({}\\) with "
                                                        "[0-9]+\\.[0-9]% of the land\nhash [0-9a-f]{{16}}\nwrote",
                                                        end, game_time(end))));
}

TEST_F(HeadlessRun, TheBellEndsTheMatchWithItsLeader) {
  // Tribes alone, so that no named nation takes the isle before the bell.
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--nations", "0", "--bots", "3", "--ticks", "3000", "--match-minutes", "1"}));
  EXPECT_THAT(out, HasSubstr("\n600 ticks in "));
  EXPECT_THAT(out, HasSubstr("\nending: match clock 1:00, hegemony clock off; 0 events\n"));
  EXPECT_THAT(out, ::testing::ContainsRegex("\nwinner: [A-Za-z]+ [A-Za-z]+ [0-9]+ \\(at the bell\\) at tick 600 \\(01:00\\) "
                                            "with [0-9]+\\.[0-9]% of the land\n"));
}

TEST_F(HeadlessRun, WithoutTicksAMatchWithABellPlaysToIt) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      // Past the usual 3000 ticks to the bell, reporting on the way.
      {{"--match-minutes", "6", "--report-every", "1000"},
       {"\n=== report at tick 3000 (05:00) ===\n", "\n3600 ticks in ", "(at the bell) at tick 3600 (06:00)"},
       {}},
      // --ticks still says how long the run is.
      {{"--match-minutes", "6", "--ticks", "100"}, {"\n100 ticks in "}, {"winner:"}},
      // Without a bell the run has its usual length.
      {{"--report-every", "3000"}, {"\n3000 ticks in "}, {"=== report at tick", "winner:"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--map", "isle", "--nations", "0", "--bots", "3"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = run(args);
    ASSERT_TRUE(r) << r.error().chained() << " " << ::testing::PrintToString(c.args);
    for (const std::string& p : c.present) EXPECT_THAT(out, HasSubstr(p)) << ::testing::PrintToString(c.args);
    for (const std::string& a : c.absent) EXPECT_THAT(out, Not(HasSubstr(a))) << ::testing::PrintToString(c.args);
  }
}

TEST_F(HeadlessRun, PerfReportAndItsLimits) {
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "3", "--ticks", "25", "--perf-every", "10"}));
  const std::vector<std::string> lines = lines_of(out);
  std::vector<std::string> perf, holding;
  for (const std::string& l : lines) {
    if (l.starts_with("perf   holding: "))
      holding.push_back(l);
    else if (l.starts_with("perf"))
      perf.push_back(l);
  }
  ASSERT_EQ(perf.size(), 5u) << out;
  // Each stretch's line is followed by what the run holds: its units, and no
  // queue sizes, since no seat's interface is driven.
  ASSERT_EQ(holding.size(), 3u) << out;
  for (const std::string& l : holding) EXPECT_THAT(l, MatchesRegex("perf   holding: units [0-9]+ \\([0-9]+ alive\\)")) << out;
  EXPECT_THAT(perf[0], MatchesRegex("perf 00:01 \\(tick 10\\): tick [0-9]+\\.[0-9]{2} ms mean, [0-9.]+ max; a second of "
                                    "play [0-9]+ ms; working set 300 MB \\(peak 320 MB\\), committed 200 MB"));
  EXPECT_THAT(perf[1], HasSubstr("perf 00:02 (tick 20): "));
  // The end closes the last stretch before the verdict.
  EXPECT_THAT(perf[2], HasSubstr("perf 00:02 (tick 25): "));
  EXPECT_THAT(perf[3], MatchesRegex("perf peak: working set 320 MB, committed 200 MB; the dearest stretch asks [0-9]+ ms "
                                    "of each second \\(10 ticks\\), so speed 1 holds"));
  EXPECT_EQ(perf[4], "perf memory: committed 200 MB after the first stretch, 200 MB after the last (+0 MB)");

  auto r = run({"--headless", "--map", "isle", "--bots", "3", "--ticks", "25", "--perf-every", "10", "--perf-limit-mb",
                "150"});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().chained(),
            "3 perf limit(s) broken: 200 MB committed at 00:01 (tick 10), past 150 MB; 200 MB committed at 00:02 (tick "
            "20), past 150 MB; 200 MB committed at 00:02 (tick 25), past 150 MB");
  EXPECT_THAT(out, HasSubstr("perf limit broken: 200 MB committed at 00:01 (tick 10), past 150 MB\n"));
  ASSERT_TRUE(run({"--headless", "--map", "isle", "--bots", "3", "--ticks", "25", "--perf-report", "--perf-limit-mb", "250"}));
  // --perf-report cuts stretches every 3000 ticks: only the end's stretch.
  EXPECT_THAT(out, HasSubstr("\nperf 00:02 (tick 25): "));
  EXPECT_THAT(out, HasSubstr("\nperf limits held\n"));
}

TEST(PerfHolding, ADrivenSeatAddsItsHudAndSoundQueuesThatHoldAnything) {
  // One feed line in the seat's HUD, two alarms and one busy voice in its sound
  // mixer: without a driven seat the label ends at the alive count.
  sim::Match match;
  HudDriver driver;
  driver.hud.messages.push_back(hud::FeedMessage{.text = "Borduria attacks you"});
  driver.seat_mixer.alarm_queue.resize(2);
  driver.seat_mixer.busy[audio::VoiceKey{}] = 4;
  EXPECT_EQ(perf_holding_text(match, nullptr), "units 0 (0 alive)");
  EXPECT_EQ(perf_holding_text(match, &driver), "units 0 (0 alive) feed 1, sound busy 1, sound alarm queue 2");
}

}  // namespace
}  // namespace wq::app::testing
