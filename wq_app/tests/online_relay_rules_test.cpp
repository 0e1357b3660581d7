// The online client against the relay's own rules, over real sockets: its
// rate limits, the away grace, a seat given up for want of orders, the match
// ends for an empty match, for inactivity and for a stopped server, and link
// qualities that the relay reports.

#include <gtest/gtest.h>

#include <string>

#include "wq_app/tests/online_fixture.h"
#include "wq_net/latency/send.h"
#include "wq_platform/version_texts.h"

namespace wq::app::testing {
namespace {

using Ms = std::chrono::milliseconds;

// No land share wins: the long tests play hundreds of turns.
const std::string_view ONLINE_RELAY_RULES_TWO_PLAYERS = R"({"bots":2,"nations":0,"difficulty":"easy","win_percent":100})";

class OnlineRelayRules : public OnlineFixture {
 protected:
  test_relay::RelayConfig rules() {
    test_relay::RelayConfig config;
    config.clock = test_relay::TurnClock::Manual;
    return config;
  }

  std::pair<Driven*, Driven*> two_playing(test_relay::RelayConfig config) {
    start_relay(std::move(config));
    open_gate_at = 1;
    auto players = two_in_a_match(json::parse_tree(ONLINE_RELAY_RULES_TWO_PLAYERS).value());
    code_ = relay_->lobby_codes().at(0);
    return players;
  }

  // Frames, with `turns` turns emitted before each, until `done` holds.
  bool play(const std::function<bool()>& done, u32 turns = 1, Ms timeout = Ms(20000)) {
    return pump([&] {
      relay_->emit_turns(turns);
      return done();
    }, timeout);
  }

  // How many of the client's own orders came back in turns.
  static u64 stamped(const Driven& d) { return d.client.lockstep ? d.client.lockstep->own_stamped_total : 0; }

  static std::optional<std::string> failure(const Driven& d) {
    if (const auto* f = d.last<ev::SessionFailed>()) return f->text;
    return std::nullopt;
  }

  // The newest connection whose hello gave this name.
  usize last_connection_of(const std::string& name) const {
    usize found = 0;
    for (usize c = 0; c < relay_->connections(); ++c) {
      const std::vector<std::string> texts = relay_->texts(c);
      if (!texts.empty() && texts[0].find("\"name\":\"" + name + "\"") != std::string::npos) found = c;
    }
    return found;
  }

