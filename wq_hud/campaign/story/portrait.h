#pragma once
// The cast's portraits: a bust on a small rounded card in the character's own
// colour, breathing and blinking on the caller's clock. `portrait_shapes`
// builds the shape list; `paint_cast_portrait` puts one portrait on screen,
// square, clipped, framed and ringed while its speaker talks.
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::story {

// What a caller tells a portrait. `level` and `medals` dress the Marshal;
// `mood` 0..3 is neutral, smiling, startled, sad; `highlight` rings the
// portrait (read only by `paint_cast_portrait`).
struct PortraitPose {
  f64 time = 0;
  u32 medals = 0;
  u32 level = 0;
  u8 mood = 0;
  u8 highlight = 0;
};

// The figure painters' working record. Portrait units are fractions of the
// rectangle's width `unit`; a point (u, v) lands at origin + unit·(u, v + breath).
struct PortraitCanvas {
  std::vector<ui::Shape> shapes;
  ui::Pos2 origin;
  f32 unit = 0;
  f32 breath = 0;

  ui::Pos2 at(f32 u, f32 v) const { return {origin.x + u * unit, origin.y + (v + breath) * unit}; }
  // A line of `k` units: never thinner than 0.8 points.
  f32 width(f32 k) const;
};

// The face helpers. Positions and sizes are in portrait units; each appends to
// the canvas, the left eye, brow and mark first.
void portrait_eyes(PortraitCanvas& c, f32 x, f32 y, f32 spacing, f32 size, u8 mood, bool closed);
void portrait_brows(PortraitCanvas& c, f32 x, f32 y, f32 spacing, f32 length, u8 mood, ui::Color32 colour, f32 width);
void portrait_mouth(PortraitCanvas& c, f32 x, f32 y, f32 width, u8 mood, ui::Color32 colour);
void portrait_marks(PortraitCanvas& c, f32 x, f32 y, f32 half_width, f32 half_height, u8 mood);
// The colour's red, green and blue times `factor` (rounded, clamped), at the
// input's alpha, premultiplied again.
ui::Color32 scale_rgb(ui::Color32 colour, f32 factor);

// The id's phase in [0, 4): the cast breathe and blink out of step.
f32 portrait_phase(std::string_view id);
// The breathing offset in portrait units at a time.
f32 portrait_breath(f32 phase, f32 time);
// Closed for 0.13 s in every 4.1 s.
bool portrait_blinks(f32 phase, f32 time);
// The card's top and bottom colours for a cast colour.
ui::Color32 portrait_card_top(ui::Color32 colour);
ui::Color32 portrait_card_bottom(ui::Color32 colour);

// The card, the figure of the id and the four corner masks. An id outside the
// cast (compared exactly) draws the card and the masks only.
std::vector<ui::Shape> portrait_shapes(ui::Painter& painter, ui::Rect rect, std::string_view id, ui::Color32 colour,
                                       const PortraitPose& pose);

// Exactly one of the twelve cast ids, byte for byte.
bool is_cast_id(std::string_view id);
// The portrait on the rectangle's centred square, clipped to it, framed in the
// colour; ringed in pulsing amber while `highlight` is set.
void paint_cast_portrait(ui::Painter& painter, ui::Rect rect, std::string_view id, ui::Color32 colour,
                         const PortraitPose& pose);
// The ring's opacity byte at a time: 150..250, 200 at time 0.
u8 portrait_ring_alpha(f64 time);

}  // namespace wq::hud::story
