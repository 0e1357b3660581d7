// The network emulator: the lag keys' profiles, the delays each part adds, the
// outages, the bandwidth queue, the order of one direction, and its timings
// for a fixed seed.

#include <gtest/gtest.h>

#include <vector>

#include "wq_net/netem/netem.h"

namespace wq::netem {
namespace {

constexpr Direction UP = Direction::Up, DOWN = Direction::Down;

LagProfile plain(u64 latency_ms, u64 jitter_ms = 0) {
  LagProfile p;
  p.name = "test";
  p.latency_ms = latency_ms;
  p.jitter_ms = jitter_ms;
  return p;
}

TEST(LagProfiles, EachKeyHasItsProfile) {
  struct Case {
    u8 key;
    const char* name;
    u64 latency, jitter, every, min, max;
  } cases[] = {{0, "germany", 24, 8, 0, 0, 0},
               {1, "us", 110, 30, 45000, 250, 500},
               {2, "egypt", 120, 120, 20000, 800, 2500},
               {255, "egypt", 120, 120, 20000, 800, 2500}};
  for (const Case& c : cases) {
    const LagProfile p = lag_profile(c.key);
    EXPECT_EQ(p.name, c.name) << int{c.key};
    EXPECT_EQ(p.latency_ms, c.latency) << c.name;
    EXPECT_EQ(p.jitter_ms, c.jitter) << c.name;
    EXPECT_EQ(p.outage_every_ms, c.every) << c.name;
    EXPECT_EQ(p.outage_min_ms, c.min) << c.name;
    EXPECT_EQ(p.outage_max_ms, c.max) << c.name;
    EXPECT_EQ(p.loss_per_mille, 0u);
    EXPECT_EQ(p.loss_delay_max_ms, 0u);
    EXPECT_EQ(p.bandwidth_down + p.bandwidth_up, 0u);
  }
}

TEST(Netem, GermanyAddsHalfTheLatencyAndUpToHalfTheJitterAndNeverGoesDown) {
  Netem n(lag_profile(0), 99, 0);
  EXPECT_FALSE(n.outage_planned());
  std::vector<u64> seen(5, 0);
  for (u64 now = 0; now < 4000; now += 2) {
    for (Direction dir : {UP, DOWN}) {
      const u64 delay = n.delivery_time(now, 100, dir) - now;
      ASSERT_GE(delay, 12u) << now;
      ASSERT_LE(delay, 16u) << now;
      ++seen[delay - 12];
    }
  }
  EXPECT_FALSE(n.outage_planned());
  for (u64 count : seen) EXPECT_GT(count, 0u);  // every jitter from 0 to 4 comes up
}

TEST(Netem, AnOddLatencyGivesTheLargerHalfUpAndAJitterOfOneTakesNoDraw) {
  Netem n(plain(25, 1), 5, 0);
  const u64 state = n.generator_state();
  EXPECT_EQ(n.delivery_time(100, 10, UP), 113u);
  EXPECT_EQ(n.delivery_time(100, 10, DOWN), 112u);
  EXPECT_EQ(n.generator_state(), state);
}

TEST(Netem, TheUsOutagesFallInTheirRangeAndHoldWhatWouldArriveInsideThem) {
  for (u64 seed = 0; seed < 300; ++seed) {
    Netem n(lag_profile(1), seed, 0);
    ASSERT_TRUE(n.outage_planned());
    const u64 start = n.outage_start(), end = n.outage_end();
    ASSERT_GE(start, 22500u) << seed;
    ASSERT_LE(start, 67500u) << seed;
    ASSERT_GE(end - start, 250u) << seed;
    ASSERT_LE(end - start, 500u) << seed;
    // Sent 10 ms before the outage: it would arrive inside it.
    EXPECT_EQ(n.delivery_time(start - 10, 10, DOWN), end) << seed;
    // Timed after the outage's end: the next one is planned from that end.
    const u64 after = n.delivery_time(end + 1, 10, UP);
    EXPECT_GE(after, end + 1 + 55);
    EXPECT_LE(after, end + 1 + 70);
    EXPECT_GE(n.outage_start(), end + 22500) << seed;
    EXPECT_LE(n.outage_start(), end + 67500) << seed;
  }
}

TEST(Netem, ABandwidthQueuesTheMessagesOfItsDirection) {
  LagProfile p = plain(0);
  p.bandwidth_up = 1000;
  Netem n(p, 1, 0);
  EXPECT_EQ(n.delivery_time(0, 500, UP), 500u);
  EXPECT_EQ(n.delivery_time(0, 500, UP), 1000u);
  EXPECT_EQ(n.delivery_time(0, 500, DOWN), 0u);  // down is not throttled
  // An idle queue starts from now; a part of a millisecond rounds up.
  EXPECT_EQ(n.delivery_time(5000, 1, UP), 5001u);
  EXPECT_EQ(n.delivery_time(5000, 1, UP), 5002u);
}

TEST(Netem, ALostMessageIsLateAndTheNextNeverOvertakesIt) {
  LagProfile lossy = plain(10);
  lossy.loss_per_mille = 1000;
  lossy.loss_delay_min_ms = 500;
  lossy.loss_delay_max_ms = 1500;
  Netem n(lossy, 3, 0);
  const u64 late = n.delivery_time(0, 10, DOWN);
  EXPECT_GE(late, 505u);
  EXPECT_LE(late, 1505u);
  EXPECT_EQ(n.losses(DOWN), 1u);
  EXPECT_EQ(n.losses(UP), 0u);
  n.set_profile(plain(10), 1);
  EXPECT_EQ(n.delivery_time(1, 10, DOWN), late);
  EXPECT_EQ(n.delivery_time(1, 10, UP), 6u);
  EXPECT_EQ(n.losses(DOWN), 1u);
}

TEST(Netem, ANewProfilePlansItsOutageFromNowWithTheSameGenerator) {
  Netem n(lag_profile(0), 11, 0);
  n.delivery_time(0, 10, UP);  // a jitter draw
  const u64 state = n.generator_state();
  n.set_profile(lag_profile(1), 1000);
  ASSERT_TRUE(n.outage_planned());
  EXPECT_GE(n.outage_start(), 1000u + 22500);
  EXPECT_LE(n.outage_start(), 1000u + 67500);
  EXPECT_NE(n.generator_state(), state);  // two draws taken from where it was
  Netem fresh(lag_profile(1), 11, 1000);
  EXPECT_NE(n.outage_start(), fresh.outage_start());
  // Back to a profile without outages: none is left planned.
  n.set_profile(lag_profile(0), 2000);
  EXPECT_FALSE(n.outage_planned());
}

// The timings of two seeds, worked out by hand from the generator and the
// steps apart from this code: "us" with seed 42, and a lossy, throttled
// profile with short outages with seed 7.
TEST(Netem, FixedSeedsGiveTheseTimes) {
  struct Call {
    u64 now, size;
    Direction dir;
    u64 due;
  };
  Netem us(lag_profile(1), 42, 0);
  EXPECT_EQ(us.outage_start(), 58754u);
  EXPECT_EQ(us.outage_end(), 59074u);
  const Call us_calls[] = {{0, 10, UP, 64},          {0, 10, DOWN, 57},         {100, 10, UP, 161},
                           {58704, 10, UP, 59074},   {59075, 10, DOWN, 59138},  {59079, 10, UP, 59145}};
  for (const Call& c : us_calls) EXPECT_EQ(us.delivery_time(c.now, c.size, c.dir), c.due) << c.now;
  EXPECT_EQ(us.outage_start(), 122845u);
  EXPECT_EQ(us.outage_end(), 123248u);

  LagProfile custom = plain(25, 10);
  custom.loss_per_mille = 500;
  custom.loss_delay_min_ms = 100;
  custom.loss_delay_max_ms = 300;
  custom.outage_every_ms = 1000;
  custom.outage_min_ms = 50;
  custom.outage_max_ms = 100;
  custom.bandwidth_up = 2000;
  Netem c7(custom, 7, 0);
  EXPECT_EQ(c7.outage_start(), 875u);
  EXPECT_EQ(c7.outage_end(), 975u);
  const Call custom_calls[] = {{0, 400, UP, 213},    {0, 400, UP, 700},       {10, 0, DOWN, 26},
                               {20, 0, DOWN, 34},    {30, 0, DOWN, 334},      {700, 100, UP, 767},
                               {2000, 0, DOWN, 2305}, {2000, 100, UP, 2065}};
  for (const Call& c : custom_calls) EXPECT_EQ(c7.delivery_time(c.now, c.size, c.dir), c.due) << c.now;
  EXPECT_EQ(c7.losses(UP), 1u);
  EXPECT_EQ(c7.losses(DOWN), 2u);
  EXPECT_EQ(c7.outage_start(), 2539u);
  EXPECT_EQ(c7.outage_end(), 2606u);

  // Another seed times the same calls otherwise; 43 would not be another, as
  // the lowest bit of a seed is always set.
  EXPECT_EQ(Netem(lag_profile(1), 43, 0).outage_start(), 58754u);
  EXPECT_NE(Netem(lag_profile(1), 44, 0).outage_start(), 58754u);
}

}  // namespace
}  // namespace wq::netem
