#pragma once
// One tick of a match: the fixed order of its phases, each timed under its
// profile stage, the orders phase with the spawn phase and the unit compaction,
// and the construction phase. The phases of other concerns are called from here
// in their place.

#include <span>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// Runs one tick (the step entry calls it once per step).
void run_tick(Match& match, std::span<const Intent> intents);

// Raises the tick, applies the orders, ends the spawn phase when due and holds
// a finished match; true when the tick goes on with its other phases.
bool orders_phase(Match& match, std::span<const Intent> intents);

// The unit list is long (2048 or more) and at least half of it removed.
bool compaction_due(const Match& match);
// Drops the removed units, moves the live ones down in order and rewrites every
// unit index held in the match; ids do not change and the next id counts on
// from the last id before the compaction.
void compact_units(Match& match);

// Adds the due levels of structures under construction.
void construction_phase(Match& match);

}  // namespace wq::sim
