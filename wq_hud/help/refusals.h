#pragma once
// The Why not page: every refusal the game gives, each with its explanation,
// in the order of the why-not keys.
#include <vector>

#include "wq_hud/help/sections.h"

namespace wq::hud {

inline constexpr std::string_view REFUSALS_INTRO =
    "Every refusal the game can give, in one sentence. The \"?\" on one opens here, at that row.";

std::vector<HelpRow> refusal_help_rows();

}  // namespace wq::hud
