// The leaderboard's upkeep over real fetches from the test relay on loopback:
// when a fetch starts, what each answer shows, and what board.json keeps.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include <fmt/format.h>

#include "tools/relay/test_relay.h"
#include "wq_base/testing/log_capture.h"
#include "wq_hud/front/leaderboard/board_upkeep.h"
#include "wq_net/client/board_cache.h"
#include "wq_net/client/netform.h"
#include "wq_net/link/relay_link.h"

namespace {

using namespace std::chrono_literals;
using wq::f64;
using wq::hud::BoardState;
using wq::hud::BoardUpkeep;
namespace fs = std::filesystem;
namespace board_state = wq::hud::board_state;

constexpr std::string_view ROWS_BOARD = R"({"type":"board","rows":[{"rank":1,"name":"Ada","wins":30,"games":41}],"names":9})";
constexpr std::string_view EMPTY_BOARD = R"({"type":"board","rows":[],"names":9})";

class BoardUpkeepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    roaming_ = fs::temp_directory_path() / fmt::format("wq-board-upkeep-{}-{}", ::getpid(),
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(roaming_);
    fs::create_directories(roaming_);
    upkeep_.roaming = roaming_;
    upkeep_.enabled = true;
  }
  void TearDown() override {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while ((wq::net::running_board_fetches() > 0 || wq::net::running_link_threads() > 0) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(5ms);
    fs::remove_all(roaming_);
  }

  void start_relay(std::vector<std::string> features = {"board"}, std::string_view board = ROWS_BOARD) {
    wq::test_relay::RelayConfig config;
    config.features = std::move(features);
    config.board = std::string(board);
    auto relay = wq::test_relay::TestRelay::start(std::move(config));
    ASSERT_TRUE(relay) << relay.error().message();
    relay_ = std::move(*relay);
  }
  void write_form(const std::string& server) {
    ASSERT_TRUE(wq::net::save_net_form_file({server, "  Ada ", ""}, roaming_ / "net.json"));
  }
  // Frames on the home page at `now` until the fetch under way has answered.
  void settle(f64 now) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    wq::hud::board_upkeep(upkeep_, true, false, now);
    while (upkeep_.pending && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
      wq::hud::board_upkeep(upkeep_, false, false, now);
    }
    ASSERT_FALSE(upkeep_.pending) << "the fetch did not answer";
  }
  std::string state() const { return std::string(wq::hud::board_state_name(upkeep_.state)); }

  fs::path roaming_;
  BoardUpkeep upkeep_;
  std::unique_ptr<wq::test_relay::TestRelay> relay_;
};

TEST_F(BoardUpkeepTest, WithoutAFormFileNothingStarts) {
  for (f64 now : {0.0, 61.0, 200.0}) wq::hud::board_upkeep(upkeep_, true, true, now);
  EXPECT_EQ(state(), "NotFetched");
  EXPECT_FALSE(upkeep_.pending);
  EXPECT_FALSE(upkeep_.fetched_once);
  EXPECT_EQ(wq::net::running_board_fetches(), 0u);
}

TEST_F(BoardUpkeepTest, SwitchedOffOrAwayFromTheHomePageNothingStarts) {
  start_relay();
  write_form(relay_->address());
  upkeep_.enabled = false;
  wq::hud::board_upkeep(upkeep_, true, false, 0.0);
  upkeep_.enabled = true;
  wq::hud::board_upkeep(upkeep_, false, false, 0.0);
  EXPECT_EQ(state(), "NotFetched");
  EXPECT_EQ(relay_->connections(), 0u);
}

