#pragma once
// The fixed orders in which the bots walk the lists they build before choosing
// from them. Every ordering is stable: entries with equal keys keep the order
// in which the list was built; 64-bit float keys compare by the IEEE total
// order.

#include <vector>

#include "wq_base/types.h"
#include "wq_sim/map.h"

namespace wq::sim {

// (distance, tile) pairs: distance, then tile, ascending.
void order_tiles_by_distance(std::vector<TileAtDistance>& list);

}  // namespace wq::sim
