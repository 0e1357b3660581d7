#pragma once
// The in-match HUD's body for one frame: every element in one fixed order, each
// reading the `Hud`, the `HudInput` and the match, and appending the player's
// requests as `HudAction`s. It never changes the match.

#include "wq_hud/action.h"
#include "wq_hud/input.h"
#include "wq_sim/setup/settings.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

inline constexpr std::string_view LOG_HUD = "wq_hud::frame";

void hud_frame(HudActions& actions, ui::Context& ctx, Hud& hud, const HudInput& input);

// Whether the mode's rules card stands over the match in the pause menu's
// place as a popover (the desktop's; the phone shows it as a sheet): while it
// does, the keys that scroll it (PageDown, PageUp, Down, Up, Home, End) are its
// alone.
bool match_rules_card_holds(const Hud& hud, sim::Mode mode);

}  // namespace wq::hud
