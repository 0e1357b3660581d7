#pragma once
// The feed's arms for what happens in orbit and comes down from it:
// satellites on the pad, in orbit and shot down, the laser's orders and its
// told runs, the propaganda craft's jams and their warnings, martial law; and
// the embargoes and airlifts between the local realm and the others.

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// Whether the event was one of these arms' kinds.
bool orbit_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

}  // namespace wq::hud
