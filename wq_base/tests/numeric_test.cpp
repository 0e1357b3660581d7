#include "wq_base/numeric.h"

#include "wq_base/ordered.h"

#include <algorithm>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace wq {
namespace {

constexpr f64 NaN = std::numeric_limits<f64>::quiet_NaN();
constexpr f64 INF = std::numeric_limits<f64>::infinity();

TEST(SatCast, Table) {
  struct Case {
    f64 in;
    i32 i32_out;
    u32 u32_out;
    u8 u8_out;
    i64 i64_out;
    u64 u64_out;
  };
  const Case cases[] = {
      {0.0, 0, 0, 0, 0, 0},
      {-0.0, 0, 0, 0, 0, 0},
      {NaN, 0, 0, 0, 0, 0},
      {1.9, 1, 1, 1, 1, 1},
      {-1.9, -1, 0, 0, -1, 0},
      {255.5, 255, 255, 255, 255, 255},
      {256.0, 256, 256, 255, 256, 256},
      {-INF, std::numeric_limits<i32>::min(), 0, 0, std::numeric_limits<i64>::min(), 0},
      {INF, std::numeric_limits<i32>::max(), std::numeric_limits<u32>::max(), 255, std::numeric_limits<i64>::max(),
       std::numeric_limits<u64>::max()},
      {2147483647.5, 2147483647, 2147483647, 255, 2147483647, 2147483647},
      {2147483648.0, 2147483647, 2147483648u, 255, 2147483648ll, 2147483648ull},
      {4294967296.0, 2147483647, 4294967295u, 255, 4294967296ll, 4294967296ull},
      {-2147483649.0, std::numeric_limits<i32>::min(), 0, 0, -2147483649ll, 0},
      {9223372036854775808.0, 2147483647, 4294967295u, 255, std::numeric_limits<i64>::max(), 9223372036854775808ull},
      {1.8446744073709552e19, 2147483647, 4294967295u, 255, std::numeric_limits<i64>::max(),
       std::numeric_limits<u64>::max()},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(sat_cast<i32>(c.in), c.i32_out);
    EXPECT_EQ(sat_cast<u32>(c.in), c.u32_out);
    EXPECT_EQ(sat_cast<u8>(c.in), c.u8_out);
    EXPECT_EQ(sat_cast<i64>(c.in), c.i64_out);
    EXPECT_EQ(sat_cast<u64>(c.in), c.u64_out);
  }
}

TEST(TotalOrder, SortsAsIeeeTotalOrder) {
  f64 neg_nan = -NaN;
  std::vector<f64> v = {1.0, NaN, -0.0, -INF, 0.0, INF, neg_nan, -1.0, 5e-324};
  std::sort(v.begin(), v.end(), total_less);
  EXPECT_TRUE(std::isnan(v[0]) && std::signbit(v[0]));
  EXPECT_EQ(v[1], -INF);
  EXPECT_EQ(v[2], -1.0);
  EXPECT_TRUE(v[3] == 0.0 && std::signbit(v[3]));
  EXPECT_TRUE(v[4] == 0.0 && !std::signbit(v[4]));
  EXPECT_EQ(v[5], 5e-324);
  EXPECT_EQ(v[6], 1.0);
  EXPECT_EQ(v[7], INF);
  EXPECT_TRUE(std::isnan(v[8]) && !std::signbit(v[8]));
  EXPECT_EQ(total_cmp(-0.0, 0.0), std::strong_ordering::less);
  EXPECT_EQ(total_cmp(2.5, 2.5), std::strong_ordering::equal);
}

// Keys that are numbers compare as numbers; a NaN on either side stops.
TEST(OrderedLess, ComparesNumbersAndStopsOnNaN) {
  struct Case {
    f64 a, b;
    bool less;
  };
  for (const Case& c : {Case{1.0, 2.0, true}, Case{2.0, 1.0, false}, Case{3.0, 3.0, false}, Case{-0.0, 0.0, false},
                        Case{-INF, 0.0, true}})
    EXPECT_EQ(ordered_less(c.a, c.b), c.less) << c.a << " < " << c.b;
  EXPECT_DEATH(ordered_less(NaN, 1.0), "sort key without an order: nan against 1");
  EXPECT_DEATH(ordered_less(1.0, NaN), "sort key without an order");
}

}  // namespace
}  // namespace wq
