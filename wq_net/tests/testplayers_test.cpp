// Test players as child processes: a small shell program stands in for the
// game and records its arguments, its environment and the lines it is sent.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "wq_net/client/testplayers.h"

namespace wq::net {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The child: "$7" is "Test bot K". TP_MODE picks what it does: refuse, crash,
// late (the refusal comes from a leftover subshell after the exit), quit (exit 0 at once), deaf (leaves only when its input closes) or, by
// default, leave on a "leave" line or at the end of its input.
constexpr std::string_view CHILD = R"(#!/bin/sh
key=${7#Test bot }
dir=$(dirname "$0")
{ for a in "$@"; do printf '%s\n' "$a"; done; printf 'password=%s\n' "${WQ_LOBBY_PASSWORD-<unset>}"; } > "$dir/args.$key"
case "$TP_MODE" in
  refuse) echo "net: refused:   The lobby is full.  "; exit 4 ;;
  crash) exit 7 ;;
  late) ( sleep 0.3; echo "net: refused: The lobby is full." ) & exit 4 ;;
esac
echo "netbot: member 1$key in lobby $5"
[ "$TP_MODE" = quit ] && exit 0
while IFS= read -r line; do
  echo "$line" >> "$dir/input.$key"
  [ "$line" = leave ] && [ "$TP_MODE" != deaf ] && exit 0
done
echo "<end>" >> "$dir/input.$key"
exit 0
)";

