#include "wq_app/front_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace wq::app {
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

}  // namespace
}  // namespace wq::app
