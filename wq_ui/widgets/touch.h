#pragma once
// The touch gesture recogniser's state: the fingers the window reported and not
// yet read, the fingers on the screen, the gesture under way, and the gestures a
// frame produces. Positions are in GUI points, times in seconds on the window's
// clock. The window appends every touch it is told of and resets the record when
// it loses the focus or goes to the background.

#include <array>
#include <functional>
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

// What a step needs besides the record: while `blocked` every new gesture is the
// GUI's; `gui_area_at` says whether a floating area above the background lies
// under a point (none: no area anywhere); `gui_uses_pointer` whether a widget
// holds a press or a drag; `reticle` the aim reticle's point while the player
// aims, with the scale of its radius.
struct TouchStepInput {
  bool blocked = false;
  std::function<bool(ui::Pos2)> gui_area_at;
  bool gui_uses_pointer = false;
  std::optional<ui::Pos2> reticle;
  f32 reticle_scale = 1;
};

// The recogniser's thresholds, in points times the record's scale, and seconds.
inline constexpr f32 TOUCH_MOVE_THRESHOLD = 10;
inline constexpr f32 TOUCH_RETICLE_RADIUS = 24;
inline constexpr f32 DOUBLE_TAP_DISTANCE = 30;
inline constexpr f64 DOUBLE_TAP_SECONDS = 0.3;
inline constexpr f64 LONG_PRESS_SECONDS = 0.35;
inline constexpr f64 TWO_FINGER_TAP_SECONDS = 0.4;

// Drains the queue and returns the frame's gestures (moves coalesced: at most
// one pan, reticle drag, box drag or pinch per flush); `now` is the frame's time.
std::vector<GestureEvent> touch_gestures_step(TouchGestures& t, f64 now, const TouchStepInput& input);

// The fling a lifted finger leaves: from the samples of its last 0.1 s, none
// when it rested before the lift, moved too briefly or too slowly; capped at
// 4000 points a second (times `scale`).
std::optional<Fling> fling_from_samples(const std::vector<std::pair<f64, ui::Pos2>>& samples, f32 scale,
                                        f64 lift_time);

}  // namespace wq::ui::touch
