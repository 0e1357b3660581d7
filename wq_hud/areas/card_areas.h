#pragma once
// The two card areas of the frame: "card", the highlighted realm's card in the
// left column, and "structure", the selected thing's card on the card baseline.
// Both scroll inside their box and size the next frame by what their contents
// took.

#include <functional>

#include "wq_hud/action.h"

namespace wq::ui {
class Context;
class Ui;
}

namespace wq::hud {

struct Hud;
struct HudInput;

// The realm card while a realm is highlighted.
void realm_card_window(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);

// The selected thing's card; a satellite of the player's own opens the orbit
// sheet instead, a selection past the unit list or on a dead slot shows none.
void structure_card(ui::Context& ctx, Hud& hud, const HudInput& input, HudActions& actions);
// The host of that card: the floating area "structure" on the card baseline at
// the card's left margin, its body scrolling within the card room less 24 (at
// least 24); stores the height the body took (a change above 4) and returns it.
f32 structure_card_host(ui::Context& ctx, Hud& hud, const std::function<void(ui::Ui&)>& content);

}  // namespace wq::hud
