#pragma once
// The window's touch road: the mouse-to-finger emulator of the touch layout on a
// PC (the left button is one finger, the right button or the Z key two), and the
// slop filter that keeps a finger's small trembles from turning a tap into a drag.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/input.h"

namespace wq::render {
struct Camera;
}

namespace wq::app {

enum class TouchStep : u8 { Started, Moved, Ended, Cancelled };

// A touch as the window hands it on: the finger, its position in physical
// pixels, what happened.
struct WindowTouch {
  u64 id = 0;
  f64 x = 0, y = 0;
  TouchStep step = TouchStep::Started;
  friend bool operator==(const WindowTouch&, const WindowTouch&) = default;
};

// How the emulator was pressed: the left button (one finger at the pointer), the
// right button or the Z key (two fingers, either side of the pointer).
enum class EmulatorMode : u8 { Left = 0, Right = 1, KeyZ = 2 };

struct EmulatedFinger {
  u64 id = 0;
  f64 x = 0, y = 0;       // where it is now
  f64 start_x = 0, start_y = 0;  // where it came down
  EmulatorMode mode = EmulatorMode::Left;
};

struct TouchEmulator {
  std::optional<std::pair<f64, f64>> pointer;  // physical pixels
  std::vector<EmulatedFinger> fingers;         // at most two
  std::pair<f64, f64> press_point{0, 0};
  u64 next_id = 1;
  bool z_down = false;
};

// Records the pointer; the first finger follows it, the second moves mirrored
// about the press point. A moved touch for each finger down.
std::vector<WindowTouch> touch_emulator_move(TouchEmulator& e, f64 x, f64 y);
// Puts the mode's fingers down at the pointer: one for the left button, two
// `spacing` pixels apart (half of it to either side) for the right button and
// Z. Nothing while fingers are already down, without a known pointer, or for a
// Z press while Z is held.
std::vector<WindowTouch> touch_emulator_press(TouchEmulator& e, EmulatorMode mode, f64 spacing);
// Lifts the fingers of that mode.
std::vector<WindowTouch> touch_emulator_release(TouchEmulator& e, EmulatorMode mode);
// Cancels every finger (the pointer left, the window lost the focus).
std::vector<WindowTouch> touch_emulator_cancel(TouchEmulator& e);

// The slop filter's state, kept across frames.
struct TouchSlop {
  bool down = false;
  ui::Pos2 last;
};
// Drops the pointer moves of a pressed finger that lie closer than `threshold`
// points to the last kept position; presses set that position, releases and the
// pointer leaving end the press; moves while up are kept.
void touch_slop_filter(std::vector<ui::Event>& events, TouchSlop& state, f32 threshold);

// The GUI's pointer from the fingers: the first finger down is the pointer
// (its start a press, its moves moves, its end a release and the pointer
// leaving); other fingers give nothing. `pointer_finger` is the finger that
// holds the pointer, kept across events.
void touch_as_pointer(std::vector<ui::Event>& out, std::optional<u64>& pointer_finger, u64 id, TouchStep step,
                      ui::Pos2 pos, ui::Modifiers modifiers);

// The touch layout's scale: the interface-size factor times the phone's (or the
// window's) pixels per point, over the GUI's pixels per point (at least 0.1).
f32 touch_scale_of(f32 size_factor, f32 device_pixels_per_point, f32 gui_pixels_per_point);

// The north arrow's angle in radians: 0 when north points straight up the
// screen, growing clockwise; 0 when the camera's target or the point 10 units
// north of it does not project. The screen is `width` by `height` points.
f32 north_angle(const render::Camera& camera, u32 width, u32 height);

}  // namespace wq::app
