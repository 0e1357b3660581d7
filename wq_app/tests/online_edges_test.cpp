// The online client's rules case by case: a client with a real link to a relay
// that answers nothing by itself, and the server's messages handed to it
// directly at chosen times.

#include <fstream>
#include <string>
#include <string_view>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "wq_app/tests/online_fixture.h"
#include "wq_base/testing/log_capture.h"
#include "wq_game/setup/mode_rules.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/rules.h"

namespace wq::app::testing {
namespace {

using K = net::ServerKind;
using wq::test_support::LogCapture;

template <K Kind, class R>
net::ServerMsg msg(R record) {
  return net::make_server_msg<Kind>(std::move(record));
}

net::ServerHello hello_record(std::optional<u64> lobby = std::nullopt, std::vector<std::string> features = {}) {
  net::ServerHello h;
  h.protocol = 4;
  h.turn_ms = 100;
  h.lobby = lobby;
  h.features = std::move(features);
  return h;
}

net::LobbyState lobby_record(u64 id, u16 host, u16 you, std::vector<net::LobbyMember> members) {
  net::LobbyState l;
  l.id = id;
  l.code = fmt::format("C{}", id);
  l.host = host;
  l.you = you;
  l.members = std::move(members);
  return l;
}

net::LobbyInfo open_lobby(u64 id) {
  net::LobbyInfo l;
  l.id = id;
  l.host = "ada";
  l.players = 1;
  l.max_players = 16;
  l.same_build = true;
  return l;
}

net::ServerWelcome welcome_record(std::string map = "isle", u32 turn_ms = 100, std::string_view extra = "{}",
                                  std::vector<net::PlayerSlot> players = {{1, "alice"}, {2, "bob"}}, u32 turn = 0) {
  return net::ServerWelcome{1, net::MatchSettings{std::move(map), 7, turn_ms, json::parse_tree(extra).value()},
                            std::move(players), turn};
}

std::vector<std::string> queued_types(const net::OnlineClient& c) {
  std::vector<std::string> out;
  for (const net::ControlItem& item : c.sender.control) out.emplace_back(net::CLIENT_MSG_TYPES[item.index()]);
  return out;
}

class OnlineEdges : public OnlineFixture {
 protected:
  void SetUp() override {
    OnlineFixture::SetUp();
    start_relay(false);
    relay_->set_next_faults(test_relay::Faults{.silent = true});
  }

  // A client whose hello has gone to a relay that answers nothing.
  net::OnlineClient client(net::LobbyPlan plan = net::plan::Browse{}, u64 at = 0) {
    return net::start_online_client(target("ada", std::move(plan)), net::relay_link_maker(), at);
  }

  // A client past the relay's hello.
  net::OnlineClient greeted(net::LobbyPlan plan = net::plan::Browse{}, std::vector<std::string> features = {}) {
    net::OnlineClient c = client(std::move(plan));
    net::handle_server_message(c, msg<K::Hello>(hello_record(std::nullopt, std::move(features))), 0, 0, events);
    return c;
  }

  // A client in a two-player match on the isle, as Alice (player 1).
  net::OnlineClient in_match(std::string_view extra = "{\"bots\":0,\"nations\":0}") {
    net::OnlineClient c = greeted();
    net::handle_server_message(c, msg<K::Welcome>(welcome_record("isle", 100, extra)), 0, 0, events);
    net::handle_server_message(c, msg<K::Start>(net::ServerStart{{{1, "alice"}, {2, "bob"}}}), 0, 0, events);
    EXPECT_EQ(c.state, net::ClientState::InMatch) << debug();
    return c;
  }

  std::string debug() const {
    std::string text;
    for (const net::SessionEvent& e : events) text += "\n  " + session_event_text(e);
    return text;
  }
  template <class E>
  const E* last() const {
    return events.empty() ? nullptr : std::get_if<E>(&events.back());
  }
  std::string failure() const {
    const auto* f = last<ev::SessionFailed>();
    return f ? f->text : "(no failure)" + debug();
  }

