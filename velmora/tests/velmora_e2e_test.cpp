// The real executable, started as a player or a script starts it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "velmora/tests/e2e_harness.h"
#include "version.h"

namespace {

using namespace velmora_e2e;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

const std::string VERSION_LINE =
    fmt::format("Velmora {} ({}{})\n", VELMORA_VERSION, VELMORA_COMMIT, VELMORA_MODIFIED ? ", modified" : "");

// What a shell command printed, or nothing when it failed.
std::optional<std::string> command_output(const std::string& command) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  return pclose(pipe) == 0 ? std::optional(out) : std::nullopt;
}

TEST(VelmoraE2E, VersionAndHelp) {
  Folder dir;
  for (const char* v : {"--version", "-V"}) {
    Outcome r = velmora({v, "--bots", "x"}, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, VERSION_LINE);
  }
  // The build's commit is that of the sources as they are now, not of the build
  // folder's first configure, and a change to a tracked file says so.
  const std::string git = fmt::format("git -C '{}' ", WQ_SOURCE_DIR);
  if (const auto head = command_output(git + "rev-parse --short=7 HEAD 2>/dev/null")) {
    EXPECT_EQ(head->substr(0, 7), VELMORA_COMMIT);
    const auto changes = command_output(git + "status --porcelain --untracked-files=no");
    ASSERT_TRUE(changes);
    EXPECT_EQ(VELMORA_MODIFIED != 0, !changes->empty()) << *changes;
  }
  for (const char* h : {"--help", "-h"}) {
    Outcome r = velmora({h}, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_THAT(r.out, StartsWith("wq_app \xE2\x80\x94 "));
    EXPECT_THAT(r.out, HasSubstr("\n  --hash-log FILE "));
    EXPECT_THAT(r.out, ::testing::EndsWith("its land floor can require more.\n\n"));
    EXPECT_THAT(r.err, Not(HasSubstr("Error")));
  }
}

TEST(VelmoraE2E, RefusedArgumentsExitWithOne) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--bots", "-5"}, "Error: --bots takes a whole number from 0 to 4294967295, not -5\n"},
      {{"--seed", "1.5"}, "Error: --seed takes a whole number from 0 to 18446744073709551615, not 1.5\n"},
      {{"--headless", "--ticks", "1000000000000"},
       "Error: --ticks takes a whole number from 0 to 4294967295, not 1000000000000\n"},
      {{"--bots", ""}, "Error: --bots takes a whole number from 0 to 4294967295, not an empty value\n"},
      {{"--headless", "--replay", dir.path().string()},
       "Error: --replay " + dir.path().string() + ": is a folder, not a replay file\n"},
      {{"--headless", "--capture", "c.png"}, "Error: --capture draws the window's game offscreen; drop --headless\n"},
      {{"--start-at", "3"}, "Error: --join-lobby, --create-lobby and --start-at go with --relay\n"},
      {{"--bots"}, "Error: --bots needs a value\n"},
      {{"--res", "4X"}, "Error: unknown resolution 4X\n"},
      {{"--mode", "flag", "--teams", "2"}, "Error: --teams 2 in Capture the flag: Coming in a later version\n"},
      {{"--story-skip"}, "Error: --story-skip: this build has no campaign"},
      {{"--headless", "--campaign", "ch1"}, "Error: no campaign mission \"ch1\"\n"},
      {{"--story-demo", "poster"},
       "Error: --story-demo goes with --capture and --hud: its samples are drawn over the capture's match\n"},
      {{"--showcase"}, "Error: the showcase (--showcase) is not available in this build yet\n"},
  };
  const auto count = [](const std::string& text, const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
    return n;
  };
  const std::string stopped = "ERROR wq_app::windowed] the game stopped: ";
  for (const auto& c : cases) {
    Outcome r = velmora(c.args, env, dir.path());
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(c.args);
    EXPECT_THAT(r.err, HasSubstr(c.error));
    // Standard error shows the error once; the log file keeps its line.
    EXPECT_EQ(count(r.err, "Error: "), 1u) << r.err;
    EXPECT_THAT(r.err, Not(HasSubstr(stopped)));
    EXPECT_THAT(read_text(dir.path() / "logs" / "Velmora.log"), HasSubstr(stopped));
    EXPECT_EQ(r.out, "");
  }
  // The error and one line on the help, not the help itself.
  Outcome unknown = velmora({"--bots=5"}, env, dir.path());
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_THAT(unknown.err,
              ::testing::EndsWith("Error: unknown option --bots=5\nRun with --help to see every option.\n"));
  EXPECT_EQ(count(unknown.err, "\n  --hash-log FILE "), 0u);
  EXPECT_EQ(count(unknown.err, "unknown option --bots=5"), 1u);
  EXPECT_THAT(read_text(dir.path() / "logs" / "Velmora.log"), HasSubstr(stopped + "unknown option --bots=5\n"));
}

