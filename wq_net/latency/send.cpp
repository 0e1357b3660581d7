#include "wq_net/latency/send.h"

#include <algorithm>

#include "wq_base/utf8.h"
#include "wq_net/wire/client_msg.h"

namespace wq::net {

namespace {

using sim::Action;

// The unit id that stands for no unit.
constexpr u32 NO_UNIT = 0xFFFF'FFFFu;

u8 slider_kind_of(const Action& order) {
  if (order.is<Action::SetTroopRatio>()) return 0;
  if (order.is<Action::SetAttackRatio>()) return 1;
  return 2;
}

// Puts a new order in place of a waiting batch's first one, within the budget.
OrderSent replace_in(Uplink& uplink, OrderBatch& batch, EncodedOrder&& encoded, u64 now) {
  const u64 total = uplink.queued_bytes - batch.texts.front().second + encoded.size;
  if (total > MATCH_ORDER_BYTES) return tl::unexpected(OrderRefusal::MatchBudget);
  uplink.queued_bytes = total;
  trace_order_superseded(uplink.trace, batch.orders.front(), now);
  trace_order_queued(uplink.trace, encoded.order, now);
  batch.texts.front() = {std::move(encoded.text), encoded.size};
  batch.orders.front() = std::move(encoded.order);
  ++uplink.replaced_orders;
  return {};
}

}  // namespace

std::string_view refusal_notice(OrderRefusal refusal) {
  switch (refusal) {
    case OrderRefusal::TooMany: return "Too many orders at once. Wait a moment.";
    case OrderRefusal::TooLong: return "That order is too long to send.";
    case OrderRefusal::BadNumber: return "That order has a number that cannot be sent.";
    case OrderRefusal::GameOnly: return "Only the game itself gives that order.";
    case OrderRefusal::MatchBudget: return "You have sent all the orders one match allows.";
  }
  return "";
}

tl::expected<EncodedOrder, OrderRefusal> encode_order(const Action& order) {
  if (order.is<Action::AutoExpand>()) return tl::unexpected(OrderRefusal::GameOnly);
  EncodedOrder out;
  out.order = order;
  if (auto* emote = out.order.get_if<Action::Emote>()) emote->text = first_code_points(emote->text, EMOTE_CHARS);
  json::Value tree = sim::serialize_action(out.order);
  const auto back = sim::read_action_value(json::Value(tree));
  if (!back || !(*back == out.order)) return tl::unexpected(OrderRefusal::BadNumber);
  const std::string own = tree.dump();
  if (own.size() > MAX_ORDER_BYTES) return tl::unexpected(OrderRefusal::TooLong);
  out.size = static_cast<u32>(own.size());
  out.text = client_msg_text(ClientMsg{client::Action{std::move(tree)}});
  return out;
}

OrderSent queue_order(Uplink& uplink, const Action& order, u64 now) {
  const u8 kind = slider_kind_of(order);
  auto encoded = encode_order(order);
  if (!encoded) return tl::unexpected(encoded.error());

  if (kind != 2 && !uplink.batches.empty() && uplink.batches.back().slider_kind == kind) {
    OrderBatch& last = uplink.batches.back();
    if (auto r = replace_in(uplink, last, std::move(*encoded), now); !r) return r;
    last.settled = false;
    return {};
  }

  if (const std::optional<std::vector<u32>> ships = ship_order_units(order)) {
    for (auto it = uplink.batches.rbegin(); it != uplink.batches.rend(); ++it) {
      if (it->closed || it->orders.size() != 1) break;
      const std::optional<std::vector<u32>> theirs = ship_order_units(it->orders.front());
      if (!theirs) break;
      if (*theirs == *ships) {
        if (auto r = replace_in(uplink, *it, std::move(*encoded), now); !r) return r;
        it->created = now;
        return {};
      }
      std::vector<u32> shared;
      std::set_intersection(theirs->begin(), theirs->end(), ships->begin(), ships->end(), std::back_inserter(shared));
      if (!shared.empty()) break;
    }
  }

  std::vector<std::pair<std::string, u32>> texts;
  texts.emplace_back(std::move(encoded->text), encoded->size);
  std::vector<Action> orders;
  orders.push_back(std::move(encoded->order));
  return push_order_batch(uplink, std::move(texts), std::move(orders), now, kind, false);
}

OrderSent queue_order_group(Uplink& uplink, std::span<const Action> orders, u64 now) {
  if (orders.size() > MAX_GROUP_ORDERS) return tl::unexpected(OrderRefusal::TooMany);
  std::vector<std::pair<std::string, u32>> texts;
  std::vector<Action> sent;
  for (const Action& order : orders) {
    auto encoded = encode_order(order);
    if (!encoded) return tl::unexpected(encoded.error());
    texts.emplace_back(std::move(encoded->text), encoded->size);
    sent.push_back(std::move(encoded->order));
  }
  return push_order_batch(uplink, std::move(texts), std::move(sent), now, 2, true);
}

OrderSent push_order_batch(Uplink& uplink, std::vector<std::pair<std::string, u32>> texts, std::vector<Action> orders,
                           u64 now, u8 slider_kind, bool closed) {
  usize waiting = 0;
  for (const OrderBatch& b : uplink.batches) waiting += b.texts.size();
  if (waiting + texts.size() > MAX_WAITING_ORDERS) return tl::unexpected(OrderRefusal::TooMany);
  u64 total = uplink.queued_bytes;
  for (const auto& [text, size] : texts) total += size;
  if (total > MATCH_ORDER_BYTES) return tl::unexpected(OrderRefusal::MatchBudget);
  uplink.queued_bytes = total;
  for (const Action& order : orders) trace_order_queued(uplink.trace, order, now);
  uplink.batches.push_back(OrderBatch{std::move(texts), std::move(orders), now, false, closed, slider_kind});
  return {};
}

void settle_slider_batches(Uplink& uplink) {
  for (OrderBatch& b : uplink.batches)
    if (b.slider_kind != 2) b.settled = true;
}

std::optional<std::vector<u32>> ship_order_units(const Action& order) {
  std::vector<u32> units;
  if (const auto* move = order.get_if<Action::MoveWarship>()) {
    units = {move->unit};
  } else if (const auto* fleet = order.get_if<Action::SendFleet>()) {
    units = fleet->units;
    std::sort(units.begin(), units.end());
    units.erase(std::unique(units.begin(), units.end()), units.end());
  } else {
    return std::nullopt;
  }
  if (units.empty() || std::find(units.begin(), units.end(), NO_UNIT) != units.end()) return std::nullopt;
  return units;
}

}  // namespace wq::net
