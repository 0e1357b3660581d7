#pragma once
// The two card areas of the frame: "card", the highlighted realm's card in the
// left column, and "structure", the selected thing's card on the card baseline.
// Both scroll inside their box and size the next frame by what their contents
// took.

#include "wq_hud/action.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The realm card while a realm is highlighted.
void realm_card_window(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

// The selected thing's card; a satellite of the player's own opens the orbit
// sheet instead, a selection past the unit list or on a dead slot shows none.
void structure_card(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

}  // namespace wq::hud
