#pragma once
// The window's touch road: the mouse-to-finger emulation of the touch layout on
// a PC (the left button is one finger, the right button or the Z key two), and the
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

// How the emulator was pressed: the left button (one finger at the cursor), the
// right button or the Z key (two fingers, mirrored about the press).
enum class EmulatorMode : u8 { Left = 0, Right = 1, KeyZ = 2 };

// A finger of the emulation; `button` is the mode that put it down, none while up.
struct EmulatedFinger {
  u64 id = 0;
  f64 x = 0, y = 0;
  std::optional<EmulatorMode> button;
  bool down() const { return button.has_value(); }
};

// One a window: the cursor, the fingers A and B, A's offset from the cursor,
// the point about which B mirrors A, where A came down, the last id given
// (ids start at 1 and only grow) and whether Z is held.
struct TouchEmulation {
  std::optional<std::pair<f64, f64>> cursor;  // physical pixels
  EmulatedFinger a, b;
  std::pair<f64, f64> offset{0, 0};
  std::pair<f64, f64> anchor{0, 0};
  std::pair<f64, f64> press{0, 0};
  u64 next_id = 0;
  bool key_held = false;
};

// The cursor moved: A follows it (with its offset), then B moves to A mirrored
// about the anchor; a moved touch for each finger down.
std::vector<WindowTouch> emulate_cursor_moved(TouchEmulation& e, f64 x, f64 y);
// A press, with `r` the fingers' spacing (40 points in pixels): with no finger
// down the left button puts A at the cursor, the right button (or the left
// with Z held) A at r right of it and B r left of it; a second button or Z
// while A alone is down puts B at A mirrored about the press (A − (r, 0) when
// A moved less than r from it). Nothing without a known cursor, for a Z press
// while Z is held, or while both fingers are down.
std::vector<WindowTouch> emulate_press(TouchEmulation& e, EmulatorMode mode, f64 r);
// A release: the fingers of that mode end; when A ends and B stays, B becomes
// the finger that follows the cursor from where it is.
std::vector<WindowTouch> emulate_release(TouchEmulation& e, EmulatorMode mode);
// The cursor left: every finger is cancelled and Z forgotten.
std::vector<WindowTouch> emulate_cancel(TouchEmulation& e);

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
