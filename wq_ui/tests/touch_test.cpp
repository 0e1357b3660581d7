// The touch gesture recogniser's state and its reset.
#include "wq_ui/widgets/touch.h"

#include <gtest/gtest.h>

namespace wq::ui::touch {
namespace {

TEST(TouchGestureState, AResetMidGestureForgetsEveryFingerAndKeepsTheQueuesStorage) {
  TouchGestures t;
  for (u64 i = 0; i < 8; ++i) t.pending.push_back({i, {1, 2}, 0.1 * static_cast<f64>(i), TouchPhase::Moved});
  t.touches.push_back({.id = 1});
  t.touches.push_back({.id = 2});
  t.last_tap = LastTap{1.0, {3, 4}};
  t.two_finger_tap = TwoFingerTapCandidate{0.5, {5, 5}};
  t.fling = Fling{{1, 1}, {10, 0}, 1.0};
  t.mode = gesture_mode::Two{.active = true};
  const usize capacity = t.pending.capacity();
  touch_gestures_reset(t);
  EXPECT_TRUE(t.pending.empty());
  EXPECT_EQ(t.pending.capacity(), capacity);
  EXPECT_TRUE(t.touches.empty());
  EXPECT_FALSE(t.last_tap || t.two_finger_tap || t.fling);
  EXPECT_TRUE(std::holds_alternative<gesture_mode::Idle>(t.mode));
  // The next finger starts afresh.
  t.pending.push_back({9, {0, 0}, 2.0, TouchPhase::Started});
  EXPECT_EQ(t.pending.capacity(), capacity);
}

}  // namespace
}  // namespace wq::ui::touch
