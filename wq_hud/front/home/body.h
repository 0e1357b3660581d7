#pragma once
// The main menu's body: which screen the front end shows this frame (the
// culture choice screen, the lobby, or the page of `menu_page` in its desktop
// or touch form), and the desktop home page in its wide and compact modes.

#include "wq_hud/action.h"
#include "wq_hud/front/pages/home.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

// The body for one frame over `ui`'s full rectangle; `now` is the window's
// clock of the farewell.
void main_menu_body(ui::Ui& ui, Hud& hud, f32 now, HudActions& actions);


// The desktop home page (wide and compact layouts; narrow windows get the
// one-column page).
void desktop_home_page(ui::Ui& ui, Hud& hud, f32 now);

// The release the main menu's banner shows: none after "Later" or without a
// newer release.
std::optional<platform::Release> menu_banner_state(const Hud& hud);

// The narrow page without a poll: the home page in `column`, its items
// centred.
void home_page_column(ui::Ui& ui, ui::Rect column, Hud& hud, f32 opacity, const FarewellView& farewell, f32 now);

// The content of the narrow page's scroll area while a poll is shown: the
// compact home page, then the vote card.
void narrow_home_with_poll(ui::Ui& ui, Hud& hud, f32 opacity, const FarewellView& farewell, f32 now);

}  // namespace wq::hud
