#pragma once
// The lobby's remembered choices, at the First-game preset until the lobby reads
// `lobby.json`. (Part 0.30's `load_lobby_prefs`.)

#include <filesystem>
#include <string>

#include "wq_app/cli/values.h"
#include "wq_base/types.h"
#include "wq_sim/map.h"
#include "wq_sim/settings.h"

namespace wq::app {

// The culture byte of the lobby: 255 a random culture, 254 none, else the culture.
inline constexpr u8 LOBBY_CULTURE_RANDOM = 255;
inline constexpr u8 LOBBY_CULTURE_NONE = 254;

struct LobbyPrefs {
  std::string map = "europe";
  u32 nations = 12;
  u32 bots = 100;
  cli::Sides sides = cli::Sides::FreeForAll;
  u8 teams = 2;
  bool early_grace = true;
  bool cultures = true;
  bool deal3 = false;
  sim::Strength strength = sim::Strength::Scaled;
  bool peace = false;
  sim::Resolution res = sim::Resolution::Quarter;
  bool extra_win = false;  // the hegemony clock
  sim::Difficulty difficulty = sim::Difficulty::Easy;
  sim::Mode mode = sim::Mode::Classic;
  u8 culture = LOBBY_CULTURE_NONE;
  u32 arrival = 15;  // minutes
  friend bool operator==(const LobbyPrefs&, const LobbyPrefs&) = default;
};

LobbyPrefs load_lobby_prefs(const std::filesystem::path& lobby_file);

}  // namespace wq::app
