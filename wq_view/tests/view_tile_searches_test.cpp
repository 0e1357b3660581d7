// The tile searches of the staged scenes: the disc walks, the searches over a
// range with their tie rules, the frontier, the ring, the owner near a tile, the
// centroid of a set and the build spots.
#include "wq_view/tile_searches.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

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
  EXPECT_TRUE(clean) << "unclaimed land and the realm's own";
  claim_rect(m, 3, 2, 0, 2, 0);
  disc_without_others(m, 0, 2, 1, 3, clean);
  EXPECT_TRUE(clean) << "the second realm's tile is allowed too";
  disc_without_others(m, 0, 2, 1, 2, clean);
  EXPECT_FALSE(clean) << "a third realm's tile in the disc";
  disc_without_others(m, 0, 2, 1, 3, clean);
  EXPECT_FALSE(clean) << "once false it stays false";

  struct Avoid {
    const char* name;
    std::set<u32> tiles;
    std::set<u16> realms;
    bool want;
  };
  const Avoid avoids[] = {
      {"nothing listed", {}, {}, true},
      {"an unclaimed tile counts when Nobody is in the set", {}, {0}, false},
      {"a listed tile in the disc", {at(m, 1, 1)}, {}, false},
      {"a listed tile outside the disc", {at(m, 5, 5)}, {2}, true},
      {"a listed realm's tile", {}, {3}, false},
  };
  for (const Avoid& a : avoids) {
    bool flag = true;
    disc_avoids(m, 0, 2, a.tiles, a.realms, flag);
    EXPECT_EQ(flag, a.want) << a.name;
  }
}

TEST(TileSearches, TheDiscSplitsByDistanceAndFindsTheLandNearestATarget) {
  sim::Match m = plains();
  claim_rect(m, 1, 0, 0, 19, 9);
  std::vector<u32> inner, outer;
  split_disc_tiles(m, at(m, 5, 5), 2, 1, 1.0, inner, outer);
  EXPECT_EQ(inner, (std::vector<u32>{at(m, 5, 4), at(m, 4, 5), at(m, 5, 5), at(m, 6, 5), at(m, 5, 6)}))
      << "a distance of exactly the limit is inner";
  EXPECT_EQ(outer.size(), 8u);
  EXPECT_EQ(outer.front(), at(m, 5, 3));

  struct Near {
    const char* name;
    u32 target;
    std::optional<u32> start, want;
  };
  const Near cases[] = {
      {"the nearest to the target", at(m, 9, 5), std::nullopt, at(m, 7, 5)},
      {"equally near: the first scanned", at(m, 9, 0), std::nullopt, at(m, 5, 3)},
      {"the best so far holds when nothing is strictly nearer", at(m, 9, 0), at(m, 6, 4), at(m, 6, 4)},
      {"the best so far gives way", at(m, 9, 5), at(m, 0, 0), at(m, 7, 5)},
  };
  for (const Near& c : cases) {
    std::optional<u32> best = c.start;
    disc_land_nearest_to(m, at(m, 5, 5), 2, 1, c.target, best);
    EXPECT_EQ(best, c.want) << c.name;
  }
  std::optional<u32> none;
  disc_land_nearest_to(m, at(m, 5, 5), 2, 2, 0, none);
  EXPECT_FALSE(none) << "no land of the realm in the disc";
}

