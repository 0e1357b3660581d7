// The fixed orders of the lists that the bots sort before they choose from them.

#include "wq_sim/bots/orderings.h"

#include <gtest/gtest.h>

namespace wq::sim {
namespace {

TEST(ListOrderings, TilesByDistanceThenTile) {
  // −0 ranks below +0; equal distances go to the lower tile.
  std::vector<TileAtDistance> tiles{{2.0, 9}, {2.0, 4}, {1.0, 12}, {0.0, 7}, {-0.0, 8}};
  order_tiles_by_distance(tiles);
  EXPECT_EQ(tiles, (std::vector<TileAtDistance>{{-0.0, 8}, {0.0, 7}, {1.0, 12}, {2.0, 4}, {2.0, 9}}));
}

}  // namespace
}  // namespace wq::sim
