#include "wq_app/window/frame_timer.h"

namespace wq::app {
namespace {

constexpr f64 NANOSECONDS_A_TIMESTAMP_TICK = 1.0;

}  // namespace

std::optional<FrameTimer> create_frame_timer() {
  std::optional<render::gpu::TimestampPair> stamps = render::gpu::TimestampPair::create();
  if (!stamps) return std::nullopt;
  FrameTimer t;
  t.stamps = std::move(stamps);
  // The counter's period: GL's timestamps count nanoseconds.
  t.period = NANOSECONDS_A_TIMESTAMP_TICK;
  return t;
}

void frame_timer_start(FrameTimer& t, bool backdrop) {
  t.frame_flag = backdrop;
  fold_frame_timer(t);
  if (t.state == FrameTimerState::Written) t.state = FrameTimerState::Idle;
}

bool frame_timer_begin(FrameTimer& t) {
  ++t.frame_counter;
  if (t.frame_counter % 4 != 0 || t.state != FrameTimerState::Idle) return false;
  if (t.stamps) t.stamps->write(0);
  t.state = FrameTimerState::Written;
  t.measured_flag = t.frame_flag;
  return true;
}

void map_frame_timer(FrameTimer& t) {
  if (t.state != FrameTimerState::Written) return;
  if (t.stamps) t.stamps->write(1);
  t.state = FrameTimerState::ReadBack;
}

void fold_frame_timer(FrameTimer& t) {
  if (t.state != FrameTimerState::ReadBack || !t.stamps) return;
  if (auto read = t.stamps->poll()) fold_frame_reading(t, read->first, read->second);
}

void fold_frame_reading(FrameTimer& t, u64 start, u64 end) {
  t.state = FrameTimerState::Idle;
  if (end <= start) return;
  const f64 ms = static_cast<f64>(end - start) * t.period / 1'000'000.0;
  if (ms >= 1000.0) return;
  t.total_ms += ms;
  ++t.count;
  if (t.measured_flag) {
    t.backdrop_ms += ms;
    ++t.backdrop_count;
  }
}

}  // namespace wq::app
