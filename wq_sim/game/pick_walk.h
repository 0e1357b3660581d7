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

// `pick_matches_building` for the tile's link as read from `tile_unit`
// (`tile_link`: 0 for a tile off the map), for a walk that reads the links of
// many tiles before it looks at any of their paths.
u32 tile_link(const Match& match, u32 tile);
bool pick_matches_link(const Match& match, u32 link, const PickEntry& entry);

// A walk at place `i` calls this to ask the memory
// for the link of the path 8 places on and for the unit of the path 4 places
// on (the line of its slot, owner, life and kind, past its data), each when
// `wanted(entry)` holds for it, so that they are at hand when the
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
      if (link != 0 && link - 1 < match.units.size()) __builtin_prefetch(&match.units[link - 1].index);
    }
  }
}

// A walk for one realm drops a path by the unit that chose it before it reads
// the tile's link. The chooser lives in the slot its id names, and a path whose
// building still matches stands on that very unit (ids belong to one slot
// each, and a unit's `index` is its slot): when the chooser is gone, dead, of
// another kind than the path's building or another realm's, the path is none
// of the realm's live paths. True when the path may still be one.
inline bool chosen_by_realm(const Match& match, const PickEntry& entry, UnitKind building, u16 realm) {
  const UnitSlot at = unit_slot_index(match, entry.serial);
  if (!at.found) return false;
  const Unit& u = match.units[at.slot];
  return u.alive && u.kind == building && u.owner == realm;
}

// A walk for one realm at place `i` asks the memory for the chooser of the
// path 6 places on (the line of its owner, life and kind) when `wanted(entry)`
// holds for it. It changes no answer.
template <class Wanted>
void fetch_choosers_ahead(const Match& match, usize i, Wanted&& wanted) {
  if (i + 6 >= match.picks.size()) return;
  const PickEntry& entry = match.picks.begin()[static_cast<std::ptrdiff_t>(i + 6)].second;
  if (!wanted(entry)) return;
  const UnitSlot at = unit_slot_index(match, entry.serial);
  if (at.found) __builtin_prefetch(&match.units[at.slot].index);
}

}  // namespace wq::sim
