#pragma once
// The game's own on-screen keyboard for text fields on phones: the band it
// takes at the bottom of the screen, the key codes of its layout, the labels
// and the painting of its keys, and the step that turns a frame's pointer
// events on it into typed text and key events before the interface sees them.
// The window's frame and the offscreen page captures share all of it.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "wq_ui/gui/input.h"
#include "wq_ui/widgets/onscreen_keys.h"

namespace wq::ui {

class Context;
class Ui;

// Key codes: a Unicode scalar value for a character, then the special keys
// just past the Unicode range.
inline constexpr i32 KEY_SHIFT = 0x110000;
inline constexpr i32 KEY_SYMBOLS = 0x110001;
inline constexpr i32 KEY_BACKSPACE = 0x110002;
inline constexpr i32 KEY_SPACE = 0x110003;
inline constexpr i32 KEY_DONE = 0x110004;
inline constexpr i32 KEY_PASTE = 0x110005;

i32 game_key_code(const KeyboardKey& key);

// The keyboard's height: 0.42 of the screen's height in points, 150 to 340.
f32 game_keyboard_height(f32 screen_height);
// The keyboard's band: the screen's full width at its bottom.
Rect game_keyboard_rect(Rect screen);
// The centre of the key of the character on the letter page of the band, or
// (0, 0) when the layout has no such key.
Pos2 game_key_centre(Rect band, char32_t ch);

// The state of one spell of text entry, kept by the caller from frame to frame.
struct GameKeyboard {
  i32 held_key = -1;  // the key under the finger that went down; -1 none
  bool shift = false;
  bool symbols = false;
  bool held = false;  // a press that began on the keyboard is not released yet
  f32 lift = 0;       // points the page is raised so the focused field stays clear
  f32 applied_lift = 0;
  bool has_focus = false;
};

// Rewrites the frame's events: presses, releases, moves and touches that the
// keyboard consumes are dropped; the keys released where they were pressed
// append their text and key events after the events that passed through.
// Paste types `clipboard` (nothing when it is empty).
void apply_game_keyboard(GameKeyboard& keyboard, std::vector<Event>& events, Rect screen,
                             std::string_view clipboard = {});

// The lift for a focused field of `top`..`bottom` (page points, unshifted by
// the present lift): how far its bottom, 12 points below, reaches under the
// keyboard, but never so far that its top comes within 12 points of the
// screen's top; a whole number, 0 when nothing is focused.
f32 game_keyboard_lift(f32 screen_height, f32 lift, std::optional<std::pair<f32, f32>> field);

// The label of a key: shift writes a to z in upper case; "Shift", "123" or
// "ABC", "Del", "space", "Done", "Paste".
std::string key_label(const KeyboardKey& key, bool shift, bool symbols);

// What the painter reads of the keyboard's state.
struct GameKeyboardState {
  std::optional<KeyboardKey> pressed;
  bool shift = false;
  bool symbols = false;
  bool highlight = false;
};
// Paints the keyboard into the area's ui over `rect`.
void paint_game_keyboard(Ui& ui, Rect rect, const GameKeyboardState& state);

// The frame's steps around the interface pass. Before it: every layer but the
// keyboard's own ("game_keys") moves up by the lift (nothing while the lift and
// the one last applied, which the caller keeps, are both 0). In it: the keyboard drawn
// in its area at the bottom of the screen. After it: whether a text field
// holds focus and the lift that keeps it clear of the keyboard.
void lift_interface(Context& ctx, f32& last_lift, f32 lift);
void show_game_keyboard(Context& ctx, Rect screen, const GameKeyboard& keyboard);
void settle_keyboard_lift(const Context& ctx, Rect screen, GameKeyboard& keyboard);

}  // namespace wq::ui
