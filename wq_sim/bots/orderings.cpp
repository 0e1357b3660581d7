#include "wq_sim/bots/orderings.h"

#include <algorithm>

#include "wq_base/numeric.h"

namespace wq::sim {

void order_tiles_by_distance(std::vector<TileAtDistance>& list) {
  std::stable_sort(list.begin(), list.end(), [](const TileAtDistance& a, const TileAtDistance& b) {
    if (const auto c = total_cmp(a.distance, b.distance); c != 0) return c < 0;
    return a.tile < b.tile;
  });
}

}  // namespace wq::sim
