#pragma once
// Paint primitives and colour helpers shared by the icon, sigil and scene
// painters: premultiplied colour at an opacity, colour blends, a vertical
// gradient fill, the five-pointed star, and the icon painter's shape builders.

#include <vector>

#include "wq_ui/gui/shapes.h"

namespace wq::ui {

// The colour at an opacity and the colour blend live beside the colour itself, so the
// world view below the toolkit blends with the same routine.
using wq::lerp_colour;
using wq::rgba_premultiplied;

// A convex outline filled with a colour running from `top_colour` at `top` to
// `bottom_colour` at `bottom`, as one mesh shape (a fan around the first point).
ui::Shape gradient_polygon_mesh(const std::vector<ui::Pos2>& points, f32 top, f32 bottom, ui::Color32 top_colour,
                                ui::Color32 bottom_colour);

// The five-pointed star as six convex pieces: the inner pentagon, then the five
// tip triangles from the top one clockwise.
std::vector<std::vector<ui::Pos2>> star_polygons(f32 cx, f32 cy, f32 r);

// The icon being drawn: origin and scale map icon units to points; base and the
// two axes span a local frame in icon units.
struct IconFrame {
  f32 ox = 0, oy = 0, s = 1;
  f32 bx = 0, by = 0;
  f32 ux = 1, uy = 0;
  f32 vx = 0, vy = 1;
};

// The parallelogram spanned by the frame's axes over the two ranges, filled.
ui::Shape frame_quad(const IconFrame& frame, ui::Color32 colour, f32 u_start, f32 u_end, f32 v_start, f32 v_end);

// The icon shape list, painted in append order.
using IconShapes = std::vector<ui::Shape>;
void push_line(IconShapes& shapes, ui::Pos2 a, ui::Pos2 b, ui::Stroke stroke);
void push_disc(IconShapes& shapes, f32 cx, f32 cy, f32 radius, ui::Color32 fill);
void push_circle_outline(IconShapes& shapes, f32 cx, f32 cy, f32 radius, ui::Stroke stroke);

}  // namespace wq::ui
