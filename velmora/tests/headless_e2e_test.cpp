// The headless match through the real executable: a bot match on a bundled
// map, its printed lines, its hash log, and how it ends on bad input; replay
// files that are not what a recording should be.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "velmora/tests/e2e_harness.h"

namespace {

using namespace velmora_e2e;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::string::size_type start = 0;
  while (start < text.size()) {
    std::string::size_type end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

// The lines without the report blocks (each from its "players " line to the
// end of its Wanderburg section), and how many blocks there were.
std::pair<std::vector<std::string>, std::size_t> without_report_blocks(const std::vector<std::string>& lines) {
  std::vector<std::string> rest;
  std::size_t blocks = 0;
  bool inside = false, tail = false;
  for (const std::string& l : lines) {
    if (!inside && l.starts_with("players ")) {
      inside = true;
      ++blocks;
    }
    // The Wanderburg section closes the block: its laser lines, then with any
    // hull seen its summary lines and a line per hull.
    if (tail && (l.starts_with("wanderburg ") || l.starts_with("  hull "))) continue;
    tail = false;
    if (!inside) rest.push_back(l);
    if (inside && l.starts_with("laser hostility: ")) {
      inside = false;
      tail = true;
    }
  }
  return {rest, blocks};
}

TEST(VelmoraHeadless, ABotMatchPrintsItsSummaryAndWritesTheSameHashLogTwice) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const std::string ticks = "120";
  std::vector<std::string> logs;
  for (int run = 0; run < 2; ++run) {
    const std::string log = (dir.path() / fmt::format("h{}.txt", run)).string();
    Outcome r = velmora({"--headless", "--map", "switzerland", "--bots", "20", "--seed", "7", "--ticks", ticks,
                         "--report-every", "100", "--hash-log", log, "--dev-report"},
                        env, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto [lines, blocks] = without_report_blocks(lines_of(r.out));
    EXPECT_EQ(blocks, 2u);
    const std::vector<std::string> hashes = lines_of(read_text(log));
    ASSERT_EQ(hashes.size(), 120u);
    for (std::size_t i = 0; i < hashes.size(); ++i)
      EXPECT_THAT(hashes[i], MatchesRegex(fmt::format("{} [0-9a-f]{{16}}", i + 1)));

    ASSERT_GE(lines.size(), 12u) << r.out;
    EXPECT_THAT(lines[0], MatchesRegex("map Switzerland [0-9]+x[0-9]+ land [0-9]+ nations [0-9]+"));
    EXPECT_EQ(lines[1], "=== report at tick 100 (00:10) ===");
    EXPECT_THAT(lines[2], ::testing::StartsWith("RAWNKPRICE report_tick=100 "));
    EXPECT_EQ(lines[3], "hash " + hashes[99].substr(4));
    EXPECT_EQ(lines[4], "=== final report at tick 120 (00:12) ===");
    EXPECT_THAT(lines[5], MatchesRegex("120 ticks in [0-9]+\\.[0-9]{2}s: mean [0-9]+\\.[0-9]{2} ms, max [0-9]+\\.[0-9]{2} "
                                       "ms, [0-9]+ ticks over 10 ms"));
    EXPECT_THAT(lines[6], MatchesRegex("phase max ms: ai [0-9]+\\.[0-9] economy .* diplomacy [0-9]+\\.[0-9]"));
    EXPECT_THAT(lines[7], MatchesRegex("phase mean ms: ai [0-9]+\\.[0-9]{3} economy .* diplomacy [0-9]+\\.[0-9]{3}"));
    EXPECT_THAT(lines[8], ::testing::StartsWith("realm choices: "));
    EXPECT_THAT(lines[lines.size() - 3], ::testing::StartsWith("RAWNKPRICE report_tick=120 "));
    // The final hash is the state after the last step, as the log's last line has it.
    EXPECT_EQ(lines[lines.size() - 2], "hash " + hashes.back().substr(4));
    EXPECT_EQ(lines.back(), "wrote 120 tick hashes to " + log);
    logs.push_back(read_text(log));
  }
  EXPECT_EQ(logs[0], logs[1]);
}

TEST(VelmoraHeadless, FailuresExitWithOne) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const std::string unwritable = (dir.path() / "no" / "such" / "h.txt").string();
  const Case cases[] = {
      {{"--map", "atlantis"}, "Error: there is no map called \"atlantis\" (the maps are "},
      {{"--map", "switzerland", "--ticks", "3", "--hash-log", unwritable},
       "Error: --hash-log needs a regular file (or a path where one can be made), and the folder " +
           (dir.path() / "no" / "such").string() + " of " + unwritable + " does not exist\n"},
      {{"--map", "switzerland", "--ticks", "3", "--perf-report", "--perf-limit-mb", "1"},
       "Error: 1 perf limit(s) broken: "},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--bots", "5"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = velmora(args, env, dir.path());
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(c.args) << r.out;
    EXPECT_THAT(r.err, HasSubstr(c.error));
    EXPECT_THAT(r.out, ::testing::Not(HasSubstr("wrote ")));
  }
}

// ---------------------------------------------------------------- files and output of a run

// A match on a small grid that goes on until it is stopped, writing its hash log
// and its recording into the folder; its report every ten ticks shows how far
// it got.
std::vector<std::string> run_until_stopped(const Folder& dir) {
  return {"--headless",      "--map",         "switzerland", "--res",      "16x",
          "--bots",          "10",            "--seed",      "3",          "--ticks",
          "1000000",         "--report-every", "10",         "--hash-log", (dir.path() / "h.txt").string(),
          "--record-replay", (dir.path() / "r.jsonl").string()};
}

// The hash log's lines, each checked whole ("step hash", the steps counted
// from 1); how many there are.
std::size_t whole_hash_lines(const std::string& text) {
  if (!text.empty()) {
    EXPECT_EQ(text.back(), '\n') << "the hash log ends inside a line";
  }
  const std::vector<std::string> lines = lines_of(text);
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_THAT(lines[i], MatchesRegex(fmt::format("{} [0-9a-f]{{16}}", i + 1)));
  return lines.size();
}

TEST(VelmoraHeadlessFiles, AStopSignalFinishesTheFilesAndEndsWith128PlusTheSignal) {
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    const Env env{{"VELMORA_ROOT", dir.path().string()}};
    Running run(VELMORA_EXE, run_until_stopped(dir), env, dir.path());
    ASSERT_TRUE(run.wait_for_out("=== report at tick 50 (", std::chrono::seconds(60))) << run.out();
    run.signal(c.signal);
    const Outcome r = run.wait(std::chrono::seconds(30));
    EXPECT_EQ(r.exit_code, 128 + c.signal) << r.err;
    std::smatch stop;
    ASSERT_TRUE(std::regex_search(r.out, stop, std::regex(fmt::format("\nstopped by {} at tick ([0-9]+) \\(", c.name))))
        << r.out;
    const std::string tick = stop[1];
    const fs::path log = dir.path() / "h.txt", replay = dir.path() / "r.jsonl";
    EXPECT_THAT(r.out, HasSubstr(fmt::format("\nwrote {} tick hashes to {}\nwrote a {}-tick replay to {}\n", tick,
                                             log.string(), tick, replay.string())));
    EXPECT_EQ(whole_hash_lines(read_text(log)), std::stoul(tick));
    EXPECT_THAT(read_text(replay), ::testing::EndsWith(fmt::format("{{\"kind\":\"end\",\"tick\":{}}}\n", tick)));
    // What was recorded plays back to the same hashes.
    const fs::path again = dir.path() / "again.txt";
    const Outcome back = velmora({"--headless", "--replay", replay.string(), "--hash-log", again.string()}, env, dir.path());
    EXPECT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(read_text(again), read_text(log));
  }
}

