#pragma once
// The panel look painted into a known rectangle (fill, inner border, the sheen
// strip along the top), and the fades at the edges of a scrolled view that
// show there is more above or below.

#include <optional>

#include "wq_ui/gui/painter.h"
#include "wq_ui/widgets/panels.h"

namespace wq::ui {

// Fill, then border inside the edge, then (with the sheen on) the strip along
// the top edge inset by the corner radius.
void paint_panel_box(const BoxStyle& style, Painter& painter, Rect rect);

// The rectangle as a mesh whose colour fades from one edge (0 left, 1 right,
// 2 top, 3 bottom) to nothing at the opposite one.
Shape gradient_rect_mesh(Rect rect, u8 edge, Color32 colour);

// What a scroll area showed: its visible rectangle, its content's height and
// how far the content is scrolled up.
struct ScrollView {
  Rect viewport;
  f32 content_height = 0;
  f32 offset = 0;
};
// The fade bands (24 points, times the scale when given) at the edges beyond
// which content is hidden; the content height hidden below, never negative.
f32 paint_scroll_fades(Painter& painter, const ScrollView& view, Color32 colour, std::optional<f32> scale = std::nullopt);

}  // namespace wq::ui
