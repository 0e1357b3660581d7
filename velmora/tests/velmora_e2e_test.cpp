// The real executable, started as a player or a script starts it.
#include <algorithm>
#include <chrono>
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

const std::string VERSION_LINE = fmt::format("Velmora {} ({})\n", VELMORA_VERSION, VELMORA_COMMIT);

TEST(VelmoraE2E, VersionAndHelp) {
  Folder dir;
  for (const char* v : {"--version", "-V"}) {
    Outcome r = velmora({v, "--bots", "x"}, {{"VELMORA_ROOT", dir.path().string()}}, dir.path());
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, VERSION_LINE);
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
      {{"--bots", "-5"}, "Error: invalid digit found in string\n"},
      {{"--bots"}, "Error: --bots needs a value\n"},
      {{"--res", "4X"}, "Error: unknown resolution 4X\n"},
      {{"--mode", "flag", "--teams", "2"}, "Error: --teams 2 in Capture the flag: Coming in a later version\n"},
      {{"--campaign", "ch1"}, "Error: --campaign: this build has no campaign"},
      {{"--showcase"}, "Error: the showcase (--showcase) is not available in this build yet\n"},
  };
  for (const auto& c : cases) {
    Outcome r = velmora(c.args, env, dir.path());
    EXPECT_EQ(r.exit_code, 1) << ::testing::PrintToString(c.args);
    EXPECT_THAT(r.err, HasSubstr(c.error));
    EXPECT_THAT(r.err, HasSubstr("ERROR wq_app::windowed] the game stopped: "));
    EXPECT_EQ(r.out, "");
  }
  // The error, then the help once.
  Outcome unknown = velmora({"--bots=5"}, env, dir.path());
  EXPECT_EQ(unknown.exit_code, 1);
  EXPECT_THAT(unknown.err, HasSubstr("ERROR wq_app::windowed] the game stopped: unknown option --bots=5\n"));
  EXPECT_THAT(unknown.err, HasSubstr("Error: unknown option --bots=5\nwq_app \xE2\x80\x94 "));
  const auto count = [&](const std::string& piece) {
    std::size_t n = 0;
    for (std::size_t at = unknown.err.find(piece); at != std::string::npos; at = unknown.err.find(piece, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("\n  --hash-log FILE "), 1u);
  EXPECT_EQ(count("unknown option --bots=5"), 2u);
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
                                            "wq_app::windowed\\] Velmora [0-9.]+ \\([0-9a-f]{7}\\)\n"));
  EXPECT_THAT(log, HasSubstr("ERROR wq_app::windowed] the game stopped: invalid digit found in string\n"));
  // The file holds what standard error showed of the log.
  Outcome last = velmora({"--bots", "y"}, env, dir.path());
  EXPECT_THAT(last.err, HasSubstr(read_text(logs / "Velmora.log")));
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
