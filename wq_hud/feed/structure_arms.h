#pragma once
// The feed's lines for structures placed, upgraded and captured, trains
// arriving, and the Wanderburg assembling, leaving the yard, refitting and
// changing hands; and the small walks they share.

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {
struct Match;
}

namespace wq::hud {

// How another realm stands to the local one, as an ink: none for the local
// realm itself; red while an embargo or an unfinished attack lies between
// them; for a neighbour blue when friendly, amber otherwise; none for a realm
// that does not border the local one.
std::optional<u32> feed_relation_colour(const sim::Match& match, u16 local, u16 other);

// Carries on a walk over an ordered tile list from `from`: the smallest
// distance from `tile` to a remaining list tile whose land mass is `region`,
// starting from `best` (the f64 total order); `best` when none is left.
f64 nearest_in_tile_set(const sim::Match& match, std::span<const u32> tiles, usize from, u32 tile, u32 region,
                        f64 best);

// Drops the times `now` - time >= 60 s, keeping the order of the rest.
void retain_recent(std::vector<f32>& times, f32 now);

}  // namespace wq::hud
