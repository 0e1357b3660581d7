#pragma once
// How the lobby screens show the match set-up: the set-up is first brought
// back within its mode's rules (sides, extra win, own team, arrival minute and
// peace), then drawn as the match panel. The touch layouts' compact set-up
// panel is not drawn here yet: every layout shows the match panel.

#include "wq_base/types.h"
#include "wq_hud/action.h"

namespace wq::game {
struct LobbySetup;
struct MatchChoices;
}
namespace wq::ui {
class Ui;
}

namespace wq::hud {

struct Hud;

// The panel at the cursor, `width` wide or the available width when that is
// less, editable or read only; true when the
// player changed the set-up (which then holds the change). The extra win
// keeps its kind when the panel only turns it on or off.
bool setup_host_body(ui::Ui& ui, f32 width, Hud& hud, game::LobbySetup& setup, bool editable, HudActions& actions);

// The lobby set-up a panel's edited choices make of `setup`: the set-up's name
// stays, and so does its extra win's kind when the choices only keep it on or off.
game::LobbySetup setup_with_choices(const game::LobbySetup& setup, const game::MatchChoices& choices);

}  // namespace wq::hud
