#pragma once
// The modes on the set-up page: their names, which maps offer which mode and the
// map a mode falls back to, the order of the set-up's map list, and each mode's
// lobby rules (the team counts it plays and the texts that refuse a choice).
//
// Modes are indices 0 to 5 (see `LobbySetup`); the rules of an index above 4 are
// those of Outside Threat.
//
// Free of Boost and SDL: the fuzz build compiles it in.

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"

namespace wq::game {

inline constexpr u8 MODE_CLASSIC = 0;
inline constexpr u8 MODE_DOOMSDAY = 1;
inline constexpr u8 MODE_WHITEOUT = 2;
inline constexpr u8 MODE_FLAG = 3;
inline constexpr u8 MODE_TOUR = 4;
inline constexpr u8 MODE_OUTSIDE_THREAT = 5;
inline constexpr u8 MODE_COUNT = 6;

// "Classic", "Doomsday", "Whiteout", "Capture the flag", "Tour de Suisse",
// "Outside Threat" (every index above 4).
std::string_view mode_name(u8 mode);
// The mode's word in a lobby's settings: "classic", "doomsday", "whiteout",
// "flag", "tour", "neighbours" (every index above 4).
std::string_view mode_lobby_word(u8 mode);

// The arrival minutes of the neighbours mode, and their text "5, 10, 15 or 20".
inline constexpr std::array<u32, 4> arrival_minutes{5, 10, 15, 20};
std::string arrival_minutes_text();

// The built-in maps, in the set-up's list order.
inline constexpr std::array<std::string_view, 10> BUILTIN_MAP_KEYS{
    "blacksea", "britannia", "egypt", "europe", "greece", "switzerland", "switzerlandneighbours", "usa", "world",
    "yugoslavia"};

// Whether the map (by its key, so "Switzerland Neighbours" counts as
// "switzerlandneighbours") offers the mode. Maps that are not built in offer
// Classic only; indices above 5 are on no map.
bool mode_on_map(u8 mode, std::string_view map);
// The map a mode falls back to.
std::string_view preferred_map(u8 mode);

// The lobby rules of one mode.
struct ModeLobbyRules {
  u8 mode = 0;
  std::span<const u8> team_counts;               // the team counts it plays
  std::string_view teams_refusal;                // for any other team count
  std::string_view extra_win_refusal;            // for an extra win after the first
  std::optional<std::string_view> vs_ai_refusal; // the humans against the AI; none when allowed
};
const ModeLobbyRules& mode_lobby_rules(u8 mode);

// Whether the key is one of the built-in maps' (exactly: "Switzerland" is not).
bool is_builtin_map_key(std::string_view key);
// The keys of a list that are not built in, in list order.
std::vector<std::string> other_map_keys(std::span<const std::string> keys);

// The set-up's map list: the built-in maps that are installed, in their order,
// then the other installed maps in the order given; each once.
std::vector<std::string> setup_map_list(std::span<const std::string> installed);

// Whether the map's mode data holds a section for the invaders of Outside
// Threat: a neighbours section with a door or Atlantis, the two ways the first
// invaders come (the data is read once per map and kept).
bool map_offers_invaders(std::string_view map);

// The maps of a list that offer the mode, in list order; for Outside Threat
// only those whose mode data holds its section.
std::vector<std::string> maps_for_mode(std::span<const std::string> maps, u8 mode);

// The maps a set-up may choose from: the set-up's map list of the installed
// maps, less those that do not offer the set-up's mode.
std::vector<std::string> map_choice_list(const LobbySetup& setup, std::span<const std::string> installed);

struct MapSwitch {
  std::string from;
  std::string to;
  friend bool operator==(const MapSwitch&, const MapSwitch&) = default;
};
// Makes the set-up's map one that offers its mode: when the installed maps hold
// some that offer it and the set-up's map is not among them, the mode's
// preferred map when it is among them, else the first of them. Gives the switch
// it made, or nothing.
std::optional<MapSwitch> repair_map_for_mode(LobbySetup& setup, std::span<const std::string> installed);

// The most players a mode takes in a lobby: 16, 8, 8, 6, 6, 8.
u16 mode_player_limit(u8 mode);
// Nothing while `members` is at most the mode's limit, else "Too many players:
// {members} of {limit}".
std::optional<std::string> too_many_players_refusal(u8 mode, usize members);

// A MODE strip banner by its name in any case of its ASCII letters: "classic" 0, "doomsday" 1,
// "whiteout" 2, "flag" 3, "tour" 4, "disasters" 5, "neighbours" 6; 255 else.
u8 mode_from_name(std::string_view name);

}  // namespace wq::game
