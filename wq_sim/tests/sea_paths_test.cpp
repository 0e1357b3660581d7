// Routes over water: their shape, the memo, the Greek realms' ration of
// searches and the small coastal queries.

#include <algorithm>
#include <deque>
#include <functional>
#include <optional>
#include <queue>
#include <tuple>

#include <gtest/gtest.h>

#include "wq_sim/testing/navy_fixtures.h"

#include "wq_sim/game/navy_record.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::sea_match;

// The route is four-connected water from `from` to `to`.
void expect_sea_route(const Match& m, const SeaRoute& route, u32 from, u32 to) {
  ASSERT_FALSE(route.empty());
  EXPECT_EQ(route.front(), from);
  EXPECT_EQ(route.back(), to);
  for (usize i = 0; i < route.size(); ++i) {
    EXPECT_FALSE(m.map->is_land(route[i]));
    if (i > 0) {
      EXPECT_EQ(sq_tile_distance(*m.map, route[i - 1], route[i]), 1u);
    }
  }
}

// Breadth-first steps over water, none when unreachable.
std::optional<u32> water_steps(const Match& m, u32 from, u32 to) {
  std::vector<u32> dist(m.map->tile_count(), UINT32_MAX);
  std::deque<u32> q{from};
  dist[from] = 0;
  while (!q.empty()) {
    const u32 t = q.front();
    q.pop_front();
    if (t == to) return dist[t];
    const NeighbourList l = neighbour_list(*m.map, t);
    for (u32 n : neighbour_slice(l)) {
      if (!m.map->is_land(n) && dist[n] == UINT32_MAX) {
        dist[n] = dist[t] + 1;
        q.push_back(n);
      }
    }
  }
  return std::nullopt;
}

// The A* that the open-sea search must answer as, written plainly: a heap over
// (estimate + cost, cost, tile) with the Manhattan estimate, each tile keeping
// the step from the first tile that reached it at its least cost, and no route
// once more than `budget` tiles besides `to` were taken. `taken` counts them.
struct HeapSearch {
  std::optional<SeaRoute> route;
  u32 taken = 0;
};
HeapSearch heap_search(const Match& m, u32 from, u32 to, u32 budget,
                       const std::function<bool(u32)>& may_enter = nullptr) {
  const TileMap& map = *m.map;
  const auto gap = [](u32 a, u32 b) { return a > b ? a - b : b - a; };
  const auto estimate = [&](u32 t) { return gap(map.x_of(t), map.x_of(to)) + gap(map.y_of(t), map.y_of(to)); };
  std::vector<u32> cost(map.tile_count(), UINT32_MAX), before(map.tile_count(), UINT32_MAX);
  using Key = std::tuple<u32, u32, u32>;
  std::priority_queue<Key, std::vector<Key>, std::greater<>> open;
  cost[from] = 0;
  open.emplace(estimate(from), 0, from);
  HeapSearch out;
  while (!open.empty()) {
    const auto [f, g, t] = open.top();
    open.pop();
    if (g > cost[t]) continue;
    if (t == to) {
      out.route = SeaRoute{};
      for (u32 at = to; at != UINT32_MAX; at = before[at]) out.route->insert(out.route->begin(), at);
      return out;
    }
    if (++out.taken > budget) return out;
    const u32 x = map.x_of(t), y = map.y_of(t);
    std::vector<u32> next;
    if (x > 0) next.push_back(t - 1);
    if (x + 1 < map.width) next.push_back(t + 1);
    if (y > 0) next.push_back(t - map.width);
    if (y + 1 < map.height) next.push_back(t + map.width);
    for (u32 n : next) {
      if (m.map->is_land(n) || (may_enter && !may_enter(n)) || g + 1 >= cost[n]) continue;
      cost[n] = g + 1;
      before[n] = t;
      open.emplace(g + 1 + estimate(n), g + 1, n);
    }
  }
  return out;
}

