#pragma once
// The front end's Multiplayer page: the form (NAME, and SERVER in the Advanced
// fold) with Back and Continue while no online session exists, else the online
// pages of the session. Continue asks the window to connect (`GoOnline`); the
// window checks the form and puts its refusal into the form's error, which the
// page shows in its main card.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr usize NAME_LIMIT = 24;
inline constexpr usize SERVER_LIMIT = 512;
inline constexpr std::string_view NAME_NOTE = "What the other players see, up to 24 letters.";
inline constexpr std::string_view CONTINUE_HOVER = "See the open lobbies, join one by its code, or open your own.";
inline constexpr std::string_view ADVANCED_LABEL = "Advanced";

// The expander's line: "Velmora {version}", with " · {} ms" when the relay's
// round trip is known.
std::string version_ping_text(std::optional<u64> round_trip_ms);
// "Velmora {short version}: players meet only with the same version."
std::string same_version_note();
// The expander's width: the label's width and 40, within the available width,
// at least 120.
f32 expander_width(f32 available, f32 label_width);
// The default-server button and the notes that name the built-in server: only
// when the game has one, and then only the button while the typed server is not it.
bool default_server_button_shown(std::string_view typed_server);
bool default_server_notes_shown();

// The page's two ways out, set by the form for one call: leave the page, or
// connect with what the form holds.
struct MultiplayerFlags {
  bool leave = false;
  bool connect = false;
};
// The form `width` wide under the cursor: the main card with NAME, the error
// and Back and Continue, which set the flags (Esc leaves too), then the
// version expander and the Advanced card with the server.
void multiplayer_form(ui::Ui& ui, Hud& hud, f32 width, MultiplayerFlags& flags);
// The page's two cards: the main one (red-rimmed while `error`), 8 points, the
// version expander and, while it is open, 4 points and the advanced card.
void multiplayer_cards(ui::Ui& ui, LobbyUiState& net, bool error, const std::function<void(ui::Ui&)>& main_card,
                       const std::function<void(ui::Ui&)>& advanced_card);
// The main card's body, `width` wide less twice `margin`: the name grid
// "online_form", the error box while there is an error, and the buttons' row.
void online_form_panel(ui::Ui& card, f32 width, f32 margin, LobbyUiState& net, MultiplayerFlags& flags);
// "Continue" (primary, with its hover text): sets `pressed` when clicked, then
// the version note in the row's room left (none under 24 points).
void continue_button(ui::Ui& ui, bool& pressed);
// The desktop server field "net_form_server" (up to 512 characters), 242 wide
// with the paste button beside it (`show_paste`), else 316: its hint and
// tooltip name the game's own server when there is one, else the hint shows
// the address's shape.
void server_field(ui::Ui& row, bool show_paste, std::string& server);
// 4 points, then "Use the Velmora server": puts the built-in server back into
// `server` when clicked; nothing is saved.
void default_server_button(ui::Ui& ui, std::string& server);
// "Back" (Esc) on the left, "Continue" on the right, the version note beside it.
void online_form_buttons(ui::Ui& row, MultiplayerFlags& flags, LobbyUiState& net);
// The Advanced section's grid ("online_advanced"): its one row, the form's
// server row (the "SERVER" caption and the server field).
void advanced_server_grid(ui::Ui& card, LobbyUiState& net);
// The desktop server block: the "Advanced" caption, then the server row in its grid.
void online_server_block(ui::Ui& card, LobbyUiState& net);
// The advanced card's body: the server block at the panel's width less its margins.
void online_server_panel(ui::Ui& card, f32 width, f32 margin, LobbyUiState& net);
// An error sentence of the desktop form, wrapped, in red.
void form_error_text(ui::Ui& ui, std::string_view text);
// "Type your name to play online." under the page's title.
inline constexpr std::string_view ONLINE_INTRO = "Type your name to play online.";
void online_intro_line(ui::Ui& ui);

// The online pages of a session, or the form page without one.
void multiplayer_page_body(ui::Ui& ui, Hud& hud, HudActions& actions);

}  // namespace wq::hud
