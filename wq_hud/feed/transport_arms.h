#pragma once
// The feed's arms for troops and goods that travel: landing boats sent at the
// local realm, its own boats and trades counted into the minute's tally,
// prizes brought home, airlifts launched and landed, and the Supply Hubs
// that an airlift's pocket raises, loses, links up and reinforces.

#include <string>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;
struct FeedTurn;

// Whether the event was one of these arms' kinds.
bool transport_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

// "Airlift landed · {} troops", with ", {} lost over the post" when some were.
std::string airlift_landed_text(f64 troops, f64 lost);
// "Airlift landed on you · {} troops", with ", {} lost over your post" when some were.
std::string airlift_landed_on_you_text(f64 troops, f64 lost);

}  // namespace wq::hud