// The open-sea search gives the plain heap search's route, tie-breaks and all,
// when its budget is exactly the tiles that search takes, and none with one
// less: on scattered islands (many or few, where most routes go straight
// toward their end), on open water, and behind a wall that sends the route
// round.
TEST(SeaPaths, TheOpenSeaSearchAnswersAsTheHeapSearchToTheLastTileOfItsBudget) {
  std::vector<std::vector<std::string>> maps;
  for (const auto& [seed, land] : {std::pair{4u, 30u}, {5u, 30u}, {6u, 4u}, {7u, 0u}}) {
    std::vector<std::string> rows(30, std::string(70, '~'));
    MatchRng rng = MatchRng::seeded(seed);
    for (auto& row : rows)
      for (char& c : row) c = rng.below(100) < land ? '.' : '~';
    maps.push_back(rows);
  }
  std::vector<std::string> wall(24, std::string(40, '~'));
  for (u32 y = 0; y < 20; ++y) wall[y][20] = '.';
  for (u32 x = 8; x <= 20; ++x) wall[10][x] = '.';
  maps.push_back(wall);
  MatchRng rng = MatchRng::seeded(9);
  for (const auto& rows : maps) {
    Match m = sea_match(rows, 1);
    for (int pair = 0; pair < 60; ++pair) {
      const u32 from = static_cast<u32>(rng.below(m.map->tile_count()));
      const u32 to = static_cast<u32>(rng.below(m.map->tile_count()));
      if (m.map->is_land(from) || m.map->is_land(to)) continue;
      const HeapSearch full = heap_search(m, from, to, UINT32_MAX);
      EXPECT_EQ(open_sea_route(m, from, to, full.taken), full.route) << from << " to " << to;
      if (!full.route || full.taken == 0) continue;
      EXPECT_FALSE(heap_search(m, from, to, full.taken - 1).route);
      EXPECT_FALSE(open_sea_route(m, from, to, full.taken - 1)) << from << " to " << to;
    }
  }
  // Round the wall from its left side to the right: the route passes under it.
  Match m = sea_match(wall, 1);
  const auto route = open_sea_route(m, at(m, 15, 5), at(m, 25, 5), 100000);
  ASSERT_TRUE(route);
  EXPECT_EQ(*route, heap_search(m, at(m, 15, 5), at(m, 25, 5), UINT32_MAX).route);
  expect_sea_route(m, *route, at(m, 15, 5), at(m, 25, 5));
  EXPECT_EQ(route->size(), *water_steps(m, at(m, 15, 5), at(m, 25, 5)) + 1);
  EXPECT_FALSE(open_sea_route(m, at(m, 20, 0), at(m, 25, 5), 100000));  // from the wall itself
}

// The whole search written plainly: a breadth-first flood of the block grid
// from the start's block (left, right, up, down) to the goal's, the band of
// blocks within the radius of its way back, the heap search inside the band
// with 200000 tiles, radius 1 and then 3, and without a band with 30000 tiles
// when both ends share a water body.
std::optional<SeaRoute> plain_sea_path(const Match& m, u32 from, u32 to) {
  const TileMap& map = *m.map;
  const WaterBlocks& wb = map.water_blocks;
  const auto block_of = [&](u32 t) { return map.x_of(t) / wb.block + wb.cols * (map.y_of(t) / wb.block); };
  const u32 start = block_of(from), goal = block_of(to);
  std::vector<i64> before(wb.water.size(), -1);
  std::deque<u32> q{start};
  before[start] = start;
  while (!q.empty() && before[goal] < 0) {
    const u32 b = q.front();
    q.pop_front();
    const u32 x = b % wb.cols;
    std::vector<u32> next;
    if (x > 0) next.push_back(b - 1);
    if (x + 1 < wb.cols) next.push_back(b + 1);
    if (b >= wb.cols) next.push_back(b - wb.cols);
    if (b + wb.cols < wb.water.size()) next.push_back(b + wb.cols);
    for (u32 n : next) {
      if (before[n] >= 0 || wb.water[n] == 0) continue;
      before[n] = b;
      q.push_back(n);
    }
  }
  if (before[goal] < 0) return std::nullopt;
  for (const i64 radius : {1, 3}) {
    std::vector<u8> band(wb.water.size(), 0);
    for (u32 b = goal;; b = static_cast<u32>(before[b])) {
      const i64 bx = b % wb.cols, by = b / wb.cols;
      for (i64 y = std::max<i64>(by - radius, 0); y <= std::min<i64>(by + radius, wb.rows - 1); ++y)
        for (i64 x = std::max<i64>(bx - radius, 0); x <= std::min<i64>(bx + radius, wb.cols - 1); ++x)
          band[static_cast<usize>(y * wb.cols + x)] = 1;
      if (b == start) break;
    }
    const HeapSearch found = heap_search(m, from, to, 200000, [&](u32 t) { return band[block_of(t)] != 0; });
    if (found.route) return found.route;
  }
  if (water_body(m, from) != 0 && water_body(m, from) == water_body(m, to)) return heap_search(m, from, to, 30000).route;
  return std::nullopt;
}

