#include "wq_ui/gui/animation.h"

#include <algorithm>

namespace wq::ui {

f32 AnimationManager::animate_bool(Id id, bool on, f32 duration, f64 now, bool& animating) {
  const f32 target = on ? 1.0f : 0.0f;
  // A flag seen for the first time starts from off, so that a light that is on
  // at once still fades in.
  auto [it, inserted] = bools_.try_emplace(id, BoolAnim{0.0f, now});
  BoolAnim& a = it->second;
  if (inserted) {
    if (target != 0.0f) animating = true;
    return 0.0f;
  }
  const f64 elapsed = std::max(0.0, now - a.last_time);
  a.last_time = now;
  if (!(duration > 0)) {
    a.value = target;
  } else {
    const f32 step = static_cast<f32>(elapsed / duration);
    a.value = on ? std::min(1.0f, a.value + step) : std::max(0.0f, a.value - step);
  }
  if (a.value != target) animating = true;
  return a.value;
}

f32 AnimationManager::animate_value(Id id, f32 target, f32 duration, f64 now, bool& animating) {
  auto [it, inserted] = values_.try_emplace(id, ValueAnim{target, target, now});
  ValueAnim& a = it->second;
  if (inserted) return target;
  auto current = [&](f64 t) {
    if (!(duration > 0)) return a.to;
    const f32 p = static_cast<f32>(std::clamp((t - a.start_time) / duration, 0.0, 1.0));
    return a.from + (a.to - a.from) * p;
  };
  if (a.to != target) {
    a.from = current(now);
    a.to = target;
    a.start_time = now;
  }
  const f32 v = current(now);
  if (v != a.to) animating = true;
  return v;
}

}  // namespace wq::ui