// The free land of a realm in a disc: its own land tiles, in the disc's order,
// without the one a live unit stands on; its sea, another realm's land and a
// dead unit's tile do not stop or add anything else.
TEST(TileSearches, TheFreeLandOfADiscLeavesOutWaterOthersAndLiveUnits) {
  sim::Match m = plains();
  claim_rect(m, 1, 0, 8, 3, 10);  // row 10 is sea
  claim_rect(m, 2, 2, 9, 2, 9);
  sim::testing::put_unit(m, 1, sim::UnitKind::City, at(m, 1, 9), sim::UnitData::Structure{});
  const u32 gone = sim::testing::put_unit(m, 1, sim::UnitKind::City, at(m, 0, 9), sim::UnitData::Structure{});
  m.units[gone].alive = false;
  std::vector<u32> out{7};
  free_disc_land_of(m, at(m, 1, 9), 1, 1, out);
  EXPECT_EQ(out, (std::vector<u32>{7, at(m, 1, 8), at(m, 0, 9)})) << "appended to what the list held";
  std::vector<u32> wider;
  free_disc_land_of(m, at(m, 1, 9), 2, 1, wider);
  EXPECT_EQ(wider, (std::vector<u32>{at(m, 0, 8), at(m, 1, 8), at(m, 2, 8), at(m, 0, 9), at(m, 3, 9)}));
}

