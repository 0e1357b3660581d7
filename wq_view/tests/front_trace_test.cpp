#include "wq_view/fronts/front_trace.h"

#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wq::view {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;

std::string speeds_part(std::vector<f32> samples, f32 top = 0) {
  FrontTrace t;
  t.speeds = std::move(samples);
  t.top_speed = top;
  const std::string line = front_trace_summary(t);
  const auto from = line.find("median");
  return line.substr(from, line.find(';', from) - from);
}

TEST(FrontTrace, Percentiles) {
  EXPECT_EQ(speeds_part({}), "median 0.00 p90 0.00 p99 0.00 max 0.00");
  EXPECT_EQ(speeds_part({2.5f}, 2.5f), "median 2.50 p90 2.50 p99 2.50 max 2.50");
  EXPECT_EQ(speeds_part({3, 1}), "median 3.00 p90 3.00 p99 3.00 max 0.00");  // max is the recorded field
  EXPECT_EQ(speeds_part({10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 10), "median 6.00 p90 9.00 p99 10.00 max 10.00");
  std::vector<f32> hundred_one, hundred;
  for (int i = 0; i < 101; ++i) hundred_one.push_back(static_cast<f32>(i));
  for (int i = 0; i < 100; ++i) hundred.push_back(static_cast<f32>(i));
  EXPECT_EQ(speeds_part(hundred_one), "median 50.00 p90 90.00 p99 99.00 max 0.00");
  EXPECT_EQ(speeds_part(hundred), "median 50.00 p90 89.00 p99 98.00 max 0.00");
}

TEST(FrontTrace, TheWholeLine) {
  FrontTrace t;
  t.frames = 3;
  t.squad_frames = 40;
  t.jumps = 1;
  t.fading_in = 2;
  t.facing_flips = 3;
  t.skirmish_shifts = 4;
  t.kit_swaps = 5;
  t.drawn_into_another = 6;
  t.popped_in = 7;
  t.faded_in = 8;
  t.popped_out = 9;
  t.faded_out = 10;
  t.speeds = {1.0f, 2.0f};
  t.top_speed = 2.0f;
  t.reattaches = 11;
  t.spawned = 12;
  t.recycled_out_of_view = 13;
  t.stranded = 14;
  t.trucks_made = 15;
  t.truck_frames = 16;
  t.truck_jumps = 17;
  t.trucks_popped_in = 18;
  t.trucks_popped_out = 19;
  t.lone = 20;
  const std::string without = front_trace_summary(t);
  EXPECT_EQ(without,
            "3 frames, 40 squad-frames: 1 jumps (+2 fading in), 3 facing flips, 4 skirmish shifts, 5 kit swaps, 6 drawn "
            "into another, 7 popped in / 8 faded in, 9 popped out / 10 faded out; speed tiles/s median 2.00 p90 2.00 "
            "p99 2.00 max 2.00; ticks: 11 re-attaches, 12 spawned, 13 recycled out of view, 14 stranded, 0 "
            "re-equipped; trucks: 15 made, 16 truck-frames, 17 jumps, 18 popped in, 19 popped out, 20 lone");
  t.worst_jump = WorstJump{12, 3.5f, 1, 0.1f};
  EXPECT_THAT(front_trace_summary(t), EndsWith("20 lone; worst jump: squad 12 (kind 1) 3.50 tiles in 0.100 s"));
  // The record's own samples keep their order.
  EXPECT_EQ(t.speeds, (std::vector<f32>{1.0f, 2.0f}));
}

// A squad drawn at (x, z) on its own point, fully shown, of realm 1.
TraceFigure squad(u32 id, f32 x, f32 z = 0, u8 kind = 0) {
  TraceFigure f;
  f.drawn_x = f.x = x;
  f.drawn_z = f.z = z;
  f.id = id;
  f.opacity = 1.0f;
  f.spacing = 0.5f;
  f.realm = 1;
  f.kind = kind;
  return f;
}
TraceFigure truck(u32 id, f32 x, f32 z = 0) {
  TraceFigure f = squad(id, x, z, 3);
  f.spacing = 3.0f;
  return f;
}

// Two frames 0.1 s (one tick) apart.
FrontTrace two_frames(const std::vector<TraceFigure>& first, const std::vector<TraceFigure>& second,
                      const std::vector<TraceFigure>& first_trucks = {},
                      const std::vector<TraceFigure>& second_trucks = {}) {
  FrontTrace t;
  front_audit_step(t, 10.0f, 100, first, first_trucks);
  front_audit_step(t, 10.0f, 101, second, second_trucks);
  return t;
}

TEST(FrontTraceFrame, TheFirstFrameCountsFiguresAndOverlapsOnly) {
  FrontTrace t;
  TraceFigure faint = squad(3, 40.0f);
  faint.opacity = 0.2f;
  front_audit_step(t, 5.0f, 50, {squad(1, 0.0f), squad(2, 0.3f), faint}, {truck(7, 0.0f), truck(8, 20.0f)});
  EXPECT_EQ(t.frames, 1u);
  EXPECT_EQ(t.squad_frames, 3u);
  EXPECT_EQ(t.truck_frames, 2u);
  EXPECT_EQ(t.drawn_into_another, 2u);
  EXPECT_EQ(t.lone, 2u);
  EXPECT_EQ(t.popped_in + t.faded_in + t.popped_out + t.faded_out + t.trucks_popped_in + t.trucks_popped_out, 0u);
  EXPECT_EQ(t.jumps + t.fading_in + t.truck_jumps, 0u);
  EXPECT_TRUE(t.speeds.empty());
  EXPECT_TRUE(t.has_previous);
  EXPECT_EQ(t.previous_squads.size(), 3u);
  EXPECT_EQ(t.previous_trucks.size(), 2u);
}

TEST(FrontTraceFrame, MovesAreMeasuredAgainstTheKindsPace) {
  constexpr f32 STEP = 0.1f;  // one tick, no clock time
  const auto limit = [](f32 pace) { return pace * STEP * 1.25f + 0.02f; };
  struct Case {
    const char* what;
    u8 kind;
    f32 moved;
    f32 opacity_before, opacity_now;
    u64 jumps, fading;
  };
  const Case cases[] = {
      {"exactly the limit", 0, limit(3.0f), 1, 1, 0, 0},
      {"beyond the limit", 0, limit(3.0f) + 0.01f, 1, 1, 1, 0},
      {"a tank may go where a rifleman may not", 1, limit(3.0f) + 0.1f, 1, 1, 0, 0},
      {"beyond a tank's pace", 1, limit(4.5f) + 0.01f, 1, 1, 1, 0},
      {"beyond artillery's pace", 2, limit(2.5f) + 0.01f, 1, 1, 1, 0},
      {"another kind within the default pace", 9, limit(9.0f), 1, 1, 0, 0},
      {"another kind beyond it", 9, limit(9.0f) + 0.01f, 1, 1, 1, 0},
      {"fading in this frame", 0, 2.0f, 1, 0.98f, 0, 1},
      {"fading in the last frame", 0, 2.0f, 0.98f, 1, 0, 1},
      {"at 0.99 in both it is whole", 0, 2.0f, 0.99f, 0.99f, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceFigure before = squad(4, 0.0f, 0.0f, c.kind), now = squad(4, c.moved, 0.0f, c.kind);
    before.opacity = c.opacity_before;
    now.opacity = c.opacity_now;
    const FrontTrace t = two_frames({before}, {now});
    EXPECT_EQ(t.jumps, c.jumps);
    EXPECT_EQ(t.fading_in, c.fading);
    ASSERT_EQ(t.speeds.size(), 1u);
    EXPECT_FLOAT_EQ(t.speeds[0], c.moved / STEP);
    EXPECT_FLOAT_EQ(t.top_speed, c.moved / STEP);
    EXPECT_EQ(t.worst_jump.has_value(), c.jumps > 0);
  }
}

TEST(FrontTraceFrame, TheStepIsTheLongerOfTheClocksAndTheTicks) {
  constexpr f32 NAN_F = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    const char* what;
    f32 clock0;
    u32 tick0;
    f32 clock1;
    u32 tick1;
    f32 step;  // 0: no sample
  };
  const Case cases[] = {
      {"a paused match", 2.0f, 30, 2.5f, 30, 0.5f},
      {"three ticks in no clock time", 2.0f, 30, 2.0f, 33, 0.3f},
      {"one tick in a short frame", 2.0f, 30, 2.0625f, 31, 0.1f},
      {"one tick in a long frame", 2.0f, 30, 2.25f, 31, 0.25f},
      {"the tick went back", 2.0f, 30, 2.125f, 20, 0.125f},
      {"neither moved", 2.0f, 30, 2.0f, 30, 0.0f},
      {"the clock went back", 2.0f, 30, 1.0f, 30, 0.0f},
      {"no clock", NAN_F, 30, 2.0f, 35, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrontTrace t;
    front_audit_step(t, c.clock0, c.tick0, {squad(1, 0.0f)}, {});
    front_audit_step(t, c.clock1, c.tick1, {squad(1, 50.0f)}, {});
    if (c.step == 0.0f) {
      EXPECT_TRUE(t.speeds.empty());
      EXPECT_EQ(t.jumps, 0u);
      continue;
    }
    ASSERT_TRUE(t.worst_jump.has_value());
    EXPECT_FLOAT_EQ(t.worst_jump->step, c.step);
    EXPECT_FLOAT_EQ(t.worst_jump->distance, 50.0f);
    ASSERT_EQ(t.speeds.size(), 1u);
    EXPECT_FLOAT_EQ(t.speeds[0], 50.0f / c.step);
  }
}

TEST(FrontTraceFrame, TurnsShiftsAndKitSwaps) {
  struct Case {
    const char* what;
    f32 yaw0, yaw1;
    f32 recoil;     // how far the drawn point leaves its own point
    f32 advance;    // how far both points move
    u8 kind0, kind1;
    u64 flips, shifts, swaps;
  };
  const f32 pi = std::numbers::pi_v<f32>;
  const Case cases[] = {
      {"standing still", 1.0f, 1.0f, 0, 0, 0, 0, 0, 0, 0},
      {"0.1 to 6.2 is a small turn", 0.1f, 6.2f, 0, 0, 0, 0, 0, 0, 0},
      {"6.2 to 0.1 as well", 6.2f, 0.1f, 0, 0, 0, 0, 0, 0, 0},
      {"45 degrees is not a flip", 0.0f, pi / 4.0f, 0, 0, 0, 0, 0, 0, 0},
      {"just over it is", 0.0f, pi / 4.0f + 0.01f, 0, 0, 0, 0, 1, 0, 0},
      {"about turn", -1.0f, pi - 1.0f, 0, 0, 0, 0, 1, 0, 0},
      {"facing written far round", 0.0f, 4.0f * pi + 1.0f, 0, 0, 0, 0, 1, 0, 0},
      {"recoil within bounds", 0, 0, 0.1f, 0, 0, 0, 0, 0, 0},
      {"recoil beyond them", 0, 0, 0.2f, 0, 0, 0, 0, 1, 0},
      {"moving with the point is no shift", 0, 0, 0, 0.3f, 0, 0, 0, 0, 0},
      {"rifles to tanks", 0, 0, 0, 0, 0, 1, 0, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceFigure before = squad(6, 10.0f, 5.0f, c.kind0), now = squad(6, 10.0f + c.advance, 5.0f, c.kind1);
    before.yaw = c.yaw0;
    now.yaw = c.yaw1;
    now.drawn_z -= c.recoil;
    const FrontTrace t = two_frames({before}, {now});
    EXPECT_EQ(t.facing_flips, c.flips);
    EXPECT_EQ(t.skirmish_shifts, c.shifts);
    EXPECT_EQ(t.kit_swaps, c.swaps);
    EXPECT_EQ(t.jumps, 0u);
  }
}

TEST(FrontTraceFrame, FiguresDrawnIntoAnother) {
  TraceFigure other_realm = squad(3, 0.2f);
  other_realm.realm = 2;
  TraceFigure no_body = squad(4, 3.2f);
  no_body.spacing = 0;
  FrontTrace t;
  // 1 and 2 overlap, 5 overlaps both (counted once); 3 is another realm's; 4
  // has no body of its own, so only 6, within its own radius of it, counts.
  front_audit_step(t, 0, 0, {squad(1, 0.0f), squad(2, 0.4f), other_realm, no_body, squad(5, 0.2f), squad(6, 3.0f)},
                   {});
  EXPECT_EQ(t.drawn_into_another, 4u);
  // A figure listed twice under one id does not crowd itself.
  FrontTrace twice;
  front_audit_step(twice, 0, 0, {squad(1, 0.0f), squad(1, 0.1f)}, {});
  EXPECT_EQ(twice.drawn_into_another, 0u);
}

TEST(FrontTraceFrame, FiguresComingAndGoing) {
  const auto at = [](TraceFigure f, f32 opacity) {
    f.opacity = opacity;
    return f;
  };
  const FrontTrace t = two_frames(
      {squad(1, 0.0f), at(squad(2, 5.0f), 0.51f), at(squad(3, 10.0f), 0.5f)},
      {squad(1, 0.0f), at(squad(4, 15.0f), 0.9f), at(squad(5, 20.0f), 0.89f), at(squad(6, 25.0f), 0.0f)},
      {truck(10, 0.0f), at(truck(11, 50.0f), 0.6f), at(truck(12, 100.0f), 0.5f)},
      {truck(10, 0.0f), at(truck(13, 150.0f), 0.9f), at(truck(14, 200.0f), 0.5f)});
  EXPECT_EQ(t.popped_in, 1u);
  EXPECT_EQ(t.faded_in, 2u);
  EXPECT_EQ(t.popped_out, 1u);
  EXPECT_EQ(t.faded_out, 1u);
  EXPECT_EQ(t.trucks_popped_in, 1u);
  EXPECT_EQ(t.trucks_popped_out, 1u);
  EXPECT_EQ(t.squad_frames, 7u);
  EXPECT_EQ(t.truck_frames, 6u);
  // This frame is now the one the next is measured against.
  EXPECT_EQ(t.previous_squads.size(), 4u);
  EXPECT_TRUE(t.previous_trucks.contains(14));
  EXPECT_FALSE(t.previous_trucks.contains(11));
  EXPECT_EQ(t.previous_tick, 101u);
}

TEST(FrontTraceFrame, TrucksJumpBeyondNineTilesASecondAndStandAlone) {
  const f32 limit = 9.0f * 0.1f * 1.25f + 0.02f;
  TraceFigure stranger = truck(3, 1.0f);
  stranger.realm = 2;
  TraceFigure no_reach = truck(4, 50.5f);
  no_reach.spacing = 0;
  const FrontTrace t = two_frames({}, {}, {truck(1, 0.0f), truck(2, 50.0f), stranger, no_reach},
                                  {truck(1, limit), truck(2, 50.0f + limit + 0.01f), stranger, no_reach});
  EXPECT_EQ(t.truck_jumps, 1u);
  // Per frame: 1 and the stranger (another realm) are alone, 4 has no reach of
  // its own though it stands beside 2, and 2 has 4 beside it.
  EXPECT_EQ(t.lone, 6u);
  // Trucks are no squads.
  EXPECT_EQ(t.jumps + t.squad_frames, 0u);
  EXPECT_TRUE(t.speeds.empty());
}

TEST(FrontTraceFrame, TheFastestWholeJumpIsKept) {
  FrontTrace t;
  TraceFigure fading = squad(9, 0.0f);
  fading.opacity = 0.5f;
  front_audit_step(t, 0.0f, 0, {squad(1, 0.0f), squad(2, 0.0f), fading}, {});
  // Squad 2 jumps 2 tiles in 0.1 s; the fading squad's faster jump is no candidate.
  TraceFigure fading_far = fading;
  fading_far.drawn_x = fading_far.x = 90.0f;
  front_audit_step(t, 0.0f, 1, {squad(1, 0.0f), squad(2, 2.0f), fading_far}, {});
  ASSERT_TRUE(t.worst_jump.has_value());
  EXPECT_EQ(*t.worst_jump, (WorstJump{2, 2.0f, 0, 0.1f}));
  // Squad 1 then jumps as fast (kept: the first one) and squad 2 slower.
  front_audit_step(t, 0.0f, 2, {squad(1, 2.0f), squad(2, 3.0f), fading_far}, {});
  EXPECT_EQ(t.worst_jump->squad, 2u);
  // Squad 1 jumps faster over a longer step.
  front_audit_step(t, 0.5f, 2, {squad(1, 14.0f), squad(2, 3.0f), fading_far}, {});
  EXPECT_EQ(*t.worst_jump, (WorstJump{1, 12.0f, 0, 0.5f}));
  EXPECT_EQ(t.jumps, 4u);
  EXPECT_EQ(t.fading_in, 1u);
  EXPECT_FLOAT_EQ(t.top_speed, 900.0f);
  EXPECT_THAT(front_trace_summary(t), EndsWith("worst jump: squad 1 (kind 0) 12.00 tiles in 0.500 s"));
}

}  // namespace
}  // namespace wq::view
