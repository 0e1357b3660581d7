#include "wq_base/large_pages.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace wq {
namespace {

// Whatever the system gives, a table keeps every byte: tables smaller than a
// large page, one that starts and ends inside a page, and one of several.
TEST(LargePages, ATableKeepsItsContents) {
  for (const usize count : {usize{0}, usize{1}, usize{1000}, usize{(1u << 21) / 4 + 3}, usize{5u << 20}}) {
    std::vector<u32> table(count);
    std::iota(table.begin(), table.end(), u32{7});
    const std::vector<u32> before = table;
    onto_large_pages(table);
    EXPECT_EQ(table, before) << count;
  }
}

}  // namespace
}  // namespace wq
