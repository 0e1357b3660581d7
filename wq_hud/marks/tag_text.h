#pragma once
// Long names cut to a number of characters, as the map's tags, the panels and
// the prompts show them.

#include <string>
#include <string_view>

#include "wq_base/types.h"

namespace wq::hud {

// The text, or its first max - 1 characters (Unicode scalar values, never a
// byte inside one) and "…"; the "…" alone at a maximum of 0 or 1.
std::string ellipsize(std::string_view text, usize max_chars);

}  // namespace wq::hud
