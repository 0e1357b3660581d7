#pragma once
// The online pages of the touch layouts: the name page's bodies, the lobby
// list page (the open lobbies on cards with their password prompt, Join by
// code and the create-lobby form) and the lobby room (the title with its
// chips and code, the tabs Players, Chat and Match, and the bar with Leave and
// Start match). Like the desktop pages they change no session state: every
// request leaves as a `Lobby` action for the lobby controller.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/hud.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/teamlobby.h"
#include "wq_ui/gui/color.h"
#include "wq_ui/gui/ui.h"
#include "wq_ui/widgets/grid_cells.h"
#include "wq_ui/widgets/panel_box.h"

namespace wq::hud {

inline constexpr std::string_view TYPE_NAME_LINE = "Type your name to play online.";
inline constexpr std::string_view NO_TEAMS_LOCK = "Only the host moves players";

// ---- the labelled field row

struct FieldSpec {
  std::string_view id;
  std::string_view hint;
  usize max_chars = 32;
  bool masked = false;
  bool large = false;
};
// A button after the field: its label and its style (0 plain, 1 accent, 2
// danger, 3 gold, 4 the disabled look; 5 the disabled look in any area).
struct FieldButton {
  std::string_view label;
  u8 style = 0;
};
struct FieldRowResult {
  ui::Response field;
  std::optional<usize> pressed;
};
// The buttons' widths at the scale: measured in their drawn style, at least
// 72 s for the styles 0, 1, 2 and 5 and 160 s for the others.
std::vector<f32> field_button_widths(std::span<const FieldButton> buttons, ui::Ui& ui, f32 s);
// The field's width: the row less the 84 s caption column, one gap and each
// button with its gap, at least 120 s.
f32 field_row_field_width(f32 available, std::span<const f32> button_widths, f32 s);
// The caption in its column, the field and the buttons on one row.
FieldRowResult field_row(ui::Ui& ui, f32 s, std::string_view caption, std::string& text, const FieldSpec& spec,
                         std::span<const FieldButton> buttons);
// Runs `contents` in a child area of the caller's area whose left edge is
// 92 s further right (the field column), moves the caller past it and returns
// what `contents` returned.
template <class Contents>
decltype(auto) indented_column(ui::Ui& ui, f32 s, Contents&& contents) {
  const ui::Rect at = ui.available_rect_before_wrap();
  ui::Ui column = ui.child_ui(ui::Rect{{at.min.x + 92 * s, at.min.y}, at.max}, ui::Layout::top_down(ui::Align::Min));
  struct Advance {
    ui::Ui& parent;
    ui::Ui& child;
    ~Advance() { parent.advance_cursor_after_rect(child.min_rect()); }
  } advance{ui, column};
  return std::forward<Contents>(contents)(column);
}
// A note under the field column.
void field_note(ui::Ui& ui, std::string_view text, f32 s);
// Classic's players on the create form: the "Players" caption cell and the
// stepper of 2 up to `cap` (the count is clamped into it first), with "you
// included" beside the stepper when the width holds it and 252 s more, else
// under the row as a field note.
void players_row(ui::Ui& ui, net::CreateLobbyForm& form, f32 s, u16 cap);

// ---- the online status panel

// What the status page hands its panel: the message (shown outside the
// waiting phase), the headline and its colour, the scale, the online view
// (its phase, and its clock for the wait) and the status line under the wait.
struct MatchWaitPanel {
  std::string message;
  std::string headline;
  f32 scale = 1;
  ui::Color32 colour;
  const net::SessionView& view;
  std::string status;
};
// The time waited, "{}:{:02}" of whole minutes and seconds; 0:00 when the
// clock reads earlier than the start.
std::string match_wait_clock(u64 since_ms, u64 now_ms);
// The panel over the available width: the headline; then the message, or
// while waiting "In the match", one "{}. {}" line per seat (the own one
// "{} (you)" and brighter) and "Waiting {} · {}".
void match_wait_panel(ui::Ui& ui, const MatchWaitPanel& panel);

// ---- small layouts of the phone screens

// A number in a filled disc with a thin ink rim; the number's rectangle.
ui::Rect number_disc(ui::Painter& painter, ui::Pos2 centre, f32 radius, f32 font_size, u64 number, ui::Color32 ink,
                     ui::Color32 fill);
// The fading bands of the phone screens (the toolkit's edge fade).
using ui::FadeSide;
using ui::edge_fade_shape;
struct RowPiece {
  u8 kind = 0;  // the caller's tag, copied through
  f32 width = 0;
};
// The pieces side by side from `cursor` (which ends one gap past the last),
// each `height` high around `centre_y`.
std::vector<std::pair<u8, ui::Rect>> row_piece_rects(std::vector<RowPiece> pieces, f32& cursor, f32 centre_y,
                                                     f32 height, f32 gap);
// The grid cells of the phone pages (the toolkit's grid geometry).
using ui::GridCell;
using ui::grid_cell_rects;
// The name page's bar controls: "Continue" and the same-version note; sets
// the flag in the frame of a click.
void version_continue_row(ui::Ui& ui, f32 s, bool& continue_pressed);

// ---- the name page

// The red error box of the phone pages around its text.
void phone_error_box(ui::Ui& ui, std::string_view text, f32 s);
// An error sentence of the phone pages: wrapped, red, in the body font at 15 x `s`.
void phone_form_error_text(ui::Ui& ui, std::string_view text, f32 s);
// "Use the Velmora server" on the server card, at least 96 wide: the page puts
// the game's own server back on a tap.
ui::Response server_button(ui::Ui& ui, f32 s);
// The Advanced row; true in the frame it is tapped.
bool advanced_toggle(ui::Ui& ui, f32 s, std::string_view server, bool open);
// The name page's body: the line, the error box, the name card, the Advanced
// row and, while it is open, the server card.
void phone_name_page_body(ui::Ui& ui, ui::Rect body, f32 s, Hud& hud);

// ---- the lobby list page

// The Join by code request of the typed code and password: none while the
// code holds no letter or digit; the password trimmed, none when blank.
std::optional<lobby_action::Join> join_code_request(std::string_view code, std::string_view password);
// Forgets that a lobby's password prompt took the focus: its next showing takes it again.
void forget_prompt_seen(ui::Context& ctx, u64 lobby);
// One row holds the code, the password and Join when the width is at least
// max(396 s + 2 Paste + Join, 600 s).
bool join_code_one_row(f32 available, f32 paste_width, f32 join_width, f32 s);
// The lobby can be joined from the list: waiting, this build and room left.
bool lobby_card_joinable(const net::LobbyInfo& lobby);
// "{} / {} players · host {}".
std::string lobby_card_players_line(const net::LobbyInfo& lobby);
// A lobby's map is heavy for this device: above 3 million tiles at full
// detail, or 1.5 million on a budget phone (tier 3).
bool lobby_map_heavy(u8 tier, u64 full_detail_tiles);
inline constexpr std::string_view LOBBY_HEAVY_NOTE = "Big map: heavy for phones at Full detail";
// The lock mark of a locked lobby and its name.
void lobby_card_header(ui::Ui& ui, const net::LobbyInfo& lobby, f32 s);
// What a card's details column shows beside its lobby.
struct LobbyCardDetails {
  f32 width = 0;
  std::string map_text;  // `lobby_map_text`, at most 32 characters
  bool heavy = false;
  // The relay lists each lobby's mode: a bright "{mode} · {map}" line stands
  // over the players line.
  bool modes = false;
  // The relay lists each lobby's version: a lobby of another build says which
  // it plays, else this game's own version is named.
  bool versions = false;
  Hud* hud = nullptr;  // the update notice's section and answers
};
// The card's details column: the header, "{map} · {players line}" (or the mode
// line over the players line), for a
// lobby of another build the version line and the update notice, and the
// heavy-map note.
void lobby_card_details(ui::Ui& ui, const net::LobbyInfo& lobby, f32 s, const LobbyCardDetails& details);
// The page's body: the error box, then the create form, or Join by code and
// the open lobbies.
void phone_lobby_page_body(ui::Ui& ui, ui::Rect body, f32 s, Hud& hud, const net::SessionView& view,
                           HudActions& actions);

// ---- the lobby room

// The room's rectangles in the area at the scale s.
struct LobbyRoomRects {
  ui::Rect column;
  ui::Rect header;
  ui::Rect tabs;
  ui::Rect content;
  ui::Rect bar;
};
LobbyRoomRects lobby_room_rects(ui::Rect area, f32 s);
// The room's state for this frame's lobby: a new lobby opens on Players with
// its chat seen; the Chat tab sees every line. Whether the Chat tab's unread
// dot shows.
bool room_state_step(LobbyUiState& net, const net::LobbyState& lobby, const std::vector<net::ServerChat>& chat);
// The header's chips: "PUBLIC" or "PRIVATE", "PASSWORD" when locked, the mode.
std::vector<std::string> lobby_chip_texts(const net::LobbyState& lobby);
// The tabs' labels: "Players {}/{}", "Chat", "Match".
std::array<std::string, 3> room_tab_labels(const net::LobbyState& lobby);
// The Match tab's body: who sets the match, then the touch set-up panel with the
// lobby flag over the lobby's settings (the host edits the settings it asks
// for; everyone else reads the lobby's).
void phone_room_match_tab(ui::Ui& ui, ui::Rect area, Hud& hud, const net::LobbyState& lobby, bool editable, f32 s,
                          HudActions& actions);
// A member's side chooser: "Random", then one chip per team (at most four),
// `8 × s` apart in one row; greyed with `hint` as the hover
// text while the viewer may not move the member. The chip tapped this frame as
// (1, team) or (0, 0) for "Random"; none when the chosen chip is tapped again.
std::optional<std::pair<u8, u8>> team_chooser_row(ui::Ui& ui, bool touch, f32 s, usize team_count, bool numbered,
                                                  u8 team, std::optional<std::string_view> hint);
// The lobby's team picker row: that chooser, its touch chips when `compact`;
// the phone players list picks a member's side through it.
std::optional<std::pair<u8, u8>> team_picker_row(ui::Ui& ui, bool compact, f32 scale, usize team_count, bool numbered,
                                                 u8 team, std::optional<std::string_view> hint);
// One chip of a member's side chooser: kind 1 a team (its 0-based index),
// any other kind not a team (such as "Random").
struct SideChip {
  u8 kind = 0;
  u8 team = 0;
  std::string_view label;
  bool selected = false;
};
// A chip's hover text: a team's colour word, "{colour}: {hint}" with a hint,
// none for a team chip when every chip fits on the row or on touch; another
// chip shows only the hint.
std::optional<std::string> side_chip_hover(const SideChip& chip, std::optional<std::string_view> hint, bool all_fit,
                                           bool touch);
// The chips side by side `spacing` apart; a tap writes the chip's (kind, team)
// to `chosen`, except while a hint says why the member cannot move.
void side_chips_row(ui::Ui& ui, f32 spacing, std::span<const SideChip> chips, std::optional<std::string_view> hint,
                    bool all_fit, bool touch, std::optional<f32> scale, std::optional<std::pair<u8, u8>>& chosen);
// The room's bar: "Leave", the status line and, for the host, "Start match".
void phone_host_bar(ui::Ui& ui, const std::optional<std::string>& notice, const LobbyUiState& net,
                    const net::LobbyState& lobby, bool is_host, f32 s, HudActions& actions);
// The room for one frame (nothing without a lobby state).
void lobby_room_page(ui::Ui& ui, Hud& hud, const net::SessionView& view, HudActions& actions);

// The online pages of the touch layouts while a session exists.
void phone_lobby_screen(ui::Ui& ui, Hud& hud, HudActions& actions);

}  // namespace wq::hud
