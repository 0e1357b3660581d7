#pragma once
// The front end's frame while no match is shown: the page of `menu_page` (the
// home page, the Singleplayer page, the Multiplayer page or the Settings page),
// the key sheet, the keyboard's Tab step and, once Quit was chosen, the farewell.

#include "wq_hud/action.h"
#include "wq_hud/hud.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

// The front end's pages are one narrow column at every width: the home page's
// column width.
inline constexpr f32 HOME_COLUMN_WIDTH = 440;

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions);

}  // namespace wq::hud
