#pragma once
// A walk over the pick map checks each path's building through the tile's unit
// link and the unit, which lie far apart in memory (the link array has an entry
// for every tile of the map): the walks that check every path ask for them a
// few places ahead.

#include <cstddef>

#include "wq_base/types.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"

namespace wq::sim {

// A walk at place `i` calls this to ask the memory
// for the link of the path 8 places on and for the unit of the path 4 places
// on, each when `wanted(entry)` holds for it, so that they are at hand when the
// walk gets there. It reads the match and changes no answer.
template <class Wanted>
void fetch_pick_holders_ahead(const Match& match, usize i, Wanted&& wanted) {
  const usize n = match.picks.size();
  const auto first = match.picks.begin();
  if (i + 8 < n) {
    const auto& [tile, entry] = first[static_cast<std::ptrdiff_t>(i + 8)];
    if (tile < match.tile_unit.size() && wanted(entry)) __builtin_prefetch(match.tile_unit.data() + tile);
  }
  if (i + 4 < n) {
    const auto& [tile, entry] = first[static_cast<std::ptrdiff_t>(i + 4)];
    if (tile < match.tile_unit.size() && wanted(entry)) {
      const u32 link = match.tile_unit[tile];
      if (link != 0 && link - 1 < match.units.size()) __builtin_prefetch(match.units.data() + (link - 1));
    }
  }
}

}  // namespace wq::sim