TEST_F(BoardUpkeepTest, FetchesOnceThenAfterAnOnlineMatchAtLeastAMinuteApart) {
  start_relay();
  write_form(relay_->address());
  wq::hud::board_upkeep(upkeep_, true, false, 1.0);
  EXPECT_EQ(state(), "Loading");
  EXPECT_EQ(upkeep_.server, relay_->address());
  EXPECT_EQ(upkeep_.name, "Ada");
  settle(1.0);
  ASSERT_EQ(state(), "Fresh");
  const wq::net::Cached fresh = std::get<board_state::Fresh>(upkeep_.state).board;
  EXPECT_EQ(fresh.server, relay_->address());
  EXPECT_EQ(fresh.name, "Ada");
  EXPECT_EQ(fresh.board.rows.size(), 1u);
  auto kept = wq::net::read_board_cache(roaming_ / "board.json");
  ASSERT_TRUE(kept) << kept.error().message();
  EXPECT_EQ(*kept, fresh);

  // Back from a singleplayer match: no fetch.
  wq::hud::board_upkeep(upkeep_, true, false, 100.0);
  EXPECT_FALSE(upkeep_.pending);
  // An online match, then the home page 30 s after the first start: too soon.
  wq::hud::board_upkeep(upkeep_, false, true, 20.0);
  wq::hud::board_upkeep(upkeep_, true, false, 31.0);
  EXPECT_FALSE(upkeep_.pending);
  // At 61 s it starts, and the fresh board stays shown meanwhile.
  wq::hud::board_upkeep(upkeep_, true, false, 61.0);
  EXPECT_TRUE(upkeep_.pending);
  EXPECT_EQ(state(), "Fresh");
  settle(61.0);
  EXPECT_EQ(relay_->connections(), 2u);
  EXPECT_EQ(state(), "Fresh");
  EXPECT_FALSE(upkeep_.refresh_wanted);
}

TEST_F(BoardUpkeepTest, ALaterFailureShowsTheCopyOfTheEarlierBoard) {
  start_relay();
  write_form(relay_->address());
  settle(0.0);
  ASSERT_EQ(state(), "Fresh");
  const wq::net::Cached earlier = std::get<board_state::Fresh>(upkeep_.state).board;
  relay_.reset();
  wq::test_support::LogCapture log;
  wq::hud::board_upkeep(upkeep_, false, true, 10.0);
  settle(70.0);
  ASSERT_EQ(state(), "Old");
  EXPECT_EQ(std::get<board_state::Old>(upkeep_.state).board, earlier);
  EXPECT_NE(log.text().find("board: no board from the server: could not connect to 127.0.0.1:"), std::string::npos)
      << log.text();
}

TEST_F(BoardUpkeepTest, EachAnswerHasItsState) {
  struct Case {
    std::string what;
    std::vector<std::string> features;
    std::string_view board;
    std::string state;
  };
  const Case cases[] = {
      {"no board feature", {}, ROWS_BOARD, "NotOnServer"},
      {"a board without rows", {"board"}, EMPTY_BOARD, "Empty"},
  };
  for (const Case& c : cases) {
    upkeep_ = BoardUpkeep{};
    upkeep_.roaming = roaming_;
    upkeep_.enabled = true;
    fs::remove(roaming_ / "board.json");
    start_relay(c.features, c.board);
    write_form(relay_->address());
    settle(0.0);
    EXPECT_EQ(state(), c.state) << c.what;
    EXPECT_FALSE(fs::exists(roaming_ / "board.json")) << c.what;
  }
}

TEST_F(BoardUpkeepTest, AnEmptyBoardLeavesTheCopyAsItWas) {
  start_relay();
  write_form(relay_->address());
  settle(0.0);
  ASSERT_EQ(state(), "Fresh");
  const std::string before = wq::net::board_cache_text(*wq::net::read_board_cache(roaming_ / "board.json"));
  relay_->set_board(std::string(EMPTY_BOARD));
  wq::hud::board_upkeep(upkeep_, false, true, 1.0);
  settle(61.0);
  EXPECT_EQ(state(), "Empty");
  EXPECT_EQ(wq::net::board_cache_text(*wq::net::read_board_cache(roaming_ / "board.json")), before);
}

