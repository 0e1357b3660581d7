// The tile set against std::set over runs of inserts and erases drawn from a
// seeded stream: the answers of insert and erase, the size and the ascending
// walk.

#include "wq_sim/game/tile_set.h"

#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/detmath.h"

namespace wq::sim {
namespace {

void tile_set_expect_same(const TileSet& got, const std::set<u32>& want) {
  ASSERT_EQ(got.size(), want.size());
  EXPECT_EQ(got.empty(), want.empty());
  EXPECT_EQ(std::vector<u32>(got.begin(), got.end()), std::vector<u32>(want.begin(), want.end()));
}

TEST(TileSet, BehavesAsAnOrderedSet) {
  // Phases over narrow ranges (inserts meet held tiles) and wide ones, mostly
  // inserting, then mostly erasing.
  struct Phase {
    u32 range;
    u32 erase_in_8;
    u32 steps;
  };
  const Phase phases[] = {{50, 3, 400}, {100'000, 1, 5000}, {100'000, 7, 6000}, {300, 4, 3000}, {5000, 2, 4000}};
  TileSet got;
  std::set<u32> want;
  MatchRng rng = MatchRng::seeded(5);
  for (const Phase& p : phases) {
    for (u32 step = 0; step < p.steps; ++step) {
      const u32 tile = static_cast<u32>(rng.below(p.range));
      if (rng.below(8) < p.erase_in_8) {
        EXPECT_EQ(got.erase(tile), want.erase(tile) == 1) << tile;
      } else {
        EXPECT_EQ(got.insert(tile), want.insert(tile).second) << tile;
      }
      if (step % 97 == 0) tile_set_expect_same(got, want);
    }
    tile_set_expect_same(got, want);
  }
  // Erasing everything through the walk's own order.
  const std::vector<u32> all(got.begin(), got.end());
  for (u32 t : all) EXPECT_TRUE(got.erase(t));
  tile_set_expect_same(got, {});
  EXPECT_EQ(got.begin(), got.end());
}

TEST(TileSet, HeldChangesSettleAsIfMadeInOrder) {
  // Batches of adds and removes, held and settled, against the same changes
  // made one by one: a tile changed many times in one batch (narrow ranges),
  // removes of tiles never held, batches that only add, only remove or hold
  // nothing, and plain changes between the batches.
  struct Batch {
    u32 range;
    u32 remove_in_8;
    u32 changes;
    u32 base = 0;  // the lowest tile
  };
  // The last batches straddle 2^31 and reach the top of the range.
  const Batch batches[] = {{40, 4, 200},
                           {100'000, 1, 3000},
                           {100'000, 0, 50},
                           {300, 8, 400},
                           {7, 3, 60},
                           {5000, 4, 0},
                           {5000, 2, 2500},
                           {100'000, 6, 4000},
                           {600, 3, 900, 0x7FFF'FF00u},
                           {256, 2, 700, 0xFFFF'FF00u}};
  TileSet got;
  std::set<u32> want;
  MatchRng rng = MatchRng::seeded(11);
  for (const Batch& b : batches) {
    got.hold();
    for (u32 i = 0; i < b.changes; ++i) {
      const u32 tile = b.base + static_cast<u32>(rng.below(b.range));
      if (rng.below(8) < b.remove_in_8) {
        got.remove(tile);
        want.erase(tile);
      } else {
        got.add(tile);
        want.insert(tile);
      }
    }
    got.settle();
    tile_set_expect_same(got, want);
    // Outside a batch, adds and removes change the set at once.
    for (u32 i = 0; i < 20; ++i) {
      const u32 tile = b.base + static_cast<u32>(rng.below(b.range));
      if (i % 2 == 0) {
        got.add(tile);
        want.insert(tile);
      } else {
        got.remove(tile);
        want.erase(tile);
      }
      ASSERT_EQ(got.size(), want.size()) << tile;
    }
    tile_set_expect_same(got, want);
  }
}

TEST(TileSet, ReadingWhileChangesAreHeldStops) {
  TileSet a = {4, 8};
  a.hold();
  a.add(5);
  EXPECT_DEATH((void)a.size(), "held");
  EXPECT_DEATH((void)a.begin(), "held");
  EXPECT_DEATH((void)(a == TileSet{4, 5, 8}), "held");
  EXPECT_DEATH((void)a.insert(9), "held");
  a.settle();
  tile_set_expect_same(a, {4, 5, 8});
  // Clearing or assigning drops what was held.
  a.hold();
  a.add(1);
  a.clear();
  tile_set_expect_same(a, {});
  a.hold();
  a.add(2);
  a = {3};
  tile_set_expect_same(a, {3});
}

TEST(TileSet, AssignClearAndEquality) {
  TileSet a = {9, 3, 3, 5};
  tile_set_expect_same(a, {3, 5, 9});
  TileSet b;
  for (u32 t : {5u, 9u, 3u, 4u}) b.insert(t);
  EXPECT_FALSE(a == b);
  b.erase(4);
  EXPECT_TRUE(a == b);  // the same tiles, however they were reached
  a = {7};
  tile_set_expect_same(a, {7});
  EXPECT_EQ(*a.begin(), 7u);
  a.clear();
  tile_set_expect_same(a, {});
  EXPECT_FALSE(a.erase(7));
}

}  // namespace
}  // namespace wq::sim
