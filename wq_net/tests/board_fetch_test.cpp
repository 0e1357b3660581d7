// The leaderboard fetch against the test relay over loopback: the hello it
// sends, the board request only when the server offers the board, and the one
// answer of each server's behaviour.

#include <gtest/gtest.h>

#include <string>
#include <system_error>
#include <thread>

#include <fmt/ranges.h>

#include "wq_net/client/board_fetch.h"
#include "wq_net/testing/net_link_fixture.h"
#include "wq_platform/version_texts.h"

namespace {

using wq::usize;
using wq::ChannelReceiver;
namespace test_relay = wq::test_relay;
using namespace wq::net;
using namespace std::chrono_literals;
using wq::test_relay::BoardReply;
using wq::test_relay::Faults;

constexpr std::string_view BOARD_TEXT =
    R"({"type":"board","rows":[{"rank":1,"name":"Ada","wins":30,"games":41}],"you":{"rank":17,"name":"Cy","wins":1,"games":9},"names":250})";
const ServerBoard BOARD{{{1, "Ada", 30, 41}}, BoardRow{17, "Cy", 1, 9}, 250};

std::string answer_text(const BoardAnswer& a) {
  if (auto* b = std::get_if<board_answer::Board>(&a))
    return fmt::format("Board with {} rows", b->board.rows.size());
  if (std::holds_alternative<board_answer::NotOnServer>(a)) return "NotOnServer";
  return "Failed: " + std::get<board_answer::Failed>(a).text;
}

class BoardFetch : public wq::net::testing::RelayLinkTest {
 protected:
  void TearDown() override {
    const auto deadline = LinkClock::now() + 15s;
    while (running_board_fetches() > 0 && LinkClock::now() < deadline) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(running_board_fetches(), 0u) << "a fetch thread did not end";
    RelayLinkTest::TearDown();
  }

  static std::unique_ptr<test_relay::TestRelay> relay_with(std::vector<std::string> features, Faults faults = {}) {
    test_relay::RelayConfig config;
    config.features = std::move(features);
    config.board = std::string(BOARD_TEXT);
    auto relay = test_relay::TestRelay::start(std::move(config));
    if (!relay) throw std::runtime_error(relay.error().message());
    (*relay)->set_next_faults(faults);
    return std::move(*relay);
  }

  static BoardAnswer fetch(test_relay::TestRelay& relay, std::string name = "Ada") {
    auto rx = spawn_board_fetch(relay.address(), std::move(name));
    return take(rx);
  }