// Two options that name one file: refused before the run starts, so the
// recording is still whole.
TEST(VelmoraE2E, OneFileUnderTwoOptionsIsRefusedAndKept) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const fs::path recording = dir.path() / "r.jsonl";
  const std::vector<std::string> play{"--headless", "--map", "switzerland", "--res", "16x", "--ticks", "20"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.begin(), play.begin(), play.end());
    return more;
  };
  ASSERT_EQ(velmora(with({"--record-replay", recording.string()}), env, dir.path()).exit_code, 0);
  const std::string recorded = read_text(recording);
  ASSERT_FALSE(recorded.empty());
  fs::create_symlink(recording, dir.path() / "link.jsonl");
  const fs::path log = dir.path() / "h.log";
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"--replay", recording.string(), "--hash-log", (dir.path() / "link.jsonl").string()},
       "--replay " + recording.string() + " and --hash-log " + (dir.path() / "link.jsonl").string()},
      {{"--record-replay", log.string(), "--hash-log", log.string()},
       "--record-replay " + log.string() + " and --hash-log " + log.string()},
      {{"--sweep-log", log.string(), "--hash-log", log.string()},
       "--sweep-log " + log.string() + " and --hash-log " + log.string()},
  };
  for (const auto& c : cases) {
    Outcome r = velmora(with(c.args), env, dir.path());
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(c.args);
    EXPECT_THAT(r.err,
                HasSubstr("Error: " + c.error + " are one file, and the run writes it: give each its own file\n"));
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(read_text(recording), recorded);
  EXPECT_FALSE(fs::exists(log));
}

// Output that cannot be written (a full disk) fails the run, on standard error.
TEST(VelmoraE2E, AFailedWriteOfTheOutputFailsTheRun) {
  Folder dir;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"> /dev/full", "--help"}, "Error: could not write the help to standard output: No space left on device\n"},
      {{"> /dev/full", "--version"}, "Error: could not write the version to standard output: No space left on device\n"},
      {{"> /dev/full", "--headless", "--map", "switzerland", "--res", "16x", "--ticks", "5"},
       "Error: the run's output could not be written to standard output\n"},
      // Standard output closed: the report goes nowhere else (not into the log).
      {{">&-", "--headless", "--map", "switzerland", "--res", "16x", "--ticks", "5"},
       "Error: the run's output could not be written to standard output\n"},
      {{">&-", "--version"}, "Error: could not write the version to standard output: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{"-c", "exec \"$0\" \"$@\" " + c.args[0], VELMORA_EXE};
    args.insert(args.end(), c.args.begin() + 1, c.args.end());
    Outcome r = Running("/bin/sh", args, env, dir.path()).wait();
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(c.args);
    EXPECT_THAT(r.err, ::testing::EndsWith(c.error)) << ::testing::PrintToString(c.args);
    EXPECT_THAT(read_text(dir.path() / "logs" / "Velmora.log"), Not(HasSubstr("map Switzerland")))
        << ::testing::PrintToString(c.args);
  }
  // The same run into a file that takes it succeeds.
  const Outcome kept = velmora({"--headless", "--map", "switzerland", "--res", "16x", "--ticks", "5"}, env, dir.path());
  EXPECT_EQ(kept.exit_code, 0);
}

