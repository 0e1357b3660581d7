#pragma once
// The set-up of the next match: the record that the singleplayer set-up page
// and the online lobby edit, the lobby's settings are written from and read
// into, and `lobby.json` remembers. The panel that draws it comes with the HUD.
// (The window's `MatchSetup` is what one match is then started from.)

#include <optional>
#include <string>

#include "wq_base/types.h"

namespace wq::game {

// The own culture: 1 to 6 a culture (Egypt, Poland, Switzerland, Greece, USA,
// North Korea), 254 none, 255 a random one.
inline constexpr u8 LOBBY_CULTURE_RANDOM = 255;
inline constexpr u8 LOBBY_CULTURE_NONE = 254;

// The most tribes the set-up offers.
inline constexpr u32 LOBBY_TRIBES_LIMIT = 200;

// The player's own team colour in a team match: 0 red, 1 blue, 2 green, 3
// purple. Clearing the pick (random) keeps the colour, so picking again starts
// from it.
struct TeamPick {
  bool picked = false;
  u8 colour = 0;
  friend bool operator==(const TeamPick&, const TeamPick&) = default;
};

// Mode indices: 0 Classic, 1 Doomsday, 2 Whiteout, 3 Capture the flag, 4 Tour de
// Suisse, 5 Outside Threat. Sides: 0 free for all, 1 teams, 2 the humans against
// the AI.
struct LobbySetup {
  std::string map = "world";           // a map key
  std::string name;                    // the player's name; empty shows "You"
  std::optional<u32> match_minutes;    // MATCH LENGTH; none is Auto
  u64 seed = 1;                        // WORLD
  u32 tribes = 30;
  u32 nations = 999;
  TeamPick your_team;
  u8 sides = 0;
  u8 team_count = 0;                   // 2, 3 or 4 with teams
  bool ai_own = false;                 // with teams: the AI plays as a side of its own
  bool infinite_gold = false;
  bool instant_build = false;
  bool instant_research = false;
  bool no_nukes = false;               // no missile silos
  bool early_grace_on = false;         // starting protection: an early grace period
  bool cultures = false;
  bool deal3 = false;                  // with cultures: three cultures dealt instead of all six
  u8 strength = 0;                     // Outside Threat's invaders: 0 scaled, 1 brutal
  bool peace_on_arrival = false;
  u8 resolution = 0;                   // 0 full, 1 quarter, 2 sixteenth
  u8 extra_win = 0;                    // 0 off, 1 hegemony, 2 monument
  u8 difficulty = 1;                   // 0 easy, 1 medium, 2 hard, 3 impossible
  u8 mode = 0;
  u8 arrival_minute = 15;              // Outside Threat: 5, 10, 15 or 20
  friend bool operator==(const LobbySetup&, const LobbySetup&) = default;
};

}  // namespace wq::game