// A landing shore: a tile beside the ocean of a realm that is neither Nobody,
// the realm, a tribe nor a neighbour of the realm by land; the first of equals.
TEST(TileSearches, TheLandingShoreIsTheNearestCoastOfAFarRealm) {
  sim::Match m = plains(20, 12, 5);
  claim_rect(m, 1, 0, 0, 3, 9);
  claim_rect(m, 2, 4, 0, 6, 9);  // a neighbour by land
  claim_rect(m, 3, 8, 0, 10, 9);
  m.players[3].kind = sim::RealmKind::Tribe;
  claim_rect(m, 4, 12, 5, 14, 9);
  const TileRange all = TileRange::whole(m);
  struct Case {
    const char* what;
    f32 x, y;
    std::optional<std::pair<u64, u32>> want;
  };
  const Case cases[] = {
      {"past the neighbour's, the tribe's and the free shore", 5.0f, 9.0f, std::pair{u64{49}, at(m, 12, 9)}},
      {"inland tiles are no shore", 13.0f, 0.0f, std::pair{u64{81}, at(m, 13, 9)}},
      {"equal keys: the first", 13.5f, 9.0f, std::pair{u64{0}, at(m, 13, 9)}},
  };
  for (const Case& c : cases) EXPECT_EQ(nearest_landing_shore(m, all, 1, c.x, c.y), c.want) << c.what;
  EXPECT_EQ(nearest_landing_shore(m, all, 4, 13.0f, 9.0f), std::pair(u64{49}, at(m, 6, 9)))
      << "the realm's own shore is passed over";
  EXPECT_FALSE(nearest_landing_shore(m, TileRange{0, 1, 20}, 1, 0.0f, 0.0f)) << "no shore in the range";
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

TEST(TileSearches, NearestSearchesTakeTheFirstAndTheFarthestTheLast) {
  sim::Match m = plains();
  claim_rect(m, 1, 0, 0, 19, 9);
  const TileRange all = TileRange::whole(m);
  // Every tile of the first row up to tile 10: tiles 0 and 10 equally far from column 5.
  EXPECT_EQ(farthest_tile_of(m, TileRange{0, 1, 11}, 1, at(m, 5, 0)), std::optional(at(m, 10, 0)))
      << "the last of the equally far tiles 0 and 10";
  EXPECT_EQ(farthest_tile_of(m, all, 2, 0), std::nullopt) << "nothing of the realm";
  // The stepped range the siege scene walks: every seventh tile.
  EXPECT_EQ(farthest_tile_of(m, TileRange{0, 7, static_cast<u32>(m.tile_owner.size())}, 1, 0),
            std::optional(at(m, 19, 5)));
  EXPECT_EQ(closest_water_tile(m, all, 3, 0), std::optional(at(m, 3, 10)));
  EXPECT_EQ(closest_water_tile(m, TileRange{0, 1, 20}, 3, 0), std::nullopt) << "no water in the range";
  EXPECT_EQ(closest_water_tile(m, all, 25, 0), std::optional(at(m, 19, 10))) << "a point off the map";
  EXPECT_EQ(nearest_listed_tile(m, std::vector<u32>{at(m, 9, 9), at(m, 1, 1), at(m, 3, 3)}, at(m, 2, 2)),
            std::optional(at(m, 1, 1))) << "two at the same distance: the first listed";
  EXPECT_FALSE(nearest_listed_tile(m, {}, 0));
}

TEST(TileSearches, TheEnemyLandAndTheTileByModeTellTheOwners) {
  sim::Match m = plains(20, 12, 4);
  claim_rect(m, 1, 0, 0, 4, 9);
  claim_rect(m, 2, 10, 0, 12, 9);
  claim_rect(m, 3, 6, 0, 7, 9);
  m.players[3].kind = sim::RealmKind::Tribe;
  const TileRange all = TileRange::whole(m);
  const auto enemy = nearest_enemy_land(m, all, 1, 5.0f, 0.0f);
  ASSERT_TRUE(enemy);
  EXPECT_EQ(enemy->second, at(m, 10, 0)) << "the tribe's land nearer is passed over";
  EXPECT_EQ(enemy->first, 25u);
  EXPECT_EQ(nearest_enemy_land(m, all, 1, 11.5f, 0.0f)->second, at(m, 11, 0)) << "the first of equals";
  EXPECT_EQ(nearest_enemy_land(m, all, 1, 10.6f, 0.0f)->second, at(m, 10, 0))
      << "0.36 and 0.16 both cut to the key 0: the first";
  EXPECT_EQ(nearest_enemy_land(m, all, 1, std::nanf(""), 0.0f)->second, at(m, 10, 0)) << "NaN keys are 0";
  EXPECT_FALSE(nearest_enemy_land(m, TileRange{0, 1, 5}, 1, 0.0f, 0.0f)) << "only the realm's own";

  struct Case {
    TileMode mode;
    f32 x, y;
    u32 tile;
  };
  const Case cases[] = {
      {TileMode::Water, 8.0f, 0.0f, at(m, 8, 10)},
      {TileMode::Own, 8.0f, 0.0f, at(m, 4, 0)},
      {TileMode::Foreign, 5.0f, 0.0f, at(m, 6, 0)},  // a tribe is another realm here
      {TileMode::Foreign, 8.5f, 0.0f, at(m, 7, 0)},  // 2.25 against 2.25: the first
  };
  for (const Case& c : cases) {
    const auto found = nearest_tile_by_mode(m, all, 1, c.mode, c.x, c.y);
    ASSERT_TRUE(found) << static_cast<int>(c.mode);
    EXPECT_EQ(found->tile, c.tile) << static_cast<int>(c.mode) << " " << c.x;
    EXPECT_EQ(found->x, m.map->x_of(c.tile));
    EXPECT_EQ(found->y, m.map->y_of(c.tile));
    const f32 dx = static_cast<f32>(found->x) - c.x, dy = static_cast<f32>(found->y) - c.y;
    EXPECT_EQ(found->distance2, dx * dx + dy * dy);
  }
  EXPECT_FALSE(nearest_tile_by_mode(m, TileRange{0, 1, 20}, 1, TileMode::Water, 0, 0));
}

TEST(TileSearches, SearchesAwayFromStartsListsAndUnits) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(40, 1), 3);
  claim_rect(m, 1, 0, 0, 39, 0);
  const TileRange all = TileRange::whole(m);
  m.players[1].start = at(m, 10, 0);
  m.players[2].start = at(m, 30, 0);
  struct Away {
    f64 gap;
    i32 x;
    std::optional<u32> want;
  };
  const Away starts[] = {
      {5.0, 20, at(m, 20, 0)},
      {10.0, 20, at(m, 20, 0)},  // exactly the gap from both starts
      {8.0, 12, at(m, 18, 0)},
      {11.0, 20, std::nullopt},
      {25.0, 20, std::nullopt},
  };
  for (const Away& c : starts) {
    const auto found = nearest_land_away_from_starts(m, all, c.gap, c.x, 0);
    EXPECT_EQ(found ? std::optional(found->second) : std::nullopt, c.want) << c.gap;
  }

  const u32 away[] = {at(m, 20, 0)};
  EXPECT_EQ(nearest_land_away_from(m, all, 1, away, 20.0f, 0.0f)->second, at(m, 14, 0))
      << "5 off is refused, 6 off left and right: the first";
  EXPECT_EQ(nearest_land_away_from(m, all, 1, {}, 20.0f, 0.0f)->second, at(m, 20, 0)) << "nothing to keep away from";
  EXPECT_FALSE(nearest_land_away_from(m, all, 2, {}, 20.0f, 0.0f)) << "no land of the realm";

  sim::testing::put_unit(m, 1, sim::UnitKind::City, at(m, 20, 0), sim::UnitData::Structure{});
  struct Within {
    const char* name;
    std::set<u32> exclude;
    f64 radius;
    std::optional<u32> want;
  };
  const Within within[] = {
      {"the unit's tile is passed over, then the lower of equals", {}, 10.0, at(m, 19, 0)},
      {"an excluded tile", {at(m, 19, 0)}, 10.0, at(m, 21, 0)},
      {"a centre exactly at the radius", {}, 1.0, at(m, 19, 0)},
      {"nothing within the radius but the unit", {}, 0.5, std::nullopt},
  };
  for (const Within& c : within) {
    const auto found = nearest_free_tile_within(m, all, 1, c.exclude, {20.5, 0.5}, c.radius, {20.5, 0.5});
    EXPECT_EQ(found ? std::optional(found->tile) : std::nullopt, c.want) << c.name;
  }
  const auto far = nearest_free_tile_within(m, all, 1, {}, {0.5, 0.5}, 100.0, {30.5, 0.5});
  ASSERT_TRUE(far);
  EXPECT_EQ(far->tile, at(m, 30, 0));
  EXPECT_EQ(far->distance2, 0.0);
  EXPECT_EQ(far->anchor_distance, 30.0);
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
  const std::vector<RealmLabelAnchor> anchors{{9, 2, 3}, {6, 1, 3}, {0, 1, 0}};
  EXPECT_FALSE(nearest_frontier_tile(m, 1, {}, false)) << "no label anchor yet";
  EXPECT_FALSE(nearest_frontier_tile(m, 1, std::vector<RealmLabelAnchor>{{9, 2, 3}}, false)) << "only another's";
  EXPECT_FALSE(nearest_frontier_tile(m, std::nullopt, anchors, false));
  EXPECT_EQ(nearest_frontier_tile(m, 1, anchors, false), std::optional(at(m, 5, 2))) << "free land, first of equals";
  EXPECT_EQ(nearest_frontier_tile(m, 1, anchors, true), std::optional(at(m, 5, 3))) << "held by a realm";
  m.players[2].kind = sim::RealmKind::Tribe;
  EXPECT_FALSE(nearest_frontier_tile(m, 1, anchors, true)) << "a tribe's land is no hostile frontier";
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

