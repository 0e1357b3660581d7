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

// Room asked ahead: a table with room enough keeps its memory and contents;
// one with less gets the room, empty, and can be filled to it.
TEST(LargePages, RoomAskedAheadIsThereToFill) {
  for (const usize count : {usize{0}, usize{1}, usize{(1u << 21) / 4 + 3}, usize{5u << 20}}) {
    std::vector<u32> table(count / 2, 9);
    table.reserve(count);
    const u32* memory = table.data();
    reserve_on_large_pages(table, count);
    EXPECT_EQ(table.data(), memory) << count;
    EXPECT_EQ(table, std::vector<u32>(count / 2, 9)) << count;
    std::vector<u32> small(3, 9);
    reserve_on_large_pages(small, count + 4);
    EXPECT_GE(small.capacity(), count + 4) << count;
    EXPECT_TRUE(small.empty()) << count;
    small.assign(count + 4, 5);
    EXPECT_EQ(small, std::vector<u32>(count + 4, 5)) << count;
  }
}

}  // namespace
}  // namespace wq
