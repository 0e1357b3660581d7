#include "wq_app/headless/perf.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "wq_base/numfmt.h"

namespace wq::app {
namespace {

u64 mebibytes(u64 bytes) { return bytes >> 20; }

// "; {label} ... ms mean, ... max, ...% past 16.7 ms (in the window's order ...)".
std::string frame_kind_part(std::string_view label, const FrameTimes& f) {
  const f64 count = static_cast<f64>(std::max<u32>(f.all.count, 1));
  return fmt::format("; {} {} ms mean, {} max, {}% past {} ms (in the window's order {} ms mean, {} max, {}% past)",
                     label, fmt_fixed(f.all.mean(), 2), fmt_fixed(f.all.max_ms, 1),
                     fmt_fixed(static_cast<f64>(f.over_budget) * 100.0 / count, 1), fmt_fixed(FRAME_BUDGET_MS, 1),
                     fmt_fixed(f.window_order.mean(), 2), fmt_fixed(f.window_order.max_ms, 1),
                     fmt_fixed(static_cast<f64>(f.over_budget_window_order) * 100.0 / count, 1));
}

// What a second of play at speed 1 asks of a stretch, in ms.
f64 second_of_play(const PerfStretch& s) {
  const f64 t = static_cast<f64>(std::max<u32>(s.ticks.count, 1));
  const f64 frames = s.frames.count > 0 ? s.frames.mean() * 60.0 : 0.0;
  return (s.ticks.mean() + s.put_off.sum_ms / t) * 10.0 + frames;
}

// The value of a "Name:   1234 kB" line of /proc/self/status, in bytes.
std::optional<u64> status_bytes(const std::string& text, std::string_view name) {
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.starts_with(name) || line.size() <= name.size() || line[name.size()] != ':') continue;
    std::istringstream fields(line.substr(name.size() + 1));
    u64 kb = 0;
    std::string unit;
    if (!(fields >> kb >> unit) || unit != "kB") return std::nullopt;
    return kb * 1024;
  }
  return std::nullopt;
}

}  // namespace

void TimeStat::add(f64 ms) {
  sum_ms += ms;
  max_ms = std::max(max_ms, ms);
  ++count;
}

f64 TimeStat::mean() const { return count == 0 ? 0.0 : sum_ms / static_cast<f64>(count); }

std::optional<MemorySnapshot> process_memory() {
  std::ifstream in("/proc/self/status");
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  const std::string s = text.str();
  const auto rss = status_bytes(s, "VmRSS"), hwm = status_bytes(s, "VmHWM"), anon = status_bytes(s, "RssAnon");
  if (!rss || !hwm || !anon) return std::nullopt;
  return MemorySnapshot{*rss, *hwm, *anon + status_bytes(s, "VmSwap").value_or(0)};
}

std::string perf_time(u32 tick) { return fmt::format("{:02}:{:02} (tick {})", tick / 600, tick / 10 % 60, tick); }

std::string frame_budget_report(PerfReport& report, u32 end_tick, std::string_view holding,
                                std::optional<MemorySnapshot> memory) {
  if (memory) {
    report.peak_working_set = std::max({report.peak_working_set, memory->working_set, memory->peak_working_set});
    report.peak_committed = std::max(report.peak_committed, memory->committed);
  }
  const PerfStretch& s = report.current;
  const f64 t = static_cast<f64>(std::max<u32>(s.ticks.count, 1));
  std::string line = fmt::format("perf {}: tick {} ms mean, {} max", perf_time(end_tick), fmt_fixed(s.ticks.mean(), 2),
                                 fmt_fixed(s.ticks.max_ms, 1));
  if (s.put_off.count > 0) {
    line += fmt::format(" (its rules; the rest put off to the frames after, {} ms a tick, {} max a frame)",
                        fmt_fixed(s.put_off.sum_ms / t, 2), fmt_fixed(s.put_off.max_ms, 1));
  }
  if (s.frames.count > 0) {
    line += fmt::format("; frame {} ms mean, {} max", fmt_fixed(s.frames.mean(), 2), fmt_fixed(s.frames.max_ms, 1));
    line += frame_kind_part("a tick's frame", s.tick_frame);
    if (s.frames_after.all.count != 0) line += frame_kind_part("the frames after", s.frames_after);
  }
  line += fmt::format("; a second of play {} ms", fmt_fixed(second_of_play(s), 0));
  if (memory) {
    line += fmt::format("; working set {} MB (peak {} MB), committed {} MB", mebibytes(memory->working_set),
                        mebibytes(memory->peak_working_set), mebibytes(memory->committed));
  }
  line += "\n";
  if (!holding.empty()) line += fmt::format("perf   holding: {}\n", holding);

  PerfStretch summary = report.current;
  summary.memory = memory;
  summary.end_tick = end_tick;
  report.summaries.push_back(std::move(summary));
  report.current = PerfStretch{};
  return line;
}

