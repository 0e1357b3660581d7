#pragma once
// The last stage of a named nation's turn: its propaganda satellites on the
// realm that struck it, its laser satellite (a new aim and the embargo that
// lets it fire), its Wanderburg (goal, stance and gun), its warships (against
// landings, on enemy ports, the blockade) and landing boats, the orders of its
// strategy, an alliance request, the mode's troop gift, the Whiteout storm's
// limits, and the withdrawal of this turn's aggressive orders while it holds
// its attacks. Only the alliance request draws from the match's stream.

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/nation.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

void late_game(Match& match, const NationTurn& turn, std::vector<Intent>& orders);

// Among the attacks that are not retreating and carry at least `min_troops`,
// those on which the realm stands on the side (0 the attack's target, 1 its
// attacker) of a front that is not closed: the id of the one with the most
// troops, the lower id on ties.
std::optional<u32> strongest_front_on_side(const Match& match, u16 realm, u8 side, f64 min_troops);

// The embargo that lets the nation's laser fire on the realm it is about to
// strike: the owner of the new aim, else of its tile order, else of its first
// open run; none when that realm is a friend, not in play, or already under an
// embargo with more than 200 ticks left. `units`, when given, is a tally of
// the nation's units made as they stand, read in place of the unit list.
std::optional<Action> laser_embargo(const Match& match, u16 nation, std::optional<u32> new_aim,
                                    const RealmUnitTally* units = nullptr);

// The realm may claim the tile: on the map, land, not closed nor protected.
bool realm_tile_claim(const Match& match, u16 realm, u32 tile);

}  // namespace wq::sim
