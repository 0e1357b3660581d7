// The files a run writes beside the paths its options name are looked at when
// the run starts: a picture of a series that the run could not write is
// refused before the first one is drawn, with the option that makes it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/captures/outputs.h"
#include "wq_app/captures/showcase.h"
#include "wq_app/tests/headless_fixture.h"
#include "wq_platform/testing/temp_folder.h"

namespace wq::app::testing {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string> names_of(const std::vector<PlannedOutput>& planned) {
  std::vector<std::string> out;
  for (const PlannedOutput& p : planned) out.push_back(fmt::format("{} {}", p.option, p.path.filename().string()));
  return out;
}

// The showcase writes where it is told: beside --capture FILE as
// FILE's stem and the picture's name, in the order it draws them.
TEST(PlannedOutputs, TheShowcaseWritesBesideTheCaptureItIsGiven) {
  platform::testing::TempDir dir;
  const std::string shot = (dir / "mine.png").string();
  std::vector<std::string> want{"--capture mine.png"};
  for (const char* scene : {"crater", "cities", "city_closeup", "structures", "structures_closeup"})
    for (const char* quality : {"high", "low"}) want.push_back(fmt::format("--showcase mine_{}_{}.png", scene, quality));
  for (const char* quality : {"high", "low"})
    for (const char* side : {"side", "front", "below", "above"})
      want.push_back(fmt::format("--showcase mine_airlifter_{}_{}.png", side, quality));
  const Options o = options_of({"--showcase", "--capture", shot});
  EXPECT_THAT(names_of(planned_outputs(o)), ElementsAreArray(want));
  EXPECT_EQ(showcase_picture_path(o, "crater_high"), dir / "mine_crater_high.png");
  EXPECT_EQ(showcase_picture_path(Options{}, "crater_high"), fs::path("captures/showcase_crater_high.png"));
}

// Each series of pictures beside a capture: one name of it taken by something
// that is no file of the run's is refused with the option and the path, and
// nothing is made.
TEST(PlannedOutputs, APictureOfASeriesThatCannotBeWrittenIsRefusedAtTheStart) {
  platform::testing::TempDir dir;
  const std::string shot = (dir / "s.png").string();
  const std::string window = (dir / "w.png").string();
  const auto at = [&](const char* name) { return (dir / name).string(); };
  const auto needs = [](std::string_view option, const std::string& why) {
    return fmt::format("{} needs a regular file (or a path where one can be made), and {}", option, why);
  };
  const struct {
    std::vector<std::string> args;
    const char* taken;  // the name given something else; none: accepted
    const char* what;   // "fifo", "folder" or "link"
    std::string refusal;
  } cases[] = {
      {{"--capture", shot, "--anim", "3"}, "s_f2.png", "fifo", needs("--anim", at("s_f2.png") + " is a FIFO")},
      {{"--capture", shot, "--anim", "3"}, "s_f4.png", "fifo", ""},
      {{"--capture", shot, "--backdrop-strip", "4"}, "s_03.png", "folder",
       needs("--backdrop-strip", at("s_03.png") + " is a folder")},
      {{"--capture", shot, "--cutscene", "bunker", "--cutscene-at", "2,credits"}, "s_credits.png", "link",
       needs("--cutscene-at", at("s_credits.png") + " is a link")},
      {{"--capture", shot, "--nuke-trace", "atom"}, "s_trace.tsv", "fifo",
       needs("--nuke-trace", at("s_trace.tsv") + " is a FIFO")},
      {{"--capture", shot, "--nuke-trace", "atom"}, "s_f2399.png", "folder",
       needs("--nuke-trace", at("s_f2399.png") + " is a folder")},
      {{"--capture", shot, "--net-pages"}, "s_typing_name.png", "folder",
       needs("--net-pages", at("s_typing_name.png") + " is a folder")},
      {{"--showcase", "--capture", shot}, "s_airlifter_below_low.png", "fifo",
       needs("--showcase", at("s_airlifter_below_low.png") + " is a FIFO")},
      {{"--window-shot", window, "--pages-demo"}, "w_net_chat.png", "fifo",
       needs("--window-shot", at("w_net_chat.png") + " is a FIFO")},
      {{"--window-shot", window, "--screens-demo"}, "w_help.png", "link",
       needs("--window-shot", at("w_help.png") + " is a link")},
      {{"--window-shot", window, "--touch-match"}, "w_attack_aimed.png", "folder",
       needs("--window-shot", at("w_attack_aimed.png") + " is a folder")},
      {{"--window-shot", window, "--touch-demo"}, "w_ring_card.png", "fifo",
       needs("--window-shot", at("w_ring_card.png") + " is a FIFO")},
      // A picture's own temporary name: only a folder there stops the run.
      {{"--capture", shot}, "s.png.part", "folder",
       fmt::format("--capture cannot write {}: {}.part is a folder", shot, shot)},
      {{"--capture", shot, "--anim", "2"}, "s_f1.png.part", "fifo", ""},
      {{"--capture", shot, "--anim", "2"}, "s_f1.png.part", "folder",
       fmt::format("--anim cannot write {}: {}.part is a folder", at("s_f1.png"), at("s_f1.png"))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args) + " " + c.taken);
    const fs::path taken = dir / c.taken;
    const std::string what = c.what;
    if (what == "fifo") {
      ASSERT_EQ(::mkfifo(taken.c_str(), 0600), 0);
    } else if (what == "folder") {
      fs::create_directories(taken);
    } else {
      fs::create_symlink(dir / "elsewhere.png", taken);
    }
    const Result<void> r = check_planned_outputs(options_of(c.args));
    EXPECT_EQ(r ? std::string() : r.error().message(), c.refusal);
    fs::remove_all(taken);
    EXPECT_TRUE(fs::is_empty(dir.path())) << "nothing is made by the look";
  }
}

// Without --capture the showcase keeps its pictures in its own folder of the
// working folder: made when it is missing, never followed through a link.
TEST(PlannedOutputs, TheShowcaseFolderIsAFolderOrMissing) {
  platform::testing::TempDir dir;
  const fs::path before = fs::current_path();
  fs::current_path(dir.path());
  fs::create_directories("elsewhere");
  std::ofstream("file") << "x";
  const struct {
    const char* stands;  // what stands at captures
    std::string refusal;
  } cases[] = {
      {"nothing", ""},
      {"folder", ""},
      {"link", "--showcase keeps its pictures in the folder captures of the working folder, and captures is a link "
               "(--capture FILE puts them beside FILE)"},
      {"file", "--showcase keeps its pictures in the folder captures of the working folder, and captures is a file "
               "(--capture FILE puts them beside FILE)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stands);
    fs::remove_all("captures");
    const std::string stands = c.stands;
    if (stands == "folder") fs::create_directory("captures");
    if (stands == "link") fs::create_directory_symlink("elsewhere", "captures");
    if (stands == "file") std::ofstream("captures") << "x";
    const Result<void> r = check_planned_outputs(options_of({"--showcase"}));
    EXPECT_EQ(r ? std::string() : r.error().message(), c.refusal);
    EXPECT_EQ(showcase_folder_refusal().value_or(""), c.refusal);
  }
  // A folder that holds a picture's place is named.
  fs::remove_all("captures");
  fs::create_directories("captures/showcase_crater_low.png");
  const Result<void> r = check_planned_outputs(options_of({"--showcase"}));
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "--showcase needs a regular file (or a path where one can be made), and "
                                 "captures/showcase_crater_low.png is a folder");
  fs::current_path(before);
}

}  // namespace
}  // namespace wq::app::testing