std::string budget_verdict(PerfReport& report, u32 end_tick, std::string_view holding,
                           std::optional<MemorySnapshot> memory) {
  std::string out;
  if (report.current.ticks.count >= 1) out += frame_budget_report(report, end_tick, holding, memory);
  f64 dearest = 0.0;
  bool frames = false;
  for (const PerfStretch& s : report.summaries) {
    const f64 figure = second_of_play(s);
    if (figure > dearest) dearest = figure;  // NaN never wins
    frames = frames || s.frames.count > 0;
  }
  out += fmt::format("perf peak: working set {} MB, committed {} MB; the dearest stretch asks {} ms of each second ({}), "
                     "so speed 1 {}\n",
                     mebibytes(report.peak_working_set), mebibytes(report.peak_committed), fmt_fixed(dearest, 0),
                     frames ? "10 ticks and 60 frames" : "10 ticks",
                     dearest <= 1000.0 ? "holds" : "falls behind");
  std::vector<u64> committed;
  for (const PerfStretch& s : report.summaries)
    if (s.memory) committed.push_back(mebibytes(s.memory->committed));
  if (committed.size() >= 2) {
    const i64 change = static_cast<i64>(committed.back()) - static_cast<i64>(committed.front());
    out += fmt::format("perf memory: committed {} MB after the first stretch, {} MB after the last ({:+} MB)\n",
                       committed.front(), committed.back(), change);
  }
  return out;
}

LimitsReport perf_limits_report(const PerfReport& report, const PerfLimits& limits) {
  LimitsReport out;
  if (!limits.ms_a_tick && !limits.committed_mb && !limits.growth_mb) return out;
  std::vector<std::string> broken;
  if (limits.ms_a_tick) {
    for (const PerfStretch& s : report.summaries) {
      if (s.ticks.count == 0) continue;
      const f64 figure = (s.ticks.sum_ms + s.put_off.sum_ms) / static_cast<f64>(s.ticks.count);
      if (figure > *limits.ms_a_tick) {
        broken.push_back(fmt::format("the stretch to {} ran {} ms a tick, put-off work included, past {}",
                                     perf_time(s.end_tick), fmt_fixed(figure, 2), fmt_fixed(*limits.ms_a_tick, 2)));
      }
    }
  }
  if (limits.committed_mb) {
    for (const PerfStretch& s : report.summaries) {
      if (!s.memory) continue;
      const u64 mb = mebibytes(s.memory->committed);
      if (mb > *limits.committed_mb)
        broken.push_back(fmt::format("{} MB committed at {}, past {} MB", mb, perf_time(s.end_tick), *limits.committed_mb));
    }
  }
  if (limits.growth_mb) {
    std::vector<const PerfStretch*> known;
    for (const PerfStretch& s : report.summaries)
      if (s.memory) known.push_back(&s);
    if (known.size() >= 2) {
      const u64 first = mebibytes(known.front()->memory->committed);
      const PerfStretch* top = known[1];
      for (usize i = 2; i < known.size(); ++i)
        if (mebibytes(known[i]->memory->committed) >= mebibytes(top->memory->committed)) top = known[i];
      const u64 largest = mebibytes(top->memory->committed);
      if (largest > first && largest - first > *limits.growth_mb) {
        broken.push_back(fmt::format("committed memory grew {} MB after the first stretch ({} to {} MB at {}), past {} MB",
                                     largest - first, first, largest, perf_time(top->end_tick), *limits.growth_mb));
      }
    }
  }
  if (broken.empty()) {
    out.text = "perf limits held\n";
    return out;
  }
  for (const std::string& b : broken) out.text += fmt::format("perf limit broken: {}\n", b);
  out.error = fmt::format("{} perf limit(s) broken: {}", broken.size(), fmt::join(broken, "; "));
  return out;
}

std::optional<std::string> perf_limits_text(std::optional<FrameBudgetVerdict> budget,
                                            std::optional<std::string> fallback) {
  if (!budget || !budget->report) return fallback;
  return perf_limits_report(*budget->report, budget->limits).text;
}

}  // namespace wq::app
