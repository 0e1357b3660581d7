// The tile searches of the staged scenes: the disc walks, the searches over a
// range with their tie rules, the frontier, the ring and the owner near a tile.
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

TEST(TileSearches, DiscsAreCutAtTheEdgesAndARadiusOfNoneIsTheCentre) {
  sim::Match m = plains();
  claim_rect(m, 1, 0, 0, 1, 1);
  struct Case {
    u32 centre, r;
    u64 all, held;
  };
  for (const Case& c : {Case{0, 2, 6, 4}, Case{at(m, 5, 5), 0, 1, 0}, Case{0, 0, 1, 1}}) {
    u64 all = 0, held = 0;
    count_disc_tiles(m, c.centre, c.r, 1, all, held);
    EXPECT_EQ(all, c.all) << c.centre << " r " << c.r;
    EXPECT_EQ(held, c.held) << c.centre << " r " << c.r;
  }
  std::vector<u32> own;
  disc_tiles_of(m, 0, 2, 1, own);
  EXPECT_EQ(own, (std::vector<u32>{0, 1, at(m, 0, 1), at(m, 1, 1)}));
  std::vector<u32> missing;
  disc_tiles_not_listed(m, 0, 2, ListedTiles{1, {0, at(m, 1, 1)}}, missing);
  EXPECT_EQ(missing, (std::vector<u32>{1, at(m, 0, 1)}));
  bool clean = true;
  disc_without_others(m, 0, 2, 1, 2, clean);
  EXPECT_TRUE(clean);
  claim_rect(m, 3, 2, 0, 2, 0);
  disc_without_others(m, 0, 2, 1, 2, clean);
  EXPECT_FALSE(clean) << "a third realm's tile in the disc";
  bool avoids = true;
  disc_avoids(m, 0, 2, {}, {0}, avoids);
  EXPECT_FALSE(avoids) << "an unclaimed tile counts when Nobody is in the set";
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

TEST(TileSearches, NearestSearchesTakeTheFirstAndTheFarthestTheLast) {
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
  // Every tile of the first row from tile 10 of the row: equally far from the middle column twice.
  const auto far = farthest_tile_of(m, TileRange{0, 1, 11}, 1, at(m, 5, 0));
  ASSERT_TRUE(far);
  EXPECT_EQ(*far, at(m, 10, 0)) << "the last of the equally far tiles 0 and 10";
  EXPECT_EQ(closest_water_tile(m, all, 3, 0), std::optional(at(m, 3, 10)));
  EXPECT_EQ(nearest_listed_tile(m, std::vector<u32>{at(m, 9, 9), at(m, 1, 1), at(m, 3, 3)}, at(m, 2, 2)),
            std::optional(at(m, 1, 1)));
  EXPECT_FALSE(nearest_listed_tile(m, {}, 0));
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

TEST(TileSearches, TheFrontierWantsALabelAnchorAndTheOwnerNearUnclaimedLandIsOne) {
  sim::Match m = plains();
  claim_rect(m, 1, 2, 2, 4, 4);
  claim_rect(m, 2, 5, 3, 5, 3);
  const std::vector<RealmLabelAnchor> anchors{{9, 2, 3}, {6, 1, 3}};
  EXPECT_FALSE(nearest_frontier_tile(m, 1, {}, false)) << "no label anchor yet";
  EXPECT_FALSE(nearest_frontier_tile(m, std::nullopt, anchors, false));
  EXPECT_EQ(nearest_frontier_tile(m, 1, anchors, false), std::optional(at(m, 5, 2))) << "free land, first of equals";
  EXPECT_EQ(nearest_frontier_tile(m, 1, anchors, true), std::optional(at(m, 5, 3))) << "held by a realm";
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

TEST(TileSearches, BuildSpotsKeepTheirDistances) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(60, 20), 2);
  claim_rect(m, 1, 0, 0, 59, 19);
  sim::testing::put_unit(m, 1, sim::UnitKind::City, at(m, 10, 10), sim::UnitData::Structure{});
  sim::testing::put_unit(m, 2, sim::UnitKind::DefensePost, at(m, 40, 10), sim::UnitData::Structure{});
  EXPECT_FALSE(build_spot_ok(m, 1, false, {}, at(m, 13, 10))) << "3 from a city";
  EXPECT_TRUE(build_spot_ok(m, 1, false, {}, at(m, 14, 10))) << "4 from a city";
  EXPECT_FALSE(build_spot_ok(m, 1, false, {}, at(m, 30, 10))) << "10 from a post";
  EXPECT_TRUE(build_spot_ok(m, 1, true, {}, at(m, 30, 10))) << "another realm's post needs 4 only";
  EXPECT_FALSE(build_spot_ok(m, 1, false, std::vector<u32>{at(m, 20, 3)}, at(m, 25, 3))) << "near a listed tile";
  EXPECT_FALSE(build_spot_ok(m, 2, false, {}, at(m, 25, 3))) << "not the realm's land";
}

}  // namespace
}  // namespace wq::view
