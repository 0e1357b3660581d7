#pragma once
// Online client tests: the test relay on loopback (plain or TLS) and clients
// driven frame by frame on a small map of the test's own. The client's clock
// is the real time since the test began plus a skew that a test may add to
// jump ahead; its link and the relay are real.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>

#include "wq_app/netrun/netfront.h"
#include "wq_app/tests/headless_fixture.h"
#include "wq_base/quote.h"
#include "wq_net/client/online.h"
#include "wq_net/lockstep/applier.h"
#include "wq_net/testing/net_link_fixture.h"
#include "wq_platform/platform.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/map.h"

namespace wq::app::testing {

namespace ev = net::session_event;

// An event as the failure messages print it.
inline std::string session_event_text(const net::SessionEvent& event) {
  namespace e = net::session_event;
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, e::BackToBrowser>) return "BackToBrowser";
        else if constexpr (std::is_same_v<T, e::LobbyUpdate>)
          return fmt::format("LobbyUpdate({} {} you {})", v.lobby.id, v.lobby.code, v.lobby.you);
        else if constexpr (std::is_same_v<T, e::Refused>)
          return fmt::format("Refused({}, {})", debug_quoted(v.code), debug_quoted(v.message));
        else if constexpr (std::is_same_v<T, e::ChatLine>)
          return fmt::format("ChatLine({} {}: {})", v.chat.from, v.chat.name, debug_quoted(v.chat.text));
        else if constexpr (std::is_same_v<T, e::Message>) return fmt::format("Message({})", debug_quoted(v.text));
        else if constexpr (std::is_same_v<T, e::Roster>) return fmt::format("Roster({} players, own {})", v.players.size(), v.own);
        else if constexpr (std::is_same_v<T, e::MatchStart>)
          return fmt::format("MatchStart(realm {})", v.start.own_realm ? fmt::format("{}", *v.start.own_realm) : "none");
        else if constexpr (std::is_same_v<T, e::Resumed>) return fmt::format("Resumed({})", v.turn);
        else if constexpr (std::is_same_v<T, e::ReconnectScheduled>)
          return fmt::format("ReconnectScheduled({} ms, attempt {})", v.delay_ms, v.attempt);
        else if constexpr (std::is_same_v<T, e::DesyncReport>)
          return fmt::format("DesyncReport(turn {}, {} of {}, minority {})", v.turn, v.agreeing, v.voters,
                             fmt::join(v.minority, ","));
        else if constexpr (std::is_same_v<T, e::MatchEnded>)
          return fmt::format("MatchEnded({}, {})", debug_quoted(v.reason), debug_quoted(v.text));
        else return fmt::format("SessionFailed({})", debug_quoted(v.text));
      },
      event);
}

// A match of two human seats (realms 1 and 2) and `bots` tribes on a synthetic
// map, built as an online match is, for the tests that step it by hand; with
// `gated` it opens behind the start gate.
struct TwoHumans {
  u64 seed = 9;
  std::string first = "Ann";
  std::string second = "Bo";
  u32 width = 40;
  u32 height = 30;
  u32 bots = 0;
  bool gated = false;
};

inline sim::Match two_human_match(const TwoHumans& t = {}) {
  sim::Settings s = sim::default_settings();
  s.seed = t.seed;
  s.bots = t.bots;
  s.nations = 0;
  s.humans = {t.first, t.second};
  if (t.gated) s.start_gate = sim::GateRules{200, 600, 30};
  auto built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(t.width, t.height)), s);
  EXPECT_TRUE(built) << built.error().chained();
  return std::move(*built);
}

// One client with its match and every event it has given.
struct Driven {
  net::OnlineClient client;
  std::optional<sim::Match> match;
  std::vector<net::SessionEvent> events;
  bool held = false;  // takes its events but applies no turn, as a client too slow to keep up

  template <class E>
  const E* last() const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (const E* e = std::get_if<E>(&*it)) return e;
    return nullptr;
  }
  template <class E>
  const E* first() const {
    for (const net::SessionEvent& e : events)
      if (const E* found = std::get_if<E>(&e)) return found;
    return nullptr;
  }
  template <class E>
  usize count() const {
    usize n = 0;
    for (const net::SessionEvent& e : events) n += std::holds_alternative<E>(e);
    return n;
  }
  std::string debug() const {
    std::string out;
    for (const net::SessionEvent& e : events) out += "\n  " + session_event_text(e);
    return out;
  }
};

class OnlineFixture : public HeadlessFixture {
 protected:
  using Ms = std::chrono::milliseconds;

