// The relay link's time limits, which take their full 10 s (ctest label "slow").

#include <gtest/gtest.h>

#include "wq_net/testing/net_link_fixture.h"

namespace {

using namespace wq;
using namespace wq::net;
using namespace wq::net::testing;
using namespace std::chrono_literals;

class RelayLinkSlow : public RelayLinkTest {};

TEST_F(RelayLinkSlow, HandshakeNeverAnsweredEndsAfter10s) {
  // Over plain TCP the websocket handshake waits, over TLS the TLS handshake.
  auto plain = start_relay(false, test_relay::Faults{.never_answer = true});
  auto tls = start_relay(true, test_relay::Faults{.never_answer = true});
  const auto t0 = wq::net::LinkClock::now();
  auto plain_link = wq::net::start_relay_link(plain->address());
  auto tls_link = wq::net::start_relay_link(tls->address());
  for (auto* link : {plain_link.get(), tls_link.get()}) {
    auto events = collect_until_closed(*link, 20s);
    ASSERT_EQ(events.size(), 1u) << debug(events);
    EXPECT_EQ(std::get<Closed>(events[0]), (Closed{false, std::nullopt, "the server did not answer in time"}));
  }
  EXPECT_GE(LinkClock::now() - t0, 10s);
}

TEST_F(RelayLinkSlow, ServerThatStopsReadingEndsTheLink) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  relay->set_faults(0, test_relay::Faults{.stop_reading = true});
  const std::string chunk(256 * 1024, 'x');
  const auto t0 = wq::net::LinkClock::now();
  std::vector<wq::net::LinkEvent> events;
  // Keep sending until the link gives up; the socket's buffers fill within a second.
  while (wq::net::LinkClock::now() - t0 < 30s &&
         (events.empty() || !std::holds_alternative<wq::net::Closed>(events.back()))) {
    if (wq::net::LinkClock::now() - t0 < 2s) link->send_text(chunk);
    link->wait_for_events(20ms);
    for (auto& e : link->take_events()) events.push_back(std::move(e));
  }
  ASSERT_EQ(events.size(), 1u) << debug(events);
  EXPECT_EQ(std::get<Closed>(events[0]), (Closed{true, std::nullopt, "the server stopped taking what this game sends"}));
  const auto took = wq::net::LinkClock::now() - t0;
  EXPECT_GE(took, 10s);
  EXPECT_LT(took, 15s);
}

// A server that reads one message every 200 ms takes about 2.5 MiB a second:
// each message leaves within a second, but a backlog of 50 MiB keeps output
// waiting far longer than 10 s.
TEST_F(RelayLinkSlow, ServerThatNeverCatchesUpEndsTheLink) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  relay->set_faults(0, test_relay::Faults{.read_pause_ms = 200});
  const std::string chunk(512 * 1024, 'x');
  const auto t0 = wq::net::LinkClock::now();
  for (int i = 0; i < 100; ++i) link->send_text(chunk);
  auto events = collect_until_closed(*link, 30s);
  const auto took = wq::net::LinkClock::now() - t0;
  ASSERT_EQ(events.size(), 1u) << debug(events);
  EXPECT_EQ(std::get<Closed>(events[0]), (Closed{true, std::nullopt, "the server stopped taking what this game sends"}));
  EXPECT_GE(took, 10s);
  EXPECT_LT(took, 15s);
  // The server had been taking messages all along.
  EXPECT_GT(relay->texts(0).size(), 10u);
}

// The same slow server, given less than it reads: output waits again and again
// over more than 10 s, but it empties each time, so the link stays.
TEST_F(RelayLinkSlow, ServerThatKeepsUpKeepsTheLink) {
  auto relay = start_relay(false);
  auto link = open_link(*relay);
  relay->set_faults(0, test_relay::Faults{.read_pause_ms = 200});
  const std::string chunk(512 * 1024, 'x');
  const auto t0 = wq::net::LinkClock::now();
  usize sent = 0;
  std::vector<wq::net::LinkEvent> events;
  while (wq::net::LinkClock::now() - t0 < 13s) {
    if (wq::net::LinkClock::now() - t0 >= sent * 500ms) {
      link->send_text(chunk);
      ++sent;
    }
    link->wait_for_events(20ms);
    for (auto& e : link->take_events()) events.push_back(std::move(e));
  }
  EXPECT_TRUE(events.empty()) << debug(events);
  // Everything sent reaches the server: the hello and every chunk.
  EXPECT_TRUE(relay->wait_for_texts(0, 1 + sent, 10s)) << relay->texts(0).size() << " of " << 1 + sent;
}

}  // namespace
