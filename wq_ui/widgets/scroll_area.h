#pragma once
// A vertical scroll area: its body is laid out at the area's width, shifted up
// by the scroll offset and clipped to the area; the wheel over the area
// scrolls it, never past the content's ends. The offset is kept by id.

#include <functional>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

struct ScrollState {
  f32 offset = 0;
  f32 content_height = 0;
};

// Points a wheel line scrolls.
inline constexpr f32 SCROLL_LINE = 40;

// The offset kept within [0, content - view] (0 when the content fits or a value is not a number).
f32 clamp_scroll(f32 offset, f32 content_height, f32 view_height);

// Draws `body` inside `rect` (the parent's cursor moves past the rectangle);
// returns the state after this frame.
ScrollState vertical_scroll_area(Ui& parent, Rect rect, Id id, const std::function<void(Ui&)>& body);

}  // namespace wq::ui
