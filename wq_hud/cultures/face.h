#pragma once
// The text face of a culture card (under its picture band): the name, tag line
// and motto, the boxed item with its charge pips and the rows of the passive,
// the unique, the weakness and the research; the card's caption, the rows of
// the choice screen's rules panel, the small row glyphs, the no-break gluing of
// numbers to their units and the three text-layout helpers that these use
// (the rules panel's rows are the choice screen's, screens/culture_rules_panel.h).
// Everything draws into a list of shapes and keeps nothing between frames.

#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/shapes.h"

namespace wq::ui {
class Context;
struct Galley;
struct FontId;
}  // namespace wq::ui

namespace wq::hud {

inline constexpr ui::Color32 FACE_WHITE = ui::Color32::from_rgb(242, 244, 248);

// A text size that follows a card's animated scale, to the half point: the
// font cache bakes each size it meets, and a lifting card would otherwise ask
// for a new one every frame.
f32 animated_font_size(f32 size);

// 30% of the text colour over 70% of the footer's blue grey.
ui::Color32 face_soft_colour(ui::Color32 text);

struct CardFaceStyle {
  f32 unit = 1;
  f32 title_scale = 1;
  f32 spread = 0;
  f32 limit = std::numeric_limits<f32>::infinity();
  ui::Color32 accent;
  ui::Color32 text_colour;
};

struct CardFaceTexts {
  std::string item_title;
  std::string item_body;
  std::string passive;
  std::string unique;
  std::string unique_note;
  std::string weakness;
  std::string research;
  bool is_culture = false;
  u8 start_charges = 0;
  u8 max_charges = 0;
};

struct CultureInfoRow {
  std::string_view label;
  u8 glyph = 0;
  std::string text;
  friend bool operator==(const CultureInfoRow&, const CultureInfoRow&) = default;
};

// ("Random", "Let the dice choose") for the Random card, else the record's
// name and motto; a culture without a record stops the program.
std::pair<std::string, std::string> culture_card_caption(u8 culture);
// The caption title of each card of the list, in order.
std::vector<std::string> culture_caption_titles(const std::vector<u8>& cultures);
CardFaceTexts card_face_texts(u8 culture);

// Kinds: 0 shield, 1 star, 2 downward triangle, 3 ringed dot, 4 flask; any
// other kind draws the triangle.
void paint_glyph(std::vector<ui::Shape>& shapes, ui::Rect rect, u8 kind, ui::Color32 colour);

// A space between a digit and a lone unit ("%", "s", "x") becomes U+00A0.
std::string glue_number_units(std::string_view text);

std::shared_ptr<const ui::Galley> layout_line_galley(ui::Context& ctx, std::string text, ui::FontId font,
                                                     ui::Color32 colour);
std::shared_ptr<const ui::Galley> layout_text_galley(ui::Context& ctx, std::string text, ui::FontId font,
                                                     ui::Color32 colour, f32 wrap_width);
// Each line centred on x = 0: placed at a point, it centres on that point.
std::shared_ptr<const ui::Galley> layout_centred_galley(ui::Context& ctx, std::string text, ui::FontId font,
                                                        ui::Color32 colour, f32 wrap_width);

struct CardFaceEnd {
  f32 content_bottom = 0;  // where the content ends, less half the spread
  f32 cut = 0;             // 0 when everything from the item box down was drawn
};
// The face under the picture band of the card rectangle.
CardFaceEnd paint_card_face(std::vector<ui::Shape>& shapes, ui::Context& ctx, ui::Rect card, const CardFaceStyle& style,
                            u8 culture);

}  // namespace wq::hud
