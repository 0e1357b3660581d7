#pragma once
// The priority each event of a tick gets before its arm of the feed runs: the
// map messages' own first, then the rule of the event's kind, which may also
// drop the event before any arm sees it.

#include <optional>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

// The picks module's answer for the kinds the map-message pass words (the
// research, fuse, charge, path, cable, trench, crate and bomber events); 255
// when the local realm is not concerned or the kind is none of these.
u8 feed_map_priority(std::optional<u16> local, const sim::Event& event);

// The priority by the event's kind (255: none, the arm decides); nothing when
// the event is dropped. `local_died`: the local realm died this tick.
std::optional<u8> event_priority(const sim::Match& match, std::optional<u16> local, const sim::Event& event,
                                 bool local_died);

}  // namespace wq::hud
