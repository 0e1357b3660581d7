#pragma once
// How long the GPU spends on a frame: one frame in four writes a timestamp
// before its commands and one after them, and the pair is read back a frame or
// more later, once the GPU has written it; at most one reading is in flight and
// nothing ever waits for it. The readings add up until the graphics governor
// (and the menus' backdrop statistics) take their averages.

#include <optional>

#include "wq_base/types.h"
#include "wq_render/gpu/timestamps.h"

namespace wq::app {

// Idle, timestamps written in this frame, read-back asked for.
enum class FrameTimerState : u8 { Idle, Written, ReadBack };

struct FrameTimer {
  std::optional<render::gpu::TimestampPair> stamps;  // none: readings come from the test
  f64 period = 1.0;                                  // nanoseconds a tick
  f64 total_ms = 0;
  u32 count = 0;
  f64 backdrop_ms = 0;  // of frames that drew the menus' backdrop
  u32 backdrop_count = 0;
  FrameTimerState state = FrameTimerState::Idle;
  u32 frame_counter = 0;
  bool frame_flag = false;     // this frame draws the backdrop
  bool measured_flag = false;  // the frame in flight drew the backdrop
};

// The timer of the current context; none when it has no timestamp counter.
std::optional<FrameTimer> create_frame_timer();

// At the frame's start: its backdrop flag kept, a finished reading folded, a
// measured frame that never reached its read-back forgotten.
void frame_timer_start(FrameTimer& t, bool backdrop);
// Before the frame's commands are submitted: whether this frame is measured
// (every fourth, while nothing is in flight); it then writes its first timestamp.
bool frame_timer_begin(FrameTimer& t);
// After a measured frame's commands were submitted: the second timestamp and the
// asynchronous read-back asked for; nothing for a frame that wrote none.
void map_frame_timer(FrameTimer& t);
// Folds a reading that has come back into the sums.
void fold_frame_timer(FrameTimer& t);
// The reading of ticks `start` to `end`: added when `end` is later and the time
// is below 1000 ms (and to the backdrop's sums for a backdrop frame); the timer
// is idle again either way.
void fold_frame_reading(FrameTimer& t, u64 start, u64 end);

}  // namespace wq::app
