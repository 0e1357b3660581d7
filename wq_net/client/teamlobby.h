#pragma once
// The teams of an online lobby. The relay knows nothing of teams: every team
// choice travels as a chat line beginning with "/team", and every client reads
// them out of the chat. The host's client is the authority: it keeps the table
// of choices, applies the commands in arrival order, deals whoever has no fixed
// choice to the least-filled teams and publishes the result as the lobby
// settings' "team_of". The other members keep only their own wish, the lock and
// the host they saw last. The host starts a team match only once the lobby
// shows its current settings, so every client starts from the same teams.
//
// Deals and shuffles are seeded by the lobby's id: every client derives the
// same teams from the same table. Teams are numbered from 0 (Red, Blue, Green,
// Purple). Times are milliseconds of one monotonic clock.

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_net/client/testplayers.h"
#include "wq_net/wire/server_msg.h"

namespace wq::net {

struct OnlineSession;

// One SplitMix64 step: the deals' and the culture hands' draw.
u64 split_mix64(u64 previous);

// One player's team choice: a numbered team, or "random" (dealt).
struct TeamWish {
  bool numbered = false;
  u8 team = 0;  // 0-based; meaningful only when numbered
  friend bool operator==(const TeamWish&, const TeamWish&) = default;
};
// The "/team" command's word for a team: its number counted from 1 ("256" for
// index 255), or "random"; and back: "random", or 1 to 4 with an optional "+"
// and nothing else (none for any other word).
std::string team_value_text(const TeamWish& wish);
std::optional<TeamWish> parse_team_value(std::string_view word);

enum class TeamCommandKind : u16 { PickOwn = 0, Move = 1, Shuffle = 2, Lock = 3 };

struct TeamCommand {
  TeamCommandKind kind = TeamCommandKind::PickOwn;
  u16 arg = 0;  // Move: the moved player; Lock: 1 lock, 0 open
  TeamWish wish;
  u16 sender = 0;  // the member whose chat line carried it (received commands)
  friend bool operator==(const TeamCommand&, const TeamCommand&) = default;
};

// A command in its packed word (see `lobby_team_command`), with its sender;
// none when the kind is not one of the four.
std::optional<TeamCommand> unpack_team_command(u64 word, u16 sender);
// A team command read from a chat text; none for any other text.
std::optional<TeamCommand> parse_team_command(std::string_view text);
// "/team 2", "/team 7 random", "/team shuffle", "/team lock", "/team open".
std::string team_command_text(const TeamCommand& command);

struct LobbyTeams {
  std::optional<u64> last_sent_at;
  std::optional<u64> lobby_id;
  std::vector<TeamCommand> command_queue;  // at most one per slot, oldest first
  std::vector<u16> known_members;
  std::optional<std::vector<u8>> warned_teams;
  std::map<u16, TeamWish> team_table;  // the host's: who asked for which team
  std::map<u16, std::pair<std::optional<u64>, TeamWish>> pending_moves;  // (sent at, choice)
  std::optional<u16> host_seen;
  u32 deal_count = 0;
  std::optional<TeamWish> own_wish;
  bool wish_overridden = false;
  bool teams_locked = false;
  friend bool operator==(const LobbyTeams&, const LobbyTeams&) = default;
};

// The lobby as the host's client keeps it beside the relay's lobby state.
// The create page's form; it keeps its values between visits to the page.
// Mode indices as in `LobbySetup`.
struct CreateLobbyForm {
  std::string name;      // the lobby's name in Classic
  std::string password;  // empty for none
  u16 max_players = 8;   // the player count in Classic
  bool is_public = true; // listed for everyone, or found by its code only
  u8 mode = 0;
  bool create_open = false;  // the create page is shown in place of the list
  friend bool operator==(const CreateLobbyForm&, const CreateLobbyForm&) = default;
};

struct LobbyRecord {
  LobbyTeams teams;
  CreateLobbyForm create_form;
  std::optional<game::LobbySetup> desired_settings;                        // the host's set-up
  std::optional<std::pair<net::LobbySettings, u64>> published_settings;  // last sent, and when
  std::optional<u64> start_pending;                               // Start match pressed at
  std::optional<game::LobbySetup> create_setup;                   // handed with the last create request
  bool create_asked = false;                                      // the lobby's first settings come from it
  // The browser's password prompt: the lobby it asks for and the typed password.
  std::optional<std::pair<u64, std::string>> password_prompt;
  std::vector<TestPlayerEntry> test_players;                      // refreshed every frame
};

inline constexpr u64 TEAM_LINE_SPACING_MS = 1500;
inline constexpr u64 PENDING_MOVE_MS = 2500;
inline constexpr u64 PUBLISH_SPACING_MS = 500;
inline constexpr u64 REPUBLISH_MS = 3000;
inline constexpr u64 START_WAIT_MS = 5000;
inline constexpr std::string_view TEAMS_NOT_SHOWN_TEXT = "The teams did not reach the lobby. Press Start match again.";

// Removes a queued command of the same slot (same kind; for a move the same
// player), then appends the command.
void queue_team_command(LobbyTeams& teams, TeamCommand command);

// One team per member, in lobby order: a numbered choice below the count is
// fixed; every other member goes, in lobby order, to one of the least-filled
// teams picked by mix((id << 8) ^ seed).
std::vector<u8> deal_teams(const std::map<u16, TeamWish>& table, std::span<const u16> members, u8 team_count,
                           u64 seed);
// Deals everyone again, numbered, with a new deal count: sizes differ by one at most.
void shuffle_teams(LobbyTeams& teams, std::span<const u16> members, u8 team_count, u64 seed);
// The host applies a received command; true when its table changed.
bool apply_team_command(LobbyTeams& teams, const TeamCommand& command, std::span<const u16> members, u8 team_count,
                        u64 seed);
// The host re-sends the lock to newcomers of a locked lobby, and remembers the members.
void note_lobby_members(LobbyTeams& teams, std::span<const u16> members);
// The table becomes the i-th member on the i-th team of the list.
void adopt_lobby_teams(LobbyTeams& teams, std::span<const u16> members, std::span<const u8> team_list);
// "Red 3 · Blue 1, start anyway?" when the teams differ by more than one.
std::optional<std::string> team_balance_question(std::span<const u8> team_list, u8 team_count);

// The host's settings as the lobby should show them (with the test players
// that are members and the dealt teams); none without a desired set-up.
std::optional<net::LobbySettings> lobby_settings_to_publish(const LobbyRecord& record, const net::LobbyState& lobby,
                                                            std::span<const u16> test_player_ids);

// Once per frame: the received team commands, the table and the members' wishes,
// the team lines to send, the settings to publish and a pending start.
void lobby_teams_upkeep(LobbyRecord& record, const game::LobbySetup& local, OnlineSession& session,
                        const TestPlayers& test_players, u64 now);

}  // namespace wq::net
