#pragma once
// The lagged link: a relay link whose texts and events pass through the network
// emulator (wq_net's netem), so that a test player on this machine plays as if
// it sat far from the server. It wraps a plain link; every text sent waits in a
// held queue until the emulator's delivery time, every event of the plain link
// waits in a second one. Neither queue reorders.
//
// The lag key lives in a `LagControl` that the link's owner may change from
// another thread (a test player's "lag KEY" line); the link applies a changed
// key at its next operation, with a new profile and a newly planned outage.
// The emulator's clock is the milliseconds since the link was made.

#include <chrono>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_net/link/relay_link.h"
#include "wq_net/netem/netem.h"

namespace wq::net {

// The lag key shared between a lagged link and its owner: 0 germany, 1 us,
// anything else egypt.
class LagControl {
 public:
  explicit LagControl(u8 key = 0) : key_(key) {}
  u8 key() const {
    std::lock_guard lock(mutex_);
    return key_;
  }
  void set_key(u8 key) {
    std::lock_guard lock(mutex_);
    key_ = key;
  }

 private:
  mutable std::mutex mutex_;
  u8 key_;
};

class LaggedLink final : public RelayLink {
 public:
  // The emulator starts on the control's key, or on `first` when given (a
  // profile of no key); a change of the key replaces it.
  LaggedLink(std::unique_ptr<RelayLink> inner, std::shared_ptr<LagControl> control, u64 seed,
             std::optional<netem::LagProfile> first = std::nullopt);

  // Held until its delivery time, then handed to the plain link in order.
  void send_text(std::string text) override;
  // The held events that are due, in order.
  std::vector<LinkEvent> take_events() override;
  // As `drain`: the lagged link gives no arrival times.
  std::vector<TimedEvent> take_timed_events() override;
  // With nothing held, the plain link's wait; otherwise a sleep until the
  // earliest held text or event is due, or the timeout.
  void wait_for_events(std::chrono::nanoseconds timeout) override;
  // Hands every held text to the plain link at once, then closes it.
  void close_link_within(std::chrono::nanoseconds grace) override;
  void set_background(bool background) override { inner_->set_background(background); }

  const netem::Netem& emulator() const { return netem_; }

 private:
  u64 now_ms() const;
  // Applies a changed lag key, sends the due texts and takes the plain link's
  // new events into the held queue (no more once a batch held its `Closed`).
  void netem_link_pump();

  std::unique_ptr<RelayLink> inner_;
  std::shared_ptr<LagControl> control_;
  LinkClock::time_point made_;
  u8 applied_key_;
  netem::Netem netem_;
  std::deque<std::pair<u64, std::string>> outgoing_;  // (due, text)
  std::deque<std::pair<u64, LinkEvent>> incoming_;    // (due, event)
  bool closed_ = false;  // the plain link's `Closed` has been taken
};

// One received record per message the emulated link released, each message
// unchanged and its arrival left empty, in order.
std::vector<TimedEvent> link_received_records(std::vector<LinkEvent> released);

// The lagged maker's open: a plain link to the relay at the address behind an
// emulator of the control's current key (or of `first`) and the seed.
std::unique_ptr<RelayLink> open_lagged_link(const std::shared_ptr<LagControl>& control, u64 seed,
                                            const std::optional<netem::LagProfile>& first, std::string_view address);

// The maker of the test players' links: a plain link behind an emulator of the
// control's current key (or of `first`) and the seed.
LinkMaker lagged_link_maker(std::shared_ptr<LagControl> control, u64 seed,
                            std::optional<netem::LagProfile> first = std::nullopt);

}  // namespace wq::net
