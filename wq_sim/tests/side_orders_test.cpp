// The fixed orders of the sides and of the Trojan Horse's landing shores.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "wq_sim/side_orders.h"

namespace wq::sim {
namespace {

SideEntry team(u8 t, u32 members) { return {0, t, 0, members}; }
SideEntry realm(u16 r, u32 members) { return {1, 0, r, members}; }

TEST(SideOrders, LargestSideFirst) {
  struct Case {
    std::string_view name;
    std::vector<SideEntry> in, want;
  };
  const Case cases[] = {
      {"equal members: a team before a realm", {realm(4, 2), team(3, 2)}, {team(3, 2), realm(4, 2)}},
      {"teams 2 and 1 with 3 each", {team(2, 3), team(1, 3)}, {team(1, 3), team(2, 3)}},
      {"realms 9 and 4 with 1 each", {realm(9, 1), realm(4, 1)}, {realm(4, 1), realm(9, 1)}},
      {"4 members before 3, whatever the kind", {team(1, 3), realm(7, 4), team(0, 3)},
       {realm(7, 4), team(0, 3), team(1, 3)}},
  };
  for (const Case& c : cases) {
    std::vector<SideEntry> v = c.in;
    sort_sides_by_size(v);
    EXPECT_EQ(v, c.want) << c.name;
  }
}

TEST(SideOrders, WeakestUnguardedShoreFirst) {
  struct Case {
    std::string_view name;
    std::vector<LandingCandidate> in, want;
  };
  const Case cases[] = {
      {"unguarded with a higher score before guarded with a lower", {{1.0, true, 5}, {9.0, false, 6}},
       {{9.0, false, 6}, {1.0, true, 5}}},
      {"-0.0 before +0.0", {{0.0, false, 1}, {-0.0, false, 2}}, {{-0.0, false, 2}, {0.0, false, 1}}},
      {"equal scores: the lower tile", {{3.5, false, 9}, {3.5, false, 4}}, {{3.5, false, 4}, {3.5, false, 9}}},
      {"lower score first", {{7.0, false, 1}, {2.0, false, 8}}, {{2.0, false, 8}, {7.0, false, 1}}},
  };
  for (const Case& c : cases) {
    std::vector<LandingCandidate> v = c.in;
    sort_landing_spots(v);
    ASSERT_EQ(v.size(), c.want.size()) << c.name;
    for (usize i = 0; i < v.size(); ++i) {
      EXPECT_EQ(v[i].tile, c.want[i].tile) << c.name;
      EXPECT_EQ(std::signbit(v[i].score), std::signbit(c.want[i].score)) << c.name;
    }
  }
}

}  // namespace
}  // namespace wq::sim