  std::vector<net::SessionEvent> events;
};

// ---------------------------------------------------------------- the hello

TEST_F(OnlineEdges, TheHelloCarriesKeyProtocolAndResumePoint) {
  net::OnlineClient fresh = client();
  ASSERT_TRUE(relay_->wait_for_texts(0, 1, Ms(5000)));
  const json::Value first = json::parse_tree(relay_->texts(0)[0]).value();
  EXPECT_EQ(first.find("protocol")->dump(), "4");
  EXPECT_EQ(fresh.target.key.size(), 40u);
  EXPECT_EQ(*first.find("token")->as_string(), fresh.target.key);
  EXPECT_TRUE(first.find("resume_from")->is_null());
  EXPECT_EQ(*first.find("version")->as_string(), "1.0.14");

  net::NetTarget t = target("ada", net::plan::Browse{});
  t.key = "storedkey";
  t.test_protocol = 9;
  net::OnlineClient stored = net::start_online_client(t, net::relay_link_maker(), 0);
  ASSERT_TRUE(relay_->wait_for_texts(1, 1, Ms(5000)));
  const json::Value second = json::parse_tree(relay_->texts(1)[0]).value();
  EXPECT_EQ(*second.find("token")->as_string(), "storedkey");
  EXPECT_EQ(second.find("protocol")->dump(), "9");

  // A redial while a match runs asks for the first turn not held.
  net::OnlineClient playing = in_match();
  ASSERT_TRUE(relay_->wait_for_texts(2, 1, Ms(5000)));  // its first link is connection 2
  playing.lockstep->next_turn = 40;
  net::store_turn(*playing.lockstep, 40, {});
  net::store_turn(*playing.lockstep, 41, {});
  net::connect_relay(playing);
  ASSERT_TRUE(relay_->wait_for_texts(3, 1, Ms(5000)));
  EXPECT_THAT(relay_->texts(3)[0], ::testing::HasSubstr("\"resume_from\":42"));
  EXPECT_TRUE(playing.resume_asked);
}

TEST_F(OnlineEdges, TheHelloAnswerFollowsThePlan) {
  const net::NewLobby lobby{"Mine", "pw", std::nullopt, 8, false};
  const struct {
    const char* what;
    net::LobbyPlan plan;
    std::vector<std::string> queued;
  } cases[] = {
      {"browse", net::plan::Browse{}, {"list_lobbies", "ping"}},
      {"quick", net::plan::Quick{}, {"list_lobbies", "ping"}},
      {"create", net::plan::Create{lobby}, {"create_lobby", "ping"}},
      {"join", net::plan::Join{net::LobbyCode{"AB12"}, "pw"}, {"join_lobby", "ping"}},
  };
  for (const auto& k : cases) {
    net::OnlineClient c = greeted(k.plan);
    EXPECT_EQ(c.state, net::ClientState::Browsing) << k.what;
    c.sender.link_open = false;  // keep the queue to look at
    net::session_upkeep(c, 0);
    EXPECT_EQ(queued_types(c), k.queued) << k.what;
    EXPECT_EQ(c.entering, !std::holds_alternative<net::plan::Browse>(k.plan)) << k.what;
  }
  net::OnlineClient create = greeted(net::plan::Create{lobby});
  EXPECT_EQ(create.sender.control.front(),
            net::ControlItem(net::client::CreateLobby{"Mine", false, std::string("pw"), 8}));
  EXPECT_EQ(create.remembered_password, std::optional<std::string>("pw"));
}

// A chat line goes on to the session as the relay sent it, even one longer
// than the relay's own limit: the limit bounds what this client types.
TEST_F(OnlineEdges, AChatLineGoesOnAsTheRelaySentIt) {
  std::string line;
  for (int i = 0; i < 500; ++i) line += "\xc3\xa9";  // é
  for (const u16 chat_chars : {u16{120}, u16{0}}) {
    net::OnlineClient client = this->client();
    net::ServerHello h = hello_record();
    h.limits.chat_chars = chat_chars;
    net::handle_server_message(client, msg<K::Hello>(h), 0, 0, events);
    events.clear();
    const net::ServerChat chat{2, "bob", line};
    net::handle_server_message(client, msg<K::Chat>(chat), 0, 0, events);
    ASSERT_NE(last<ev::ChatLine>(), nullptr) << debug();
    EXPECT_EQ(last<ev::ChatLine>()->chat, chat) << chat_chars;
  }
}

TEST_F(OnlineEdges, ClosingKeepsOnlyHashesGameOverAndResult) {
  net::OnlineClient c = greeted();
  for (net::ControlItem item :
       {net::ControlItem(net::client::Chat{"hi"}), net::ControlItem(net::client::Hash{10, 5}),
        net::ControlItem(net::client::Resume{3}), net::ControlItem(net::client::GameOver{12}),
        net::ControlItem(net::client::Ping{1}), net::ControlItem(net::client::Result{12, true, {1}}),
        net::ControlItem(net::client::StartMatch{})})
    net::push_control_item(c.sender, item);
  net::close_link(c, std::chrono::nanoseconds(0));
  EXPECT_EQ(queued_types(c), (std::vector<std::string>{"hash", "game_over", "result"}));
  EXPECT_FALSE(c.link);
  EXPECT_FALSE(c.connected);

  // Leaving without a lobby sends nothing and still closes.
  net::OnlineClient lone = greeted();
  net::leave_and_close(lone, std::chrono::nanoseconds(0));
  EXPECT_EQ(lone.state, net::ClientState::Closed);
  EXPECT_FALSE(lone.link);
}

TEST_F(OnlineEdges, OrdersWaitWhileElevenTurnsAreReady) {
  net::OnlineClient c = in_match();
  for (u32 n = 0; n < 10; ++n) net::store_turn(*c.lockstep, n, {});
  EXPECT_TRUE(net::can_send_orders(c));
  net::store_turn(*c.lockstep, 10, {});
  EXPECT_FALSE(net::can_send_orders(c));
}

// ---------------------------------------------------------------- pings and silence

TEST_F(OnlineEdges, PingsCountAcrossReconnectsAndPongsDropOlderOnes) {
  net::OnlineClient c = greeted();
  net::session_upkeep(c, 0);  // the first ping goes with the hello's frame
  net::session_upkeep(c, 4999);
  net::session_upkeep(c, 5000);
  ASSERT_EQ(c.pings.size(), 2u);
  EXPECT_EQ(c.pings.back(), (std::pair<u64, u64>{2, 5000}));
  net::handle_connection_lost(c, net::Closed{true, std::nullopt, "gone"}, 6000, events);
  net::handle_server_message(c, msg<K::Hello>(hello_record()), 6200, 0, events);
  net::session_upkeep(c, 10000);
  net::session_upkeep(c, 15000);
  EXPECT_EQ(c.ping_counter, 4u);
  EXPECT_EQ(c.pings.size(), 4u);

  net::handle_server_message(c, msg<K::Pong>(net::Pong{99}), 15100, 0, events);  // no such ping
  EXPECT_EQ(c.pings.size(), 4u);
  EXPECT_FALSE(c.round_trip);
  net::handle_server_message(c, msg<K::Pong>(net::Pong{4}), 15040, 0, events);  // the newest
  EXPECT_TRUE(c.pings.empty());
  EXPECT_EQ(c.round_trip, std::optional<u64>(40));
}

TEST_F(OnlineEdges, SilenceRedialsAfterFourSecondsInAMatchAndFifteenInALobby) {
  const struct {
    bool match;
    u64 limit;
  } cases[] = {{true, 4000}, {false, 15000}};
  for (const auto& k : cases) {
    net::OnlineClient c = k.match ? in_match() : greeted();
    events.clear();
    c.last_message = 1000;
    EXPECT_TRUE(net::poll_relay_events(c, 1000 + k.limit).empty()) << k.limit;
    EXPECT_TRUE(c.link) << k.limit;
    std::vector<net::SessionEvent> later = net::poll_relay_events(c, 1001 + k.limit);
    ASSERT_EQ(later.size(), 1u) << k.limit;
    const auto* scheduled = std::get_if<ev::ReconnectScheduled>(&later[0]);
    ASSERT_NE(scheduled, nullptr);
    EXPECT_EQ(scheduled->delay_ms, 100u);
    EXPECT_EQ(c.state, net::ClientState::Reconnecting);
  }
}

// ---------------------------------------------------------------- reconnects

TEST_F(OnlineEdges, ReconnectDelaysGrowAndTheSeriesEndsAfterFiveMinutes) {
  net::OnlineClient c = greeted();
  const net::Closed lost{true, std::nullopt, "gone"};
  const u64 delays[] = {100, 500, 1000, 2000, 4000, 8000, 10000, 10000};
  u64 t = 1000;
  for (u32 i = 0; i < std::size(delays); ++i) {
    events.clear();
    net::handle_connection_lost(c, lost, t, events);
    const auto* s = last<ev::ReconnectScheduled>();
    ASSERT_NE(s, nullptr) << debug();
    EXPECT_EQ(s->delay_ms, delays[i]) << i;
    EXPECT_EQ(s->attempt, i + 1);
    EXPECT_EQ(c.next_attempt, t + delays[i]);
    t += delays[i];
  }
  net::handle_connection_lost(c, lost, 1000 + 300000, events);
  EXPECT_NE(last<ev::ReconnectScheduled>(), nullptr);
  net::handle_connection_lost(c, lost, 1000 + 300001, events);
  EXPECT_EQ(failure(), "Lost the connection to the server, and could not get it back.");
  EXPECT_EQ(c.state, net::ClientState::Closed);

  // A hello that answers clears the schedule: the next loss starts again at 100 ms.
  net::OnlineClient back = greeted();
  for (u64 at : {0, 200, 800}) net::handle_connection_lost(back, lost, at, events);
  net::handle_server_message(back, msg<K::Hello>(hello_record()), 900, 0, events);
  EXPECT_FALSE(back.reconnecting);
  EXPECT_EQ(back.reconnects, 1u);
  net::handle_connection_lost(back, lost, 5000, events);
  EXPECT_EQ(last<ev::ReconnectScheduled>()->delay_ms, 100u);
}

TEST_F(OnlineEdges, ALossBeforeTheHelloEndsTheSessionWithAReachText) {
  const struct {
    std::string server;
    bool opened;
    std::string text;
  } cases[] = {
      {"ws://127.0.0.1:1/", true, "The server closed the connection before letting you in."},
      {"ws://127.0.0.1:1/", false,
       "Could not reach the server at ws://127.0.0.1:1/. Check the address, or try again later."},
      {"", false, "Could not reach the Velmora server. Check your internet, or try again later."},
  };
  for (const auto& k : cases) {
    net::OnlineClient c = client();
    c.target.server = k.server;
    events.clear();
    net::handle_connection_lost(c, net::Closed{k.opened, std::nullopt, "refused"}, 10, events);
    EXPECT_EQ(failure(), k.text);
    // The link's own words go with it, for the logs and the headless lines.
    EXPECT_EQ(last<ev::SessionFailed>()->cause, "refused");
  }
}

// ---------------------------------------------------------------- lobby plans

// The list is held as the relay sent it, rows without players or without a
// host's name among them; a quick player joins the first row open to join.
TEST_F(OnlineEdges, TheLobbyListIsHeldAsSent) {
  const struct {
    std::string_view what;
    u16 players;
    std::string host;
  } cases[] = {
      {"no players", 0, "ada"},
      {"no host", 1, ""},
      {"neither", 0, ""},
  };
  for (const auto& k : cases) {
    net::LobbyInfo row = open_lobby(3);
    row.players = k.players;
    row.host = k.host;
    const net::ServerLobbies list{{row, open_lobby(4)}};
    net::OnlineClient browsing = greeted();
    net::handle_server_message(browsing, msg<K::Lobbies>(list), 0, 0, events);
    EXPECT_EQ(browsing.lobby_list, list.lobbies) << k.what;

    net::OnlineClient quick = greeted(net::plan::Quick{});
    net::handle_server_message(quick, msg<K::Lobbies>(net::ServerLobbies{{row}}), 0, 0, events);
    EXPECT_EQ(quick.lobby_list.size(), 1u) << k.what;
    ASSERT_FALSE(quick.sender.control.empty()) << k.what;
    EXPECT_EQ(quick.sender.control.back(), net::ControlItem(net::client::JoinLobby{net::LobbyId{3}, std::nullopt}))
        << k.what;
  }
}

TEST_F(OnlineEdges, AQuickPlayerRetriesThreeRefusalsAndEndsOnTheFourth) {
  net::OnlineClient c = greeted(net::plan::Quick{});
  const net::ServerLobbies list{{open_lobby(3)}};
  for (int i = 0; i < 3; ++i) {
    net::handle_server_message(c, msg<K::Lobbies>(list), 0, 0, events);
    ASSERT_EQ(c.sender.control.back(), net::ControlItem(net::client::JoinLobby{net::LobbyId{3}, std::nullopt}));
    c.list_wanted = false;
    net::handle_server_message(c, msg<K::Refused>(net::ServerError{"lobby.full", "full", ""}), 100, 0, events);
    EXPECT_TRUE(c.list_wanted) << i;
    EXPECT_EQ(c.next_list_refresh, 3100u);
    EXPECT_EQ(c.state, net::ClientState::Browsing);
  }
  net::handle_server_message(c, msg<K::Lobbies>(list), 0, 0, events);
  net::handle_server_message(c, msg<K::Refused>(net::ServerError{"lobby.full", "full", ""}), 100, 0, events);
  EXPECT_EQ(failure(), "That lobby is full.");

  // With nothing open, the quick player opens its own lobby, named after it.
  net::OnlineClient opener = greeted(net::plan::Quick{});
  opener.target.name = "A name of forty characters, yes it is!!!";
  net::handle_server_message(opener, msg<K::Lobbies>(net::ServerLobbies{}), 0, 0, events);
  const auto* create = std::get_if<net::client::CreateLobby>(&opener.sender.control.back());
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->name, "A name of forty characters, yes ");
  EXPECT_EQ(create->max_players, 16);
  EXPECT_TRUE(create->is_public);
}

TEST_F(OnlineEdges, ALoneQuickHostLeavesForAnOlderLobbyOnce) {
  net::OnlineClient c = greeted(net::plan::Quick{});
  net::handle_server_message(c, msg<K::Lobby>(lobby_record(9, 1, 1, {{1, "ada", false}})), 0, 0, events);
  c.sender.control.clear();
  net::handle_server_message(c, msg<K::Lobbies>(net::ServerLobbies{{open_lobby(12), open_lobby(4)}}), 0, 0, events);
  EXPECT_EQ(queued_types(c), (std::vector<std::string>{"leave_lobby", "join_lobby"}));
  EXPECT_EQ(c.sender.control.back(), net::ControlItem(net::client::JoinLobby{net::LobbyId{4}, std::nullopt}));
  events.clear();
  net::handle_server_message(c, msg<K::Left>(net::ServerLeft{"lobby.left"}), 0, 0, events);
  EXPECT_TRUE(events.empty()) << debug();
  EXPECT_FALSE(c.leaving);
}

TEST_F(OnlineEdges, LeavingALobbyTellsWhyOrEndsTheSession) {
  const struct {
    const char* code;
    bool browse;
    std::string text;
  } cases[] = {
      {"lobby.left", true, "You left the lobby."},
      {"seat.forfeited", true, "Your seat was given up: you gave no order in time after the start."},
      {"kicked\n", true, "You are no longer in the lobby (kicked\\n)."},
      {"lobby.left", false, "You left the lobby."},
  };
  for (const auto& k : cases) {
    net::OnlineClient c = greeted(k.browse ? net::LobbyPlan(net::plan::Browse{})
                                           : net::LobbyPlan(net::plan::Join{net::LobbyCode{"X"}, std::nullopt}));
    net::handle_server_message(c, msg<K::Lobby>(lobby_record(9, 1, 2, {})), 0, 0, events);
    net::handle_server_message(c, msg<K::Left>(net::ServerLeft{k.code}), 0, 0, events);
    if (k.browse) {
      const auto* left = last<ev::Refused>();
      ASSERT_NE(left, nullptr) << debug();
      EXPECT_EQ(left->code, k.code);
      EXPECT_EQ(left->message, k.text);
      EXPECT_EQ(c.state, net::ClientState::Browsing);
    } else {
      EXPECT_EQ(failure(), k.text);
    }
  }
}

TEST_F(OnlineEdges, AHostStartsOnceEnoughPlayersAreInForTheDelay) {
  net::NetTarget t = target("ada", net::plan::Browse{});
  t.start_rule = net::StartRule{true, 2, 30000};
  net::OnlineClient c = net::start_online_client(t, net::relay_link_maker(), 0);
  net::handle_server_message(c, msg<K::Hello>(hello_record({}, {"start_roster"})), 0, 0, events);
  c.sender.link_open = false;  // keep the queue to look at
  const auto lobby = [&](bool away, u64 at) {
    net::handle_server_message(c, msg<K::Lobby>(lobby_record(9, 1, 1, {{1, "ada", false}, {2, "bo", away}})), at, 0,
                               events);
    c.sender.control.clear();
    net::session_upkeep(c, at);
  };
  lobby(false, 1000);
  net::session_upkeep(c, 30999);
  EXPECT_FALSE(c.start_requested);
  lobby(true, 31000);  // one goes away: the timer stops
  lobby(false, 32000);
  net::session_upkeep(c, 61999);
  EXPECT_FALSE(c.start_requested);
  net::session_upkeep(c, 62000);
  EXPECT_TRUE(c.start_requested);
  EXPECT_EQ(c.sender.control.back(), net::ControlItem(net::client::StartWith{{1, 2}}));
}

TEST_F(OnlineEdges, TheStartRequestFollowsTheRelaysFeatures) {
  for (bool roster : {true, false}) {
    net::OnlineClient c =
        greeted(net::plan::Browse{}, roster ? std::vector<std::string>{"start_roster"} : std::vector<std::string>{});
    c.sender.control.clear();
    net::request_start_match(c, {1, 3});
    EXPECT_EQ(c.sender.control.back(),
              roster ? net::ControlItem(net::client::StartWith{{1, 3}}) : net::ControlItem(net::client::StartMatch{}));
    net::handle_server_message(c, msg<K::Refused>(net::ServerError{"lobby.changed", "", ""}), 0, 0, events);
    EXPECT_FALSE(c.start_requested);
    EXPECT_EQ(last<ev::Message>()->text, "Someone joined or left just now. Check the teams, then press Start match again.");
  }
}

// ---------------------------------------------------------------- ends and kicks

TEST_F(OnlineEdges, EndsAndKicksGiveTheirTexts) {
  const struct {
    const char* reason;
    std::string text;
  } ends[] = {{"end.empty", "The match ended: everyone left."},
              {"end.shutdown", "The match ended: the server was stopped."},
              {"end.game_over", "The match is over."},
              {"end.inactivity", "The match ended: nobody gave an order for a long time."},
              {"end.other", "The match ended (end.other)."}};
  for (const auto& k : ends) {
    net::OnlineClient c = in_match();
    net::handle_server_message(c, msg<K::End>(net::ServerEnd{k.reason, 50}), 0, 0, events);
    ASSERT_NE(last<ev::MatchEnded>(), nullptr) << debug();
    EXPECT_EQ(last<ev::MatchEnded>()->text, k.text);
    EXPECT_EQ(c.state, net::ClientState::Closed);
  }
  const struct {
    const char* code;
    const char* message;
    std::string text;
  } kicks[] = {
      {"kick_reason.protocol_mismatch", "server speaks 5", "Your game is older than the server. Update the game."},
      {"kick_reason.protocol_mismatch", "server speaks 3", "This server runs an older version: ask its operator to update it."},
      {"kick_reason.protocol_mismatch", "server speaks 4", "Your game and the server are different versions. Update the game."},
      {"auth.rejected", "", "This server runs an older version: ask its operator to update it."},
      {"lobby.full", "", "That lobby is full."},
  };
  for (const auto& k : kicks) {
    net::OnlineClient c = greeted();
    net::handle_server_message(c, msg<K::Error>(net::ServerError{k.code, k.message, ""}), 0, 0, events);
    EXPECT_EQ(failure(), k.text) << k.message;
  }
}

TEST_F(OnlineEdges, AnEndThatGoesBackToTheLobbyKeepsTheLockstepForTheNextStart) {
  net::NetTarget t = target("ada", net::plan::Browse{});
  t.back_to_lobby = true;
  net::OnlineClient c = net::start_online_client(t, net::relay_link_maker(), 0);
  net::handle_server_message(c, msg<K::Hello>(hello_record()), 0, 0, events);
  net::handle_server_message(c, msg<K::Lobby>(lobby_record(9, 1, 1, {{1, "alice", false}, {2, "bob", false}})), 0, 0,
                             events);
  net::handle_server_message(c, msg<K::Welcome>(welcome_record("isle", 100, "{\"bots\":0}")), 0, 0, events);
  net::handle_server_message(c, msg<K::Start>(net::ServerStart{{{1, "alice"}, {2, "bob"}}}), 0, 0, events);
  net::handle_server_message(c, msg<K::End>(net::ServerEnd{"end.game_over", 70}), 0, 0, events);
  EXPECT_EQ(c.state, net::ClientState::InLobby);
  EXPECT_TRUE(c.match_finished);
  EXPECT_TRUE(c.lockstep);
  EXPECT_FALSE(c.running);
  EXPECT_TRUE(c.link);
}

// ---------------------------------------------------------------- the welcome and the start

TEST_F(OnlineEdges, EveryWelcomeFaultEndsTheSessionWithItsSentence) {
  // The threat map is there; a map whose grid is gone cannot load.
  write_map("switzerlandneighbours", 40, 24);
  write_map("hollow", 40, 24);
  std::filesystem::remove(root() / "maps" / "hollow" / "map.bin");
  const std::string hollow_fault =
      sim::load_map_grid(root() / "maps" / "hollow", sim::Resolution::Full).error().message();
  const struct {
    const char* what;
    net::ServerWelcome welcome;
    bool any_turn_length;
    std::string text;
  } cases[] = {
      {"50 ms", welcome_record("isle", 50), false,
       "The server plays 50 ms turns, and this game only plays 100 ms turns."},
      {"1001 ms", welcome_record("isle", 1001), true,
       "The server plays 1001 ms turns, and this game only plays 100 ms turns."},
      {"extra", welcome_record("isle", 100, "[1]"), false,
       net::read_lobby_extra(json::parse_tree("[1]").value()).error().message()},
      {"mode", welcome_record("isle", 100, R"({"mode":"doomsday"})"), false,
       std::string(game::mode_name(game::MODE_DOOMSDAY)) + " is not played on this map."},
      {"threat map", welcome_record("switzerlandneighbours"), false, "Outside Threat only."},
      {"no such map", welcome_record("atlantis"), false,
       "This match is on the map \"atlantis\", which this game does not have."},
      // In the order of the checks: the options, the turn length, the map
      // being there, the map loading, and only then the mode on it.
      {"no such map, bad extra", welcome_record("atlantis", 100, "[1]"), false,
       net::read_lobby_extra(json::parse_tree("[1]").value()).error().message()},
      {"no such map, 50 ms", welcome_record("atlantis", 50, R"({"mode":"doomsday"})"), false,
       "The server plays 50 ms turns, and this game only plays 100 ms turns."},
      {"no such map, doomsday", welcome_record("atlantis", 100, R"({"mode":"doomsday"})"), false,
       "This match is on the map \"atlantis\", which this game does not have."},
      {"no such threat map", welcome_record("Switzerland-Neighbours"), false,
       "This match is on the map \"Switzerland-Neighbours\", which this game does not have."},
      {"hollow map", welcome_record("hollow"), false, "The map \"hollow\" could not be loaded: " + hollow_fault},
      {"hollow map, doomsday", welcome_record("hollow", 100, R"({"mode":"doomsday"})"), false,
       "The map \"hollow\" could not be loaded: " + hollow_fault},
  };
  for (const auto& k : cases) {
    events.clear();
    net::OnlineClient c = greeted();
    c.target.any_turn_length = k.any_turn_length;
    net::handle_server_message(c, msg<K::Welcome>(k.welcome), 0, 0, events);
    EXPECT_EQ(failure(), k.text) << k.what;
    EXPECT_FALSE(c.prepared) << k.what;
  }
  // 50 ms is taken when any turn length is.
  net::OnlineClient any = greeted();
  any.target.any_turn_length = true;
  net::handle_server_message(any, msg<K::Welcome>(welcome_record("isle", 50)), 0, 0, events);
  EXPECT_NE(any.state, net::ClientState::Closed) << debug();

  // Without maps: no candidate folder holds any.
  platform::set_unpacked_assets_root(root() / "nothing");
  const std::filesystem::path cwd = std::filesystem::current_path();
  std::filesystem::current_path(root());
  net::OnlineClient bare = greeted();
  net::handle_server_message(bare, msg<K::Welcome>(welcome_record()), 0, 0, events);
  std::filesystem::current_path(cwd);
  platform::set_unpacked_assets_root(root());
  EXPECT_EQ(failure(), "This game's maps are missing. Unzip the whole folder and start wq_app.exe from there.");
}

TEST_F(OnlineEdges, StartFaultsEndTheSession) {
  const std::vector<net::PlayerSlot> four{{1, "a"}, {2, "b"}, {3, "c"}, {4, "d"}};
  const struct {
    const char* what;
    std::optional<net::ServerWelcome> welcome;
    std::vector<net::PlayerSlot> start;
    std::string text;
  } cases[] = {
      {"before the welcome", std::nullopt, {{1, "a"}}, "The server started the match before it said who you are."},
      {"not rising", welcome_record(), {{3, "c"}, {1, "a"}}, "The server sent a player list this game cannot use."},
      {"team_of", welcome_record("isle", 100, R"({"teams":2,"team_of":[0,1,0]})", four), four,
       "The match setting \"team_of\" names 3 teams for 4 players."},
  };
  for (const auto& k : cases) {
    events.clear();
    net::OnlineClient c = greeted();
    if (k.welcome) net::handle_server_message(c, msg<K::Welcome>(*k.welcome), 0, 0, events);
    net::handle_server_message(c, msg<K::Start>(net::ServerStart{k.start}), 0, 0, events);
    EXPECT_EQ(failure(), k.text) << k.what;
  }
}

TEST_F(OnlineEdges, AWelcomeInARunningMatchMustBeThatMatchsOwn) {
  const struct {
    const char* what;
    net::ServerWelcome welcome;
    bool same;
  } cases[] = {
      {"the same, later", welcome_record("isle", 100, "{\"bots\":0,\"nations\":0}", {{1, "alice"}, {2, "bob"}}, 30), true},
      {"another seed", [] { auto w = welcome_record("isle", 100, "{\"bots\":0,\"nations\":0}"); w.settings.seed = 8; return w; }(), false},
      {"another name", welcome_record("isle", 100, "{\"bots\":0,\"nations\":0}", {{1, "alice"}, {2, "bo"}}), false},
      {"an earlier turn", welcome_record("isle", 100, "{\"bots\":0,\"nations\":0}", {{1, "alice"}, {2, "bob"}}, 3), false},
  };
  for (const auto& k : cases) {
    events.clear();
    net::OnlineClient c = in_match();
    c.lockstep->next_turn = 10;
    net::handle_server_message(c, msg<K::Welcome>(k.welcome), 500, 0, events);
    if (k.same) {
      ASSERT_NE(last<ev::Resumed>(), nullptr) << debug();
      EXPECT_EQ(c.state, net::ClientState::InMatch);
    } else {
      EXPECT_EQ(failure(), net::NEW_MATCH_TEXT) << k.what;
    }
  }
}

TEST_F(OnlineEdges, TheSameWelcomeTwiceLoadsTheMapOnce) {
  LogCapture log;
  net::OnlineClient c = greeted();
  net::handle_server_message(c, msg<K::Welcome>(welcome_record()), 0, 0, events);
  net::handle_server_message(c, msg<K::Welcome>(welcome_record()), 0, 0, events);
  const std::string text = log.text();
  ASSERT_THAT(text, ::testing::HasSubstr("loading the map from"));
  EXPECT_EQ(text.find("loading the map from"), text.rfind("loading the map from"));
  EXPECT_EQ(c.state, net::ClientState::InLobby);
}

TEST_F(OnlineEdges, ATurnBeforeTheStartStartsTheMatchAndAStrangerHasNoSeat) {
  net::OnlineClient c = greeted();
  net::ServerWelcome w = welcome_record("isle", 100, "{\"bots\":0,\"nations\":0}", {{2, "bob"}, {3, "cy"}});
  net::handle_server_message(c, msg<K::Welcome>(w), 0, 0, events);
  net::handle_server_message(c, msg<K::Turn>(net::Turn{0, {}}), 0, 0, events);
  const auto* started = std::get_if<ev::MatchStart>(&events.at(events.size() - 1));
  ASSERT_NE(started, nullptr) << debug();
  EXPECT_FALSE(started->start.own_realm.has_value());
  EXPECT_EQ(net::count_ready_turns(*c.lockstep), 1u);
}

TEST_F(OnlineEdges, TheMatchLengthAndEarlyGraceFollowTheLobbySettings) {
  const auto prepared = [](std::string map, usize nations, std::string_view extra) {
    sim::TileMap grid = sim::synthetic_map(20, 10);
    grid.nations.resize(nations);
    return net::PreparedMatch{map,
                              json::Value(),
                              1,
                              100,
                              net::read_lobby_extra(json::parse_tree(extra).value()).value(),
                              std::make_shared<const sim::TileMap>(std::move(grid))};
  };
  const net::SeatList seats{{1}, {"a"}};
  const struct {
    const char* what;
    net::PreparedMatch p;
    u32 match_ticks;
    u32 grace;
  } cases[] = {
      {"world, 72 nations", prepared("world", 72, "{}"), 18000, 0},
      {"world, 71 nations", prepared("world", 71, "{}"), 0, 0},
      {"world, 72 on the map, 71 asked", prepared("world", 72, R"({"nations":71})"), 0, 0},
      {"minutes", prepared("world", 72, R"({"match_minutes":20})"), 12000, 0},
      {"grace, easy", prepared("isle", 0, R"({"start_grace":true,"difficulty":"easy"})"), 0, 1800},
      {"grace, medium", prepared("isle", 0, R"({"start_grace":true,"difficulty":"medium"})"), 0, 900},
      {"grace, hard", prepared("isle", 0, R"({"start_grace":true,"difficulty":"hard"})"), 0, 0},
  };
  for (const auto& k : cases) {
    const sim::Settings s = net::online_match_settings(k.p, seats);
    EXPECT_EQ(s.match_ticks, k.match_ticks) << k.what;
    EXPECT_EQ(s.early_grace_ticks, k.grace) << k.what;
    EXPECT_EQ(s.start_gate, (sim::GateRules{200, 600, 30})) << k.what;
  }
  // The map's own mode data places the flag unless the lobby gave starts.
  write_map("edges-flag", 40, 24);
  std::ofstream(root() / "maps" / "edges-flag" / "modes.json")
      << R"({"flag": {"pass": [20, 12], "points": [{"name": "A", "at": [5, 5]}, {"name": "B", "at": [30, 20]}]}})";
  const sim::Settings flag = net::online_match_settings(prepared("edges-flag", 0, R"({"mode":"flag"})"), seats);
  ASSERT_TRUE(flag.starts && flag.starts->objective);
  EXPECT_EQ(*flag.starts->objective, (sim::Position{20, 12}));
  const sim::Settings given =
      net::online_match_settings(prepared("edges-flag", 0, R"({"mode":"flag","starts":{"objective":[5,5]}})"), seats);
  ASSERT_TRUE(given.starts && given.starts->objective);
  EXPECT_EQ(*given.starts->objective, (sim::Position{5, 5}));
  EXPECT_FALSE(net::online_match_settings(prepared("isle", 0, "{}"), seats).starts);

  // A Neighbours match brings the invaders of the map's plan, at the lobby's
  // arrival minute and strength; another mode on the same map brings none.
  write_map("edges-isles", 40, 24);
  std::ofstream(root() / "maps" / "edges-isles" / "modes.json")
      << R"({"neighbours": {"atlantis": {"name": "Atlantis", "flag": "atlantis", "at": [20, 12], "r": 4, "seed": 9}}})";
  const sim::Settings invaded = net::online_match_settings(
      prepared("edges-isles", 0, R"({"mode":"neighbours","arrival":5,"strength":"brutal"})"), seats);
  ASSERT_TRUE(invaded.outsiders);
  EXPECT_EQ(invaded.outsiders->arrival_ticks, 3000u);
  EXPECT_EQ(invaded.outsiders->strength, sim::Strength::Brutal);
  ASSERT_EQ(invaded.outsiders->cast.size(), 1u);
  EXPECT_EQ(invaded.outsiders->cast[0].name, "Atlantis");
  EXPECT_EQ(invaded.match_ticks, 3000u + 6000u);
  EXPECT_FALSE(net::online_match_settings(prepared("edges-isles", 0, "{}"), seats).outsiders);
}

// ---------------------------------------------------------------- frame orders

TEST_F(OnlineEdges, UnitPositionsBecomeIds) {
  sim::Match m;
  m.units.resize(10);
  m.unit_ids = {11, 12, 13, 14, 15, 16, 17, 18};
  m.unit_id_base = 500;
  std::vector<sim::Action> orders{
      sim::Action::Scuttle{3}, sim::Action::Scuttle{8}, sim::Action::Scuttle{9}, sim::Action::Scuttle{10},
      sim::Action::SendFleet{{0, 1, 2}, 77},
      sim::Action::UseItem{sim::ItemTarget::Tile{5}},
      sim::Action::UseItem{sim::ItemTarget::SiloAt{9, 5}},
      sim::Action::SetTroopRatio{0.5},
  };
  net::unit_refs_to_ids(orders, m);
  const std::vector<sim::Action> expected{
      sim::Action::Scuttle{14}, sim::Action::Scuttle{500}, sim::Action::Scuttle{501}, sim::Action::Scuttle{UINT32_MAX},
      sim::Action::SendFleet{{11, 12, 13}, 77},
      sim::Action::UseItem{sim::ItemTarget::Tile{5}},
      sim::Action::UseItem{sim::ItemTarget::SiloAt{501, 5}},
      sim::Action::SetTroopRatio{0.5},
  };
  EXPECT_EQ(orders, expected);
  std::vector<sim::Action> none;
  net::unit_refs_to_ids(none, m);
  EXPECT_TRUE(none.empty());
}

TEST_F(OnlineEdges, APauseAskListsTheOtherPlayersWhoseLinksAreAway) {
  net::OnlineClient c = in_match(R"({"bots":0,"nations":0})");
  // Four seats: Alice (1, this client), Bob, Cy and Di.
  c.lockstep->seats = net::SeatList{{1, 2, 3, 4}, {"alice", "bob", "cy", "di"}};
  sim::Settings s = sim::default_settings();
  s.humans = {"alice", "bob", "cy", "di"};
  s.bots = 0;
  s.nations = 0;
  sim::Match m = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(30, 20)), s).value();
  for (u16 r = 1; r <= 4; ++r) m.players[r].seated = true;
  const auto reported = [&](std::vector<net::LinkReport> links, u64 at) {
    c.net_report = net::NetReport{std::move(links), at};
  };
  const sim::Action ask = sim::Action::AskPause{{9}};
  using Q = net::LinkQuality;
  reported({{1, 0, Q::Away}, {2, 0, Q::Good}, {3, 0, Q::Away}}, 1000);
  EXPECT_EQ(net::fill_pause_list(c, m, ask, 7001), sim::Action(sim::Action::AskPause{}));
  // Fresh: Cy is away and Di unreported; Alice's own away link does not count.
  EXPECT_EQ(net::fill_pause_list(c, m, ask, 7000), sim::Action(sim::Action::AskPause{{3, 4}}));
  EXPECT_EQ(net::fill_pause_list(c, m, sim::Action::VotePause{true}, 7000), sim::Action(sim::Action::VotePause{true}));
}

}  // namespace
}  // namespace wq::app::testing
