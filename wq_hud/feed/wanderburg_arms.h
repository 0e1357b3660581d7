#pragma once
// The feed's arms for Wanderburgs: breaches, orders and the roll of the local
// realm's own, its yard, refits, sieges, scuttling; hits and destruction; the
// aim, the burning sweeps and strikes of Wanderburgs and laser satellites, and
// the fires set on Wanderburgs and put out.

#include <optional>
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
bool wanderburg_arm(Hud& hud, const sim::Match& match, FeedTurn& turn, const sim::Event& event, u8 priority);

// The structures a strike flattened or knocked down a level, in the words of
// `source`; none when it did neither. `yours`: they were the local realm's.
std::optional<std::string> beam_strike_line(std::string_view source, bool yours, std::string_view victim,
                                              u32 flattened, u32 levelled);

}  // namespace wq::hud
