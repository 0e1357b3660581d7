#pragma once
// Read-only scans that HUD pieces run over a tick's events and the match's
// attacks before they sort and deduplicate the result: the tiles beams
// flattened, and the realms a realm is fighting.

#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
class Event;
struct AttackState;
}

namespace wq::hud {

// The tile of every `BeamFlattened` event, in event order.
std::vector<u32> beam_flattened_tiles(std::span<const sim::Event> events);
// The targets of the realm's running attacks (unclaimed land left out), then
// the attackers of the running attacks on it; repeats are kept.
std::vector<u16> realms_fighting(std::span<const sim::AttackState> attacks, u16 realm);

}  // namespace wq::hud
