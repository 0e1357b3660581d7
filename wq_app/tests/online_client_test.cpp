// The online client against the test relay: the lobby plans, the match start
// with equal matches on two clients, a dropped connection and its return, and
// a desync.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "wq_app/tests/online_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_net/link/lagged_link.h"
#include "wq_sim/rules.h"

namespace wq::app::testing {
namespace {

using wq::test_support::LogCapture;
namespace ev = net::session_event;

json::Value extra_of(std::string_view text) { return json::parse_tree(text).value(); }

const std::string_view TWO_PLAYERS = R"({"bots":2,"nations":0,"difficulty":"easy","start_grace":true})";

// The settings a welcome on the isle with TWO_PLAYERS and the relay's seed
// must give, written out from the lobby settings' table.
sim::Settings reference_settings() {
  sim::Settings s = sim::default_settings();
  s.seed = 7;
  s.humans = {"alice", "bob"};
  s.bots = 2;
  s.nations = 0;
  s.difficulty = sim::Difficulty::Easy;
  s.spawn_phase_ticks = 300;
  s.spawn_immunity_ticks = 50;
  s.win_percent = 80.0;
  s.match_ticks = 0;
  s.early_grace_ticks = 1800;
  s.start_gate = sim::GateRules{200, 600, 30};
  return sim::settings_for_mode(s, "isle");
}

class OnlineRelay : public OnlineFixture, public ::testing::WithParamInterface<std::tuple<bool, bool>> {};

// Over ws:// and wss://, with and without the relay's "start_roster".
TEST_P(OnlineRelay, PlansReachTheirLobbyAndTheStartGivesEqualMatches) {
  const auto [tls, roster] = GetParam();
  start_relay(tls, roster ? std::vector<std::string>{"start_roster"} : std::vector<std::string>{});
  LogCapture log;
  auto [alice, bob] = two_in_a_match(extra_of(TWO_PLAYERS));
  ASSERT_TRUE(alice->match && bob->match);

  EXPECT_THAT(log.text(), ::testing::HasSubstr("online: in lobby 1000 (T1000) as member 1"));
  EXPECT_THAT(log.text(), ::testing::HasSubstr("online: in lobby 1000 (T1000) as member 2"));
  // The host's settings went before the start, which follows the relay's features.
  const std::vector<std::string> sent = relay_->texts(0);
  const auto at = [&](std::string_view type) {
    return std::find_if(sent.begin(), sent.end(), [&](const std::string& t) { return t.find(type) != std::string::npos; });
  };
  ASSERT_NE(at("\"set_settings\""), sent.end());
  const auto start = at(roster ? "{\"type\":\"start_with\",\"members\":[1,2]}" : "{\"type\":\"start_match\"}");
  ASSERT_NE(start, sent.end());
  EXPECT_LT(at("\"set_settings\""), start);

  for (Driven* d : {alice, bob}) {
    ASSERT_EQ(d->count<ev::Roster>(), 1u) << d->debug();
    const ev::MatchStart* started = d->last<ev::MatchStart>();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->start.settings, reference_settings());
    EXPECT_EQ(started->start.seats.names, (std::vector<std::string>{"alice", "bob"}));
    EXPECT_EQ(d->client.state, net::ClientState::InMatch);
    EXPECT_EQ(d->match->settings, reference_settings());
  }
  EXPECT_EQ(alice->last<ev::MatchStart>()->start.own_realm, std::optional<u16>(1));
  EXPECT_EQ(bob->last<ev::MatchStart>()->start.own_realm, std::optional<u16>(2));

  // The turns hold both matches at the gate, step for step alike.
  relay_->emit_turns(25);
  ASSERT_TRUE(pump([&] { return alice->client.lockstep->next_turn == 25 && bob->client.lockstep->next_turn == 25; }));
  EXPECT_EQ(alice->match->gate_turns, 25u);
  EXPECT_EQ(alice->match->tick, 0u);
  EXPECT_EQ(sim::match_state_hash(*alice->match), sim::match_state_hash(*bob->match));
  EXPECT_EQ(*alice->client.lockstep->hash_log, *bob->client.lockstep->hash_log);
}

INSTANTIATE_TEST_SUITE_P(Links, OnlineRelay, ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const auto& param_info) {
                           return std::string(std::get<0>(param_info.param) ? "wss" : "ws") +
                                  (std::get<1>(param_info.param) ? "_roster" : "_plain");
                         });

