// The real executable, started as a player or a script starts it.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "velmora/tests/e2e_harness.h"

namespace {

using namespace velmora_e2e;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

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
  ASSERT_FALSE(this_build().commit.empty()) << WQ_VERSION_HEADER;
  const std::string version_line =
      fmt::format("Velmora {} ({}{})\n", this_build().version, this_build().commit, this_build().modified ? ", modified" : "");
  Folder dir;
  for (const char* v : {"--version", "-V"}) {
    Outcome r = velmora({v, "--bots", "x"}, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, version_line);
  }
  // The build's commit is that of the sources as they are now, not of the build
  // folder's first configure, and a change to a tracked file says so.
  const std::string git = fmt::format("git -C '{}' ", WQ_SOURCE_DIR);
  if (const auto head = command_output(git + "rev-parse --short=7 HEAD 2>/dev/null")) {
    EXPECT_EQ(head->substr(0, 7), this_build().commit);
    const auto changes = command_output(git + "status --porcelain --untracked-files=no");
    ASSERT_TRUE(changes);
    EXPECT_EQ(this_build().modified, !changes->empty()) << *changes;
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

// Printing a text writes nothing: no map is unpacked and no log is opened.
TEST(VelmoraE2E, HelpAndVersionWriteNothing) {
  for (const char* asked : {"--help", "--version", "-h", "-V"}) {
    Folder dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data);
    Outcome r = velmora({asked}, {{"WQ_DATA_DIR", data.string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 0) << asked;
    EXPECT_FALSE(r.out.empty()) << asked;
    EXPECT_TRUE(fs::is_empty(data)) << asked;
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
      {{"--bots", "-5"}, "Error: invalid digit found in string\n"},
      {{"--seed", "1.5"}, "Error: invalid digit found in string\n"},
      {{"--headless", "--ticks", "1000000000000"}, "Error: number too large to fit in target type\n"},
      {{"--bots", ""}, "Error: cannot parse integer from empty string\n"},
      {{"--headless", "--replay", dir.path().string()},
       "Error: --replay " + dir.path().string() + ": is a folder, not a replay file\n"},
      {{"--headless", "--capture", "c.png"}, "Error: --capture draws the window's game offscreen; drop --headless\n"},
      {{"--start-at", "3", "--headless"},
       "Error: --join-lobby, --create-lobby and --start-at go with --relay here: only the window goes online with its "
       "saved address\n"},
      {{"--bots"}, "Error: --bots needs a value\n"},
      {{"--res", "4X"}, "Error: unknown resolution 4X\n"},
      {{"--mode", "flag", "--teams", "2"}, "Error: --teams 2 in Capture the flag: Coming in a later version\n"},
      {{"--story-skip"}, "Error: --story-skip: this build has no campaign chapters"},
      {{"--headless", "--campaign", "ch1"}, "Error: no campaign mission \"ch1\"\n"},
      {{"--story-demo", "poster"},
       "Error: --story-demo goes with --capture and --hud: its samples are drawn over the capture's match\n"},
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
  // The error, then the whole help.
  Outcome unknown = velmora({"--bots=5"}, env, dir.path());
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_THAT(unknown.err, HasSubstr("Error: unknown option --bots=5\nwq_app \u2014 "));
  EXPECT_EQ(count(unknown.err, "\n  --hash-log FILE "), 1u);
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
       "Error: the run's output could not be written to standard output: No space left on device\n"},
      // Standard output closed: the report goes nowhere else (not into the log).
      {{">&-", "--headless", "--map", "switzerland", "--res", "16x", "--ticks", "5"},
       "Error: the run's output could not be written to standard output: Bad file descriptor\n"},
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
  EXPECT_THAT(log, HasSubstr("ERROR wq_app::windowed] the game stopped: invalid digit found in string\n"));
  // The file holds what standard error showed of the log; its last line, the
  // end-of-run report, is the "Error:" line there.
  Outcome last = velmora({"--bots", "y"}, env, dir.path());
  log = read_text(logs / "Velmora.log");
  const std::size_t last_line = log.rfind('\n', log.size() - 2);
  ASSERT_NE(last_line, std::string::npos);
  EXPECT_THAT(log.substr(last_line + 1),
              HasSubstr("ERROR wq_app::windowed] the game stopped: invalid digit found in string"));
  EXPECT_THAT(last.err, StartsWith(log.substr(0, last_line + 1)));
  EXPECT_THAT(last.err, ::testing::EndsWith("Error: invalid digit found in string\n"));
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
  EXPECT_THAT(r.err, HasSubstr("Error: invalid digit found in string"));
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
  // It is said where the log could not go, and where it went.
  const std::string said = "WARN  wq_app::windowed] the log could not be written in " +
                           (dir.path() / "plain-file" / "logs").string() + ": Not a directory; it is written to " +
                           (data / "logs" / "Velmora.log").string() + "\n";
  EXPECT_THAT(r.err, HasSubstr(said));
  EXPECT_THAT(read_text(data / "logs" / "Velmora.log"), HasSubstr(said));
  // No folder takes it: the run says it writes no log file.
  std::ofstream(dir.path() / "other-file") << "x";
  r = velmora({"--bots", "x"}, {{"VELMORA_ROOT", (dir.path() / "plain-file").string()},
                                {"WQ_DATA_DIR", (dir.path() / "other-file").string()}},
              dir.path());
  EXPECT_THAT(r.err, HasSubstr("; no log file is written this run\n"));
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

// ---- files players met

namespace met_files {

// What the rows share: a short recording, and the maps as the test data
// folder holds them unpacked.
struct Shared {
  fs::path recording;
  std::string recorded;
  fs::path unpacked;
};

// One fault that players met with a file: the files it found, its command
// line, and how the run answers it now. In every text "{dir}" stands for the
// row's own folder, "{recording}" for the shared recording and "{tag}" for the
// name of the unpacked maps' folder.
struct Row {
  const char* what;
  std::function<void(const fs::path& dir, const Shared&)> files;
  std::vector<std::string> args;
  Env env;
  std::string shell;      // a redirection of the run's standard output, as a shell makes it
  std::string interrupt;  // once standard output holds this, the run gets Ctrl+C (SIGINT)
  int exit_code;
  std::string err;  // held by standard error
  std::string out;  // held by standard output
  std::function<void(const fs::path& dir, const Shared&, const Outcome&)> holds;
};

std::string expanded(std::string text, const fs::path& dir, const Shared& shared) {
  const std::pair<std::string, std::string> marks[] = {
      {"{dir}", dir.string()},
      {"{recording}", shared.recording.string()},
      {"{tag}", shared.unpacked.filename().string()}};
  for (const auto& [mark, value] : marks)
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + value.size()))
      text.replace(at, mark.size(), value);
  return text;
}

void write_file(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A small match that plays to its end.
const std::vector<std::string> SMALL_MATCH{"--headless", "--map", "switzerland", "--res", "16x",
                                           "--bots",     "5",     "--ticks",     "5"};

std::vector<std::string> small_match(std::vector<std::string> more) {
  more.insert(more.begin(), SMALL_MATCH.begin(), SMALL_MATCH.end());
  return more;
}

// The window, drawn where nobody sees it, and off the network.
const Env OFFSCREEN_WINDOW{{"SDL_VIDEODRIVER", "offscreen"}, {"WQ_NO_BOARD", "1"}};
const std::vector<std::string> WINDOW{"--windowed", "--size", "640x360", "--backdrop", "off", "--mute"};

std::vector<std::string> window(std::vector<std::string> more) {
  more.insert(more.begin(), WINDOW.begin(), WINDOW.end());
  return more;
}

// A lobby.json whose map is no map the window can play, or that holds a value
// the set-up cannot have made: said once with the file, kept aside, and
// nothing of it written back.
Row refused_lobby(const char* what, const std::string& text, const std::string& why, const std::string& gone) {
  return {what,
          [text](const fs::path& dir, const Shared&) { write_file(dir / "config" / "Velmora" / "lobby.json", text); },
          window({"--no-replay", "--exit-after-frames", "2"}),
          OFFSCREEN_WINDOW,
          "",
          "",
          0,
          "WARN  wq_app::lobbyprefs] {dir}/config/Velmora/lobby.json holds what the set-up cannot use (" + why +
              "): it is kept as {dir}/config/Velmora/lobby.json.bad and the set-up starts from the First-game preset\n",
          "",
          [text, gone](const fs::path& dir, const Shared&, const Outcome&) {
            const fs::path lobby = dir / "config" / "Velmora" / "lobby.json";
            EXPECT_EQ(read_text(fs::path(lobby.string() + ".bad")), text);
            EXPECT_THAT(read_text(lobby), Not(HasSubstr(gone)));
          }};
}
Row refused_lobby_map(const char* what, const std::string& map) {
  return refused_lobby(what, "{\"map\":\"" + map + "\",\"res\":\"16x\",\"bots\":7}",
                       map.find('/') != std::string::npos ? "the map \"" + map + "\" is not the name of a map folder"
                                                          : "there is no map called \"" + map + "\"",
                       map);
}

std::vector<Row> rows() {
  return {
      {"an endless device as the replay", nullptr, {"--headless", "--replay", "/dev/zero"}, {}, "", "", 1,
       "Error: opening replay /dev/zero\n\nCaused by:\n    not a regular file\n", "", nullptr},
      {"a FIFO as the replay",
       [](const fs::path& dir, const Shared&) { ASSERT_EQ(::mkfifo((dir / "pipe.replay").c_str(), 0600), 0); },
       {"--headless", "--replay", "{dir}/pipe.replay"}, {}, "", "", 1,
       "Error: opening replay {dir}/pipe.replay\n\nCaused by:\n    not a regular file\n", "", nullptr},
      {"a FIFO as the hash log",
       [](const fs::path& dir, const Shared&) { ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0); },
       small_match({"--hash-log", "{dir}/fifo"}), {}, "", "", 1,
       "Error: --hash-log needs a regular file (or a path where one can be made), and {dir}/fifo is a FIFO\n", "",
       nullptr},
      {"Ctrl+C in a match without end", nullptr,
       {"--headless", "--map", "switzerland", "--res", "16x", "--bots", "5", "--ticks", "1000000", "--report-every",
        "10", "--hash-log", "{dir}/h.txt"},
       {}, "", "=== report at tick 10 (", 128 + SIGINT, "", "\nstopped by SIGINT at tick ",
       [](const fs::path& dir, const Shared&, const Outcome& r) {
         // Every tick played up to the stop is in the log, each line whole.
         std::smatch stop;
         ASSERT_TRUE(std::regex_search(r.out, stop, std::regex("\nstopped by SIGINT at tick ([0-9]+) \\("))) << r.out;
         const std::string tick = stop[1];
         EXPECT_THAT(r.out, HasSubstr("\nwrote " + tick + " tick hashes to " + (dir / "h.txt").string() + "\n"));
         const std::string log = read_text(dir / "h.txt");
         std::size_t lines = 0;
         for (std::size_t start = 0; start < log.size(); ++lines) {
           const std::size_t end = log.find('\n', start);
           ASSERT_NE(end, std::string::npos) << "the hash log ends inside a line";
           EXPECT_THAT(log.substr(start, end - start),
                       ::testing::MatchesRegex(fmt::format("{} [0-9a-f]{{16}}", lines + 1)));
           start = end + 1;
         }
         EXPECT_EQ(std::to_string(lines), tick);
       }},
      {"standard output on a full disk", nullptr, SMALL_MATCH, {}, "> /dev/full", "", 1,
       "Error: the run's output could not be written to standard output: No space left on device\n", "", nullptr},
      {"a recording on a device", nullptr,
       {"--headless", "--map", "switzerland", "--res", "16x", "--advised-human", "--ticks", "50", "--record-replay",
        "/dev/full"},
       {}, "", "", 1,
       "Error: --record-replay needs a regular file (or a path where one can be made), and /dev/full is a character "
       "device\n",
       "", nullptr},
      {"an unpacked map file damaged in place",
       [](const fs::path& dir, const Shared& shared) {
         const fs::path own = dir / "data" / "assets" / shared.unpacked.filename();
         fs::create_directories(own.parent_path());
         fs::copy(shared.unpacked, own, fs::copy_options::recursive);
         std::fstream grid(own / "maps" / "switzerland" / "map16x.bin",
                           std::ios::in | std::ios::out | std::ios::binary);
         const char first = static_cast<char>(grid.get());
         grid.seekp(0);
         grid.put(static_cast<char>(first ^ 0x5a));
       },
       {"--headless", "--map", "switzerland", "--res", "16x", "--bots", "5", "--ticks", "3"},
       {{"WQ_DATA_DIR", "{dir}/data"}}, "", "", 0,
       "WARN  wq_app::bundle] maps: maps/switzerland/map16x.bin in {dir}/data/assets/{tag} differs from the program's "
       "copy; unpacking the maps again\n",
       "", [](const fs::path& dir, const Shared& shared, const Outcome&) {
         const fs::path grid = fs::path("maps") / "switzerland" / "map16x.bin";
         EXPECT_EQ(read_text(dir / "data" / "assets" / shared.unpacked.filename() / grid),
                   read_text(shared.unpacked / grid));
       }},
      {"an output over an input",
       [](const fs::path& dir, const Shared& shared) { fs::create_symlink(shared.recording, dir / "link.txt"); },
       {"--headless", "--replay", "{recording}", "--hash-log", "{dir}/link.txt"}, {}, "", "", 1,
       "Error: --replay {recording} and --hash-log {dir}/link.txt are one file, and the run writes it: give each its "
       "own file\n",
       "", [](const fs::path&, const Shared& shared, const Outcome&) {
         EXPECT_EQ(read_text(shared.recording), shared.recorded);
       }},
      {"a player's own copies among the recordings",
       [](const fs::path& dir, const Shared&) {
         // As many of the game's recordings as it keeps, the player's copies
         // under names of their own and a link.
         const fs::path replays = dir / "config" / "Velmora" / "replays";
         for (int i = 0; i < 50; ++i) write_file(replays / fmt::format("7-{}.replay", 1000 + i), "x");
         for (const char* own : {"my best match-5.replay", "7-1000 (copy).replay"}) write_file(replays / own, "mine");
         write_file(dir / "kept.replay", "mine");
         fs::create_symlink(dir / "kept.replay", replays / "3-1.replay");
       },
       window({"--quick", "--map", "switzerland", "--res", "16x", "--bots", "2", "--exit-after-frames", "1"}),
       OFFSCREEN_WINDOW, "", "", 0, "INFO  wq_app::window] match switzerland 16x ready in ", "",
       [](const fs::path& dir, const Shared&, const Outcome&) {
         // The oldest of the game's goes for the new one; the player's stay.
         const fs::path replays = dir / "config" / "Velmora" / "replays";
         EXPECT_FALSE(fs::exists(replays / "7-1000.replay"));
         for (const char* kept : {"7-1001.replay", "7-1049.replay", "my best match-5.replay", "7-1000 (copy).replay"})
           EXPECT_TRUE(fs::is_regular_file(replays / kept)) << kept;
         EXPECT_TRUE(fs::is_symlink(replays / "3-1.replay"));
         EXPECT_EQ(read_text(dir / "kept.replay"), "mine");
         std::size_t files = 0;
         for ([[maybe_unused]] const auto& e : fs::directory_iterator(replays)) ++files;
         EXPECT_EQ(files, 49u + 1u + 3u);
       }},
      {"no display", nullptr, {},
       {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt},
        {"XDG_RUNTIME_DIR", "{dir}"}},
       "", "", 1,
       "Error: creating window\n\nCaused by:\n    no display: neither DISPLAY nor WAYLAND_DISPLAY is set\n", "",
       nullptr},
      refused_lobby_map("a lobby.json whose map is a path out of the maps folder", "../../../../etc"),
      refused_lobby_map("a lobby.json whose map is gone", "atlantis"),
      refused_lobby("a lobby.json of values the set-up cannot have made", R"({"res":"1x","bots":-3,"culture":"Atlantis"})",
                    R"("res" is "1x", not full, 4x or 16x; "bots" is -3, not a whole number from 0; "culture" is )"
                    R"("Atlantis", not the name of a culture)",
                    "Atlantis"),
      {"a line break in a path", nullptr, small_match({"--hash-log", "{dir}/a\nb.txt"}), {}, "", "", 0, "",
       "\nwrote 5 tick hashes to \"{dir}/a\\nb.txt\"\n", nullptr},
      {"no config folder", nullptr, window({"--exit-after-frames", "2"}),
       {{"SDL_VIDEODRIVER", "offscreen"}, {"WQ_NO_BOARD", "1"}, {"HOME", std::nullopt}, {"XDG_CONFIG_HOME", std::nullopt}},
       "", "", 0,
       "WARN  wq_app::window] no config folder is known (HOME is not set): the settings, the lobby's choices and the "
       "game's own replays are not saved this run\n",
       "", nullptr},
      {"a named pipe as lobby.json",
       [](const fs::path& dir, const Shared&) {
         fs::create_directories(dir / "config" / "Velmora");
         ASSERT_EQ(::mkfifo((dir / "config" / "Velmora" / "lobby.json").c_str(), 0600), 0);
       },
       window({"--no-replay", "--exit-after-frames", "2"}), OFFSCREEN_WINDOW, "", "", 0,
       "WARN  wq_app::lobbyprefs] {dir}/config/Velmora/lobby.json is a named pipe, not a file: it is kept as "
       "{dir}/config/Velmora/lobby.json.bad and the set-up starts from the First-game preset\n",
       "", [](const fs::path& dir, const Shared&, const Outcome&) {
         EXPECT_TRUE(fs::is_fifo(fs::symlink_status(dir / "config" / "Velmora" / "lobby.json.bad")));
       }},
  };
}

}  // namespace met_files

// The window stopped by SIGINT, SIGTERM or SIGHUP closes as its close does (the
// match left, its replay finished with its end line), says so and ends with
// 128 + the signal.
TEST(VelmoraWindow, AStopSignalClosesTheWindowAndEndsWith128PlusTheSignal) {
  using namespace met_files;
  const struct {
    int signal;
    const char* name;
  } cases[] = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Folder dir;
    const fs::path replay = dir.path() / "r.jsonl";
    Env env = OFFSCREEN_WINDOW;
    env["VELMORA_ROOT"] = dir.path().string();
    env["XDG_CONFIG_HOME"] = (dir.path() / "config").string();
    Running run(VELMORA_EXE,
                window({"--quick", "--map", "switzerland", "--res", "16x", "--bots", "2", "--record-replay",
                        replay.string()}),
                env, dir.path());
    // The match runs once its first step is recorded.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (read_text(replay).find("\"kind\":\"tick\"") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_THAT(read_text(replay), HasSubstr("\"kind\":\"tick\""));
    run.signal(c.signal);
    const Outcome r = run.wait_input_open(std::chrono::seconds(60));
    EXPECT_EQ(r.exit_code, 128 + c.signal) << r.err;
    EXPECT_THAT(r.err, HasSubstr(fmt::format("INFO  wq_app::window] stopped by {}: the files are finished\n", c.name)));
    EXPECT_THAT(read_text(replay), ::testing::ContainsRegex("\\{\"kind\":\"end\",\"tick\":[0-9]+\\}\n$"));
  }
}

