// The fixed orders of the lists that the bots sort before they choose from them.

#include "wq_sim/bots/orderings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

TEST(ListOrderings, TilesByDistanceThenTile) {
  // −0 ranks below +0; equal distances go to the lower tile.
  std::vector<TileAtDistance> tiles{{2.0, 9}, {2.0, 4}, {1.0, 12}, {0.0, 7}, {-0.0, 8}};
  order_tiles_by_distance(tiles);
  EXPECT_EQ(tiles, (std::vector<TileAtDistance>{{-0.0, 8}, {0.0, 7}, {1.0, 12}, {2.0, 4}, {2.0, 9}}));
}

TEST(ListOrderings, AirportsByTheFrontThenTile) {
  Match m = testing::arms_match(20, 20, 1);
  // (5, 2) and (5, 4) lie 1 tile from the front tile (5, 3), (15, 3) 10 tiles.
  const u32 front = testing::at(m, 5, 3);
  std::vector<u32> slots{testing::put_structure(m, 1, UnitKind::Airport, testing::at(m, 15, 3)),
                         testing::put_structure(m, 1, UnitKind::Airport, testing::at(m, 5, 4)),
                         testing::put_structure(m, 1, UnitKind::Airport, testing::at(m, 5, 2))};
  const auto ordered = [&](std::optional<u32> at) {
    std::vector<const Unit*> airports;
    for (u32 s : slots) airports.push_back(&m.units[s]);
    order_airports_by_front(*m.map, at, airports);
    std::vector<u32> tiles;
    for (const Unit* a : airports) tiles.push_back(a->tile);
    return tiles;
  };
  EXPECT_EQ(ordered(front), (std::vector<u32>{testing::at(m, 5, 2), testing::at(m, 5, 4), testing::at(m, 15, 3)}));
  EXPECT_EQ(ordered(std::nullopt), (std::vector<u32>{testing::at(m, 5, 2), testing::at(m, 15, 3), testing::at(m, 5, 4)}));
}

TEST(ListOrderings, KindsByTheFewestKeepTheirListOrderOnTies) {
  struct Craft {
    u32 lasers, beams;
    SatKind first;
  };
  for (const Craft& c : {Craft{1, 0, SatKind::Beam}, Craft{0, 0, SatKind::Laser}, Craft{1, 1, SatKind::Laser}}) {
    std::array<std::pair<SatKind, u32>, 2> kinds{std::pair{SatKind::Laser, c.lasers}, std::pair{SatKind::Beam, c.beams}};
    order_craft_kinds(kinds);
    EXPECT_EQ(kinds[0].first, c.first) << c.lasers << " " << c.beams;
  }
  // 2 Cities, 2 Factories, 1 Port, no Laboratory.
  std::array<std::pair<UnitKind, u32>, 4> kinds{std::pair{UnitKind::City, 2u}, std::pair{UnitKind::Factory, 2u},
                                                std::pair{UnitKind::Port, 1u}, std::pair{UnitKind::Laboratory, 0u}};
  order_economy_kinds(kinds);
  const std::array<UnitKind, 4> want{UnitKind::Laboratory, UnitKind::Port, UnitKind::City, UnitKind::Factory};
  for (usize i = 0; i < want.size(); ++i) EXPECT_EQ(kinds[i].first, want[i]) << i;
}

TEST(ListOrderings, SpreadSpotsSafeFirstThenKeyThenTile) {
  std::vector<SpreadCandidate> list{{-40, false, 3}, {5, true, 9}, {-90, false, 7}, {5, true, 2}, {0, true, 8}};
  order_spread_candidates(list);
  EXPECT_EQ(list, (std::vector<SpreadCandidate>{{0, true, 8}, {5, true, 2}, {5, true, 9}, {-90, false, 7}, {-40, false, 3}}));
}

TEST(ListOrderings, PickCandidatesByDistanceThenRankThenTile) {
  std::vector<PickCandidate> list{{.d2 = 4, .tile = 1, .rank = 0}, {.d2 = 0, .tile = 9, .rank = 2},
                                  {.d2 = 0, .tile = 5, .rank = 2}, {.d2 = 0, .tile = 7, .rank = 0}};
  order_pick_candidates(list);
  std::vector<u32> tiles;
  for (const PickCandidate& c : list) tiles.push_back(c.tile);
  EXPECT_EQ(tiles, (std::vector<u32>{7, 5, 9, 1}));
}

TEST(ListOrderings, ScoresHighestFirstAndCitiesNearestFirstKeepBuildOrderOnTies) {
  std::vector<CouncilScore> scores{{1, 0.5}, {2, -0.0}, {3, 0.5}, {4, 0.0}};
  order_council_scores(scores);
  EXPECT_EQ(scores, (std::vector<CouncilScore>{{1, 0.5}, {3, 0.5}, {4, 0.0}, {2, -0.0}}));
  std::vector<std::pair<f64, u32>> cities{{3.0, 4}, {2.0, 9}, {2.0, 1}};
  order_cities_by_distance(cities);
  EXPECT_EQ(cities, (std::vector<std::pair<f64, u32>>{{2.0, 9}, {2.0, 1}, {3.0, 4}}));
}

