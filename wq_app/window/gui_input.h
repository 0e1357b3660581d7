#pragma once
// The GUI's window-input adapter: the window's events become the GUI's raw
// input for its next pass, and what the GUI asked of the window (the cursor, the
// clipboard) goes back to the window.

#include "wq_app/window/app.h"
#include "wq_app/window/loop.h"

namespace wq::app {

// A pointer position in the window system's units, in GUI points.
ui::Pos2 gui_point(const WindowState& w, f32 x, f32 y);

// Queues the event for the GUI's next pass; whether the GUI takes it: pointer
// events while the pointer is over the interface, keys and text while a text
// field has the focus.
bool gui_take_event(WindowState& w, const WindowEvent& event);

// The GUI's name of a key of the keyboard's layout ("A", "Enter", "ArrowUp"...);
// empty for a key it does not know.
std::string gui_key_name(i32 keycode);

// The system clipboard's text (empty when it holds none): what the game
// keyboard's Paste types.
std::string clipboard_text();

// A rectangle in the window system's units (what its events report).
struct WindowArea {
  i32 x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const WindowArea&, const WindowArea&) = default;
};
// The GUI rectangle (in points) in the window system's units, grown outward to
// whole units: where the platform's input method and on-screen keyboard expect
// the edited text.
WindowArea text_input_area(ui::Rect rect, f32 pixels_per_point, f32 scale_factor);

// Hands the GUI's platform output (cursor shape, text to copy, where the
// edited text sits) to the window.
void apply_platform_output(WindowState& w, const ui::PlatformOutput& output);

}  // namespace wq::app