using OnlinePlans = OnlineFixture;

// A browser sees the lobby list; a quick player joins the open lobby of its build.
TEST_F(OnlinePlans, BrowseListsAndQuickJoinsTheOpenLobby) {
  start_relay(true);
  test_relay::TestLobby other;
  other.id = 5;
  other.build = "another";
  relay_->add_lobby(other);
  LogCapture log;
  Driven& host =
      add_client(target("host", net::plan::Create{net::NewLobby{"Open", std::nullopt, std::nullopt, 16, true}}));
  ASSERT_TRUE(pump([&] { return host.client.lobby.has_value(); })) << host.debug();
  Driven& browser = add_client(target("browser", net::plan::Browse{}));
  Driven& quick = add_client(target("quick", net::plan::Quick{}));
  ASSERT_TRUE(pump([&] { return quick.client.lobby.has_value() && browser.client.lobby_list.size() == 2; }))
      << quick.debug() << browser.debug();
  EXPECT_EQ(browser.client.state, net::ClientState::Browsing);
  EXPECT_GE(browser.count<ev::BackToBrowser>(), 1u);
  EXPECT_EQ(quick.client.lobby->id, 1000u);
  EXPECT_EQ(quick.client.lobby->you, 2);
  EXPECT_EQ(quick.client.state, net::ClientState::InLobby);
  EXPECT_THAT(log.text(), ::testing::HasSubstr("online: in lobby 1000 (T1000) as member 2"));
  // The lobby of another build was passed over.
  EXPECT_TRUE(quick.client.lobby_list.size() >= 2);
}

// Two quick players who both found nothing open their own lobbies; the newer
// lone host moves to the older lobby, once, and its own "left" says nothing.
TEST_F(OnlinePlans, TheLoneQuickHostMovesToTheOlderLobby) {
  start_relay(false);
  Driven& first = add_client(target("first", net::plan::Quick{}));
  ASSERT_TRUE(pump([&] { return first.client.lobby.has_value(); })) << first.debug();
  // The second opens a lobby of its own, then plays the quick plan.
  Driven& second =
      add_client(target("second", net::plan::Create{net::NewLobby{"Second", std::nullopt, std::nullopt, 16, true}}));
  ASSERT_TRUE(pump([&] { return second.client.lobby.has_value(); })) << second.debug();
  ASSERT_EQ(second.client.lobby->id, 1001u);
  // The lone host of the newer lobby runs a quick plan from here on.
  second.client.target.plan = net::plan::Quick{};
  LogCapture log;
  skew_ += 3000;
  ASSERT_TRUE(pump([&] { return second.client.lobby && second.client.lobby->id == 1000; })) << second.debug();
  const std::string text = log.text();
  const std::string moved = "online: leaving lobby 1001 alone, for the older lobby 1000";
  ASSERT_THAT(text, ::testing::HasSubstr(moved));
  EXPECT_EQ(text.find(moved), text.rfind(moved));
  EXPECT_EQ(second.count<ev::Refused>(), 0u) << second.debug();
  EXPECT_FALSE(second.client.leaving);
  // The older lobby's host hears of its new member a frame or two later.
  ASSERT_TRUE(pump([&] { return first.client.lobby && first.client.lobby->members.size() == 2; })) << first.debug();
}

