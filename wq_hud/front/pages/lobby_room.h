#pragma once
// The lobby room of the desktop lobby screen, while the lobby waits for its
// start: the title with its chips, the players panel (teams, marks, the lock,
// Shuffle and the host's test players), the match that the host sets (read-only
// for the others), the chat, and the bar with "Leave lobby" and the start. The
// room changes no session state: every click is a `LobbyAction` for the lobby
// controller. It writes only the chat line being typed, the host's
// `desired_settings` and the lag of the next test player.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_hud/action.h"
#include "wq_hud/front/lobby/lobbyctl.h"
#include "wq_hud/hud.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/testplayers.h"
#include "wq_ui/gui/ui.h"

namespace wq::hud {

inline constexpr std::string_view NO_CHAT_TEXT = "Nothing said yet.";
inline constexpr std::string_view LOCK_TEXT = "Only the host moves players";
inline constexpr std::string_view OWN_MOVE_LABEL = "Choose a colour";
inline constexpr std::string_view NOT_DEALT_TEXT = "not dealt yet";
inline constexpr std::string_view START_HOVER = "Start the match for everyone in the lobby.";
inline constexpr std::string_view HOST_SETS_TEXT = "You set it; everyone sees each change.";

// 0.88 of the width within 640..1500, then at most the width less 32, at least 320.
f32 room_width(f32 available);
// "1 player", else "{n} players" (also for 0).
std::string players_count_text(usize present);
// The host's note beside "Start match": "{count} in · you start the match".
std::string host_start_note(usize present);
// "Waiting for {host} to start the match".
std::string waiting_for_host_text(std::string_view host);
// The name of the member who hosts, or "the host".
std::string room_host_name(const net::LobbyState& lobby);
// The members whose connection holds.
usize present_members(const net::LobbyState& lobby);
// The note under "THE MATCH" for the host and for the others.
std::string match_set_by_text(bool is_host, std::string_view host);
// The warning for a map this game does not have: its name without control
// characters, cut to 32 characters.
std::string missing_map_text(std::string_view map);
// The lobby's mode by its settings (Classic when they cannot be read) and its name.
u8 lobby_mode_index(const net::LobbyState& lobby);
std::string_view lobby_mode_name(u8 mode);

// The chat as the room shows it: every line but the team commands.
std::vector<net::ServerChat> chat_lines_without_commands(const std::vector<net::ServerChat>& chat);
// The line to send: the whole entry (untrimmed) when it holds more than white
// space, which empties it; none for a blank entry, which is kept.
std::optional<std::string> take_chat_line(std::string& entry);
// The chat line's limit: the relay's `chat_chars` when it sent its limits, else 200.
usize chat_limit(bool has_limits, u16 chat_chars);

// A lag dropdown under `id` showing `lag`; the newly chosen lag, if any.
std::optional<u8> lag_dropdown(ui::Ui& ui, ui::Id id, u8 lag);
// The lag dropdown's label ("from Germany") and hover text (its profile line).
std::string lag_label(u8 lag);
std::string lag_hover(u8 lag);
// "Add test player": open with room in the lobby and fewer than three running
// test players; the hover text says why not.
struct AddTestPlayerState {
  bool open = false;
  std::string hover;
  friend bool operator==(const AddTestPlayerState&, const AddTestPlayerState&) = default;
};
AddTestPlayerState add_test_player_state(usize members, u16 max_players, const std::vector<net::TestPlayerEntry>& entries,
                                         u8 next_lag);
// The height kept for the test players section at row height `row`: none when
// it is not shown.
f32 test_players_height(bool shown, f32 row, usize entries, bool two_lines);
// The test players' caption and add controls do not fit on one line `width` wide.
bool add_row_needs_two_lines(ui::Ui& ui, u8 next_lag, f32 width);
// The entry's label: its name, with " (joining)" until the lobby lists it.
std::string test_player_label(const net::TestPlayerEntry& entry);

// The move menu's label: "Choose a colour" on the local player's row, else
// "Move {name}".
std::string move_menu_label(bool own_row, std::string_view name);

// The host's start warning, shown in place of the note on the player count:
// too many players for the lobby's mode, else the teams' balance question
// while the teams the screen shows are the lobby's own (not while a change is
// on its way to the server); none for a member who is not the host.
std::optional<std::string> lobby_start_warning(const std::optional<std::vector<u8>>& shown_teams,
                                               const net::LobbyState& lobby);

// The set-up page's record of a lobby set-up (the inverse of `lobby_setup_of`,
// the extra win read as on or off).
game::MatchChoices match_choices_of_setup(const game::LobbySetup& setup);

// The sides preview of a team lobby's dealt members; none outside a team match.
std::optional<std::vector<std::string>> lobby_team_notes(const LobbyUiState& net, const net::LobbyState& lobby,
                                                        const std::optional<LobbyTeamView>& teams);

// "Copied" for 2 seconds after a copy of the code, else "Copy".
std::string_view copy_button_label(std::optional<f64> copied_at, f64 now);
// Who finds the lobby, in the code panel and under the phone room's players.
std::string_view lobby_finders_text(bool is_public);
// The code panel's note stands beside "LOBBY CODE" when note, caption, two
// item gaps and 4 fit the width; else it goes under the caption.
bool lobby_code_note_beside(f32 available, f32 note_width, f32 caption_width, f32 spacing);
// The desktop room's code panel body: "LOBBY CODE" with who finds the lobby,
// the code in large type and "Copy" (which puts the code on the clipboard and
// shows "Copied" for 2 seconds).
void lobby_code_panel(ui::Ui& ui, f32 panel_width, f32 margin_x, f32 margin_y, const net::LobbyState& lobby,
                       std::optional<f64>& copy_memory);

// The room for one frame (the lobby view's lobby must be present).
void lobby_room(ui::Ui& ui, Hud& hud, const net::SessionView& view, HudActions& actions);

}  // namespace wq::hud
