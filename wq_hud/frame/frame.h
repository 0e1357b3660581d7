#pragma once
// The in-match HUD's body for one frame: every element in one fixed order, each
// reading the `Hud`, the `HudInput` and the match, and appending the player's
// requests as `HudAction`s. It never changes the match.

#include "wq_hud/action.h"
#include "wq_hud/input.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

inline constexpr std::string_view LOG_HUD = "wq_hud::frame";

void hud_frame(HudActions& actions, ui::Context& ctx, Hud& hud, const HudInput& input);

}  // namespace wq::hud
