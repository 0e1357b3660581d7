#pragma once
// A vertical scroll area: its body is laid out at the area's width, shifted up
// by the scroll offset and clipped to the area; the wheel over the area
// scrolls it, and with touch so does a finger dragged over it, never past the
// content's ends. The offset is kept by id.

#include <functional>
#include <optional>

#include "wq_ui/gui/ui.h"

namespace wq::ui {

struct ScrollState {
  f32 offset = 0;
  f32 content_height = 0;  // the content's length along the area: its width in a horizontal area
};

// The offset kept within [0, content - view] (0 when the content fits or a value is not a number).
f32 clamp_scroll(f32 offset, f32 content_height, f32 view_height);

// The offset that brings a stretch of the content (its top and height, from
// the content's top) into a view of that height: at the view's top, centre or
// bottom, or with as little movement as needed without an alignment.
f32 scroll_offset_for(f32 offset, f32 top, f32 height, f32 view, std::optional<Align> align);

// Writes the HUD's scroll bar style into the ui's spacing, for the scroll
// areas opened under it: a floating bar 10 wide (2 while the pointer is away
// from it), a handle at least 12 long, margins 4 inside and 0 outside, in the
// text colour, at full opacity but 0.6 while the pointer is on it; `room` is
// kept beside the contents for it.
void themed_scroll_style(Ui& ui, f32 room);
// The room the themed bar keeps beside the contents: 10 × the touch scale
// with touch metrics stored, else 0.
f32 scroll_bar_room(const Ui& ui);

// Under a style with a scroll bar (`Spacing::scroll`) the area keeps the
// style's room for it beside the body and draws it over the body while the
// content does not fit.
// A scroll request made by the body (`Ui::scroll_to_rect`) moves the area on
// the next frame. Draws `body` inside `rect` (the parent's cursor moves past the rectangle);
// returns the state after this frame.
ScrollState vertical_scroll_area(Ui& parent, Rect rect, Id id, const std::function<void(Ui&)>& body);

// The handle of a vertical area's scroll bar, along its right edge: as long as
// the view's share of the content (at least 12 points) and as far down as the
// offset's share of the scrolled length; none when the content fits.
std::optional<Rect> scroll_handle_rect(Rect area, const ScrollState& state);
// The bar itself: its track and its handle, in the colour given, when the content does not fit.
void paint_scroll_bar(Ui& ui, Rect area, const ScrollState& state, Color32 colour);
// The same sideways, along the area's bottom edge (4 points high), for content
// `state.content_height` wide scrolled `state.offset` to the left.
std::optional<Rect> sideways_handle_rect(Rect area, const ScrollState& state);
void paint_sideways_scroll_bar(Ui& ui, Rect area, const ScrollState& state, Color32 colour);

// A vertical scroll area at the ui's cursor, `width` wide, as tall as its
// content measured the frame before but at most `max_height` (that on the
// first frame): a short body shrinks the area, a tall one scrolls in it.
ScrollState shrinking_scroll_area(Ui& ui, Id id, f32 width, f32 max_height, const std::function<void(Ui&)>& body);

// The same sideways: the body is laid out left to right at the area's height,
// shifted left by the offset and clipped to the area; a sideways wheel (or a
// plain one) over it and, with touch, a finger dragged across it scroll it.
ScrollState horizontal_scroll_area(Ui& parent, Rect rect, Id id, const std::function<void(Ui&)>& body);

}  // namespace wq::ui
