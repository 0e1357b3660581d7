// The overlays' fixed orders (inputs shuffled) and their small helpers.
#include "wq_view/overlay_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/fronts/layer.h"
#include "wq_view/fronts/orders.h"
#include "wq_view/fronts/squad_orders.h"

namespace wq::view {
namespace {

constexpr f32 ViewOverlayOrderNaN = std::numeric_limits<f32>::quiet_NaN();
constexpr f32 INF = std::numeric_limits<f32>::infinity();

// Every order of the list gives the same result (a few shuffles).
template <class T, class Sort>
void expect_order(std::vector<T> want, Sort sort) {
  std::mt19937 shuffle(5);
  for (int round = 0; round < 8; ++round) {
    std::vector<T> got = want;
    std::shuffle(got.begin(), got.end(), shuffle);
    sort(got);
    EXPECT_EQ(got, want) << "round " << round;
  }
}

TEST(OverlayOrder, OutlineEdgesContinuingOneAnotherSitSideBySide) {
  expect_order<OutlineEdge>({{.line = 3, .side = -1, .horizontal = 0, .position = 9},
                             {.line = 3, .side = 1, .horizontal = 0, .position = -2},
                             {.line = -1, .side = -1, .horizontal = 1, .position = 4},
                             {.line = 4, .side = -1, .horizontal = 1, .position = 3},
                             {.line = 4, .side = -1, .horizontal = 1, .position = 4},
                             {.line = 4, .side = 1, .horizontal = 1, .position = 0}},
                            outline_edge_order);
}

TEST(OverlayOrder, AreaPointsRunRoundTheTileNearerFirstAtOneAngle) {
  // Round the centre (10.5, 20.5): from −π (west) up through north, east, south.
  using P = std::array<f32, 2>;
  expect_order<P>({P{9.5f, 20.5f - 1e-4f}, P{10.5f, 18.5f}, P{12.5f, 19.5f}, P{11.5f, 20.5f}, P{13.5f, 20.5f},
                   P{10.5f, 22.5f}, P{9.5f, 21.5f}},
                  [](std::vector<P>& p) { outline_point_order(p, 10, 20); });
}

// The front layer's squads by index: nearest a point with the lower id on a tie,
// and by realm then x with a tie in x kept in list order; NaN after every number.
TEST(OverlayOrder, FrontSquadsNearestFirstAndByRealm) {
  struct Squad {
    u32 id;
    u16 realm;
    Vec2 at;
  };
  std::vector<FrontSquad> squads;
  for (const Squad& q : {Squad{5, 2, {3, 4}}, Squad{2, 1, {0, 5}}, Squad{9, 1, {1, 1}}, Squad{1, 2, {ViewOverlayOrderNaN, 0}},
                         Squad{7, 2, {-3, 4}}, Squad{4, 1, {1, 0}}}) {
    FrontSquad s;
    s.id = q.id, s.realm = q.realm, s.position = q.at;
    squads.push_back(s);
  }
  // Distances² from (0, 0): 25, 25, 2, NaN, 25, 1.
  expect_order<usize>({5, 2, 1, 0, 4, 3}, [&](std::vector<usize>& o) { column_rank_order(o, squads, 0, 0); });
  std::vector<usize> by_realm{0, 1, 2, 3, 4, 5};
  squad_sweep_order(by_realm, squads);
  EXPECT_EQ(by_realm, (std::vector<usize>{1, 2, 5, 4, 0, 3})) << "realm 1 by x (1 and 1 in list order), then realm 2";
}

TEST(OverlayOrder, GridCellsByColumnThenRow) {
  std::vector<GridCell> cells{{2, -1}, {-3, 4}, {2, -1}, {0, 0}, {-3, -4}, {2, -5}};
  order_grid_cells(cells);
  EXPECT_EQ(cells, (std::vector<GridCell>{{-3, -4}, {-3, 4}, {0, 0}, {2, -5}, {2, -1}, {2, -1}}));
}

TEST(OverlayOrder, TilesHighestFirst) {
  sim::Match m = sim::testing::hand_built_match(8, 2, 1);
  std::vector<u8> terrain = m.map->terrain;
  for (u32 t = 0; t < terrain.size(); ++t) terrain[t] = static_cast<u8>((terrain[t] & ~sim::MAGNITUDE_MASK) | (t % 3 == 0 ? 31 : t % 3));
  sim::TileMap map = *m.map;
  map.terrain = terrain;
  expect_order<u32>({0, 3, 6, 9, 12, 15, 2, 5, 8, 11, 14, 1, 4, 7, 10, 13},
                    [&](std::vector<u32>& t) { order_tiles_by_height(t, map); });
}

TEST(OverlayHelpers, AreaMarkersByHeightAndSpacing) {
  sim::Match m = sim::testing::hand_built_match(600, 2, 1);
  sim::TileMap map = *m.map;
  for (u8& b : map.terrain) b = static_cast<u8>((b & ~sim::MAGNITUDE_MASK) | 4);
  const auto row = [](u32 n) {
    std::vector<u32> t(n);
    for (u32 i = 0; i < n; ++i) t[i] = i;
    return t;
  };
  // 149 tiles in a row: spacing 2.41, so every third tile, three markers; 150 gets four.
  EXPECT_EQ(area_marker_tiles(map, row(149)), (std::vector<u32>{0, 3, 6}));
  EXPECT_EQ(area_marker_tiles(map, row(150)), (std::vector<u32>{0, 3, 6, 9}));
  EXPECT_EQ(area_marker_tiles(map, row(600)), (std::vector<u32>{0, 5, 10, 15, 20})) << "spacing 4.84";
  // The highest tile is taken first, wherever it stands in the list.
  map.terrain[7] = static_cast<u8>((map.terrain[7] & ~sim::MAGNITUDE_MASK) | 20);
  EXPECT_EQ(area_marker_tiles(map, row(149)), (std::vector<u32>{7, 0, 3}));
  // A two-by-two block lies within the spacing of its first tile.
  EXPECT_EQ(area_marker_tiles(map, {0, 1, 600, 601}), (std::vector<u32>{0}));
  EXPECT_TRUE(area_marker_tiles(map, {}).empty());
}

TEST(OverlayHelpers, AnAreasTilesCarryTheirTagAndTheMapsByte) {
  sim::Match m = sim::testing::hand_built_match(8, 4, 1);
  const sim::TileMap& map = *m.map;
  // In the list's order, a repeated tile kept twice.
  const std::vector<sim::TileChange> area{{30, 0x21}, {2, 0x9F}, {30, 0x05}, {0, 0}};
  const std::vector<AreaTile> got = area_tiles_with_terrain(area, map);
  ASSERT_EQ(got.size(), area.size());
  for (usize i = 0; i < area.size(); ++i)
    EXPECT_EQ(got[i], (AreaTile{area[i].tile, area[i].former, map.terrain[area[i].tile]})) << i;
  EXPECT_TRUE(area_tiles_with_terrain({}, map).empty());
  // The last tile of the map is read; one past it stops the program.
  EXPECT_EQ(area_tiles_with_terrain(std::vector<sim::TileChange>{{31, 7}}, map)[0].terrain, map.terrain[31]);
  EXPECT_DEATH(area_tiles_with_terrain(std::vector<sim::TileChange>{{0, 1}, {32, 7}}, map), "outside the map");
}

TEST(OverlayHelpers, NearestAnchorOnTheSameSide) {
  const std::vector<FrontEntry> e{{.anchor = {0, 0}, .side = 2},
                                  {.anchor = {3, 4}, .side = 2},
                                  {.anchor = {1, 0}, .side = 1},
                                  {.anchor = {0, 2}, .side = 0},
                                  {.anchor = {ViewOverlayOrderNaN, 0}, .side = 2}};
  const std::vector<u64> all{0, 1, 2, 3, 4};
  EXPECT_EQ(nearest_same_side_distance(e, 0, all, false, 0), 25.0f) << "side 0 is not side 2 without the mode";
  EXPECT_EQ(nearest_same_side_distance(e, 0, all, true, 2), 4.0f);
  EXPECT_EQ(nearest_same_side_distance(e, 2, all, false, 0), 5.0f) << "side 0 and side 1 are one side";
  EXPECT_EQ(nearest_same_side_distance(e, 0, std::vector<u64>{0}, true, 2), INF);
  EXPECT_EQ(nearest_same_side_distance(e, 0, {}, true, 2), INF);
}

TEST(OverlayHelpers, PointsAlongAPolyline) {
  const std::vector<Vec2> p{{0, 0}, {10, 0}, {10, 0}, {10, 5}};
  const std::vector<f32> len{0, 10, 10, 15};
  struct Case {
    f32 d;
    Vec2 want;
  };
  for (const Case& c : {Case{-3, {0, 0}}, {4, {4, 0}}, {10, {10, 0}}, {12.5f, {10, 2.5f}}, {99, {10, 5}}, {ViewOverlayOrderNaN, {0, 0}}}) {
    const Vec2 got = point_along_polyline(p, len, c.d);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.d;
    EXPECT_FLOAT_EQ(got.z, c.want.z) << c.d;
  }
  EXPECT_EQ(point_along_polyline({}, {}, 3), (Vec2{0, 0}));
  const std::vector<Vec2> one{{2, 3}};
  EXPECT_EQ(point_along_polyline(one, len, 3), (Vec2{2, 3}));
}

TEST(OverlayHelpers, DashesSpendTheirBudgetAndStopAtTheEnd) {
  std::vector<render::WorldLine> lines;
  const DashPath path{.a = {0, 0}, .b = {10, 0}, .length = 10, .height = [](f32 x, f32) { return x < 5 ? -2.0f : 1.5f; }};
  u32 budget = 2;
  EXPECT_TRUE(push_dash_segment(path, {0.0f, 1.0f, 0.5f}, 0.6f, budget, lines, 2, 8));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(budget, 1u);
  EXPECT_FLOAT_EQ(lines[0].from.x, 2.0f);
  EXPECT_FLOAT_EQ(lines[0].to.x, 8.0f);
  EXPECT_FLOAT_EQ(lines[0].from.y, 1.8f) << "both ends over the higher ground";
  EXPECT_FLOAT_EQ(lines[0].to.y, 1.8f);
  for (const auto& [got, want] : {std::pair{lines[0].colour[0], 0.35f}, {lines[0].colour[1], 1.0f},
                                  {lines[0].colour[2], 0.675f}, {lines[0].colour[3], 0.6f}})
    EXPECT_FLOAT_EQ(got, want);
  EXPECT_TRUE(push_dash_segment(path, {0, 0, 0}, 1, budget, lines, 12, 15));
  EXPECT_EQ(lines[1].from, lines[1].to) << "beyond the end it collapses onto the far end";
  EXPECT_EQ(lines[1].from.x, 10.0f);
  EXPECT_EQ(lines[1].from.y, 1.8f);
  EXPECT_FALSE(push_dash_segment(path, {0, 0, 0}, 1, budget, lines, 0, 1)) << "the budget is spent";
  EXPECT_EQ(lines.size(), 2u);
  EXPECT_EQ(budget, 0u);
  // Ground below the sea: the dash stands 0.3 over 0.
  const DashPath under{.a = {0, 0}, .b = {4, 0}, .length = 4, .height = [](f32, f32) { return -3.0f; }};
  u32 more = 1;
  ASSERT_TRUE(push_dash_segment(under, {1, 1, 1}, 1, more, lines, 0, 4));
  EXPECT_FLOAT_EQ(lines[2].from.y, 0.3f);
}

TEST(OverlayHelpers, LabelsWithClocksAndTheFlatGround) {
  struct Case {
    bool with_clock;
    u32 seconds;
    std::string_view want;
  };
  const Case cases[] = {
      {true, 65, "Pyramid \u00b7 1:05"}, {false, 65, "Pyramid"}, {true, 600, "Pyramid \u00b7 10:00"},
      {true, 0, "Pyramid \u00b7 0:00"},  {true, 59, "Pyramid \u00b7 0:59"},
  };
  for (const Case& c : cases) EXPECT_EQ(label_with_clock("Pyramid", c.with_clock, c.seconds), c.want) << c.seconds;
  EXPECT_EQ(flat_height_sampler(12.5f, -3.0f), 0.0f);
}

TEST(OverlayHelpers, TheHealthMarksAge) {
  sim::Match m = sim::testing::hand_built_match(4, 4, 1);
  m.tick = 300;
  std::vector<HealthMark> history{{1, 10, 200}, {2, 20, 201}, {3, 30, 350}, {4, 40, 150}};
  const std::vector<HealthMark> removed = prune_health_history(history, m);
  EXPECT_EQ(history, (std::vector<HealthMark>{{2, 20, 201}, {3, 30, 350}})) << "99 ticks and a later stamp stay";
  EXPECT_EQ(removed, (std::vector<HealthMark>{{1, 10, 200}, {4, 40, 150}}));
}

}  // namespace
}  // namespace wq::view
