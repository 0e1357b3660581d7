#pragma once
// The event feed's passes over one tick, in their fixed order.

#include <optional>
#include <span>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
class Event;
}

namespace wq::hud {

struct Hud;

void run_event_feed(Hud& hud, const sim::Match& match, std::optional<u16> local, std::span<const sim::Event> events,
                    f32 now);

}  // namespace wq::hud
