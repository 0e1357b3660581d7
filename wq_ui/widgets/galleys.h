#pragma once
// Texts laid out to fit a room: the first of several wordings (longest first)
// that fits a width and a number of rows, optionally breaking only at " · ";
// wrapped texts cut with "…"; and a map's name fitted under its tile. They lay
// out and measure; they draw nothing.

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_ui/gui/context.h"
#include "wq_ui/gui/text.h"

namespace wq::ui {

using GalleyRef = std::shared_ptr<const Galley>;

// The galley of the first wording that fits `width` (below 1 counts as 1) in
// at most `most_rows` rows; null when none does. With `dot_breaks` a wording
// breaks only between its " · " pieces (two lines balanced when two rows are
// allowed); a wording with line breaks keeps them.
GalleyRef first_fitting_galley(Context& ctx, std::span<const std::string> wordings, const FontId& font, Color32 colour,
                               f32 width, usize most_rows, bool dot_breaks,
                               std::optional<f32> line_height = std::nullopt);
// The same, never null: the last wording forced into the room, cut with "…".
GalleyRef dot_line_galley(Context& ctx, std::span<const std::string> wordings, const FontId& font, Color32 colour,
                          f32 width, usize most_rows, bool dot_breaks, std::optional<f32> line_height = std::nullopt);
// The text in the body font at `size`, wrapped at word boundaries, cut with "…"
// after `most_rows` rows; left-aligned, or every row centred on the origin.
GalleyRef wrapped_galley(Context& ctx, std::string_view text, f32 size, Color32 colour, f32 wrap_width, usize most_rows);
GalleyRef centred_wrapped_galley(Context& ctx, std::string_view text, f32 size, Color32 colour, f32 wrap_width,
                                 usize most_rows);
// The body font size, at most `size` and at least `least` of it, at which the
// widest word of the text fits `width`, so that wrapping breaks only between
// words ("Doomsday" in a narrow tile is drawn smaller, not cut in two).
f32 word_fitting_size(Context& ctx, std::string_view text, f32 size, f32 width, f32 least = 0.6f);
// The text at its word-fitting size, wrapped only between words: a word still
// wider than `width` at the least size is cut and ended with "…" rather than
// broken over two rows. Left-aligned, or every row centred on the origin.
GalleyRef whole_words_galley(Context& ctx, std::string_view text, f32 size, Color32 colour, f32 width, usize most_rows,
                             bool centred = false, f32 least = 0.6f);
// The body font at 12 x scale (touch) or 11, light, wrapped, no row limit.
GalleyRef light_line_galley(bool touch, f32 scale, Context& ctx, std::string_view text, f32 wrap_width);
// A map name under a tile: on one line when it fits, else shrunk to two rows.
GalleyRef fit_name_line(Context& ctx, std::string_view name, bool touch, f32 scale, f32 width);
GalleyRef shrink_name_to_fit(Context& ctx, std::string_view name, bool touch, f32 scale, f32 width);

}  // namespace wq::ui
