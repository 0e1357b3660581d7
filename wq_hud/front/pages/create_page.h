#pragma once
// The body of the create page: the mode strip and the mode's card, and the
// rows NAME, WHO SEES IT, PASSWORD and PLAYERS over the create form. The page
// edits the form and sends nothing; the footer's "Create lobby" does.

#include <optional>
#include <string>
#include <string_view>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/teamlobby.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view MODE_NAMES_LOBBY_TEXT = "The mode names the lobby.";
inline constexpr std::string_view HEAVY_LOBBY_TEXT =
    "Your last lobby was heavy for a phone, so this one starts as the First game (Europe, Quarter detail). You can "
    "change it in the lobby.";

// The players line of a mode other than Classic: "{mode} is for {low}–{high}
// players, you included"; none for Classic.
std::optional<std::string> mode_players_text(u8 mode);
// The Classic stepper's value: the stored count within 2..cap (2 for a cap below 3).
u16 shown_max_players(u16 stored, u16 cap);
// The heavy-map note shows only on a phone profile (above 1) after a switch.
bool heavy_note_due(u8 device_profile, bool switched);
// The note that the last lobby was heavy for a phone (HEAVY_LOBBY_TEXT), as a
// touch label in the room it is given.
void heavy_lobby_note(ui::Ui& ui, bool touch, f32 scale);
// The session's notice (a refusal or an error) in the browser's red-bordered
// panel, then 8 points of space.
void create_notice(ui::Ui& ui, std::string_view notice);

// Opens the create page, from the list page's or the phone page's "Create
// lobby": an empty lobby name becomes the default one, a saved set-up too
// heavy for this device becomes the light first game (the note then shows)
// and the mode's rules start closed.
void open_create_page(Hud& hud);

// The create request of the form with the player's saved set-up fitted to the
// form's mode; appended as a `Lobby` action.
void request_create_lobby(Hud& hud, bool has_limits, u16 max_members, HudActions& actions);

// The mode strip over the form's mode at the scale: a tap on another mode
// makes it the form's and closes the mode's rules (`how_open`).
void create_mode_strip(ui::Ui& ui, ui::Rect strip, Hud& hud, net::CreateLobbyForm& form, bool& how_open, f32 scale = 1);

// The whole create page (title, notice, body, footer) for one frame.
void create_lobby_screen(ui::Ui& ui, Hud& hud, const net::SessionView& view, HudActions& actions);

// The page's body (the session's notice, then the match panel `width` wide)
// from the ui's cursor down, for one frame; the cursor moves past it.
void create_lobby_page(ui::Ui& ui, Hud& hud, const net::SessionView& view, f32 width);
// The height the body takes for a page `width` wide.
f32 create_body_height(f32 width, bool tall, bool note);

}  // namespace wq::hud
