#pragma once
// Runs GUI frames without a window or a GPU: the context gets a fixed screen,
// a steady clock and queued events; each frame's output (the font texture and
// the tessellated triangles) is there to inspect. Tests and offscreen captures
// drive the GUI with it.

#include <functional>
#include <vector>

#include "wq_ui/gui/context.h"

namespace wq::ui {

class HeadlessRunner {
 public:
  explicit HeadlessRunner(Vec2 screen_points = {800, 600}, f32 pixels_per_point = 1);

  Context& ctx() { return ctx_; }
  // Events for the next frame.
  void push_event(Event e);
  // A key press or release for the next frame (an injected key event).
  void push_key(const Key& key, bool pressed, Modifiers modifiers = {});
  void set_time_step(f64 seconds) { dt_ = seconds; }
  f64 time() const { return time_; }

  // One frame; the clock then moves on by the time step.
  FullOutput run(const std::function<void(Context&)>& frame);
  // Frames until no repaint is wanted at once (a font bake, an animation), at
  // most `max_frames`; returns the last frame's output.
  FullOutput run_until_settled(const std::function<void(Context&)>& frame, int max_frames = 10);

 private:
  Context ctx_;
  Vec2 screen_px_;
  f32 ppp_;
  f64 time_ = 0;
  f64 dt_ = 1.0 / 60.0;
  std::vector<Event> events_;
};

}  // namespace wq::ui