TEST(ListOrderings, DefenceTargetsWithoutAReachKeyGoByDistanceInBuildOrderOnTies) {
  Match m = testing::arms_match(20, 20, 1);
  std::vector<std::pair<i64, u32>> list{{25, 40}, {9, 60}, {25, 20}};
  order_defence_targets(m, list);
  EXPECT_EQ(list, (std::vector<std::pair<i64, u32>>{{9, 60}, {25, 40}, {25, 20}}));
}

// The lists that the rails, the navy, the picks, the keeps, the outsiders and
// the flag sort before they walk them.
TEST(ModuleOrderings, RailStationsByDistanceThenTheLowerUnit) {
  std::vector<RailCandidate> list{{400, 9}, {100, 12}, {400, 3}, {100, 7}};
  order_rail_candidates(list);
  EXPECT_EQ(list, (std::vector<RailCandidate>{{100, 7}, {100, 12}, {400, 3}, {400, 9}}));
}

TEST(ModuleOrderings, SeaLinksFieldByField) {
  std::vector<SeaLink> list{{5.0, 2, 9, 1}, {5.0, 2, 3, 8}, {5.0, 2, 3, 4}, {4.0, 7, 0, 0}, {5.0, 1, 9, 9}, {-0.0, 9, 9, 9}};
  order_sea_links(list);
  EXPECT_EQ(list, (std::vector<SeaLink>{
                      {-0.0, 9, 9, 9}, {4.0, 7, 0, 0}, {5.0, 1, 9, 9}, {5.0, 2, 3, 4}, {5.0, 2, 3, 8}, {5.0, 2, 9, 1}}));
}

TEST(ModuleOrderings, NavalTargetsByClassThenDistanceInBuildOrderOnTies) {
  // A lower class comes first though farther; equal class and distance keep
  // their build order whatever their unit numbers.
  std::vector<NavalCandidate> list{{3.0, 1, 4}, {9.0, 0, 8}, {3.0, 1, 2}, {1.0, 1, 6}};
  order_naval_candidates(list);
  EXPECT_EQ(list, (std::vector<NavalCandidate>{{9.0, 0, 8}, {1.0, 1, 6}, {3.0, 1, 4}, {3.0, 1, 2}}));
}

TEST(ModuleOrderings, TheFirstChangeOfEachTileIsKept) {
  std::vector<TileChange> list{{7, 1}, {3, 2}, {7, 3}};
  keep_first_change_per_tile(list);
  EXPECT_EQ(list, (std::vector<TileChange>{{3, 2}, {7, 1}}));
}

TEST(ModuleOrderings, PicksByTheirStartThenTile) {
  std::vector<std::pair<u32, u32>> list{{50, 4}, {20, 9}, {50, 1}};
  order_picks_by_start(list);
  EXPECT_EQ(list, (std::vector<std::pair<u32, u32>>{{20, 9}, {50, 1}, {50, 4}}));
}

TEST(ModuleOrderings, RealmAmountsAddUpInRealmOrderFromNegativeZero) {
  // Met as 5, 2, 9: added as 2, 5, 9. 1e16 + 1 + 1 rounds to 1e16 in that
  // order, where 1 + 1 + 1e16 would give 1e16 + 2.
  std::vector<std::pair<u16, f64>> list{{5, 1.0}, {2, 1e16}, {9, 1.0}};
  EXPECT_EQ(sum_by_realm(list), 1e16);
  EXPECT_EQ(list, (std::vector<std::pair<u16, f64>>{{2, 1e16}, {5, 1.0}, {9, 1.0}}));
  std::vector<std::pair<u16, f64>> none;
  EXPECT_TRUE(std::signbit(sum_by_realm(none)));
  std::vector<std::pair<u16, f64>> zeros{{3, -0.0}, {1, -0.0}};
  EXPECT_TRUE(std::signbit(sum_by_realm(zeros)));
}

TEST(ModuleOrderings, FiguresRealRealmsFirstThenLargestThenLowerRealm) {
  std::vector<std::pair<u16, u32>> list{{0, 50}, {4, 10}, {2, 10}, {3, 30}};
  order_figures_realms_first(list);
  EXPECT_EQ(list, (std::vector<std::pair<u16, u32>>{{3, 30}, {2, 10}, {4, 10}, {0, 50}}));
}

TEST(ModuleOrderings, ValuesLargestFirstThenLowerRealm) {
  std::vector<std::pair<u16, u32>> list{{6, 2250}, {2, 900}, {1, 2250}, {4, 900}};
  order_by_value_then_realm(list);
  EXPECT_EQ(list, (std::vector<std::pair<u16, u32>>{{1, 2250}, {6, 2250}, {2, 900}, {4, 900}}));
}

}  // namespace
}  // namespace wq::sim
