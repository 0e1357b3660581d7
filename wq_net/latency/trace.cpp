#include "wq_net/latency/trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iterator>
#include <string>

#include <fmt/format.h>

namespace wq::net {

namespace {

std::atomic<u64> next_stream{1};

bool traced(const sim::Action& order) { return order_category(order) != "other"; }

void optional_number(std::string& out, const std::optional<u64>& v) {
  if (v)
    fmt::format_to(std::back_inserter(out), "{}", *v);
  else
    out += "null";
}

template <class List, class Pred>
auto first_where(List& list, Pred pred) {
  return std::find_if(list.begin(), list.end(), pred);
}

}  // namespace

std::string_view order_category(const sim::Action& order) {
  using A = sim::Action;
  if (order.is<A::Retreat>()) return "retreat";
  if (order.is<A::Build>()) return "build";
  if (order.is<A::SetTroopRatio>() || order.is<A::SetAttackRatio>()) return "slider";
  if (order.is<A::MoveWarship>() || order.is<A::SendFleet>()) return "fleet";
  if (order.is<A::Research>() || order.is<A::CancelResearch>() || order.is<A::PickUpgrade>() ||
      order.is<A::ChooseUpgrade>())
    return "research";
  return "other";
}

LatencyTrace::LatencyTrace(LatencyTrace&& other) noexcept
    : notes(std::move(other.notes)),
      pending(std::move(other.pending)),
      processed(std::move(other.processed)),
      id_counter(other.id_counter),
      stream(other.stream),
      opened_once(other.opened_once),
      fd_(std::exchange(other.fd_, -1)) {}

LatencyTrace& LatencyTrace::operator=(LatencyTrace&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    notes = std::move(other.notes);
    pending = std::move(other.pending);
    processed = std::move(other.processed);
    id_counter = other.id_counter;
    stream = other.stream;
    opened_once = other.opened_once;
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

LatencyTrace::~LatencyTrace() {
  if (fd_ >= 0) ::close(fd_);
}

void LatencyTrace::write_trace_line(const TracedOrder& r, std::string_view phase, u64 at_ms) {
  if (!opened_once) {
    opened_once = true;
    if (const char* path = std::getenv(LATENCY_TRACE_VAR); path != nullptr && *path != '\0') {
      fd_ = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (fd_ >= 0) stream = next_stream.fetch_add(1);
    }
  }
  if (fd_ < 0) return;
  std::string line;
  fmt::format_to(std::back_inserter(line), R"({{"action":"{}","at_ms":{},"elapsed_ms":{},"feedback_ms":)",
                 order_category(r.action), at_ms, at_ms > r.input_ms ? at_ms - r.input_ms : 0);
  optional_number(line, r.feedback_ms);
  fmt::format_to(std::back_inserter(line), R"(,"id":{},"input_ms":{},"input_sampled":{},"phase":"{}","queued_ms":{},"sent_ms":)",
                 r.id, r.input_ms, r.input_sampled, phase, r.queued_ms);
  optional_number(line, r.sent_ms);
  fmt::format_to(std::back_inserter(line), R"(,"stream":{}}})", stream);
  line += '\n';
  // One write of the whole line at the end of the file; a failure loses the line.
  [[maybe_unused]] const ssize_t written = ::write(fd_, line.data(), line.size());
}

void note_order_input(LatencyTrace& trace, const sim::Action& order, u64 now) {
  if (!traced(order)) return;
  if (trace.notes.size() >= TRACE_LIST_LIMIT) trace.notes.pop_front();
  trace.notes.push_back({order, now});
}

void trace_order_queued(LatencyTrace& trace, const sim::Action& order, u64 now) {
  if (!traced(order)) return;
  TracedOrder record;
  record.action = order;
  record.input_ms = now;
  if (const auto note = first_where(trace.notes, [&](const InputNote& n) { return n.order == order; });
      note != trace.notes.end()) {
    record.input_ms = note->input_ms;
    record.input_sampled = true;
    trace.notes.erase(note);
  }
  record.id = ++trace.id_counter;
  record.queued_ms = now;
  trace.write_trace_line(record, "queued", now);
  if (trace.pending.size() >= TRACE_LIST_LIMIT) {
    trace.write_trace_line(trace.pending.front(), "unknown", now);
    trace.pending.pop_front();
  }
  trace.pending.push_back(std::move(record));
  std::erase_if(trace.notes, [&](const InputNote& n) { return (now > n.input_ms ? now - n.input_ms : 0) >= 2000; });
}

void trace_order_superseded(LatencyTrace& trace, const sim::Action& order, u64 now) {
  const auto it = first_where(trace.pending, [&](const TracedOrder& r) { return !r.sent_ms && r.action == order; });
  if (it == trace.pending.end()) return;
  trace.write_trace_line(*it, "superseded", now);
  trace.pending.erase(it);
}

void trace_order_sent(LatencyTrace& trace, const sim::Action& order, u64 now) {
  const auto it = first_where(trace.pending, [&](const TracedOrder& r) { return !r.sent_ms && r.action == order; });
  if (it == trace.pending.end()) return;
  it->sent_ms = now;
  trace.write_trace_line(*it, "sent", now);
}

void trace_turn_order(LatencyTrace& trace, const sim::Action& order, u64 now, u32 tick) {
  const auto it = first_where(trace.pending,
                              [&](const TracedOrder& r) { return r.sent_ms && sim::actions_match(r.action, order); });
  if (it == trace.pending.end()) return;
  TracedOrder record = std::move(*it);
  trace.pending.erase(it);
  trace.write_trace_line(record, "processed", now);
  if (trace.processed.size() >= TRACE_LIST_LIMIT) trace.processed.pop_front();
  trace.processed.emplace_back(std::move(record), tick);
}

void trace_frame(LatencyTrace& trace, u64 now, u32 shown_tick) {
  for (TracedOrder& r : trace.pending) {
    if (r.feedback_ms || order_category(r.action) == "retreat") continue;
    r.feedback_ms = now;
    trace.write_trace_line(r, "feedback_frame", now);
  }
  while (!trace.processed.empty() && trace.processed.front().second <= shown_tick) {
    trace.write_trace_line(trace.processed.front().first, "state_frame", now);
    trace.processed.pop_front();
  }
}

void trace_connection_lost(LatencyTrace& trace, u64 now) {
  std::erase_if(trace.pending, [&](const TracedOrder& r) {
    if (!r.sent_ms) return false;
    trace.write_trace_line(r, "connection_lost_unknown", now);
    return true;
  });
}

}  // namespace wq::net
