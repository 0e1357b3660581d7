// The orders of the front view's squads: the ranks of a column, the sweep of
// the separation pass, and the motion report's speed samples.
#include "wq_view/fronts/squad_orders.h"

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>

#include "wq_view/fronts/layer.h"

namespace wq::view {
namespace {

FrontSquad squad_at(f32 x, f32 z, u32 id, u16 realm = 1) {
  FrontSquad q;
  q.position = {x, z};
  q.id = id;
  q.realm = realm;
  return q;
}

std::vector<usize> every_squad_of(const std::vector<FrontSquad>& squads) {
  std::vector<usize> order(squads.size());
  std::iota(order.begin(), order.end(), 0);
  return order;
}

TEST(SquadOrders, ColumnRanksNearestTheHeadThenBySerial) {
  struct Case {
    const char* what;
    std::vector<FrontSquad> squads;
    f32 hx, hz;
    std::vector<usize> order;
  };
  const Case cases[] = {
      {"nearest the head first, equal distances by serial",
       {squad_at(5, 0, 3), squad_at(1, 0, 9), squad_at(-0.0f, 0, 4), squad_at(0.0f, 0, 1), squad_at(3, 0, 2)}, 0, 0,
       {3, 2, 1, 4, 0}},
      {"the head ahead of the group", {squad_at(0, 0, 1), squad_at(0, 4, 2), squad_at(0, 8, 3)}, 0, 10, {2, 1, 0}},
      {"a squad on the far side of the head at the same distance", {squad_at(2, 5, 7), squad_at(-2, 5, 6)}, 0, 5,
       {1, 0}},
      {"one squad", {squad_at(9, 9, 1)}, 0, 0, {0}},
      {"none", {}, 0, 0, {}},
  };
  for (const Case& c : cases) {
    std::vector<usize> column = every_squad_of(c.squads);
    column_rank_order(column, c.squads, c.hx, c.hz);
    EXPECT_EQ(column, c.order) << c.what;
  }
}

TEST(SquadOrders, TheSweepGroupsByRealmThenRunsAlongX) {
  // Two realms interleaved along x; -0 before +0 in the total order; equal keys keep the list's order.
  const std::vector<FrontSquad> squads{squad_at(4, 0, 1, 2), squad_at(1, 0, 2, 1), squad_at(3, 0, 3, 2),
                                       squad_at(0.0f, 0, 4, 1), squad_at(-0.0f, 0, 5, 1), squad_at(3, 9, 6, 2)};
  std::vector<usize> order = every_squad_of(squads);
  squad_sweep_order(order, squads);
  EXPECT_EQ(order, (std::vector<usize>{4, 3, 1, 2, 5, 0}));
}

TEST(SquadOrders, SpeedSamplesAscendPlainly) {
  std::vector<f32> samples{3, 1, 2, 1};
  speed_samples_ascending(samples);
  EXPECT_EQ(samples, (std::vector<f32>{1, 1, 2, 3}));
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  EXPECT_EQ(speed_sample_compare(nan, 1), std::weak_ordering::equivalent) << "a NaN is neither less nor greater";
  EXPECT_EQ(speed_sample_compare(1, nan), std::weak_ordering::equivalent);
  EXPECT_EQ(speed_sample_compare(-0.0f, 0.0f), std::weak_ordering::equivalent) << "ordinary comparison: -0 equals +0";
  std::vector<f32> with_nan{nan};
  speed_samples_ascending(with_nan);
  EXPECT_TRUE(std::isnan(with_nan[0]));
}

}  // namespace
}  // namespace wq::view
