// The net probe against the test relay on loopback: what it prints and how it
// ends for every answer a relay can give.

#include "wq_app/netrun/probe.h"

#include <gmock/gmock.h>

#include "wq_base/json.h"
#include "wq_net/testing/net_link_fixture.h"
#include "wq_net/wire/client_key.h"
#include "wq_platform/version_texts.h"

namespace wq::app::testing {
namespace {

using net::testing::RelayLinkTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

const std::vector<std::string> ALL_FEATURES{"board", "start_roster", "lobby_version", "lobby_mode"};

struct Outcome {
  int code = -1;
  std::vector<std::string> lines;
};

class NetProbeTest : public RelayLinkTest {
 protected:
  static std::unique_ptr<test_relay::TestRelay> relay_with(std::vector<std::string> features, std::string version,
                                                           u16 protocol = 4, test_relay::Faults faults = {}) {
    test_relay::RelayConfig config;
    config.features = std::move(features);
    config.version = std::move(version);
    config.protocol = protocol;
    auto relay = test_relay::TestRelay::start(std::move(config));
    if (!relay) throw std::runtime_error(relay.error().message());
    (*relay)->set_next_faults(faults);
    return std::move(*relay);
  }

  static net::ClientHello hello(u16 protocol = OWN_PROTOCOL) {
    return net::ClientHello{protocol,     "k3y",
                            "Ada",        std::string(platform::build_tag()),
                            std::nullopt, platform::short_version(platform::game_version())};
  }

  static Outcome probe(const std::string& url, net::ClientHello h = hello(), Ms deadline = Ms(20000)) {
    Outcome out;
    out.code = run_net_probe(ProbeRun{url, std::move(h), deadline}, net::relay_link_maker(),
                             [&](std::string_view line) { out.lines.emplace_back(line); });
    return out;
  }

  // Runs the probe on a thread while the test plays the relay by hand.
  struct Running {
    Outcome outcome;
    std::thread thread;
    void join() { thread.join(); }
  };
  static std::unique_ptr<Running> start_probe(const std::string& url) {
    auto r = std::make_unique<Running>();
    r->thread = std::thread([r = r.get(), url] { r->outcome = probe(url); });
    return r;
  }

  static std::string hello_line(u32 members = 16) {
    return fmt::format("probe: hello: protocol 4, 100 ms turns, up to {} players a lobby; this game is build {}",
                       members, platform::build_tag());
  }
};

TEST_F(NetProbeTest, ListsThePublicLobbies) {
  auto relay = relay_with(ALL_FEATURES, "test-relay");
  test_relay::TestLobby own;
  own.build = std::string(platform::build_tag());
  own.version = std::string(platform::game_version());
  own.mode = "classic";
  relay->add_lobby(own);
  test_relay::TestLobby other;
  other.id = 7;
  other.name = "Alps";
  other.host = "bo\x1b[2J";  // control characters from the relay are not printed
  other.players = 3;
  other.max_players = 8;
  other.map = "switzerland";
  other.playing = true;
  other.locked = true;
  other.build = "0000000";
  other.version = "1.1.0";
  other.mode = "doomsday";
  other.teams = 2;
  relay->add_lobby(other);
  test_relay::TestLobby hidden;
  hidden.id = 9;
  hidden.is_public = false;
  relay->add_lobby(hidden);

  const Outcome out = probe(relay->address());
  EXPECT_EQ(out.code, 0);
  EXPECT_THAT(out.lines,
              ElementsAre("probe: connected to " + relay->address(), hello_line(),
                          "probe: relay test-relay, features: lobby_mode, lobby_version, start_roster, board",
                          "probe: 2 public lobbies", "probe:   1 Test lobby by alice: 1/16 players, map world, Waiting",
                          "probe:     version " + std::string(platform::game_version()) + ", mode Classic",
                          "probe:   7 Alps by bo[2J: 3/8 players, map switzerland, Playing, password, another build",
                          "probe:     version 1.1.0, mode Doomsday · 2 teams",
                          "probe:     This lobby plays Velmora 1.1. Update to join."));
  // The hello it sent, and the list it asked for; nothing else.
  const auto texts = relay->texts(0);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], net::client_msg_text(net::ClientMsg(hello())));
  EXPECT_EQ(texts[1], R"({"type":"list_lobbies"})");
  EXPECT_TRUE(relay->wait_for_end(0, Ms(5000)));
  EXPECT_EQ(relay->client_close(0), (test_relay::CloseMessage{1000, "left"}));
}

