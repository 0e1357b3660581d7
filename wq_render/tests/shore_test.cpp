// Shore distances: the coast and sea distances in half tiles, what counts as sea, and the
// Budget coding of the shore texels.

#include <vector>

#include <gtest/gtest.h>

#include "wq_render/heightfield.h"

namespace wq::render {
namespace {

constexpr u8 OCEAN = 0x20;
constexpr u8 INLAND_WATER = 0x00;  // river or lake: no ocean bit
constexpr u8 LAND = 0x83;

struct ShoreGrid {
  u32 w, h;
  std::vector<u8> bytes;
  ShoreGrid(u32 w_, u32 h_, u8 fill) : w(w_), h(h_), bytes(usize{w_} * h_, fill) {}
  void fill(u32 c0, u32 r0, u32 c1, u32 r1, u8 b) {
    for (u32 r = r0; r < r1; ++r)
      for (u32 c = c0; c < c1; ++c) bytes[usize{r} * w + c] = b;
  }
  usize at(u32 c, u32 r) const { return usize{r} * w + c; }
};

TEST(ShoreDistances, CoastDistancesInHalfTiles) {
  ShoreGrid g(9, 9, LAND);
  g.fill(4, 4, 5, 5, OCEAN);  // one water tile in the middle
  const ShoreDistances d = shore_distances(g.w, g.h, g.bytes);
  EXPECT_EQ(d.coast[g.at(4, 4)], 2);  // water: one tile to land
  EXPECT_EQ(d.coast[g.at(3, 4)], 2);  // land beside it
  EXPECT_EQ(d.coast[g.at(3, 3)], 3);  // only diagonally: 4 × 2 / 3 = 2.67
  EXPECT_EQ(d.coast[g.at(2, 4)], 4);  // two steps: 6 × 2 / 3
  EXPECT_EQ(d.coast[g.at(0, 0)], 11); // 4 diagonal steps: 16 × 2 / 3 = 10.67
  // That lone tile is no open ocean (it lies next to land), so there is no sea.
  for (u8 s : d.sea) EXPECT_EQ(s, 255);
}

TEST(ShoreDistances, MapsWithoutWaterOrLandOrOpenOceanGiveTheMostDistance) {
  for (u8 fill : {LAND, OCEAN}) {
    ShoreGrid g(6, 5, fill);
    const ShoreDistances d = shore_distances(g.w, g.h, g.bytes);
    for (usize i = 0; i < d.coast.size(); ++i) {
      EXPECT_EQ(d.coast[i], 255);
      EXPECT_EQ(d.sea[i], fill == OCEAN ? 0 : 255);  // all ocean is far from any land
    }
  }
  // A strait of ocean three tiles wide between two coasts has no open ocean anywhere.
  ShoreGrid strait(20, 7, LAND);
  strait.fill(0, 2, 20, 5, OCEAN);
  for (u8 s : shore_distances(strait.w, strait.h, strait.bytes).sea) EXPECT_EQ(s, 255);
}

TEST(ShoreDistances, LakesFarFromTheOpenOceanAreNotSea) {
  // Open ocean on the left, land on the right with a lake in it and a river mouth.
  ShoreGrid g(60, 30, LAND);
  g.fill(0, 0, 20, 30, OCEAN);
  g.fill(40, 10, 50, 20, INLAND_WATER);  // lake, far inland
  g.fill(20, 14, 23, 16, INLAND_WATER);  // river mouth on the coast
  const ShoreDistances d = shore_distances(g.w, g.h, g.bytes);
  EXPECT_EQ(d.sea[g.at(2, 15)], 0);   // open ocean
  EXPECT_EQ(d.sea[g.at(19, 15)], 0);  // coastal ocean within four tiles of open ocean
  EXPECT_EQ(d.sea[g.at(20, 15)], 0);  // the mouth's first tile is within four tiles: sea
  EXPECT_EQ(d.sea[g.at(22, 15)], 4);  // its third is not, two tiles from it
  for (u32 r = 10; r < 20; ++r)
    for (u32 c = 40; c < 50; ++c) EXPECT_GT(d.sea[g.at(c, r)], 0) << c << "," << r;
  EXPECT_EQ(d.sea[g.at(25, 2)], 12);  // land six tiles east of the last sea tile
  // The texels interleave coast and sea.
  const std::vector<u8> t = shore_texels(g.w, g.h, g.bytes);
  ASSERT_EQ(t.size(), 2 * d.coast.size());
  EXPECT_EQ(t[2 * g.at(25, 2)], d.coast[g.at(25, 2)]);
  EXPECT_EQ(t[2 * g.at(25, 2) + 1], 12);
}

TEST(ShoreDistances, BudgetCodingKeepsTheSignAndCompressesFarDistances) {
  struct Case {
    u8 terrain, coast, sea, red, green;
  };
  const Case cases[] = {
      {LAND, 0, 5, 129, 5},             // 0 raised to 1, so land never reads 128
      {OCEAN, 0, 0, 127, 0},
      {LAND, 64, 200, 192, 127},        // exact up to 64, sea capped at 127
      {LAND, 80, 0, 128 + 68, 0},       // 40 tiles: 64 + 16 / 4
      {LAND, 82, 0, 128 + 69, 0},       // 41 tiles codes to 69 (decodes as 42)
      {OCEAN, 255, 9, 128 - 112, 9},    // the farthest
      {INLAND_WATER, 4, 20, 124, 128 + 20},  // a lake sets bit 7 of green
      {INLAND_WATER, 4, 200, 124, 255},
  };
  for (const Case& c : cases) {
    const u8 terrain[2] = {c.terrain, c.terrain};
    const u8 texels[4] = {c.coast, c.sea, c.coast, c.sea};
    const std::vector<u8> out = budget_shore_texels(2, 1, terrain, texels);
    EXPECT_EQ(out[0], c.red) << int{c.terrain} << " " << int{c.coast};
    EXPECT_EQ(out[1], c.green) << int{c.terrain} << " " << int{c.sea};
  }
}

}  // namespace
}  // namespace wq::render
