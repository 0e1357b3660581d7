#pragma once
// Focus groups: a run of widgets that the keyboard treats as one Tab stop. A
// row of choices, a strip of tiles or a stepper's two buttons open a group
// before drawing and close it afterwards; the widgets file themselves into the
// innermost open group through `paint_focus_ring`. At the close the group puts
// one widget into the frame's Tab order (the one last focused in it, else its
// preferred one, else its first) and moves the focus by this frame's arrow key.

#include <functional>
#include <span>
#include <string_view>
#include <utility>

#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/focus_keys.h"

namespace wq::ui {

inline constexpr usize FOCUS_GROUPS_REMEMBERED = 64;

// The group's id for a name or for a number (a ui's id, so the group follows
// the ui); the same key gives the same id every frame.
ui::Id focus_group_id(std::string_view name);
ui::Id focus_group_id(u64 number);

// Open a group (when focus keys are in use this frame); the id is for the close.
ui::Id focus_group_begin(ui::Context& ctx, std::string_view name);
ui::Id focus_group_frame(ui::Context& ctx, u64 number);
// Closes the innermost group when it is `group`: files its Tab stop and, when
// the focused widget is in it and an arrow was pressed, returns the neighbour
// the focus moves to (null: no move). A close of another id does nothing.
ui::Id focus_group_close(ui::Context& ctx, ui::Id group, ui::Id focused);
// The neighbour of entry `index` in the arrow's direction (0 down, 1 left,
// 2 right, 3 up): left and right in registration order with wrap-around, down
// and up to the nearest row by the centres, without wrap-around. Null: none.
ui::Id focus_arrow_target(std::span<const FocusEntry> entries, usize index, u8 arrow);
// Closes the group and moves the GUI's focus to the arrow's target.
void focus_keys_step(ui::Context& ctx, ui::Id group);

// A horizontal row as one group keyed by `number`.
ui::Response focus_row(ui::Ui& ui, u64 number, const std::function<void(ui::Ui&)>& contents);

// The minus and plus buttons of a stepper as one group keyed by the stepper's
// id. While the stepper is enabled a button whose step is impossible senses
// nothing.
struct StepperTargets {
  ui::Response minus;
  ui::Response plus;
};
StepperTargets stepper_targets(ui::Ui& ui, ui::Id slider, ui::Rect minus, ui::Rect plus, bool slider_enabled,
                               bool can_step_down, bool can_step_up, bool scaled, f32 scale, std::string_view label);

}  // namespace wq::ui
