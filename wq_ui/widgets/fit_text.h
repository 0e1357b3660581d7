#pragma once
// A text laid out to fit a box: at most so many rows at a width, whole words
// dropped from the end and "…" after the rest when it is too long.

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/fonts.h"

namespace wq::ui {

class Context;
struct Galley;

// The text laid out in one font and colour, wrapped at `width` (at least 1 point).
std::shared_ptr<const Galley> layout_wrapped_text(Context& ctx, std::string text, const FontId& font, Color32 colour,
                                                  f32 width);

// The byte ranges [first, last) of the text's words, split at spaces, tabs and
// line breaks: the words `ellipsize_text` keeps or drops.
std::vector<std::pair<usize, usize>> word_ranges(std::string_view text);

// The text (its words joined by single spaces) wrapped at `width` when it fits in `rows` rows; else its longest
// run of first words with "…" that fits; a first word that does not fit even
// so comes back whole and wrapped, never "…" alone.
std::shared_ptr<const Galley> ellipsize_text(Context& ctx, std::string_view text, const FontId& font, Color32 colour,
                                             f32 width, usize rows);

}  // namespace wq::ui
