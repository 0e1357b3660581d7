#pragma once
// What the story cards' illustrations share: colours given premultiplied and
// faded by the card's opacity, texts shrunk to their boxes in the serif or the
// display face, and blocks placed by their centre line or their edges.

#include <memory>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/geometry.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {
class Painter;
}

namespace wq::hud::story {

// A colour of the scenes' palette (premultiplied bytes at full opacity), faded.
ui::Color32 scene_colour(u8 r, u8 g, u8 b, u8 a, f32 opacity);

// The text's face in a card: the serif family or the display font.
enum class CardFace : u8 { Serif, Display };

struct CardText {
  std::string_view text;
  CardFace face = CardFace::Serif;
  ui::Color32 colour;
  bool italics = false;
  bool centred = true;
  f32 letter_spacing = 0;
};

// Lays the text out from `start` down to `floor` (by 0.93) until its block is
// at most `box_height` tall; the last layout.
std::shared_ptr<const ui::Galley> fit_card_text(ui::Painter& p, const CardText& t, f32 start, f32 floor, f32 wrap,
                                                f32 box_height);
// One layout at one size, no shrinking.
std::shared_ptr<const ui::Galley> card_text_at(ui::Painter& p, const CardText& t, f32 size, f32 wrap);
// A laid-out block with its lines centred on `cx` and its top at `top`; a
// block without text paints nothing.
void paint_centred_block(ui::Painter& p, const std::shared_ptr<const ui::Galley>& g, f32 cx, f32 top);
// A block with its left (right) edge at x, centred vertically on `mid`.
void paint_block_left(ui::Painter& p, const std::shared_ptr<const ui::Galley>& g, f32 left, f32 mid);
void paint_block_right(ui::Painter& p, const std::shared_ptr<const ui::Galley>& g, f32 right, f32 mid);

}  // namespace wq::hud::story
