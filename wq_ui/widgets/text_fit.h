#pragma once
// Fitting texts into fixed boxes: shrinking half a point at a time to a floor,
// from the display to the body font, then cutting before an ellipsis "…"
// (keeping a trailing parenthesised note); the most balanced split of a
// " · "-joined line over two lines; numbers measured with their digits as 0;
// and the trimmed number print of cards.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_ui/gui/context.h"

namespace wq::ui {

inline constexpr std::string_view ELLIPSIS = "\u2026";
inline constexpr std::string_view DOT_SEPARATOR = " \u00B7 ";

// One short text of a piece list, with an optional colour.
struct TextPiece {
  std::string text;
  std::optional<ui::Color32> colour;
  friend bool operator==(const TextPiece&, const TextPiece&) = default;
};

// The text on one line in the display font (from `start` down to
// `display_floor`) when `display_first`, then the body font (down to
// `body_floor`), in half-point steps; when nothing fits, the body floor with
// characters cut before "…".
std::shared_ptr<const ui::Galley> fit_text_to_width(ui::Context& ctx, std::string_view text, f32 start, f32 display_floor,
                                                    f32 body_floor, f32 max_width, bool display_first, ui::Color32 colour);
// The body font from `start` down to `floor`, then cut before "…", keeping a
// trailing " (…)" note whole.
std::shared_ptr<const ui::Galley> fit_body_text(ui::Context& ctx, std::string_view text, f32 max_width, f32 start, f32 floor,
                                                ui::Color32 colour);
// One row of the text, cut anywhere with "…" past the width.
std::shared_ptr<const ui::Galley> elided_line_galley(ui::Context& ctx, std::string_view text, const ui::FontId& font, f32 max_width);
// The width of the text laid out without wrapping.
f32 text_width(ui::Context& ctx, const ui::FontId& font, ui::Color32 colour, std::string_view text);

// A split of a piece list into two " · "-joined lines.
struct DotSplit {
  std::string first_line;
  std::string second_line;
  std::size_t point = 0;  // pieces before it go on the first line
  friend bool operator==(const DotSplit&, const DotSplit&) = default;
};
// The first split point in [first, last] at which both lines fit.
std::optional<DotSplit> first_dot_split(ui::Context& ctx, const std::vector<TextPiece>& pieces, std::size_t first, std::size_t last,
                                        const ui::FontId& font, ui::Color32 colour, f32 max_width);
// From the first fit on, the point whose wider line is narrowest (later points win ties).
std::optional<DotSplit> best_dot_split(ui::Context& ctx, const std::vector<TextPiece>& pieces, std::size_t first, std::size_t last,
                                       const ui::FontId& font, ui::Color32 colour, f32 max_width);

// Whole numbers (within 1e-9) without decimals ("3"), else two decimals with trailing
// zeros and point removed: "2.5", "12.3", "-0.75".
std::string format_trimmed_number(f64 value);
// Appends the text with every ASCII digit replaced by "0".
void for_each_text_char(std::string_view text, std::string& out);
std::vector<TextPiece> zero_digit_pieces(const std::vector<TextPiece>& pieces);


}  // namespace wq::ui
