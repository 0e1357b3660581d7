// The README's run.sh: it builds in the project folder and runs the game in the
// caller's folder. Tried on a copy of the script whose set-up, build and game
// are stand-ins, so that the test builds nothing.
#include <cstdlib>
#include <fstream>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "velmora/tests/e2e_harness.h"

namespace {

using namespace velmora_e2e;

void write_script(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "#!/usr/bin/env bash\n" << text;
  fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

TEST(RunScript, TheGameRunsInTheCallersFolder) {
  Folder dir;
  const fs::path project = dir.path() / "project", caller = dir.path() / "caller", tools = dir.path() / "bin";
  fs::create_directories(caller);
  fs::create_directories(project);
  fs::copy_file(fs::path(WQ_SOURCE_DIR) / "run.sh", project / "run.sh");
  write_script(project / "scripts" / "setup.sh", "exit 0\n");
  write_script(project / "scripts" / "build-env.sh", "");
  write_script(tools / "cmake", "pwd > \"$(dirname \"$0\")/cmake-ran-in\"\n");
  write_script(project / "build" / "release" / "velmora" / "velmora", "echo \"game in $PWD with $*\"\n");

  const fs::path out = dir.path() / "out.txt";
  const std::string command = fmt::format("cd '{}' && PATH='{}':\"$PATH\" bash '{}' --hash-log h.txt > '{}' 2>&1",
                                          caller.string(), tools.string(), (project / "run.sh").string(), out.string());
  ASSERT_EQ(std::system(command.c_str()), 0) << read_text(out);
  EXPECT_EQ(read_text(out), fmt::format("game in {} with --hash-log h.txt\n", caller.string()));
  EXPECT_EQ(read_text(tools / "cmake-ran-in"), project.string() + "\n");
}

}  // namespace
