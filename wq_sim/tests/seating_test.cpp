#include "wq_sim/seating.h"

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace wq::sim {
namespace {

constexpr f64 SeatingNaN = std::numeric_limits<f64>::quiet_NaN();
constexpr f64 SEATING_INF = std::numeric_limits<f64>::infinity();

template <class T, class F>
auto map_to(const std::vector<T>& v, F f) {
  std::vector<decltype(f(v[0]))> out;
  for (auto& x : v) out.push_back(f(x));
  return out;
}

TEST(Orderings, SeatsNearestFirst) {
  std::vector<SeatDistance> v{{25, 3}, {4, 9}, {25, 1}, {-1, 5}, {4, 2}};
  sort_seats_nearest_first(v);
  EXPECT_EQ(map_to(v, [](auto& s) { return s.seat; }), (std::vector<u32>{5, 2, 9, 1, 3}));
}

TEST(Orderings, AnchorsMostCoveredFirst) {
  std::vector<AnchorCover> v{{4, 1}, {0, 3}, {7, 3}, {2, 0}, {1, 1}};
  sort_anchors_by_cover(v);
  EXPECT_EQ(map_to(v, [](auto& a) { return a.anchor; }), (std::vector<u32>{0, 7, 1, 4, 2}));
}

TEST(Orderings, StandingsByScoreThenSide) {
  struct Standing {
    SideKey side;
    u32 total;
  };
  std::vector<Standing> v{
      {{true, 3}, 10}, {{false, 2}, 10}, {{true, 1}, 40}, {{false, 0}, 10}, {{true, 2}, 10}, {{false, 9}, 0}};
  sort_standings(v, [](const Standing& s) { return StandingKey{s.side, s.total}; });
  auto order = map_to(v, [](auto& s) { return std::pair<bool, u16>{s.side.solo, s.side.id}; });
  // a team before every solo realm at equal scores; teams by number, realms by id
  std::vector<std::pair<bool, u16>> want{{true, 1}, {false, 0}, {false, 2}, {true, 2}, {true, 3}, {false, 9}};
  EXPECT_EQ(order, want);
}

TEST(Orderings, ValueThenIdInTotalOrder) {
  std::vector<IdValue> v{{1, 0.0}, {2, -0.0}, {3, SeatingNaN}, {4, -SeatingNaN}, {5, -SEATING_INF}, {6, 2.5}, {7, 2.5}, {0, 2.5}};
  sort_by_value_then_id(v);
  EXPECT_EQ(map_to(v, [](auto& x) { return x.id; }), (std::vector<u16>{4, 5, 2, 1, 0, 6, 7, 3}));
}

}  // namespace
}  // namespace wq::sim
