// The fixed orders of the lists that the simulation's modules sort before they
// choose from them.

#include "wq_sim/bots/orderings.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wq::sim {
namespace {

TEST(ListOrderings, StationsTilesAndSeaLinks) {
  std::vector<StationCandidate> stations{{20.0, 9, 1}, {15.0, 7, 2}, {15.0, 3, 3}, {-0.0, 8, 4}, {0.0, 1, 5}};
  order_stations(stations);
  EXPECT_EQ(stations, (std::vector<StationCandidate>{{-0.0, 8, 4}, {0.0, 1, 5}, {15.0, 3, 3}, {15.0, 7, 2}, {20.0, 9, 1}}));
  std::vector<TileAtDistance> tiles{{2.0, 9}, {2.0, 4}, {1.0, 12}};
  order_tiles_by_distance(tiles);
  EXPECT_EQ(tiles, (std::vector<TileAtDistance>{{1.0, 12}, {2.0, 4}, {2.0, 9}}));
  std::vector<SeaLinkCandidate> links{{5.0, 2, 9, 1}, {5.0, 2, 3, 8}, {5.0, 2, 3, 4}, {5.0, 1, 7, 7}};
  order_sea_links(links);
  EXPECT_EQ(links, (std::vector<SeaLinkCandidate>{{5.0, 1, 7, 7}, {5.0, 2, 3, 4}, {5.0, 2, 3, 8}, {5.0, 2, 9, 1}}));
}

TEST(ListOrderings, NavalChoicesKeepTheirBuildOrderOnEqualKeys) {
  // A lower class comes first even when farther; equal class and distance keep build order.
  std::vector<NavalCandidate> list{{1.0, 2, 10}, {9.0, 1, 20}, {4.0, 2, 31}, {4.0, 2, 30}};
  order_naval_candidates(list);
  EXPECT_EQ(list, (std::vector<NavalCandidate>{{9.0, 1, 20}, {1.0, 2, 10}, {4.0, 2, 31}, {4.0, 2, 30}}));
}

TEST(ListOrderings, FirstPairPerKeyPicksAndRealmSums) {
  std::vector<KeyValue> pairs{{7, 'a'}, {3, 'b'}, {7, 'c'}};
  order_first_per_key(pairs);
  EXPECT_EQ(pairs, (std::vector<KeyValue>{{3, 'b'}, {7, 'a'}}));
  std::vector<PickedAt> picked{{50, 9}, {40, 12}, {50, 2}};
  order_picked(picked);
  EXPECT_EQ(picked, (std::vector<PickedAt>{{40, 12}, {50, 2}, {50, 9}}));
  // Realms 9, 2 and 5 are added in the order 2, 5, 9: in the order met the
  // 1.0 would be lost to rounding.
  std::vector<RealmAmount> amounts{{9, 1.0}, {2, 1e16}, {5, -1e16}};
  EXPECT_EQ(sum_by_realm(amounts), 1.0);
  EXPECT_EQ(amounts.front().realm, 2);
  std::vector<RealmAmount> none;
  EXPECT_TRUE(std::signbit(sum_by_realm(none)));
}

}  // namespace
}  // namespace wq::sim
