#pragma once
// The lobby preferences: the set-up that the player last chose on the lobby
// pages (map, detail, opponents, difficulty, mode, sides, the invaders' arrival
// and strength, cultures, the own culture), kept between runs in `lobby.json`
// beside `settings.json`.
//
// Reading never fails: a missing or unreadable file gives the First-game
// preset (an unreadable one is said once and left, never written over), as
// does a damaged one, with one warning that names the file and the damage: over
// 4096 bytes, not JSON (said as "{path} is not a lobby file this game wrote;
// starting from the First-game preset", then where it is kept), not a JSON
// object, a key holding a
// value the set-up cannot have made (a word outside its list, a value of
// another kind, a count below 0 or past what the set-up offers, a team count
// or an arrival it does not offer, a culture it does not have), a map that is
// not the name of one map folder or not one of the maps the caller offers, a
// mode that does not play on the map; or a pipe, a device or a socket in the
// file's place. Such a file is kept aside as "lobby.json.bad" (numbered as the
// settings' copies are), so that it is said once and nothing refused is
// written back; a folder in its place stays, said once.
// In a JSON object every entry that is missing takes its own default.
// The file is written whole, pretty with two blanks, keys in byte order, through
// a temporary file.

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_game/setup/sides.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"

namespace wq::app {

inline constexpr u64 LOBBY_FILE_LIMIT = 4096;

// A default record holds the values that stand in for a missing or wrong entry.
struct LobbyPrefs {
  std::string map = "europe";
  sim::Resolution res = sim::Resolution::Quarter;
  u32 nations = 12;
  u32 bots = 100;
  sim::Difficulty difficulty = sim::Difficulty::Easy;
  bool early_grace = true;
  bool cultures = true;
  bool deal3 = false;
  game::Sides sides = game::Sides::FreeForAll;
  u8 teams = 0;      // used only with teams
  u8 extra_win = 0;  // 0 off, 1 hegemony, 2 monument
  sim::Mode mode = sim::Mode::Classic;
  u8 arrival = 15;   // minutes
  sim::Strength strength = sim::Strength::Scaled;
  bool peace = false;
  u8 culture = game::LOBBY_CULTURE_NONE;
  friend bool operator==(const LobbyPrefs&, const LobbyPrefs&) = default;
};

// The First-game preset: the defaults at full detail with hegemony.
LobbyPrefs first_game_prefs();

// "lobby.json" in the roaming data folder; none without one.
std::optional<std::filesystem::path> lobby_prefs_path();

// With `maps`, the file's map must be one of them (the window's start passes the
// playable maps, so that a map that is gone never blocks the start).
LobbyPrefs load_lobby_prefs(const std::filesystem::path& path,
                            std::optional<std::span<const std::string>> maps = std::nullopt);
Result<void> save_lobby_prefs(const LobbyPrefs& prefs, const std::filesystem::path& path);
// Loads the file, replaces the own culture and saves it.
Result<void> save_lobby_culture(const std::filesystem::path& path, u8 culture);

// A name's loose form for comparing names: its letters and digits (of any
// script) in order, case kept; everything else dropped.
std::string name_key(std::string_view text);
// A culture by name, comparing keys: "swiss" 3, "none" 0, else the first culture
// whose display name, second name ("Harvest Kingdom", "Steppe Horde", "Alpine
// League", "Sea Peoples", "Sky Marshals", "Atom Order") or the first word of
// either matches; 255 for none.
u8 culture_from_name(std::string_view text);

}  // namespace wq::app
