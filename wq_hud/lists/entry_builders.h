#pragma once
// Per-entry rules other panels apply while building their lists: the order of
// a project's prerequisites, who takes part in a pause vote, the level label of
// a structure, the maps of each mode choice and the incoming-nuke warnings.

#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_game/setup/lobby_setup.h"
#include "wq_sim/kinds.h"

namespace wq::sim {
struct Match;
struct Unit;
}

namespace wq::hud {

// The projects a project needs: Heritage needs its culture's opener (nothing without one).
std::vector<u8> project_prereqs(u8 project, u8 culture);

// Appends every direct and indirect prerequisite of `project` once, each after
// its own prerequisites; the project itself is not added. The Heritage
// project's prerequisite is its culture's opening project (none without one).
void research_prereq_order(std::vector<sim::TechId>& out, sim::TechId project, sim::Culture culture);
// The same walk over any table of prerequisites.
void research_prereq_order_by(std::vector<sim::TechId>& out, sim::TechId project,
                              const std::function<std::vector<sim::TechId>(sim::TechId)>& needs);

// What the pause vote's filter reads besides the realm.
struct ActivePlayerContext {
  const sim::Match* match = nullptr;
  u16 asking = 0;
  u32 tick = 0;
  const std::map<u16, u32>* last_active = nullptr;  // per realm, its last activity tick
  std::span<const u16> listed;
};
// Whether the realm takes part: the asking realm always; any other seated
// player still in the match whose last activity is under 3000 ticks old, and
// for a listed realm under 50.
bool active_player_filter(u16 realm, const ActivePlayerContext& context);

// The first living structure on the tile: its name, with " Lv{level}" unless
// only the name is asked for; none without one.
std::optional<std::string> structure_level_label(const sim::Match& match, u32 tile, bool name_only);

// The maps offered for a mode choice of the mode strip (0 to 4 the modes of
// those numbers, 6 and above Outside Threat), among the installed maps in the
// set-up's order, for the current set-up turned to that mode (its default map,
// free for all, no peace on arrival): the choice with its maps; none for
// choice 5 (no mode yet).
std::optional<std::pair<u8, std::vector<std::string>>> mode_map_choices(u8 choice, const game::LobbySetup& current,
                                                                        std::span<const std::string> installed);

// A warhead's flight: the realm it is aimed at and the tick it arrives at (the
// time it still waits on its silo, then its flight at its speed, rounded up).
struct NukeFlight {
  u16 target_realm = 0;
  u32 arrival_tick = 0;
  friend bool operator==(const NukeFlight&, const NukeFlight&) = default;
};
// None for any unit but a living warhead.
std::optional<NukeFlight> flight_target_of(const sim::Match& match, const sim::Unit& unit);

// A line of the incoming-nuke warning list.
struct IncomingNukeEntry {
  std::string launcher;  // the launching realm's name
  u8 kind = 0;           // the weapon's kind byte
  u32 seconds = 0;       // whole seconds to impact
  friend bool operator==(const IncomingNukeEntry&, const IncomingNukeEntry&) = default;
};
// The entry of a warhead aimed at the local realm that lands within 180 whole
// seconds; none for any other unit.
std::optional<IncomingNukeEntry> incoming_nuke_entry(const sim::Match& match, u32 ticks_per_second, u16 local,
                                                     const sim::Unit& unit);

}  // namespace wq::hud