// A frame the game cannot read ends the session with a warning.
TEST_F(OnlinePlans, AnUnreadableFrameEndsTheSession) {
  start_relay(false);
  LogCapture log;
  Driven& d = add_client(target("ada", net::plan::Browse{}));
  ASSERT_TRUE(pump([&] { return d.client.connected; }));
  relay_->send_text(0, "{\"type\":\"pong\"");
  ASSERT_TRUE(pump([&] { return d.client.state == net::ClientState::Closed; })) << d.debug();
  ASSERT_NE(d.last<ev::SessionFailed>(), nullptr);
  EXPECT_EQ(d.last<ev::SessionFailed>()->text, net::UNREADABLE_TEXT);
  EXPECT_THAT(log.text(), ::testing::HasSubstr("unreadable message from the relay: "));
}

// The relay's welcome fault: a turn length this game does not play ends both
// sessions with the sentence, and no match is built.
TEST_F(OnlinePlans, AWelcomeFaultBuildsNoMatch) {
  start_relay(true);
  relay_->edit_messages([](json::Value& m) {
    if (const json::Value* type = m.find("type"); type && *type->as_string() == "welcome") {
      json::Value settings = *m.find("settings");
      settings.set("turn_ms", u32{50});
      m.set("settings", std::move(settings));
    }
  });
  net::NewLobby lobby{"Test", std::nullopt, net::LobbyPreset{"isle", extra_of(TWO_PLAYERS)}, 16, true};
  Driven& alice = add_client(target("alice", net::plan::Create{lobby}));
  ASSERT_TRUE(pump([&] { return alice.client.lobby.has_value(); })) << alice.debug();
  net::request_start_match(alice.client, {1});
  ASSERT_TRUE(pump([&] { return alice.client.state == net::ClientState::Closed; })) << alice.debug();
  EXPECT_EQ(alice.last<ev::SessionFailed>()->text, "The server plays 50 ms turns, and this game only plays 100 ms turns.");
  EXPECT_FALSE(alice.match);
  EXPECT_EQ(alice.count<ev::MatchStart>(), 0u);
}

using OnlineMatch = OnlineFixture;

// The relay drops Bob mid-match: he is told of a reconnect in 100 ms, says
// hello with resume_from, is welcomed back past turn 0, catches up from a turn
// range, and his hashes go on equal to Alice's.
TEST_F(OnlineMatch, ADroppedPlayerComesBackAndCatchesUp) {
  start_relay(true);
  auto [alice, bob] = two_in_a_match(extra_of(TWO_PLAYERS));
  ASSERT_TRUE(alice->match && bob->match);
  open_gate_at = 5;
  relay_->emit_turns(30);
  ASSERT_TRUE(pump([&] { return bob->client.lockstep->next_turn == 30 && alice->client.lockstep->next_turn == 30; }));

  relay_->drop_tcp(1);
  ASSERT_TRUE(pump([&] { return bob->count<ev::ReconnectScheduled>() == 1; })) << bob->debug();
  const ev::ReconnectScheduled* scheduled = bob->last<ev::ReconnectScheduled>();
  EXPECT_EQ(scheduled->delay_ms, 100u);
  EXPECT_EQ(scheduled->attempt, 1u);
  EXPECT_EQ(bob->client.state, net::ClientState::Reconnecting);
  relay_->emit_turns(20);  // Bob misses these
  ASSERT_TRUE(pump([&] { return bob->count<ev::Resumed>() == 1 && bob->client.state == net::ClientState::InMatch; }))
      << bob->debug();
  EXPECT_GT(bob->last<ev::Resumed>()->turn, 0u);
  ASSERT_TRUE(pump([&] { return bob->client.lockstep->next_turn == 50 && alice->client.lockstep->next_turn == 50; }))
      << bob->debug();
  EXPECT_EQ(bob->client.reconnects, 1u);
  EXPECT_FALSE(bob->client.turn_ranges.empty());
  const std::vector<std::string> hello = relay_->texts(2);
  ASSERT_FALSE(hello.empty());
  EXPECT_THAT(hello[0], ::testing::HasSubstr("\"resume_from\":30"));

  relay_->emit_turns(20);
  ASSERT_TRUE(pump([&] { return bob->client.lockstep->next_turn == 70 && alice->client.lockstep->next_turn == 70; }));
  EXPECT_EQ(*bob->client.lockstep->hash_log, *alice->client.lockstep->hash_log);
  EXPECT_EQ(sim::match_state_hash(*alice->match), sim::match_state_hash(*bob->match));
}

