#pragma once
// The window's side of the HUD's actions: each kind's effect on the window, the
// match session, the camera and the HUD record, applied in the list's order
// after the interface pass.

#include <string_view>

#include "wq_app/window/app.h"

namespace wq::app {

// Full screen on or off: the HUD's chosen and applied states both take it; with
// the phone emulation the window is left as it is.
void set_full_screen(WindowState& w, bool on);

// Opens the path chooser on a building kind when the realm has a path to
// choose there: the match offers paths for the kind, and the realm has fixed
// one or may take one of them. A chooser already open on the kind stays as it
// is; whether it is open on the kind afterwards.
bool path_pick_allowed(std::optional<hud::Hud::PathChooser>& chooser, const sim::Match& match, u16 realm, u8 kind);

// Applies one action; whether it asks to close the window. An error ends the
// frame and the run. Every kind has its effect (checked when this compiles).
Result<bool> apply_hud_action(WindowState& w, const hud::HudAction& action);

// Applies the list in order and empties it: stops at the first error or quit
// and drops the actions after it; whether the window closes.
Result<bool> apply_hud_actions(WindowState& w, hud::HudActions& actions);

}  // namespace wq::app
