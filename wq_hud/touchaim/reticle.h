#pragma once
// The touch layout's reticle at the held aim point, coloured by what the armed
// tool would do there, and the box the player drags round warships.

#include "wq_ui/gui/color.h"
#include "wq_ui/gui/geometry.h"

namespace wq::ui {
class Context;
}

namespace wq::hud {

struct Hud;

// Red when a tap there would act on land another realm holds, amber when it
// would act, a pale grey otherwise.
ui::Color32 touch_reticle_colour(bool live, bool foreign);

// The ring, its four ticks and the centre dot at the HUD's touch aim point
// (nothing without one), under every panel.
void paint_touch_reticle(ui::Context& ctx, const Hud& hud);

// The box round warships while the pointer or a finger drags it: a faint
// orange fill outlined in orange, on a full-screen HUD layer.
void draw_drag_box(ui::Context& ctx, ui::Rect box);

}  // namespace wq::hud
