// The sound board through the real executable: every rendering and both reports
// written into a fresh folder, the summary on standard output, a clean exit.
#include <fstream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "velmora/tests/e2e_harness.h"

namespace {

using namespace velmora_e2e;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;

TEST(SoundBoardE2E, EverySoundAndPieceIsWrittenAndPasses) {
  Folder dir;
  const std::string out = (dir.path() / "board").string();
  const Outcome r = velmora({"--sound-board", out}, {}, dir.path());
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_THAT(r.out, ContainsRegex("^sound board: [0-9]+ files and [0-9]+ checks in " + out + ", all pass\n$"));
  const fs::path music = dir.path() / "board" / "music";
  for (std::string_view piece : {"party_of_one", "anthem_glorious", "anthem_proud", "anthem_strained", "anthem_pathetic",
                                 "sting_propaganda", "sting_won", "sting_lost", "music_box", "music_box_daylight",
                                 "sad_trombone", "demo_epiano", "demo_hiss", "demo_band"})
    EXPECT_TRUE(fs::exists(music / (std::string(piece) + ".wav"))) << piece;
  std::size_t pieces = 0;
  for (const auto& entry : fs::directory_iterator(music)) pieces += entry.path().extension() == ".wav";
  EXPECT_EQ(pieces, 33u);
  for (std::string_view file : {"clips/slide_v0.wav", "clips/stamp_variety.wav", "ref/legacy_hover_tile.wav",
                                "seq/07_spam.wav", "board.txt", "index.html"})
    EXPECT_TRUE(fs::exists(dir.path() / "board" / file)) << file;
  EXPECT_THAT(read_text(dir.path() / "board" / "board.txt"), HasSubstr(" checks, all PASS \n"));
  EXPECT_THAT(read_text(dir.path() / "board" / "index.html"), HasSubstr("<h2>music</h2><table>"));
}

}  // namespace
