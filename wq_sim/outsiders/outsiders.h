#pragma once
// The outsiders' schedule and the strength they arrive with: the troops and
// research an arriving outsider is given (following the strongest realm, or a
// fixed ladder by the era of the arrival when they come Brutal), the next
// arrival, the tick before which the Neighbours mode grants no win by land, the
// realm that fell last, and the realm an outsider currently goes for. All of
// them only read the match.
//
// The live outsider records are the match's `outsider_state`, one per cast
// member in cast order (their fields are described in game/outsider_log_record.h).

#include <optional>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"

namespace wq::sim {

inline bool outsider_warned(const LiveOutsider& o) { return o.warned; }
inline const std::vector<u32>& outsider_sites(const LiveOutsider& o) { return o.sites; }
inline const std::vector<u32>& outsider_home_tiles(const LiveOutsider& o) { return o.home_tiles; }
// The live record of the outsider realm, the first in the list that names it;
// null when the realm has none.
const LiveOutsider* outsider_entry_of(const Match& match, u16 realm);

// 0 to 3: the nearest of the ticks 3000, 6000, 9000 and 12000 (the earlier on
// a tie).
u32 outsider_era(u32 tick);
// The army of an era's checkpoint (1.4M, 3M, 3.6M, 4.2M); Brutal invaders bring 3.5 times it.
f64 checkpoint_strength(u32 era);
// Among the seated, living realms that are neither tribes, outsiders nor
// surrendered, the one with the most troops above 0 (the lower id on a tie).
std::optional<u16> strongest_realm(const Match& match);
// The troops of an outsider arriving at the tick.
f64 outsider_arrival_troops(const Match& match, u32 tick);
// The research projects (bit n for project n) an outsider arriving at the tick
// is given.
u32 outsider_tech_bits(const Match& match, u32 tick);
// The next arrival tick of an outsider still to come, with every outsider due
// then (in record order); none when all have come.
std::optional<std::pair<u32, std::vector<u16>>> next_outsider_arrival(const Match& match);
// Before this tick the Neighbours mode grants no win by land: the last
// arrival + 1800; none outside that mode or without outsiders.
std::optional<u32> land_win_tick(const Match& match);
// The realm that fell last: the latest fall; in one tick the realm that held
// more tiles at its start, then the lower id. None while no realm has fallen.
std::optional<u16> last_fallen_realm(const Match& match);
// The realm the outsider currently goes for.
std::optional<u16> outsider_target_of(const Match& match, u16 realm);

}  // namespace wq::sim