// Routes through the block bands answer as the plain search does, tie-breaks
// and all: on scattered islands, a long wall with a gap and a sea split by a
// wall, between pairs of every kind.
TEST(SeaPaths, BandedRoutesAnswerAsThePlainSearch) {
  std::vector<std::vector<std::string>> maps;
  for (const auto& [seed, land] : {std::pair{11u, 25u}, {12u, 40u}, {13u, 8u}}) {
    std::vector<std::string> rows(40, std::string(90, '~'));
    MatchRng rng = MatchRng::seeded(seed);
    for (auto& row : rows)
      for (char& c : row) c = rng.below(100) < land ? '.' : '~';
    maps.push_back(rows);
  }
  std::vector<std::string> wall(40, std::string(90, '~'));
  for (u32 y = 0; y < 38; ++y) wall[y][45] = '.';
  for (u32 x = 10; x <= 45; ++x) wall[20][x] = '.';
  maps.push_back(wall);
  std::vector<std::string> split = wall;
  split[39][45] = split[38][45] = '.';
  maps.push_back(split);
  MatchRng rng = MatchRng::seeded(14);
  for (const auto& rows : maps) {
    Match m = sea_match(rows, 1);
    for (int pair = 0; pair < 120; ++pair) {
      const u32 from = static_cast<u32>(rng.below(m.map->tile_count()));
      const u32 to = static_cast<u32>(rng.below(m.map->tile_count()));
      if (m.map->is_land(from) || m.map->is_land(to) || from == to) continue;
      EXPECT_EQ(find_sea_path(m, from, to), plain_sea_path(m, from, to)) << from << " to " << to;
    }
  }
}

TEST(SeaPaths, OpenSeaEndsLandAndOtherBodies) {
  Match m = sea_match(testing::two_coasts(), 2);
  const u32 a = at(m, 10, 3), b = at(m, 40, 20);
  const auto route = find_sea_path(m, a, b);
  ASSERT_TRUE(route);
  expect_sea_route(m, *route, a, b);
  EXPECT_EQ(route->size(), 30u + 17u + 1u);  // Manhattan distance + 1 over open sea
  EXPECT_EQ(find_sea_path(m, a, a), SeaRoute{a});
  // Land at either end: no route, nothing remembered.
  const usize kept = m.navy->sea_router.memo.entries.size();
  EXPECT_FALSE(find_sea_path(m, at(m, 0, 0), b));
  EXPECT_FALSE(find_sea_path(m, a, at(m, 60, 0)));
  EXPECT_EQ(m.navy->sea_router.memo.entries.size(), kept);
  // The lake is another body: no route, and the answer is remembered.
  const u32 lake = at(m, 3, 3);
  EXPECT_NE(water_body(m, lake), water_body(m, a));
  EXPECT_FALSE(find_sea_path(m, a, lake));
  EXPECT_TRUE(remembers_no_route(m.navy->sea_router, a, lake));
  EXPECT_FALSE(remembers_no_route(m.navy->sea_router, lake, a));
  EXPECT_FALSE(find_sea_path(m, a, lake));
}