TEST_F(BoardUpkeepTest, AFailureWithoutACopyIsOfflineAndTheNextFetchShowsLoading) {
  // A relay that was there and is gone: nothing answers at its address.
  start_relay();
  write_form(relay_->address());
  relay_.reset();
  settle(0.0);
  EXPECT_EQ(state(), "Offline");
  wq::hud::board_upkeep(upkeep_, false, true, 1.0);
  wq::hud::board_upkeep(upkeep_, true, false, 60.0);
  EXPECT_EQ(state(), "Loading");
  settle(60.0);
  EXPECT_EQ(state(), "Offline");
}

// A copy of the board that does not read is no board to show: a failed fetch
// shows Offline and says nothing of the copy, and the next board replaces it.
TEST_F(BoardUpkeepTest, ADamagedCopyIsOfflineUnsaidAndTheNextBoardReplacesIt) {
  start_relay();
  write_form(relay_->address());
  { std::ofstream(roaming_ / "board.json") << "{\"format\": 1, \"board\": "; }
  relay_.reset();
  wq::test_support::LogCapture log;
  settle(0.0);
  EXPECT_EQ(state(), "Offline");
  EXPECT_EQ(log.text().find("board.json"), std::string::npos) << log.text();
  EXPECT_EQ(log.text().find("WARN"), std::string::npos) << log.text();
  start_relay();
  write_form(relay_->address());
  wq::hud::board_upkeep(upkeep_, false, true, 1.0);
  settle(61.0);
  EXPECT_EQ(state(), "Fresh");
  EXPECT_TRUE(wq::net::read_board_cache(roaming_ / "board.json")) << "the damaged copy was written over";
  EXPECT_FALSE(fs::exists(roaming_ / "board.json.bad"));
}

TEST_F(BoardUpkeepTest, AFetchThatEndsWithoutAnAnswerFallsBackLikeAFailure) {
  auto [tx, rx] = wq::make_channel<wq::net::BoardAnswer>();
  { auto dropped = std::move(tx); }
  upkeep_.pending = std::move(rx);
  upkeep_.fetched_once = true;
  wq::test_support::LogCapture log;
  wq::hud::board_upkeep(upkeep_, true, false, 0.0);
  EXPECT_FALSE(upkeep_.pending);
  EXPECT_EQ(state(), "Offline");
  EXPECT_NE(log.text().find("board: no board from the server: the fetch ended without an answer"), std::string::npos)
      << log.text();
}

TEST_F(BoardUpkeepTest, AFailedWriteIsLoggedOnceAndTheBoardShownAllTheSame) {
  start_relay();
  write_form(relay_->address());
  fs::create_directories(roaming_ / "board.json" / "in the way");
  wq::test_support::LogCapture log;
  settle(0.0);
  EXPECT_EQ(state(), "Fresh");
  wq::hud::board_upkeep(upkeep_, false, true, 1.0);
  settle(61.0);
  EXPECT_EQ(state(), "Fresh");
  const std::string text = log.text();
  const std::string line = fmt::format("board: the copy of the board was not saved to {}: ", (roaming_ / "board.json").string());
  const auto first = text.find(line);
  EXPECT_NE(first, std::string::npos) << text;
  EXPECT_EQ(text.find(line, first + 1), std::string::npos) << text;
}

TEST(BoardConnection, TheFormsServerAsTheClientWouldUseIt) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("wq-board-connection-{}", ::getpid());
  struct Case {
    std::string server, name;
    wq::hud::BoardConnection want;
  };
  const Case cases[] = {
      {"relay.example:443", " Ada ", {"wss://relay.example:443", "Ada"}},
      {"  ws://127.0.0.1:9/ ", "Bo", {"ws://127.0.0.1:9/", "Bo"}},
      {"", "", {"", ""}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(wq::net::save_net_form_file({c.server, c.name, "k"}, dir / "net.json"));
    EXPECT_EQ(wq::hud::board_connection(dir / "net.json"), c.want) << c.server;
  }
  fs::remove_all(dir);
}

}  // namespace
