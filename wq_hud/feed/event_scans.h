#pragma once
// Read-only scans that HUD pieces run over a tick's events before they sort
// and deduplicate the result: the tiles beams flattened, and their set.

#include <set>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
class Event;
}

namespace wq::hud {

// The tile of every `BeamFlattened` event, in event order.
std::vector<u32> beam_flattened_tiles(std::span<const sim::Event> events);
// The tiles that beams flattened in the tick: the set of those tiles, ascending.
std::set<u32> flattened_tiles(std::span<const sim::Event> events);

}  // namespace wq::hud
