#pragma once
// The one door through which every caller advances a match: the windowed game's
// frame, the replay fast-forward, the lockstep turn applier, the headless runs
// and the captures all call `step_match` once per tick with that tick's orders.

#include <span>
#include <vector>

#include "wq_sim/event.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/orders/orders.h"

namespace wq::sim {

// Runs one tick with its orders and returns the tick's events (the match's
// `events`, valid until the next step). While the tick profile is on, the tick's
// duration goes to the profile, never into the match.
const std::vector<Event>& step_match(Match& match, std::span<const Intent> intents);

// Closes the profile's record of the tick just run (`end_tick_profile`): the tick
// counter after the tick and its duration. Nothing while the profile is off.
void prof_tick_done(u32 tick, u64 nanos);

}  // namespace wq::sim
