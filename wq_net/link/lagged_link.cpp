#include "wq_net/link/lagged_link.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace wq::net {

LaggedLink::LaggedLink(std::unique_ptr<RelayLink> inner, std::shared_ptr<LagControl> control, u64 seed,
                       std::optional<netem::LagProfile> first)
    : inner_(std::move(inner)),
      control_(std::move(control)),
      made_(LinkClock::now()),
      applied_key_(control_->key()),
      netem_(first ? std::move(*first) : netem::lag_profile(applied_key_), seed, 0) {}

u64 LaggedLink::now_ms() const {
  return static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(LinkClock::now() - made_).count());
}

void LaggedLink::netem_link_pump() {
  const u64 now = now_ms();
  if (const u8 key = control_->key(); key != applied_key_) {
    applied_key_ = key;
    netem_.set_profile(netem::lag_profile(key), now);
  }
  while (!outgoing_.empty() && outgoing_.front().first <= now) {
    inner_->send_text(std::move(outgoing_.front().second));
    outgoing_.pop_front();
  }
  if (closed_) return;
  // Every event of the batch is held, the end of the connection among them;
  // after that batch the plain link is not drained again.
  for (LinkEvent& e : inner_->take_events()) {
    if (std::holds_alternative<Closed>(e)) closed_ = true;
    // What comes in does not count against the bandwidth down.
    incoming_.emplace_back(netem_.delivery_time(now, 0, netem::Direction::Down), std::move(e));
  }
}

void LaggedLink::send_text(std::string text) {
  const u64 due = netem_.delivery_time(now_ms(), text.size(), netem::Direction::Up);
  outgoing_.emplace_back(due, std::move(text));
  // A text of no delay goes out at once.
  netem_link_pump();
}

std::vector<LinkEvent> LaggedLink::take_events() {
  netem_link_pump();
  const u64 now = now_ms();
  std::vector<LinkEvent> out;
  while (!incoming_.empty() && incoming_.front().first <= now) {
    out.push_back(std::move(incoming_.front().second));
    incoming_.pop_front();
  }
  return out;
}

std::vector<TimedEvent> link_received_records(std::vector<LinkEvent> released) {
  std::vector<TimedEvent> out;
  out.reserve(released.size());
  for (LinkEvent& e : released) out.push_back(TimedEvent{std::move(e), std::nullopt});
  return out;
}

std::vector<TimedEvent> LaggedLink::take_timed_events() { return link_received_records(take_events()); }

void LaggedLink::wait_for_events(std::chrono::nanoseconds timeout) {
  netem_link_pump();
  if (outgoing_.empty() && incoming_.empty()) {
    inner_->wait_for_events(timeout);
    return;
  }
  u64 due = UINT64_MAX;
  if (!outgoing_.empty()) due = outgoing_.front().first;
  if (!incoming_.empty()) due = std::min(due, incoming_.front().first);
  const u64 now = now_ms();
  if (due <= now) return;
  std::this_thread::sleep_for(std::min<std::chrono::nanoseconds>(std::chrono::milliseconds(due - now), timeout));
}

void LaggedLink::close_link_within(std::chrono::nanoseconds grace) {
  while (!outgoing_.empty()) {
    inner_->send_text(std::move(outgoing_.front().second));
    outgoing_.pop_front();
  }
  inner_->close_link_within(grace);
}

std::unique_ptr<RelayLink> open_lagged_link(const std::shared_ptr<LagControl>& control, u64 seed,
                                            const std::optional<netem::LagProfile>& first, std::string_view address) {
  return std::make_unique<LaggedLink>(start_relay_link(std::string(address)), control, seed, first);
}

LinkMaker lagged_link_maker(std::shared_ptr<LagControl> control, u64 seed, std::optional<netem::LagProfile> first) {
  return [control = std::move(control), seed, first](std::string_view address) {
    return open_lagged_link(control, seed, first, address);
  };
}

}  // namespace wq::net
