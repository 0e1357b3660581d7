#pragma once
// Reactors breed warheads on a clock; each goes by rail as a Warhead Convoy to a
// Missile Silo of its realm, whose stock it raises. The tick's "reactors" stage.

#include "wq_sim/game/match.h"

namespace wq::sim {

// The tick's "reactors" stage: silo stocks kept to their silos and capacities,
// reactor clocks, convoys sent, moved, delivered or lost, and the meltdowns of
// reactors that another realm destroyed in this tick.
void reactors_stage(Match& match);

}  // namespace wq::sim
