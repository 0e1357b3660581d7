#include "wq_platform/platform.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/testing/bundle_fixture.h"
#include "wq_base/files.h"
#include "wq_base/log.h"
#include "wq_base/panic.h"
#include "wq_base/testing/log_capture.h"
#include "wq_game/replay.h"

namespace wq::app {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using namespace wq::app::test_support;
using wq::test_support::LogCapture;

std::optional<std::string> none() { return std::nullopt; }

TEST(DataDir, Candidates) {
  struct Case {
    const char* name;
    std::optional<std::string> wq_data_dir, xdg_data_home, home, tmpdir;
    std::vector<fs::path> expected;
  };
  const Case cases[] = {
      {"WQ_DATA_DIR alone wins", "/srv/velmora", "/x/data", "/home/p", "/t", {"/srv/velmora"}},
      {"WQ_DATA_DIR empty is unset", "", "/x/data", "/home/p", "/t", {"/x/data/Velmora", "/t/Velmora"}},
      {"home when XDG_DATA_HOME is unset", none(), none(), "/home/p", "/t",
       {"/home/p/.local/share/Velmora", "/t/Velmora"}},
      {"a relative XDG_DATA_HOME is ignored", none(), "rel/data", "/home/p", none(),
       {"/home/p/.local/share/Velmora", "/tmp/Velmora"}},
      {"without a home only the temporary folder", none(), none(), none(), "", {"/tmp/Velmora"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedEnv a("WQ_DATA_DIR", c.wq_data_dir), b("XDG_DATA_HOME", c.xdg_data_home), d("HOME", c.home),
        e("TMPDIR", c.tmpdir);
    EXPECT_EQ(platform::data_dir(), c.expected);
  }
}

// Builds a legacy folder from a list of (path, text).
void fill(const fs::path& root, std::initializer_list<std::pair<const char*, const char*>> files) {
  for (auto& [path, text] : files) write_text(root / path, text);
}


TEST(CarryOver, CopiesMissingFilesFromBothLegacyFolders) {
  TempDir dir;
  const fs::path l1 = dir / "Ostrel", l2 = dir / "ostrel", n = dir / "Velmora";
  fill(l1, {{"settings.json", "from L1"}, {"replays/r1.json", "r1"}});
  fill(l2, {{"settings.json", "from L2"}, {"lobby.json", "lobby"}, {"replays/r2.json", "r2"}});
  LogCapture log;
  EXPECT_EQ(platform::carry_over_settings(l1, l2, n), 4u);
  EXPECT_EQ(read_text(n / "settings.json"), "from L1");
  EXPECT_EQ(read_text(n / "lobby.json"), "lobby");
  EXPECT_EQ(read_text(n / "replays/r1.json"), "r1");
  EXPECT_EQ(read_text(n / "replays/r2.json"), "r2");
  EXPECT_THAT(log.text(), HasSubstr("INFO  wq_app::platform] settings carried over from the old folder(s): 4 file(s) "
                                    "copied to " +
                                    n.string() + "\n"));

  // Once the new folder exists, even empty, nothing is carried over again.
  TempDir again;
  fs::create_directories(again / "Velmora");
  fill(again / "Ostrel", {{"settings.json", "x"}});
  EXPECT_EQ(platform::carry_over_settings(again / "Ostrel", again / "ostrel", again / "Velmora"), 0u);
  EXPECT_TRUE(fs::is_empty(again / "Velmora"));
}

TEST(CarryOver, NothingWithoutLegacyFolders) {
  TempDir dir;
  LogCapture log;
  write_text(dir / "ostrel", "a file, not a folder");
  EXPECT_EQ(platform::carry_over_settings(dir / "Ostrel", dir / "ostrel", dir / "Velmora"), 0u);
  EXPECT_FALSE(fs::exists(dir / "Velmora"));
  EXPECT_EQ(log.text(), "");

  // An empty legacy folder still creates the new one, and says so.
  fs::create_directories(dir / "Ostrel");
  EXPECT_EQ(platform::carry_over_settings(dir / "Ostrel", dir / "ostrel", dir / "Velmora"), 0u);
  EXPECT_TRUE(fs::is_directory(dir / "Velmora"));
  EXPECT_THAT(log.text(), HasSubstr("0 file(s) copied to"));
}

TEST(CarryOver, CopyTreeNeverOverwrites) {
  TempDir dir;
  fill(dir / "src", {{"a.txt", "new a"}, {"sub/b.txt", "new b"}, {"sub/deeper/c.txt", "c"}});
  fill(dir / "dst", {{"a.txt", "mine"}});
  EXPECT_EQ(platform::copy_tree_missing(dir / "src", dir / "dst"), 2u);
  EXPECT_EQ(read_text(dir / "dst/a.txt"), "mine");
  EXPECT_EQ(read_text(dir / "dst/sub/b.txt"), "new b");
  EXPECT_EQ(read_text(dir / "dst/sub/deeper/c.txt"), "c");
  EXPECT_EQ(platform::copy_tree_missing(dir / "missing", dir / "dst"), 0u);
}

// Two games on one config folder save the same state file at once: every save
// succeeds and the file always holds one whole save.
TEST(StateFiles, TwoWritersOfOneFileBothSave) {
  TempDir dir;
  const fs::path path = dir / "lobby.json";
  std::array<std::vector<std::string>, 2> errors;
  const auto writer = [&](usize who) {
    for (int i = 0; i < 150; ++i)
      if (auto saved = platform::write_state_file(path, fmt::format("{{\"writer\": {}, \"save\": {}}}\n", who, i)); !saved)
        errors[who].push_back(saved.error().chained());
  };
  {
    std::jthread a(writer, 0);
    std::jthread b(writer, 1);
  }
  EXPECT_THAT(errors[0], ::testing::IsEmpty());
  EXPECT_THAT(errors[1], ::testing::IsEmpty());
  EXPECT_THAT(read_text(path), ::testing::MatchesRegex("\\{\"writer\": [01], \"save\": 149\\}\n"));
  EXPECT_FALSE(fs::exists(dir / "lobby.json.tmp"));
}

// A file checked as a regular file and then swapped for a named pipe before it
// is opened (a link flipped between the two) is never waited on: each reader
// gets the bytes or refuses the pipe, and none blocks in the open.
TEST(OutsideFiles, AFileSwappedForAPipeAfterItsCheckIsNeverWaitedOn) {
  TempDir dir;
  const fs::path file = dir / "file", pipe = dir / "pipe", link = dir / "link";
  write_text(file, "x");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
  fs::create_symlink(file, link);
  const struct {
    const char* name;
    std::function<bool()> read;  // whether it read the file
  } readers[] = {
      {"read_regular_file", [&] { return read_regular_file(link, 100).has_value(); }},
      {"read_replay_file", [&] { return game::read_replay_file(link).has_value(); }},
  };
  for (const auto& r : readers) {
    SCOPED_TRACE(r.name);
    std::atomic<bool> stop{false};
    std::atomic<bool> done{false};
    std::jthread swapper([&] {
      const fs::path flip = dir / "flip";
      for (bool to_pipe = true; !stop; to_pipe = !to_pipe) {
        ::symlink((to_pipe ? pipe : file).c_str(), flip.c_str());
        ::rename(flip.c_str(), link.c_str());
      }
    });
    std::jthread reader([&] {
      for (int i = 0; i < 3000 && !stop; ++i) r.read();
      done = true;
    });
    for (int waited = 0; waited < 1000 && !done; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(done) << "a reader waits in the open of the pipe";
    stop = true;
    // A reader waiting on the pipe is let go by a writer that comes and goes.
    while (!done) {
      const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

// Ends a death test's child, which re-runs the test up to its statement and so
// made a folder of its own that no destructor removes.
[[noreturn]] void exit_child(const TempDir& dir, bool ok) {
  std::error_code ec;
  fs::remove_all(dir.path(), ec);
  std::exit(ok ? 0 : 1);
}

// The carry-over runs at the first call in a process: each case runs in a
// fresh process of its own.
TEST(RoamingDirDeathTest, FirstCallCarriesOverOnce) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  TempDir dir;
  fill(dir / "Ostrel", {{"settings.json", "old"}});
  auto carries_once = [&] {
    ScopedEnv config("XDG_CONFIG_HOME", dir.path().string());
    auto first = platform::roaming_dir();
    fs::remove(dir / "Velmora/settings.json");
    auto second = platform::roaming_dir();
    bool ok = first == dir / "Velmora" && second == first && !fs::exists(dir / "Velmora/settings.json") &&
              platform::music_folder() == dir / "Velmora/music" && !fs::exists(dir / "Velmora/music");
    exit_child(dir, ok);
  };
  EXPECT_EXIT(carries_once(), ::testing::ExitedWithCode(0),
              "settings carried over from the old folder\\(s\\): 1 file\\(s\\) copied to");
  auto without_home = [&] {
    ScopedEnv config("XDG_CONFIG_HOME", none()), home("HOME", none());
    exit_child(dir, !platform::roaming_dir() && !platform::music_folder());
  };
  EXPECT_EXIT(without_home(), ::testing::ExitedWithCode(0), "");
  auto from_home = [&] {
    ScopedEnv config("XDG_CONFIG_HOME", none()), home("HOME", dir.path().string());
    exit_child(dir, platform::roaming_dir() == dir / ".config/Velmora");
  };
  EXPECT_EXIT(from_home(), ::testing::ExitedWithCode(0), "");
}

TEST(StartState, LogSentence) {
  EXPECT_EQ(platform::log_sentence(), "No log file could be written.");
  platform::set_log_path("/var/log/velmora/Velmora.log");
  EXPECT_EQ(platform::log_sentence(), "The log is /var/log/velmora/Velmora.log: send it to whoever gave you the game.");
}

TEST(PanicReportDeathTest, BoxExitCodeAndWatchRule) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    bool no_console;
    std::optional<std::string> log;
    std::optional<std::string> watch;
    bool answered;
    int exit_code;
    std::string box;  // empty: no box
  };
  const std::string description_re = "panicked at .*platform_test.cpp:[0-9]+:[0-9]+:\n    the map has no land";
  const Case cases[] = {
      {"with a console", false, none(), none(), false, 101, ""},
      {"no console, no log", true, none(), none(), false, 101,
       "BOX\\[Velmora stopped because of an error.\n\npanicked at .*:\nthe map has no land\n\nNo log file could be "
       "written.\\]"},
      {"no console, a log", true, "/d/logs/Velmora.log", none(), false, 101,
       "BOX\\[Velmora stopped because of an error.\n\npanicked at .*:\nthe map has no land\n\nThe log is "
       "/d/logs/Velmora.log: send it to whoever gave you the game.\\]"},
      {"the watch rule", true, none(), "/d/watch", false, 3, ""},
      {"watch answered", false, none(), "/d/watch", true, 101, ""},
      {"watch set empty", false, none(), "", false, 101, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto statement = [&] {
      ScopedEnv watch("VELMORA_WATCH", c.watch);
      platform::set_no_console(c.no_console);
      if (c.log) platform::set_log_path(*c.log);
      if (c.answered) platform::mark_watch_answered();
      platform::set_error_box_sink([](std::string_view text) {
        std::fprintf(stderr, "BOX[%.*s]\n", static_cast<int>(text.size()), text.data());
      });
      platform::install_panic_report();
      panic("the map has no land");
    };
    if (c.box.empty())
      EXPECT_EXIT(statement(), ::testing::ExitedWithCode(c.exit_code),
                  ::testing::AllOf(::testing::ContainsRegex("the game stopped: " + description_re),
                                   Not(HasSubstr("BOX"))));
    else
      EXPECT_EXIT(statement(), ::testing::ExitedWithCode(c.exit_code), ::testing::ContainsRegex(c.box));
  }
}

}  // namespace
}  // namespace wq::app
