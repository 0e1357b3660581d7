#include "wq_net/latency/uplink.h"

#include <algorithm>

#include "wq_base/log.h"

namespace wq::net {

namespace {

bool kept_over_a_loss(const ControlItem& item) {
  return std::holds_alternative<net::client::Hash>(item) || std::holds_alternative<net::client::GameOver>(item) ||
         std::holds_alternative<net::client::Result>(item);
}

void refill(Uplink& u, u64 now) {
  const u64 elapsed = now > u.budget_time ? now - u.budget_time : 0;
  u.budget_tokens = std::min(u.budget_tokens + static_cast<f64>(elapsed) * u.budget_rate, u.budget_capacity);
  u.budget_time = std::max(u.budget_time, now);
}

void flush_control(Uplink& u, u64 now, std::vector<std::string>& out) {
  while (!u.control.empty()) {
    std::string text = net::client_msg_text(u.control.front());
    refill(u, now);
    const f64 length = static_cast<f64>(text.size());
    if (u.budget_tokens >= length) {
      u.budget_tokens -= length;
      u.control.pop_front();
      out.push_back(std::move(text));
    } else if (std::holds_alternative<net::client::Hash>(u.control.front())) {
      u.control.pop_front();
    } else if (length > u.budget_capacity) {
      // It could never be paid and would hold back every later message.
      log::warn("wq_app::lockstep", "dropped a {}-byte \"{}\" message: more than the {} bytes a minute allows",
                text.size(), net::CLIENT_MSG_TYPES[u.control.front().index()], u.budget_capacity);
      u.control.pop_front();
    } else {
      return;
    }
  }
}

}  // namespace

Uplink new_uplink(u64 now) {
  Uplink u;
  u.budget_time = now;
  return u;
}

void push_control_item(Uplink& uplink, ControlItem item) { uplink.control.push_back(std::move(item)); }

void open_control(Uplink& uplink) { uplink.link_open = true; }

void open_uplink(Uplink& uplink, u32 welcome_turn) {
  uplink.unreconciled += uplink.released_since_welcome;
  uplink.released_since_welcome = 0;
  if (!uplink.hold_turn || *uplink.hold_turn < welcome_turn) uplink.hold_turn = welcome_turn;
  uplink.link_open = true;
  uplink.orders_enabled = true;
  std::erase_if(uplink.control, [](const ControlItem& i) { return std::holds_alternative<net::client::Resume>(i); });
}

void close_uplink(Uplink& uplink) {
  uplink.link_open = false;
  uplink.orders_enabled = false;
  std::erase_if(uplink.control, [](const ControlItem& i) { return !kept_over_a_loss(i); });
}

std::vector<std::string> flush_uplink(Uplink& u, u64 now, const LockstepStatus& status) {
  std::vector<std::string> out;
  if (!u.link_open) return out;
  flush_control(u, now, out);
  if (!u.orders_enabled) return out;

  u64 in_flight = 0;
  if (u.hold_turn) {
    if (!status.last_ready_turn || *status.last_ready_turn < *u.hold_turn) return out;
    u.seen_reference = status.own_stamped_total;
    u.unreconciled = 0;
    u.hold_turn.reset();
    in_flight = u.released_since_welcome;
  } else {
    const u64 seen = status.own_stamped_total > u.seen_reference ? status.own_stamped_total - u.seen_reference : 0;
    const u64 sent = u.unreconciled + u.released_since_welcome;
    in_flight = sent > seen ? sent - seen : 0;
  }
  u64 short_sum = in_flight + status.own_stamped_second;
  u64 long_sum = in_flight + status.own_stamped_minute;
  while (!u.batches.empty()) {
    const OrderBatch& b = u.batches.front();
    const u64 age = now > b.created ? now - b.created : 0;
    if (u.batches.size() == 1 && b.slider_kind != 2 && !b.settled && age < LONE_SLIDER_WAIT_MS) break;
    const u64 count = b.texts.size();
    short_sum += count;
    if (short_sum > ORDERS_PER_SECOND) break;
    long_sum += count;
    if (long_sum > ORDERS_PER_MINUTE) break;
    OrderBatch sent = std::move(u.batches.front());
    u.batches.pop_front();
    u.released_since_welcome += count;
    for (const sim::Action& order : sent.orders) trace_order_sent(u.trace, order, now);
    for (auto& [text, size] : sent.texts) out.push_back(std::move(text));
  }
  return out;
}

}  // namespace wq::net
