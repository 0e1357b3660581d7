// The test relay keeps what it sends within what a client reads, over real
// links on loopback: a text no client could read is refused, a busy turn and a
// long catch-up go out in messages within the limit, chat is cut to the
// hello's limit, and the hash judge does not wait for a seat whose connection
// has ended.

#include <gtest/gtest.h>

#include <functional>

#include <fmt/format.h>

#include "wq_net/testing/net_link_fixture.h"
#include "wq_net/wire/client_msg.h"

namespace {

using namespace wq;
using namespace wq::net;
using namespace wq::net::testing;
using namespace std::chrono_literals;

// One raw client: its link and everything it received.
struct Peer {
  std::unique_ptr<RelayLink> link;
  std::vector<ServerMsg> got;
  std::optional<Closed> closed;

  // Takes events until `done` holds or the time is up; true when it held.
  bool until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = LinkClock::now() + timeout;
    while (!done()) {
      if (LinkClock::now() >= deadline || closed) return done();
      link->wait_for_events(20ms);
      for (LinkEvent& e : link->take_events()) {
        if (auto* m = std::get_if<Message>(&e)) got.push_back(std::move(m->msg));
        if (auto* c = std::get_if<Closed>(&e)) closed = *c;
      }
    }
    return true;
  }
  template <class R>
  std::vector<R> all() const {
    std::vector<R> out;
    for (const ServerMsg& m : got)
      if (const R* r = std::get_if<R>(&m)) out.push_back(*r);
    return out;
  }
  template <class R>
  bool has() const {
    return !all<R>().empty();
  }
  void send(const ClientMsg& m) { link->send_text(client_msg_text(m)); }
};

ClientHello hello_of(usize i, std::optional<u32> resume_from = std::nullopt) {
  return ClientHello{4, fmt::format("key-{}", i), fmt::format("p{}", i), "a605901", resume_from, "1.0.14"};
}

// An order of about `bytes` bytes that any reader takes (an emote's text).
std::string big_order(usize bytes, char fill = 'x') {
  return R"({"type":"action","action":{"Emote":{"text":")" + std::string(bytes, fill) + "\"}}}";
}

class RelayLimits : public RelayLinkTest {
 protected:
  void SetUp() override {
    test_relay::RelayConfig config;
    auto r = test_relay::TestRelay::start(std::move(config));
    ASSERT_TRUE(r) << r.error().message();
    relay_ = std::move(*r);
  }

  Peer connect(ClientHello hello) {
    Peer p{start_relay_link(relay_->address()), {}, {}};
    p.send(hello);
    EXPECT_TRUE(p.until([&] { return p.has<ServerHello>(); })) << "no hello answer";
    return p;
  }

  // `n` players in one lobby (the first the host); started when `start`.
  std::vector<Peer> lobby_of(usize n, bool start) {
    std::vector<Peer> peers;
    peers.push_back(connect(hello_of(0)));
    peers[0].send(client::CreateLobby{"limits", false, std::nullopt, 8});
    EXPECT_TRUE(peers[0].until([&] { return peers[0].has<LobbyState>(); }));
    const std::string code = relay_->lobby_codes().at(0);
    for (usize i = 1; i < n; ++i) {
      peers.push_back(connect(hello_of(i)));
      Peer& p = peers.back();
      p.send(client::JoinLobby{LobbyCode{code}, std::nullopt});
      EXPECT_TRUE(p.until([&] { return p.has<LobbyState>(); }));
    }
    // Every member has seen the whole lobby.
    for (Peer& p : peers)
      EXPECT_TRUE(p.until([&] {
        const auto lobbies = p.all<LobbyState>();
        return !lobbies.empty() && lobbies.back().members.size() == n;
      }));
    if (!start) return peers;
    peers[0].send(client::StartMatch{});
    for (Peer& p : peers) EXPECT_TRUE(p.until([&] { return p.has<ServerStart>(); })) << "the match did not start";
    code_ = code;
    return peers;
  }

  // Waits until the relay has taken `count` texts from connection `conn`.
  void taken(usize conn, usize count) { ASSERT_TRUE(relay_->wait_for_texts(conn, count, 10s)); }

  std::unique_ptr<test_relay::TestRelay> relay_;
  std::string code_;
};