  std::string code_;
};

// The uplink's budget and windows keep a client below the relay's limits
// however many chat lines and orders it is given; a client that writes past
// them is removed.
TEST_F(OnlineRelayRules, TheUplinkStaysWithinTheRateLimitsThatRemoveAFloodingClient) {
  test_relay::RelayConfig config = rules();
  config.actions_per_second = 10;
  config.actions_per_minute = 150;
  // A little above the client's own budget, for the loopback's jitter.
  config.control_bytes_per_minute = 32768 + 512;
  auto [alice, bob] = two_playing(config);

  // 34 chat lines of 1000 bytes, more than a minute's budget at once, while no
  // turn (and so no hash report) goes out.
  for (int i = 0; i < 34; ++i) net::send_chat(alice->client, std::string(1000, 'a'));
  ASSERT_TRUE(pump([&, alice = alice] { return alice->client.sender.control.empty() || failure(*alice); }, Ms(30000)));
  EXPECT_EQ(failure(*alice), std::nullopt);
  // 200 orders, 16 waiting at a time: past both windows of the relay.
  u64 given = 0;
  // A turn goes out only once Alice has applied the last one, so that the
  // windows and not a slow client decide how many turns it takes.
  ASSERT_TRUE(pump([&, alice = alice] {
    if (alice->client.lockstep->next_turn >= relay_->next_turn(code_).value_or(0)) relay_->emit_turns(1);
    while (given < 200 && queue_order(alice->client.sender, sim::Action::Emote{"hi"}, now()))
      ++given;
    return stamped(*alice) == 200 || failure(*alice);
  }, Ms(60000))) << "stamped " << stamped(*alice) << alice->debug();
  EXPECT_EQ(failure(*alice), std::nullopt);
}

// Bob writes past a limit straight to his link and is removed; Alice plays on.
TEST_F(OnlineRelayRules, AClientWritingPastALimitIsRemoved) {
  const std::string order = R"({"type":"action","action":{"Emote":{"text":"x"}}})";
  const struct {
    const char* what;
    u32 test_relay::RelayConfig::*limit;
    u32 value;
    std::vector<std::string> texts;
  } cases[] = {
      {"eleven orders in a second", &test_relay::RelayConfig::actions_per_second, 10, std::vector<std::string>(11, order)},
      {"a chat line past the byte budget", &test_relay::RelayConfig::control_bytes_per_minute, 4096,
       {R"({"type":"chat","text":")" + std::string(4096, 'b') + "\"}"}},
  };
  for (const auto& c : cases) {
    clients_.clear();
    test_relay::RelayConfig config = rules();
    config.*c.limit = c.value;
    auto [alice, bob] = two_playing(config);
    for (const std::string& text : c.texts) bob->client.link->send_text(text);
    ASSERT_TRUE(play([&, bob = bob] { return failure(*bob).has_value(); })) << c.what;
    EXPECT_EQ(failure(*bob), "The server removed you for sending too much.") << c.what;
    EXPECT_EQ(failure(*alice), std::nullopt) << c.what;
  }
}

// A player who gave no order in the first turns loses the seat and is told so;
// the other plays on, and once the last seat is left the match ends as empty.
TEST_F(OnlineRelayRules, ASeatWithoutOrdersIsGivenUpAndTheLastLeaverEmptiesTheMatch) {
  test_relay::RelayConfig config = rules();
  config.forfeit_turns = 30;
  auto [alice, bob] = two_playing(config);
  ASSERT_TRUE(queue_order(alice->client.sender, sim::Action::Emote{"here"}, now()));
  ASSERT_TRUE(play([&, bob = bob] { return failure(*bob).has_value(); }));
  EXPECT_EQ(failure(*bob), "Your seat was given up: you gave no order in time after the start.");
  EXPECT_EQ(stamped(*alice), 1u);
  EXPECT_EQ(relay_->member_ids(code_), std::vector<u16>{1});
  const u32 turn = relay_->next_turn(code_).value_or(0);
  ASSERT_TRUE(play([&, alice = alice] { return alice->client.lockstep->next_turn > turn + 10; }));
  EXPECT_EQ(failure(*alice), std::nullopt);
  EXPECT_EQ(relay_->end_reason(code_), std::nullopt);

  net::request_leave_lobby(alice->client);
  ASSERT_TRUE(play([&] { return relay_->end_reason(code_).has_value(); }));
  EXPECT_EQ(relay_->end_reason(code_), "end.empty");
  EXPECT_EQ(relay_->next_turn(code_), std::nullopt);
  // The lobby that everyone left is not listed, and a join finds it no more.
  EXPECT_EQ(relay_->lobbies_text(std::string(platform::build_tag())), "{\"lobbies\":[],\"type\":\"lobbies\"}");
}

// A dropped player back within the grace keeps the seat; one kept out past it
// loses the seat, which the other's lobby shows.
TEST_F(OnlineRelayRules, TheAwayGraceKeepsASeatForAReturnOnly) {
  test_relay::RelayConfig config = rules();
  config.away_grace_ms = 1500;
  config.clock = test_relay::TurnClock::Real;  // turns at their pace, as a live relay's
  auto [alice, bob] = two_playing(config);
  relay_->drop_tcp(last_connection_of("bob"));
  ASSERT_TRUE(
      pump([&, bob = bob] { return bob->client.reconnects == 1 && bob->client.state == net::ClientState::InMatch; }));
  ASSERT_TRUE(pump([&, alice = alice] {
    const auto& m = alice->client.lobby->members;
    return m.size() == 2 && !m[1].away;
  }));
  const auto back = std::chrono::steady_clock::now();
  ASSERT_TRUE(pump([&] { return std::chrono::steady_clock::now() > back + Ms(2000); }));
  EXPECT_EQ(relay_->member_ids(code_), (std::vector<u16>{1, 2}));

  relay_->set_next_faults({.answer_403 = true});  // no way back
  relay_->drop_tcp(last_connection_of("bob"));
  const auto away = [alice = alice] {
    const auto& m = alice->client.lobby->members;
    return m.size() == 2 && m[1].away;
  };
  ASSERT_TRUE(pump(away)) << alice->debug();
  ASSERT_TRUE(pump([&, alice = alice] { return alice->client.lobby->members.size() == 1; }));
  EXPECT_EQ(relay_->member_ids(code_), std::vector<u16>{1});
  EXPECT_EQ(relay_->end_reason(code_), std::nullopt);  // Alice's seat holds the match
}

// A waiting lobby shows a dropped member away for the grace, then loses it.
TEST_F(OnlineRelayRules, AWaitingLobbyLosesAnAwayMemberAfterTheGrace) {
  test_relay::RelayConfig config = rules();
  config.away_grace_ms = 500;
  start_relay(config);
  net::NewLobby lobby{"Test", std::nullopt, net::LobbyPreset{"isle", json::parse_tree(ONLINE_RELAY_RULES_TWO_PLAYERS).value()}, 16, true};
  Driven& alice = add_client(target("alice", net::plan::Create{lobby}));
  ASSERT_TRUE(pump([&] { return alice.client.lobby && !relay_->lobby_codes().empty(); }));
  add_client(target("bob", net::plan::Join{net::LobbyCode{relay_->lobby_codes().at(0)}, std::nullopt}));
  ASSERT_TRUE(pump([&] { return alice.client.lobby->members.size() == 2; }));
  relay_->set_next_faults({.answer_403 = true});
  relay_->drop_tcp(1);
  ASSERT_TRUE(pump([&] { return alice.client.lobby->members.size() == 2 && alice.client.lobby->members[1].away; }));
  ASSERT_TRUE(pump([&] { return alice.client.lobby->members.size() == 1; }));
}

TEST_F(OnlineRelayRules, TurnsWithoutOrdersEndTheMatch) {
  test_relay::RelayConfig config = rules();
  config.inactivity_turns = 50;
  auto [alice, bob] = two_playing(config);
  relay_->emit_turns(40);
  ASSERT_TRUE(queue_order(alice->client.sender, sim::Action::Emote{"here"}, now()));
  ASSERT_TRUE(play([&, alice = alice] { return stamped(*alice) == 1; }));
  ASSERT_TRUE(play([&, alice = alice, bob = bob] {
    return alice->last<ev::MatchEnded>() && bob->last<ev::MatchEnded>();
  }));
  for (Driven* d : {alice, bob}) {
    EXPECT_EQ(d->last<ev::MatchEnded>()->reason, "end.inactivity");
    EXPECT_EQ(d->last<ev::MatchEnded>()->text, "The match ended: nobody gave an order for a long time.");
  }
  // Without the order the match would have ended at turn 50.
  EXPECT_GT(alice->client.lockstep->next_turn, 90u);
}

// A stopped server's end closes even a session that goes back to its lobby
// after a match; other ends take it back.
TEST_F(OnlineRelayRules, AStoppedServerEndsForGoodOtherEndsGoBackToTheLobby) {
  const struct {
    const char* reason;
    net::ClientState after;
  } cases[] = {{"end.shutdown", net::ClientState::Closed}, {"end.game_over", net::ClientState::InLobby}};
  for (const auto& c : cases) {
    clients_.clear();
    start_relay(rules());
    open_gate_at = 1;
    net::NewLobby lobby{"Test", std::nullopt, net::LobbyPreset{"isle", json::parse_tree(ONLINE_RELAY_RULES_TWO_PLAYERS).value()}, 16,
                        true};
    net::NetTarget host = target("alice", net::plan::Create{lobby});
    host.back_to_lobby = true;
    Driven& alice = add_client(host);
    ASSERT_TRUE(pump([&] { return alice.client.lobby && !relay_->lobby_codes().empty(); }));
    net::NetTarget guest = target("bob", net::plan::Join{net::LobbyCode{relay_->lobby_codes().at(0)}, std::nullopt});
    guest.back_to_lobby = true;
    add_client(guest);
    ASSERT_TRUE(pump([&] { return alice.client.lobby->members.size() == 2; }));
    net::request_start_match(alice.client, {1, 2});
    ASSERT_TRUE(play([&] { return alice.client.lockstep && alice.client.lockstep->next_turn > 5; }));
    relay_->end_matches(c.reason);
    ASSERT_TRUE(play([&] { return alice.last<ev::MatchEnded>() != nullptr; })) << c.reason;
    EXPECT_EQ(alice.client.state, c.after) << c.reason;
  }
}

// The relay's report of each player's link reaches the client as the relay
// gives it; an away player is left out of a pause vote's voters.
TEST_F(OnlineRelayRules, ForcedLinkQualitiesReachTheClients) {
  auto [alice, bob] = two_playing(rules());
  relay_->force_link(2, std::pair<std::string, u16>{"poor", 300});
  relay_->send_net_report();
  const auto report = [](const Driven& d) {
    return d.client.net_report ? d.client.net_report->links : std::vector<net::LinkReport>{};
  };
  const std::vector<net::LinkReport> poor{{1, 20, net::LinkQuality::Good}, {2, 300, net::LinkQuality::Poor}};
  ASSERT_TRUE(play([&, alice = alice, bob = bob] { return report(*alice) == poor && report(*bob) == poor; }));

  relay_->force_link(2, std::pair<std::string, u16>{"away", 0});
  relay_->send_net_report();
  ASSERT_TRUE(play([&, alice = alice] { return report(*alice).size() == 2 && report(*alice)[1].quality == net::LinkQuality::Away; }));
  const sim::Action ask = net::fill_pause_list(alice->client, *alice->match, sim::Action::AskPause{}, now());
  ASSERT_TRUE(ask.is<sim::Action::AskPause>());
  EXPECT_EQ(ask.get_if<sim::Action::AskPause>()->away, std::vector<u16>{2});

  relay_->force_link(2, std::nullopt);
  relay_->send_net_report();
  ASSERT_TRUE(play([&, alice = alice] { return report(*alice).size() == 2 && report(*alice)[1].quality == net::LinkQuality::Good; }));
}

}  // namespace
}  // namespace wq::app::testing
