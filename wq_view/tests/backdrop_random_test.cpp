// The backdrop's random sources: xorshift32, the hash, the seed rule, jitter,
// the value noise and the deal of cultures and regions.
#include "wq_view/backdrop/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "wq_view/backdrop/build.h"

namespace wq::view::backdrop {
namespace {

TEST(BackdropRandom, GeneratorsAndHashes) {
  u32 s = 1;
  EXPECT_EQ(xorshift32(s), 270369u);
  EXPECT_EQ(s, 270369u);
  EXPECT_EQ(xorshift32(s), 67634689u);
  // The uniform number keeps the top 24 bits.
  EXPECT_EQ(unit_of(0), 0.0f);
  EXPECT_EQ(unit_of(0xFFFFFFFFu), 16777215.0f / 16777216.0f);
  EXPECT_EQ(unit_of(0x80000000u), 0.5f);
  // mix32, worked out apart from the code.
  EXPECT_EQ(mix32(1), 0x688990C0u);
  EXPECT_EQ(mix32(0x12345678u), 0xF5E71C96u);
  EXPECT_EQ(mix32(0), 0u);
  // jitter, likewise.
  EXPECT_EQ(jitter(1), 0.3474927544593811f);
  EXPECT_EQ(jitter(12345), 0.5397595763206482f);
}

TEST(BackdropRandom, SeedRuleNeverGivesZero) {
  EXPECT_EQ(seed_state(0x9E3779B9u), 0x12345678u);
  EXPECT_EQ(seed_state(7), mix32(7u ^ 0x9E3779B9u));
  // The deal state of scene 0 and seed 0x9E3779B9 takes the same replacement.
  EXPECT_EQ(deal_state(0, 0x9E3779B9u), 0x12345678u);
  EXPECT_NE(deal_state(1, 0x9E3779B9u), 0x12345678u);
  EXPECT_EQ(deal_state(1, 7), mix32((7u ^ 0x85EBCA6Bu) ^ 0x9E3779B9u));
}

TEST(BackdropRandom, ValueNoiseStaysInItsRange) {
  f32 lo = 1, hi = 0;
  for (u32 seed : {0u, 1u, 0xDEADBEEFu}) {
    for (i32 y = -50; y < 450; y += 7) {
      for (i32 x = -50; x < 500; x += 3) {
        const f32 v = value_noise(static_cast<f32>(x), static_cast<f32>(y), 24.0f, seed);
        ASSERT_GE(v, 0.0f) << x << "," << y;
        ASSERT_LT(v, 1.0f) << x << "," << y;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
      }
    }
  }
  // It varies over the crop, and the same point gives the same value.
  EXPECT_LT(lo, 0.3f);
  EXPECT_GT(hi, 0.7f);
  EXPECT_EQ(value_noise(17, 33, 24, 5), value_noise(17, 33, 24, 5));
}

TEST(BackdropRandom, DealIsTwoShufflesOfEightDraws) {
  std::set<std::array<u8, 4>> region_orders;
  for (u32 seed = 1; seed <= 40; ++seed) {
    u32 state = deal_state(0, seed);
    u32 counted = state;
    const Deal d = deal_realms(state);
    for (int i = 0; i < 8; ++i) xorshift32(counted);
    EXPECT_EQ(state, counted) << "seed " << seed;
    std::array<u8, 6> c = d.cultures;
    std::sort(c.begin(), c.end());
    EXPECT_EQ(c, (std::array<u8, 6>{1, 2, 3, 4, 5, 6}));
    std::array<u8, 4> r = d.regions;
    std::sort(r.begin(), r.end());
    EXPECT_EQ(r, (std::array<u8, 4>{0, 1, 2, 3}));
    region_orders.insert(d.regions);
  }
  EXPECT_GT(region_orders.size(), 10u);
  // The first swap of the cultures: entry 5 with entry (first draw mod 6).
  u32 state = deal_state(0, 7), probe = state;
  const u32 j = xorshift32(probe) % 6;
  std::array<u8, 6> expected{1, 2, 3, 4, 5, 6};
  std::swap(expected[5], expected[j]);
  EXPECT_EQ(deal_realms(state).cultures[5], expected[5]);
}

}  // namespace
}  // namespace wq::view::backdrop
