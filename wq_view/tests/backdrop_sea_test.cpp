// The sea routes of the backdrop world: crossings and their bounds, the
// exclusion around the starting realm, lanes, lane ships, fleets, the
// simplified paths and the point at a distance along a route.
#include "wq_view/backdrop/sea.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_view/backdrop/sites.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using test::tile_of;

// A channel of water in row 1 (rows 0 and 2 land of nobody) with realm 1's port
// at its west end: the sea distance of (x, 1) from the port water is x − 1.
BackdropWorld channel(u32 width) {
  BackdropWorld w = test::blank_world(width, 4, LAND);
  for (u32 x = 0; x < width; ++x) w.tiles[tile_of(w, x, 1)] = 0;
  test::give(w, 0, 0, 2, 1, 1);
  w.realm(1).port = Port{tile_of(w, 1, 0), tile_of(w, 1, 1)};
  return w;
}

void lay(BackdropWorld& w) {
  const std::vector<u32> labels = label_water(w.width, w.height, w.tiles);
  lay_sea_routes(w, labels, shared_water(w, labels));
}

TEST(BackdropSea, CrossingsWithinTwentyToOneHundredSixty) {
  const struct {
    u32 distance;
    bool laid;
  } cases[] = {{19, false}, {20, true}, {160, true}, {161, false}};
  for (const auto& c : cases) {
    BackdropWorld w = channel(170);
    const u32 x = c.distance + 1;
    test::give(w, x, 0, x + 1, 1, 2);
    lay(w);
    ASSERT_EQ(w.crossings.size(), c.laid ? 1u : 0u) << c.distance;
    if (!c.laid) continue;
    const SeaRoute& r = w.crossings[0];
    EXPECT_EQ(r.sea_tiles, c.distance);
    EXPECT_EQ(r.end_tile, tile_of(w, x, 0));
    EXPECT_EQ(r.from, 1);
    EXPECT_EQ(r.to, 2);
    EXPECT_EQ(r.points.front(), (Point{1.5f, 1.5f}));
    EXPECT_EQ(r.points.back(), (Point{static_cast<f32>(x) + 0.5f, 1.5f}));
    EXPECT_FLOAT_EQ(r.length(), static_cast<f32>(c.distance));
  }
}

TEST(BackdropSea, NoLandingWithinTenTilesOfTheStartingRealm) {
  for (u32 gap : {10u, 11u}) {
    BackdropWorld w = channel(60);
    test::give(w, 30, 0, 31, 1, 2);  // the landing tile, 29 from the port
    test::give(w, 30 + gap, 2, 31 + gap, 3, 1);  // a tile of realm 1 `gap` columns on
    lay(w);
    EXPECT_EQ(w.crossings.size(), gap == 10 ? 0u : 1u) << gap;
  }
}

TEST(BackdropSea, LandingPairTies) {
  // A water tile touching realm 2 on its right and above pairs with the first
  // in the walk order (right).
  BackdropWorld end = channel(40);
  test::give(end, 39, 1, 40, 2, 2);
  end.tiles[tile_of(end, 39, 1)] = LAND;
  test::give(end, 38, 0, 39, 1, 2);
  lay(end);
  ASSERT_EQ(end.crossings.size(), 1u);
  EXPECT_EQ(end.crossings[0].end_tile, tile_of(end, 39, 1));

  // A channel two rows wide: (31, 1) and (30, 2) lie 30 steps from the port;
  // the smaller water tile index wins.
  BackdropWorld wide = test::blank_world(60, 5, LAND);
  for (u32 x = 0; x < 60; ++x) {
    wide.tiles[tile_of(wide, x, 1)] = 0;
    wide.tiles[tile_of(wide, x, 2)] = 0;
  }
  test::give(wide, 0, 0, 2, 1, 1);
  wide.realm(1).port = Port{tile_of(wide, 1, 0), tile_of(wide, 1, 1)};
  test::give(wide, 31, 0, 32, 1, 2);
  test::give(wide, 30, 3, 31, 4, 2);
  lay(wide);
  ASSERT_EQ(wide.crossings.size(), 1u);
  EXPECT_EQ(wide.crossings[0].sea_tiles, 30u);
  EXPECT_EQ(wide.crossings[0].end_tile, tile_of(wide, 31, 0));
}