// The pairs that found no route are remembered by their order, not as a set of
// two ends or by one end, and the table, emptied when full, goes on answering
// as the searches do: the lake's tiles have no route to the sea and the sea's
// tiles one to each other, asked far more times than the table holds.
TEST(SeaPaths, RememberedMissesAnswerOnlyTheirOwnPairsThroughManyEmptyings) {
  std::vector<std::string> rows(80, std::string(200, '~'));
  for (u32 y = 0; y < 80; ++y) rows[y][40] = '.';
  for (u32 x = 0; x < 40; ++x) rows[40][x] = '.';
  Match m = sea_match(rows, 1);
  const u32 sea = at(m, 100, 40), also_sea = at(m, 150, 70), lake = at(m, 10, 10), other_lake = at(m, 10, 60);
  struct Case {
    u32 from, to;
    bool route;
  };
  const Case cases[] = {{sea, lake, false}, {lake, sea, false}, {lake, other_lake, false},
                        {sea, also_sea, true}, {also_sea, sea, true}, {lake, at(m, 30, 30), true}};
  MatchRng rng = MatchRng::seeded(12);
  for (usize round = 0; round < SEA_MISS_SLOTS * 2; ++round) {
    // A fresh pair with no route between them: from the upper lake to the sea.
    const u32 from = at(m, static_cast<u32>(rng.below(40)), static_cast<u32>(rng.below(40)));
    const u32 to = at(m, 41 + static_cast<u32>(rng.below(159)), static_cast<u32>(rng.below(80)));
    ASSERT_FALSE(find_sea_path(m, from, to));
    if (round % 4096 != 0) continue;
    for (const Case& c : cases) {
      const auto route = find_sea_path(m, c.from, c.to);
      ASSERT_EQ(route.has_value(), c.route) << round << ": " << c.from << " to " << c.to;
      EXPECT_EQ(remembers_no_route(m.navy->sea_router, c.from, c.to), !c.route);
    }
  }
  EXPECT_LE(m.navy->sea_router.misses.held, SEA_MISS_SLOTS);
}

// Among routes of one length the search takes the one its order gives: the
// least estimate, then the least cost, then the lowest tile first.
TEST(SeaPaths, EqualRoutesFollowTheSearchOrder) {
  Match m = sea_match(testing::two_coasts(), 2);
  struct Case {
    std::pair<u32, u32> from, to;
    std::vector<std::pair<u32, u32>> route;
  };
  const Case cases[] = {
      {{10, 3}, {12, 5}, {{10, 3}, {11, 3}, {12, 3}, {12, 4}, {12, 5}}},  // across, then down
      {{12, 5}, {10, 3}, {{12, 5}, {12, 4}, {12, 3}, {11, 3}, {10, 3}}},  // up, then across
      {{10, 5}, {12, 3}, {{10, 5}, {10, 4}, {10, 3}, {11, 3}, {12, 3}}},  // up, then across
  };
  for (const Case& c : cases) {
    SeaRoute want;
    for (const auto& [x, y] : c.route) want.push_back(at(m, x, y));
    EXPECT_EQ(find_sea_path(m, at(m, c.from.first, c.from.second), at(m, c.to.first, c.to.second)), want)
        << c.from.first << "," << c.from.second << " to " << c.to.first << "," << c.to.second;
  }
}

TEST(SeaPaths, RoutesOnRandomCoastsAreWaterAndExistWhenTheSeaJoins) {
  for (u64 seed : {1u, 2u, 3u}) {
    std::vector<std::string> rows(30, std::string(70, '~'));
    MatchRng rng = MatchRng::seeded(seed);
    for (auto& row : rows)
      for (char& c : row) c = rng.below(100) < 30 ? '.' : '~';
    Match m = sea_match(rows, 1);
    for (int pair = 0; pair < 40; ++pair) {
      const u32 from = static_cast<u32>(rng.below(m.map->tile_count()));
      const u32 to = static_cast<u32>(rng.below(m.map->tile_count()));
      if (m.map->is_land(from) || m.map->is_land(to)) continue;
      const auto route = find_sea_path(m, from, to);
      const auto steps = water_steps(m, from, to);
      ASSERT_EQ(route.has_value(), steps.has_value()) << seed << ": " << from << " to " << to;
      if (!route) continue;
      expect_sea_route(m, *route, from, to);
      EXPECT_GE(route->size(), *steps + 1);
    }
  }
}

