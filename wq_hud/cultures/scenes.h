#pragma once
// The six culture scenes drawn from vectors on the art canvas, and the two
// figures that only the Egypt and Poland scenes use: the tower crane and the
// winged hussar on horseback.

#include "wq_hud/cultures/canvas.h"

namespace wq::hud {

// A tower crane: mast at x standing on art height 80, jib's upper edge at y,
// jibs of length c to the left and d to the right.
void paint_crane(ArtCanvas& canvas, f32 x, f32 y, f32 c, f32 d);
// A winged hussar at the ground point (x, y), figure scale f; the detailed one
// adds the ear, the crest, the pennant and two feathers.
void paint_hussar(ArtCanvas& canvas, f32 x, f32 y, f32 f, ui::Color32 dark, ui::Color32 light, bool detailed);

// The leaf shape A, M + w n, B, M - w n (M the middle of A and B, n normal to it).
void art_kite(ArtCanvas& canvas, ui::Pos2 a, ui::Pos2 b, f32 half_width, ui::Color32 colour);

// The scene of culture 1 to 6; nothing for any other id.
void paint_culture_scene(ArtCanvas& canvas, u8 culture);

}  // namespace wq::hud
