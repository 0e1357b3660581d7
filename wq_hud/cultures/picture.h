#pragma once
// The picture band across the top of a culture card: the culture's art (or,
// for the Random card, a "?" emblem over a lattice), a few animated particles
// that give each culture its own motion, and a thin rule along the bottom. A
// pure function of its arguments, the animation time included.

#include <array>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct CardFaceStyle;

struct CardPictureAnim {
  f64 time = 0;
  f32 corner_radius = 0;
  f32 highlight = 0;
};

// Particle i's four numbers in [0, 1].
std::array<f32, 4> particle_numbers(u32 i);
u32 particle_hash(u32 input);

// Culture 1 to 6 paints that culture, 255 the Random card, 0 the plain card
// with the Random card's twinkles.
void paint_card_picture(std::vector<ui::Shape>& shapes, ui::Context& ctx, ui::Rect band, u8 culture,
                        const CardFaceStyle& style, const CardPictureAnim& anim);

}  // namespace wq::hud
