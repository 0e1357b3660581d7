// Islands rising from the sea: their shape, the check of the sea, and the map
// repaired around them.
#include "wq_sim/outsiders/risen_islands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "wq_sim/game/construct.h"
#include "wq_sim/outsiders/outsider_clock.h"

namespace wq::sim {
namespace {

// Deep ocean (magnitude 31) with a column of land at x = 0.
TileMap sea(u32 width, u32 height, Resolution resolution) {
  std::vector<u8> bytes(usize{width} * height, OCEAN_BIT | 31);
  for (u32 y = 0; y < height; ++y) bytes[usize{y} * width] = LAND_BIT | 2;
  TileMap map = *build_tile_map("sea", width, height, std::move(bytes), {});
  map.resolution = resolution;
  return map;
}

TEST(RisenIslands, DirectionsRunRoundFromEast) {
  struct Case {
    i64 dx, dy;
    u32 index;
  };
  for (const Case c : {Case{1, 0, 0}, Case{0, 1, 31}, Case{-1, 0, 63}, Case{0, -1, 96}, Case{0, 0, 15}}) {
    EXPECT_EQ(direction_index(c.dx, c.dy), c.index) << c.dx << "," << c.dy;
  }
  for (u32 a = 0; a < 128; ++a) {
    const i64 n = ring_noise(a, 5);
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 1024);
  }
  EXPECT_EQ(value_noise(-7, 3, 4, 1, 2), value_noise(-7, 3, 4, 1, 2));
}

TEST(RisenIslands, TheSeaMustBeOpenWhereAnIslandRises) {
  const TileMap full = sea(40, 20, Resolution::Full);
  const TileMap small = sea(40, 20, Resolution::Sixteenth);
  struct Case {
    const char* name;
    const TileMap* map;
    std::vector<IslandTile> tiles;
    bool fits;
  };
  const std::vector<Case> cases = {
      {"no tile", &full, {}, false},
      {"a tile twice", &full, {{200, 1}, {200, 1}}, false},
      {"beyond the map", &full, {{800, 1}}, false},
      {"on land", &full, {{40 * 5, 1}}, false},
      {"six columns from the coast", &full, {{40 * 5 + 6, 1}}, false},
      {"seven columns from it", &full, {{40 * 5 + 7, 1}}, true},
      {"two columns, at the smallest grid", &small, {{40 * 5 + 2, 1}}, true},
      {"one column, at the smallest grid", &small, {{40 * 5 + 1, 1}}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(!island_fits(*c.map, c.tiles).has_value(), c.fits) << c.name;
  }
}

TEST(RisenIslands, ARisenIslandReshapesTheSeaAroundIt) {
  TileMap map = sea(120, 30, Resolution::Full);
  const TileMap before = map;
  const u32 centre = 15 * 120 + 40;
  const std::vector<IslandTile> tiles{{centre, 5}, {centre + 1, 7}};
  const Result<std::vector<TileChange>> changes = raise_island(map, tiles);
  ASSERT_TRUE(changes.has_value());
  EXPECT_EQ(map.terrain[centre], LAND_BIT | SHORE_BIT | 5);
  EXPECT_EQ(map.land_tiles, before.land_tiles + 2);
  EXPECT_NE(map.land_labels[centre], 0u);
  EXPECT_EQ(map.land_labels[centre], map.land_labels[centre + 1]);
  EXPECT_EQ(map.land_sizes.back(), 2u);
  // The water next to it is a shore; ten steps away it is at most 5 deep; 65
  // steps away it keeps its depth.
  EXPECT_NE(map.terrain[centre - 1] & SHORE_BIT, 0);
  EXPECT_EQ(map.terrain[centre - 10] & 31, 5);
  EXPECT_EQ(map.terrain[centre + 1 + 65] & 31, 31);
  // The change list: ascending, every tile changed, each with its old byte.
  ASSERT_FALSE(changes->empty());
  EXPECT_TRUE(std::is_sorted(changes->begin(), changes->end(),
                             [](const TileChange& a, const TileChange& b) { return a.tile < b.tile; }));
  for (const TileChange& c : *changes) {
    EXPECT_EQ(c.former, before.terrain[c.tile]);
    EXPECT_NE(map.terrain[c.tile], c.former);
  }
  // A refused island leaves the map as it was.
  TileMap again = before;
  EXPECT_FALSE(raise_island(again, std::vector<IslandTile>{{15 * 120 + 3, 1}}).has_value());
  EXPECT_EQ(again.terrain, before.terrain);
}

TEST(RisenIslands, AtlantisIsTheSameEveryTimeAndStaysOnTheMap) {
  const entries::Island island{.at = {60, 30}, .r = 12, .seed = 7, .divisor = 1};
  const auto a = atlantis_island(island, 120, 60);
  EXPECT_EQ(a, atlantis_island(island, 120, 60));
  ASSERT_FALSE(a.empty());
  entries::Island other = island;
  other.seed = 8;
  EXPECT_NE(a, atlantis_island(other, 120, 60));
  u8 highest = 0;
  for (const auto& [tile, byte] : a) {
    EXPECT_NE(byte & LAND_BIT, 0);
    highest = std::max<u8>(highest, byte & 31);
  }
  EXPECT_LE(highest, 28);
  EXPECT_GT(highest, 1);
  // Cut at the edge of the map; a radius of 0 counts as 1.
  entries::Island edge = island;
  edge.at = {2, 30};
  for (const auto& [tile, byte] : atlantis_island(edge, 120, 60)) EXPECT_LT(tile % 120, 20u);
  entries::Island none = island;
  none.r = 0;
  entries::Island one = island;
  one.r = 1;
  EXPECT_EQ(atlantis_island(none, 120, 60), atlantis_island(one, 120, 60));
  // So does a divisor of 0.
  entries::Island undivided = island;
  undivided.divisor = 0;
  EXPECT_EQ(atlantis_island(undivided, 120, 60), a);
}

TEST(RisenIslands, TheCastsIslandsRiseOnceAndKeepTheOldestBytes) {
  TileMap map = sea(200, 80, Resolution::Full);
  const TileMap before = map;
  Settings s;
  s.mode = Mode::Neighbours;
  s.outsiders = Outsiders{.arrival_ticks = 3000,
                          .cast = {Outsider{"A", "a", 0, Entry::Island{{60, 40}, 8, 1, 1}, {}},
                                   Outsider{"D", "d", 0, Entry::Drop{1, 2, 3}, {}},
                                   Outsider{"B", "b", 0, Entry::Island{{100, 40}, 8, 2, 1}, {}}}};
  const RisenIslands risen = raise_outsider_islands(map, s);
  ASSERT_EQ(risen.tiles.size(), 3u);
  EXPECT_FALSE(risen.tiles[0].empty());
  EXPECT_TRUE(risen.tiles[1].empty());
  EXPECT_FALSE(risen.tiles[2].empty());
  EXPECT_FALSE(risen.refusal.has_value());
  for (usize i = 1; i < risen.changes.size(); ++i) EXPECT_LT(risen.changes[i - 1].tile, risen.changes[i].tile);
  for (const TileChange& c : risen.changes) EXPECT_EQ(c.former, before.terrain[c.tile]);
  // An island on the coast is refused; the others still rise.
  TileMap coast = sea(200, 80, Resolution::Full);
  s.outsiders->cast[0].how = Entry::Island{{4, 40}, 8, 1, 1};
  const RisenIslands part = raise_outsider_islands(coast, s);
  EXPECT_TRUE(part.tiles[0].empty());
  EXPECT_FALSE(part.tiles[2].empty());
  EXPECT_EQ(part.refusal, std::string(ISLAND_REFUSAL));
  // Another mode raises nothing.
  TileMap calm = sea(200, 80, Resolution::Full);
  s.mode = Mode::Classic;
  EXPECT_TRUE(raise_outsider_islands(calm, s).tiles.empty());
  EXPECT_EQ(calm.terrain, before.terrain);
}

// The match keeps what its islands changed and the last one refused; the map it
// was given stays as it was.
TEST(RisenIslands, TheMatchKeepsTheChangesAndTheRefusal) {
  const auto given = std::make_shared<const TileMap>(sea(200, 80, Resolution::Full));
  Settings s;
  s.bots = 0;
  s.nations = 0;
  s.humans.clear();
  s.mode = Mode::Neighbours;
  s.outsiders = Outsiders{.arrival_ticks = 3000,
                          .cast = {Outsider{"A", "a", 0, Entry::Island{{60, 40}, 8, 1, 1}, {}},
                                   Outsider{"B", "b", 0, Entry::Island{{4, 40}, 8, 2, 1}, {}}}};
  const Result<Match> m = build_match(given, s);
  ASSERT_TRUE(m.has_value()) << m.error().chained();
  TileMap expected = *given;
  const RisenIslands risen = raise_outsider_islands(expected, m->settings);
  EXPECT_FALSE(m->risen_tiles.empty());
  EXPECT_EQ(m->risen_tiles, risen.changes);
  EXPECT_EQ(m->island_refusal, std::string(ISLAND_REFUSAL));
  EXPECT_EQ(m->map->terrain, expected.terrain);
  EXPECT_EQ(given->terrain, sea(200, 80, Resolution::Full).terrain);
  // Until the island's outsider arrives a click on it finds the sea beside it;
  // once it has come the click finds its land.
  Match arriving = *m;
  const auto hidden = std::find_if(arriving.risen_tiles.begin(), arriving.risen_tiles.end(),
                                   [&](const TileChange& c) { return arriving.map->is_land(c.tile); });
  ASSERT_NE(hidden, arriving.risen_tiles.end());
  const u32 island_tile = hidden->tile;
  const u32 before = nearest_water_tile(*arriving.map, arriving.risen_tiles, island_tile);
  EXPECT_NE(before, island_tile);
  EXPECT_FALSE(arriving.map->is_land(before));
  claim_outsider_zone(arriving, 0);
  EXPECT_TRUE(arriving.risen_tiles.empty());
  EXPECT_EQ(nearest_water_tile(*arriving.map, arriving.risen_tiles, island_tile), island_tile);
  // A match without islands shares the map and keeps nothing.
  s.outsiders->cast = {Outsider{"D", "d", 0, Entry::Drop{1, 2, 3}, {}}};
  const Result<Match> plain = build_match(given, s);
  ASSERT_TRUE(plain.has_value()) << plain.error().chained();
  EXPECT_EQ(plain->map, given);
  EXPECT_TRUE(plain->risen_tiles.empty());
  EXPECT_FALSE(plain->island_refusal.has_value());
}

}  // namespace
}  // namespace wq::sim
