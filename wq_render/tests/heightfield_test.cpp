// The heightfield: smoothing with the coast cap, quantisation to the height texture's
// steps, and the bilinear ground between tile centres.

#include <cmath>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "wq_render/capture.h"
#include "wq_render/heightfield.h"

namespace wq::render {
namespace {

constexpr u8 WATER = 0x20;  // ocean, magnitude 0
u8 land(u8 magnitude) { return static_cast<u8>(0x80 | magnitude); }

struct Grid {
  u32 w, h;
  std::vector<u8> bytes;
  Grid(u32 w_, u32 h_, u8 fill) : w(w_), h(h_), bytes(usize{w_} * h_, fill) {}
  void set(u32 c, u32 r, u8 b) { bytes[usize{r} * w + c] = b; }
  void fill(u32 c0, u32 r0, u32 c1, u32 r1, u8 b) {
    for (u32 r = r0; r < r1; ++r)
      for (u32 c = c0; c < c1; ++c) set(c, r, b);
  }
  Heightfield build() const {
    auto f = Heightfield::build(w, h, bytes);
    EXPECT_TRUE(f) << f.error().chained();
    return f ? *f : Heightfield{};
  }
};

TEST(Heightfield, ABlockOfHighLandSlopesDownToItsCoast) {
  Grid g(19, 19, WATER);
  g.fill(5, 5, 14, 14, land(31));
  Heightfield f = g.build();
  EXPECT_NEAR(f.cell(5, 9), 0.28f, 1e-5f);
  EXPECT_NEAR(f.cell(6, 9), 4.865f, 1e-5f);
  EXPECT_NEAR(f.cell(7, 9), 7.245f, 1e-5f);
  EXPECT_NEAR(f.cell(9, 9), 8.54f, 1e-5f);
  EXPECT_NEAR(f.cell(9, 13), 0.28f, 1e-5f);  // the same on every side
  EXPECT_EQ(f.cell(4, 9), 0.0f);
  EXPECT_EQ(f.max_height, f.cell(9, 9));
}

TEST(Heightfield, SmoothingAndTheCoastCap) {
  // A one-tile island: capped, then smoothed with its water to below half a texel step.
  {
    Grid g(11, 11, WATER);
    g.set(5, 5, land(31));
    Heightfield f = g.build();
    EXPECT_EQ(f.cell(5, 5), 0.0f);
    EXPECT_EQ(f.max_height, 0.0f);
  }
  // Land far from water keeps its magnitude's height.
  {
    Grid g(23, 23, WATER);
    g.fill(1, 1, 22, 22, land(10));
    Heightfield f = g.build();
    EXPECT_NEAR(f.cell(11, 11), 2.8f, 1e-5f);
    EXPECT_LE(f.cell(1, 11), 0.28f);
  }
  // Water only on the diagonal still makes a coast tile; water bytes with magnitude bits are 0.
  {
    Grid g(15, 15, land(31));
    g.set(7, 7, 0x1f);  // water with every magnitude bit set
    Heightfield f = g.build();
    EXPECT_EQ(f.cell(7, 7), 0.0f);
    EXPECT_LE(f.cell(8, 8), 0.28f);
    EXPECT_LE(f.cell(6, 8), 0.28f);
    EXPECT_LE(f.cell(7, 6), 0.28f);
    EXPECT_GT(f.cell(9, 9), 0.28f);  // two tiles away: no coast
  }
  // A map edge is not water: land along it is no coast.
  {
    Grid g(12, 12, land(31));
    Heightfield f = g.build();
    EXPECT_NEAR(f.cell(0, 0), 8.68f, 1e-5f);
    EXPECT_NEAR(f.max_height, 8.68f, 1e-5f);
  }
}

TEST(Heightfield, EveryLandCellLiesOnTheTextureGrid) {
  Grid g(40, 30, WATER);
  for (u32 r = 2; r < 28; ++r)
    for (u32 c = 3; c < 37; ++c) g.set(c, r, land(static_cast<u8>((c * 7 + r * 13) % 32)));
  Heightfield f = g.build();
  std::vector<u8> tex = f.texture_bytes();
  ASSERT_EQ(tex.size(), f.cells.size());
  for (usize i = 0; i < tex.size(); ++i) {
    EXPECT_LE(tex[i], 248);
    EXPECT_NEAR(static_cast<f32>(tex[i]) * HEIGHT_TEXEL_STEP, f.cells[i], 1e-5f) << "cell " << i;
    u32 c = static_cast<u32>(i % 40), r = static_cast<u32>(i / 40);
    EXPECT_EQ(f.texel_height_at(c, r, HEIGHT_TEXEL_STEP), static_cast<f32>(tex[i]) * HEIGHT_TEXEL_STEP);
  }
}

TEST(Heightfield, SmallAndBrokenInputs) {
  // A 1x1 window smooths against itself and only quantises.
  std::vector<f32> one = smooth_heights(1, 1, std::vector<u8>{land(4)}, std::vector<f32>{1.0f});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_NEAR(one[0], 29 * 0.035f, 1e-6f);  // 1.0 / 0.28 x 8 = 28.57 -> 29 steps

  EXPECT_TRUE(smooth_heights(0, 5, {}, {}).empty());

  auto empty = Heightfield::build(0, 0, {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->max_height, 0.0f);
  EXPECT_EQ(empty->cell(3, -4), 0.0f);
  EXPECT_EQ(ground_height(*empty, 12.5f, 3.0f), 0.0f);
  EXPECT_TRUE(empty->texture_bytes().empty());

  auto short_terrain = Heightfield::build(2, 2, std::vector<u8>{land(1), land(1), land(1)});
  ASSERT_FALSE(short_terrain);
  EXPECT_EQ(short_terrain.error().chained(), "terrain has 3 bytes, need 4");
}

TEST(Heightfield, TexelOfAHeight) {
  struct Case {
    f32 height;
    u8 texel;
  };
  const Case cases[] = {{0.0f, 0}, {0.0174f, 0}, {0.0176f, 1}, {0.035f, 1}, {8.68f, 248}, {100.0f, 255}, {-1.0f, 0}};
  for (const Case& c : cases) EXPECT_EQ(height_texel(c.height), c.texel) << c.height;
}

TEST(GroundHeight, BilinearBetweenTileCentresAndFlatBeyondTheEdge) {
  Heightfield f;
  f.width = 3;
  f.height = 2;
  f.cells = {0.0f, 1.0f, 2.0f,  //
             4.0f, 5.0f, 6.0f};
  f.max_height = 6.0f;
  EXPECT_EQ(f.cell(-1, 0), 0.0f);
  EXPECT_EQ(f.cell(3, 1), 6.0f);
  EXPECT_EQ(f.cell(1, 7), 5.0f);
  for (u32 r = 0; r < 2; ++r)
    for (u32 c = 0; c < 3; ++c)
      EXPECT_EQ(ground_height(f, static_cast<f32>(c) + 0.5f, static_cast<f32>(r) + 0.5f), f.cells[r * 3 + c]);
  EXPECT_FLOAT_EQ(ground_height(f, 1.0f, 0.5f), 0.5f);  // halfway between two centres: the mean
  EXPECT_FLOAT_EQ(ground_height(f, 1.5f, 1.0f), 3.0f);
  EXPECT_FLOAT_EQ(ground_height(f, 1.0f, 1.0f), 2.5f);
  EXPECT_EQ(ground_height(f, -10.0f, 1.5f), ground_height(f, 0.5f, 1.5f));
  EXPECT_EQ(ground_height(f, 1e30f, -1e30f), 2.0f);  // saturated indices, clamped
}

// An island for a person to look at: water blue, land grey by its texture byte.
TEST(Heightfield, IslandPicture) {
  const u32 w = 96, h = 64;
  Grid g(w, h, WATER);
  for (u32 r = 0; r < h; ++r)
    for (u32 c = 0; c < w; ++c) {
      f32 dx = (static_cast<f32>(c) - 48.0f) / 40.0f, dz = (static_cast<f32>(r) - 32.0f) / 26.0f;
      f32 d = std::sqrt(dx * dx + dz * dz);
      if (d < 1.0f) g.set(c, r, land(static_cast<u8>(std::min(31.0f, (1.0f - d) * 45.0f))));
    }
  Heightfield f = g.build();
  std::vector<u8> tex = f.texture_bytes();
  std::vector<u8> rgba(usize{w} * h * 4);
  for (usize i = 0; i < tex.size(); ++i) {
    bool is_land = (g.bytes[i] & 0x80) != 0;
    u8 v = static_cast<u8>(40 + tex[i] * 215 / 248);
    rgba[i * 4 + 0] = is_land ? v : 30;
    rgba[i * 4 + 1] = is_land ? v : 60;
    rgba[i * 4 + 2] = is_land ? v : 140;
    rgba[i * 4 + 3] = 255;
  }
  auto dir = std::filesystem::path(WQ_BUILD_DIR) / "test-output" / "wq_render" / "heightfield";
  std::filesystem::create_directories(dir);
  ASSERT_TRUE(write_png(dir / "island.png", w, h, rgba));
  EXPECT_GT(f.max_height, 0.28f);
}

}  // namespace
}  // namespace wq::render
