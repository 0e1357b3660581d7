#pragma once
// The themed slider: a whole number inside a closed range, edited by a minus
// and a plus step button (repeating while held) and a track with a gold fill
// and a round knob, the value with its unit at the right end.

#include <optional>
#include <string_view>
#include <utility>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

struct SliderSpec {
  std::optional<f32> scale;  // present: sized for touch
  std::string_view label;    // part of the slider's id
  std::string_view unit;     // right after the value, may be empty
  u32 min = 0;
  u32 max = 0;
  u32 step = 1;
};

// The two step buttons claimed at their squares under the slider's id
// ("minus", "plus") as one keyboard focus group with their focus rings; a
// button that cannot step senses only hover while the slider is enabled.
// Their responses, minus first.
std::pair<Response, Response> step_buttons(Ui& ui, Id slider, Rect minus, Rect plus, bool enabled, bool can_step_down,
                                          bool can_step_up, bool touch, f32 scale, std::string_view label);
// One step button's face, the face of every plus and minus stepper: its fill
// by state, the border (light while hovered), and a minus or plus sign whose
// arms are 0.2 of the height (rounded) from the centre, dim when it cannot step.
void paint_step_button(Painter& painter, Rect rect, bool minus, bool can_step, bool hovered);

// The slider over the ui's available width (at least 164; 204 x scale on
// touch), 40 high (48 x scale on touch). `value` is clamped into the range;
// the response is marked changed when the value differs from the one given in.
// A minimum above the maximum is a broken invariant of the caller.
Response themed_slider(Ui& ui, u32& value, const SliderSpec& spec);

}  // namespace wq::ui
