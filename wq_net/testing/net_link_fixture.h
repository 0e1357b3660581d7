#pragma once
// Relay link tests: the test relay on loopback (its TLS root trusted by this
// process before the first wss link), and helpers that gather a link's events.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "tools/relay/test_relay.h"
#include "wq_net/link/relay_link.h"
#include "wq_platform/tls.h"
#include "wq_net/wire/client_msg.h"

namespace wq::net {
// Readable test failures.
inline void PrintTo(const Closed& c, std::ostream* os) { *os << link_event_debug(c); }
inline void PrintTo(const LinkEvent& e, std::ostream* os) { *os << link_event_debug(e); }
}  // namespace wq::net

namespace wq::net::testing {

// The test relay's certificates; the first call makes them and trusts their root.
inline const test_relay::Certificates& test_certificates() {
  static const test_relay::Certificates certs = [] {
    auto c = test_relay::make_test_certificates();
    if (!c) throw std::runtime_error(c.error().message());
    if (auto r = platform::add_trusted_root(c->ca_pem); !r) throw std::runtime_error(r.error().message());
    return std::move(*c);
  }();
  return certs;
}

inline ClientHello test_hello() { return ClientHello{4, "k3y", "Ada", "a605901", std::nullopt, "1.0.14"}; }

inline std::string debug(const std::vector<LinkEvent>& events) {
  std::string out;
  for (auto& e : events) out += "\n  " + link_event_debug(e);
  return out;
}

class RelayLinkTest : public ::testing::Test {
 protected:
  using Ms = std::chrono::milliseconds;

  // Every link thread of the test, dropped ones too, ends before the next test.
  void TearDown() override {
    const auto deadline = LinkClock::now() + Ms(15000);
    while (running_link_threads() > 0 && LinkClock::now() < deadline) std::this_thread::sleep_for(Ms(5));
    EXPECT_EQ(running_link_threads(), 0u) << "a link thread did not end";
  }

  static std::unique_ptr<test_relay::TestRelay> start_relay(bool tls, test_relay::Faults faults = {}) {
    test_relay::RelayConfig config;
    config.tls = tls;
    if (tls) config.certs = test_certificates();
    config.features = {"board"};
    auto relay = test_relay::TestRelay::start(std::move(config));
    if (!relay) throw std::runtime_error(relay.error().message());
    (*relay)->set_next_faults(faults);
    return std::move(*relay);
  }

  // Events until `count` have come, a `Closed` came or the time is up.
  static std::vector<LinkEvent> collect(RelayLink& link, usize count, Ms timeout = Ms(10000)) {
    std::vector<LinkEvent> out;
    const auto deadline = LinkClock::now() + timeout;
    while (out.size() < count && LinkClock::now() < deadline) {
      link.wait_for_events(Ms(20));
      for (auto& e : link.take_events()) {
        const bool closed = std::holds_alternative<Closed>(e);
        out.push_back(std::move(e));
        if (closed) return out;
      }
    }
    return out;
  }

  static std::vector<LinkEvent> collect_until_closed(RelayLink& link, Ms timeout = Ms(15000)) {
    return collect(link, SIZE_MAX, timeout);
  }

  // A link to connection `conn` of the relay, past its hello: `Opened` and the
  // relay's hello answer are taken.
  static std::unique_ptr<RelayLink> open_link(test_relay::TestRelay& relay) {
    auto link = start_relay_link(relay.address());
    link->send_text(client_msg_text(test_hello()));
    auto events = collect(*link, 2);
    if (events.size() != 2 || !std::holds_alternative<Opened>(events[0]) ||
        !std::holds_alternative<Message>(events[1]))
      ADD_FAILURE() << "the link did not open:" << debug(events);
    return link;
  }
};

}  // namespace wq::net::testing
