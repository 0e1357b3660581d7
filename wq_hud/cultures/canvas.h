#pragma once
// The art canvas of the culture cards: a scene is drawn in its own art space of
// 120 x 100 units (x right, y down, y = 100 the card's bottom edge) and lands
// on screen at origin + point x scale, clipped to the card's art rectangle.
// The operations keep no state and read no clock.

#include <vector>

#include "wq_ui/gui/shapes.h"

namespace wq::hud {

struct ArtCanvas {
  std::vector<ui::Shape>& shapes;  // every operation appends here
  ui::Rect clip;                   // the card's art rectangle, screen points
  ui::Pos2 origin;                 // where art (0, 0) lands
  f32 corner_radius = 0;           // rounds the panel's top corners
  f32 scale = 1;                   // points per art unit, at least 0.01

  // The art frame placed in the rectangle: as wide as the card, or 12 per cent
  // taller than it, centred, its bottom on the card's bottom edge.
  static ArtCanvas place(std::vector<ui::Shape>& shapes, const ui::Rect& rect, f32 corner_radius);

  ui::Pos2 at(ui::Pos2 p) const { return {origin.x + p.x * scale, origin.y + p.y * scale}; }

  // The whole panel filled from `top` at the clip's top edge to `bottom` at the
  // horizon: always a scene's first layer.
  void art_sky(f32 horizon_y, ui::Color32 top, ui::Color32 bottom);
  void art_circle(f32 cx, f32 cy, f32 r, ui::Color32 colour);
  void art_polygon(const std::vector<ui::Pos2>& points, ui::Color32 colour);
  // From art height y down to the clip's bottom, across the clip's full width.
  void art_band(f32 y, ui::Color32 colour);
  // At least 0.8 points wide, cut to the clip shrunk by half the width.
  void art_segment(ui::Pos2 from, ui::Pos2 to, f32 width, ui::Color32 colour);
  // The five-pointed star centred at art (33, 42).
  void art_star(f32 r, ui::Color32 colour);
  // An axis-aligned rectangle of art space, by its corners.
  void art_rect(f32 x0, f32 y0, f32 x1, f32 y1, ui::Color32 colour);
};

}  // namespace wq::hud