// The rings take 8 × r points from east, cut toward zero: on the first ring
// the corners fall back onto the tile itself, so land two tiles east comes
// before land on a corner.
TEST(TileSearches, TheLandOnTheRingsRoundATile) {
  struct Case {
    const char* what;
    std::vector<std::string> rows;
    u32 tile, expected;
  } const cases[] = {
      {"land: the tile itself", {"~~~~~", "~~.~~", "~~~~~"}, 7, 7},
      {"two east before a corner", {".~~~~", "~~~.~", "~~~~~"}, 6, 8},
      {"straight west on the first ring", {"~~~~~", ".~~.~", "~~~~~"}, 6, 5},
      {"no land: the tile itself", {"~~~~~", "~~~~~", "~~~~~"}, 6, 6},
  };
  for (const Case& c : cases) {
    const sim::Match m = sim::testing::war_match(sim::testing::map_from_rows(c.rows), 1);
    EXPECT_EQ(map_tile_accessor(*m.map, c.tile), c.expected) << c.what;
  }
}

TEST(TileSearches, TheCentroidOfASetDividesEachTerm) {
  const sim::Match m = plains();
  EXPECT_EQ(tile_set_centroid(m, {}, 0), (std::pair<f64, f64>{0, 0})) << "an empty set divides nothing";
  EXPECT_EQ(tile_set_centroid(m, {at(m, 2, 1), at(m, 4, 3)}, 2), (std::pair<f64, f64>{3, 2}));
  EXPECT_EQ(tile_set_centroid(m, {at(m, 2, 1), at(m, 4, 3)}, 4), (std::pair<f64, f64>{1.5, 1}))
      << "the count is the caller's";
  const std::set<u32> thirds{at(m, 1, 0), at(m, 1, 1), at(m, 1, 2)};
  EXPECT_EQ(tile_set_centroid(m, thirds, 3).first, 1.0 / 3 + 1.0 / 3 + 1.0 / 3) << "the sum of x / n";
}

