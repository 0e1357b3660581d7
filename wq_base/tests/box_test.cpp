#include "wq_base/box.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace wq {
namespace {

struct Part {
  std::vector<int> items;
  std::string name;
  friend bool operator==(const Part&, const Part&) = default;
};

TEST(Box, CopiesAreIndependentValues) {
  Box<Part> a;
  a->items = {1, 2};
  Box<Part> b = a;
  b->items.push_back(3);
  EXPECT_EQ(a->items, (std::vector<int>{1, 2}));
  EXPECT_EQ(b->items, (std::vector<int>{1, 2, 3}));

  Box<Part> c;
  c = a;
  a->name = "changed";
  EXPECT_EQ(c->name, "");
  EXPECT_EQ(c->items, a->items);
}

TEST(Box, AMovedFromBoxStillHoldsAValue) {
  Box<Part> a(Part{{7}, "seven"});
  Box<Part> b = std::move(a);
  EXPECT_EQ(b->name, "seven");
  a->items.push_back(1);  // usable, as a moved-from member would be
  Box<Part> c;
  c = std::move(b);
  EXPECT_EQ(c->items, (std::vector<int>{7}));
  b->name = "again";
  EXPECT_EQ(b->name, "again");
}

TEST(Box, ComparesTheValues) {
  Box<Part> a(Part{{1}, "x"});
  Box<Part> b(Part{{1}, "x"});
  EXPECT_TRUE(a == b);
  b->items[0] = 2;
  EXPECT_FALSE(a == b);
}

}  // namespace
}  // namespace wq
