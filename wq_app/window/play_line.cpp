#include "wq_app/window/play_line.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include <fmt/format.h>

#include "wq_app/headless/perf.h"
#include "wq_app/window/app.h"
#include "wq_base/log.h"
#include "wq_game/frame_profile.h"
#include "wq_hud/orders/list_orders.h"

namespace wq::app {
namespace {

constexpr f32 OVER_MS = 18.181818f;  // 1/55 s
constexpr u32 TICKS_A_MINUTE = 600;
constexpr u64 MIB = 1'048'576;

std::optional<MemoryMb> memory_now(MemoryMb& peak) {
  const std::optional<MemorySnapshot> m = process_memory();
  if (!m) return std::nullopt;
  const u64 committed = m->committed / MIB;
  peak.peak = std::max(peak.peak, committed);
  return MemoryMb{committed, peak.peak};
}

void report_minute(WindowState& w) {
  MinuteTracker& t = w.play_minute;
  const std::string label = w.run_label;
  const std::string heat = t.thermal ? heat_and_drawing_text(*t.thermal, t.cpu_ms, t.gpu_ms, t.timed,
                                                             w.surface_config.width, w.surface_config.height)
                                     : std::string();
  const std::string line = minute_line(label, t.minute + 1, std::move(t.frame_ms), t.ground_triangles,
                                       memory_now(w.memory_peak), heat, interface_share_text(w.interface_share));
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
  game::print_frame_profile(fmt::format("window {}, minute {} of play", label, t.minute + 1));
}

}  // namespace

std::string heat_and_drawing_text(const ThermalSnapshot& s, f64 cpu_ms_sum, f64 gpu_ms_sum, u32 timed, u32 width,
                                  u32 height) {
  std::string heat = "no heat reading";
  if (s.reading)
    heat = fmt::format("heat {} ({}){}", s.reading->status, thermal_status_name(s.reading->status),
                       s.reading->headroom ? fmt::format(", headroom {:.2f}", static_cast<f64>(*s.reading->headroom))
                                           : std::string());
  const std::string work =
      timed == 0 ? std::string()
                 : fmt::format("; a frame's work {:.1f} ms processor, {:.1f} GPU (timed)", cpu_ms_sum / timed,
                               gpu_ms_sum / timed);
  return fmt::format("; {}; drawn at {:.0f}%, cap {}; surface {}x{}{}", heat, static_cast<f64>(s.step.scale) * 100.0,
                     s.step.frame_cap, width, height, work);
}

std::string interface_share_text(InterfaceShare& share) {
  const InterfaceShare counted = std::exchange(share, {});
  if (counted.frames == 0 || counted.passes == counted.frames) return {};
  const f32 percent = static_cast<f32>(counted.passes) * 100.0f / static_cast<f32>(counted.frames);
  return fmt::format("; the interface ran on {:.0f}% of frames", static_cast<f64>(percent));
}

std::string minute_line(std::string_view label, u32 minute, std::vector<f32> ms, u64 ground_triangles,
                        std::optional<MemoryMb> memory, std::string_view heat, std::string_view share_text) {
  hud::frame_times_ascending(ms);
  const hud::MinuteFigures figures = hud::minute_figures(ms).value_or(hud::MinuteFigures{});
  const usize n = ms.size();
  f64 sum = 0;
  usize over = 0;
  for (f32 v : ms) {
    sum += v;
    if (v > OVER_MS) ++over;
  }
  const f64 mean = sum / static_cast<f64>(n);
  const f64 fps = static_cast<f64>(n) * 1000.0 / std::max(sum, 1.0);
  const f64 median = figures.median;
  const f64 p95 = figures.p95;
  const f64 worst = figures.slowest;
  const f64 over_share = 100.0 * static_cast<f64>(over) / static_cast<f64>(n);
  const f64 ground = static_cast<f64>(ground_triangles) / static_cast<f64>(n) / 1'000'000.0;
  const std::string memory_text =
      memory ? fmt::format("memory {} MB, peak {} MB", memory->committed, memory->peak) : "memory unknown";
  return fmt::format(
      "window {} {}:00: {} frames, {:.0f} fps, frame mean {:.1f} ms, median {:.1f}, 95% {:.1f}, worst {:.1f}, "
      "{:.1f}% over 1/55 s; ground {:.2f}M triangles a frame; {}{}{}",
      label, minute, n, fps, mean, median, p95, worst, over_share, ground, memory_text, heat, share_text);
}

void track_play_minute(WindowState& w, f32 dt) {
  if (!game::profiling_enabled() || !w.session || w.frame.front_end_shown) return;
  MinuteTracker& t = w.play_minute;
  // The heat governor's snapshot of this frame, taken before a new minute starts.
  std::optional<ThermalSnapshot> snapshot;
  if (w.heat_governor) {
    snapshot = ThermalSnapshot{w.heat_reading, w.heat_governor->current(), std::nullopt};
    if (w.frame.frame_times) snapshot->timing = FrameTiming{w.frame.frame_times->first, w.frame.frame_times->second};
  }
  const u32 minute = w.session->match.tick / TICKS_A_MINUTE;
  if (!t.active || minute != t.minute) {
    if (t.active && !t.frame_ms.empty()) {
      report_minute(w);
    } else {
      game::reset_frame_profile();
      w.interface_share = {};
    }
    t = MinuteTracker{.active = true, .minute = minute};
  }
  if (snapshot) {
    if (snapshot->timing) {
      t.cpu_ms += snapshot->timing->cpu_ms;
      t.gpu_ms += snapshot->timing->gpu_ms;
      ++t.timed;
    }
    t.thermal = std::move(snapshot);
  }
  t.frame_ms.push_back(dt * 1000.0f);
  if (w.session->view.renderer) t.ground_triangles += w.session->view.gpu().chunk_stats().triangles;
}

void track_idle(WindowState& w, std::chrono::steady_clock::time_point now) {
  if (!game::profiling_enabled()) return;
  // Offline, a paused match is idle too while the in-match menu is open.
  const bool idle = !w.session || w.frame.front_end_shown || (!w.online && w.paused && w.hud.pause_open);
  IdleTracker& t = w.idle;
  if (!idle) {
    t = {};
    return;
  }
  if (!t.since) t.since = now;
  ++t.frames;
  const f64 seconds = std::chrono::duration<f64>(now - *t.since).count();
  if (seconds >= 10.0) {
    log::info(LOG_WINDOW, "idle: {} frames in {:.1f} s ({:.1f} a second)", t.frames, seconds,
              static_cast<f64>(t.frames) / seconds);
    t = IdleTracker{.since = now, .frames = 0};
  }
}

}  // namespace wq::app
