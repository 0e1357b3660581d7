#pragma once
// The quiet sounds the interface makes for what changes on screen: a screen or
// page opening or closing, a selection or panel appearing or changing, a tool
// armed or put away, the pause toggled, a slider passing a tenth, the sound
// coming back on, a refusal. Each frame's snapshot of the interface's state is
// compared with the one kept from the frame before. And the sounds of what the
// pointer presses: a button's tap, a checkbox's toggle, a tab, a slider's
// notch, a press on a disabled widget.

#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_app/window/sound.h"
#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/id.h"

namespace wq::ui {
class Context;
struct InputState;
struct OutputEvent;
}  // namespace wq::ui

namespace wq::app {

// The interface cue kinds these comparisons make (the synthesiser's names).
namespace ui_cue {
inline constexpr u8 TAP = 1, BACK = 2, TAB = 3, TOGGLE = 4, NOTCH = 5, SELECT = 6, REFUSE = 8, OPEN = 9, CLOSE = 10;
}

inline constexpr u8 NO_SCREEN = 255;
inline constexpr u8 NO_SELECTION = 255;

// What the frame shows of the interface this frame.
struct UiSoundState {
  bool tool_armed = false;
  u64 tool_id = 0;  // the armed tool's identity
  // The selection or open panel: kind 1 a selected thing (by `selection_value`),
  // 2 and 3 panels (by `selection_sub`); other kinds compare equal.
  u8 selection_kind = NO_SELECTION;
  u8 selection_sub = 0;
  u64 selection_value = 0;
  std::array<f32, 2> sliders{0, 0};
  // 0 the front end (with its page), 1 a HUD panel (with its number), 2 the
  // in-match menu, 3 the culture choice; pages count on screens 0 and 1 only.
  u8 screen = NO_SCREEN;
  u8 page = 0;
  bool in_match = false;     // a match is on and the menu is not over it
  bool quiet_disarm = false;  // the tool went away because an order was given
  bool paused = false;
  bool menu = false;
  bool muted = false;
  bool refusal = false;  // something the player tried was refused this frame
};

// The snapshot kept from the last frame and what the comparison remembers.
struct UiSoundMemory {
  UiSoundState last;
  std::optional<std::pair<u8, u8>> before;  // the screen and page shown before the last change
  bool match_seen = false;
  bool sliders_known = false;
  std::array<i64, 2> tenths{0, 0};
  bool toggle_pending = false;  // "toggle on" owed for the sound coming back
};

// The cues of the changes from the stored state to `now` (origin 1, pan 0); the
// stored state takes the new values. With `enabled` off: nothing, and the
// stored state stays.
std::vector<QueuedCue> ui_state_cues(UiSoundMemory& memory, const UiSoundState& now, bool enabled);

// (kind, argument) pairs as queued cues of pan 0 and origin 1.
std::vector<QueuedCue> cue_records(const std::vector<std::pair<u8, u8>>& cues);

// ---- the pointer's cues

// What the pointer's cues remember between frames: where the pointer last
// interacted, the rectangle of a disabled widget it went down on, and the last
// value of each slider by its label.
struct PointerSoundState {
  std::optional<ui::Pos2> last_pointer;
  std::optional<ui::Rect> pressed_disabled;
  std::map<std::string, f64> slider_values;
};

// The cues of the frame's pointer presses and releases and of the interface's
// output events (origin 2, panned by the widget's place across the screen).
// Called after the interface pass, with that pass's events.
std::vector<QueuedCue> pointer_cues(const ui::Context& ctx, ui::Rect screen, std::span<const ui::OutputEvent> events,
                                    PointerSoundState& state);

// The frame's primary-button press and release, and where the pointer
// interacted (kept through the frame in which it leaves).
struct PointerInput {
  bool pressed = false;
  bool released = false;
  std::optional<ui::Pos2> at;
};
PointerInput read_pointer_input(const ui::InputState& input);
// Whether a button is down, a touch is on the screen or the wheel turned.
bool pointer_active(const ui::InputState& input);

// Widgets that play a sound of their own list their ids for the pass; the
// pointer's cues leave them quiet. The window clears the list before each pass.
void mark_own_sound(ui::Context& ctx, ui::Id id);
bool has_own_sound(const ui::Context& ctx, ui::Id id);
void clear_own_sound(ui::Context& ctx);

}  // namespace wq::app
