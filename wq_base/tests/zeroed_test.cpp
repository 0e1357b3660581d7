#include "wq_base/zeroed.h"

#include <gtest/gtest.h>

namespace wq {
namespace {

bool all_zero(const ZeroedTable<u32>& t) {
  for (usize i = 0; i < t.size(); ++i) {
    if (t[i] != 0) return false;
  }
  return true;
}

// A table is all zero when made, when asked again after its entries were
// written (the memory freed may come back dirty), and after `clear_all`; small
// tables and ones as large as a map's.
TEST(ZeroedTable, EveryEntryStartsZero) {
  for (const usize count : {usize{0}, usize{1}, usize{1000}, usize{6u << 20}}) {
    ZeroedTable<u32> t(count);
    EXPECT_EQ(t.size(), count);
    EXPECT_TRUE(all_zero(t)) << count;
    for (usize i = 0; i < count; ++i) t[i] = static_cast<u32>(i) | 1u;
    t.clear_all();
    EXPECT_TRUE(all_zero(t)) << count << " cleared";
    for (usize i = 0; i < count; ++i) t[i] = 0xFFFF'FFFFu;
    t.assign_zeroed(count);
    EXPECT_TRUE(all_zero(t)) << count << " asked again";
  }
}

}  // namespace
}  // namespace wq
