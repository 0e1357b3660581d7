#pragma once
// The outsiders of the Neighbours mode on the map: their realms and records made
// when the match is built (their land and the walls of mountains closed until
// they come), and the outsiders' clock of every tick: the warning a minute
// before an outsider comes (with the victims and sites of a landing or a drop
// chosen from the match's stream), its arrival (a landing on the victims' land
// or the claim of its own zone), and the end of an outsider whose force has
// melted away.
//
// The outsiders' receipts (the match's `outsider_log`, kept only while a
// headless check has switched it on, and emptied by the tick before it runs,
// so that after a step it holds that step's receipts) hold entries of these
// kinds, fields in order, whole numbers in `ints` and troops in `reals`:
//   3  an outsider fell: outsider, conqueror, tick | troops
//   7  a drop: outsider, tick, victims, sites, realms within reach
//   8  a drop's victim: outsider, victim, tick, its place among the victims
//   9  a drop's site: outsider, owner of the site, tick, its place among the sites, tile
//   10 a realm within a drop's reach: within reach (0/1), outsider, realm, tick, its tiles
//   11 a tile of a realm within a drop's reach: outsider, realm, tick, tile
//   15 a warhead leaves its silo: closed byte of its target (0 while nothing is
//      closed), owner, tick, unit id, target tile
// and those of the turns (outsider_turn.h). Only Neighbours matches write them.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Switches the match's outsiders' log on (an empty log, earlier receipts
// dropped) or off. The simulation never reads it, and nothing of it enters the
// match's state.
void set_outsider_log(Match& match, bool on);
// The log is on.
bool outsider_log_on(const Match& match);
// The receipts written since the log was switched on; none while it is off.
const std::vector<OutsiderLogEntry>& outsider_log_entries(const Match& match);
// Appends a receipt to the match's log, if it is on.
void log_outsider(Match& match, u8 kind, std::vector<u64> ints, std::vector<f64> reals = {});
// The receipt of an outsider's fall to `other`; nothing for another realm or
// without a log.
void log_outsider_loss(Match& match, u16 realm, u16 other);

// The map's named nations less those standing where an outsider comes in or on
// a wall; `islands` holds the risen islands' tiles per outsider.
std::vector<NationInfo> nations_clear_of_outsiders(const TileMap& map, const Settings& settings,
                                                   std::span<const std::vector<u32>> islands);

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
