// The reach questions the interface asks: a unit's ticks to a tile, a shared
// landmass, and a ground gun's reach.

#include <gtest/gtest.h>

#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/war/unit_reach.h"

namespace wq::sim {
namespace {

using testing::at;

TEST(UnitReach, TheMarchCountsStraightAndDiagonalStepsThenWaitsForHoldAndReload) {
  Match m = testing::war_match(testing::open_map(60, 40), 2);
  const u32 slot = testing::put_wanderburg(m, 1, at(m, 10, 10));
  m.tick = 100;
  auto& hull = *m.units[slot].data.get_if<UnitData::Fortress>();
  struct Case {
    u32 x, y;
    u32 ready_at, stunned_until;
    u32 ticks;
  };
  const Case cases[] = {
      {10, 10, 0, 0, 0},      // already there
      {20, 10, 0, 0, 20},     // 10 straight steps
      {13, 14, 0, 0, 11},     // 3 diagonal and 1 straight: 5242 of 500 a tick, rounded up
      {20, 10, 150, 0, 70},   // held for 50 more ticks
      {20, 10, 150, 180, 100},  // the later of hold and reload
      {20, 10, 90, 0, 20},    // a hold already over
  };
  for (const Case& c : cases) {
    hull.ready_at = c.ready_at;
    hull.stunned_until = c.stunned_until;
    EXPECT_EQ(unit_reach_to(m, slot, at(m, c.x, c.y)), c.ticks) << c.x << "," << c.y << " hold " << c.ready_at;
  }
  EXPECT_EQ(unit_reach_to(m, slot + 1, at(m, 20, 10)), 0u) << "a slot outside the list";
  EXPECT_EQ(unit_reach_to(m, slot, m.map->tile_count()), 0u) << "a tile outside the map";
}

TEST(UnitReach, LandmassesAreSplitByWaterAndWaterHasNone) {
  const TileMap map = testing::map_from_rows({"...~..", "...~..", "......"});
  EXPECT_TRUE(same_landmass(map, 0, 4)) << "joined round the end of the water";
  const TileMap split = testing::map_from_rows({"..~..", "..~..", "..~.."});
  EXPECT_TRUE(same_landmass(split, 0, 11));
  EXPECT_FALSE(same_landmass(split, 0, 4)) << "across the water";
  EXPECT_FALSE(same_landmass(split, 2, 2)) << "water";
  EXPECT_FALSE(same_landmass(split, 0, split.tile_count()));
}

TEST(UnitReach, AGroundGunReachesATileWithinThirtyTilesOfItsOwnersBorder) {
  Match m = testing::war_match(testing::open_map(200, 100), 2);
  testing::claim_rect(m, 1, 0, 0, 49, 99);
  testing::claim_rect(m, 2, 50, 0, 199, 99);
  EXPECT_TRUE(laser_can_reach(m, at(m, 60, 50)));
  EXPECT_TRUE(laser_can_reach(m, at(m, 79, 50)));
  EXPECT_FALSE(laser_can_reach(m, at(m, 120, 50))) << "deep in the realm, far from every border";
  Match open = testing::war_match(testing::open_map(40, 40), 2);
  EXPECT_FALSE(laser_can_reach(open, at(open, 20, 20))) << "land of nobody";
}

}  // namespace
}  // namespace wq::sim
