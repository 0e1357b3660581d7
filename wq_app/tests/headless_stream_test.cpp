// The headless run's files while the match runs: the hash log reaches the disk
// a second of play at a time, a stop asked for between two steps finishes the
// files, and a set-up that runs long says how it goes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <mutex>
#include <thread>

#include "wq_app/headless/hash_log_file.h"
#include "wq_app/headless/progress.h"
#include "wq_game/replay.h"
#include "wq_app/tests/headless_fixture.h"

namespace wq::app::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

class HeadlessStream : public HeadlessFixture {
 protected:
  HeadlessStream() { write_map("isle", 160, 100, {{"Orlan", {60, 50}}, {"Bastia", {100, 50}}}); }
  std::string path(const char* name) const { return (root() / name).string(); }
};

TEST_F(HeadlessStream, TheHashLogIsOnDiskUpToTheLastWholeSecondOfPlay) {
  const std::string log = path("h.txt");
  std::ofstream(log) << "an older log\n";
  // What the file holds when each report is printed: the report at tick 20
  // comes after the step that filled the second second.
  std::vector<usize> on_disk;
  HeadlessEnv e = env();
  e.print = [&](std::string_view text) {
    if (text.starts_with("=== report at tick ")) on_disk.push_back(lines_of(read_file_text(log)).size());
  };
  ASSERT_TRUE(headless_match(options_of({"--headless", "--map", "isle", "--bots", "3", "--ticks", "35", "--report-every",
                                         "10", "--hash-log", log}),
                             e));
  EXPECT_EQ(on_disk, (std::vector<usize>{10, 20, 30}));
  EXPECT_EQ(lines_of(read_file_text(log)).size(), 35u);
}

// A write the disk cuts short (here the file size limit, its signal ignored)
// is taken back: the log still ends on its last whole line, and the run ends
// with the cause.
TEST_F(HeadlessStream, AHashLogWriteCutShortIsTakenBackToTheLastWholeLine) {
  const std::string log = path("cut.txt");
  auto file = HashLogFile::open(log);
  ASSERT_TRUE(file);
  ASSERT_TRUE((*file)->start());
  for (u32 step = 1; step <= 10; ++step) ASSERT_TRUE((*file)->add(step, step));
  const usize whole = read_file_text(log).size();
  ASSERT_EQ(whole, 9u * 19 + 20) << "steps 1 to 10, each with sixteen digits";
  struct rlimit before {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  const auto signal_before = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit cut = before;
  cut.rlim_cur = whole + 50;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &cut), 0);
  Result<void> added;
  for (u32 step = 11; step <= 20 && added; ++step) added = (*file)->add(step, step);
  ::setrlimit(RLIMIT_FSIZE, &before);
  std::signal(SIGXFSZ, signal_before);
  ASSERT_FALSE(added);
  EXPECT_EQ(added.error().chained(), "writing the hash log " + log + ": File too large");
  EXPECT_EQ(read_file_text(log).size(), whole);
}

// A run holds the files it writes: a second run onto the same hash log or
// replay is refused with a sentence, and the first one's lines stay whole.
TEST_F(HeadlessStream, ASecondRunOntoAFileBeingWrittenIsRefused) {
  const std::string log = path("held.txt"), replay = path("held.jsonl");
  auto first_log = HashLogFile::open(log);
  ASSERT_TRUE(first_log);
  ASSERT_TRUE((*first_log)->start());
  ASSERT_TRUE((*first_log)->add(1, 0xab));
  ASSERT_TRUE((*first_log)->flush());
  auto first_replay = game::write_replay_file(replay, game::ReplayHeader{});
  ASSERT_TRUE(first_replay) << first_replay.error().chained();
  const std::string replay_before = read_file_text(replay);
  const struct {
    const char* option;
    std::string path;
    std::string refusal;
  } cases[] = {
      {"--hash-log", log,
       "--hash-log needs a regular file (or a path where one can be made), and " + log + " is being written by another run"},
      {"--record-replay", replay, replay + " is being written by another run"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    out.clear();
    const Result<void> r =
        headless_match(options_of({"--headless", "--map", "isle", "--bots", "3", "--ticks", "5", c.option, c.path}), env());
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().chained(), HasSubstr(c.refusal));
  }
  EXPECT_EQ(read_file_text(log), "1 00000000000000ab\n");
  EXPECT_EQ(read_file_text(replay), replay_before);
}

