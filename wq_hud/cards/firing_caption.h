#pragma once
// The caption a Wanderburg's card shows while its gun fires: "FIRING · {}'s
// push" or "FIRING · {}'s line", the realm's name shortened with an ellipsis,
// a character at a time, until the caption fits the card.

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// The width of the text in the display font at size 11, unwrapped.
f32 caption_width(ui::Context& ctx, std::string_view text);
// `push`: the gun burns the realm's attack, else its border line.
std::string firing_chip_text(ui::Context& ctx, std::string_view name, f32 max_width, bool push);

}  // namespace wq::hud
