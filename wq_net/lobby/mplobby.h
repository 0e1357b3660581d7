#pragma once
// The lobby's match settings. The relay knows a lobby's match only as a map name
// and one opaque JSON object, the "extra" of the lobby's and the match's
// settings; every other choice of the host travels inside it. This module
// writes that object from the host's set-up, reads it back into a `LobbyExtra`
// with a sentence for every refusal, holds the per-mode refusals of sides and
// extra win goals, and takes single things out of a lobby's settings.
//
// The reader serves the lobby screens (the lobby the client is in), the match
// start (the welcome's settings), the command line (`--lobby-extra`) and the
// online harnesses. It is given outside input: every value check and cross check
// ends in one of its sentences, never in a crash.
//
// Free of Boost and SDL: the fuzz build compiles it in.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/json.h"
#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_net/wire/server_msg.h"
#include "wq_sim/kinds.h"
#include "wq_sim/setup/settings.h"

namespace wq::net {

// A lobby's match options as the reader gives them. Absent keys (and a null
// extra) leave the values below.
struct LobbyExtra {
  std::vector<sim::UnitKind> disabled;   // no duplicates, in the order read
  std::vector<u8> team_of;               // each seat's team, in seat order
  std::vector<u16> test_bots;            // member ids of the test players, at most 3
  std::optional<sim::Starts> starts;
  std::optional<u32> match_minutes;      // Classic's length
  f64 win_percent = 80.0;
  u32 bots = 30;
  u32 nations = 999;
  u32 spawn_seconds = 30;
  u32 spawn_immunity_seconds = 5;
  u8 arrival = 15;                       // Outside Threat: minutes until the invaders come
  bool infinite_gold = false;
  bool instant_build = false;
  bool instant_research = false;
  bool ai_teams = false;                 // true: the AI plays as a side of its own ("own")
  bool vs_ai = false;
  bool hegemony = false;
  bool start_grace = false;
  bool cultures = false;
  bool deal3 = false;
  u8 strength = 0;                       // 0 scaled, 1 brutal
  bool peace_on_arrival = false;
  u8 res = 0;                            // 0 full, 1 4x, 2 16x
  u8 difficulty = 1;                     // 0 easy .. 3 impossible
  u8 mode = 0;
  u8 teams = 0;                          // 0, 2, 3 or 4

  // 2 versus the AI, 1 teams, 0 free for all.
  u8 sides() const { return vs_ai ? 2 : teams != 0 ? 1 : 0; }
  friend bool operator==(const LobbyExtra&, const LobbyExtra&) = default;
};

// Reads a lobby's or a match's extra. Null gives the defaults; anything but null
// or an object is refused. The keys are read in ascending byte order (a buffered
// object is taken as its value tree: a repeated key keeps its last value), the
// first failing key giving its sentence; then the checks between keys.
Result<LobbyExtra> read_lobby_extra(const json::Value& extra);
// The keys a lobby's extra may hold, in the reader's order.
std::vector<std::string_view> lobby_extra_keys();

// The lobby's settings of a set-up: its map and the extra written from it, with
// the member ids of the host's running test players (the first three are
// written) and the seat teams of a team deal (empty unless the host deals).
net::LobbySettings lobby_settings_from_setup(const game::LobbySetup& setup, std::span<const u16> test_players,
                                             std::span<const u8> seat_teams);

// The first of `keys`, in their order, that the settings object holds (names
// compared byte for byte); none when it holds none of them.
std::optional<std::string_view> first_team_key(std::span<const std::string_view> keys,
                                               const json::Value::Object& object);

// Why a mode does not play these sides (0 free for all, 1 teams with
// `team_count`, 2 the humans against the AI); nothing when it does.
std::optional<std::string_view> mode_sides_refusal(u8 mode, u8 sides, u8 team_count);
// Why a mode has no such extra win goal (0 off, 1 hegemony, 2 monument);
// nothing when it has.
std::optional<std::string_view> mode_extra_win_refusal(u8 mode, u8 extra_win);

// The mode index of a lobby's mode word, matched exactly; 255 for any other text.
u8 mode_from_lobby_word(std::string_view word);
// "off" 0, "hegemony" 1, "monument" 2; 255 for any other text.
u8 extra_win_from_name(std::string_view word);
// The same reading as the lobby settings' "extra_win" word asks for it.
inline u8 extra_win_from_word(std::string_view word) { return extra_win_from_name(word); }
// "joins" 0, "own" 1; 2 for any other text.
u8 ai_teams_from_word(std::string_view word);

// The test players of a lobby (its extra's "test_bots"); none when the extra
// cannot be read.
std::vector<u16> test_player_ids(const net::LobbyState& lobby);
// The team count and seat teams of a lobby; (0, none) when the extra cannot be read.
std::pair<u8, std::vector<u8>> lobby_team_split(const net::LobbyState& lobby);

// The set-up that a lobby's settings describe, on top of `current`: the map and
// every choice the extra carries replace the current ones; the own team pick and
// what the extra does not carry stay. The reader's refusal when the extra is
// refused.
Result<game::LobbySetup> setup_from_lobby_settings(const net::LobbySettings& settings, const game::LobbySetup& current);

// What keeps the host from starting: too many members for the lobby's mode (an
// unreadable extra counts as Classic). Nothing otherwise.
std::optional<std::string> lobby_start_refusal(const net::LobbyState& lobby);

// The match settings that a lobby's extra describes, on top of `base` (the
// seed, the humans and what the extra does not carry). `match_ticks` is the
// mode's own length on the map outside Classic and the extra's minutes in
// Classic; without minutes it stays the base's. The invaders of Outside Threat
// are the caller's.
sim::Settings match_settings_from_extra(const LobbyExtra& extra, std::string_view map, sim::Settings base);

}  // namespace wq::net
