// The sum over the last ticks of a timed log.
#include <gtest/gtest.h>

#include <vector>

#include "wq_hud/lists/timed_log.h"

namespace wq::hud {
namespace {

TEST(WindowedSum, TheEntriesInsideTheWindow) {
  struct Case {
    std::string_view name;
    std::vector<std::pair<u32, u32>> log;
    u32 at;
    u32 expected;
  };
  const Case cases[] = {
      {"empty", {}, 1000, 0},
      {"first tick inside", {{701, 4}}, 1000, 4},
      {"one before it", {{700, 4}}, 1000, 0},
      {"later entries count", {{1200, 3}, {800, 2}, {10, 9}}, 1000, 5},
      {"window longer than the match", {{0, 7}}, 100, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(windowed_sum(c.log, c.at, 300), c.expected) << c.name;
}

}  // namespace
}  // namespace wq::hud
