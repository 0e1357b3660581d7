#pragma once
// The culture sigil painter: each culture's sigil in a rectangle, from its
// built-in picture when one can be had, else from vector shapes (a pyramid
// under a sun, a hussar's wing, a mountain with a white cross, a column, an
// eagle, a red star) in the caller's colour, dropping fine details at small
// sizes. The vector sigil fills a square of the rectangle's width around its
// centre; the height is not used.

#include <vector>

#include "wq_ui/gui/shapes.h"

namespace wq::ui {

// The painting's fixed tones: the fine etched lines and the snow of the cross.
inline constexpr Color32 SIGIL_ETCH = Color32::from_rgba_premultiplied(15, 17, 24, 215);
inline constexpr Color32 SIGIL_SNOW = Color32::from_rgb(242, 244, 248);

// A feather from `anchor` to `tip` with half width `half_width`: the kite
// anchor, middle + n hw, tip, middle - n hw (n the unit normal).
std::vector<Pos2> sigil_feather(Pos2 anchor, Pos2 tip, f32 half_width);

// Appends the sigil of `culture` (1 Egypt, 2 Poland, 3 Switzerland, 4 Greece,
// 5 USA, 6 North Korea; anything else draws nothing) in `colour`
// (premultiplied) to the list, in painting order.
void paint_culture_sigil(std::vector<Shape>& shapes, Rect rect, u8 culture, Color32 colour);

}  // namespace wq::ui
