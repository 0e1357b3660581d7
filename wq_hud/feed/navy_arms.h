#pragma once
// The feed's arms for the local realm's fleet and ports (orders, warships
// under fire or going home, blockades laid and lifted) and for the losses:
// warheads delivered or lost, meltdowns, flights shot down, units destroyed.

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// Whether the event was one of these arms' kinds.
bool navy_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

}  // namespace wq::hud
