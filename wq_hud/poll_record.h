#pragma once
// The community poll as the front end keeps it: the answer shown, the
// exchange in flight, the service's address and this installation's voter id,
// the refresh clock and the flags the vote card reads.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "wq_base/channel.h"
#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_platform/update/poll.h"

namespace wq::hud {

struct PollState {
  std::optional<f64> pulse_start;  // the vote's celebration pulse
  std::optional<f64> bar_start;    // the result bars started to move
  std::optional<f64> frozen_age;   // a staged scene holds the celebration at this age
  std::optional<platform::PollView> view;  // the answer shown
  // The exchange in flight: the receiving end of its one reply.
  std::shared_ptr<ChannelReceiver<Result<platform::PollView>>> request;
  std::vector<f32> bar_from;  // per option, the percent the bars move from
  std::optional<std::string> endpoint;
  std::optional<std::string> voter;
  std::optional<std::filesystem::path> cache_path;
  f64 next_refresh = 0;
  u32 failures = 0;       // failed exchanges in a row, 0 to 5
  bool sending = false;   // the exchange in flight carries a ballot
  bool offline = false;   // the answer shown is not fresh
  bool checking = false;  // a vote's exchange failed; the next refresh tells
  bool changed = false;   // `view` changed since the cache was written
  bool staged = false;    // a capture scene: no network at all
};

}  // namespace wq::hud
