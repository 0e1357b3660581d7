#pragma once
// The leaderboard's upkeep, once per frame on the main thread: when the home
// page is shown it asks the relay for the board (a fetch thread, at most one at
// a time), the first time in the run and again after an online match, never
// sooner than 60 s after the previous start; it turns the answer into what the
// board shows, keeps each board with rows in board.json, and falls back to that
// copy when the server cannot be reached. A failed fetch is never shown as a
// text: the reason goes to the log ("board: no board from the server: {text}").
// Without the Multiplayer form's file no fetch starts.

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "wq_base/channel.h"
#include "wq_base/types.h"
#include "wq_net/client/board_cache.h"
#include "wq_net/client/board_fetch.h"

namespace wq::hud {

namespace board_state {
struct NotFetched {
  friend bool operator==(const NotFetched&, const NotFetched&) = default;
};
struct Loading {
  friend bool operator==(const Loading&, const Loading&) = default;
};
// The board just fetched (never without rows).
struct Fresh {
  net::Cached board;
  friend bool operator==(const Fresh&, const Fresh&) = default;
};
// The last fetch failed; the copy of board.json is shown.
struct Old {
  net::Cached board;
  friend bool operator==(const Old&, const Old&) = default;
};
struct Offline {
  friend bool operator==(const Offline&, const Offline&) = default;
};
struct Empty {
  friend bool operator==(const Empty&, const Empty&) = default;
};
struct NotOnServer {
  friend bool operator==(const NotOnServer&, const NotOnServer&) = default;
};
}  // namespace board_state

using BoardState = std::variant<board_state::NotFetched, board_state::Loading, board_state::Fresh, board_state::Old,
                                board_state::Offline, board_state::Empty, board_state::NotOnServer>;

// The state's name for logs and tests: "NotFetched", "Fresh", ...
std::string_view board_state_name(const BoardState& state);

struct BoardUpkeep {
  std::optional<f64> last_start;                          // seconds since start of the last fetch's start
  std::optional<ChannelReceiver<net::BoardAnswer>> pending;  // the fetch under way
  BoardState state;
  std::string server;  // of the last fetch started
  std::string name;
  std::optional<std::filesystem::path> net_config;  // --net-config; none for the default form file
  // The roaming data folder (board.json and net.json live there); the window
  // sets it with `enabled` and `net_config`. None: no file is read or written,
  // and no fetch starts unless `net_config` names the form.
  std::optional<std::filesystem::path> roaming;
  bool enabled = false;
  bool fetched_once = false;
  bool refresh_wanted = false;  // an online match was loaded since the last start
  bool warned_once = false;     // the failed write of board.json was logged
  bool sheet_open = false;      // the "Most wins" sheet is open on the home page
};

struct BoardConnection {
  std::string server;  // as the online client would connect to it
  std::string name;    // trimmed
  friend bool operator==(const BoardConnection&, const BoardConnection&) = default;
};
// The server and name of the Multiplayer form in the file; the key is dropped.
BoardConnection board_connection(const std::filesystem::path& form_file);

// One frame: `wanted` while the home page shows with no match and no online
// client; `refresh` while an online match is loaded; `now` the seconds since
// the program started.
void board_upkeep(BoardUpkeep& upkeep, bool wanted, bool refresh, f64 now);

}  // namespace wq::hud
