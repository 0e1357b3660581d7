#pragma once
// The steps of the naval phase that its files share.

#include <span>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/navy.h"

namespace wq::sim {

// The warship in the slot: mending, retreat and docking, then aiming and movement.
void warship_step(Match& match, u32 slot, std::span<const DockPort> ports, const Positions& positions);
// Every ready port may send a trade ship.
void merchants_out(Match& match);
void trade_ship_step(Match& match, u32 slot);
void landing_boat_step(Match& match, u32 slot);

}  // namespace wq::sim
