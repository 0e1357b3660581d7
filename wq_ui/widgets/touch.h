#pragma once
// The touch gesture recogniser's state: the fingers the window reported and not
// yet read, the fingers on the screen, the gesture under way, and the gestures a
// frame produces. Positions are in GUI points, times in seconds on the window's
// clock. The window appends every touch it is told of and resets the record when
// it loses the focus or goes to the background.

#include <array>
#include <optional>
#include <variant>
#include <vector>

#include "wq_ui/gui/geometry.h"

namespace wq::ui::touch {

enum class TouchPhase : u8 { Started, Moved, Ended, Cancelled };

struct TouchInput {
  u64 id = 0;
  ui::Pos2 pos;
  f64 time = 0;
  TouchPhase phase = TouchPhase::Started;
};

struct TrackedTouch {
  // (time, position), oldest first; at most `MAX_SAMPLES`.
  std::vector<std::pair<f64, ui::Pos2>> samples;
  u64 id = 0;
  ui::Pos2 start;
  ui::Pos2 current;
  f64 start_time = 0;
  static constexpr usize MAX_SAMPLES = 32;
};

namespace gesture_mode {
struct Idle {};
// The gesture belongs to the GUI: every finger is ignored until all are up.
struct Ui {};
// One finger on the world.
struct Single {
  bool panning = false;    // moved beyond the move threshold
  bool locked = false;     // a long press fired
  bool on_reticle = false; // came down on the aim reticle
};
// Two (or more) fingers; `active` once the pinch is under way.
struct Two {
  bool active = false;
};
}  // namespace gesture_mode
using GestureMode = std::variant<gesture_mode::Idle, gesture_mode::Ui, gesture_mode::Single, gesture_mode::Two>;

namespace gesture {
struct Tap { ui::Pos2 pos; };
struct DoubleTap { ui::Pos2 pos; };
struct TwoFingerTap { ui::Pos2 midpoint; };
struct LongPress { ui::Pos2 pos; };
struct Pan { ui::Pos2 from, to; };
struct Pinch { std::array<ui::Pos2, 2> from, to; };
struct ReticleDrag { ui::Pos2 from, to; };
struct BoxDrag { ui::Pos2 start, current; };
struct BoxEnd { ui::Pos2 start, end; };
struct BoxCancel {};
}  // namespace gesture
using GestureEvent = std::variant<gesture::Tap, gesture::DoubleTap, gesture::TwoFingerTap, gesture::LongPress,
                                  gesture::Pan, gesture::Pinch, gesture::ReticleDrag, gesture::BoxDrag,
                                  gesture::BoxEnd, gesture::BoxCancel>;

struct LastTap {
  f64 time = 0;
  ui::Pos2 pos;
};
struct TwoFingerTapCandidate {
  f64 time = 0;  // the first finger's start time
  ui::Pos2 midpoint;
};
struct Fling {
  ui::Pos2 anchor;
  ui::Vec2 velocity;  // points a second
  f64 last_time = 0;
};

struct TouchGestures {
  std::optional<LastTap> last_tap;
  std::optional<TwoFingerTapCandidate> two_finger_tap;
  std::optional<Fling> fling;
  std::vector<TouchInput> pending;
  std::vector<TrackedTouch> touches;  // in order of arrival
  std::array<ui::Pos2, 2> prev{};
  f32 scale = 1;  // written by the frame before each step, at least 0.1
  bool box_mode = false;
  bool box_cancelled = false;
  GestureMode mode = gesture_mode::Idle{};
};

// Forgets every finger and gesture: an empty queue (its storage kept), no tracked
// touch, no last tap, no two-finger tap candidate, no fling, the mode Idle.
void touch_gestures_reset(TouchGestures& t);

}  // namespace wq::ui::touch
