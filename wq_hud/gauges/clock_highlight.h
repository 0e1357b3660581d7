#pragma once
// The goal figures' texts with their m:ss clocks set off in amber.

#include <string_view>

#include "wq_ui/gui/text.h"

namespace wq::hud {

inline constexpr ui::Color32 CLOCK_AMBER = ui::Color32::from_rgb(255, 205, 82);

// A layout of `text` in `font`: every clock (digits, ":", exactly two digits,
// no digit on either side) in amber, the rest in `colour`.
ui::LayoutJob highlight_clocks(std::string_view text, const ui::FontId& font, ui::Color32 colour);

}  // namespace wq::hud
