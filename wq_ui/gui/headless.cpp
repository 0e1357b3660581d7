#include "wq_ui/gui/headless.h"

namespace wq::ui {

HeadlessRunner::HeadlessRunner(Vec2 screen_points, f32 pixels_per_point)
    : screen_px_(screen_points * pixels_per_point), ppp_(pixels_per_point) {}

void HeadlessRunner::push_event(Event e) { events_.push_back(std::move(e)); }

void HeadlessRunner::push_key(const Key& key, bool pressed, Modifiers modifiers) {
  event::Key e;
  e.key = key;
  e.pressed = pressed;
  e.repeat = false;
  e.modifiers = modifiers;
  events_.emplace_back(std::in_place_type<event::Key>, std::move(e));
}

FullOutput HeadlessRunner::run(const std::function<void(Context&)>& frame) {
  RawInput in;
  in.screen_size_px = screen_px_;
  in.native_pixels_per_point = ppp_;
  in.time = time_;
  in.predicted_dt = static_cast<f32>(dt_);
  in.events = std::move(events_);
  events_.clear();
  FullOutput out = ctx_.run(std::move(in), frame);
  time_ += dt_;
  return out;
}

FullOutput HeadlessRunner::run_until_settled(const std::function<void(Context&)>& frame, int max_frames) {
  FullOutput out = run(frame);
  for (int i = 1; i < max_frames && out.repaint_after && *out.repaint_after == 0; ++i) out = run(frame);
  return out;
}

}  // namespace wq::ui