// Two seas parted by a wall one tile thick share their blocks: no route across
// it either way, nor from a lake inside a sea; a gap in the wall joins them.
TEST(SeaPaths, SeasPartedByAThinWallHaveNoRouteUntilAGapJoinsThem) {
  std::vector<std::string> rows(16, std::string(21, '~'));
  for (auto& row : rows) row[10] = '.';
  for (u32 x = 3; x <= 5; ++x) rows[3][x] = rows[5][x] = '.';
  rows[4][3] = rows[4][5] = '.';
  std::vector<std::string> gap = rows;
  gap[15][10] = '~';
  struct Case {
    const std::vector<std::string>* rows;
    u32 fx, fy, tx, ty;
    bool route;
  };
  for (const Case& c : {Case{&rows, 9, 7, 11, 7, false}, Case{&rows, 11, 7, 9, 7, false}, Case{&rows, 4, 4, 7, 4, false},
                        Case{&rows, 7, 4, 4, 4, false}, Case{&gap, 9, 7, 11, 7, true}, Case{&gap, 0, 0, 20, 0, true}}) {
    Match m = sea_match(*c.rows, 1);
    const u32 from = at(m, c.fx, c.fy), to = at(m, c.tx, c.ty);
    const auto route = find_sea_path(m, from, to);
    ASSERT_EQ(route.has_value(), c.route) << c.fx << "," << c.fy << " to " << c.tx << "," << c.ty;
    EXPECT_EQ(route.has_value(), water_steps(m, from, to).has_value());
    if (route) expect_sea_route(m, *route, from, to);
  }
  // A pair found without a route is not remembered past a change of the map:
  // once the gap is opened the same pair has its route.
  Match m = sea_match(rows, 1);
  const u32 from = at(m, 9, 7), to = at(m, 11, 7);
  ASSERT_FALSE(find_sea_path(m, from, to));
  ASSERT_TRUE(remembers_no_route(m.navy->sea_router, from, to));
  const std::shared_ptr<const TileMap> walled = m.map;  // kept, so the new map lies elsewhere
  m.map = sea_match(gap, 1).map;
  const auto route = find_sea_path(m, from, to);
  ASSERT_TRUE(route);
  expect_sea_route(m, *route, from, to);
}

// The block flood goes round blocks without water: across a wall of whole
// land blocks the way round its end is found in the corridor, on a sea too
// wide for the open-sea search to cross within its budget. So it is for every
// flood of a source that takes the place of a kept one spread far over the grid.
TEST(SeaPaths, TheBlockFloodGoesRoundAWallOfLandBlocks) {
  std::vector<std::string> rows(200, std::string(400, '~'));
  for (u32 y = 0; y < 190; ++y) rows[y].replace(196, 8, 8, '.');
  Match m = sea_match(rows, 1);
  ASSERT_EQ(m.map->water_blocks.block, 2u);
  const u32 to = at(m, 250, 5);
  // More sources than floods are kept, each in a block of its own.
  for (u32 i = 0; i <= 17; ++i) {
    const u32 from = at(m, 150 - 2 * i, 5 + 2 * i);
    const auto route = find_sea_path(m, from, to);
    ASSERT_TRUE(route) << i;
    expect_sea_route(m, *route, from, to);
    EXPECT_EQ(route->size(), *water_steps(m, from, to) + 1) << i;
  }
}

TEST(SeaPaths, TheMemoForgetsItsOldestPairFirst) {
  Match m = sea_match(testing::two_coasts(), 2);
  const u32 from = at(m, 10, 0);
  for (u32 i = 0; i < SEA_MEMO_ENTRIES + 1; ++i) find_sea_path(m, from, at(m, 11 + i % 40, 1 + i / 40));
  EXPECT_EQ(m.navy->sea_router.memo.entries.size(), SEA_MEMO_ENTRIES);
  EXPECT_FALSE(m.navy->sea_router.memo.entries.contains({from, at(m, 11, 1)}));
  EXPECT_TRUE(m.navy->sea_router.memo.entries.contains({from, at(m, 12, 1)}));
}