  void SetUp() override {
    old_root_ = platform::unpacked_assets_root();
    write_map("isle", 40, 24);
    platform::set_unpacked_assets_root(root());
    started_ = std::chrono::steady_clock::now();
  }

  void TearDown() override {
    clients_.clear();
    relay_.reset();
    platform::set_unpacked_assets_root(old_root_);
    const auto deadline = std::chrono::steady_clock::now() + Ms(15000);
    while (net::running_link_threads() > 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(Ms(5));
    EXPECT_EQ(net::running_link_threads(), 0u) << "a link thread did not end";
  }

  test_relay::TestRelay& start_relay(bool tls, std::vector<std::string> features = {},
                                      test_relay::TurnClock clock = test_relay::TurnClock::Manual) {
    test_relay::RelayConfig config;
    config.tls = tls;
    if (tls) config.certs = net::testing::test_certificates();
    config.features = std::move(features);
    config.clock = clock;
    return start_relay(std::move(config));
  }

  test_relay::TestRelay& start_relay(test_relay::RelayConfig config) {
    auto relay = test_relay::TestRelay::start(std::move(config));
    if (!relay) throw std::runtime_error(relay.error().message());
    relay_ = std::move(*relay);
    return *relay_;
  }

  u64 now() const {
    return static_cast<u64>(
               std::chrono::duration_cast<Ms>(std::chrono::steady_clock::now() - started_).count()) +
           skew_;
  }

  net::NetTarget target(std::string name, net::LobbyPlan plan) {
    net::NetTarget t = net::net_target(relay_->address(), "", std::move(name), std::move(plan));
    t.keep_turn_hashes = true;
    return t;
  }

  Driven& add_client(net::NetTarget t, net::LinkMaker maker = net::relay_link_maker()) {
    clients_.push_back(
        std::make_unique<Driven>(Driven{net::start_online_client(std::move(t), std::move(maker), now())}));
    return *clients_.back();
  }

  // One frame of every client: its events, its match taken out of a start, and
  // every ready turn applied (the gate opened at `open_gate_at` steps).
  void frame() {
    for (auto& d : clients_) {
      for (net::SessionEvent& e : net::poll_relay_events(d->client, now())) {
        if (auto* start = std::get_if<net::session_event::MatchStart>(&e); start && start->start.match) {
          d->match.emplace(std::move(*start->start.match));
          start->start.match.reset();
        }
        d->events.push_back(std::move(e));
      }
      if (!d->match || !d->client.lockstep || d->held) continue;
      while (true) {
        if (open_gate_at && net::match_step_count(*d->match) == *open_gate_at) d->match->gate.reset();
        const net::TurnApplied applied = net::apply_online_turn(*d->client.lockstep, *d->match);
        if (const auto* error = std::get_if<std::string>(&applied)) ADD_FAILURE() << *error;
        if (!std::holds_alternative<u32>(applied)) break;
      }
    }
  }

  // Frames until `done` holds (true) or the time is up (false).
  bool pump(const std::function<bool()>& done, Ms timeout = Ms(10000)) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      frame();
      if (done()) return true;
      std::this_thread::sleep_for(Ms(2));
    }
    return done();
  }

  // Alice opens a lobby on the isle, Bob joins it by its code, and Alice starts
  // the match; both hold it when this returns. Bob's links come from `bob_links`.
  std::pair<Driven*, Driven*> two_in_a_match(json::Value extra, net::LinkMaker bob_links = net::relay_link_maker()) {
    net::NewLobby lobby{"Test", std::nullopt, net::LobbyPreset{"isle", std::move(extra)}, 16, true};
    Driven& alice = add_client(target("alice", net::plan::Create{lobby}));
    EXPECT_TRUE(pump([&] { return alice.client.lobby && !relay_->lobby_codes().empty(); })) << alice.debug();
    Driven& bob = add_client(target("bob", net::plan::Join{net::LobbyCode{relay_->lobby_codes().at(0)}, std::nullopt}),
                             std::move(bob_links));
    EXPECT_TRUE(pump([&] { return alice.client.lobby && alice.client.lobby->members.size() == 2; })) << alice.debug();
    net::request_start_match(alice.client, {1, 2});
    EXPECT_TRUE(pump([&] { return alice.match && bob.match; })) << alice.debug() << bob.debug();
    return {&alice, &bob};
  }

  std::optional<u32> open_gate_at;
  u64 skew_ = 0;
  std::unique_ptr<test_relay::TestRelay> relay_;
  std::vector<std::unique_ptr<Driven>> clients_;

 private:
  std::optional<std::filesystem::path> old_root_;
  std::chrono::steady_clock::time_point started_;
};

}  // namespace wq::app::testing
