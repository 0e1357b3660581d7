// The fixed orders of the lists: their keys, their directions, how their float
// keys compare and what stays in build order.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>

#include "wq_hud/orders/list_orders.h"

namespace wq::hud {
namespace {

TEST(ListOrders, FrontsByDistanceKeepTiesInListOrderBothWays) {
  const std::vector<FrontEntry> built{{4, 3, 0}, {7, 0, 3}, {2, 1, 0}, {9, 10, 0}};  // 4 and 7 tie
  std::vector<FrontEntry> near = built;
  fronts_nearest_first(near, 0, 0);
  EXPECT_EQ(near, (std::vector<FrontEntry>{{2, 1, 0}, {4, 3, 0}, {7, 0, 3}, {9, 10, 0}}));
  std::vector<FrontEntry> far = built;
  fronts_farthest_first(far, 0, 0);
  EXPECT_EQ(far, (std::vector<FrontEntry>{{9, 10, 0}, {4, 3, 0}, {7, 0, 3}, {2, 1, 0}})) << "the tie is not reversed";
}

TEST(ListOrders, PickSpots) {
  struct Case {
    std::string_view name;
    std::vector<u32> tiles;
    u32 given;
    std::vector<u32> order;
  } cases[] = {
      // A map 10 wide, the point at tile 0's centre.
      {"nearest first", {22, 1, 11}, 99, {1, 11, 22}},
      {"the given tile first even when farthest", {1, 99, 11}, 99, {99, 1, 11}},
      {"equal distance by lower tile", {10, 1}, 99, {1, 10}},
  };
  for (Case c : cases) {
    pick_spot_order(c.tiles, c.given, 0.5f, 0.5f, 10);
    EXPECT_EQ(c.tiles, c.order) << c.name;
  }
}

TEST(ListOrders, WanderburgThreats) {
  std::vector<WanderburgThreatEntry> threats{{.charging = 1, .ready = 1, .ticks = 5, .unit = 1},
                                   {.ticks = 10, .unit = 2},
                                   {.marching = 1, .ticks = 90, .unit = 3},
                                   {.ticks = 3, .unit = 4},
                                   {.ready = 1, .ticks = 0, .unit = 5},
                                   {.ticks = 3, .unit = 6}};
  wanderburg_threat_order(threats);
  std::vector<u32> units;
  for (const WanderburgThreatEntry& t : threats) units.push_back(t.unit);
  EXPECT_EQ(units, (std::vector<u32>{3, 1, 5, 4, 6, 2}));
}

TEST(ListOrders, Squads) {
  const SquadPoint squads[] = {{5, 0, 3, 2}, {1, 0, 9, 1}, {-0.0f, 0, 4, 2}, {0.0f, 0, 1, 2}, {3, 0, 2, 1}};
  std::vector<usize> sweep(std::size(squads));
  std::iota(sweep.begin(), sweep.end(), 0);
  squad_sweep_order(sweep, squads);
  EXPECT_EQ(sweep, (std::vector<usize>{1, 4, 2, 3, 0})) << "grouped by realm, then x with -0 before +0";

  std::vector<usize> column(std::size(squads));
  std::iota(column.begin(), column.end(), 0);
  column_rank_order(column, squads, 0, 0);
  EXPECT_EQ(column, (std::vector<usize>{3, 2, 1, 4, 0})) << "equal distances by serial";
}

TEST(ListOrders, StrikesConquerorsAndStages) {
  std::vector<StrikeEntry> strikes{{30, 1}, {5, 2}, {30, 3}};
  satellite_strike_order(strikes);
  EXPECT_EQ(strikes, (std::vector<StrikeEntry>{{5, 2}, {30, 1}, {30, 3}}));

  std::vector<ConquerorTally> tally{{"Uri", 3, 2}, {"Bern", 1, 1}, {"Zug", 2, 2}};
  conqueror_tally_order(tally);
  EXPECT_EQ(tally[0].name, "Zug") << "equal counts: the lower realm id is named";
  EXPECT_EQ(tally[2].name, "Bern");

  std::vector<StageTotal> stages{{1, 50, 1}, {2, 90, 3}, {3, 50, 2}, {4, 50, 1}};
  stage_time_order(stages);
  EXPECT_EQ(stages, (std::vector<StageTotal>{{2, 90, 3}, {1, 50, 1}, {3, 50, 2}, {4, 50, 1}}));
}

TEST(ListOrders, SamplesAndTheirFigures) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  std::vector<f32> times{3, nan, inf, -0.0f, 0.0f, 1};
  frame_times_ascending(times);
  EXPECT_TRUE(std::signbit(times[0]) && times[0] == 0) << "-0 before +0";
  EXPECT_FALSE(std::signbit(times[1]));
  EXPECT_EQ(times[4], inf);
  EXPECT_TRUE(std::isnan(times[5])) << "a positive NaN after +infinity";

  EXPECT_EQ(minute_figures({}), std::nullopt);
  EXPECT_EQ(minute_figures({16.5f}), (MinuteFigures{16.5f, 16.5f, 16.5f}));
  std::vector<f32> twenty;
  for (int i = 20; i >= 1; --i) twenty.push_back(static_cast<f32>(i));
  EXPECT_EQ(minute_figures(twenty), (MinuteFigures{10, 19, 20})) << "indices 9 and 18";

  std::vector<f32> speeds{3, 1, 2};
  speed_samples_ascending(speeds);
  EXPECT_EQ(speeds, (std::vector<f32>{1, 2, 3}));
  EXPECT_EQ(sample_at_quantile(speeds, 0.5), 2);
  EXPECT_EQ(sample_at_quantile(speeds, 0.99), 3) << "1.98 rounds to the last index";
  EXPECT_EQ(sample_at_quantile({}, 0.5), 0);
  std::vector<f32> with_nan{2, nan, 1};
  speed_samples_ascending(with_nan);
  EXPECT_EQ(with_nan[0], 2) << "a NaN is neither less nor greater: 1 stops at it";
  EXPECT_EQ(with_nan[2], 1);
}

}  // namespace
}  // namespace wq::hud
