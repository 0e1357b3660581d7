// The sound board's writing side over small hand-made lists: the WAV bytes and
// their dither, the text board, the page, the summary, and the run's outcome
// when a check fails or a folder cannot be made.
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "wq_app/soundboard/board_report.h"
#include "wq_platform/testing/temp_folder.h"

namespace wq::app {
namespace {

using audio::SoundBoard;
using audio::SoundBoardCheck;
using audio::SoundBoardFile;
using audio::SoundBoardRow;
using ::testing::HasSubstr;

i16 sample_at(const std::vector<u8>& wav, usize i) {
  return static_cast<i16>(static_cast<u16>(wav[44 + 2 * i] | (wav[45 + 2 * i] << 8)));
}
u32 u32_at(const std::vector<u8>& wav, usize at) {
  return wav[at] | (wav[at + 1] << 8) | (wav[at + 2] << 16) | (static_cast<u32>(wav[at + 3]) << 24);
}

std::string written_text(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundBoardWav, HeaderAndSamples) {
  const std::vector<u8> empty = wav_file_bytes(SoundBoardFile{"clips/x.wav", {}, "", 1});
  ASSERT_EQ(empty.size(), 44u);
  EXPECT_EQ(std::string(empty.begin(), empty.begin() + 4), "RIFF");
  EXPECT_EQ(u32_at(empty, 4), 36u);
  EXPECT_EQ(std::string(empty.begin() + 8, empty.begin() + 16), "WAVEfmt ");
  EXPECT_EQ(u32_at(empty, 40), 0u);

  const std::vector<u8> stereo = wav_file_bytes(SoundBoardFile{"m.wav", {0.0f, 0.5f, -0.5f, 0.0f}, "", 2});
  ASSERT_EQ(stereo.size(), 52u);
  EXPECT_EQ(u32_at(stereo, 4), 44u);
  EXPECT_EQ(stereo[22], 2);
  EXPECT_EQ(u32_at(stereo, 24), 44100u);
  EXPECT_EQ(u32_at(stereo, 28), 176400u);
  EXPECT_EQ(stereo[32], 4);
  EXPECT_EQ(stereo[34], 16);
  EXPECT_EQ(std::string(stereo.begin() + 36, stereo.begin() + 40), "data");
  EXPECT_EQ(u32_at(stereo, 40), 8u);
  EXPECT_NEAR(sample_at(stereo, 1), 16384, 1);
  EXPECT_NEAR(sample_at(stereo, 2), -16384, 1);

  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  std::vector<f32> edges;
  for (int i = 0; i < 200; ++i) edges.insert(edges.end(), {nan, 1.5f, -1.5f, 0.0f});
  const std::vector<u8> wav = wav_file_bytes(SoundBoardFile{"e.wav", edges, "", 1});
  for (usize i = 0; i < edges.size(); i += 4) {
    EXPECT_EQ(sample_at(wav, i), 0);
    EXPECT_GE(sample_at(wav, i + 1), 32766);
    EXPECT_LE(sample_at(wav, i + 2), -32766);
    EXPECT_LE(std::abs(sample_at(wav, i + 3)), 1);
  }
  // The dither starts over with every file.
  EXPECT_EQ(wav, wav_file_bytes(SoundBoardFile{"other.wav", edges, "a note", 1}));
}

struct Lists {
  std::vector<SoundBoardFile> files;
  std::vector<SoundBoardRow> rows;
  std::vector<SoundBoardCheck> checks;
};

Lists lists(usize checks, usize failing) {
  Lists l;
  l.files = {{"clips/a.wav", {}, "take 0 of a", 1},
             {"clips/b.wav", {}, "take 1 of a", 1},
             {"seq/a_path_much_longer_than_forty_characters.wav", {}, "long", 2}};
  for (const SoundBoardFile& f : l.files) l.rows.push_back({f.path, 0.0952, -20.031, -30.26, 2.346});
  for (usize i = 0; i < checks; ++i) l.checks.push_back({fmt::format("rule {}", i), i == 0 ? "" : "-20.03 dBFS", true});
  for (usize i = 0; i < failing; ++i) l.checks[checks - 1 - i].passed = false;
  return l;
}

TEST(SoundBoardReports, BoardPageAndSummary) {
  struct Case {
    usize checks, failing;
    std::string_view board_line, page_line, summary_end;
  };
  for (const Case& c : {Case{3, 0, "3 checks, all PASS \n", "<p>3 checks, all pass.</p>", "in out/, all pass\n"},
                        Case{400, 1, "400 checks, FAIL: 1\n", "<p>400 checks, 1 fail.</p>", "in out/, 1 FAIL\n"}}) {
    const Lists l = lists(c.checks, c.failing);
    const std::string board = board_text(l.rows, l.checks);
    EXPECT_TRUE(board.starts_with(
        "Velmora sound board, the interface's sounds (2 October) and the music (3 October)\n" + std::string(c.board_line) +
        "\nfile                                          ms   peak dB    rms dB  cent kHz\n"
        "clips/a.wav                                   95     -20.0     -30.3      2.35\n"))
        << board;
    EXPECT_THAT(board, HasSubstr("\nseq/a_path_much_longer_than_forty_characters.wav      95     -20.0     -30.3      2.35\n"
                                 "\nchecks\nPASS rule 0 ()\nPASS rule 1 (-20.03 dBFS)\n"));
    const std::string page = board_page(l.files, l.rows, l.checks);
    EXPECT_THAT(page, HasSubstr("<h1>Velmora sound board</h1>" + std::string(c.page_line) + "<h2>clips</h2><table><tr>"));
    EXPECT_THAT(page, HasSubstr("<td>take 1 of a</td></tr></table><h2>seq</h2><table><tr><td>seq/a_path"));
    EXPECT_THAT(page, HasSubstr("<tr><td>clips/a.wav</td><td><audio controls preload=none src='clips/a.wav'></audio>"
                                "</td><td>95 ms</td><td>-20.0 dB peak</td><td>-30.3 dB rms</td><td>2.35 kHz</td>"
                                "<td>take 0 of a</td></tr>"));
    EXPECT_TRUE(page.ends_with("</table><h2>checks</h2><pre>PASS rule 0 ()\n" +
                               board.substr(board.find("PASS rule 1")) + "</pre>"));
    const std::string summary = board_summary(3, l.checks, "out/");
    EXPECT_TRUE(summary.starts_with(fmt::format("sound board: 3 files and {} checks in out/, ", c.checks)));
    if (c.failing == 0) {
      EXPECT_TRUE(summary.ends_with(c.summary_end));
    } else {
      EXPECT_THAT(summary, HasSubstr(std::string(c.summary_end) + "FAIL rule 399 (-20.03 dBFS)\n"));
      EXPECT_EQ(std::count(summary.begin(), summary.end(), '\n'), 2);
    }
  }
  EXPECT_EQ(board_page({}, {}, {}), board_page({}, {}, {}));
  EXPECT_THAT(board_page({}, {}, {}), HasSubstr("<p>0 checks, all pass.</p></table><h2>checks</h2><pre></pre>"));
}

TEST(SoundBoardRun, WritesEverythingAndTellsAFailure) {
  platform::testing::TempDir dir;
  SoundBoard board;
  board.files = {{"clips/a.wav", {0.0f, 0.25f, 0.0f}, "a", 1}, {"music/deep/b.wav", {0.1f, -0.1f}, "b", 2}};
  board.checks = {{"a v0 peak", "-12.04 dBFS", true}, {"music b peak", "-20.00 dBFS for -9.0", false}};
  const std::string folder = (dir / "out" / "board").string();
  std::FILE* out = std::tmpfile();
  const Result<bool> r = write_sound_board(board, folder, out);
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_FALSE(*r);
  std::rewind(out);
  char buffer[512] = {};
  const usize n = std::fread(buffer, 1, sizeof buffer - 1, out);
  std::fclose(out);
  EXPECT_EQ(std::string(buffer, n), "sound board: 2 files and 2 checks in " + folder +
                                        ", 1 FAIL\nFAIL music b peak (-20.00 dBFS for -9.0)\n");
  EXPECT_EQ(std::filesystem::file_size(dir / "out/board/clips/a.wav"), 50u);
  EXPECT_EQ(std::filesystem::file_size(dir / "out/board/music/deep/b.wav"), 48u);
  EXPECT_THAT(written_text(dir / "out/board/board.txt"), HasSubstr("2 checks, FAIL: 1\n"));
  EXPECT_THAT(written_text(dir / "out/board/index.html"), HasSubstr("<p>2 checks, 1 fail.</p>"));

  board.checks[1].passed = true;
  out = std::tmpfile();
  const Result<bool> again = write_sound_board(board, folder, out);
  std::fclose(out);
  ASSERT_TRUE(again);
  EXPECT_TRUE(*again);
}

TEST(SoundBoardRun, AFolderInTheWayEndsTheRunBeforeAnyFile) {
  platform::testing::TempDir dir;
  std::ofstream(dir / "music") << "a file, not a folder";
  SoundBoard board;
  board.files = {{"clips/a.wav", {0.0f}, "a", 1}, {"music/b.wav", {0.0f}, "b", 1}};
  std::FILE* out = std::tmpfile();
  const Result<bool> r = write_sound_board(board, dir.path().string(), out);
  std::fclose(out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), fmt::format("could not make the folder {0}: {0} is not a folder", (dir / "music").string()));
  EXPECT_FALSE(std::filesystem::exists(dir / "clips/a.wav")) << "every file is looked at before the first is written";
  EXPECT_FALSE(std::filesystem::exists(dir / "board.txt"));
  EXPECT_FALSE(std::filesystem::exists(dir / "index.html"));
}

TEST(SoundBoardRun, AFolderThatCannotTakeTheFilesIsRefusedBeforeRendering) {
  platform::testing::TempDir dir;
  std::ofstream(dir / "file") << "a file, not a folder";
  struct Case {
    std::string folder;
    std::string said;
  };
  for (const Case& c : {
           Case{"", "--sound-board needs a folder: \"\" names none"},
           Case{(dir / "file").string(), "could not make the folder " + (dir / "file").string() + ": "},
           Case{(dir / "file" / "sub").string(), "could not make the folder " + (dir / "file" / "sub").string() + ": "},
       }) {
    const Result<void> r = check_sound_board_folder(c.folder);
    ASSERT_FALSE(r) << c.folder;
    EXPECT_THAT(r.error().message(), ::testing::StartsWith(c.said));
    if (c.said.ends_with(": ")) {
      EXPECT_GT(r.error().message().size(), c.said.size()) << "the cause follows";
    }
  }
  EXPECT_TRUE(check_sound_board_folder((dir / "new" / "board").string())) << "a missing folder is made";
  EXPECT_TRUE(std::filesystem::is_empty(dir / "new" / "board")) << "and left empty";
}

// A pipe or a link in a board file's place is refused, naming it: it is never
// opened, written through or replaced.
TEST(SoundBoardRun, NoFileIsWrittenThroughAPipeOrALinkInItsPlace) {
  for (const char* name : {"board.txt", "index.html", "clips/a.wav"}) {
    for (const bool pipe : {true, false}) {
      platform::testing::TempDir dir;
      const std::filesystem::path board_dir = dir / "board";
      std::filesystem::create_directories(board_dir / "clips");
      std::ofstream(dir / "victim.txt") << "outside the folder";
      const std::filesystem::path in_place = board_dir / name;
      if (pipe) {
        ASSERT_EQ(::mkfifo(in_place.c_str(), 0644), 0);
      } else {
        std::filesystem::create_symlink(dir / "victim.txt", in_place);
      }
      SoundBoard board;
      board.files = {{"clips/a.wav", {0.0f, 0.25f, 0.0f}, "a", 1}};
      board.checks = {{"a v0 peak", "-12.04 dBFS", true}};
      std::FILE* out = std::tmpfile();
      const Result<bool> r = write_sound_board(board, board_dir.string(), out);
      std::fclose(out);
      ASSERT_FALSE(r) << name;
      EXPECT_EQ(r.error().message(), fmt::format("could not write {}: {} is {}", in_place.string(), in_place.string(),
                                                 pipe ? "a FIFO" : "a link"));
      EXPECT_EQ(written_text(dir / "victim.txt"), "outside the folder");
      const auto kind = std::filesystem::symlink_status(in_place).type();
      EXPECT_EQ(kind, pipe ? std::filesystem::file_type::fifo : std::filesystem::file_type::symlink) << name;
      EXPECT_FALSE(std::filesystem::exists(board_dir / (std::string(name) + ".tmp"))) << name;
    }
  }
}

// Every file the board will write is looked at when the run starts: a pipe,
// a folder or a file in the way of one of them ends the run before anything
// is rendered.
TEST(SoundBoardRun, AFileInTheWayIsRefusedBeforeAnythingIsRendered) {
  const std::vector<std::string> paths = audio::sound_board_paths();
  const auto first_under = [&](std::string_view group) {
    for (const std::string& p : paths)
      if (p.starts_with(group)) return p;
    ADD_FAILURE() << "no file under " << group;
    return std::string();
  };
  const std::string clip = first_under("clips/");
  const std::string scene = first_under("seq/");
  const std::string piece = paths.back();
  ASSERT_TRUE(piece.starts_with("music/"));
  struct Case {
    std::string name;  // what stands in the way, in the board's folder
    std::string kind;  // "fifo", "folder" or "file"
    std::string said;  // the refusal's end
  };
  const Case cases[] = {
      {clip, "fifo", clip + " is a FIFO"},
      {piece, "folder", piece + " is a folder"},
      {scene + ".tmp", "folder", scene + ".tmp is a folder"},
      {"music", "file", "music is not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    platform::testing::TempDir dir;
    const std::filesystem::path in_way = dir / c.name;
    std::filesystem::create_directories(in_way.parent_path());
    if (c.kind == "fifo") {
      ASSERT_EQ(::mkfifo(in_way.c_str(), 0644), 0);
    } else if (c.kind == "folder") {
      std::filesystem::create_directories(in_way);
    } else {
      std::ofstream(in_way) << "a file, not a folder";
    }
    usize renders = 0;
    const Result<bool> r = sound_board_report(dir.path().string(), [&] {
      ++renders;
      return SoundBoard{};
    });
    ASSERT_FALSE(r);
    EXPECT_THAT(r.error().message(), ::testing::EndsWith((dir / c.said).string()));
    EXPECT_EQ(renders, 0u) << "refused before the board is rendered";
    EXPECT_FALSE(std::filesystem::exists(dir / "board.txt"));
  }

  // With nothing in the way the board is rendered once and written.
  platform::testing::TempDir dir;
  usize renders = 0;
  const Result<bool> r = sound_board_report(dir.path().string(), [&] {
    ++renders;
    SoundBoard board;
    board.files = {{clip, {0.0f, 0.25f, 0.0f}, "a", 1}};
    return board;
  });
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(renders, 1u);
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / clip));
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "board.txt"));
}

TEST(SoundBoardRun, AFileThatCannotBeWrittenIsNamedAndTheOldOneStays) {
  platform::testing::TempDir dir;
  std::filesystem::create_directories(dir / "clips" / "a.wav.tmp");  // the temporary file cannot be made
  std::ofstream(dir / "clips" / "a.wav") << "the last run's";
  SoundBoard board;
  board.files = {{"clips/a.wav", {0.0f}, "a", 1}};
  std::FILE* out = std::tmpfile();
  const Result<bool> r = write_sound_board(board, dir.path().string(), out);
  std::fclose(out);
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().message(), "could not write " + (dir / "clips" / "a.wav").string() + ": " +
                                     (dir / "clips" / "a.wav.tmp").string() + " is a folder");
  EXPECT_EQ(written_text(dir / "clips" / "a.wav"), "the last run's");
  EXPECT_FALSE(std::filesystem::exists(dir / "board.txt"));
}

}  // namespace
}  // namespace wq::app
