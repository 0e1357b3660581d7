#pragma once
// Small controls of the HUD's panels: the round toggle of the clock (pause and
// speeds), the share meter of the dock and the pill switch.

#include <optional>
#include <string_view>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

// A circle of the diameter (at least the metrics' button height, 28 without
// metrics), the label in the body font at 13; gold rim and label while lit.
Response circle_toggle_button(Ui& ui, std::string_view label, bool lit, f32 diameter);

// The value of a share meter after a pointer at `drag` over the meter `rect`
// with the pointer down: the pointer's horizontal fraction, clamped to
// [minimum, 1], when it lies across the meter and at most 4 above or below it;
// none otherwise.
std::optional<f32> ratio_at(Rect rect, std::optional<Pos2> drag, bool down, f32 minimum);

// A meter of the share with its label and the share in whole percent. While the
// drag position lies on the meter and the pointer is down the share follows it;
// the value is written and true returned only when it moved by more than 0.004.
bool ratio_slider(Ui& ui, std::optional<Pos2> drag, bool phone, f32& value, f32 minimum, Color32 colour,
                  std::string_view label, std::string_view hover, Vec2 size, bool marker);

// Whether a meter's new value is far enough from the old one to count.
bool ratio_moved(f32 before, f32 after);

// A pill that flips the bound value when clicked; the response is marked
// changed in that frame. Style 0 plain, 1 lit.
Response pill_button(Ui& ui, bool& value, std::string_view label, f32 font_size, Color32 text, u8 style);

}  // namespace wq::ui
