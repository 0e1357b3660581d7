// The match's small tile tests and helpers: distances, landmass comparisons,
// the free and usable tile filters, the buildable sites and the nations'
// spoken lines, the nearest naval base and the bots' chunk scan.
#include "wq_sim/game/map_helpers.h"

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "wq_sim/navy/navy.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/war/closed.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;
using testing::put_unit;

TEST(MapHelpers, DistanceTests) {
  const u32 w = 100;
  struct Case {
    u32 a, b;
    bool within;
  };
  const Case cases[] = {{0, 30, true}, {0, 30 + w, false}, {5 * w + 50, 5 * w + 20, true}, {0, 21 * w + 21, true},
                        {0, 22 * w + 22, false}};
  for (const Case& c : cases) EXPECT_EQ(within_thirty(w, c.a, c.b), c.within) << c.a << " " << c.b;

  const TileMap map = synthetic_map(400, 10);
  EXPECT_TRUE(point_within_150(map, 0.5, 0.5, 0));  // its own centre
  EXPECT_TRUE(point_within_150(map, 0.5, 0.5, 149));
  EXPECT_FALSE(point_within_150(map, 0.5, 0.5, 150));  // 150 exactly is not below it
  EXPECT_TRUE(point_within_150(map, 150.4, 0.5, 0));
  EXPECT_TRUE(point_within_150(map, std::nan(""), 0.0, 300));
}

TEST(MapHelpers, LandmassesCompareByHalfTheSize) {
  TileMap map = synthetic_map(4, 1);
  map.land_labels = {1, 2, 3, 0};
  map.land_sizes = {0, 100, 49, 50};
  struct Case {
    u32 a, b;
    bool comparable;
  };
  const Case cases[] = {{0, 0, true}, {0, 1, false}, {0, 2, true}, {0, 3, false}, {3, 1, true}, {1, 0, true}};
  for (const Case& c : cases) EXPECT_EQ(landmass_comparable(map, c.a, c.b), c.comparable) << c.a << " " << c.b;
  map.land_labels[3] = 9;  // a mass without a size entry
  EXPECT_TRUE(landmass_comparable(map, 3, 1));
  EXPECT_FALSE(landmass_comparable(map, 0, 3));
  const std::vector<Circle> circle{{2, 0, 0}};
  EXPECT_FALSE(landmass_outside_circles(map, circle, 0, 2));  // on the rim
  EXPECT_TRUE(landmass_outside_circles(map, std::vector<Circle>{{3, 0, 0}}, 0, 2));
  EXPECT_TRUE(landmass_outside_circles(map, {}, 0, 2));
  EXPECT_FALSE(landmass_outside_circles(map, {}, 0, 1));
}

TEST(MapHelpers, FreeAndUsableTiles) {
  Match m = drawn_realms({"aaab..", "......"}, 2);
  const u32 city = at(m, 0, 0), keep = at(m, 1, 0), plain = at(m, 2, 0), theirs = at(m, 3, 0), free = at(m, 4, 0);
  put_unit(m, 1, UnitKind::City, city, UnitData::Structure{});
  put_unit(m, 1, UnitKind::Stronghold, keep, UnitData::Stronghold{});
  struct Case {
    u32 tile;
    u32 flags;
    bool usable;
  };
  const Case cases[] = {{plain, 0, true}, {city, 0, false}, {city, 1, true}, {keep, 1, false}, {theirs, 1, false},
                        {free, 0, false}};
  for (const Case& c : cases) EXPECT_EQ(tile_usable_by(m, 1, c.flags, c.tile), c.usable) << c.tile;
  m.units[0].alive = false;
  EXPECT_TRUE(tile_usable_by(m, 1, 0, city));

  EXPECT_TRUE(free_open_tile(m, 12, free));
  EXPECT_FALSE(free_open_tile(m, free, free));  // past the bound
  EXPECT_FALSE(free_open_tile(m, 12, theirs));
  m.scenario_state = ScenarioState{};
  m.scenario_state->wild = {WildCircle{5, 1, 0}};
  EXPECT_FALSE(free_open_tile(m, 12, at(m, 5, 1)));
  EXPECT_TRUE(free_open_tile(m, 12, at(m, 5, 0)));
  m.scenario_state->wild = {WildCircle{2, 0, 0}};
  EXPECT_FALSE(tile_usable_by(m, 1, 0, plain));
  m.scenario_state.reset();
  const std::vector<u32> closed{free, plain};
  close_tiles(m, closed);
  EXPECT_FALSE(free_open_tile(m, 12, free));
  EXPECT_FALSE(tile_usable_by(m, 1, 0, plain));
}

