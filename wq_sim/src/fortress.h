#pragma once
// The Wanderburg's damage rule, which warheads, beams, shells and other
// Wanderburgs use.

#include "wq_base/types.h"
#include "wq_sim/event.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// A live Wanderburg in the slot loses `damage` of its health: a bomb also
// keeps its gun cold for 300 ticks, drops its charge and ends the sweeps it
// fires. It reports `FortressHit`, or `FortressDestroyed` when nothing is left.
void damage_fortress(Match& match, u32 slot, f64 damage, u16 by, const FortressHitCause& cause);

}  // namespace wq::sim