// A text longer than a client reads is refused with a kick, before any other
// player sees it; orders that together pass the limit go out over several
// turns, each within it, in their order.
TEST_F(RelayLimits, AnOverlongTextIsKickedAndABusyTurnIsSpreadOverTurns) {
  std::vector<Peer> peers = lobby_of(3, true);
  peers[2].link->send_text(big_order(5 << 20));
  ASSERT_TRUE(peers[2].until([&] { return peers[2].closed.has_value(); }, 20s));
  std::vector<std::string> kicks;
  for (const ServerMsg& m : peers[2].got)
    if (kind_of(m) == ServerKind::Error) kicks.push_back(std::get<index(ServerKind::Error)>(m).code);
  EXPECT_EQ(kicks, std::vector<std::string>{"kick_reason.too_much_data"});

  // Three orders of 1.5 MiB: two fit one turn, the third waits for the next.
  for (char fill : {'a', 'b', 'c'}) peers[1].link->send_text(big_order(3 << 19, fill));
  taken(1, 2 + 3);  // the hello, the join and the three orders
  relay_->emit_turns(3);
  for (usize i = 0; i < 2; ++i) {
    Peer& p = peers[i];
    ASSERT_TRUE(p.until([&] { return p.all<Turn>().size() >= 3; }, 20s)) << "closed: " << (p.closed ? link_event_debug(*p.closed) : "no");
    const auto turns = p.all<Turn>();
    ASSERT_EQ(turns[0].actions.size(), 2u);
    ASSERT_EQ(turns[1].actions.size(), 1u);
    EXPECT_TRUE(turns[2].actions.empty());
    EXPECT_EQ(turns[1].actions[0].action.find("Emote")->find("text")->as_string()->front(), 'c');
    EXPECT_FALSE(p.closed);
  }
}

// A returning player (its key, and the first turn it lacks in its hello) and a
// player that asks to resume get every turn of a match that carried more
// orders than one message holds, in several ranges within the limit.
TEST_F(RelayLimits, ACatchUpPastTheLimitComesInSeveralRanges) {
  std::vector<Peer> peers = lobby_of(2, true);
  for (int i = 0; i < 6; ++i) peers[1].link->send_text(big_order(1 << 20, static_cast<char>('a' + i)));
  taken(1, 2 + 6);
  relay_->emit_turns(4);
  ASSERT_TRUE(peers[0].until([&] { return peers[0].all<Turn>().size() >= 4; }, 20s));
  peers[1].link.reset();
  ASSERT_TRUE(relay_->wait_for_end(1, 10s));

  Peer back = connect(hello_of(1, 0));
  peers[0].send(client::Resume{0});
  for (Peer* p : {&back, &peers[0]}) {
    ASSERT_TRUE(p->until([&] {
      const auto ranges = p->all<ServerTurnRange>();
      return !ranges.empty() && ranges.back().last == 3;
    }, 20s)) << "closed: " << (p->closed ? link_event_debug(*p->closed) : "no");
    const auto ranges = p->all<ServerTurnRange>();
    ASSERT_GE(ranges.size(), 2u);
    std::vector<std::string> texts;
    u32 next = 0;
    for (const ServerTurnRange& r : ranges) {
      EXPECT_EQ(r.first, next);
      next = r.last + 1;
      for (const Turn& t : r.turns)
        for (const StampedAction& a : t.actions) texts.push_back(*a.action.find("Emote")->find("text")->as_string());
    }
    ASSERT_EQ(texts.size(), 6u);
    for (usize i = 0; i < 6; ++i) EXPECT_EQ(texts[i], std::string(1 << 20, static_cast<char>('a' + i)));
    EXPECT_FALSE(p->closed);
  }
}

// The judge does not wait for a seat whose connection has ended: the turns it
// held up are judged when it goes, and later turns without it.
TEST_F(RelayLimits, ADesyncIsReportedAfterASeatsConnectionEnds) {
  std::vector<Peer> peers = lobby_of(3, true);
  peers[0].send(client::Hash{10, 111});
  peers[1].send(client::Hash{10, 222});
  taken(0, 3 + 1);
  taken(1, 2 + 1);
  peers[2].link.reset();
  for (usize i = 0; i < 2; ++i) {
    Peer& p = peers[i];
    ASSERT_TRUE(p.until([&] { return p.has<ServerDesync>(); })) << "no desync for turn 10";
    EXPECT_EQ(p.all<ServerDesync>()[0].turn, 10u);
    EXPECT_EQ(p.all<ServerDesync>()[0].voters, 2u);
  }
  peers[0].send(client::Hash{20, 5});
  peers[1].send(client::Hash{20, 5});
  peers[0].send(client::Hash{30, 5});
  peers[1].send(client::Hash{30, 6});
  for (usize i = 0; i < 2; ++i) {
    Peer& p = peers[i];
    ASSERT_TRUE(p.until([&] { return p.all<ServerDesync>().size() >= 2; })) << "no desync for turn 30";
    const auto desyncs = p.all<ServerDesync>();
    EXPECT_EQ(desyncs[1].turn, 30u);
    EXPECT_EQ(desyncs.size(), 2u);
  }
}

// A chat line longer than the hello's 200 characters reaches the others cut
// to 200 characters (not bytes).
TEST_F(RelayLimits, AChatLineIsCutToTheHellosLimit) {
  std::vector<Peer> peers = lobby_of(2, false);
  std::string line;
  for (int i = 0; i < 5000; ++i) line += "\xc3\xa9";  // é
  peers[1].send(client::Chat{line});
  ASSERT_TRUE(peers[0].until([&] { return peers[0].has<ServerChat>(); }));
  EXPECT_EQ(peers[0].all<ServerChat>()[0].text, line.substr(0, 400));
}

}  // namespace
