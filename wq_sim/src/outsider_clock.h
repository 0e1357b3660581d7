#pragma once
// The outsiders of the Neighbours mode on the map: their realms and records made
// when the match is built (their land and the walls of mountains closed until
// they come), and the outsiders' clock of every tick: the warning a minute
// before an outsider comes (with the victims and sites of a landing or a drop
// chosen from the match's stream), its arrival (a landing on the victims' land
// or the claim of its own zone), and the end of an outsider whose force has
// melted away.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The map's named nations less those standing where an outsider comes in or on
// a wall.
std::vector<NationInfo> nations_clear_of_outsiders(const TileMap& map, const Settings& settings);

// A Neighbours match with outsiders: one realm (not seated) and one record per
// cast member in cast order, then their land and the walls closed, the walls
// for the whole match. Nothing in any other match.
void add_outsiders(Match& match);

// The victims and sites an outsider that lands or drops picks at its warning.
struct LandingChoice {
  std::vector<u16> victims;
  std::vector<u32> sites;
  friend bool operator==(const LandingChoice&, const LandingChoice&) = default;
};
LandingChoice choose_landing_sites(Match& match, const Entry& how);

// The troops a zone of that many tiles gives its outsider at arrival, by the
// grid, the difficulty and the strength.
f64 outsider_zone_troops(const Match& match, usize tiles);

// The outsider of the record lands on its sites, or claims its zone.
void land_outsider(Match& match, usize record);
void claim_outsider_zone(Match& match, usize record);

// The tick's outsiders' clock.
void outsiders_clock(Match& match);

// Outsiders without troops for 300 ticks leave the match: to the realm that
// just took their land, or their land set free.
void beaten_outsiders(Match& match);

}  // namespace wq::sim
