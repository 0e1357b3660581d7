// The perf report's limits, checked against stretches made by hand.
#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "wq_app/captures/perf_play.h"
#include "wq_app/headless/perf.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::app {
namespace {

// A stretch ended at `tick` with ten ticks of `ms` each (and `put_off` ms of
// work put off in all) and `committed_mb` committed, when given.
PerfStretch stretch(u32 tick, f64 ms, f64 put_off, std::optional<u64> committed_mb) {
  PerfStretch s;
  for (int i = 0; i < 10; ++i) s.ticks.add(ms);
  if (put_off > 0) s.put_off.add(put_off);
  if (committed_mb) s.memory = MemorySnapshot{*committed_mb << 20, *committed_mb << 20, *committed_mb << 20};
  s.end_tick = tick;
  return s;
}

TEST(PerfLimits, EachLimitAgainstEveryStretch) {
  PerfReport report;
  report.summaries = {stretch(10, 3.0, 5.0, 100), stretch(20, 1.0, 0, 180), stretch(30, 1.0, 0, std::nullopt),
                      stretch(40, 1.0, 0, 150)};
  struct Case {
    PerfLimits limits;
    std::string text;
    std::optional<std::string> error;
  };
  const std::string ms = "the stretch to 00:01 (tick 10) ran 3.50 ms a tick, put-off work included, past 3.00";
  const std::string growth = "committed memory grew 80 MB after the first stretch (100 to 180 MB at 00:02 (tick 20)), past 50 MB";
  const Case cases[] = {
      {{}, "", std::nullopt},
      // The work put off to later frames counts: 3.50 against 3.
      {{.ms_a_tick = 3.0}, "perf limit broken: " + ms + "\n", "1 perf limit(s) broken: " + ms},
      {{.ms_a_tick = 3.5}, "perf limits held\n", std::nullopt},
      // Stretches with no memory reading are not checked.
      {{.committed_mb = 150}, "perf limit broken: 180 MB committed at 00:02 (tick 20), past 150 MB\n",
       "1 perf limit(s) broken: 180 MB committed at 00:02 (tick 20), past 150 MB"},
      // Growth: the largest after the first stretch, against the first.
      {{.growth_mb = 50}, "perf limit broken: " + growth + "\n", "1 perf limit(s) broken: " + growth},
      {{.growth_mb = 80}, "perf limits held\n", std::nullopt},
      {{.ms_a_tick = 3.0, .growth_mb = 50}, "perf limit broken: " + ms + "\nperf limit broken: " + growth + "\n",
       "2 perf limit(s) broken: " + ms + "; " + growth},
  };
  for (const Case& c : cases) {
    const LimitsReport r = perf_limits_report(report, c.limits);
    EXPECT_EQ(r.text, c.text);
    EXPECT_EQ(r.error, c.error);
  }
  // One stretch with memory: no growth to measure.
  PerfReport one;
  one.summaries = {stretch(10, 1.0, 0, 500)};
  EXPECT_EQ(perf_limits_report(one, {.growth_mb = 1}).text, "perf limits held\n");
}

TEST(PerfLimits, TheLimitsTextOfAVerdictOrTheFallback) {
  PerfReport one;
  one.summaries = {stretch(10, 1.0, 0, 500)};
  struct Case {
    std::string_view name;
    std::optional<FrameBudgetVerdict> budget;
    std::optional<std::string> fallback, want;
  };
  const Case cases[] = {
      {"no verdict, no fallback", std::nullopt, std::nullopt, std::nullopt},
      {"no verdict: the fallback", std::nullopt, "kept", "kept"},
      {"a verdict drops the fallback", FrameBudgetVerdict{&one, {.growth_mb = 1}}, "dropped", "perf limits held\n"},
      {"a verdict with no limit set", FrameBudgetVerdict{&one, {}}, std::nullopt, perf_limits_report(one, {}).text},
      {"a broken limit's lines", FrameBudgetVerdict{&one, {.ms_a_tick = 0.5}}, std::nullopt,
       perf_limits_report(one, {.ms_a_tick = 0.5}).text},
      {"a verdict without its stretches: the fallback", FrameBudgetVerdict{nullptr, {.growth_mb = 1}}, "kept", "kept"},
  };
  for (const Case& c : cases) EXPECT_EQ(perf_limits_text(c.budget, c.fallback), c.want) << c.name;
}

// A stretch of cheap ticks with one slow tick among them.
PerfStretch with_slow_tick(u32 tick, f64 slow_ms) {
  PerfStretch s = stretch(tick, 1.0, 0, std::nullopt);
  s.ticks.add(slow_ms);
  return s;
}

// The verdict and the tick limit read what a stretch asks on the whole: a slow
// tick counts through its stretch's mean, never by itself.
TEST(PerfVerdict, TheDearestStretchDecides) {
  struct Case {
    std::string_view name;
    std::vector<PerfStretch> stretches;
    std::string_view tail;
  };
  const Case cases[] = {
      {"exactly a second holds", {stretch(10, 100.0, 0, std::nullopt)},
       "asks 1000 ms of each second (10 ticks), so speed 1 holds\n"},
      {"past a second falls behind", {stretch(10, 1.0, 0, std::nullopt), stretch(20, 100.06, 0, std::nullopt)},
       "(10 ticks), so speed 1 falls behind\n"},
      {"put-off work counts", {stretch(10, 90.0, 200.0, std::nullopt)}, "asks 1100 ms of each second (10 ticks), so "
                                                                      "speed 1 falls behind\n"},
      // Ten ticks of 1 ms and one of 900 ms: 82.7 ms a tick, 827 ms a second.
      {"one slow tick in a cheap stretch", {with_slow_tick(20, 900.0)},
       "asks 827 ms of each second (10 ticks), so speed 1 holds\n"},
  };
  for (const Case& c : cases) {
    PerfReport report;
    report.summaries = c.stretches;
    const std::string text = budget_verdict(report, 20, "", std::nullopt);
    EXPECT_TRUE(text.starts_with("perf peak: working set 0 MB, committed 0 MB; the dearest stretch ")) << c.name;
    EXPECT_TRUE(text.ends_with(c.tail)) << c.name << ": " << text;
  }
  PerfReport slow;
  slow.summaries = {with_slow_tick(20, 900.0)};
  EXPECT_EQ(perf_limits_report(slow, {.ms_a_tick = 90.0}).text, "perf limits held\n");
}

// The measured play's lanes: serial work + own + GPU; in the window's order the
// tick runs while the GPU finishes the frame before.
TEST(PerfPlay, ALaneFrameSerialAndInTheWindowsOrder) {
  struct Case {
    f64 work, own, gpu, previous_gpu;
    f64 serial, overlapped;
    u32 misses, overlapped_misses;
  };
  const Case cases[] = {
      {2.0, 3.0, 4.0, 1.0, 9.0, 5.0, 0, 0},
      {10.0, 4.0, 5.0, 12.0, 19.0, 16.0, 1, 0},    // the previous GPU time outlasts the tick
      {14.0, 3.0, 0.0, 0.0, 17.0, 17.0, 1, 1},     // past 1000/60 both ways
      {12.0, 4.666, 0.0, 0.0, 16.666, 16.666, 0, 0},  // just within
  };
  for (const Case& c : cases) {
    FrameTimes lane;
    add_lane_frame(lane, c.work, c.own, c.gpu, c.previous_gpu);
    EXPECT_DOUBLE_EQ(lane.all.sum_ms, c.serial) << c.work;
    EXPECT_DOUBLE_EQ(lane.window_order.sum_ms, c.overlapped) << c.work;
    EXPECT_EQ(lane.over_budget, c.misses) << c.work;
    EXPECT_EQ(lane.over_budget_window_order, c.overlapped_misses) << c.work;
    EXPECT_EQ(lane.all.count, 1u);
  }
}

// The front the camera follows, and the nation whose card stays shown.
TEST(PerfPlay, TheLargestFrontAndTheLargestNation) {
  sim::Match m = sim::testing::hand_built_match(20, 10, 4);
  EXPECT_EQ(largest_front_centre(m, 1), std::nullopt);
  const auto attack = [&](u32 id, u16 from, u16 to, std::initializer_list<u32> tiles, bool finished = false) {
    sim::AttackState a;
    a.id = id;
    a.attacker = from;
    a.target = to;
    a.finished = finished;
    a.front = tiles;
    m.attacks.push_back(std::move(a));
  };
  attack(1, 1, 0, {0, 1, 2, 3, 4});        // on free land
  attack(2, 2, 3, {5, 6, 7, 8, 9, 10});    // neither side is realm 1
  attack(3, 1, 2, {}, true);               // finished
  EXPECT_EQ(largest_front_centre(m, 1), std::nullopt);
  attack(4, 3, 1, {});
  EXPECT_EQ(largest_front_centre(m, 1), (std::pair{0.0f, 0.0f})) << "no tiles: the corner";
  attack(5, 1, 2, {21, 43});  // (1,1) and (3,2)
  attack(6, 2, 1, {60, 62});  // (0,3) and (2,3): as large, the higher id wins
  EXPECT_EQ(largest_front_centre(m, 1), (std::pair{1.5f, 3.5f}));

  EXPECT_EQ(largest_nation_card(m, 1), std::nullopt) << "no nation";
  m.players[2].kind = sim::RealmKind::Nation;
  m.players[3].kind = sim::RealmKind::Nation;
  m.players[1].kind = sim::RealmKind::Nation;
  sim::testing::give_tile(m, 30, 3);
  sim::testing::give_tile(m, 31, 3);
  sim::testing::give_tile(m, 32, 1);
  sim::testing::give_tile(m, 33, 1);
  sim::testing::give_tile(m, 34, 1);
  EXPECT_EQ(largest_nation_card(m, 1), 3) << "the largest after the player itself";
  m.players[3].alive = false;
  EXPECT_EQ(largest_nation_card(m, 1), 2) << "a fallen nation is out of the standings";
}

}  // namespace
}  // namespace wq::app
