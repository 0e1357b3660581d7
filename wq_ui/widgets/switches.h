#pragma once
// The on/off switch of the option rows: the painted switch itself (track, knob,
// the padlock of a locked one), its report to the widget-info log as a
// checkbox, and the labelled switch row that flips a bound value.

#include <optional>
#include <string_view>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

// How a switch takes input: Normal flips, Dimmed shows its value but cannot be
// flipped (grey label), Locked cannot be flipped and is drawn off with a padlock.
enum class SwitchMode : u8 { Normal = 0, Dimmed = 1, Locked = 2 };

inline constexpr Color32 SWITCH_TRACK_LIT = Color32::from_rgb(255, 205, 82);
inline constexpr Color32 SWITCH_TRACK_DARK = Color32::from_rgb(20, 24, 34);
inline constexpr Color32 SWITCH_KNOB_LIT = Color32::from_rgb(18, 20, 28);
inline constexpr Color32 SWITCH_KNOB_DARK = Color32::from_rgb(132, 142, 166);
inline constexpr Color32 SWITCH_OUTLINE_HOVER = Color32::from_rgb(196, 204, 222);
inline constexpr Color32 SWITCH_OUTLINE = Color32::from_rgb(58, 68, 92);

// Paints one switch into `rect`; returns the right edge of what it painted
// (the track's, or the padlock's when locked).
f32 icon_toggle(Painter& painter, Rect rect, bool on, SwitchMode mode, bool hovered, bool touch, f32 scale);

// Reports a switch to the widget-info log as a checkbox.
void settings_control(const Response& response, bool enabled, bool selected, std::string_view label);

// The labelled switch's states: Active flips, Disabled and Locked do not.
enum class SwitchState : u8 { Active = 0, Disabled = 1, Locked = 2 };

// A 34 x 18 switch at the row's left and the label 10 to its right; flips
// `value` when clicked while Active (the response is then marked changed). The
// row is 44 high under the touch metrics, else 24.
Response labelled_switch(Ui& ui, bool& value, std::string_view label, f32 font_size, Color32 colour, SwitchState state);

}  // namespace wq::ui