// A run given a limit on the size of its files (ulimit -f) meets it as a
// failed write: the run ends with the cause, and the hash log on its last
// whole line, never killed in the middle of one.
TEST(VelmoraHeadlessFiles, AFileSizeLimitEndsTheRunWithItsCauseAndWholeLines) {
  Folder dir;
  const fs::path log = dir.path() / "h.txt";
  // The maps are unpacked first, by a run without the limit.
  ASSERT_EQ(velmora({"--headless", "--map", "switzerland", "--res", "16x", "--bots", "2", "--ticks", "1"}, {}, dir.path())
                .exit_code,
            0);
  // 64 blocks of 512 bytes: the run's own log fits, 3000 lines of hashes do not.
  Running run("/bin/sh",
              {"-c", "ulimit -f 64; exec \"$0\" \"$@\"", VELMORA_EXE, "--headless", "--map", "switzerland", "--res",
               "16x", "--bots", "5", "--ticks", "3000", "--hash-log", log.string()},
              {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  const Outcome r = run.wait(std::chrono::seconds(120));
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_THAT(r.err, HasSubstr("Error: writing the hash log " + log.string() + "\n\nCaused by:\n    File too large\n"));
  const std::size_t lines = whole_hash_lines(read_text(log));
  EXPECT_GT(lines, 100u);
  EXPECT_LE(fs::file_size(log), 64u * 512u);
}

TEST(VelmoraHeadlessFiles, AKilledRunLeavesEveryWholeLineOfItsHashLogOnDisk) {
  Folder dir;
  Running run(VELMORA_EXE, run_until_stopped(dir), {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  ASSERT_TRUE(run.wait_for_out("=== report at tick 50 (", std::chrono::seconds(60))) << run.out();
  run.kill();
  EXPECT_EQ(run.wait().exit_code, 128 + SIGKILL);
  // Every step up to the report is on disk, and no line is cut.
  EXPECT_GE(whole_hash_lines(read_text(dir.path() / "h.txt")), 50u);
}

TEST(VelmoraHeadlessFiles, AHashLogThatIsNotARegularFileIsRefusedAtOnce) {
  Folder dir;
  const fs::path fifo = dir.path() / "fifo", folder = dir.path() / "folder";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directory(folder);
  const std::vector<std::string> match{"--headless", "--map", "switzerland", "--res", "16x", "--bots", "5", "--ticks", "5"};
  // The online client takes the same path before its match (the relay here
  // answers nobody: the refusal comes first).
  const std::vector<std::string> online{"--headless", "--relay", "ws://127.0.0.1:9"};
  const struct {
    std::vector<std::string> run;
    std::string path;
    const char* kind;
  } cases[] = {{match, fifo.string(), "a FIFO"},
               {match, folder.string(), "a folder"},
               {match, "/dev/null", "a character device"},
               {online, fifo.string(), "a FIFO"}};
  for (const auto& c : cases) {
    std::vector<std::string> args = c.run;
    args.insert(args.end(), {"--hash-log", c.path});
    Running run(VELMORA_EXE, args, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    const Outcome r = run.wait(std::chrono::seconds(20));
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(args);
    EXPECT_THAT(r.err, HasSubstr(fmt::format("Error: --hash-log needs a regular file (or a path where one can be made), "
                                             "and {} is {}\n",
                                             c.path, c.kind)));
    EXPECT_THAT(r.out, Not(HasSubstr("ticks in ")));
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(VelmoraHeadlessFiles, TheDefaultOutputIsThePlayersSummaryAndTheTalliesComeOnRequest) {
  Folder dir;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  const fs::path log = dir.path() / "h.txt", dev_log = dir.path() / "dev.txt";
  const std::vector<std::string> args{"--headless", "--map",   "switzerland",    "--res", "16x", "--bots",
                                      "10",         "--seed",  "7",              "--ticks", "200",
                                      "--report-every", "100"};
  std::vector<std::string> plain = args, dev = args;
  plain.insert(plain.end(), {"--hash-log", log.string()});
  dev.insert(dev.end(), {"--hash-log", dev_log.string(), "--dev-report"});
  const Outcome r = velmora(plain, env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The set-up, each report's standings and hash, the closing timing,
  // standings, choices, hash and the file: nothing else.
  const std::regex summary(
      "map .*|=== (final )?report at tick .*|players .*|  .*|hash [0-9a-f]{16}|[0-9]+ ticks in .*|phase (max|mean) ms: "
      ".*|realm choices: .*|wrote 200 tick hashes to .*");
  const std::vector<std::string> lines = lines_of(r.out);
  for (const std::string& l : lines) EXPECT_TRUE(std::regex_match(l, summary)) << l;
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("players "); }), 2);

  // The development tallies and audits on request; the match is the same.
  const Outcome d = velmora(dev, env, dir.path());
  ASSERT_EQ(d.exit_code, 0) << d.err;
  for (const char* tally : {"\nRAWNKPRICE report_tick=100 ", "\nair: ", "\nwanderburg: ", "\nspace firsts: ", "\npacts: "})
    EXPECT_THAT(d.out, HasSubstr(tally));
  EXPECT_EQ(read_text(dev_log), read_text(log));
  const std::size_t last_hash = r.out.rfind("\nhash ");
  ASSERT_NE(last_hash, std::string::npos);
  EXPECT_THAT(d.out, HasSubstr(r.out.substr(last_hash, 23)));
}

// A run records its replay; a second run plays it back and writes the same hash
// log, line for line; a recording that is missing ends the run with its path.
TEST(VelmoraHeadless, ARecordedMatchPlaysBackWithTheSameHashLog) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const std::string replay = (dir.path() / "r.jsonl").string();
  const std::string h1 = (dir.path() / "h1.txt").string(), h2 = (dir.path() / "h2.txt").string();
  Outcome r = velmora({"--headless", "--map", "switzerland", "--advised-human", "--ticks", "300", "--record-replay",
                       replay, "--hash-log", h1},
                      env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("\nwrote a 300-tick replay to " + replay + "\n"));
  r = velmora({"--headless", "--replay", replay, "--hash-log", h2}, env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, ContainsRegex("^map Switzerland [0-9]+x[0-9]+ land [0-9]+ nations [0-9]+\nreplaying " + replay +
                                   " \\(seed [0-9]+\\)\n"));
  EXPECT_EQ(lines_of(read_text(h2)).size(), 300u);
  EXPECT_EQ(read_text(h2), read_text(h1));

  const std::string missing = (dir.path() / "none.jsonl").string();
  r = velmora({"--headless", "--replay", missing}, env, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("Error: opening replay " + missing + "\n\nCaused by:\n    No such file or directory\n"));
  EXPECT_EQ(r.out, "");
}

TEST(VelmoraHeadless, AMatchClockEndsTheRunAtTheBellWithItsWinner) {
  Folder dir;
  // Tribes alone: no named nation takes the land before the bell.
  Outcome r = velmora({"--headless", "--map", "switzerland", "--nations", "0", "--bots", "20", "--match-minutes", "2",
                       "--ticks", "3000"},
                      {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("\n1200 ticks in "));
  EXPECT_THAT(r.out, HasSubstr("\nending: match clock 2:00, hegemony clock off; 1 events\n  01:00 the bell in 1 min; "));
  EXPECT_THAT(r.out, ContainsRegex("\nwinner: [A-Za-z ]+ [0-9]+ \\(at the bell\\) at tick 1200 \\(02:00\\) with "
                                   "[0-9]+\\.[0-9]% of the land\nhash [0-9a-f]{16}\n$"));
}

TEST(VelmoraHeadless, ADoomsdayMatchEndsAtItsBellOrAtTheClockGiven) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  // No --ticks: a match with a bell plays to it.
  // Tribes alone: no named nation takes the land before the bell; the advised
  // human, who builds as a nation does, does not hold a win's share by 8:00.
  const std::vector<std::string> base{"--headless", "--mode", "doomsday", "--map", "britannia", "--nations", "0",
                                      "--advised-human"};
  std::vector<std::string> eight = base;
  eight.insert(eight.end(), {"--match-minutes", "8"});
  Outcome r = velmora(eight, env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("\nmode Doomsday: the bell at 8:00\n"));
  EXPECT_THAT(r.out, HasSubstr("\n4800 ticks in "));
  EXPECT_THAT(r.out, ContainsRegex("\nwinner: [A-Za-z0-9 ]+ \\(at the bell\\) at tick 4800 \\(08:00\\)"));

  std::vector<std::string> one_minute = base;
  one_minute.insert(one_minute.end(), {"--match-minutes", "1"});
  r = velmora(one_minute, env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("\nmode Doomsday: the bell at 1:00\n"));
  EXPECT_THAT(r.out, ContainsRegex("\nwinner: [A-Za-z0-9 ]+ \\(at the bell\\) at tick 600 \\(01:00\\)"));

  // --ticks, when given, still ends the run.
  std::vector<std::string> short_run = base;
  short_run.insert(short_run.end(), {"--ticks", "300"});
  r = velmora(short_run, env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("\nmode Doomsday: the bell at 12:00\n"));
  EXPECT_THAT(r.out, HasSubstr("\n300 ticks in "));
  EXPECT_THAT(r.out, Not(HasSubstr("\nwinner: ")));
}

TEST(VelmoraHeadless, PerfReportOnTheRealProcess) {
  Folder dir;
  Outcome r = velmora({"--headless", "--map", "switzerland", "--bots", "5", "--ticks", "20", "--perf-every", "10"},
                      {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The memory figures come from the process's own counters.
  EXPECT_THAT(r.out, ContainsRegex("\nperf 00:01 \\(tick 10\\): tick [0-9]+\\.[0-9]{2} ms mean, [0-9.]+ max; .*working "
                                   "set [1-9][0-9]* MB \\(peak [1-9][0-9]* MB\\), committed [0-9]+ MB\n"));
  EXPECT_THAT(r.out, HasSubstr("\nperf peak: working set "));
}

}  // namespace

namespace {

// The first line of each section of a report block, in block order.
const std::vector<std::string> BLOCK_SECTIONS{
    "players ", "land held: ", "encircled: ", "units by kind: ", "trains: ", "research: ", "labs: ", "orbit now: ",
    "space: ", "nuclear: ", "air: ", "air focus: ", "air fronts: ", "air stock: ", "air idle: ", "airlift: ", "boats: ",
    "gold earned (world): ", "gold spent by kind: ", "saving goals: ", "gold in hand: ", "city levels held: ",
    "nuke launches by kind: ", "nuke fates by kind: ", "bombs' toll: ", "nuke bursts by kind: ",
    "nuke bursts per target: ", "MIRV splits ", "MIRV rains: ", "SAM shots by target kind: ", "sam: ", "warships: ",
    "navy guard: ", "troop trains: ", "attacks: ", "propaganda beams: ", "combat shape: ", "laser runs: ",
    "runs called off: ", "designated runs: ", "craft aims lapsed: ", "craft strikes after 20:00: ", "nation retreats: ",
    "nation alliances broken: ", "airports resting under SAM fire: ", "nation embargoes on a laser's target: ",
    "nation bombs by ready SAM discs crossed: ", "nation SAMs built: ",
    "land within 90 tiles of 1+/2+ own level-2 ASAT SAMs: ", "wanderburg: ", "wanderburg losses: ",
    "wanderburg claims: ", "wanderburg retakes tried: ", "wanderburg strikes: ", "satellite lasers: ",
    "wanderburg lasers: ", "laser structures: ", "laser hostility: "};

// Checks that `lines` from `at` hold one report block with its sections in
// order; gives the line after it.
std::size_t expect_block(const std::vector<std::string>& lines, std::size_t at) {
  for (const std::string& prefix : BLOCK_SECTIONS) {
    while (at < lines.size() && !lines[at].starts_with(prefix)) {
      // Between two section lines only the block's own rows may stand.
      EXPECT_TRUE(lines[at].starts_with("  ") || lines[at].starts_with("air idle ") ||
                  lines[at].starts_with("propaganda beams: ") || lines[at].starts_with("income a minute"))
          << "line " << at << ": " << lines[at];
      if (lines[at].starts_with("players ") || lines[at].starts_with("=== ")) return lines.size();
      ++at;
    }
    EXPECT_LT(at, lines.size()) << "no \"" << prefix << "\" line";
    if (at >= lines.size()) return at;
    ++at;
  }
  // With any hull seen, the Wanderburg section goes on with its summary lines and a line per hull.
  while (at < lines.size() && (lines[at].starts_with("wanderburg ") || lines[at].starts_with("  hull "))) ++at;
  return at;
}

// The run's text without its timing lines.
std::string without_timing(const std::string& out) {
  std::string kept;
  for (const std::string& l : lines_of(out)) {
    if (l.find(" ticks in ") != std::string::npos || l.starts_with("phase m")) continue;
    kept += l + "\n";
  }
  return kept;
}

// The census lines of a run with cultures on: the first and last key of the set.
constexpr std::string_view CENSUS_FIRST = "USA_AIR_FIELD ";
constexpr std::string_view CENSUS_LAST = "GREEK_WARSHIPS ";

// Checks that the census set starts at `at`; gives the line after it.
std::size_t expect_census_set(const std::vector<std::string>& lines, std::size_t at, unsigned tick) {
  EXPECT_LT(at, lines.size());
  if (at >= lines.size()) return at;
  EXPECT_THAT(lines[at], ::testing::StartsWith(fmt::format("{}schema=1 t={} ", CENSUS_FIRST, tick)));
  std::size_t count = 0;
  while (at < lines.size() && !lines[at].starts_with(CENSUS_LAST)) {
    EXPECT_THAT(lines[at], MatchesRegex("[A-Z_]+ .*t=[0-9]+ .*")) << "line " << at;
    ++at;
    ++count;
  }
  EXPECT_EQ(count, 2u + 1u + 6u + 7u + 7u + 1u + 7u) << "the census set's lines before its Greek line";
  return at + 1;
}

void expect_report_frame(const std::string& out, const std::vector<unsigned>& report_ticks, unsigned final_tick,
                         bool census = false) {
  const std::vector<std::string> lines = lines_of(out);
  std::size_t at = 1;
  for (const unsigned tick : report_ticks) {
    ASSERT_LT(at, lines.size());
    EXPECT_THAT(lines[at], MatchesRegex(fmt::format("=== report at tick {} \\([0-9]{{2}}:[0-9]{{2}}\\) ===", tick)));
    at = expect_block(lines, at + 1);
    if (census) at = expect_census_set(lines, at, tick);
    // The warhead price lines follow the block.
    ASSERT_LT(at, lines.size());
    EXPECT_THAT(lines[at], ::testing::StartsWith(fmt::format("RAWNKPRICE report_tick={} ", tick)));
    while (at < lines.size() && lines[at].starts_with("RAWN")) ++at;
    ASSERT_LT(at, lines.size());
    EXPECT_THAT(lines[at], MatchesRegex("hash [0-9a-f]{16}"));
    ++at;
  }
  ASSERT_LT(at + 3, lines.size());
  EXPECT_THAT(lines[at], MatchesRegex(fmt::format("=== final report at tick {} .*", final_tick)));
  at = expect_block(lines, at + 4);
  if (census) {
    // The North Korea census's two JSON lines close the final block.
    ASSERT_LT(at + 1, lines.size());
    EXPECT_THAT(lines[at], ::testing::StartsWith("NK_S08_JSON {\"discount_share_all\":"));
    EXPECT_THAT(lines[at + 1], ::testing::StartsWith("NK_S08_DETAILS_JSON {\"by_kind\":"));
    at += 2;
  }
  ASSERT_LT(at, lines.size());
  EXPECT_THAT(lines[at], ::testing::StartsWith("realm choices: "));
  // The airlift census (a line per drop after its first line) and the space lines, in this order.
  std::vector<std::string> end_lines{"airlift census: ",      "airlift census summary: ",
                                     "airlift census nations on the air road and the USA: ",
                                     "wars: ",                "pacts: ",
                                     "mode ai: ",             "space firsts: ",        "space strikes: ",
                                     "space ground: ",        "space waits: ",
                                     "space jams: ",          "space realms: "};
  if (census) {
    // The culture report, the census set once more, and the horse line with the planned ticks.
    for (const std::string_view l : {"cultures: on, ", "  culture          realms", "USA_AIR_FIELD ", "GREEK_WARSHIPS "})
      end_lines.emplace_back(l);
    end_lines.push_back(fmt::format("HORSE_CENSUS schema=1 t={} planned={} ", final_tick, final_tick));
  }
  end_lines.emplace_back("RAWNKPRICE report_tick=");
  std::size_t next = 0;
  for (std::size_t i = at + 1; i < lines.size() && next < end_lines.size(); ++i) {
    if (lines[i].starts_with(end_lines[next])) ++next;
  }
  EXPECT_EQ(next, end_lines.size()) << "end lines out of order; missing \"" << end_lines[std::min(next, end_lines.size() - 1)] << "\"";
  // The end lines: the air on station (when wings are on station) before the final hash.
  for (++at; at + 1 < lines.size(); ++at) {
    EXPECT_FALSE(lines[at].starts_with("players ") || lines[at].starts_with("=== ")) << lines[at];
    if (lines[at].starts_with("air on station at tick ")) {
      EXPECT_THAT(lines[at], MatchesRegex(fmt::format("air on station at tick {}: .+ over .+ [0-9]+", final_tick)));
    }
  }
  EXPECT_THAT(lines.back(), MatchesRegex("hash [0-9a-f]{16}"));
}

}  // namespace

TEST(VelmoraHeadless, ReportBlocksComeInOrderAndAreTheSameTwice) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  std::vector<std::string> texts;
  for (int run = 0; run < 2; ++run) {
    Outcome r = velmora({"--headless", "--map", "switzerland", "--bots", "20", "--nations", "10", "--seed", "7",
                         "--ticks", "3000", "--report-every", "600", "--cultures", "on", "--dev-report"},
                        env, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The cultures' set-up lines come before the first report.
    const std::size_t first = r.out.find("=== report at tick 600");
    ASSERT_NE(first, std::string::npos);
    expect_report_frame("map\n" + r.out.substr(first), {600, 1200, 1800, 2400}, 3000, true);
    texts.push_back(without_timing(r.out));
  }
  EXPECT_EQ(texts[0], texts[1]);

  Outcome europe = velmora({"--headless", "--map", "europe", "--cultures", "on", "--seed", "7", "--ticks", "1200",
                            "--report-every", "600", "--dev-report"},
                           env, dir.path());
  ASSERT_EQ(europe.exit_code, 0) << europe.err;
  // The cultures' set-up lines come before the first report.
  const std::size_t first = europe.out.find("=== report at tick 600");
  ASSERT_NE(first, std::string::npos);
  expect_report_frame("map\n" + europe.out.substr(first), {600}, 1200, true);
}

// Each mode's run prints its check lines and its mode-AI row, in the order of
// the end of the run: the Pass, the snow, the tour, doomsday, then the wars,
// pacts and mode-AI lines.
TEST(VelmoraHeadless, EachModePrintsItsChecksAndItsModeAiRow) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> lines;  // prefixes, in order
  };
  const std::vector<Case> cases{
      {{"--mode", "flag", "--map", "switzerland"},
       {"pass: ", "pass: changed hands ", "pass: the Wardens ", "pass clocks: ", "wars: ", "pacts: ",
        "mode ai: capture the flag: "}},
      {{"--mode", "whiteout", "--map", "greece"},
       {"snow: eye ", "snow: ", "snow: put out ", "snow: out by fighting: ", "snow: troops lost ", "wars: ", "pacts: ",
        "mode ai: whiteout: "}},
      {{"--mode", "tour", "--map", "switzerland"}, {"tour: route ", "tour: ", "wars: ", "pacts: ", "mode ai: tour: "}},
      {{"--mode", "doomsday"},
       {"doomsday: ", "doomsday: launches refused in the last 15 s: ", "wars: ", "pacts: ", "mode ai: doomsday: "}},
      {{"--hegemony"}, {"wars: ", "pacts: ", "mode ai: hegemony: clocks "}},
      {{"--vs-ai"}, {"wars: ", "pacts: ", "mode ai: humans vs ai: "}},
      {{"--teams", "2"}, {"wars: ", "pacts: ", "mode ai: teams: "}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--headless", "--nations", "8", "--seed", "7", "--ticks", "1300", "--dev-report"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome r = velmora(args, env, dir.path());
    ASSERT_EQ(r.exit_code, 0) << fmt::format("{}", fmt::join(c.args, " ")) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    // The closing report block ends with its Wanderburg section, the sides
    // follow; the mode's lines, then the space lines after the mode-AI row.
    std::vector<std::string> expected{"players ", "wanderburg: ", "realm choices: "};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    expected.insert(expected.end(), {"space firsts: ", "space realms: "});
    std::size_t next = 0;
    for (const std::string& l : lines) {
      if (next < expected.size() && l.starts_with(expected[next])) ++next;
    }
    EXPECT_EQ(next, expected.size()) << fmt::format("{}", fmt::join(c.args, " ")) << ": missing \""
                                     << expected[std::min(next, expected.size() - 1)] << "\"\n"
                                     << r.out;
    const auto mode_rows = std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("mode ai: "); });
    EXPECT_EQ(mode_rows, 1) << fmt::format("{}", fmt::join(c.args, " "));
  }
}

// A Neighbours run checks every invader turn against the outsiders' receipts
// (a missing or wrong one would end it with exit 1), narrates the invasion from
// the set-up lines to the warnings, arrivals and kits and the minute lines (the
// neighbours take the whole land within the first minutes), and closes with its account and census lines and one census pair per outsider:
// the five neighbours that come through Switzerland's doors.
TEST(VelmoraHeadless, ANeighboursRunChecksTheInvadersReceiptsAndNarratesTheInvasion) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  Outcome r = velmora({"--headless", "--mode", "neighbours", "--map", "switzerlandneighbours", "--res", "16x",
                       "--arrival-secs", "30", "--seed", "7", "--ticks", "1300", "--dev-report"},
                      env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<std::string> lines = lines_of(r.out);
  const std::vector<std::string> in_order{
      "the neighbours come at 0:30 (Germany ", "0:00: Germany warned: it comes at 0:30 through ",
      "0:30: Germany arrived: ",               "0:30: Germany's kit: ",
      "1:00: Germany ",                        "1:00: the strongest realm, ",
      "neighbours: Germany standing: ",
      "neighbours: the biggest realm, ",       "neighbours: together at their most ",
      "neighbours: the end at ",               "neighbours aim census: source_observed=1 ",
      "neighbours census: end=fell ",          "invasion census: Germany=came:0.50,",
      "invader: ",                             "invaders match: end=fell@",
  };
  std::size_t next = 0;
  for (const std::string& l : lines) {
    if (next < in_order.size() && l.starts_with(in_order[next])) ++next;
  }
  EXPECT_EQ(next, in_order.size()) << "missing \"" << in_order[std::min(next, in_order.size() - 1)] << "\"\n" << r.out;
  std::vector<std::string> invaders;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i].starts_with("invader: ")) continue;
    invaders.push_back(lines[i].substr(9, lines[i].find(' ', 9) - 9));
    ASSERT_LT(i + 1, lines.size());
    EXPECT_THAT(lines[i + 1], ::testing::StartsWith("invader flow: " + invaders.back() + " army="));
    EXPECT_THAT(lines[i + 1], ::testing::HasSubstr(" source_observed=true "));
  }
  EXPECT_THAT(invaders, ::testing::UnorderedElementsAre("Germany", "France", "Italy", "Austria", "Liechtenstein")) << r.out;
}

