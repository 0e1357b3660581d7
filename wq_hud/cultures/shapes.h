#pragma once
// The geometry that the culture cards share: a polygon clipped to a rectangle
// (edge by edge), the outline of a rounded rectangle and of a panel with
// rounded top corners, the die of the Random card, and the perspective lean
// that turns a card's flat shapes into those of the leaning card, faded by an
// opacity. Pure computation in screen points (y down); nothing here fails.

#include <vector>

#include "wq_ui/gui/shapes.h"

namespace wq::hud {

// The four edges a polygon is clipped against, in the order they are applied:
// a point on an edge is inside, a coordinate that is not a number is outside.
// A crossing is asked only of a segment with one end inside.
bool inside_left(ui::Pos2 p, const ui::Rect& r);
bool inside_right(ui::Pos2 p, const ui::Rect& r);
bool inside_top(ui::Pos2 p, const ui::Rect& r);
bool inside_bottom(ui::Pos2 p, const ui::Rect& r);
ui::Pos2 cross_left(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r);
ui::Pos2 cross_right(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r);
ui::Pos2 cross_top(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r);
ui::Pos2 cross_bottom(ui::Pos2 a, ui::Pos2 b, const ui::Rect& r);

// The part of the polygon inside the rectangle (empty when none).
std::vector<ui::Pos2> clip_polygon_to_rect(const std::vector<ui::Pos2>& points, const ui::Rect& rect);
// 28 points clockwise from the right end of the top edge, or the four corners
// when the radius is under half a point.
std::vector<ui::Pos2> rounded_rect_polygon(const ui::Rect& rect, f32 radius);
// 16 points: the top corners rounded with seven points each, the bottom square.
std::vector<ui::Pos2> top_rounded_outline(const ui::Rect& rect, f32 radius);
// Appends the die showing five (a square outline and five pips), sized from
// the rectangle's width and centred on it.
void dice_face_shapes(std::vector<ui::Shape>& shapes, const ui::Rect& rect, ui::Color32 colour);

// The pose of a leaning card: pivot, screen shift after the projection, lean
// about the horizontal (pitch) and vertical (yaw) lines through the pivot, turn
// in the screen plane (roll), all in radians, and the eye's distance in points.
struct CardTilt {
  ui::Pos2 pivot;
  ui::Vec2 offset;
  f32 pitch = 0;
  f32 yaw = 0;
  f32 roll = 0;
  f32 viewer_distance = 1000;
};

ui::Pos2 tilt_point(ui::Pos2 p, const CardTilt& tilt);
// A colour at the opacity: unchanged at 0.999 or more.
ui::Color32 tilt_fade(ui::Color32 c, f32 opacity);
// One shape as it looks on the leaning card, appended to `out`.
void tilt_shape(ui::Shape shape, const CardTilt& tilt, f32 opacity, std::vector<ui::Shape>& out);
// Every shape of the list as it looks on the leaning card.
std::vector<ui::Shape> tilt_shapes(std::vector<ui::Shape> shapes, const CardTilt& tilt, f32 opacity);

}  // namespace wq::hud
