#pragma once
// Many free tiles handed to one realm at once: what `tile_owner_change` does
// tile by tile, in one pass over the owners and one over the border, for a
// realm that takes a whole region of Nobody's land (an outsider's zone).

#include <span>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"

namespace wq::sim {

// Hands every tile of the list that Nobody holds to `new_owner`, in list
// order, and returns how many changed hands: the same state, records and
// events as `tile_owner_change(match, t, new_owner)` for each such tile in
// turn. Tiles off the map are skipped. The border notes are written once the
// owners stand, and only for the tiles that end on the border (with the
// lowest tile that changed), when the realm held no land before and no tile
// of the list carries a building; otherwise the tiles go one by one.
u32 claim_free_tiles(Match& match, std::span<const u32> tiles, u16 new_owner);

}  // namespace wq::sim
