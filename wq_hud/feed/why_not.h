#pragma once
// The why-not help's keys: every refusal sentence the help explains, in the
// help's order, and the key of the row that explains a text the HUD shows.

#include <array>
#include <optional>
#include <string_view>

#include "wq_base/types.h"

namespace wq::hud {

inline constexpr usize WHY_NOT_ROWS = 252;
extern const std::array<std::string_view, WHY_NOT_ROWS> why_not_keys;

// The key of the row that explains the text, once the HUD's own decorations
// are taken off ("Wanderburg: ", "Airlift: ", " · right-click ..."); nothing
// when no row explains it.
std::optional<std::string_view> click_refusal_text(std::string_view text);

}  // namespace wq::hud
