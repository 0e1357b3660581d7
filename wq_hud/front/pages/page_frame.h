#pragma once
// The shared frame of the front end's Singleplayer and Settings pages: the page
// heading at the top left, one centred panel box whose width follows the
// window, the body and a footer row under a separator line; and the Settings
// page in it.

#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view SETTINGS_HEADING = "SETTINGS";
inline constexpr std::string_view SINGLE_HEADING = "SINGLEPLAYER";
inline constexpr std::string_view PAGE_BACK = "Back";

// The panel's width for a UI W wide: max(min(clamp(W - 64, 960, 1240), W - 16), 320).
f32 page_panel_width(f32 ui_width);
// Header 82 and footer 48 on a viewport at least 800 high, else 78 and 44.
f32 page_header_height(f32 viewport_height);
f32 page_footer_height(f32 viewport_height);
// Two columns of settings from a UI 1200 wide, else one.
usize settings_page_columns(f32 ui_width);

// The page heading: 22 points of space, then the screen headline
// (`headline_label`, at its desktop size) in a child area.
void page_heading(ui::Ui& ui, std::string_view text);

// The desktop form of the match set-up panel at the cursor over the UI's
// available width, as high as it needs, editing `choices` in place once they
// are brought within their mode's rules. `lobby` is set for an online lobby's
// set-up. (The touch pages reach it through `match_settings_panel`.)
void desktop_setup_panel(ui::Ui& ui, Hud& hud, game::MatchChoices& choices, bool editable, bool lobby,
                         HudActions& actions);
// The Singleplayer page's footer: Back (Esc too) and the start button.
void single_page_footer(ui::Ui& ui, const ui::Rect& footer, Hud& hud, HudActions& actions);
// The Settings page's body: the settings panel in `columns` columns.
void settings_page_content(ui::Ui& body, Hud& hud, usize columns);
// The Settings page's footer: Back (Esc too).
void settings_page_footer(ui::Ui& ui, const ui::Rect& footer, Hud& hud);

// The Settings page (the front end's page 3) over the whole UI.
void settings_page(ui::Ui& ui, Hud& hud);

// The Singleplayer page: the match set-up panel (unscrolled when the page
// holds it, else on the scroll plate "single_body"), Back and the start button.
void single_page(ui::Ui& ui, Hud& hud, HudActions& actions);

}  // namespace wq::hud