// Memory that runs out ends the run with one sentence naming what it was for,
// in the log and on standard error, exit code 1, the recording closed as far as
// it got.
TEST(VelmoraE2E, OutOfMemoryEndsTheRunWithASentence) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer reserves more address space than the limit leaves";
#endif
  Folder dir;
  const Env env{{"VELMORA_ROOT", dir.path().string()}};
  const fs::path recording = dir.path() / "r.replay";
  const std::vector<std::string> args{"-c", "ulimit -v 300000; exec \"$0\" \"$@\"", VELMORA_EXE, "--headless",
                                      "--map", "world", "--ticks", "5", "--record-replay", recording.string()};
  Outcome r = Running("/bin/sh", args, env, dir.path()).wait();
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, ::testing::ContainsRegex(
                         "Error: out of memory while (loading the map world|building the match on World with 30 bots)\n$"));
  EXPECT_THAT(read_text(dir.path() / "logs" / "Velmora.log"),
              HasSubstr("ERROR wq_app::windowed] the game stopped: out of memory while "));
  if (fs::exists(recording)) {
    EXPECT_THAT(read_text(recording), ::testing::StartsWith("{\"floats\":"));
  }
}

TEST(VelmoraE2E, LogFileAndItsRotation) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  const fs::path logs = dir.path() / "logs";
  for (int run = 0; run < 4; ++run) {
    Outcome r = velmora({"--name", fmt::format("run{}", run), "--bots", "x"}, env, dir.path());
    EXPECT_EQ(r.exit_code, 1);
  }
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(logs)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Velmora.1.log", "Velmora.2.log", "Velmora.log"}));
  std::string log = read_text(logs / "Velmora.log");
  EXPECT_THAT(log, ::testing::ContainsRegex("^\\[[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}Z INFO  "
                                            "wq_app::windowed\\] Velmora [0-9.]+ \\([0-9a-f]{7}(, modified)?\\)\n"));
  EXPECT_THAT(log, HasSubstr("ERROR wq_app::windowed] the game stopped: --bots takes a whole number from 0 to "
                             "4294967295, not x\n"));
  // The file holds what standard error showed of the log; its last line, the
  // end-of-run report, is the "Error:" line there.
  Outcome last = velmora({"--bots", "y"}, env, dir.path());
  log = read_text(logs / "Velmora.log");
  const std::size_t last_line = log.rfind('\n', log.size() - 2);
  ASSERT_NE(last_line, std::string::npos);
  EXPECT_THAT(log.substr(last_line + 1), HasSubstr("ERROR wq_app::windowed] the game stopped: --bots takes"));
  EXPECT_THAT(last.err, StartsWith(log.substr(0, last_line + 1)));
  EXPECT_THAT(last.err, ::testing::EndsWith("Error: --bots takes a whole number from 0 to 4294967295, not y\n"));
}

TEST(VelmoraE2E, NetbotLeavesTheLogUntouched) {
  Folder dir;
  const std::map<std::string, std::optional<std::string>> env{{"VELMORA_ROOT", dir.path().string()}};
  velmora({"--bots", "x"}, env, dir.path());
  velmora({"--bots", "y"}, env, dir.path());
  const fs::path logs = dir.path() / "logs";
  const std::string before = read_text(logs / "Velmora.log"), before1 = read_text(logs / "Velmora.1.log");
  // Even where the parser refuses it as a value, "--netbot" keeps the log closed.
  Outcome r = velmora({"--bots", "--netbot"}, env, dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, HasSubstr("Error: --bots takes a whole number from 0 to 4294967295, not --netbot"));
  EXPECT_EQ(read_text(logs / "Velmora.log"), before);
  EXPECT_EQ(read_text(logs / "Velmora.1.log"), before1);
  EXPECT_FALSE(fs::exists(logs / "Velmora.2.log"));
}

