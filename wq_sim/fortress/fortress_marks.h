#pragma once
// The once-only marks that a watcher keeps for each Wanderburg it watches (the
// HUD feed's health marks, the sound effects' plating alarms) go with their
// Wanderburgs: after the watcher has walked the live Wanderburgs of the realm
// it watches and collected their ids, the marks of every other id leave. One
// walk over the map in key order; nothing of the match is read or changed.

#include <iterator>
#include <map>
#include <set>

#include "wq_base/types.h"

namespace wq::sim {

template <class Marks>
void prune_wanderburg_marks(std::map<u32, Marks>& marks, const std::set<u32>& live) {
  for (auto it = marks.begin(); it != marks.end();) it = live.contains(it->first) ? std::next(it) : marks.erase(it);
}

}  // namespace wq::sim
