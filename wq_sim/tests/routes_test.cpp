#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/map.h"
#include "wq_sim/tests/map_fixtures.h"

namespace wq::sim {
namespace {

using testing::drawn_map;

u32 node_of(const TileMap& m, const WaterRoutes& r, u32 t) {
  const u32 b = m.water_blocks.block;
  return r.first_node[(m.y_of(t) / b) * m.water_blocks.cols + m.x_of(t) / b] + r.tile_cell[t];
}

std::vector<u32> edges(const WaterRoutes& r, u32 node) {
  auto e = r.edges_of(node);
  return {e.begin(), e.end()};
}

TEST(WaterRoutes, RegionsPerBlock) {
  // Blocks of 2: a 3 × 2 block grid whose last column is partial.
  TileMap m = drawn_map({
      "##.#.",
      "##...",
      "~~#~.",
      "~~.#~",
  });
  WaterRoutes r = build_water_routes(m);
  // block 0 is all land: no node, its first node equals the next block's
  EXPECT_EQ(r.first_node, (std::vector<u32>{0, 0, 1, 2, 3, 5, 6}));
  EXPECT_EQ(r.node_block, (std::vector<u32>{1, 2, 3, 4, 4, 5}));
  // block 4 holds two water tiles that touch only diagonally: two regions
  EXPECT_EQ(r.tile_cell[2 * 5 + 3], 0);
  EXPECT_EQ(r.tile_cell[3 * 5 + 2], 1);
  EXPECT_EQ(r.tile_cell[0], 255);
  EXPECT_EQ(node_of(m, r, 4), 1u);
  EXPECT_EQ(node_of(m, r, 9), 1u);  // the partial column's block joins its tiles
  EXPECT_EQ(r.edge_start.size(), r.node_count() + 1);
  EXPECT_EQ(r.edge_start.back(), r.edge_to.size());
  EXPECT_EQ(r.node_scratch, std::vector<u32>(6, 0));
  EXPECT_TRUE(r.scratch_list.empty());
  EXPECT_EQ(r.scratch_stamp, 0u);
}

TEST(WaterRoutes, EdgesAcrossBlockBorders) {
  TileMap m = drawn_map({
      "~~~~#.",
      "~~~~#.",
      "####..",
      "..##..",
  });
  WaterRoutes r = build_water_routes(m);
  const u32 sea_left = node_of(m, r, 0), sea_right = node_of(m, r, 2);
  const u32 lake = node_of(m, r, 18), pond = node_of(m, r, 5), inlet = node_of(m, r, 17);
  // The sea's two blocks touch along two tiles: one edge each way.
  EXPECT_EQ(edges(r, sea_left), (std::vector<u32>{sea_right}));
  EXPECT_EQ(edges(r, sea_right), (std::vector<u32>{sea_left}));
  // The lake shares no water with the sea above it.
  EXPECT_TRUE(edges(r, lake).empty());
  // The right column of water runs down through two blocks.
  EXPECT_EQ(edges(r, pond), (std::vector<u32>{inlet}));
  EXPECT_EQ(edges(r, inlet), (std::vector<u32>{pond}));
}

TEST(WaterRoutes, ThreeTilesOfBorderMakeOneEdge) {
  // Width 600 gives blocks of 4; two regions meet along three tiles of the border x = 4.
  std::vector<u8> bytes(600 * 4, LAND_BIT);
  for (u32 y = 0; y < 3; ++y)
    for (u32 x = 2; x < 6; ++x) bytes[y * 600 + x] = OCEAN_BIT;
  auto m = build_tile_map("border", 600, 4, std::move(bytes), {});
  ASSERT_TRUE(m);
  WaterRoutes r = build_water_routes(*m);
  EXPECT_EQ(r.node_count(), 2u);
  EXPECT_EQ(r.edge_to, (std::vector<u32>{1, 0}));
  EXPECT_EQ(r.edge_start, (std::vector<u32>{0, 1, 2}));
}

// Against a brute-force reading of the definition on random terrain: a region
// is a four-connected set of water tiles inside one block; an edge joins the
// regions of two water tiles that are neighbours across a block border.
TEST(WaterRoutes, AgreeWithTheDefinitionOnRandomTerrain) {
  for (u32 width : {37u, 600u, 1601u}) {
    SCOPED_TRACE(width);
    const u32 height = 23;
    MatchRng rng = MatchRng::seeded(width);
    std::vector<u8> bytes(usize{width} * height);
    for (auto& b : bytes) b = rng.below(100) < 45 ? LAND_BIT : 0;
    auto built = build_tile_map("random", width, height, std::move(bytes), {});
    ASSERT_TRUE(built);
    const TileMap& m = *built;
    WaterRoutes r = build_water_routes(m);
    const u32 block = m.water_blocks.block;
    auto block_of = [&](u32 t) { return (m.y_of(t) / block) * m.water_blocks.cols + m.x_of(t) / block; };

    std::vector<std::pair<u32, u32>> want_edges;
    for (u32 t = 0; t < m.tile_count(); ++t) {
      if (m.is_land(t)) {
        ASSERT_EQ(r.tile_cell[t], 255);
        continue;
      }
      const u32 n = node_of(m, r, t);
      ASSERT_LT(n, r.node_count());
      ASSERT_EQ(r.node_block[n], block_of(t));
      NeighbourList l = neighbour_list(m, t);
      for (u32 nb : neighbour_slice(l)) {
        if (m.is_land(nb)) continue;
        if (block_of(nb) == block_of(t)) {
          ASSERT_EQ(node_of(m, r, nb), n) << "neighbours in one block share a region";
        } else {
          want_edges.push_back({n, node_of(m, r, nb)});
        }
      }
    }
    std::sort(want_edges.begin(), want_edges.end());
    want_edges.erase(std::unique(want_edges.begin(), want_edges.end()), want_edges.end());
    std::vector<std::pair<u32, u32>> got;
    for (u32 n = 0; n < r.node_count(); ++n)
      for (u32 to : r.edges_of(n)) got.push_back({n, to});
    EXPECT_EQ(got, want_edges);

    // Each region is one connected piece: a block has as many regions as a
    // labelling of its own water finds.
    const WaterBlocks& wb = m.water_blocks;
    for (u32 b = 0; b < wb.cols * wb.rows; ++b) {
      const u32 x0 = (b % wb.cols) * block, y0 = (b / wb.cols) * block;
      const u32 bw = std::min(block, width - x0), bh = std::min(block, height - y0);
      std::vector<u8> sub;
      for (u32 y = y0; y < y0 + bh; ++y)
        for (u32 x = x0; x < x0 + bw; ++x) sub.push_back(m.terrain[y * width + x]);
      const usize pieces = label_components(bw, bh, sub, false).sizes.size() - 1;
      ASSERT_EQ(r.first_node[b + 1] - r.first_node[b], pieces) << "block " << b;
    }
  }
}

TEST(WaterRoutes, SizeLimits) {
  EXPECT_TRUE(check_water_route_limits(4000, 2000));
  EXPECT_TRUE(check_water_route_limits(4095, 4096));
  auto tiles = check_water_route_limits(4096, 4096);
  ASSERT_FALSE(tiles);
  EXPECT_EQ(tiles.error().chained(), "a 4096x4096 map is too large for the water routes");
  EXPECT_TRUE(check_water_route_limits(848572, 1));
  auto span = check_water_route_limits(848573, 1);
  ASSERT_FALSE(span);
  EXPECT_EQ(span.error().chained(), "a 848573x1 map is too large for the water routes");
}

TEST(GroupTiles, FourConnectedGroups) {
  TileMap m = synthetic_map(10, 10);
  using Groups = std::vector<std::vector<u32>>;
  struct Case {
    std::vector<u32> tiles;
    Groups want;
  };
  const Case cases[] = {
      {{5, 3, 4, 4}, {{3, 4, 5}}},
      {{9, 10}, {{9}, {10}}},  // end of row 0, start of row 1
      {{}, {}},
      {{11, 0, 22}, {{0}, {11}, {22}}},  // diagonals do not join
      {{55, 12, 45, 2, 13, 44, 3}, {{2, 3, 12, 13}, {44, 45, 55}}},
      // a ring is one group, sorted ascending
      {{22, 23, 24, 32, 34, 42, 43, 44}, {{22, 23, 24, 32, 34, 42, 43, 44}}},
  };
  for (auto& c : cases) EXPECT_EQ(group_tiles(m, c.tiles), c.want) << ::testing::PrintToString(c.tiles);
}

}  // namespace
}  // namespace wq::sim