TEST_F(NetProbeTest, ARelayWithoutVersionsOrFeatures) {
  auto relay = relay_with({}, "");
  test_relay::TestLobby other;
  other.build = "0000000";
  other.version = "1.1.0";
  relay->add_lobby(other);
  const Outcome out = probe(relay->address());
  EXPECT_EQ(out.code, 0);
  EXPECT_THAT(out.lines, ElementsAre(StartsWith("probe: connected"), hello_line(),
                                     "probe: relay before 1.0.6: no version, no features", "probe: 1 public lobbies",
                                     "probe:   1 Test lobby by alice: 1/16 players, map world, Waiting, another build",
                                     "probe:     " + platform::own_version_text()));
}

TEST_F(NetProbeTest, VersionLinesWithTheModeFeatureAlone) {
  auto relay = relay_with({"lobby_mode", "telepathy"}, std::string("relay\x01") + std::string(40, 'v'));
  relay->add_lobby(test_relay::TestLobby{.build = "0000000"});
  const Outcome out = probe(relay->address());
  EXPECT_EQ(out.code, 0);
  EXPECT_THAT(out.lines, ElementsAre(StartsWith("probe: connected"), hello_line(),
                                     "probe: relay relay" + std::string(26, 'v') + ", features: lobby_mode",
                                     "probe: 1 public lobbies", StartsWith("probe:   1 Test lobby"),
                                     "probe:     version none (before 1.0.6), mode none",
                                     "probe:     " + platform::own_version_text()));
}

TEST_F(NetProbeTest, AnEmptyListEndsWell) {
  auto relay = relay_with(ALL_FEATURES, "test-relay");
  const Outcome out = probe(relay->address());
  EXPECT_EQ(out.code, 0);
  EXPECT_EQ(out.lines.back(), "probe: 0 public lobbies");
}

TEST_F(NetProbeTest, Refusals) {
  // An out-of-date game: the relay speaks 4, the probe says 3.
  auto relay = relay_with(ALL_FEATURES, "test-relay");
  Outcome old = probe(relay->address(), hello(3));
  EXPECT_EQ(old.code, 3);
  EXPECT_THAT(old.lines, ElementsAre(StartsWith("probe: connected"),
                                     "probe: refused: kick_reason.protocol_mismatch (server speaks 4): Your game and "
                                     "the server are different versions. Update the game."));
  // An out-of-date relay: it speaks 3.
  auto older = relay_with(ALL_FEATURES, "test-relay", 3);
  Outcome out = probe(older->address());
  EXPECT_EQ(out.code, 3);
  EXPECT_EQ(out.lines.back(),
            "probe: refused: kick_reason.protocol_mismatch (server speaks 3): This server runs an older version: ask "
            "its operator to update it.");
}

TEST_F(NetProbeTest, WhatComesBeforeTheListAndAKick) {
  auto relay = relay_with(ALL_FEATURES, "test-relay", 4, test_relay::Faults{.silent = true});
  auto running = start_probe(relay->address());
  ASSERT_TRUE(relay->wait_for_texts(0, 1, Ms(5000)));
  relay->send_text(0, R"({"type":"ping","nonce":7})");
  relay->send_text(0, relay->hello_text());
  ASSERT_TRUE(relay->wait_for_texts(0, 2, Ms(5000)));
  relay->send_text(0, R"({"type":"error","code":"lobby.other_build","message":"no","version":""})");
  running->join();
  EXPECT_EQ(running->outcome.code, 3);
  EXPECT_THAT(running->outcome.lines,
              ElementsAre(StartsWith("probe: connected"), "probe: before the list: Ping(Ping { nonce: 7 })",
                          hello_line(), StartsWith("probe: relay test-relay"),
                          // The relay says lobby versions: the note of an empty version.
                          "probe: refused: lobby.other_build (no): This lobby plays an older Velmora."));
}