  static BoardAnswer take(ChannelReceiver<BoardAnswer>& rx) {
    auto got = rx.receive_until(LinkClock::now() + 15s);
    if (!got.item) return board_answer::Failed{"(no answer in the test's time)"};
    return std::move(*got.item);
  }
};

TEST_F(BoardFetch, AsksForTheBoardWhenTheServerOffersIt) {
  auto relay = relay_with({"lobby_mode", "board"});
  const BoardAnswer answer = fetch(*relay);
  ASSERT_EQ(answer, BoardAnswer(board_answer::Board{BOARD})) << answer_text(answer);
  const auto texts = relay->texts(0);
  ASSERT_EQ(texts.size(), 2u);
  // A fresh key of 40 characters, never the form's.
  auto hello = wq::json::parse_buffered(texts[0]);
  ASSERT_TRUE(hello);
  const std::string key = *hello->find("token")->as_string();
  EXPECT_EQ(key.size(), 40u);
  // The build's own tag and version, as the online client says them.
  EXPECT_EQ(texts[0], fmt::format(R"({{"type":"hello","protocol":4,"token":"{}","name":"Ada","build":"{}",)"
                                  R"("resume_from":null,"version":"{}"}})",
                                  key, wq::platform::build_tag(),
                                  wq::platform::short_version(wq::platform::game_version())));
  EXPECT_EQ(texts[1], R"({"type":"board"})");
  // The link is closed before the answer is sent.
  ASSERT_TRUE(relay->wait_for_end(0, 5s));
  EXPECT_EQ(relay->client_close(0), (test_relay::CloseMessage{1000, "left"}));
}

TEST_F(BoardFetch, OnlyTheExactFeatureCounts) {
  const std::vector<std::string> lists[] = {{}, {"Board"}, {"boards", "lobby_mode"}, {"board "}};
  for (const auto& features : lists) {
    auto relay = relay_with(features);
    const BoardAnswer answer = fetch(*relay);
    EXPECT_EQ(answer_text(answer), "NotOnServer") << fmt::format("{}", fmt::join(features, ","));
    // No board request follows the hello.
    EXPECT_EQ(relay->texts(0).size(), 1u);
  }
}

TEST_F(BoardFetch, TheHelloSaysPlayerForANameTheRelayWouldRefuse) {
  struct Case {
    std::string name;
    std::string said;
  };
  const Case cases[] = {
      {"Ada", "Ada"},
      {std::string(24, 'a'), std::string(24, 'a')},
      {std::string(25, 'a'), "Player"},
      {"", "Player"},
      {"   ", "Player"},
      {" Ada", "Player"},
      {"Ada\x01", "Player"},
  };
  auto relay = relay_with({});
  for (usize i = 0; i < std::size(cases); ++i) {
    (void)fetch(*relay, cases[i].name);
    ASSERT_TRUE(relay->wait_for_texts(i, 1, 5s));
    auto hello = wq::json::parse_buffered(relay->texts(i)[0]);
    ASSERT_TRUE(hello);
    EXPECT_EQ(*hello->find("name")->as_string(), cases[i].said) << "name \"" << cases[i].name << '"';
  }
}

TEST_F(BoardFetch, EachFailureIsOneText) {
  struct Case {
    std::string what;
    BoardReply reply;
    std::string answer;
  };
  const Case cases[] = {
      {"unreadable", BoardReply::Garbage,
       "Failed: the server sent what this game cannot read: EOF while parsing a value at line 1 column 23"},
      {"closed", BoardReply::Close, "Failed: the server closed the connection (4000 no board today)"},
  };
  for (const Case& c : cases) {
    Faults f;
    f.board_reply = c.reply;
    auto relay = relay_with({"board"}, f);
    EXPECT_EQ(answer_text(fetch(*relay)), c.answer) << c.what;
  }
  // The server's refusal of the request.
  auto relay = relay_with({"board"});
  relay->refuse_next_request("board.closed", "the board is resting");
  EXPECT_EQ(answer_text(fetch(*relay)), "Failed: board.closed: the board is resting");
  // No server at all: the link's own text.
  const std::string address = relay->address();
  relay.reset();
  const std::string answer = answer_text(take(*std::make_unique<ChannelReceiver<BoardAnswer>>(
      spawn_board_fetch(address, "Ada"))));
  EXPECT_TRUE(answer.starts_with("Failed: could not connect to 127.0.0.1:")) << answer;
}

TEST_F(BoardFetch, TheAnswerIsTheFirstDecidingMessage) {
  Faults silent;
  silent.silent = true;
  // A board before any hello answer is the answer.
  {
    auto relay = relay_with({"board"}, silent);
    auto rx = spawn_board_fetch(relay->address(), "Ada");
    ASSERT_TRUE(relay->wait_for_texts(0, 1, 5s));
    relay->send_text(0, std::string(BOARD_TEXT));
    EXPECT_EQ(take(rx), BoardAnswer(board_answer::Board{BOARD}));
    EXPECT_EQ(relay->texts(0).size(), 1u);
  }
  // A second hello answer, without the feature, is ignored.
  {
    auto relay = relay_with({"board"}, silent);
    auto rx = spawn_board_fetch(relay->address(), "Ada");
    ASSERT_TRUE(relay->wait_for_texts(0, 1, 5s));
    const std::string hello = relay->hello_text();
    relay->send_text(0, hello);
    ASSERT_TRUE(relay->wait_for_texts(0, 2, 5s));
    std::string bare = hello;
    bare.replace(bare.find(R"("features":["board"])"), 20, R"("features":[])");
    relay->send_text(0, bare);
    relay->send_text(0, R"({"type":"board","rows":[],"names":3})");
    EXPECT_EQ(take(rx), BoardAnswer(board_answer::Board{ServerBoard{{}, std::nullopt, 3}}));
  }
}

TEST_F(BoardFetch, ASilentServerHasFiveSecondsAfterTheRequest) {
  Faults f;
  f.board_reply = BoardReply::Silent;
  auto relay = relay_with({"board"}, f);
  auto rx = spawn_board_fetch(relay->address(), "Ada");
  ASSERT_TRUE(relay->wait_for_texts(0, 2, 5s));
  const auto asked = LinkClock::now();
  EXPECT_EQ(answer_text(take(rx)), "Failed: the server did not answer");
  EXPECT_GE(LinkClock::now() - asked, 4900ms);
}

TEST_F(BoardFetch, AThreadThatCannotStartSaysSo) {
  auto rx = wq::net::detail::spawn_board_fetch_with("ws://127.0.0.1:9/", "Ada", [](std::function<void()>) {
    throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again), "thread");
  });
  auto got = rx.try_receive();
  ASSERT_TRUE(got.item);
  EXPECT_EQ(answer_text(*got.item), "Failed: could not start a thread (thread: Resource temporarily unavailable)");
  EXPECT_EQ(running_board_fetches(), 0u);
}

}  // namespace
