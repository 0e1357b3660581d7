#pragma once
// What the front end's online pages keep from one frame to the next: the
// Multiplayer form as the page edits it, the copy of the online session's view
// that the window refills every frame while a session exists (none: the pages
// show the form), the lobby controller's record (the create form), the lobby
// browser's code, password and prompt, and the notice of a session that ended.
// The window owns the session; the pages only read this copy.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wq_net/client/netform.h"
#include "wq_net/client/online_session.h"
#include "wq_net/client/teamlobby.h"
#include "wq_sim/orders/orders.h"

namespace wq::hud {

// The Multiplayer form as the page edits it.
struct NetFormPage {
  net::NetForm form;
  std::optional<std::string> error;  // why the last Connect was refused
  bool advanced_open = false;        // the fold that holds the server's address
  friend bool operator==(const NetFormPage&, const NetFormPage&) = default;
};

// The button of the moment: its text (none: no button) and its order (none:
// shown without action).
struct PauseButton {
  std::optional<std::string> text;
  std::optional<sim::Action> order;
  friend bool operator==(const PauseButton&, const PauseButton&) = default;
};

// What the card remembers between frames; reset when the session ends.
struct PauseMarks {
  u64 seen_events = 0;
  u64 seen_drops = 0;
  std::optional<u32> dropped_toast_for;  // the pause (its Paused turn) the toast was shown for
  std::optional<u32> answered_vote;      // the start turn of the vote this client answered
  PauseButton button;
  friend bool operator==(const PauseMarks&, const PauseMarks&) = default;
};

struct LobbyUiState {
  NetFormPage form;
  bool name_focused = false;
  std::optional<net::SessionView> view;
  net::LobbyRecord lobby;
  std::string join_code_text;      // the lobby code as typed in Join by code
  std::string join_code_password;  // its password as typed
  bool join_code_open = false;     // the Join by code section is shown
  // The chat line being typed in the lobby room; kept across lobbies.
  std::string chat_entry;
  // The lag of the next test player (0 Germany, 1 the US, 2 Egypt).
  u8 new_test_player_lag = 0;
  // The create page's explanation popup of its mode card.
  bool mode_rules_open = false;
  // The online pause card's marks (seen events, answered vote, the button).
  PauseMarks pause_marks;
  // Set only by the capture runs while they draw: the Paste buttons show.
  bool capture = false;
  // Why the last session ended, shown on the Multiplayer page.
  std::optional<std::string> notice;
  // The phone lobby room: the lobby whose room state is current, its open tab
  // (0 Players, 1 Chat, 2 Match), the last chat line seen in the room and the
  // input time of the last copy of the code.
  std::optional<u64> room_lobby_id;
  u8 room_tab = 0;
  std::optional<net::ServerChat> room_seen_chat;
  std::optional<f64> copy_memory;
  // The phone create page's opening lightened a set-up too heavy for the device.
  bool heavy_note = false;
};

}  // namespace wq::hud
