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

// Which edge of a band carries the colour of an edge fade.
enum class FadeSide : u8 { Left = 0, Right = 1, Top = 2, Bottom = 3 };
// The band as one mesh of four corners (top left, top right, bottom left,
// bottom right) and two triangles: the two corners on `side` in the colour, the
// other two fully transparent, so the colour fades to nothing across it.
Shape edge_fade_shape(Rect rect, FadeSide side, Color32 colour);
// The same by an edge code: 0 left, 1 right, 2 top, 3 (and above) bottom.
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
