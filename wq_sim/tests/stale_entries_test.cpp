// The tick-stamped maps' pruning: an entry goes once it is more than 299 ticks
// old, and one stamped after the tick counts as new.

#include <map>

#include <gtest/gtest.h>

#include "wq_sim/game/tiles.h"

namespace wq::sim {
namespace {

TEST(StaleEntries, AnEntryGoesWhenOlderThan299Ticks) {
  struct Case {
    const char* what;
    u32 stamp;
    u32 tick;
    bool kept;
  };
  const Case cases[] = {
      {"stamped this tick", 1000, 1000, true},
      {"299 ticks old", 701, 1000, true},
      {"300 ticks old", 700, 1000, false},
      {"stamped at tick 0, read at 299", 0, 299, true},
      {"stamped at tick 0, read at 300", 0, 300, false},
      {"stamped after the tick", 5000, 1000, true},
      {"the oldest stamp at the last tick", 0, UINT32_MAX, false},
  };
  for (const Case& c : cases) {
    std::map<u16, u32> stamps{{7, c.stamp}};
    prune_stale_entries(stamps, c.tick);
    EXPECT_EQ(stamps.contains(7), c.kept) << c.what;
  }
}

TEST(StaleEntries, OnlyTheStaleOnesGoAndTheRestKeepTheirStamps) {
  std::map<u32, u32> stamps{{1, 100}, {2, 400}, {3, 401}, {4, 900}};
  prune_stale_entries(stamps, 700);
  EXPECT_EQ(stamps, (std::map<u32, u32>{{3, 401}, {4, 900}}));
  prune_stale_entries(stamps, 700);
  EXPECT_EQ(stamps.size(), 2u) << "a second pass at the same tick drops nothing";
  std::map<u32, u32> empty;
  prune_stale_entries(empty, 700);
  EXPECT_TRUE(empty.empty());
}

}  // namespace
}  // namespace wq::sim