// ---------------------------------------------------------------- replay files from outside

// What is not a regular file is refused at once with a sentence: a pipe would
// block the read for ever, /dev/zero would fill the memory. A run that hangs is
// killed at the limit, so a fault shows as a failure, not as a stuck test.
TEST(VelmoraReplayFiles, WhatIsNotARegularFileIsRefusedAtOnce) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const fs::path fifo = dir.path() / "pipe.replay";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {fifo.string(), std::string("/dev/zero")}) {
    Outcome r = Running(VELMORA_EXE, {"--headless", "--replay", path}, env, dir.path()).wait(std::chrono::seconds(20));
    EXPECT_EQ(r.exit_code, 1) << path << "\n" << r.err;
    EXPECT_THAT(r.err, HasSubstr("Error: opening replay " + path + "\n\nCaused by:\n    not a regular file\n")) << path;
    EXPECT_EQ(r.out, "") << path;
  }
}

// A recording whose writing stopped partway (a full disk): it plays up to its
// last whole line and says where it stopped; a write that fails names its file.
TEST(VelmoraReplayFiles, ARecordingCutShortPlaysAndAFailedWriteNamesItsFile) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const std::string replay = (dir.path() / "r.replay").string(), hashes = (dir.path() / "h.txt").string();
  Outcome r = velmora({"--headless", "--map", "switzerland", "--res", "16x", "--advised-human", "--ticks", "200",
                       "--record-replay", replay},
                      env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // Cut inside the last tick line, as a full disk leaves it: no end line, no line end.
  std::string text = read_text(replay);
  const std::size_t end_line = text.rfind("{\"kind\":\"end\"");
  ASSERT_NE(end_line, std::string::npos);
  text.resize(end_line - 1);
  const std::size_t last = text.rfind('\n') + 1;
  const std::size_t line_number = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  text.resize(last + (text.size() - last) / 2);
  {
    std::ofstream out(replay, std::ios::binary | std::ios::trunc);
    out << text;
  }
  r = velmora({"--headless", "--replay", replay, "--hash-log", hashes}, env, dir.path());
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_THAT(r.out, ContainsRegex(fmt::format("\n{} line {} was cut off partway through its writing: the replay "
                                               "plays up to the line before it, [0-9]+ ticks\n",
                                               replay, line_number)));
  EXPECT_GT(lines_of(read_text(hashes)).size(), 100u);

  // A device is no recording's file: refused before the match, and left as it is.
  r = velmora({"--headless", "--map", "switzerland", "--res", "16x", "--advised-human", "--ticks", "50",
               "--record-replay", "/dev/full"},
              env, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("Error: --record-replay needs a regular file (or a path where one can be made), and "
                               "/dev/full is a character device\n"));
  EXPECT_TRUE(fs::is_character_file("/dev/full"));
}

