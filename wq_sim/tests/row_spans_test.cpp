// The row trackers that the view drains: marks joined into spans when they lie
// within 6 rows of each other, each row cleared once drained.

#include <gtest/gtest.h>

#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

struct SpanCase {
  const char* name;
  std::vector<u32> marked;
  std::vector<RowSpan> spans;
};

TEST(RowSpans, MarksWithinSixRowsJoinAndAreCleared) {
  const SpanCase cases[] = {
      {"nothing marked", {}, {}},
      {"one row", {3}, {{3, 4}}},
      {"six rows apart join", {2, 8}, {{2, 9}}},
      {"seven rows apart stay apart", {2, 9}, {{2, 3}, {9, 10}}},
      {"a chain of short gaps is one span", {0, 5, 10, 15}, {{0, 16}}},
      {"the last row of the grid", {19}, {{19, 20}}},
  };
  for (const SpanCase& c : cases) {
    std::vector<u8> rows(20, 0);
    u32 lo = 0, hi = 0;
    bool any = false;
    for (u32 r : c.marked) {
      rows[r] = 1;
      lo = any ? std::min(lo, r) : r;
      hi = any ? std::max(hi, r) : r;
      any = true;
    }
    EXPECT_EQ(take_dirty_spans(rows, lo, hi, any), c.spans) << c.name;
    EXPECT_FALSE(any) << c.name;
    EXPECT_EQ(std::count(rows.begin(), rows.end(), 1), 0) << c.name;
    EXPECT_TRUE(take_dirty_spans(rows, lo, hi, any).empty()) << c.name << ": a second drain finds nothing";
  }
}

TEST(RowSpans, OwnerChangesAndMapFeaturesHaveTheirOwnTracker) {
  Match m = testing::hand_built_match(8, 30, 2);
  m.dirty_rows[4] = 1;
  m.dirty_row_min = m.dirty_row_max = 4;
  m.dirty_any = true;
  const std::vector<u32> tiles{8 * 20 + 1};
  mark_changed_rows(m, tiles);
  EXPECT_EQ(take_owner_row_spans(m), (std::vector<RowSpan>{{4, 5}}));
  EXPECT_EQ(take_dirty_row_spans(m), (std::vector<RowSpan>{{20, 21}}));
  EXPECT_TRUE(take_owner_row_spans(m).empty());
  EXPECT_TRUE(take_dirty_row_spans(m).empty());
}

}  // namespace
}  // namespace wq::sim
