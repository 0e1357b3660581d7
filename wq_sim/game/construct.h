#pragma once
// The match constructor: turns a loaded map and the match settings into a
// ready match — the settings normalised for the mode, the realms (Nobody, the
// humans, the named nations, the tribes with their generated names, or the
// human, seats and tribes of a scenario), teams,
// cultures, the flag, the starts, and the match's random stream — and, without
// a start phase, places every realm on the map. Two calls with equal inputs
// give equal matches bit for bit.

#include <array>
#include <memory>
#include <span>
#include <string_view>

#include "wq_base/error.h"
#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"

namespace wq::sim {

// The seed of the culture stream and of the teams stream: the match seed XOR these.
inline constexpr u64 CULTURE_STREAM_KEY = 0xC0170DEA1CA2D500ull;
inline constexpr u64 TEAMS_STREAM_KEY = 0x7465616D735F6465ull;
// The seed of a scenario's own stream: the match seed XOR this.
inline constexpr u64 SCENARIO_STREAM_KEY = 0x5ce7a210c0de0001ull;

// The most realms one match holds, Nobody included. Realm ids are 16 bits; the
// last id stays unused, so that a walk over the realms with a 16-bit counter
// always ends.
inline constexpr u64 MAX_REALMS = 0xFFFF;

// The words of a tribe's generated name: adjective, noun and its number.
inline constexpr std::array<std::string_view, 24> TRIBE_ADJECTIVES{
    "Iron",  "Red",   "Silver", "Northern", "Golden",  "Free",  "United",  "Grand",
    "New",   "Old",   "Black",  "White",    "Green",   "Blue",  "Crimson", "Amber",
    "Coastal", "Highland", "River", "Stone", "Wild", "Frost", "Sun", "Storm"};
inline constexpr std::array<std::string_view, 20> TRIBE_NOUNS{
    "Republic", "Kingdom",  "Union",        "League",      "Federation", "Dominion", "Coalition",
    "Empire",   "State",    "Clans",        "Province",    "Marches",    "Alliance", "Commonwealth",
    "Confederacy", "Duchy", "Realm",        "Territory",   "Tribes",     "Order"};

// "Iron Republic 3".
std::string tribe_name(usize adjective, usize noun, u64 number);

// A realm with its starting values: seated, not alive, troop ratio 0.8 for a
// player and 0.5 otherwise, attack ratio 0.05 for a tribe and 0.2 otherwise.
Realm new_realm(u16 id, std::string name, RealmKind kind, u16 slot);

// Appends a scenario's realms (the human, the seats, the tribes) to `realms` and
// returns the scenario's run-time state with its own stream.
ScenarioState build_scenario_roster(const Scenario& scenario, const Settings& settings, std::vector<Realm>& realms);

// The culture of the last `culture_for` entry whose name equals `name` with the
// ASCII letters folded; 255 when none does. "*" is compared like any name.
u8 culture_for_lookup(std::string_view name, std::span<const CultureFor> entries);

// The teams of the match's realms: humans against the nations with `vs_ai`,
// else the settings' teams (dealt in turn, or by `team_of`).
void form_teams(Match& match);

// The flag of the Capture the flag mode, on the land tile nearest the starts'
// objective (within 40 tiles); nothing in other modes.
void place_flag(Match& match);

// Teams from the settings' `team_of`: listed players join their team, the other
// players and (unless nations keep their own teams) the nations, shuffled with
// the teams stream, fill the smallest teams.
void assign_teams(Match& match);

// Hands the nations their cultures from shuffled bags of the six, then applies
// the settings' `culture_for` to every realm that is not a tribe.
void assign_realm_cultures(Match& match);

// Builds the match. Refused, with a sentence, for settings that need rules the
// simulation does not have yet (Capture the flag without a flag point) and for a
// roster of more than MAX_REALMS realms. A map too large for the water routes
// stops the process: the map loader never gives one.
Result<Match> build_match(std::shared_ptr<const TileMap> map, Settings settings);

}  // namespace wq::sim