namespace {

// The run's lines, and whether a line starting with each prefix comes, in this order.
bool holds_in_order(const std::vector<std::string>& lines, const std::vector<std::string>& prefixes) {
  std::size_t at = 0;
  for (const std::string& l : lines)
    if (at < prefixes.size() && l.starts_with(prefixes[at])) ++at;
  return at == prefixes.size();
}

}  // namespace

TEST(VelmoraPlaytest, BothExperimentsAndTheHudLogPrintTheSameTwice) {
  Folder dir;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  const std::vector<std::string> args{"--playtest", "--map",    "switzerland", "--res",     "16x",       "--ticks",
                                      "600",        "--hash-log", "p.txt",     "--hud-log", "h.txt",     "--hud-at",
                                      "300 x",      "--hud-at", "400 retaliate", "--hud-at", "500 ring Attack"};
  std::vector<std::string> outs;
  for (int run = 0; run < 2; ++run) {
    Outcome r = velmora(args, env, dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("    formula with "); }), 6);
    EXPECT_TRUE(holds_in_order(lines, {"== Experiment 1: defense posts (synthetic island, attacker 300k vs defender 60k)",
                                       "    posts at []; front ", "    formula with 0 posts: attacker loses 10.6/tile",
                                       "    t=  20 attack troops ",
                                       // The defender falls whole at 6.3 s and the match is won: the measure ends there.
                                       "    t=  63 attack troops ",
                                       "  posts 0: attack of 150K ended after 6.3s, took 5974 tiles (100% of the defender)",
                                       "    posts at [(",
                                       "  posts 3: attack of 150K ", "== Experiment 2: scripted human on switzerland (4x)",
                                       "  spawned at (", "     61s: tiles ", "  hash ", "  wrote 600 tick hashes to p.txt",
                                       "air idle: ", "  realm deaths told: ", "  sounds started, by clip: ",
                                       "  hud log for Tester (seat 1) over 1.0 minutes", "  lines pushed: ",
                                       "  alarm rows: ", "  inputs: X pressed 1, retaliate pressed 1, rings opened 1 ",
                                       "  sounds started: ", "  wrote the HUD log to h.txt", "  built: ", "  boats sent ",
                                       "  refusals: ", "  final rank "}))
        << r.out;
    const std::string log = read_text(dir.path() / "h.txt");
    for (const char* entry : {"t300 INPUT X ", "t400 INPUT retaliate ", "t500 INPUT ring opened at (", " ROWS 0 · none",
                              " GOAL LAND ", " SOUND play "})
      EXPECT_THAT(log, HasSubstr(entry));
    EXPECT_EQ(lines_of(read_text(dir.path() / "p.txt")).size(), 600u);
    outs.push_back(r.out);
  }
  EXPECT_EQ(outs[0], outs[1]);

  // A headless match logs its first seat the same way.
  std::vector<std::string> logs;
  for (int run = 0; run < 2; ++run) {
    Outcome r = velmora({"--headless", "--map", "switzerland", "--res", "16x", "--ticks", "600", "--hud-log", "h2.txt"}, env,
                        dir.path());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> lines = lines_of(r.out);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_THAT(lines[lines.size() - 2], MatchesRegex("  sounds started: [0-9]+"));
    EXPECT_EQ(lines.back(), "  wrote the HUD log to h2.txt");
    logs.push_back(read_text(dir.path() / "h2.txt"));
    EXPECT_THAT(logs.back(), HasSubstr("t1 ROWS 0 · none\n"));
  }
  EXPECT_EQ(logs[0], logs[1]);
}

TEST(VelmoraPlaytest, FailuresEndWithTheirSentenceAfterTheLinesPrintedSoFar) {
  Folder dir;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  Outcome r = velmora({"--playtest", "--map", "switzerland", "--res", "16x", "--ticks", "5", "--playtest-policy", "hide"}, env,
                      dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.out, HasSubstr("  spawned at ("));
  EXPECT_THAT(r.err, HasSubstr("Error: --playtest-policy: unknown policy hide (ask-allies, defend, defend-ask)"));
  r = velmora({"--headless", "--map", "switzerland", "--res", "16x", "--ticks", "5", "--hud-log", "h.txt", "--hud-at", "12 jump"},
              env, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("Error: hud script: \"12 jump\": the input is X, retaliate or ring [WEDGE]"));
}
