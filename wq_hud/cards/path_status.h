#pragma once
// What a Factory's or a Laboratory's path is doing from minute to minute, as
// the lines under the path on its card: the Freight Hub's trains and links, the
// Arms Works' troop trains, the Foundries counted, what an Observatory watches
// and the Salvage Yard's window or bank.
#include <span>
#include <string>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// A project that the owner's Observatories see foreign labs know: its name in
// the owner's words and those realms' names, in the order of the watched
// pairs (by realm id).
struct WatchedProject {
  std::string name;
  std::vector<std::string> realms;
  friend bool operator==(const WatchedProject&, const WatchedProject&) = default;
};

// The reach of an Observatory, in tiles.
inline constexpr u32 OBSERVATORY_REACH = 150;

// The lines of the path in force on the unit's tile, in order; none for a path
// still under its tarp or one that has nothing changing to say.
std::vector<std::string> path_status_lines(const sim::Match& match, u32 slot);

// The projects the realm's Observatories watch and it does not know yet, in
// project order; Heritage only while the realm's culture has one to learn.
std::vector<WatchedProject> observatory_projects(const sim::Match& match, u16 realm);

// "Watching: {} ({}), {} ({})", the first two projects with two realms each,
// and " · more below" when the list holds more than that.
std::string watching_line(std::span<const WatchedProject> projects);
// The list holds more than the Observatory's line shows.
bool watch_list_is_long(std::span<const WatchedProject> projects);
// "Rocketry (A, B)": one row of the whole list.
std::string watched_project_row(const WatchedProject& project);

}  // namespace wq::hud
