#pragma once
// The art panel of a culture card: the culture's picture when one can be
// shown, else its vector scene (a dark gradient for the card without a
// culture), and an optional highlight veil over the whole panel.

#include <vector>

#include "wq_ui/gui/shapes.h"

namespace wq::hud {

// Paints the panel into `rect` (its top corners rounded by `corner_radius`);
// `highlight` is the veil's strength, 0 for none. Appends to `shapes`.
void paint_culture_art(std::vector<ui::Shape>& shapes, ui::Rect rect, u8 culture, f32 corner_radius, f32 highlight);

}  // namespace wq::hud