TEST(MapHelpers, BuildableSitesWithinFortyTilesOfTheRealmsOwnLand) {
  // Realm 1 holds the first 60 columns of three rows, realm 2 the rest.
  const std::string row = std::string(60, 'a') + std::string(40, 'b');
  Match m = drawn_realms({row, row, row}, 2);
  m.players[1].gold = 1e12;
  // At the map's edge the window is clipped: 41 tiles of the middle row out to
  // 40 (the rim counts), 40 of each other row.
  EXPECT_EQ(buildable_sites_near(m, 1, at(m, 0, 1)), 121u);
  // Realm 2's columns in reach count nothing.
  EXPECT_EQ(buildable_sites_near(m, 1, at(m, 30, 1)), 180u);
  // Realm 2's own: its 31 tiles in reach.
  m.players[2].gold = 1e12;
  EXPECT_EQ(buildable_sites_near(m, 2, at(m, 30, 1)), 31u);
  m.players[2].gold = 0.0;
  EXPECT_EQ(buildable_sites_near(m, 2, at(m, 30, 1)), 0u) << "no gold";
  // A City keeps every kind 4 tiles off, but its own tile counts (an upgrade).
  put_unit(m, 1, UnitKind::City, at(m, 30, 1), UnitData::Structure{.level = 1});
  // Within 4 of (30, 1) on three rows: 7 in its row, 7 in each other.
  EXPECT_EQ(buildable_sites_near(m, 1, at(m, 30, 1)), 180u - 21u + 1u);
  m.players[1].gold = 0.0;
  EXPECT_EQ(buildable_sites_near(m, 1, at(m, 30, 1)), 0u);
}

// The nearest of the realm's bases on the water body, with room when asked:
// a base counts its own docked warships against its capacity.
TEST(MapHelpers, TheNearestBaseWithRoomOnTheWaterBody) {
  // Two seas in the top row, cut by land at column 3; realm 1 holds the shore.
  Match m = drawn_realms({"~~~.~~~~", "aaaaaaaa"}, 2);
  refresh_map_after_terrain_change(m);
  const u32 west_body = water_body(m, at(m, 0, 0)), east_body = water_body(m, at(m, 5, 0));
  ASSERT_NE(west_body, east_body);
  const NavalBase bases[] = {{at(m, 1, 1), 1, 1}, {at(m, 5, 1), 1, 1}, {at(m, 6, 1), 1, 1}, {at(m, 7, 1), 2, 5}};
  const u32 far_east = at(m, 7, 1);
  EXPECT_EQ(nearest_base_with_room(m, bases, 1, east_body, far_east, false), at(m, 6, 1));
  EXPECT_EQ(nearest_base_with_room(m, bases, 1, west_body, far_east, false), at(m, 1, 1));
  EXPECT_EQ(nearest_base_with_room(m, bases, 2, east_body, far_east, true), at(m, 7, 1));
  EXPECT_EQ(nearest_base_with_room(m, bases, 2, west_body, far_east, false), std::nullopt) << "not on that sea";
  // Equal distances keep the first base of the list.
  const NavalBase either[] = {{at(m, 4, 1), 1, 1}, {at(m, 6, 1), 1, 1}};
  const NavalBase or_other[] = {{at(m, 6, 1), 1, 1}, {at(m, 4, 1), 1, 1}};
  EXPECT_EQ(nearest_base_with_room(m, either, 1, east_body, at(m, 5, 1), false), at(m, 4, 1));
  EXPECT_EQ(nearest_base_with_room(m, or_other, 1, east_body, at(m, 5, 1), false), at(m, 6, 1));
  // A warship of the realm docked at the nearest base fills it; another realm's does not count.
  put_unit(m, 1, UnitKind::Warship, at(m, 6, 0), UnitData::Warship{});
  m.units.back().data.get_if<UnitData::Warship>()->mend = ShipMend::Docked{.port = at(m, 6, 1)};
  EXPECT_EQ(nearest_base_with_room(m, bases, 1, east_body, far_east, true), at(m, 5, 1));
  EXPECT_EQ(nearest_base_with_room(m, bases, 1, east_body, far_east, false), at(m, 6, 1)) << "room not asked for";
  m.units.back().owner = 2;
  EXPECT_EQ(nearest_base_with_room(m, bases, 1, east_body, far_east, true), at(m, 6, 1));
}

