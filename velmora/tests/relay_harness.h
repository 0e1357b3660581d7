#pragma once
// The test relay for the end-to-end tests of online play.

#include <memory>
#include <stdexcept>
#include <utility>

#include "tools/relay/test_relay.h"

namespace velmora_e2e {

// A relay on loopback whose matches get a turn every `turn_ms` milliseconds.
inline std::unique_ptr<wq::test_relay::TestRelay> fast_relay(unsigned turn_ms = 2) {
  wq::test_relay::RelayConfig config;
  config.clock = wq::test_relay::TurnClock::Fast;
  config.fast_turn_ms = turn_ms;
  auto r = wq::test_relay::TestRelay::start(std::move(config));
  if (!r) throw std::runtime_error(r.error().message());
  return std::move(*r);
}

}  // namespace velmora_e2e