// The file faults that players met, each row as it was first met: a device or
// a pipe that never ends, a stop by Ctrl+C, a full disk, a damaged map, an
// output over an input, the player's own recordings, no display and lobby.json
// paths. A run that hangs is killed at its limit, so a fault shows as a failure.
TEST(VelmoraMetFiles, EachFaultEndsWithItsSentence) {
  using namespace met_files;
  Folder shared_dir;
  Shared shared;
  shared.recording = shared_dir.path() / "r.replay";
  const Outcome made = velmora(small_match({"--record-replay", shared.recording.string()}),
                               {{"VELMORA_ROOT", shared_dir.path().string()}}, shared_dir.path());
  ASSERT_EQ(made.exit_code, 0) << made.err;
  shared.recorded = read_text(shared.recording);
  ASSERT_FALSE(shared.recorded.empty());
  std::smatch unpacked;
  ASSERT_TRUE(std::regex_search(made.err, unpacked,
                                std::regex("(?:maps: already unpacked in |Preparing maps: [^\n]* into )([^\n]+)\n")))
      << made.err;
  shared.unpacked = unpacked[1].str();

  for (const Row& row : rows()) {
    SCOPED_TRACE(row.what);
    Folder dir;
    const auto text = [&](const std::string& t) { return expanded(t, dir.path(), shared); };
    if (row.files) row.files(dir.path(), shared);
    Env env{{"VELMORA_ROOT", dir.path().string()}, {"XDG_CONFIG_HOME", (dir.path() / "config").string()}};
    for (const auto& [name, value] : row.env)
      env[name] = value ? std::optional<std::string>(text(*value)) : std::optional<std::string>();
    std::vector<std::string> args;
    for (const std::string& a : row.args) args.push_back(text(a));
    if (!row.shell.empty()) {
      args.insert(args.begin(), {"-c", "exec \"$0\" \"$@\" " + row.shell, VELMORA_EXE});
    }
    Running run(row.shell.empty() ? fs::path(VELMORA_EXE) : fs::path("/bin/sh"), args, env, dir.path());
    if (!row.interrupt.empty()) {
      EXPECT_TRUE(run.wait_for_out(row.interrupt, std::chrono::seconds(30))) << run.out();
      run.signal(SIGINT);
    }
    const Outcome r = run.wait(std::chrono::seconds(30));
    EXPECT_EQ(r.exit_code, row.exit_code) << r.err;
    EXPECT_THAT(r.err, HasSubstr(text(row.err)));
    EXPECT_THAT(r.out, HasSubstr(text(row.out)));
    if (row.holds) row.holds(dir.path(), shared, r);
  }
}

}  // namespace