TEST_F(HeadlessStream, AStopBetweenStepsFinishesTheFilesWithoutTheReports) {
  const struct {
    int signal;
    u32 steps;  // played before the stop is seen
    const char* line;
  } cases[] = {{SIGTERM, 0, "stopped by SIGTERM at tick 0 (00:00)"}, {SIGINT, 7, "stopped by SIGINT at tick 7 (00:00)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const std::string log = path("h.txt"), replay = path("r.jsonl");
    HeadlessEnv e = env();
    u32 asked = 0;
    e.stop_signal = [&] { return asked++ == c.steps ? c.signal : 0; };
    out.clear();
    ASSERT_TRUE(headless_match(options_of({"--headless", "--map", "isle", "--bots", "3", "--ticks", "30", "--hash-log",
                                           log, "--record-replay", replay}),
                               e));
    EXPECT_EQ(out, fmt::format("map Isle 160x100 land {} nations 2\n{}\nwrote {} tick hashes to {}\nwrote a {}-tick "
                               "replay to {}\n",
                               sim::synthetic_map(160, 100).land_tiles, c.line, c.steps, log, c.steps, replay));
    EXPECT_EQ(lines_of(read_file_text(log)).size(), c.steps);
    EXPECT_THAT(read_file_text(replay), ::testing::EndsWith(fmt::format("{{\"kind\":\"end\",\"tick\":{}}}\n", c.steps)));
  }
}

TEST_F(HeadlessStream, ALongSetUpSaysHowItGoes) {
  std::mutex mutex;
  std::vector<std::string> said;
  HeadlessEnv e = env();
  e.progress = [&](std::string_view line) {
    const std::lock_guard lock(mutex);
    said.emplace_back(line);
  };
  const std::vector<std::string> args{"--headless", "--map", "isle", "--bots", "3", "--ticks", "2"};
  // A quick set-up says nothing.
  ASSERT_TRUE(headless_match(options_of(args), e));
  EXPECT_THAT(said, ::testing::IsEmpty());

  // One that takes longer than the first line's wait: a line every so often,
  // then the whole time.
  e.progress_first = e.progress_every = std::chrono::milliseconds(20);
  e.match_built = [] { std::this_thread::sleep_for(std::chrono::milliseconds(200)); };
  ASSERT_TRUE(headless_match(options_of(args), e));
  ASSERT_GE(said.size(), 2u);
  EXPECT_THAT(said.front(), ::testing::MatchesRegex("setting up the match: building the match on Isle with 3 bots, "
                                                    "[0-9]+ s so far"));
  EXPECT_THAT(said.back(), ::testing::MatchesRegex("the match is set up after [0-9]+ s"));
  EXPECT_THAT(out, Not(HasSubstr("setting up")));
}

// The lines of a set-up do not hang on their thread being given the processor:
// one that ran past its first wait has said its stage by the time it is done,
// one that ended sooner says nothing, even on a loaded machine.
TEST(SetUpLines, ALongSetUpHasSaidItsStageWhenItIsDone) {
  for (const bool long_enough : {false, true}) {
    SCOPED_TRACE(long_enough);
    std::mutex mutex;
    std::vector<std::string> said;
    const auto first = long_enough ? std::chrono::milliseconds(1) : std::chrono::hours(1);
    const auto began = std::chrono::steady_clock::now();
    SetUpProgress progress(
        [&](std::string_view line) {
          const std::lock_guard lock(mutex);
          said.emplace_back(line);
        },
        first, std::chrono::hours(1));
    progress.stage("building the match on Isle");
    if (long_enough)
      while (std::chrono::steady_clock::now() - began < std::chrono::milliseconds(2)) std::this_thread::yield();
    progress.done();
    if (!long_enough) {
      EXPECT_THAT(said, ::testing::IsEmpty());
      continue;
    }
    ASSERT_EQ(said.size(), 2u) << ::testing::PrintToString(said);
    EXPECT_THAT(said.front(), ::testing::MatchesRegex("setting up the match: (starting|building the match on Isle), "
                                                      "[0-9]+ s so far"));
    EXPECT_THAT(said.back(), ::testing::MatchesRegex("the match is set up after [0-9]+ s"));
  }
}

}  // namespace
}  // namespace wq::app::testing
