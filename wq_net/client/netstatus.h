#pragma once
// Where an online session stands, and the texts of the status block that the
// lobby screens, the in-match interface and the captures show: a heading and a
// line of detail per status, the notes of a lobby that waits for players, the
// member list with the player's own name marked, and the lines that describe
// the lag profiles of test players. Pure functions of their inputs.

#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "wq_base/types.h"
#include "wq_net/netem/netem.h"

namespace wq::net {

// A player present in a lobby or a match's roster.
struct WaitingPlayer {
  u16 id = 0;
  std::string name;
  friend bool operator==(const WaitingPlayer&, const WaitingPlayer&) = default;
};

namespace online_status {
struct Connecting {};
struct Browsing {};  // connected, in no lobby
struct Waiting {
  u16 seat = 0;  // the player's own id
  std::vector<WaitingPlayer> players;
  u64 since_ms = 0;
};
struct Starting {};
struct Playing {};
struct CatchingUp {
  u64 turns = 0;  // still to apply
};
struct Reconnecting {
  u32 attempt = 0;
  u64 until_ms = 0;  // the next attempt
  bool in_match = false;
};
struct Desync {
  u32 turn = 0;
  u32 agreeing = 0;
  u32 voters = 0;
};
struct Ended {
  std::string text;
};
struct Failed {
  std::string text;
};
}  // namespace online_status

// The online client's status, ten kinds in this order.
using OnlineStatus =
    std::variant<online_status::Connecting, online_status::Browsing, online_status::Waiting, online_status::Starting,
                 online_status::Playing, online_status::CatchingUp, online_status::Reconnecting,
                 online_status::Desync, online_status::Ended, online_status::Failed>;

struct StatusText {
  std::string heading;
  std::string detail;
  friend bool operator==(const StatusText&, const StatusText&) = default;
};

// The status block: none while playing. `server` is the server's name as shown;
// `now_ms` is on the clock of the retry time.
std::optional<StatusText> waiting_for_players_text(const OnlineStatus& status, std::string_view server, u64 now_ms);

// The notes of a lobby that waits for players.
struct LobbyNotes {
  std::vector<std::string> names;  // `member_name_list`
  std::string count_note;          // "Enough players are in." or how many more are needed
  std::string start_note;          // when the match starts
  std::string join_note;           // that later players come into the list
  friend bool operator==(const LobbyNotes&, const LobbyNotes&) = default;
};
LobbyNotes lobby_fill_note(u16 own, std::span<const WaitingPlayer> players);

// The names in list order, the own one as "{} (you)".
std::vector<std::string> member_name_list(std::span<const WaitingPlayer> players, u16 own);

// One line per profile, "Plays as from Germany: 24 to 32 ms there and back, no stalls."
std::vector<std::string> lag_profile_lines(std::span<const netem::NetProfile> profiles);

}  // namespace wq::net
