#pragma once
// The rules that match settings keep, wherever the settings come from: the
// command line (which names the options in its sentences) and a recording's
// header (whose settings were written by some build of the game, or by hand).
// A recording's settings pass the same checks as the command line's, with the
// same sentences, so that a replay never plays what the game refuses to start.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {
struct TileMap;
}

namespace wq::game {

// The team counts a match plays: 0 (every realm for itself), 2, 3 or 4; and
// their text for a refusal, "0, 2, 3 or 4".
bool team_count_allowed(u64 teams);
inline constexpr std::string_view TEAM_COUNTS_TEXT = "0, 2, 3 or 4";

// The kinds that a match can switch off, in kind order.
inline constexpr std::array<sim::UnitKind, 12> SWITCHABLE_KINDS{
    sim::UnitKind::City,       sim::UnitKind::Port,       sim::UnitKind::DefensePost, sim::UnitKind::MissileSilo,
    sim::UnitKind::SamLauncher, sim::UnitKind::Factory,   sim::UnitKind::Airport,     sim::UnitKind::Warship,
    sim::UnitKind::Reactor,    sim::UnitKind::Laboratory, sim::UnitKind::LaunchPad,   sim::UnitKind::Fortress};
// "--disable: nothing switches off the Nuke (switch off the Missile Silo to stop
// bombs); these can be: City, Port, ..." for a kind that cannot be switched off.
std::optional<std::string> disable_refusal(sim::UnitKind kind);

// How the realms of a match take sides.
struct SidesChoice {
  u8 teams = 0;
  std::vector<u8> team_of;
  sim::AiTeams ai_teams = sim::AiTeams::Join;
  bool vs_ai = false;
  sim::Mode mode = sim::Mode::Classic;
  bool peace_on_arrival = false;
};
// The sides' rules, in the command line's order and with its sentences: teams
// for --team-of and --ai-teams, each --team-of below the team count, --vs-ai or
// --teams, the sides that the mode plays, --peace-on-arrival in Neighbours only.
Result<void> check_sides(const SidesChoice& sides);
// The first three of those: teams for --team-of and --ai-teams, each --team-of
// below the team count, and --vs-ai or --teams. The command line asks them
// before its checks of the neighbours mode's options.
Result<void> check_team_choices(const SidesChoice& sides);

// The share of the land that wins, `win_percent` and `side_win_percent`: from 1
// to 100.
inline constexpr f64 WIN_PERCENT_LOW = 1.0;
inline constexpr f64 WIN_PERCENT_HIGH = 100.0;

// Every rule above, applied to a whole record: its team count, its switched-off
// kinds, its sides and its shares to win; then its scenario's beats (no two
// with one id, no condition on a beat that is not there).
Result<void> check_match_settings(const sim::Settings& s);

// The settings' scenario on the map it is played on: every position (scaled by
// the scenario's grid) on the map, every reach and radius at most the map's
// larger side; and every circle of its fixed places (stages, start zones, closed
// circles, the storm's ring) no wider than that side.
Result<void> check_settings_on_map(const sim::Settings& s, const sim::TileMap& map);

}  // namespace wq::game
