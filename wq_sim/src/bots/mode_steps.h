#pragma once
// The steps of a named nation's mode plan that follow the mode: the humans'
// side against the AI, doomsday, the Whiteout storm and the tour; and the
// least helpers they share (hostile neighbours, the strike candidate test and
// the tiles offered for a Defense Post).

#include <optional>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/bots/mode_plan.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// The weight factor of the match's difficulty.
f64 diff_factor(const Match& match);
// The land the shares are measured against: the map's land, less closed land
// in the Neighbours mode.
u64 plan_land_total(const Match& match);
// The nation leaves the realm alone as a strike: a friend, in its start grace,
// spared by its strategy, or already under the nation's attack.
bool spares_as_strike(const Match& match, u16 nation, u16 other);
// The realm's own land within `r` of (x, y) clear of every building, unless it
// already has a Defense Post within `r`; none without such tiles.
std::optional<std::vector<u32>> post_spots(const Match& match, u16 realm, i64 x, i64 y, i64 r);

void versus_ai_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan);
void doomsday_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan);
void whiteout_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan);
void tour_step(const Match& match, u16 nation, const std::vector<NeighbourEntry>& neighbours, ModePlan& plan);

}  // namespace wq::sim
