#pragma once
// The feed's arms for the war machines and the things that travel: the
// Wanderburgs, what happens in orbit, embargoes and airlifts. One call per
// event of the loop, after the land war's arms.

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// Whether the event was one of these arms' kinds (its turn of the loop ends).
bool machine_arms(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

}  // namespace wq::hud