// Bob's game is restarted mid-match: his new client, with the same key, is put
// back into his seat by the relay's hello and hears no lobby message. Leaving
// still tells the relay, which gives the seat up, so the next start with that
// key browses the lobbies instead of going back into the match.
TEST_F(OnlineMatch, AClientBackInItsSeatLeavesTheLobbyWhenItLeaves) {
  start_relay(false);
  net::NewLobby lobby{"Test", std::nullopt, net::LobbyPreset{"isle", extra_of(TWO_PLAYERS)}, 16, true};
  Driven& alice = add_client(target("alice", net::plan::Create{lobby}));
  ASSERT_TRUE(pump([&] { return alice.client.lobby && !relay_->lobby_codes().empty(); })) << alice.debug();
  const auto bob_target = [&](net::LobbyPlan plan) {
    net::NetTarget t = net::net_target(relay_->address(), "bob-key", "bob", std::move(plan));
    t.keep_turn_hashes = true;
    return t;
  };
  Driven& bob = add_client(bob_target(net::plan::Join{net::LobbyCode{relay_->lobby_codes().at(0)}, std::nullopt}));
  ASSERT_TRUE(pump([&] { return alice.client.lobby && alice.client.lobby->members.size() == 2; })) << alice.debug();
  net::request_start_match(alice.client, {1, 2});
  ASSERT_TRUE(pump([&] { return alice.match && bob.match; })) << alice.debug() << bob.debug();
  relay_->emit_turns(10);
  ASSERT_TRUE(pump([&] { return bob.client.lockstep->next_turn == 10; }));
  Driven* const killed = &bob;
  std::erase_if(clients_, [&](const auto& d) { return d.get() == killed; });  // killed: no goodbye
  ASSERT_TRUE(relay_->wait_for_end(1, Ms(5000)));

  Driven& again = add_client(bob_target(net::plan::Browse{}));
  ASSERT_TRUE(pump([&] { return again.match.has_value(); })) << again.debug();
  EXPECT_FALSE(again.client.lobby) << "back in the seat without a lobby message";
  net::leave_and_close(again.client, Ms(500));
  ASSERT_TRUE(relay_->wait_for_end(2, Ms(5000)));
  EXPECT_THAT(relay_->texts(2), ::testing::Contains(::testing::HasSubstr("\"type\":\"leave_lobby\"")));

  Driven& third = add_client(bob_target(net::plan::Browse{}));
  ASSERT_TRUE(pump([&] { return third.client.state == net::ClientState::Browsing; })) << third.debug();
  EXPECT_EQ(third.count<ev::MatchStart>(), 0u);
}

