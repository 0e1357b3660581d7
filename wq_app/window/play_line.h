#pragma once
// With profiling on, the window reports its frames: once per minute of match
// time one line on standard output followed by the frame profile of that
// minute; on the front end and while a match is held, every ten seconds how many
// frames were drawn idle.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_app/window/quality/thermal_governor.h"
#include "wq_base/types.h"

namespace wq::app {

struct WindowState;

// The heat governor's view of a frame: the device's reading (none: the device
// tells nothing), the ladder step in force and the frame's measured work.
struct ThermalSnapshot {
  std::optional<ThermalReading> reading;
  LadderStep step;
  std::optional<FrameTiming> timing;
};

// The frames of one minute of match time (minute = tick / 600).
struct MinuteTracker {
  bool active = false;
  u32 minute = 0;
  std::vector<f32> frame_ms;  // each frame's time since the previous one
  u64 ground_triangles = 0;   // their sum
  // With a heat governor: the latest snapshot, and the sums of the timed frames.
  std::optional<ThermalSnapshot> thermal;
  f64 cpu_ms = 0;
  f64 gpu_ms = 0;
  u32 timed = 0;
};

// How many frames ran the interface pass, of how many.
struct InterfaceShare {
  u32 frames = 0;
  u32 passes = 0;
};

struct IdleTracker {
  std::optional<std::chrono::steady_clock::time_point> since;
  u32 frames = 0;
};

// The process's committed memory and its peak, in MiB.
struct MemoryMb {
  u64 committed = 0;
  u64 peak = 0;
};

// The heat and drawing part of the minute's line: "; heat {} ({}), headroom {};
// drawn at {}%, cap {}; surface {}x{}" and the timed frames' average work.
std::string heat_and_drawing_text(const ThermalSnapshot& snapshot, f64 cpu_ms_sum, f64 gpu_ms_sum, u32 timed,
                                  u32 surface_width, u32 surface_height);

// "; the interface ran on {:.0}% of frames" when some of the counted frames went
// without the interface pass, else empty; both counters go back to 0.
std::string interface_share_text(InterfaceShare& share);

// The minute's line (without its line end): "window {label} {minute}:00: {n}
// frames, {fps} fps, frame mean ..., median ..., 95% ..., worst ..., {}% over 1/55
// s; ground {}M triangles a frame; memory ...", then the heat and drawing text
// (empty without a heat governor) and the interface share's text.
// `frame_ms` must not be empty.
std::string minute_line(std::string_view label, u32 minute, std::vector<f32> frame_ms, u64 ground_triangles,
                        std::optional<MemoryMb> memory, std::string_view heat, std::string_view share);

// Per full frame of a match in view, with profiling on: the frame counted into
// its minute; a new minute reports the last one first.
void track_play_minute(WindowState& w, f32 dt);
// After presentation, with profiling on: the idle frames counted, a line every 10 s.
void track_idle(WindowState& w, std::chrono::steady_clock::time_point now);

}  // namespace wq::app
