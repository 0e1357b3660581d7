#pragma once
// The online pages of the front end while a session exists: the lobby list
// (the open lobbies, join one listed or by its code), the create page's frame
// and footer, the status page, and the rules they follow. The pages read the
// `Hud`'s copy of the session's view and return their requests as
// `HudAction`s: "Leave the server", "Cancel" and "Leave" as `LeaveMatch`, every
// lobby request as a `Lobby` action for the lobby controller.

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/hud.h"
#include "wq_net/client/netstatus.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/teamlobby.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view LOBBY_LIST_TITLE = "MULTIPLAYER";
inline constexpr std::string_view CREATE_TITLE = "CREATE LOBBY";
inline constexpr std::string_view NO_LOBBIES_TEXT = "No open lobbies yet";
inline constexpr std::string_view CODE_NOTE =
    "The code is five letters and digits; the lobby's host sees it at the top of the lobby.";
inline constexpr std::string_view OTHER_VERSION_HOVER =
    "This lobby's host has another version of the game. Everyone in a lobby needs the same one.";

enum class LobbyPage : u8 { List, Create, Room, Status };

// The page for the session's status: the list (or the create page while it is
// open) when connected in no lobby, the room in a waiting lobby, else the
// status page (also in a lobby whose match is playing).
LobbyPage lobby_page_for(const net::SessionStatus& status, const std::optional<net::LobbyState>& lobby, bool page_open);

// The page's width for an available width: W - 64 within 960..1240, then at
// most W - 16, at least 320.
f32 lobby_page_width(f32 available);
// A page whose content area is 800 high or more is tall: its footer buttons are
// 48 high instead of 44.
f32 lobby_footer_button_height(f32 content_height);

// "{name}'s game" with the name trimmed, or "New lobby"; cut to 32 characters.
std::string default_lobby_name(std::string_view player_name);

// The code of "join by code": ASCII letters and digits only, letters upper
// case, at most 8 characters.
std::string normalise_lobby_code(std::string_view typed);

// The player cap of a create request: the server's `max_members` (2 when it is
// below 3) when the server sent its limits, else 16.
u16 lobby_player_cap(bool has_limits, u16 max_members);

// "Velmora {short version}", with " · {} ms" when a round trip was measured.
std::string version_note(std::optional<u64> round_trip_ms);

// The status page's words: the heading and line of the status (for a status
// without them "Online" and nothing), red for a lost line, a desync or a
// failure, and the button "Cancel" while connecting, else "Leave".
struct StatusLook {
  std::string heading;
  std::string detail;
  bool red = false;
  std::string button;
  friend bool operator==(const StatusLook&, const StatusLook&) = default;
};
StatusLook status_look(const net::SessionStatus& status, std::string_view server, u64 now_ms);
// The status block's texts of a session status; none while playing.
std::optional<net::StatusText> session_status_text(const net::SessionStatus& status, std::string_view server,
                                                   u64 now_ms);

// The list's status word of a lobby: "playing", else "waiting" while there is
// room, else "full".
std::string_view lobby_status_word(const net::LobbyInfo& lobby);

// A listed lobby's map as the list and the phone's cards name it: the display
// name of a map this game has installed, else the relay's id without control
// characters, cut to `limit` characters.
std::string lobby_map_text(std::string_view map, std::span<const std::string> local_maps, usize limit);

// The list's column widths for a list `width` wide, LOBBY first, then HOST,
// (MODE,) PLAYERS, MAP, the status and the join column.
std::vector<f32> lobby_list_columns(f32 width, bool with_mode);

// The create page's button is lit outside Classic or with a lobby name.
bool can_create(const net::CreateLobbyForm& form);

// Opens the create page: an empty name becomes the default lobby name.
void open_create_page(net::CreateLobbyForm& form, std::string_view player_name);

// The "Paste" button ("From the clipboard."), drawn only when `shown`. The
// pages read nothing from it.
void paste_button(ui::Ui& ui, bool shown);

