#pragma once
// The pause menu in the HUD frame: while the menu is open the world dims and a
// host panel holds the menu's panel body. In the phone layout (once the phone
// panel is placed) the host is the phone sheet's panel window, titled "Paused"
// offline, "Menu" online, or the mode's name while the mode's rules card is
// open; otherwise the floating panel "pause". The body shows the rules card
// while it is open, else the phone's list of touch entries, else the desktop
// menu. A choice that closes the menu, or the host's close request, closes it.

#include <optional>
#include <string_view>

#include "wq_base/types.h"
#include "wq_hud/action.h"
#include "wq_hud/screens/pause_menu.h"

namespace wq::ui {
class Context;
class Ui;
}  // namespace wq::ui

namespace wq::hud {

struct Hud;
struct HudInput;

// The body of the panel that hosts the menu, for one frame.
void pause_panel(const PausePanelInputs& in, ui::Ui& ui, Hud& hud);

// The phone host's title for a match of `mode`.
std::string_view pause_host_title(const Hud& hud, u8 mode);

// The frame's pause step after the online pause card: keeps the menu's flags
// while it is closed (and the rules card away in Classic), else dims the world,
// hosts the panel and closes the menu when asked. Returns whether the menu is
// open outside the phone layout (the rest of the HUD is then not drawn).
bool host_pause_menu(ui::Context& ctx, Hud& hud, const HudInput& in, std::optional<u16> local, HudActions& actions,
                     PausePill pill);

}  // namespace wq::hud
