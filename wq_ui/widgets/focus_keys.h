#pragma once
// Keyboard focus of the program's screens: the per-frame focus bookkeeping kept
// beside the GUI's own focus (the Tab order of the frame, the keyboard-mode
// flag, deferred stretches of the Tab order, the scripted records of the
// capture driver), the focus ring that every focusable widget paints, and the
// Tab step that the menu frame runs after its body.

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

struct FocusEntry {
  ui::Id widget;
  ui::Rect rect;
  bool preferred = false;
  friend bool operator==(const FocusEntry&, const FocusEntry&) = default;
};

struct FocusGroup {
  ui::Id id;
  std::vector<FocusEntry> entries;
};

using FocusScriptRecord = std::array<u8, 6>;

// Kept in the GUI's temporary memory under `focus_state_id()`.
struct FocusState {
  std::vector<ui::Id> order;                              // this frame's Tab order
  std::vector<FocusGroup> groups;                         // open focus groups, innermost last
  std::vector<std::pair<ui::Id, ui::Id>> remembered;      // (group, widget), oldest first, at most 64
  std::vector<FocusScriptRecord> script;                  // parked by the capture run
  std::optional<std::vector<ui::Id>> deferred;            // present while deferring: ids withheld from the order
  ui::Id pending;                                         // target of the latest keyboard move (null: none)
  bool keyboard_mode = false;
  bool enabled = false;   // focus keys are in use in this frame
  bool moved = false;     // a keyboard move already happened in this frame
  u8 tab = 2;             // the Tab key: 0 backward, 1 forward, 2 none
  u8 arrow = 255;         // 0 down, 1 left, 2 right, 3 up, 255 none
};

// The ids with repeats removed, each at its first place.
std::vector<ui::Id> unique_focus_ids(std::vector<ui::Id> ids);

ui::Id focus_state_id();
// Where the number of the frame in which the state was last prepared is kept.
ui::Id focus_frame_id();

// The focus keys of this frame's input events.
struct FocusKeys {
  u8 tab = 2;
  u8 mode_change = 2;  // 0 pointer used (mode off), 1 keyboard used (mode on), 2 no change
  u8 arrow = 255;
  friend bool operator==(FocusKeys, FocusKeys) = default;
};
FocusKeys focus_keys_read(const ui::Context& ctx, bool text_focus);
// A layer that takes the arrow keys itself (a card they scroll) holds them
// from the keyboard focus in this frame and the next: while it is drawn,
// `focus_keys_read` reads no arrow.
void hold_arrow_keys(ui::Context& ctx);

// Whether Left, Right, Enter and Escape were pressed in this frame (the keys of
// the culture choice screen and of the culture pager).
struct CultureKeys {
  bool left = false;
  bool right = false;
  bool enter = false;
  bool escape = false;
  friend bool operator==(CultureKeys, CultureKeys) = default;
};
CultureKeys culture_keys(const ui::Context& ctx);

// The culture pager's three: Left, Right and Enter pressed in this frame.
struct PagerKeys {
  bool left = false;
  bool right = false;
  bool enter = false;
  friend bool operator==(PagerKeys, PagerKeys) = default;
};
PagerKeys pager_keys(const ui::Context& ctx);

// Whether the primary button was pressed and released, and the secondary one
// pressed, in this frame (the in-match hand of culture cards reads them).
struct PointerClicks {
  bool primary_pressed = false;
  bool primary_released = false;
  bool secondary_pressed = false;
  friend bool operator==(PointerClicks, PointerClicks) = default;
};
PointerClicks pointer_clicks(const ui::Context& ctx);
void focus_state_reset(ui::Context& ctx, u64 frame, u8 tab, u8 mode_change, u8 arrow);
// The frame in which the state was last prepared.
std::optional<u64> focus_state_get(const ui::Context& ctx);
// Prepares the state once per frame (at the first focus call) and returns it.
FocusState& focus_state_prepare(ui::Context& ctx);

// The menu frame's start: focus keys are in use in this frame, and the GUI's
// own Tab moves are stopped for it.
void focus_keys_enable(ui::Context& ctx);
bool keyboard_mode_get(ui::Context& ctx);
// Files a focusable widget in the Tab order (or its group, or the deferred
// list); returns the keyboard mode.
bool focus_register(ui::Context& ctx, bool focusable, const ui::Response& response, ui::Rect rect, bool preferred);

// The ring around a focused widget: width 2 (2 x scale when scaled), lying
// outside `rect` grown by that width, corner radius `radius` + width.
struct FocusRing {
  ui::Rect rect;  // the widget's rectangle grown by the width
  u8 corner_radius = 0;
  f32 width = 2;
};
FocusRing focus_ring_geometry(ui::Rect rect, f32 radius, bool scaled, f32 scale);
inline constexpr ui::Color32 FOCUS_RING_COLOUR = ui::Color32::from_rgb(242, 244, 248);

// Every focusable widget calls this after drawing itself: registers it and,
// in keyboard mode, rings it while it has focus; a widget that a keyboard move
// just reached is scrolled into view once.
void paint_focus_ring(ui::Ui& ui, const ui::Response& response, ui::Rect rect, f32 radius, bool scaled, f32 scale,
                      std::string_view label, bool preferred);

void focus_defer_begin(ui::Context& ctx);
std::vector<ui::Id> focus_defer_end(ui::Context& ctx);
void focus_defer_append(ui::Context& ctx, const std::vector<ui::Id>& ids);
// Replaces the Tab order kept in the GUI's temporary memory (the focus record,
// made empty when there is none) with a copy of the ids.
void store_focus_targets(ui::Context& ctx, std::span<const ui::Id> ids);

void store_focus_list(ui::Context& ctx, std::vector<FocusScriptRecord> records);
// The capture run's records, put in once after its fonts: `store_focus_list`.
void set_focus_list(ui::Context& ctx, std::span<const FocusScriptRecord> entries);
std::vector<FocusScriptRecord> focus_keys_take_script(ui::Context& ctx);

// The Tab step of the menu frame: the target of this frame's Tab key over the
// frame's Tab order (no wrapping: past either end the focus is let go).
// Returns whether a step was taken and its target (null: none).
std::pair<bool, ui::Id> step_focus_order(ui::Context& ctx, ui::Id focused);
// Runs the Tab step after the menu frame's body and moves the GUI's focus.
void menu_focus_step(ui::Context& ctx);

// The GUI's keyboard focus moves to the widget, whatever held it before.
void request_widget_focus(ui::Context& ctx, ui::Id widget);
// The focus is cleared when the widget holds it; otherwise nothing changes.
void surrender_widget_focus(ui::Context& ctx, ui::Id widget);

}  // namespace wq::ui