TEST_F(NetProbeTest, UnreadableMessagesAndLostLinks) {
  auto relay = relay_with(ALL_FEATURES, "test-relay", 4, test_relay::Faults{.silent = true});
  auto running = start_probe(relay->address());
  ASSERT_TRUE(relay->wait_for_texts(0, 1, Ms(5000)));
  relay->send_text(0, R"({"type":"telegram"})");
  running->join();
  EXPECT_EQ(running->outcome.code, 3);
  ASSERT_EQ(running->outcome.lines.size(), 2u);
  EXPECT_THAT(running->outcome.lines[1],
              StartsWith("probe: the server sent something that is not this protocol: unknown variant `telegram`"));

  auto closing = start_probe(relay->address());
  ASSERT_TRUE(relay->wait_for_texts(1, 1, Ms(5000)));
  relay->send_close(1, 4000, "bye");
  closing->join();
  EXPECT_EQ(closing->outcome.code, 3);
  EXPECT_THAT(closing->outcome.lines,
              ElementsAre(StartsWith("probe: connected"), "probe: closed: by the server", "probe: close frame 4000 bye"));

  // Nobody listens on the port.
  u16 port = 0;
  {
    auto gone = relay_with({}, "");
    port = gone->port();
  }
  const std::string url = fmt::format("ws://127.0.0.1:{}/", port);
  const Outcome refused = probe(url);
  EXPECT_EQ(refused.code, 3);
  ASSERT_EQ(refused.lines.size(), 1u);
  EXPECT_THAT(refused.lines[0], StartsWith(fmt::format("probe: closed: could not connect to 127.0.0.1:{}", port)));
}

TEST_F(NetProbeTest, ARelayThatNeverLists) {
  auto relay = relay_with(ALL_FEATURES, "test-relay", 4, test_relay::Faults{.no_lobby_list = true});
  const Outcome out = probe(relay->address(), hello(), Ms(300));
  EXPECT_EQ(out.code, 3);
  ASSERT_EQ(out.lines.size(), 4u);
  EXPECT_EQ(out.lines[2], "probe: relay test-relay, features: lobby_mode, lobby_version, start_roster, board");
  EXPECT_EQ(out.lines[3], "probe: no answer in 20 s");
}

TEST_F(NetProbeTest, ARefusedListRequestIsNotTheList) {
  auto relay = relay_with(ALL_FEATURES, "test-relay");
  relay->refuse_next_request("lobby.server_full");
  const Outcome out = probe(relay->address(), hello(), Ms(500));
  EXPECT_EQ(out.code, 3);
  EXPECT_THAT(out.lines, ElementsAre(StartsWith("probe: connected"), hello_line(), StartsWith("probe: relay"),
                                     "probe: before the list: Refused(ServerError { code: \"lobby.server_full\", "
                                     "message: \"refused by the test relay\", version: \"\" })",
                                     "probe: no answer in 20 s"));
  // The refusal was for one request: the next probe gets its list.
  EXPECT_EQ(probe(relay->address()).code, 0);
}

TEST_F(NetProbeTest, TheRunModeRefusesToStartWithoutWhatItNeeds) {
  Options none;
  EXPECT_EQ(net_probe(none).error().message(), "--net-probe URL");
  Options unreadable;
  unreadable.net_probe = "ws://127.0.0.1:1/";
  unreadable.token_file = "/no/such/pass";
  EXPECT_EQ(net_probe(unreadable).error().message(),
            "could not read the pass from /no/such/pass: No such file or directory (os error 2)");
}

class NetProbeSlow : public NetProbeTest {};

TEST_F(NetProbeSlow, NoAnswerInTwentySeconds) {
  auto relay = relay_with(ALL_FEATURES, "test-relay", 4, test_relay::Faults{.no_lobby_list = true});
  const auto begin = net::LinkClock::now();
  const Outcome out = probe(relay->address());
  const auto waited = net::LinkClock::now() - begin;
  EXPECT_EQ(out.code, 3);
  EXPECT_EQ(out.lines.back(), "probe: no answer in 20 s");
  EXPECT_GE(waited, Ms(20000));
  EXPECT_LT(waited, Ms(24000));
}

}  // namespace
}  // namespace wq::app::testing
