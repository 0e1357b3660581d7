#pragma once
// The phone layout's set-up panel. Today only the SIDES options that it shares
// with the lobby rows; the panel itself comes with the phone HUD.

#include <vector>

#include "wq_game/setup/lobby_setup.h"
#include "wq_hud/lobby/lobbyrows.h"

namespace wq::app {

// The three SIDES options of a set-up: "Free for all" (never greyed); "Teams"
// with the set-up's team count when it plays teams, else the mode's first team
// count (2 when it has none), greyed when the mode plays no team count; "You vs
// everyone" (singleplayer) or "Humans vs AI" (online), greyed as the mode refuses
// it. "Coming in a later version" reads "Not in {mode}"; other refusals read as
// sentences.
std::vector<RowOption<SidesChoice>> sides_options(const LobbySetup& setup, bool online);

}  // namespace wq::app
