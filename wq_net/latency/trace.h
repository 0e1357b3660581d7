#pragma once
// The latency trace: for the player's own orders in an online match, how long
// each step from input to the first frame that shows the result takes. Each
// traced order goes through fixed milestones (queued, sent, first frame after
// queueing, processed in a turn, first frame showing that turn's tick), and when
// the environment variable WQ_LATENCY_TRACE names a file, every milestone
// appends one JSON line to it:
//
//   {"action":"build","at_ms":1250,"elapsed_ms":50,"feedback_ms":null,"id":1,
//    "input_ms":1200,"input_sampled":true,"phase":"queued","queued_ms":1250,
//    "sent_ms":null,"stream":1}
//
// Only the categories retreat, build, slider, fleet and research are traced.
// The bookkeeping runs whether or not a file is open; nothing of it reaches the
// player, and no failure (no variable, a file that cannot be opened or written)
// is reported. The three lists hold at most 128 entries each.
//
// One trace per online client, on the thread that runs it; the stream numbers of
// the process's traces come from one atomic counter.

#include <deque>
#include <optional>
#include <string_view>
#include <utility>

#include "wq_base/types.h"
#include "wq_sim/orders/orders.h"

namespace wq::net {

inline constexpr const char* LATENCY_TRACE_VAR = "WQ_LATENCY_TRACE";
inline constexpr usize TRACE_LIST_LIMIT = 128;

// "retreat", "build", "slider", "fleet", "research" or "other".
std::string_view order_category(const sim::Action& order);

struct InputNote {
  sim::Action order;
  u64 input_ms = 0;
};

struct TracedOrder {
  std::optional<u64> sent_ms;
  std::optional<u64> feedback_ms;
  sim::Action action;
  u64 id = 0;
  u64 input_ms = 0;
  u64 queued_ms = 0;
  bool input_sampled = false;
};

class LatencyTrace {
 public:
  LatencyTrace() = default;
  LatencyTrace(LatencyTrace&& other) noexcept;
  LatencyTrace& operator=(LatencyTrace&& other) noexcept;
  LatencyTrace(const LatencyTrace&) = delete;
  LatencyTrace& operator=(const LatencyTrace&) = delete;
  ~LatencyTrace();

  std::deque<InputNote> notes;
  std::deque<TracedOrder> pending;
  std::deque<std::pair<TracedOrder, u32>> processed;  // with the tick after the turn that carried it
  u64 id_counter = 0;
  u64 stream = 0;  // 0 until the file is open
  bool opened_once = false;

  bool has_file() const { return fd_ >= 0; }
  // Appends one line for the record (opening the file at the first line).
  void write_trace_line(const TracedOrder& record, std::string_view phase, u64 at_ms);

 private:
  int fd_ = -1;
};

void note_order_input(LatencyTrace& trace, const sim::Action& order, u64 now);
void trace_order_queued(LatencyTrace& trace, const sim::Action& order, u64 now);
void trace_order_superseded(LatencyTrace& trace, const sim::Action& order, u64 now);
void trace_order_sent(LatencyTrace& trace, const sim::Action& order, u64 now);
// One of the local player's own orders of a turn just applied; `tick` is the
// match's tick after the turn.
void trace_turn_order(LatencyTrace& trace, const sim::Action& order, u64 now, u32 tick);
// A frame was drawn showing the match at `shown_tick`.
void trace_frame(LatencyTrace& trace, u64 now, u32 shown_tick);
void trace_connection_lost(LatencyTrace& trace, u64 now);

}  // namespace wq::net