TEST(VelmoraE2E, LogFolderCandidates) {
  Folder dir;
  // An unwritable VELMORA_ROOT (a file) gives way to the data folder.
  std::ofstream(dir.path() / "plain-file") << "x";
  const fs::path data = dir.path() / "data";
  Outcome r = velmora({"--bots", "x"}, {{"VELMORA_ROOT", (dir.path() / "plain-file").string()}, {"WQ_DATA_DIR", data.string()}},
                  dir.path());
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(fs::exists(data / "logs" / "Velmora.log"));
}

TEST(VelmoraE2E, WatchRule) {
  Folder dir;
  const std::string root = dir.path().string();
  Outcome watched = velmora({"--bots", "x"}, {{"VELMORA_ROOT", root}, {"VELMORA_WATCH", root + "/watch.txt"}}, dir.path());
  EXPECT_EQ(watched.exit_code, 3);
  EXPECT_THAT(watched.err, Not(HasSubstr("Error:")));
  std::string log = read_text(dir.path() / "logs" / "Velmora.log");
  EXPECT_THAT(log, HasSubstr("INFO  wq_app::windowed] first start of this version: Velmora.exe watches for " + root +
                             "/watch.txt\n"));
  Outcome empty = velmora({"--bots", "x"}, {{"VELMORA_ROOT", root}, {"VELMORA_WATCH", ""}}, dir.path());
  EXPECT_EQ(empty.exit_code, 1);
}

// ---- no display

// Without a display the window's runs end at once with the reason, where SDL
// would fall back on its offscreen driver and play a match nobody sees.
TEST(VelmoraNoDisplay, WindowRunsEndWithTheReason) {
  Folder dir;
  const std::string none = "Error: creating window\n\nCaused by:\n    no display: neither DISPLAY nor WAYLAND_DISPLAY is "
                           "set\n";
  struct Case {
    std::vector<std::string> args;
    std::optional<std::string> display, wayland;
    std::string error;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt, none},
      {{"--quick"}, std::nullopt, std::nullopt, none},
      {{"--spectate"}, std::nullopt, std::nullopt, none},
      {{"--windowed"}, "", "", none},
      // A display that is named but does not answer.
      {{"--quick"}, ":97", std::nullopt,
       "Error: creating window\n\nCaused by:\n    no display: DISPLAY=:97 cannot be reached\n"},
      {{"--quick"}, std::nullopt, "wayland-97",
       "Error: creating window\n\nCaused by:\n    no display: WAYLAND_DISPLAY=wayland-97 cannot be reached\n"},
  };
  for (const auto& c : cases) {
    const std::string what = ::testing::PrintToString(c.args) + " DISPLAY=" + c.display.value_or("(unset)") +
                             " WAYLAND_DISPLAY=" + c.wayland.value_or("(unset)");
    Running run(VELMORA_EXE, c.args,
                {{"VELMORA_ROOT", dir.path().string()},
                 {"DISPLAY", c.display},
                 {"WAYLAND_DISPLAY", c.wayland},
                 {"SDL_VIDEODRIVER", std::nullopt},
                 {"XDG_RUNTIME_DIR", dir.path().string()}},
                dir.path());
    // A run that plays unseen is stopped here (and reads as killed).
    Outcome r = run.wait(std::chrono::seconds(15));
    EXPECT_EQ(r.exit_code, 1) << what;
    EXPECT_THAT(r.err, HasSubstr(c.error)) << what;
    EXPECT_THAT(r.err, Not(HasSubstr("wq_app::window] window:"))) << what;
  }
}

}  // namespace
