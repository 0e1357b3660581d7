#pragma once
// The story's text layout job with a typewriter reveal: the first characters in
// their colour, the rest laid out in place but invisible, so a line grows where
// it will stand without reflowing.

#include <limits>
#include <string_view>

#include "wq_base/types.h"
#include "wq_ui/gui/text.h"

namespace wq::hud::story {

inline constexpr usize ALL_CHARS = std::numeric_limits<usize>::max();

ui::LayoutJob story_text_job(std::string_view text, usize shown, ui::FontId font, ui::Color32 colour, bool italics,
                             f32 wrap_width);

}  // namespace wq::hud::story