// A bot's scan lists the realm's tiles of the landmass in or beside an
// accepted chunk of the same chunk row and keeps the nearest of the rest.
TEST(MapHelpers, AChunkScanListsTheAcceptedChunksAndKeepsTheNearestOfTheRest) {
  Match m = drawn_realms({std::string(80, 'a'), std::string(80, '.')}, 1);
  ChunkScan scan{.realm = 1, .landmass = m.map->land_labels[at(m, 0, 0)], .x0 = 30, .y0 = 0};
  scan.chunk_test = [](i64 column, i64 row) { return column == 2 && row == 0; };
  struct Step {
    i32 x, y;
  };
  // (36, 0) lies in chunk 1, beside the accepted chunk 2; (34, 0) and (26, 0)
  // are equally near the point, the smaller tile is kept; (20, 0) is farther;
  // (5, 1) is free land; the last two lie off the grid.
  const Step steps[] = {{36, 0}, {34, 0}, {26, 0}, {20, 0}, {5, 1}, {-1, 0}, {80, 0}, {75, 0}};
  for (const Step& s : steps) chunk_scan_step(m, scan, s.x, s.y);
  EXPECT_EQ(scan.tiles, (std::vector<u32>{at(m, 36, 0), at(m, 75, 0)}));
  EXPECT_EQ(scan.nearest, at(m, 26, 0));
  EXPECT_EQ(scan.nearest_d2, 16);
  // Another landmass sees nothing.
  ChunkScan other{.realm = 1, .landmass = scan.landmass + 1, .x0 = 30, .y0 = 0, .chunk_test = scan.chunk_test};
  for (const Step& s : steps) chunk_scan_step(m, other, s.x, s.y);
  EXPECT_TRUE(other.tiles.empty());
  EXPECT_EQ(other.nearest, std::nullopt);
}

TEST(MapHelpers, ANationsLineFollowsTheTickAndTheNationAndDrawsNothing) {
  Match m = drawn_realms({"ab"}, 2);
  m.players[1].kind = RealmKind::Nation;
  constexpr std::array<std::string_view, 3> lines{"one", "two", "three"};
  const MatchRng before = m.rng;
  std::set<std::string> said;
  for (u32 tick = 0; tick < 12; ++tick) {
    m.tick = tick;
    m.events.clear();
    nation_reply_line(m, 1, lines, 2);
    nation_reply_line(m, 1, lines, 0);
    nation_reply_line(m, 2, lines, 1);  // not a nation: says nothing
    ASSERT_EQ(m.events.size(), 2u);
    const auto* a = m.events[0].get_if<events::Emote>();
    const auto* b = m.events[1].get_if<events::Emote>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->text, b->text);
    EXPECT_EQ(a->player, 1);
    EXPECT_EQ(a->to, std::optional<u16>(2));
    said.insert(a->text);
  }
  EXPECT_GT(said.size(), 1u);
  EXPECT_EQ(m.rng, before);
}

}  // namespace
}  // namespace wq::sim
