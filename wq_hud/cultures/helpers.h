#pragma once
// Small drawing helpers of the culture screens and the campaign page: a card's
// text block, a bullet item that stops once the space runs out, the title of a
// culture's special card, a centred line and the screen's back button. They
// keep nothing between frames.

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/fonts.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Context;
class Galley;
class Painter;
class Ui;
struct Response;
}  // namespace wq::ui

namespace wq::hud {

// What a card text block is built from.
struct CardTextInput {
  std::optional<std::string> heading;
  std::string name;
  bool sub_line = false;  // with a heading: the name under it, small, in the accent
  ui::Color32 accent;
  std::string note;
  std::string footer;
};
struct CardTextLine {
  std::shared_ptr<const ui::Galley> galley;
  ui::Color32 colour;
};
// The block in order: the name big (or the heading with the name small under
// it), then the note and the footer when they are not empty.
std::vector<CardTextLine> culture_card_text(ui::Context& ctx, const CardTextInput& in, f32 wrap_width);

// One list of bullet items, filled in order: items stop for good at the first
// that would reach past `bottom`.
struct BulletList {
  ui::Context& ctx;
  std::vector<ui::Shape>& shapes;
  f32 right = 0;   // the width from `left` that the glyph and text share
  f32 glyph = 12;  // the glyph's side
  f32 unit = 1;    // spacing unit
  ui::FontId font;
  f32 gap = 0;     // extra row gap, half of it under each item
  f32 bottom = std::numeric_limits<f32>::infinity();
  f32 left = 0;
  f32 offset = 0;
  f32 y = 0;
  bool overflow = false;
};
void push_bullet_item(BulletList& list, u8 glyph, std::string_view text, ui::Color32 text_colour,
                      ui::Color32 glyph_colour);

// The special card's name of a culture index 0 to 5 laid out in at most three
// rows, cut with "…"; none for another index.
std::shared_ptr<const ui::Galley> heritage_title_galley(ui::Context& ctx, usize culture_index, f32 font_size,
                                                        ui::Rect header, f32 unit);

// One line in the display font, centred on x with its top at y; nothing when empty.
void paint_centred_line(ui::Painter& painter, f32 x, f32 y, std::string_view text, f32 font_size);

// "Back"; or, timed, "Skip" before a take and "Chosen" (muted) after. A click
// sets `leave`.
std::string_view culture_back_label(bool timed, bool chosen);
ui::Response culture_back_button(ui::Ui& ui, bool timed, bool chosen, bool& leave);
// The button in a row as wide as the space, left to right unless the
// enclosing layout prefers the other way; the button's response.
ui::Response culture_back_row(ui::Ui& ui, bool timed, bool chosen, bool& leave);

}  // namespace wq::hud