std::string read_file(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class TestPlayersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("wq-test-players-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const fs::path program = dir_ / "child.sh";
    std::ofstream(program) << CHILD;
    fs::permissions(program, fs::perms::owner_all);
    group_.program = program;
    ::setenv("WQ_LOBBY_PASSWORD", "the host's own", 1);
    ::unsetenv("TP_MODE");
  }
  void TearDown() override {
    // The children end when their inputs close; then their folder goes.
    wait_test_players(group_, 4s);
    stop_test_players(group_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void spawn(u8 lag = 0, std::optional<std::string> password = std::nullopt) {
    ASSERT_TRUE(spawn_test_player(group_, "ws://127.0.0.1:9/", "AB12", password, lag));
  }
  // Polls until `done` holds (5 s at most).
  bool until(const std::function<bool()>& done) {
    for (int i = 0; i < 500; ++i) {
      poll_test_players(group_);
      if (done()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  std::string file(const std::string& name) const { return read_file(dir_ / name); }

  fs::path dir_;
  TestPlayers group_;
};

TEST_F(TestPlayersTest, TheChildGetsItsArgumentsAndOnlyTheLobbysPassword) {
  group_.hash_log = dir_ / "h.log";
  spawn(2, "secret");
  spawn(1);
  ASSERT_TRUE(until([&] { return test_player_member_ids(group_).size() == 2; }));
  EXPECT_EQ(file("args.1"), "--netbot\n--relay\nws://127.0.0.1:9/\n--join-lobby\nAB12\n--name\nTest bot 1\n--lag\negypt\n"
                            "--hash-log\n" + (dir_ / "h.log").string() + ".bot1\npassword=secret\n");
  EXPECT_NE(file("args.2").find("--lag\nus\n"), std::string::npos);
  EXPECT_NE(file("args.2").find(".bot2\npassword=<unset>\n"), std::string::npos);
  EXPECT_EQ(test_player_member_ids(group_), (std::vector<u16>{11, 12}));
}

TEST_F(TestPlayersTest, AtMostThreeAndTheFreedKeysAreReused) {
  ::setenv("TP_MODE", "wait", 1);
  for (u8 lag : {0, 1, 2}) spawn(lag);
  const Result<void> fourth = spawn_test_player(group_, "ws://x/", "AB12", std::nullopt, 0);
  ASSERT_FALSE(fourth);
  EXPECT_EQ(fourth.error().message(), "A lobby takes at most 3 test players.");
  ASSERT_TRUE(until([&] { return test_player_member_ids(group_).size() == 3; }));

  remove_test_players(group_, 2);
  std::vector<TestPlayerEntry> entries = test_player_entries(group_);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0], (TestPlayerEntry{"Test bot 1", std::nullopt, 11, 0, 1}));
  EXPECT_EQ(entries[1], (TestPlayerEntry{"Test bot 3", std::nullopt, 13, 2, 3}));
  ASSERT_TRUE(until([&] { return file("input.2") == "leave\n"; }));

  spawn(1);
  EXPECT_EQ(test_player_entries(group_).back().name, "Test bot 2");
  EXPECT_TRUE(set_test_player_lag(group_, 3, 0));
  EXPECT_FALSE(set_test_player_lag(group_, 2 + 5, 0));
  EXPECT_EQ(test_player_entries(group_)[1].lag, 0);
  ASSERT_TRUE(until([&] { return file("input.3") == "lag germany\n"; }));

  // All of them told to leave, in their order; an empty list stays as it is.
  stop_test_players(group_);
  EXPECT_TRUE(group_.players.empty());
  ASSERT_TRUE(until([&] { return file("input.1") == "leave\n" && file("input.3") == "lag germany\nleave\n"; }));
  stop_test_players(group_);
  remove_test_players(group_, 1);
  EXPECT_TRUE(group_.players.empty());
}

// The lobby's actions remove one test player by its key, and every one on leaving.
TEST_F(TestPlayersTest, TheLobbyRemovesOneByItsKeyOrAll) {
  ::setenv("TP_MODE", "wait", 1);
  for (u8 lag : {0, 1, 2}) spawn(lag);
  ASSERT_TRUE(until([&] { return test_player_member_ids(group_).size() == 3; }));
  remove_test_player(group_, 1);
  const std::vector<TestPlayerEntry> entries = test_player_entries(group_);
  EXPECT_EQ(test_player_rows(group_), entries) << "the lobby screens' rows are the entries";
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "Test bot 2");
  EXPECT_EQ(entries[1].name, "Test bot 3");
  ASSERT_TRUE(until([&] { return file("input.1") == "leave\n"; }));
  remove_all_test_players(group_);
  EXPECT_TRUE(group_.players.empty());
  ASSERT_TRUE(until([&] { return file("input.2") == "leave\n" && file("input.3") == "leave\n"; }));
}

TEST_F(TestPlayersTest, AnEndedChildSaysWhyAndFreesItsPlace) {
  const struct {
    const char* mode;
    std::string problem;
  } cases[] = {{"refuse", "refused: The lobby is full."},
                 {"late", "refused: The lobby is full."},
                 {"crash", "stopped (7)"},
                 {"quit", "left"}};
  for (const auto& c : cases) {
    ::setenv("TP_MODE", c.mode, 1);
    spawn();
    ASSERT_TRUE(until([&] { return test_player_entries(group_).back().problem.has_value(); })) << c.mode;
    // The one that ended before is dropped by this start: its key is free again.
    ASSERT_EQ(test_player_entries(group_).size(), 1u);
    EXPECT_EQ(test_player_entries(group_)[0].key, 1);
    EXPECT_EQ(test_player_entries(group_)[0].problem, c.problem);
    EXPECT_TRUE(test_player_member_ids(group_).empty());
  }
  // An ended one stays listed for a while, then goes.
  group_.keep_ended = 50ms;
  ASSERT_TRUE(until([&] { return test_player_entries(group_).empty(); }));
}

TEST_F(TestPlayersTest, WaitingClosesTheInputsHalfWayAndEndsWhenAllHaveLeft) {
  ::setenv("TP_MODE", "deaf", 1);
  spawn();
  spawn();
  ASSERT_TRUE(until([&] { return test_player_member_ids(group_).size() == 2; }));
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(wait_test_players(group_, 4s), 0u);
  const auto waited = std::chrono::steady_clock::now() - began;
  EXPECT_GE(waited, 2s);
  EXPECT_LT(waited, 4s);
  EXPECT_EQ(file("input.1"), "<end>\n");
  EXPECT_EQ(wait_test_players(group_, 4s), 0u);
}

TEST(TestPlayerLines, MemberAndRefusal) {
  const struct {
    std::string_view line;
    TestPlayerLine note;
  } cases[] = {
      {"netbot: member 7 in lobby AB12", {7, std::nullopt}},
      {"netbot: member +12 and more", {12, std::nullopt}},
      {"netbot: member 65535", {65535, std::nullopt}},
      {"netbot: member 70000", {}},
      {"netbot: member x7", {}},
      {"netbot: member ", {}},
      {"netbot: member -1", {}},
      {"netbot: member +", {}},
      {"netbot:  member 7", {}},
      {"net: refused:  Wrong password. ", {std::nullopt, "Wrong password."}},
      {"net: refused: ", {std::nullopt, ""}},
      {"net: lobby x", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_test_player_line(c.line), c.note) << c.line;
  EXPECT_EQ(lag_description(1), "as from the US");
  EXPECT_EQ(lag_word(2), "egypt");
}

}  // namespace
}  // namespace wq::net
