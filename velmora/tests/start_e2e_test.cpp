// The start of the real executable where the machine is not as it should be:
// no console and no display, a data folder that cannot take the maps, another
// start that holds the unpack lock.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sstream>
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

using Env = std::map<std::string, std::optional<std::string>>;

// The name of the folder that this build unpacks its maps into, from a run
// that unpacks and ends at its refused value (--version unpacks nothing).
std::string unpack_tag(const Folder& dir) {
  const fs::path data = dir.path() / "tag-data";
  Outcome r =
      velmora({"--bots", "x"}, {{"VELMORA_ROOT", dir.path().string()}, {"WQ_DATA_DIR", data.string()}}, dir.path());
  std::smatch m;
  const std::regex into("Preparing maps: .* into " + (data / "assets").string() + "/([^/\n]+)\n");
  EXPECT_TRUE(std::regex_search(r.err, m, into)) << r.err;
  return m.size() > 1 ? m[1].str() : std::string();
}

// Runs velmora while another start seems to hold the unpack lock of `data`:
// the lock is let go once the run says that it waits (or after 30 s), as a
// start that finished its work would. The run's output goes to `dir`.
Outcome velmora_behind_a_lock(const std::vector<std::string>& args, const Env& env, const fs::path& data,
                              const std::string& tag, const fs::path& dir) {
  fs::create_directories(data / "assets");
  fs::create_directories(dir);
  const fs::path lock = data / "assets" / (tag + ".lock");
  std::ofstream(lock).put('\n');
  Running run(VELMORA_EXE, args, env, dir);
  (void)run.wait_for_err("waiting for another start", std::chrono::seconds(30));
  std::error_code ec;
  fs::remove(lock, ec);
  return run.wait();
}

TEST(VelmoraStart, WithoutAConsoleOrADisplayARunPrintsOnlyItsOwnLines) {
  Folder dir;
  const std::string tag = unpack_tag(dir);
  ASSERT_FALSE(tag.empty());
  const struct {
    std::vector<std::string> args;
    int exit_code;
  } cases[] = {
      // (--version and --help unpack nothing: they print before the maps.)
      {{"--headless", "--map", "switzerland", "--bots", "3", "--ticks", "3"}, 0},
      // A run of the window, refused by the parser: no splash and no box.
      {{"--map", "switzerland", "--bots", "-3"}, 1},
  };
  int n = 0;
  for (const auto& c : cases) {
    const fs::path data = dir.path() / fmt::format("data{}", n), out = dir.path() / fmt::format("run{}", n);
    ++n;
    Outcome r = velmora_behind_a_lock(c.args,
                                      {{"VELMORA_ROOT", dir.path().string()},
                                       {"WQ_DATA_DIR", data.string()},
                                       {"SDL_VIDEODRIVER", std::nullopt},
                                       {"DISPLAY", std::nullopt},
                                       {"WAYLAND_DISPLAY", std::nullopt},
                                       {"XDG_RUNTIME_DIR", std::nullopt}},
                                      data, tag, out);
    const std::string args = ::testing::PrintToString(c.args);
    EXPECT_EQ(r.exit_code, c.exit_code) << args << r.err;
    // Standard error holds the log's lines and, for a failed run, the error.
    std::istringstream lines(r.err);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_TRUE(line.starts_with("[20") || (c.exit_code != 0 && line.starts_with("Error: "))) << args << ": " << line;
    }
    // The wait for the other start is told on the console.
    EXPECT_THAT(r.err, HasSubstr("INFO  wq_app::bundle] waiting for another start of Velmora to finish preparing the "
                                 "maps (it holds " + (data / "assets" / (tag + ".lock")).string() + ")\n"))
        << args;
    const bool told = r.err.find("no display is reachable: preparing the maps without the splash") != std::string::npos;
    EXPECT_EQ(told, c.exit_code != 0) << args;
  }
}

// Every started program runs in its own folder, never in the test's: a test
// program started from the source tree would lend its runs the tree's assets/,
// and a run whose maps cannot be unpacked would find them there and end well
// (the two cases below then exit with 0), depending on where the tests ran.
TEST(VelmoraStart, EveryRunStartsInItsOwnFolder) {
  Folder dir;
  const fs::path run = dir.path() / "run";
  fs::create_directories(run);
  Running pwd("/bin/pwd", {"-P"}, {}, run);
  const Outcome r = pwd.wait();
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, fs::canonical(run).string() + "\n");
}

TEST(VelmoraStart, ADataFolderThatCannotTakeTheMapsEndsWithItsCause) {
  Folder dir;
  const fs::path file = dir.path() / "plain-file";
  std::ofstream(file) << "not a folder";
  // A link that leads nowhere: the system's own word for it is "File exists".
  const fs::path dangling = dir.path() / "dangling";
  fs::create_symlink(dir.path() / "gone", dangling);
  struct Case {
    fs::path data;
    std::string cause;
  };
  const Case cases[] = {
      {file, "Not a directory"},
      {dangling, fmt::format("{} is a link to {}, which is not there", dangling.string(), (dir.path() / "gone").string())},
  };
  // The headless run and a capture name the unpack's failure alike.
  const std::vector<std::string> runs[] = {{"--headless", "--ticks", "3"},
                                           {"--capture", (dir.path() / "c.png").string(), "--size", "320x180"}};
  for (const Case& c : cases) {
    for (const std::vector<std::string>& run : runs) {
      std::vector<std::string> args = run;
      args.insert(args.end(), {"--map", "switzerland", "--res", "16x"});
      Outcome r = velmora(args, {{"VELMORA_ROOT", dir.path().string()}, {"WQ_DATA_DIR", c.data.string()}}, dir.path());
      EXPECT_EQ(r.exit_code, 1) << run[0];
      EXPECT_THAT(r.err, HasSubstr(fmt::format("\nError: the maps could not be unpacked, so there is no map called "
                                               "\"switzerland\"\n\nCaused by:\n    {0}: cannot create {0}/assets: "
                                               "{1}\n",
                                               c.data.string(), c.cause)))
          << run[0];
    }
  }
}

TEST(VelmoraStart, AFullDiskEndsWithItsCauseAndLeavesNoPartialUnpack) {
  Folder dir;
  const fs::path data = dir.path() / "data";
  // A file size limit fails the writes as a full disk does (with "File too
  // large" in place of "No space left on device").
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit before{};
  getrlimit(RLIMIT_FSIZE, &before);
  rlimit small = before;
  small.rlim_cur = 1 << 20;
  setrlimit(RLIMIT_FSIZE, &small);
  Outcome r = velmora({"--headless", "--map", "switzerland", "--ticks", "3"},
                      {{"VELMORA_ROOT", dir.path().string()}, {"WQ_DATA_DIR", data.string()}}, dir.path());
  setrlimit(RLIMIT_FSIZE, &before);
  sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_EQ(r.exit_code, 1);
  EXPECT_THAT(r.err, ::testing::ContainsRegex("\nError: the maps could not be unpacked, so there is no map called "
                                              "\"switzerland\"\n\nCaused by:\n    " + data.string() +
                                              ": cannot write " + data.string() + "/assets/[^/]+/maps/[a-z]+/[a-z0-9]+\\.[a-z]+: "
                                              "File too large\n"));
  // Nothing of the unpack is left but the empty assets folder.
  ASSERT_TRUE(fs::is_directory(data / "assets"));
  EXPECT_TRUE(fs::is_empty(data / "assets"));
}

}  // namespace