// The pages' frame: the title at the panel's left edge (room down to 74
// under the top), the panel box `height` high under it with the footer row and
// its separator line.
struct PageRects {
  ui::Rect panel;
  ui::Rect body;
  ui::Rect footer;
};
void page_title(ui::Ui& ui, std::string_view title);
PageRects page_rects(ui::Ui& ui, f32 height, f32 footer_h);
// The red-bordered warning panel around a text (the session's notice).
void warning_panel(ui::Ui& ui, std::string_view text);
// The right-hand note of a footer row when 24 points are free.
void footer_note(ui::Ui& row, const std::string& note);

// A lobby plate's body: it gets its region, the plate's name, the plate's
// rectangle and the plate's value, and returns the height it used.
using PlateBody = std::function<f32(ui::Ui& region, std::string_view name, ui::Rect plate, f32 value)>;
// Runs a plate's body in a child region of the plate's rectangle widened by 12
// points on the right (room for the plate's scroll bar); the body's height.
f32 plate_scope(ui::Ui& ui, ui::Rect plate, f32 value, std::string_view name, const PlateBody& body);

// The plates' colour, which their fades fade into.
inline constexpr ui::Color32 PLATE_FILL = ui::Color32::from_rgb(16, 20, 32);
// A plate's scrolling body: a scroll area over the plate's rectangle under
// "plate_scroll_most" salted with the plate's name, the fades at its ends in
// the plate colour (`fade_width` wide at most). While the capture aid
// `--page-scroll` PX is set the area opens at min(PX, the largest offset the
// area allowed on the last frame, 0 on the first).
void plate_scroll_body(ui::Ui& ui, ui::Rect plate, std::string_view name, f32 fade_width,
                       const std::function<void(ui::Ui&)>& content);

// "Create lobby", 160 points wide: greyed out while creation is not possible,
// plain while a password prompt is open; whether it was clicked.
bool new_lobby_button(ui::Ui& ui, bool allowed, bool plain, f32 height);
// The footer's "Create lobby" button (greyed out while creation is not
// possible, plain while a password prompt is open) and, when 24 points are
// free, the note at the row's right end; whether the button was clicked.
bool create_lobby_row(ui::Ui& row, bool allowed, bool plain, f32 height, const std::string& note);

// The status page's waiting card. Its title comes first, big and in its
// colour; then, in a lobby, "In the match" with one "{}. {}" line per member
// (the own one white) and "Waiting {} · {}" with the time waited and the status
// text; out of a lobby the subtitle, and, past the first state (connecting),
// the status text under it.
struct WaitingCardLobby {
  std::vector<net::WaitingPlayer> members;  // in lobby order
  u16 own = 0;
  u64 since_ms = 0;
};
struct WaitingCard {
  std::string subtitle;
  std::string title;
  ui::Color32 title_colour;
  std::optional<WaitingCardLobby> lobby;
  bool show_status = false;  // out of a lobby: the second state
  std::string status;
  u64 now_ms = 0;
};
// "{}:{:02}" of the whole minutes and seconds since `since_ms`; 0:00 for a
// wait that began later than `now_ms`.
std::string waiting_card_clock(u64 since_ms, u64 now_ms);
void match_waiting_card(ui::Ui& ui, const WaitingCard& card);
// The status page's framed panel body: 500 wide, the waiting card inside.
void match_card_panel(ui::Ui& ui, const WaitingCard& card);
// The waiting card's data for a session view: the status page's heading and
// line, red for a lost line, a desync or a failure, else amber; in a lobby
// while waiting, with the lobby's count note as the status text.
WaitingCard waiting_card_for(const net::SessionView& view, u64 now_ms);

// The lobby list and the status page for one frame; nothing without a session
// view. The create page and the room are drawn by the Multiplayer page, which
// also opens the create page when this frame's "Create lobby" asks for it
// (the answer).
bool lobby_screen(ui::Ui& ui, Hud& hud, HudActions& actions);

}  // namespace wq::hud
