#pragma once
// Per-id animated values. A bool animates linearly between 0 and 1 at a fixed
// rate (the whole way in `duration` seconds); a value moves from where it stands
// to a new target over `duration` seconds. A flag first seen starts from off; a
// value first seen answers its target.

#include <unordered_map>

#include "wq_ui/gui/id.h"

namespace wq::ui {

class AnimationManager {
 public:
  // Value in 0..1 for the flag under `id` at time `now`; `animating` is set when
  // the value has not reached its target (the caller then asks for a repaint).
  f32 animate_bool(Id id, bool on, f32 duration, f64 now, bool& animating);
  f32 animate_value(Id id, f32 target, f32 duration, f64 now, bool& animating);

 private:
  struct BoolAnim {
    f32 value = 0;
    f64 last_time = 0;
  };
  struct ValueAnim {
    f32 from = 0;
    f32 to = 0;
    f64 start_time = 0;
  };
  std::unordered_map<Id, BoolAnim> bools_;
  std::unordered_map<Id, ValueAnim> values_;
};

}  // namespace wq::ui
