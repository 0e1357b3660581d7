#pragma once
// The front end's UI pass while no match is shown: the frame's metrics, the
// main menu, the key sheet, the keyboard's Tab step, the one-shot requests the
// menu's pieces left in the `Hud` and, once Quit was chosen, the farewell.

#include "wq_hud/action.h"
#include "wq_hud/hud.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions);

}  // namespace wq::hud
