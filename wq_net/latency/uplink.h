#pragma once
// Everything the online client sends to the relay after its hello leaves through
// the `Uplink`: control messages (lobby commands, chat, pings and pongs, hash
// reports, resume requests, the match result) and batches of the player's orders
// (prepared by the send path, latency/send.h). Once per frame `flush_uplink`
// gives the texts that may leave now, control messages first:
//  - control messages pay from a byte budget of 32768 bytes that refills at
//    32768 bytes a minute; a hash report that cannot be paid is dropped, any
//    other message waits at the head of the queue; one longer than the whole
//    budget could never be paid and is dropped with a warning;
//  - orders keep within a window of 9 a second and 148 a minute, counting those
//    in flight and those the turns carried back; a lone slider batch waits
//    250 ms for the next move of the slider.
//
// Control traffic flows once the relay has answered the hello (`open_control`);
// orders flow from each welcome on (`open_uplink`), once the turns have caught
// up to the welcome's turn. A lost link closes both (`close_uplink`) and keeps
// only the hash reports, game over and result for the next welcome.

#include <deque>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_net/latency/trace.h"
#include "wq_net/lockstep/lockstep.h"
#include "wq_sim/orders/orders.h"

namespace wq::net {

// One queued entry of the order queue (see latency/send.h).
struct OrderBatch {
  std::vector<std::pair<std::string, u32>> texts;  // "action" message and the size of the order's own JSON
  std::vector<sim::Action> orders;
  u64 created = 0;
  bool settled = false;
  bool closed = false;     // a group: ship orders never replace across it
  u8 slider_kind = 2;      // 0 a lone SetTroopRatio, 1 a lone SetAttackRatio, 2 anything else
};

inline constexpr f64 CONTROL_BUDGET_BYTES = 32768.0;
inline constexpr u32 ORDERS_PER_SECOND = 9;
inline constexpr u32 ORDERS_PER_MINUTE = 148;
inline constexpr u64 LONE_SLIDER_WAIT_MS = 250;

struct Uplink {
  LatencyTrace trace;
  std::deque<OrderBatch> batches;
  std::deque<ControlItem> control;
  std::optional<u32> hold_turn;
  f64 budget_tokens = CONTROL_BUDGET_BYTES;
  f64 budget_capacity = CONTROL_BUDGET_BYTES;
  f64 budget_rate = CONTROL_BUDGET_BYTES / 60000.0;  // bytes per millisecond
  u64 budget_time = 0;
  u64 queued_bytes = 0;
  // Orders that a later one put out of the queue before they left (a slider
  // move, a new course for the same ships): queued, never sent.
  u64 replaced_orders = 0;
  u64 released_since_welcome = 0;
  u64 unreconciled = 0;
  u64 seen_reference = 0;
  bool link_open = false;
  bool orders_enabled = false;
};

// An empty uplink with a full budget whose clock starts at `now`.
Uplink new_uplink(u64 now);

void push_control_item(Uplink& uplink, ControlItem item);
// The relay answered the hello: control messages may leave.
void open_control(Uplink& uplink);
// The client accepted a welcome for turn `welcome_turn`.
void open_uplink(Uplink& uplink, u32 welcome_turn);
// The link is gone (lost, or left).
void close_uplink(Uplink& uplink);
// The texts to send now, in order.
std::vector<std::string> flush_uplink(Uplink& uplink, u64 now, const LockstepStatus& status);

}  // namespace wq::net