TEST(BackdropSea, LanesWithinThirtyToTwoHundredTwenty) {
  const struct {
    u32 distance;
    bool laid;
  } cases[] = {{29, false}, {30, true}, {220, true}, {221, false}};
  for (const auto& c : cases) {
    BackdropWorld w = channel(230);
    const u32 x = c.distance + 1;
    test::give(w, x, 2, x + 1, 3, 3);
    w.realm(3).port = Port{tile_of(w, x, 2), tile_of(w, x, 1)};
    lay(w);
    ASSERT_EQ(w.lanes.size(), c.laid ? 1u : 0u) << c.distance;
    if (!c.laid) continue;
    EXPECT_EQ(w.lanes[0].sea_tiles, c.distance);
    EXPECT_EQ(w.lanes[0].end_tile, tile_of(w, x, 2));
    EXPECT_EQ(w.lanes[0].from, 1);
    EXPECT_EQ(w.lanes[0].to, 3);
    // One lane: two lane ships on it half a lane apart.
    ASSERT_EQ(w.lane_ships.size(), 2u);
    EXPECT_EQ(w.lane_ships[0].lane, 0u);
    EXPECT_EQ(w.lane_ships[1].lane, 0u);
    EXPECT_NEAR(std::fmod(w.lane_ships[1].phase - w.lane_ships[0].phase + 1.0f, 1.0f), 0.5f, 1e-6f);
    // Two fleets, one per port realm.
    ASSERT_EQ(w.fleets.size(), 2u);
    EXPECT_EQ(w.fleets[0].realm, 1);
    EXPECT_EQ(w.fleets[1].realm, 3);
  }
}

TEST(BackdropSea, FleetAnchorFallsBackToTheSeaward) {
  // A port on an open sea with no route: the fleet lies five tiles seaward of
  // the port water, away from its shore tile.
  BackdropWorld w = test::blank_world(40, 40, 0);
  for (u32 x = 0; x < 40; ++x) w.tiles[tile_of(w, x, 0)] = LAND;
  test::give(w, 0, 0, 40, 1, 1);
  w.realm(1).port = Port{tile_of(w, 20, 0), tile_of(w, 20, 1)};
  lay(w);
  ASSERT_EQ(w.fleets.size(), 1u);
  EXPECT_EQ(w.fleets[0].anchor, (Point{20.5f, 6.5f}));
  EXPECT_GE(w.fleets[0].phase, 0.0f);
  EXPECT_LT(w.fleets[0].phase, 26.0f);
  // In a channel too narrow for its circle the fleet stays at the port water.
  BackdropWorld narrow = channel(40);
  lay(narrow);
  ASSERT_EQ(narrow.fleets.size(), 1u);
  EXPECT_EQ(narrow.fleets[0].anchor, (Point{1.5f, 1.5f}));
}

TEST(BackdropSea, SimplifiedPathsAndPointsAlongThem) {
  BackdropWorld w = channel(170);
  const std::vector<u32> labels = label_water(w.width, w.height, w.tiles);
  std::vector<u32> path;
  for (u32 x = 1; x < 164; ++x) path.push_back(tile_of(w, x, 1));
  // A straight channel: the farthest clear tile within 89 tiles each time.
  const std::vector<Point> points = simplify_path(path, w.width, w.height, labels, 1);
  EXPECT_EQ(points, (std::vector<Point>{{1.5f, 1.5f}, {90.5f, 1.5f}, {163.5f, 1.5f}}));

  const std::vector<Point> bend{{0, 0}, {10, 0}, {10, 5}};
  const std::vector<f32> lengths = cumulative_lengths(bend);
  EXPECT_EQ(lengths, (std::vector<f32>{0, 10, 15}));
  const struct {
    f32 s;
    Point point;
    f32 heading;
  } cases[] = {{-3, {0, 0}, 0},   {0, {0, 0}, 0},    {4, {4, 0}, 0},
               {10, {10, 0}, 1.5707964f}, {12, {10, 2}, 1.5707964f}, {99, {10, 5}, 1.5707964f}};
  for (const auto& c : cases) {
    const PathPoint p = path_point_at(bend, lengths, c.s);
    EXPECT_NEAR(p.point.x, c.point.x, 1e-5f) << c.s;
    EXPECT_NEAR(p.point.y, c.point.y, 1e-5f) << c.s;
    EXPECT_NEAR(p.heading, c.heading, 1e-5f) << c.s;
  }
}

}  // namespace
}  // namespace wq::view::backdrop
