#include <bit>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/map.h"
#include "wq_sim/tests/map_fixtures.h"

namespace wq::sim {
namespace {

using testing::drawn_map;

std::vector<u32> neighbours(const TileMap& m, u32 t) {
  NeighbourList l = neighbour_list(m, t);
  auto s = neighbour_slice(l);
  return {s.begin(), s.end()};
}

TEST(Neighbours, LeftRightUpDownWithoutWrap) {
  TileMap m = synthetic_map(10, 10);
  struct Case {
    u32 tile;
    std::vector<u32> want;
  };
  const Case cases[] = {
      {0, {1, 10}},            // corner
      {9, {8, 19}},            // end of row 0: no wrap to tile 10
      {10, {11, 0, 20}},       // start of row 1: no wrap to tile 9
      {55, {54, 56, 45, 65}},  // inside
      {99, {98, 89}},
      {95, {94, 96, 85}},
  };
  for (auto& c : cases) EXPECT_EQ(neighbours(m, c.tile), c.want) << c.tile;

  TileMap column = drawn_map({"#", "#", "#"});
  EXPECT_EQ(neighbours(column, 1), (std::vector<u32>{0, 2}));
  TileMap single = drawn_map({"#"});
  EXPECT_TRUE(neighbours(single, 0).empty());
}

TEST(Neighbours, TileOutsideTheMapStops) {
  TileMap m = synthetic_map(4, 4);
  EXPECT_DEATH(neighbour_list(m, 16), "tile outside the map");
  NeighbourList broken;
  broken.count = 5;
  EXPECT_DEATH(neighbour_slice(broken), "at most four");
}

TEST(TileDistance, OwnSquareRoot) {
  TileMap m = synthetic_map(10, 10);
  // one unit in the last place below the correctly rounded √2
  EXPECT_EQ(std::bit_cast<u64>(tile_distance(m, 0, 11)), 0x3ff6a09e667f3bccu);
  EXPECT_EQ(tile_distance(m, 0, 11), 1.414213562373095);
  EXPECT_EQ(tile_distance(m, 0, 4 * 10 + 3), 5.0);
  EXPECT_EQ(tile_distance(m, 4 * 10 + 3, 0), 5.0);
  EXPECT_EQ(tile_distance(m, 37, 37), 0.0);
  EXPECT_EQ(tile_distance(m, 9, 10), det_sqrt(81.0 + 1.0));
}

TEST(ShoreTests, LookOnlyAtTheLandBitOfNeighbours) {
  TileMap m = drawn_map({
      "~~~~~",
      "~###.",
      "~###.",
      "~###.",
      "#####",
  });
  // The middle tile is land on all four sides: not a shore, even with its
  // stored shoreline bit set.
  m.terrain[2 * 5 + 2] |= SHORE_BIT;
  struct Case {
    u32 tile;
    bool shore, ocean, coastal;
  };
  const Case cases[] = {
      {12, false, false, false},
      {6, true, true, false},    // land under ocean
      {8, true, true, false},    // land between ocean (up) and inland water (right)
      {13, true, false, false},  // land beside inland water only
      {22, false, false, false}, // bottom row: the map's edge is not water
      {0, false, false, false},  // ocean touching no land
      {1, false, false, true},   // ocean over land
      {9, false, false, true},   // inland water beside land
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.tile);
    EXPECT_EQ(is_shore(m, c.tile), c.shore);
    EXPECT_EQ(touches_ocean(m, c.tile), c.ocean);
    EXPECT_EQ(is_coastal_water(m, c.tile), c.coastal);
  }
  TileMap lone = drawn_map({"#"});
  EXPECT_FALSE(is_shore(lone, 0));
}

TEST(DiscWalk, RowByRowClippedToTheMap) {
  TileMap m = synthetic_map(10, 10);
  struct Case {
    u32 centre;
    i32 radius;
    std::vector<u32> want;
  };
  const Case cases[] = {
      {55, 0, {55}},
      {55, 1, {45, 54, 55, 56, 65}},  // diagonals are at squared distance 2
      {0, 1, {0, 1, 10}},
      {9, 1, {8, 9, 19}},
      {0, 2, {0, 1, 2, 10, 11, 20}},
      {55, -1, {}},
  };
  for (auto& c : cases) EXPECT_EQ(tiles_within(m, c.centre, c.radius), c.want) << c.centre << " r " << c.radius;
  // A radius far beyond the map takes every tile once, in index order.
  std::vector<u32> all = tiles_within(m, 55, std::numeric_limits<i32>::max());
  ASSERT_EQ(all.size(), 100u);
  for (u32 t = 0; t < 100; ++t) EXPECT_EQ(all[t], t);
}

TEST(DiscWalk, Collectors) {
  TileMap m = drawn_map({
      "..#",
      ".##",
      "...",
  });
  EXPECT_EQ(tiles_within_radius(m, 0, 2), (std::vector<TileAtDistance>{{0.0, 0},
                                                                         {1.0, 1},
                                                                         {2.0, 2},
                                                                         {1.0, 3},
                                                                         {det_sqrt(2.0), 4},
                                                                         {2.0, 6}}));
  // An effect marks the land of its disc only, after the marks already made;
  // discs that overlap mark a tile once each.
  std::vector<u32> marked{99};
  mark_tile_effect(m, 4, 1, marked);
  EXPECT_EQ(marked, (std::vector<u32>{99, 4, 5}));
  mark_tile_effect(m, 0, 2, marked);
  EXPECT_EQ(marked, (std::vector<u32>{99, 4, 5, 2, 4}));
  mark_tile_effect(m, 6, 0, marked);  // water under a zero reach marks nothing
  EXPECT_EQ(marked.size(), 5u);
}

TEST(DiscWalk, FalloffDrawsOncePerTileBeyondTheInnerRadius) {
  TileMap m = synthetic_map(40, 40);
  const u32 centre = 20 * 40 + 20;
  // Inner radius reaching the outer one: every tile kept, nothing drawn.
  MatchRng rng = MatchRng::seeded(3);
  const MatchRng before = rng;
  EXPECT_EQ(tiles_within_falloff(m, centre, 6, 6, rng), tiles_within(m, centre, 6));
  EXPECT_EQ(rng, before);

  // Between the radii: one draw per tile in walk order, kept when the falloff
  // is above the draw.
  const i32 inner = 2, outer = 8;
  std::vector<u32> kept = tiles_within_falloff(m, centre, inner, outer, rng);
  MatchRng replay = before;
  std::vector<u32> want;
  for (auto& [m_dist, t] : tiles_within_radius(m, centre, outer)) {
    if (m_dist <= inner) {
      want.push_back(t);
      continue;
    }
    const f64 u = replay.uniform();
    if (1.0 - (m_dist - inner) / static_cast<f64>(outer - inner) > u) want.push_back(t);
  }
  EXPECT_EQ(kept, want);
  EXPECT_EQ(rng, replay);
  EXPECT_LT(kept.size(), tiles_within(m, centre, outer).size());
  EXPECT_GT(kept.size(), tiles_within(m, centre, inner).size());
}

TEST(NearestWaterTile, OnlyMovesOffRisenSea) {
  TileMap m = drawn_map({
      "#####",
      "##.##",
      "#####",
      "#.#.#",
      "#####",
  });
  const u32 centre = 2 * 5 + 2;
  const std::vector<TileChange> risen{{centre, 0x25}, {centre + 1, LAND_BIT | 3}};
  const std::vector<TileChange> other{{3, 0x25}};
  EXPECT_EQ(nearest_water_tile(m, {}, centre), centre);                 // no island rose
  EXPECT_EQ(nearest_water_tile(m, risen, 7), 7u);                       // water now
  EXPECT_EQ(nearest_water_tile(m, other, centre), centre);              // not a risen tile
  EXPECT_EQ(nearest_water_tile(m, risen, centre + 1), centre + 1);      // was land before
  // Ring 1 holds water at (2,1) only: squared distance 1.
  EXPECT_EQ(nearest_water_tile(m, risen, centre), 7u);

  // Two water tiles on the first ring at the same squared distance: the smaller index.
  m.terrain[7] = LAND_BIT;
  TileMap tie = drawn_map({
      "#####",
      "#####",
      "#####",
      "#.#.#",
      "#####",
  });
  const u32 below = 3 * 5 + 2;  // tiles 16 and 18 are its diagonal neighbours
  std::vector<TileChange> risen_below{{below, 0x21}};
  EXPECT_EQ(nearest_water_tile(tie, risen_below, below), 16u);

  // An orthogonal neighbour beats a diagonal one on the same ring.
  TileMap near = drawn_map({
      "#.###",
      "####.",
      "#####",
  });
  EXPECT_EQ(nearest_water_tile(near, std::vector<TileChange>{{7, 0x20}}, 7), 1u);
  EXPECT_EQ(nearest_water_tile(near, std::vector<TileChange>{{8, 0x20}}, 8), 9u);

  // No water anywhere: the tile itself.
  TileMap dry = drawn_map({"###", "###"});
  EXPECT_EQ(nearest_water_tile(dry, std::vector<TileChange>{{4, 0x20}}, 4), 4u);
}

TEST(CentroidPicks, FlooredAndExactMeans) {
  TileMap m = synthetic_map(10, 10);
  struct Case {
    std::vector<u32> tiles;
    std::optional<u32> floored, exact;
  };
  const Case cases[] = {
      {{}, std::nullopt, std::nullopt},
      {{0, 1}, 0u, 0u},    // mean x 0.5 floors to 0; exactly between: the smaller index
      {{1, 0}, 0u, 0u},
      {{42}, 42u, 42u},
      // (0,0), (2,0), (2,2): the floored mean (1,0) ties tiles 0 and 2; the exact
      // mean (4/3, 2/3) is nearest to (2,0).
      {{22, 2, 0}, 0u, 2u},
      {{0, 0, 0, 9}, 0u, 0u},  // repeats weigh in the mean
  };
  for (auto& c : cases) {
    EXPECT_EQ(land_centroid_pick(m, c.tiles), c.floored) << ::testing::PrintToString(c.tiles);
    EXPECT_EQ(exact_centroid_pick(m, c.tiles), c.exact) << ::testing::PrintToString(c.tiles);
  }
}

TEST(NearestTileToPoint, FloatDistancesInTotalOrder) {
  TileMap m = synthetic_map(10, 10);
  using Tiles = std::vector<u32>;
  EXPECT_EQ(nearest_tile_to_point(m, 5.0f, 5.0f, Tiles{66, 44}), 44u);
  EXPECT_EQ(nearest_tile_to_point(m, 5.0f, 5.0f, Tiles{54, 45}), 45u);
  EXPECT_EQ(nearest_tile_to_point(m, 5.0f, 5.0f, Tiles{45, 54}), 45u);
  EXPECT_EQ(nearest_tile_to_point(m, 5.0f, 5.0f, Tiles{}), std::nullopt);
  EXPECT_EQ(nearest_tile_to_point(m, 5.0f, 5.0f, Tiles{77}), 77u);
  // A point off the map still has a nearest tile.
  EXPECT_EQ(nearest_tile_to_point(m, -50.0f, 200.0f, Tiles{0, 90, 99}), 90u);
  // A NaN distance orders after every number.
  EXPECT_EQ(nearest_tile_to_point(m, std::numeric_limits<f32>::quiet_NaN(), 5.0f, Tiles{3, 4}), 3u);
}

TEST(Geometry, SameRegionNeedsARegionOnBothTiles) {
  // Tiles 0..4 hold the regions 7, 7, 8, 0, 5.
  const std::vector<u32> regions{7, 7, 8, 0, 5};
  struct Case {
    u32 a, b;
    bool same;
  } cases[] = {
      {0, 1, true},   // both of region 7
      {1, 2, false},  // 7 and 8
      {3, 3, false},  // no region, even for the same tile
      {3, 0, false},
      {4, 3, false},  // 5 and none
      {2, 2, true},   // the same tile of a region
  };
  for (const auto& c : cases) EXPECT_EQ(same_region(regions, c.a, c.b), c.same) << c.a << " " << c.b;
  // A tile without a region ends the test before tile b is read.
  EXPECT_FALSE(same_region(regions, 3, 99));
  EXPECT_DEATH(same_region(regions, 5, 0), "tile 5 is beyond the region list of 5 tiles");
  EXPECT_DEATH(same_region(regions, 0, 9), "tile 9 is beyond the region list of 5 tiles");
}

}  // namespace
}  // namespace wq::sim
