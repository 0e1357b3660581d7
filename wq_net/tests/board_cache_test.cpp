// The leaderboard's offline copy: what the writer puts in board.json, which
// files the reader takes and which it refuses whole, and what a failed write
// leaves behind.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <fmt/format.h>

#include "wq_net/client/board_cache.h"

namespace {

using wq::usize;
using namespace wq::net;
namespace fs = std::filesystem;

class BoardCacheFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           fmt::format("wq-board-cache-{}-{}", ::getpid(), ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path put(const std::string& text) const {
    const fs::path p = dir_ / "board.json";
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
    return p;
  }
  static std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

Cached sample() {
  Cached c;
  c.server = "wss://relay.test/";
  c.name = "Ada \"the\" first";
  c.fetched = 1766300000;
  c.board.rows = {{1, "Ada", 30, 41}, {2, "Bo", 3, 5}};
  c.board.you = BoardRow{17, "Cy", 1, 9};
  c.board.names = 250;
  return c;
}

// The board of `rows` with the fields around it.
std::string file_of(std::string_view board, std::string_view format = "1") {
  return fmt::format(R"({{"format":{},"server":"ws://a/","name":"Ada","fetched":5,"board":{}}})", format, board);
}

TEST_F(BoardCacheFile, WritesTheCompactObjectInFieldOrder) {
  const fs::path p = dir_ / "deeper" / "still" / "board.json";
  ASSERT_TRUE(write_board_cache(p, sample()));
  EXPECT_EQ(slurp(p),
            R"({"format":1,"server":"wss://relay.test/","name":"Ada \"the\" first","fetched":1766300000,)"
            R"("board":{"rows":[{"rank":1,"name":"Ada","wins":30,"games":41},{"rank":2,"name":"Bo","wins":3,"games":5}],)"
            R"("you":{"rank":17,"name":"Cy","wins":1,"games":9},"names":250}})"
            "\n");
  EXPECT_FALSE(fs::exists(dir_ / "deeper" / "still" / "board.json.tmp"));
  auto back = read_board_cache(p);
  ASSERT_TRUE(back) << back.error().message();
  EXPECT_EQ(*back, sample());
}

TEST_F(BoardCacheFile, ABoardWithoutYouLeavesTheKeyOut) {
  for (std::string_view you : {"", R"(,"you":null)"}) {
    auto read = read_board_cache(put(file_of(fmt::format(R"({{"rows":[[1,"A",2,3]]{},"names":1}})", you))));
    ASSERT_TRUE(read) << you << ": " << read.error().message();
    EXPECT_FALSE(read->board.you) << you;
    EXPECT_EQ(board_cache_text(*read),
              R"({"format":1,"server":"ws://a/","name":"Ada","fetched":5,"board":{"rows":[{"rank":1,"name":"A","wins":2,"games":3}],"names":1}})"
              "\n")
        << you;
  }
}

TEST_F(BoardCacheFile, ReadsOrRefusesTheWholeFile) {
  struct Case {
    std::string what;
    std::string text;
    std::string error;  // empty: it reads
  };
  const std::string rows = R"({"rows":[{"rank":1,"name":"A","wins":2,"games":3}],"names":1})";
  const Case cases[] = {
      {"keys in another order", R"({"board":)" + rows + R"(,"fetched":5,"name":"Ada","server":"ws://a/","format":1})", ""},
      {"unknown keys at every level",
       R"({"format":1,"elo":[1,{"x":2}],"server":"ws://a/","name":"Ada","fetched":5,"board":{"rows":[{"rank":1,"name":"A","wins":2,"games":3,"mood":"glad"}],"names":1,"season":3}})",
       ""},
      {"records as arrays", R"([1,"ws://a/","Ada",5,[[[1,"A",2,3]],null,1]])", ""},
      {"format 2", file_of(rows, "2"), "format 2, where this game reads format 1"},
      {"format 0", file_of(rows, "0"), "format 0, where this game reads format 1"},
      {"a negative wins", file_of(R"({"rows":[{"rank":1,"name":"A","wins":-1,"games":3}],"names":1})"),
       "invalid value: integer `-1`, expected u32"},
      {"rank 70000", file_of(R"({"rows":[{"rank":70000,"name":"A","wins":1,"games":3}],"names":1})"),
       "invalid value: integer `70000`, expected u16"},
      {"a missing field", R"({"format":1,"server":"ws://a/","name":"Ada","board":)" + rows + "}",
       "missing field `fetched`"},
      {"a doubled field", R"({"format":1,"format":1,"server":"ws://a/","name":"Ada","fetched":5,"board":)" + rows + "}",
       "duplicate field `format`"},
      {"a short array", R"([1,"ws://a/","Ada",5])", "invalid length 4, expected struct Cached with 5 elements"},
      {"not JSON", "{\"format\":1,", "EOF while parsing an object at line 1 column 12"},
  };
  for (const Case& c : cases) {
    auto read = read_board_cache(put(c.text));
    if (c.error.empty()) {
      ASSERT_TRUE(read) << c.what << ": " << read.error().message();
      EXPECT_EQ(read->board.rows, (std::vector<BoardRow>{{1, "A", 2, 3}})) << c.what;
      EXPECT_EQ(read->fetched, 5u) << c.what;
    } else {
      ASSERT_FALSE(read) << c.what;
      EXPECT_EQ(read.error().message(), c.error) << c.what;
    }
  }
}

TEST_F(BoardCacheFile, TheSizeLimitIsTestedBeforeParsing) {
  const std::string head = file_of(R"({"rows":[],"names":0})");
  for (const usize size : {usize{65536}, usize{65537}}) {
    // Blanks after the object pad the file to the size.
    auto read = read_board_cache(put(head + std::string(size - head.size(), ' ')));
    ASSERT_EQ(fs::file_size(dir_ / "board.json"), size);
    if (size == 65536) {
      EXPECT_TRUE(read) << read.error().message();
    } else {
      ASSERT_FALSE(read);
      EXPECT_EQ(read.error().message(), "larger than 64 KiB");
    }
  }
  auto missing = read_board_cache(dir_ / "none.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().message(), "No such file or directory (os error 2)");
}

TEST_F(BoardCacheFile, AFailedRenameLeavesWhatWasThere) {
  // A folder where the file should go: the write is refused before its
  // temporary file is made, and the folder stays.
  const fs::path p = dir_ / "board.json";
  fs::create_directories(p / "kept");
  auto written = write_board_cache(p, sample());
  ASSERT_FALSE(written);
  EXPECT_EQ(written.error().chained(), p.string() + " is a folder, not a file: it is not written over");
  EXPECT_TRUE(fs::is_directory(p / "kept"));
  EXPECT_FALSE(fs::exists(dir_ / "board.json.tmp"));
}

TEST(BoardCacheClock, SecondsBefore1970AreZero) {
  using std::chrono::system_clock;
  EXPECT_EQ(unix_seconds(system_clock::time_point{}), 0u);
  EXPECT_EQ(unix_seconds(system_clock::time_point{} - std::chrono::hours(30)), 0u);
  EXPECT_EQ(unix_seconds(system_clock::time_point{} + std::chrono::milliseconds(1766300000999)), 1766300000u);
}

TEST(BoardCachePath, LivesInTheRoamingFolder) {
  EXPECT_EQ(board_cache_path(fs::path("/home/a/.local/share/Velmora")), fs::path("/home/a/.local/share/Velmora/board.json"));
  EXPECT_EQ(board_cache_path(std::nullopt), std::nullopt);
}

}  // namespace
