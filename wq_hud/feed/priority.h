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

// The picks module's first answer: the weight it gives the events of research,
// forts, paths, cables, trenches, the armoury and the bombers by the local
// realm's part in them; 255 when it gives none.
u8 feed_map_priority(const sim::Event& event, std::optional<u16> local);

// The priority by the event's kind (255: none, the arm decides); nothing when
// the event is dropped. `local_died`: the local realm died this tick.
std::optional<u8> event_priority(const sim::Match& match, std::optional<u16> local, const sim::Event& event,
                                 bool local_died);

}  // namespace wq::hud