// The nearest tile of a set is measured from the tile's centre and compared by
// the whole part of the squared distance: of two keys alike, the first in the
// set's order.
TEST(TileSearches, TheNearestTileOfASetComparesWholeSquaresFromTheCentres) {
  const sim::Match m = plains();
  EXPECT_FALSE(nearest_set_tile(m, {}, 1, 1));
  const std::set<u32> two{at(m, 0, 0), at(m, 2, 0)};
  struct Case {
    const char* what;
    f32 x, y;
    std::pair<u32, u32> tile;
  };
  for (const Case& c : {Case{"beside the second's centre", 2.4f, 0.6f, {2, 0}},
                        Case{"the second nearer, both squares 2.x: the first", 1.51f, 1.85f, {0, 0}},
                        Case{"a key of 1 against 2", 1.55f, 1.5f, {2, 0}}})
    EXPECT_EQ(nearest_set_tile(m, two, c.x, c.y), std::optional(c.tile)) << c.what;
}

TEST(TileSearches, BuildSpotsKeepTheirDistances) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(60, 20), 2);
  claim_rect(m, 1, 0, 0, 59, 19);
  sim::testing::put_unit(m, 1, sim::UnitKind::City, at(m, 10, 10), sim::UnitData::Structure{});
  sim::testing::put_unit(m, 2, sim::UnitKind::DefensePost, at(m, 40, 10), sim::UnitData::Structure{});
  const u32 gone = sim::testing::put_unit(m, 1, sim::UnitKind::Airport, at(m, 3, 18), sim::UnitData::Structure{});
  m.units[gone].alive = false;
  sim::testing::put_unit(m, 1, sim::UnitKind::Warship, at(m, 5, 18), sim::UnitData::Structure{});
  struct Case {
    const char* name;
    u16 realm;
    bool own_posts_only;
    std::vector<u32> listed;
    u32 tile;
    bool ok;
  };
  const Case cases[] = {
      {"3 from a city", 1, false, {}, at(m, 13, 10), false},
      {"4 from a city", 1, false, {}, at(m, 14, 10), true},
      {"10 from a post", 1, false, {}, at(m, 30, 10), false},
      {"18 from a post", 1, false, {}, at(m, 22, 10), true},
      {"another realm's post needs 4 only", 1, true, {}, at(m, 30, 10), true},
      {"the realm's own post needs 18 with the switch", 2, true, {}, at(m, 30, 5), false},
      {"near a listed tile", 1, false, {at(m, 10, 3)}, at(m, 22, 3), false},
      {"18 from a listed tile", 1, false, {at(m, 4, 3)}, at(m, 22, 3), true},
      {"a dead building and a ship do not count", 1, false, {}, at(m, 4, 18), true},
      {"not the realm's land", 2, false, {}, at(m, 25, 3), false},
  };
  // The second realm's land for its case: one tile of its own far from everything.
  sim::tile_owner_change(m, at(m, 30, 5), 2);
  for (const Case& c : cases) EXPECT_EQ(build_spot_ok(m, c.realm, c.own_posts_only, c.listed, c.tile), c.ok) << c.name;
}

}  // namespace
}  // namespace wq::view
