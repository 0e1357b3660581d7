#pragma once
// What one match is started from: the first screen's match choices (from the
// lobby state or the command line) and the set-up that the menus or a quick
// match hand to the window.

#include <optional>
#include <string>

#include "wq_base/types.h"
#include "wq_game/setup/graphics_choices.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_game/setup/sides.h"
#include "wq_sim/setup/settings.h"

namespace wq::game {

// The first screen's match choices, from the lobby state (none when the command
// line chose the match) and the command line.
struct MatchChoices {
  std::string map = "world";
  std::string name = "You";
  std::optional<u32> match_minutes;
  u64 seed = 1;
  u32 tribes = 30;
  u32 nations = 999;
  Sides sides = Sides::FreeForAll;
  u8 team_count = 0;
  std::optional<u8> your_team;  // the team the player picked
  bool infinite_gold = false;
  bool instant_build = false;
  bool instant_research = false;
  bool no_nukes = false;
  bool starting_protection = false;
  bool cultures = true;
  bool deal = false;
  sim::Strength strength = sim::Strength::Scaled;
  bool peace_on_arrival = false;
  sim::Resolution resolution = sim::Resolution::Full;
  bool extra_win = false;
  sim::Difficulty difficulty = sim::Difficulty::Medium;
  sim::Mode mode = sim::Mode::Classic;
  u8 culture = LOBBY_CULTURE_NONE;  // the lobby's culture byte
  u32 arrival_minute = 15;          // minutes
  // The command line's arrival in seconds (development runs), in place of the
  // minutes until a menu chooses the arrival again.
  std::optional<u32> arrival_secs;
  bool ai_on_own = false;           // with teams in a lobby: the AI plays as a side of its own
  friend bool operator==(const MatchChoices&, const MatchChoices&) = default;
};

// What a match is started from (the menus' set-up, or the start choices for a
// quick match).
struct MatchSetup {
  std::string map;
  std::string player_name;
  GraphicsChoices graphics;  // with the frame cap
  u64 replay_key = 0;        // names the replay file
  MatchChoices choices;      // the lobby's fields
  sim::Resolution res = sim::Resolution::Full;
  bool cultures = false;
  u8 culture = LOBBY_CULTURE_NONE;
};

// A match's set-up from the first screen's choices and the graphics in force
// (the replay file is named by the seed).
MatchSetup match_setup_of(const MatchChoices& choices, const GraphicsChoices& graphics);

// The HUD's live mode banner of a mode (doomsday 1, whiteout 2, flag 3, tour 4,
// neighbours 6); none for classic.
std::optional<u8> mode_banner(sim::Mode mode);

}  // namespace wq::game
