#pragma once
// What the feed's arms for the war machines share: their colours, the clock
// of a tick still to come, a tile's centre, and whether another realm's news
// concerns the local realm (at war with it, or bordering it).

#include <string>

#include "wq_base/types.h"
#include "wq_hud/feed_record.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud::arms {

inline constexpr u32 GOOD = feed_rgba(94, 227, 111);
inline constexpr u32 BAD = feed_rgba(255, 92, 92);
inline constexpr u32 OTHERS = feed_rgba(255, 179, 71);
inline constexpr u32 PLAIN = feed_rgba(242, 244, 248);

// "m:ss" of the ticks from now to the tick (0:00 once past), seconds rounded up.
std::string clock_to(const sim::Match& match, u32 tick);
MapPoint centre(const sim::Match& match, u32 tile);
// The other realm is at war with the local one or borders it.
bool concerns(const sim::Match& match, u16 local, u16 other);
// The name in the realm's record (no "unclaimed land" for realm 0).
const std::string& recorded_name(const sim::Match& match, u16 realm);

}  // namespace wq::hud::arms