// What earlier searches leave behind (the per-tile records, the kept floods of
// more source blocks than are kept, the memo's forgotten pairs) changes no
// answer: each route or no route, asked first and asked again once the memo
// has forgotten it, is that of a match that never searched before; so is that
// of a copy of the match.
TEST(SeaPaths, AnswersAfterManySearchesAreThoseOfAFreshMatch) {
  std::vector<std::string> rows(30, std::string(70, '~'));
  MatchRng draw = MatchRng::seeded(6);
  for (auto& row : rows)
    for (char& c : row) c = draw.below(100) < 30 ? '.' : '~';
  for (u32 y = 0; y < 30; ++y) rows[y][35] = y == 29 ? '~' : '.';  // a long way round
  Match m = sea_match(rows, 1);
  MatchRng rng = MatchRng::seeded(8);
  std::vector<std::pair<u32, u32>> pairs;
  while (pairs.size() < 2 * SEA_MEMO_ENTRIES) {
    const u32 from = static_cast<u32>(rng.below(m.map->tile_count()));
    const u32 to = static_cast<u32>(rng.below(m.map->tile_count()));
    if (!m.map->is_land(from) && !m.map->is_land(to) && from != to) pairs.emplace_back(from, to);
  }
  std::vector<std::optional<SeaRoute>> first;
  for (const auto& [from, to] : pairs) first.push_back(find_sea_path(m, from, to));
  ASSERT_FALSE(m.navy->sea_router.memo.entries.contains(pairs.front()));
  usize routes = 0, none = 0;
  for (usize i = 0; i < pairs.size(); ++i) {
    const auto [from, to] = pairs[i];
    Match fresh = sea_match(rows, 1);
    const std::optional<SeaRoute> want = find_sea_path(fresh, from, to);
    EXPECT_EQ(first[i], want) << from << " to " << to;
    EXPECT_EQ(find_sea_path(m, from, to), want) << from << " to " << to;
    (want ? routes : none) += 1;
  }
  EXPECT_GT(routes, 0u);
  EXPECT_GT(none, 0u);
  Match copy = m;
  for (usize i = 0; i < pairs.size(); i += 7) {
    EXPECT_EQ(find_sea_path(copy, pairs[i].first, pairs[i].second), first[i]);
  }
}

// The router's per-tile tables are moved onto large pages of memory when they
// span several of them: the water bodies stay those of a fresh labelling, to
// the last tile, and the search records start clear.
TEST(SeaPaths, ThePreparedTablesKeepTheirContentsOnLargePages) {
  std::vector<std::string> rows(64, std::string(96, '~'));
  rows[10][10] = '.';
  const Match small = sea_match(rows, 1);
  for (const TileMap& map : {synthetic_map(2048, 1280), *small.map}) {
    const Result<SeaRouter> r = prepare_sea_router(map);
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->bodies, label_components(map.width, map.height, map.terrain, false).labels) << map.width;
    ASSERT_EQ(r->marks.size(), map.tile_count());
    EXPECT_TRUE(std::ranges::all_of(r->marks, [](const SeaMark& k) { return k.stamp == 0 && k.packed == 0; }))
        << map.width;
  }
}

TEST(SeaPaths, AMapTooLargeForTheSearchKeysIsRefused) {
  TileMap big;
  big.width = 4096;
  big.height = 4096;  // 2^24 tiles: one more than a key can name
  const auto refused = prepare_sea_router(big);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), "a 4096x4096 map is too large for the water routes");
}

