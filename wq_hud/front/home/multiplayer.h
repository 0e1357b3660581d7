#pragma once
// The main menu's Multiplayer page: the title, the hint and the Multiplayer
// form on the desktop, the phone page frame on touch screens. Leaving returns
// to the home page and resets the form's message and state; asking to connect
// (the form's Continue, or Enter with nothing focused) pushes one `GoOnline`.

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view MULTIPLAYER_HEADING = "MULTIPLAYER";

// The form's width for the available width A: max(0.72 A, 560), at most 1100
// and A - 32, then held to 320..680.
f32 multiplayer_form_width(f32 available);
// The space above the title: max(0.12 of the available height, 22), in 1/32 points.
f32 multiplayer_top_space(f32 available_height);

void multiplayer_page(ui::Ui& ui, Hud& hud, HudActions& actions);

}  // namespace wq::hud
