// Three scripted players behind emulated networks (the US, Egypt, and a lossy,
// throttled one of their own) play 1,200 ticks through the test relay at 20 ms
// turns, so that the profiles' outages fall inside the run, and stay in step; a
// five-second silence of the relay towards one of them trips its watchdog, and
// it comes back, resumes and plays on.

#include <gtest/gtest.h>

#include "wq_app/tests/netplay_fixture.h"
#include "wq_net/latency/send.h"
#include "wq_net/link/lagged_link.h"
#include "wq_sim/game/hash.h"

namespace wq::app::testing {
namespace {

constexpr u32 TICKS = 1200;

class OnlineLagSlow : public OnlineFixture {
 protected:
  // The scripted player's orders after every turn, as the headless client queues them.
  void play(Driven& d, net::NetScript& script) {
    if (!d.match || !d.client.lockstep) return;
    while (true) {
      if (open_gate_at && net::match_step_count(*d.match) == *open_gate_at) d.match->gate.reset();
      const net::TurnApplied applied = net::apply_online_turn(*d.client.lockstep, *d.match);
      if (const auto* error = std::get_if<std::string>(&applied)) ADD_FAILURE() << *error;
      if (!std::holds_alternative<u32>(applied)) break;
      if (d.client.state != net::ClientState::InMatch || net::has_turn_gap(*d.client.lockstep)) continue;
      for (net::ScriptPlay& p : net::run_net_script(script, *d.match)) {
        std::vector<sim::Action> orders;
        if (auto* one = std::get_if<sim::Action>(&p)) orders.push_back(std::move(*one));
        else orders = std::move(std::get<std::vector<sim::Action>>(p));
        net::unit_refs_to_ids(orders, *d.match);
        (void)(orders.size() == 1 ? queue_order(d.client.sender, orders[0], now())
                                  : net::queue_order_group(d.client.sender, orders, now()));
      }
    }
  }
};

TEST_F(OnlineLagSlow, ThreePlayersFarAwayStayInStepAndOneComesBackAfterASilence) {
  test_relay::RelayConfig config;
  config.clock = test_relay::TurnClock::Fast;
  config.fast_turn_ms = 20;
  relay_ = std::move(test_relay::TestRelay::start(std::move(config)).value());
  netem::LagProfile own = netem::lag_profile(0);
  own.name = "own";
  own.loss_per_mille = 50;
  own.loss_delay_min_ms = 500;
  own.loss_delay_max_ms = 1500;
  own.bandwidth_up = 2000;

  const json::Value extra = json::parse_tree(R"({"bots":2,"nations":0,"difficulty":"easy"})").value();
  net::NewLobby lobby{"Far", std::nullopt, net::LobbyPreset{"isle", extra}, 16, true};
  Driven& alice = add_client(target("alice", net::plan::Create{lobby}),
                             net::lagged_link_maker(std::make_shared<net::LagControl>(1), 11));
  ASSERT_TRUE(pump([&] { return alice.client.lobby && !relay_->lobby_codes().empty(); }, Ms(30000)));
  const net::LobbyCode code{relay_->lobby_codes().at(0)};
  Driven& bob = add_client(target("bob", net::plan::Join{code, std::nullopt}),
                           net::lagged_link_maker(std::make_shared<net::LagControl>(2), 12));
  ASSERT_TRUE(pump([&] { return alice.client.lobby && alice.client.lobby->members.size() == 2; }, Ms(30000)));
  Driven& carol = add_client(target("carol", net::plan::Join{code, std::nullopt}),
                             net::lagged_link_maker(std::make_shared<net::LagControl>(0), 13, own));
  ASSERT_TRUE(pump([&] { return alice.client.lobby && alice.client.lobby->members.size() == 3; }, Ms(30000)));
  net::request_start_match(alice.client, {1, 2, 3});
  ASSERT_TRUE(pump([&] { return alice.match && bob.match && carol.match; }, Ms(30000)));
  open_gate_at = 5;

  std::vector<net::NetScript> scripts;
  for (Driven* d : {&alice, &bob, &carol}) {
    const u16 realm = d->first<net::session_event::MatchStart>()->start.own_realm.value();
    scripts.push_back(net::new_net_script(realm, realm - 1u));
  }
  const auto all_played = [&](u32 ticks) {
    return alice.match->tick >= ticks && bob.match->tick >= ticks && carol.match->tick >= ticks;
  };
  const auto step = [&] {
    frame();
    for (usize i = 0; i < 3; ++i) {
      Driven& d = *clients_[i];
      play(d, scripts[i]);
      net::session_upkeep(d.client, now());
    }
  };
  const auto run_until = [&](const std::function<bool()>& done, Ms timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done() && std::chrono::steady_clock::now() < deadline) {
      step();
      std::this_thread::sleep_for(Ms(2));
    }
    return done();
  };

  ASSERT_TRUE(run_until([&] { return all_played(300); }, Ms(120000)));
  // Carol's connection (the third) hears nothing for five seconds.
  relay_->withhold_turns(2, true);
  test_relay::Faults silent;
  silent.silent = true;
  relay_->set_faults(2, silent);
  const auto quiet_until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  ASSERT_TRUE(run_until([&] { return std::chrono::steady_clock::now() >= quiet_until; }, Ms(10000)));
  relay_->withhold_turns(2, false);
  relay_->set_faults(2, {});

  ASSERT_TRUE(run_until([&] { return all_played(TICKS); }, Ms(240000)))
      << alice.match->tick << " " << bob.match->tick << " " << carol.match->tick;
  EXPECT_EQ(carol.client.reconnects, 1u) << carol.debug();
  EXPECT_EQ(alice.client.reconnects, 0u);
  EXPECT_EQ(bob.client.reconnects, 0u);
  // The hash logs agree over the ticks all three have played.
  const auto upto = [](const Driven& d) {
    std::vector<std::pair<u32, u64>> log = *d.client.lockstep->hash_log;
    std::erase_if(log, [](const auto& entry) { return entry.first > TICKS; });
    return log;
  };
  EXPECT_FALSE(upto(alice).empty());
  EXPECT_EQ(upto(alice), upto(bob));
  EXPECT_EQ(upto(alice), upto(carol));
}

}  // namespace
}  // namespace wq::app::testing