TEST(SeaPaths, AGreekRealmSearchesThriceATickAndRemembersItsPairs) {
  Match m = sea_match(testing::two_coasts(), 2);
  m.settings.cultures = true;
  m.players[1].culture = Culture::Greece;
  m.tick = 5;
  const u32 from = at(m, 10, 10);
  open_route_budget(m, 1);
  for (u32 x : {20u, 21u, 22u}) EXPECT_TRUE(sea_route(m, from, at(m, x, 10)));
  EXPECT_FALSE(sea_route(m, from, at(m, 23, 10)));  // a fourth fresh search
  EXPECT_TRUE(sea_route(m, from, at(m, 20, 10)));   // a repeat
  const RouteGroup& g = m.navy->route_budget.groups.front();
  EXPECT_EQ(g.searches, 3u);
  EXPECT_EQ(g.asks, 5u);
  EXPECT_EQ(g.cache_hits, 1u);
  close_route_budget(m);
  EXPECT_TRUE(sea_route(m, from, at(m, 23, 10)));  // outside the window nothing is rationed
  // The order of the same tick shares the ration; a later tick starts afresh.
  open_route_budget_for_order(m, 1);
  EXPECT_FALSE(sea_route(m, from, at(m, 24, 10)));
  close_route_budget(m);
  m.tick = 6;
  open_route_budget(m, 1);
  EXPECT_TRUE(sea_route(m, from, at(m, 24, 10)));
  // Another culture, or cultures off: never rationed.
  open_route_budget(m, 2);
  EXPECT_FALSE(m.navy->route_budget.window);
}

TEST(SeaPaths, CoastalQueries) {
  Match m = sea_match({
                          "-a~~",
                          "aaa~",
                          "-a.~",
                      },
                      2);
  // The ocean to the right wins over the lake to the left.
  EXPECT_EQ(water_neighbour(*m.map, at(m, 1, 0)), at(m, 2, 0));
  EXPECT_EQ(water_neighbour(*m.map, at(m, 2, 1)), at(m, 3, 1));
  EXPECT_FALSE(water_neighbour(*m.map, at(m, 1, 1)));
  const u32 ocean = water_body(m, at(m, 3, 0));
  // Both lakes and the ocean touch the realm; the upper lake twice, listed once.
  EXPECT_EQ(coast_bodies(m, 1), (std::vector<u32>{1, 2, 3}));
  EXPECT_EQ(coast_bodies(m, 2), std::vector<u32>{});  // realm 2 holds no land
  EXPECT_EQ(ocean, 2u);
  EXPECT_EQ(coast_on_body(m, 1, ocean), at(m, 2, 0));
  EXPECT_EQ(water_neighbour_in(m, at(m, 0, 1), 3), at(m, 0, 2));
  EXPECT_EQ(water_step_toward(*m.map, at(m, 3, 0), at(m, 3, 2)), at(m, 3, 1));
  EXPECT_EQ(realm_port_tiles(m, 1), std::vector<u32>{});
  EXPECT_EQ(foreign_coast_by_sea(m, 1, at(m, 3, 0)), at(m, 2, 2));
}

TEST(SeaPaths, TheFirstForeignCoastBySea) {
  Match m = sea_match(
      {
          "a~~~~b",
          "a~aa~b",
          "a~~~~b",
          "a-....",
      },
      2);
  struct Case {
    const char* what;
    u16 realm;
    u32 x, y;
    std::optional<u32> coast;
  };
  const Case cases[] = {
      {"past the realm's own coasts, breadth first", 1, 1, 0, at(m, 5, 0)},
      {"another realm's island is foreign", 2, 4, 0, at(m, 3, 1)},
      {"free land counts", 1, 1, 3, at(m, 2, 3)},
      {"from land", 1, 0, 0, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(foreign_coast_by_sea(m, c.realm, at(m, c.x, c.y)), c.coast) << c.what;
  EXPECT_EQ(foreign_coast_by_sea(m, 1, 6 * 4), std::nullopt) << "off the map";
  // A sea that only the realm's own land bounds leads nowhere.
  Match own = sea_match({"a~~a", "aaaa"}, 1);
  EXPECT_EQ(foreign_coast_by_sea(own, 1, at(own, 1, 0)), std::nullopt);
}

}  // namespace
}  // namespace wq::sim
