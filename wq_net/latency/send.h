#pragma once
// The order send path: during an online match the player's orders become
// "action" messages that wait in the uplink's order queue until the uplink lets
// them leave (latency/uplink.h); the relay returns them stamped inside a turn.
//
// Each order is checked before it may wait: it must come back equal after a
// write to its JSON tree and a read back (so NaN and the infinities are
// refused), its JSON must fit 1900 bytes, `AutoExpand` is the game's own, a
// match allows 8323072 bytes of orders, and at most 16 orders wait. The queue
// stays short: a slider move replaces the lone slider batch behind which it
// comes, and a new course for the same ships replaces their unsent one.
//
// A refusal changes nothing; the online client shows its notice.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tl/expected.hpp>

#include "wq_base/types.h"
#include "wq_net/latency/uplink.h"
#include "wq_sim/orders/orders.h"

namespace wq::net {

enum class OrderRefusal : u8 { TooMany, TooLong, BadNumber, GameOnly, MatchBudget };

// The notice the player sees for a refusal.
std::string_view refusal_notice(OrderRefusal refusal);

inline constexpr usize MAX_WAITING_ORDERS = 16;
inline constexpr usize MAX_GROUP_ORDERS = 9;
inline constexpr usize MAX_ORDER_BYTES = 1900;
inline constexpr u64 MATCH_ORDER_BYTES = 8323072;
inline constexpr usize EMOTE_CHARS = 64;

struct EncodedOrder {
  std::string text;  // the "action" message
  u32 size = 0;      // the length of the order's own JSON
  sim::Action order;  // the order as sent (an emote shortened)
};

using OrderSent = tl::expected<void, OrderRefusal>;

tl::expected<EncodedOrder, OrderRefusal> encode_order(const sim::Action& order);
OrderSent queue_order(Uplink& uplink, const sim::Action& order, u64 now);
OrderSent queue_order_group(Uplink& uplink, std::span<const sim::Action> orders, u64 now);
OrderSent push_order_batch(Uplink& uplink, std::vector<std::pair<std::string, u32>> texts,
                           std::vector<sim::Action> orders, u64 now, u8 slider_kind, bool closed);
// Lets the waiting slider batches go without their wait.
void settle_slider_batches(Uplink& uplink);
// The ships a ship order moves, sorted without repeats; none for other orders,
// an empty list or one holding the id 4294967295.
std::optional<std::vector<u32>> ship_order_units(const sim::Action& order);

}  // namespace wq::net
