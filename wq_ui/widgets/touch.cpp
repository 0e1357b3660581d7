#include "wq_ui/widgets/touch.h"

namespace wq::ui::touch {

void touch_gestures_reset(TouchGestures& t) {
  t.pending.clear();
  t.touches.clear();
  t.last_tap.reset();
  t.two_finger_tap.reset();
  t.fling.reset();
  t.mode = gesture_mode::Idle{};
}

}  // namespace wq::ui::touch
