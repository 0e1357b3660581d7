#pragma once
// The perf report: whether the game keeps up with real time. A run cuts its
// play into stretches and adds each tick's time (and, where frames are drawn,
// each frame's) to the current stretch; at the end of a stretch one line gives
// the tick and frame times, what a second of play at speed 1 asks for and the
// process's memory. At the end of the run the peaks and a verdict follow, and
// the limits of the command line are checked against every stretch.
//
// The functions return the text they report (whole lines); the run prints it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"

namespace wq::app {

// Sum, largest and count of a kind of time, in milliseconds.
struct TimeStat {
  f64 sum_ms = 0.0;
  f64 max_ms = 0.0;
  u32 count = 0;
  void add(f64 ms);
  // sum / count; 0 with no count.
  f64 mean() const;
  friend bool operator==(const TimeStat&, const TimeStat&) = default;
};

// The frames of one kind within a stretch: as the reporting run timed them and
// in the window's order (the frame's parts as the window runs them), with how
// many went past the budget of a sixtieth of a second.
struct FrameTimes {
  TimeStat all;
  TimeStat window_order;
  u32 over_budget = 0;
  u32 over_budget_window_order = 0;
  friend bool operator==(const FrameTimes&, const FrameTimes&) = default;
};

// The process's memory in bytes: working set, its peak, and committed memory
// (what the process holds privately).
struct MemorySnapshot {
  u64 working_set = 0;
  u64 peak_working_set = 0;
  u64 committed = 0;
  friend bool operator==(const MemorySnapshot&, const MemorySnapshot&) = default;
};
// From the operating system's counters of this process; none when they cannot
// be read. On Linux: VmRSS, VmHWM and RssAnon + VmSwap of /proc/self/status.
std::optional<MemorySnapshot> process_memory();

// One stretch of play: the one running, or the summary of one that ended.
struct PerfStretch {
  std::optional<MemorySnapshot> memory;  // summaries only
  TimeStat ticks;
  // The part of a tick's work done in the frames after its rules ran: the sum,
  // the largest in one frame, the frames that carried some.
  TimeStat put_off;
  TimeStat frames;
  FrameTimes tick_frame;    // "a tick's frame"
  FrameTimes frames_after;  // "the frames after"
  u32 end_tick = 0;         // summaries only
  friend bool operator==(const PerfStretch&, const PerfStretch&) = default;
};

struct PerfReport {
  PerfStretch current;
  std::vector<PerfStretch> summaries;
  u64 peak_working_set = 0;
  u64 peak_committed = 0;
};

struct PerfLimits {
  std::optional<f64> ms_a_tick;
  std::optional<u64> committed_mb;
  std::optional<u64> growth_mb;
};

// The budget of a frame, 1000/60 ms.
inline constexpr f64 FRAME_BUDGET_MS = 1000.0 / 60.0;
// "MM:SS (tick N)".
std::string perf_time(u32 tick);

// Ends the current stretch at `end_tick` with the memory read now: its line,
// and "perf   holding: ..." when `holding` is not empty. The summary is kept
// and the current stretch starts again from zero.
std::string frame_budget_report(PerfReport& report, u32 end_tick, std::string_view holding,
                                std::optional<MemorySnapshot> memory);
// At the end of the run: ends a current stretch that holds ticks (with
// `memory`), then the peaks, the verdict and the memory growth. Speed 1 holds
// when no stretch asks more than a second of each second.
std::string budget_verdict(PerfReport& report, u32 end_tick, std::string_view holding,
                           std::optional<MemorySnapshot> memory);

struct LimitsReport {
  std::string text;                  // the lines printed
  std::optional<std::string> error;  // when a limit was broken
};
// Checks every stretch against the limits: nothing with no limit set, else a
// line per broken limit and the error, or "perf limits held". The limit of
// milliseconds a tick holds each stretch's mean, put-off work included, to it.
LimitsReport perf_limits_report(const PerfReport& report, const PerfLimits& limits);

// A run's frame-budget verdict: the stretches measured and the limits they answer to.
struct FrameBudgetVerdict {
  const PerfReport* report = nullptr;
  PerfLimits limits;
};
// With a verdict, the lines of its limits report (the fallback dropped);
// without one, the fallback as it was.
std::optional<std::string> perf_limits_text(std::optional<FrameBudgetVerdict> budget,
                                            std::optional<std::string> fallback);

}  // namespace wq::app
