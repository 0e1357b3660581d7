#pragma once
// The lesson pin: the current instruction kept on screen above the bottom bars
// while the player plays. It shows text only: no input, no actions.

#include <optional>
#include <string>
#include <string_view>

#include "wq_hud/campaign/story/layout.h"

namespace wq::ui {
class Context;
}

namespace wq::hud::story {

// The pin's text: the title alone, or the title, a blank line and the body.
std::string lesson_pin_text(std::string_view title, std::optional<std::string_view> body);
// The pin's width for a layout.
f32 lesson_pin_width(const StoryLayout& layout);
// The pin itself is drawn by `show_lesson_pin` (areas/painted_areas.h).

}  // namespace wq::hud::story
