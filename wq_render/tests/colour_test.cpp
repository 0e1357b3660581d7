// The colour map's mip chain: level sizes, the level a phone or a small device starts
// from, and the box filter in linear light with odd edges folded into the last column
// and row.

#include "wq_render/colour.h"

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace wq::render {
namespace {

f64 to_linear(f64 v) {
  v /= 255.0;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
u8 to_byte(f64 linear) {
  const f64 e = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
  return static_cast<u8>(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
}

std::vector<u8> picture(u32 w, u32 h) {
  std::vector<u8> px(usize{w} * h * 4);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) {
      u8* p = &px[(usize{y} * w + x) * 4];
      p[0] = static_cast<u8>(20 + 40 * x + 7 * y);
      p[1] = static_cast<u8>(200 - 30 * y);
      p[2] = static_cast<u8>(x * y * 10);
      p[3] = static_cast<u8>(x >= 3 ? 0 : 255);
    }
  return px;
}

TEST(ColourMap, LevelSizesHalveDownToOnePixel) {
  EXPECT_EQ(colour_mip_sizes(1, 1), (std::vector<TargetSize>{{1, 1}}));
  EXPECT_EQ(colour_mip_sizes(5, 3), (std::vector<TargetSize>{{5, 3}, {2, 1}, {1, 1}}));
  EXPECT_EQ(colour_mip_sizes(4096, 2048).size(), 13u);
  EXPECT_EQ(colour_mip_sizes(1, 9).back(), (TargetSize{1, 1}));
}

TEST(ColourMap, BaseLevelForPhonesAndSmallDevices) {
  const std::vector<TargetSize> big = colour_mip_sizes(4096, 2048);
  struct Case {
    f32 texels_per_tile;
    bool phone;
    u32 max_side, base;
  };
  const Case cases[] = {
      {2.0f, true, 16384, 1},   // a phone takes the picture from mip 1 (2048 × 1024, 12 levels)
      {2.0f, false, 16384, 0},  // a desktop keeps all 13 levels
      {1.0f, true, 16384, 0},   // exactly one texel a tile: level 0 on a phone too
      {1.0f, false, 1500, 2},   // too large for the device: the first level that fits (1024 × 512)
      {1.0f, false, 0, 12},     // a side of 0 counts as 1
  };
  for (const Case& c : cases)
    EXPECT_EQ(colour_base_level(big, c.texels_per_tile, c.phone, c.max_side), c.base)
        << c.texels_per_tile << " " << c.phone << " " << c.max_side;
  // Level 1 under 2 × 2 keeps a phone on level 0.
  EXPECT_EQ(colour_base_level(colour_mip_sizes(5, 3), 2.0f, true, 16384), 0u);
  EXPECT_EQ(colour_base_level(colour_mip_sizes(1, 1), 2.0f, true, 16384), 0u);
}

TEST(ColourMap, LevelsAreBoxFiltersInLinearLightWithOddEdgesFolded) {
  const std::vector<u8> px = picture(5, 3);
  const ColourLevels built = build_colour_levels(5, 3, px, 1.0f, false, 16384);
  ASSERT_EQ(built.base, 0u);
  ASSERT_EQ(built.levels.size(), 3u);
  EXPECT_EQ(built.levels[0].rgba, px);  // level 0 is the picture itself
  ASSERT_EQ(built.levels[1].rgba.size(), 2u * 1u * 4u);
  ASSERT_EQ(built.levels[2].rgba.size(), 4u);

  // Level 1: column 0 averages source columns 0-1, column 1 columns 2-4, over all 3 rows.
  auto average = [&](u32 x0, u32 x1, usize channel) {
    f64 sum = 0;
    for (u32 y = 0; y < 3; ++y)
      for (u32 x = x0; x < x1; ++x) {
        const u8 v = px[(usize{y} * 5 + x) * 4 + channel];
        sum += channel == 3 ? v / 255.0 : to_linear(v);
      }
    return sum / ((x1 - x0) * 3);
  };
  for (usize ch = 0; ch < 3; ++ch) {
    EXPECT_NEAR(built.levels[1].rgba[ch], to_byte(average(0, 2, ch)), 1) << ch;
    EXPECT_NEAR(built.levels[1].rgba[4 + ch], to_byte(average(2, 5, ch)), 1) << ch;
  }
  // Alpha is averaged as it is: columns 3 and 4 are clear, so 3 of 9 pixels are opaque.
  EXPECT_EQ(built.levels[1].rgba[3], 255);
  EXPECT_EQ(built.levels[1].rgba[7], 85);
  // Level 2 averages level 1's two pixels.
  const f64 l2 = (to_linear(built.levels[1].rgba[1]) + to_linear(built.levels[1].rgba[5])) / 2;
  EXPECT_NEAR(built.levels[2].rgba[1], to_byte(l2), 1);
}

TEST(ColourMap, APhoneUploadsFromLevelOne) {
  const std::vector<u8> px = picture(8, 4);
  const ColourLevels phone = build_colour_levels(8, 4, px, 2.0f, true, 16384);
  EXPECT_EQ(phone.base, 1u);
  ASSERT_EQ(phone.levels.size(), 3u);  // 4 × 2, 2 × 1, 1 × 1
  EXPECT_EQ(phone.levels[0].width, 4u);
  const ColourLevels desktop = build_colour_levels(8, 4, px, 2.0f, false, 16384);
  ASSERT_EQ(desktop.levels.size(), 4u);
  EXPECT_EQ(desktop.levels[1].rgba, phone.levels[0].rgba);
  const ColourLevels one = build_colour_levels(1, 1, std::vector<u8>{128, 128, 128, 255}, 0.5f, false, 16384);
  ASSERT_EQ(one.levels.size(), 1u);
  EXPECT_EQ(one.levels[0].rgba, (std::vector<u8>{128, 128, 128, 255}));
}

}  // namespace
}  // namespace wq::render
