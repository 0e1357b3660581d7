#pragma once
// The front end's UI pass while no match is shown: the frame's metrics, the
// main menu frame and the one-shot requests the menu's pieces left in the `Hud`.

#include "wq_hud/action.h"
#include "wq_hud/hud.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

void run_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions);
// One frame of the main menu, appending what its pages push: the poll's upkeep,
// the veil, the body, the updates button and sheet, the key sheet, the
// keyboard's Tab step and the farewell. The HUD frame calls it for a front-end
// HUD, whose entry turns the one-shot requests into actions itself.
void main_menu_frame(ui::Context& ctx, Hud& hud, f32 now, HudActions& actions);

}  // namespace wq::hud
