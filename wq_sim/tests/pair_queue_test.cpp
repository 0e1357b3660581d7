// The pair queue against std::set over runs drawn from a seeded stream: bursts
// of pairs with one key in scattered order (a blast's fallout), repeats of held
// and of just-added pairs, pops of the smallest pair between and after them,
// and reads of the size, the front and the ascending walk at every point.

#include "wq_sim/game/pair_queue.h"

#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/detmath.h"

namespace wq::sim {
namespace {

using Pair = std::pair<u32, u32>;

void expect_same(const PairQueue& got, const std::set<Pair>& want) {
  EXPECT_EQ(got.empty(), want.empty());
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(std::vector<Pair>(got.begin(), got.end()), std::vector<Pair>(want.begin(), want.end()));
  if (!want.empty()) {
    EXPECT_EQ(got.front(), *want.begin());
  }
}

TEST(PairQueue, BehavesAsAnOrderedSetThatLeavesFromTheFront) {
  struct Phase {
    u32 keys;       // keys drawn above the running tick
    u32 tiles;      // range of the second member
    u32 burst;      // pairs added a step
    u32 pops;       // pops tried a step
    u32 read_in_4;  // chance of a full read after a step
  };
  const Phase phases[] = {
      {1, 50, 30, 0, 2},     // one key, many repeats
      {30, 2000, 200, 5, 1}, // bursts of scattered tiles
      {5, 10, 3, 4, 3},      // small and mostly leaving
      {400, 100'000, 50, 60, 0},
      {2, 100, 0, 80, 4},    // draining
  };
  PairQueue got;
  std::set<Pair> want;
  MatchRng rng = MatchRng::seeded(11);
  u32 tick = 0;
  for (const Phase& p : phases) {
    for (u32 step = 0; step < 300; ++step, ++tick) {
      const u32 key = tick + static_cast<u32>(rng.below(p.keys));
      for (u32 i = 0; i < p.burst; ++i) {
        const Pair pair{key, static_cast<u32>(rng.below(p.tiles))};
        got.insert(pair);
        want.insert(pair);
      }
      // The smallest pairs leave while the front is due, as the fallout stage takes them.
      for (u32 i = 0; i < p.pops && !want.empty(); ++i) {
        ASSERT_FALSE(got.empty());
        ASSERT_EQ(got.front(), *want.begin());
        got.pop_front();
        want.erase(want.begin());
      }
      EXPECT_EQ(got.empty(), want.empty());
      if (rng.below(4) < p.read_in_4) expect_same(got, want);
    }
    expect_same(got, want);
  }
  while (!want.empty()) {
    got.pop_front();
    want.erase(want.begin());
  }
  expect_same(got, want);
}

TEST(PairQueue, AssignmentAndEqualityFollowTheHeldPairs) {
  PairQueue a = {{30, 4}, {12, 9}, {30, 4}};
  expect_same(a, {{12, 9}, {30, 4}});
  // Another history to the same pairs: noted, repeated, popped.
  PairQueue b;
  for (const Pair& p : {Pair{30, 4}, Pair{1, 1}, Pair{12, 9}, Pair{30, 4}}) b.insert(p);
  EXPECT_FALSE(a == b);
  b.pop_front();
  EXPECT_TRUE(a == b);
  b.insert({12, 9});  // held already: noted, and equal again once settled
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(PairQueue{} == PairQueue{});
  a = {};
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.begin(), a.end());
}

}  // namespace
}  // namespace wq::sim
