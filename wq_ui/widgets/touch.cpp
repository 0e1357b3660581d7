#include "wq_ui/widgets/touch.h"

#include <algorithm>
#include <cmath>

namespace wq::ui::touch {

void touch_gestures_reset(TouchGestures& t) {
  t.pending.clear();
  t.touches.clear();
  t.last_tap.reset();
  t.two_finger_tap.reset();
  t.fling.reset();
  t.mode = gesture_mode::Idle{};
}

namespace {

constexpr f64 FLING_WINDOW_SECONDS = 0.1;
constexpr f64 FLING_REST_SECONDS = 0.05;
constexpr f64 FLING_SHORTEST_WINDOW = 0.012;
constexpr f32 FLING_LEAST_SPEED = 300;
constexpr f32 FLING_GREATEST_SPEED = 4000;
constexpr f64 FLING_DECAY_SECONDS = 0.3;
constexpr f32 FLING_STOP_SPEED = 20;

using Events = std::vector<GestureEvent>;

TrackedTouch* tracked_touch_of(TouchGestures& t, u64 id) {
  for (TrackedTouch& tt : t.touches)
    if (tt.id == id) return &tt;
  return nullptr;
}

void gestures_become_idle(TouchGestures& t) {
  t.mode = gesture_mode::Idle{};
  t.two_finger_tap.reset();
  t.box_cancelled = false;
}

// The motion gathered since the last report, as one event.
void flush_touch_motion(TouchGestures& t, Events& out) {
  if (auto* single = std::get_if<gesture_mode::Single>(&t.mode)) {
    if (t.touches.empty() || !single->panning || single->locked || t.two_finger_tap) return;
    const Pos2 c = t.touches.front().current;
    const Pos2 p = t.prev[0];
    if (c == p) return;
    if (single->on_reticle)
      out.emplace_back(gesture::ReticleDrag{p, c});
    else if (!t.box_mode)
      out.emplace_back(gesture::Pan{p, c});
    else if (!t.box_cancelled)
      out.emplace_back(gesture::BoxDrag{t.touches.front().start, c});
    t.prev[0] = c;
  } else if (auto* two = std::get_if<gesture_mode::Two>(&t.mode)) {
    if (!two->active || t.touches.size() < 2) return;
    const std::array<Pos2, 2> c{t.touches[0].current, t.touches[1].current};
    if (c == t.prev) return;
    out.emplace_back(gesture::Pinch{t.prev, c});
    t.prev = c;
  }
}

bool gui_takes_touch(const TouchStepInput& input, Pos2 at) {
  return input.blocked || (input.gui_area_at && input.gui_area_at(at)) || input.gui_uses_pointer;
}

void touch_started(TouchGestures& t, const TouchInput& in, const TouchStepInput& input, Events& out) {
  flush_touch_motion(t, out);
  t.fling.reset();
  std::erase_if(t.touches, [&](const TrackedTouch& tt) { return tt.id == in.id; });
  TrackedTouch added{.id = in.id, .start = in.pos, .current = in.pos, .start_time = in.time};
  added.samples.emplace_back(in.time, in.pos);
  t.touches.push_back(std::move(added));
  const usize n = t.touches.size();
  if (std::holds_alternative<gesture_mode::Idle>(t.mode)) {
    if (gui_takes_touch(input, in.pos)) {
      t.mode = gesture_mode::Ui{};
    } else {
      const bool on_reticle =
          input.reticle && input.reticle->distance(in.pos) <= TOUCH_RETICLE_RADIUS * input.reticle_scale;
      t.mode = gesture_mode::Single{.on_reticle = on_reticle};
    }
    return;
  }
  auto* single = std::get_if<gesture_mode::Single>(&t.mode);
  if (!single || single->locked) {
    if (n > 2) t.two_finger_tap.reset();
    return;
  }
  if (n < 2) return;
  if (single->panning && !single->on_reticle && t.box_mode) {
    out.emplace_back(gesture::BoxCancel{});
    t.box_cancelled = true;
  }
  const TrackedTouch& a = t.touches[0];
  const TrackedTouch& b = t.touches[1];
  t.prev = {a.current, b.current};
  t.last_tap.reset();
  if (single->panning)
    t.two_finger_tap.reset();
  else
    t.two_finger_tap = TwoFingerTapCandidate{a.start_time, lerp(a.start, b.start, 0.5f)};
  t.mode = gesture_mode::Two{.active = single->panning};
}

void touch_moved(TouchGestures& t, const TouchInput& in) {
  TrackedTouch* tt = tracked_touch_of(t, in.id);
  if (!tt) return;
  tt->current = in.pos;
  if (tt->samples.size() >= TrackedTouch::MAX_SAMPLES) tt->samples.erase(tt->samples.begin());
  tt->samples.emplace_back(in.time, in.pos);
  const bool moved = tt->current.distance(tt->start) > TOUCH_MOVE_THRESHOLD * t.scale;
  if (!moved) return;
  if (auto* two = std::get_if<gesture_mode::Two>(&t.mode)) {
    if (!two->active) {
      two->active = true;
      t.two_finger_tap.reset();
    }
  } else if (auto* single = std::get_if<gesture_mode::Single>(&t.mode)) {
    if (single->panning) {
      t.two_finger_tap.reset();
    } else if (!single->locked) {
      single->panning = true;
      t.prev[0] = tt->start;
      t.last_tap.reset();
    }
  }
}

void touch_lifted(TouchGestures& t, const TouchInput& in, bool lifted, Events& out) {
  if (t.touches.empty()) return;
  TrackedTouch* tt = tracked_touch_of(t, in.id);
  if (!tt) return;
  if (lifted) {
    tt->current = in.pos;
    tt->samples.emplace_back(in.time, in.pos);
    flush_touch_motion(t, out);
  } else {
    t.two_finger_tap.reset();
  }
  const auto at = std::find_if(t.touches.begin(), t.touches.end(), [&](const TrackedTouch& x) { return x.id == in.id; });
  const TrackedTouch removed = std::move(*at);
  t.touches.erase(at);
  const usize r = t.touches.size();
  const auto* single = std::get_if<gesture_mode::Single>(&t.mode);
  const bool plain_single = single && !single->panning && !single->locked;
  const bool panning_single = single && single->panning && !single->locked;
  if (plain_single && lifted) {
    if (t.last_tap && in.time - t.last_tap->time <= DOUBLE_TAP_SECONDS &&
        in.pos.distance(t.last_tap->pos) <= DOUBLE_TAP_DISTANCE * t.scale) {
      t.last_tap.reset();
      out.emplace_back(gesture::DoubleTap{in.pos});
    } else {
      t.last_tap = LastTap{in.time, in.pos};
      out.emplace_back(gesture::Tap{in.pos});
    }
  }
  if (t.box_mode && !t.two_finger_tap && r == 0 && panning_single) {
    if (!single->on_reticle && !t.box_cancelled) {
      if (lifted)
        out.emplace_back(gesture::BoxEnd{removed.start, in.pos});
      else
        out.emplace_back(gesture::BoxCancel{});
    }
    gestures_become_idle(t);
    return;
  }
  if (r == 0) {
    if (lifted) {
      if (const std::optional<TwoFingerTapCandidate> tap = std::exchange(t.two_finger_tap, std::nullopt)) {
        if (in.time - tap->time <= TWO_FINGER_TAP_SECONDS) {
          t.last_tap.reset();
          out.emplace_back(gesture::TwoFingerTap{tap->midpoint});
        }
      } else if (panning_single && !single->on_reticle) {
        t.fling = fling_from_samples(removed.samples, t.scale, in.time);
      }
    }
    gestures_become_idle(t);
    return;
  }
  const bool keep = std::holds_alternative<gesture_mode::Ui>(t.mode) || (single && single->locked);
  if (!keep && r == 1) t.mode = gesture_mode::Single{.panning = true};
  t.prev[0] = t.touches[0].current;
  if (r >= 2) t.prev[1] = t.touches[1].current;
}

}  // namespace

std::optional<Fling> fling_from_samples(const std::vector<std::pair<f64, Pos2>>& samples, f32 scale, f64 lift_time) {
  if (samples.empty()) return std::nullopt;
  const usize last = samples.size() - 1;
  const bool resting = last == 0 || lift_time - samples[last - 1].first > FLING_REST_SECONDS;
  std::optional<usize> from;
  for (usize i = 0; i < last; ++i)
    if (samples[i].first >= lift_time - FLING_WINDOW_SECONDS) {
      from = i;
      break;
    }
  if (!from) return std::nullopt;
  const f64 dt = lift_time - samples[*from].first;
  if (dt < FLING_SHORTEST_WINDOW || resting) return std::nullopt;
  Vec2 v = (samples[last].second - samples[*from].second) / static_cast<f32>(dt);
  const f32 speed = v.length();
  if (speed < FLING_LEAST_SPEED * scale) return std::nullopt;
  v = v * std::min(FLING_GREATEST_SPEED * scale / speed, 1.0f);
  return Fling{samples[last].second, v, lift_time};
}

std::vector<GestureEvent> touch_gestures_step(TouchGestures& t, f64 now, const TouchStepInput& input) {
  Events out;
  std::vector<TouchInput> queue;
  queue.swap(t.pending);
  for (const TouchInput& in : queue) {
    switch (in.phase) {
      case TouchPhase::Started: touch_started(t, in, input, out); break;
      case TouchPhase::Moved: touch_moved(t, in); break;
      case TouchPhase::Ended: touch_lifted(t, in, true, out); break;
      case TouchPhase::Cancelled: touch_lifted(t, in, false, out); break;
    }
  }
  // The queue's storage goes back for the next frame's touches.
  queue.clear();
  if (t.pending.empty()) t.pending.swap(queue);
  flush_touch_motion(t, out);
  if (auto* single = std::get_if<gesture_mode::Single>(&t.mode);
      single && !single->panning && !single->locked && !t.touches.empty() &&
      now - t.touches.front().start_time >= LONG_PRESS_SECONDS) {
    single->locked = true;
    t.last_tap.reset();
    out.emplace_back(gesture::LongPress{t.touches.front().current});
  }
  if (t.fling && now > t.fling->last_time) {
    Fling& f = *t.fling;
    const f64 k = std::exp(-(now - f.last_time) / FLING_DECAY_SECONDS);
    const f32 covered = static_cast<f32>(FLING_DECAY_SECONDS * (1.0 - k));
    out.emplace_back(gesture::Pan{f.anchor, f.anchor + f.velocity * covered});
    f.velocity = f.velocity * static_cast<f32>(k);
    f.last_time = now;
    if (f.velocity.length() < FLING_STOP_SPEED * t.scale) t.fling.reset();
  }
  return out;
}

}  // namespace wq::ui::touch
