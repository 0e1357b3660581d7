// The tile searches of the staged scenes: the ring and border-contact disc walks,
// the searches over a range with their tie rules, the ring and the owner near a tile.
#include "wq_view/tile_searches.h"

#include <gtest/gtest.h>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::view {
namespace {

using sim::testing::at;
using sim::testing::claim_rect;

// A strip of plains with the sea along its last two rows.
sim::Match plains(u32 width = 20, u32 height = 12, u16 realms = 3) {
  std::vector<std::string> rows(height, std::string(width, '.'));
  rows[height - 1] = std::string(width, '~');
  rows[height - 2] = std::string(width, '~');
  return sim::testing::war_match(sim::testing::map_from_rows(rows), realms);
}

TEST(TileSearches, TheRingSearchKeepsTheLeastDistanceAndTheFirstTileNearestEighteen) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(60, 3), 2);
  claim_rect(m, 1, 0, 0, 59, 0);
  const u32 centre = at(m, 20, 0);
  RingNear near{.minimum = 1e9};
  disc_tile_near_ring(m, centre, 22, 1, near);
  EXPECT_EQ(near.minimum, 0.0) << "the centre is the realm's own";
  ASSERT_TRUE(near.best);
  EXPECT_EQ(near.best->second, at(m, 2, 0)) << "18 to either side: the first scanned";
  EXPECT_EQ(near.best->first, 0.0);
  RingNear none{.minimum = 7};
  disc_tile_near_ring(m, centre, 22, 2, none);
  EXPECT_EQ(none.minimum, 7.0) << "no land of the realm: nothing changes";
  EXPECT_FALSE(none.best);
}

TEST(TileSearches, BorderContactsCountATileOncePerTouchAndNeverAFriend) {
  sim::Match m = plains();
  claim_rect(m, 1, 5, 5, 5, 5);
  claim_rect(m, 1, 5, 7, 5, 7);
  claim_rect(m, 2, 5, 6, 5, 6);  // touches both tiles of realm 1
  claim_rect(m, 3, 6, 5, 6, 5);  // an ally
  m.diplomacy->alliances.push_back({.a = 1, .b = 3});
  std::map<u16, u32> counts;
  disc_border_contacts(m, at(m, 5, 6), 3, 1, counts);
  EXPECT_EQ(counts, (std::map<u16, u32>{{2, 2}}));
}

TEST(TileSearches, TheNearestFreeLandTakesTheFirstOfEquals) {
  sim::Match m = plains();
  claim_rect(m, 1, 0, 0, 19, 9);
  const TileRange all = TileRange::whole(m);
  // Two tiles at the same distance from the point (one left, one right): the first.
  const auto nearest = nearest_free_land(m, all, 1, 5, 5);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->second, at(m, 5, 5));
  const auto left_or_right = nearest_free_land(m, TileRange{at(m, 4, 5), 2, 2}, 1, 5, 5);
  ASSERT_TRUE(left_or_right);
  EXPECT_EQ(left_or_right->second, at(m, 4, 5));
}

TEST(TileSearches, TheDistanceBandTakesItsEndsAndTheFirstOfTwoEqualOffsets) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(200, 3), 2);
  claim_rect(m, 1, 0, 0, 199, 2);
  const u32 anchor = at(m, 0, 0);
  struct Case {
    std::vector<u32> xs;
    std::optional<u32> x;
  };
  const Case cases[] = {
      {{80}, 80}, {{150}, 150}, {{79, 151}, std::nullopt}, {{100, 120}, 100}, {{120, 100}, 120},
  };
  for (const Case& c : cases) {
    std::optional<std::pair<f64, u32>> best;
    for (u32 x : c.xs) {
      const auto one = tile_in_distance_band(m, TileRange{at(m, x, 0), 1, 1}, 1, anchor);
      if (one && (!best || std::abs(one->first - 110) < std::abs(best->first - 110))) best = one;
    }
    // Scanned in the listed order as one stepped range when there are two.
    if (c.xs.size() == 2 && c.xs[0] < c.xs[1])
      best = tile_in_distance_band(m, TileRange{at(m, c.xs[0], 0), c.xs[1] - c.xs[0], 2}, 1, anchor);
    EXPECT_EQ(best ? std::optional(best->second) : std::nullopt, c.x ? std::optional(at(m, *c.x, 0)) : std::nullopt)
        << c.xs[0];
  }
}

TEST(TileSearches, TheOwnerNearUnclaimedLandIsOne) {
  sim::Match m = plains();
  claim_rect(m, 1, 2, 2, 4, 4);
  claim_rect(m, 2, 5, 3, 5, 3);
  EXPECT_EQ(owner_near(m, at(m, 10, 5)), 1) << "unclaimed land";
  EXPECT_EQ(owner_near(m, at(m, 3, 3)), 1);
  EXPECT_EQ(owner_near(m, at(m, 5, 3)), 2);
  EXPECT_EQ(owner_near(m, at(m, 10, 10)), 1) << "the sea: the land above it, unclaimed";
}

TEST(TileSearches, TheRingFindsNoLandInTheSea) {
  const sim::Match sea = sim::testing::war_match(sim::testing::map_from_rows(std::vector<std::string>(40, std::string(40, '~'))), 1);
  EXPECT_FALSE(land_on_ring(sea, 20, 20));
  const sim::Match land = plains(40, 40);
  EXPECT_EQ(land_on_ring(land, 20, 20), std::optional(at(land, 33, 20))) << "the first point, east";
}

}  // namespace
}  // namespace wq::view
