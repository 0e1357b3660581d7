#pragma once
// What the platform tells the GUI each frame (raw input) and what the GUI makes
// of it (input state): pointer, buttons, wheel, keys, typed text, touches, time.

#include <array>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "wq_ui/gui/geometry.h"

namespace wq::ui {

enum class PointerButton : u8 { Primary, Secondary, Middle, Extra1, Extra2 };
inline constexpr std::size_t NUM_POINTER_BUTTONS = 5;

struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool shift = false;
  bool command = false;  // ctrl here; the platform's command key elsewhere
  friend constexpr bool operator==(Modifiers, Modifiers) = default;
};

// Keys by name, as the platform layer maps them ("Escape", "Tab", "A", "F1", ...).
using Key = std::string;
// The names of the keys that the engine itself reads.
namespace keys {
inline constexpr const char* TAB = "Tab";
inline constexpr const char* ENTER = "Enter";
inline constexpr const char* SPACE = "Space";
inline constexpr const char* ESCAPE = "Escape";
inline constexpr const char* ARROW_DOWN = "ArrowDown";
inline constexpr const char* ARROW_LEFT = "ArrowLeft";
inline constexpr const char* ARROW_RIGHT = "ArrowRight";
inline constexpr const char* ARROW_UP = "ArrowUp";
}  // namespace keys

enum class TouchPhase : u8 { Start, Move, End, Cancel };

namespace event {
struct PointerMoved { Pos2 pos; };
struct PointerButton { Pos2 pos; ui::PointerButton button; bool pressed; Modifiers modifiers; };
struct PointerGone {};
struct MouseWheel { Vec2 delta; Modifiers modifiers; };  // points, positive = content moves right/down
struct Key { ui::Key key; bool pressed; bool repeat; Modifiers modifiers; };
struct Text { std::string text; };
struct Touch { u64 device; u64 id; TouchPhase phase; Pos2 pos; f32 force; };
struct Copy {};
struct Paste { std::string text; };
struct WindowFocused { bool focused; };
}  // namespace event

using Event = std::variant<event::PointerMoved, event::PointerButton, event::PointerGone, event::MouseWheel, event::Key,
                           event::Text, event::Touch, event::Copy, event::Paste, event::WindowFocused>;

struct RawInput {
  Vec2 screen_size_px;             // the drawable, in pixels
  f32 native_pixels_per_point = 1;  // the window's scale factor
  std::optional<f64> time;          // seconds since an arbitrary start; none = previous + predicted dt
  f32 predicted_dt = 1.0f / 60.0f;
  Modifiers modifiers;
  std::vector<Event> events;
  bool focused = true;
};

struct PointerState {
  std::optional<Pos2> hover_pos;
  std::optional<Pos2> press_origin;
  std::array<bool, NUM_POINTER_BUTTONS> down{};
  std::array<bool, NUM_POINTER_BUTTONS> pressed{};   // went down this frame
  std::array<bool, NUM_POINTER_BUTTONS> released{};  // went up this frame
  std::array<f64, NUM_POINTER_BUTTONS> last_press_time{-1e9, -1e9, -1e9, -1e9, -1e9};
  std::array<bool, NUM_POINTER_BUTTONS> double_clicked{};
  // Presses in a row, each within the double-click time of the one before
  // (1 = single, 2 = double, 3 = triple ...), as of the latest press.
  std::array<u32, NUM_POINTER_BUTTONS> press_count{};
  // Where the pointer last interacted: unlike `hover_pos` it is kept through
  // the frame in which the pointer leaves (a lifted finger still has its point).
  std::optional<Pos2> interact_pos;
  // When the pointer last moved (or pressed), for hover texts that wait for a rest.
  f64 last_move_time = 0;
  Vec2 delta;
  bool any_down() const;
  bool button_down(PointerButton b) const { return down[static_cast<std::size_t>(b)]; }
  bool button_pressed(PointerButton b) const { return pressed[static_cast<std::size_t>(b)]; }
  bool button_released(PointerButton b) const { return released[static_cast<std::size_t>(b)]; }
};

struct InputState {
  RawInput raw;  // this frame's events, as given
  PointerState pointer;
  Rect screen_rect;  // points
  f32 pixels_per_point = 1;
  f64 time = 0;
  f32 unstable_dt = 1.0f / 60.0f;  // since the previous frame
  f32 stable_dt = 1.0f / 60.0f;    // the platform's prediction, steady
  Vec2 wheel_delta;
  std::set<Key> keys_down;
  std::vector<event::Key> key_events;
  std::string text;  // typed this frame
  Modifiers modifiers;
  bool focused = true;

  bool key_pressed(const Key& k) const;
  bool key_down(const Key& k) const { return keys_down.contains(k); }

  // The next frame's state from the previous one and new raw input (event
  // positions are in points: the platform layer divides by pixels per point).
  static InputState begin_frame(const InputState& previous, RawInput raw, f32 pixels_per_point);
};

}  // namespace wq::ui