// Alice leaves and Bob, too slow to keep up, falls more than the turn window
// behind the relay: the turns past his window are not kept, but he learns that
// they exist, asks for them from the first turn he lacks and plays to the
// relay's turn.
TEST_F(OnlineMatch, AClientFarBehindARelayWhoseOtherSeatLeftCatchesUp) {
  start_relay(false);
  auto [alice, bob] = two_in_a_match(extra_of(TWO_PLAYERS));
  ASSERT_TRUE(alice->match && bob->match);
  open_gate_at = 5;
  relay_->emit_turns(10);
  ASSERT_TRUE(pump([&] { return bob->client.lockstep->next_turn == 10 && alice->client.lockstep->next_turn == 10; }));
  std::erase_if(clients_, [&](const auto& d) { return d.get() == alice; });
  ASSERT_TRUE(relay_->wait_for_end(0, Ms(5000)));

  // The relay goes on emitting a turn every frame, as a live relay does.
  const std::string code = relay_->lobby_codes().at(0);
  const auto relay_turn = [&] { return relay_->next_turn(code).value_or(0); };
  bob->held = true;
  relay_->emit_turns(net::TURN_WINDOW + 1500);
  ASSERT_TRUE(pump([&] {
    relay_->emit_turns(1);
    return bob->client.lockstep->announced_end > 10 + net::TURN_WINDOW + 1500;
  })) << "announced " << bob->client.lockstep->announced_end;
  // The gap past the full window is asked for at once; what the answer brings
  // lies past the window and is not kept.
  ASSERT_TRUE(pump([&] {
    relay_->emit_turns(1);
    return bob->client.resumes_sent >= 1;
  }));
  EXPECT_EQ(net::count_ready_turns(*bob->client.lockstep), net::TURN_WINDOW + 1);

  bob->held = false;
  ASSERT_TRUE(pump([&] {
    relay_->emit_turns(1);
    return bob->client.lockstep->next_turn + 50 > relay_turn();
  }, Ms(60000))) << "stalled at " << bob->client.lockstep->next_turn << " of " << relay_turn();
  EXPECT_EQ(bob->client.reconnects, 0u);  // caught up by asking, not by a new welcome
  EXPECT_GE(bob->client.resumes_sent, 1u);
  ASSERT_FALSE(bob->client.turn_ranges.empty());
  EXPECT_EQ(bob->client.turn_ranges.front().first, 10 + net::TURN_WINDOW + 1);
}

// Bob plays from as far as Egypt, then from Germany: his turns come late, his
// match stays step for step Alice's.
TEST_F(OnlineMatch, APlayerBehindALaggedLinkStaysInStep) {
  start_relay(false);
  auto lag = std::make_shared<net::LagControl>(2);
  auto [alice, bob] = two_in_a_match(extra_of(TWO_PLAYERS), net::lagged_link_maker(lag, 17));
  ASSERT_TRUE(alice->match && bob->match);
  open_gate_at = 5;
  relay_->emit_turns(40);
  ASSERT_TRUE(pump([&] { return bob->client.lockstep->next_turn == 40 && alice->client.lockstep->next_turn == 40; }));
  lag->set_key(0);
  relay_->emit_turns(40);
  ASSERT_TRUE(pump([&] { return bob->client.lockstep->next_turn == 80 && alice->client.lockstep->next_turn == 80; }));
  EXPECT_EQ(*bob->client.lockstep->hash_log, *alice->client.lockstep->hash_log);
  EXPECT_EQ(sim::match_state_hash(*alice->match), sim::match_state_hash(*bob->match));
  EXPECT_EQ(bob->client.reconnects, 0u);
}

// The relay's desync hook gives Bob an order that Alice never sees; the hash
// judge tells both.
TEST_F(OnlineMatch, AnAlteredTurnIsReportedAsADesyncToBoth) {
  start_relay(false);
  auto [alice, bob] = two_in_a_match(extra_of(TWO_PLAYERS));
  ASSERT_TRUE(alice->match && bob->match);
  open_gate_at = 2;
  relay_->add_action(1, 5, 2, R"({"SetTroopRatio":{"ratio":0.77}})");  // an order only Bob sees
  relay_->emit_turns(25);
  // The judge reports turn 10 first (and turn 20 after it, still apart).
  ASSERT_TRUE(pump([&] { return alice->count<ev::DesyncReport>() >= 1 && bob->count<ev::DesyncReport>() >= 1; }))
      << alice->debug() << bob->debug();
  for (Driven* d : {alice, bob}) {
    const ev::DesyncReport* report = d->first<ev::DesyncReport>();
    EXPECT_EQ(report->turn, 10u);
    EXPECT_EQ(report->agreeing, 1u);
    EXPECT_EQ(report->voters, 2u);
    ASSERT_TRUE(d->client.lockstep->last_desync.has_value());
    EXPECT_FALSE(d->client.lockstep->last_desync->majority_hash.has_value());  // a tie: no majority
    EXPECT_EQ(report->minority.size(), 1u);
  }
}

}  // namespace
}  // namespace wq::app::testing
