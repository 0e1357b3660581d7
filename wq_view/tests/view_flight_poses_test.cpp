// Flight poses of a nuke under fire, the shot at it and an airlift plane, at
// the moments their phases turn.
#include "wq_view/air/flight_poses.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace wq::view {
namespace {

// A nuke flying east from (0, 0) to (100, 0), from height 2 to 6, with an arc of 10.
InterceptTrack nuke_track() {
  return {.in_flight = true, .reference_time = 5, .progress = 0.5f, .from = {0, 0}, .to = {100, 0}, .height_from = 2,
          .height_to = 6, .arc = 10, .seed = 77, .shot_start = 4, .shot_duration = 2, .launch = {50, 1, 40}};
}

TEST(InterceptPoses, TheTargetRunsOnAtItsRateAndComesToRestHalfwayOnward) {
  InterceptTrack k = nuke_track();
  const TargetPose still = intercept_target_pose(k, 9);
  EXPECT_FLOAT_EQ(still.progress, 0.5f) << "no slowing rate: it stays";
  EXPECT_FLOAT_EQ(still.at[0], 50.0f);
  EXPECT_FLOAT_EQ(still.at[1], 2 + 2 + 1 + 10) << "the top of the arc, one over the path";
  EXPECT_NEAR(still.pitch, std::atan(4.0f / 100.0f), 1e-6f);
  k.slowing_rate = 1;
  EXPECT_FLOAT_EQ(intercept_target_pose(k, 5).progress, 0.5f);
  EXPECT_NEAR(intercept_target_pose(k, 1000).progress, 0.75f, 1e-6f);
  EXPECT_FLOAT_EQ(intercept_target_pose(k, 2).progress, 0.5f) << "no running back before the reference time";
  k.descending = true;
  EXPECT_FLOAT_EQ(intercept_target_pose(k, 5).at[1], 2 + 2 + 1 + 10 * 0.75f);
  k.in_flight = false;
  k.shown = {0.3f, 7, 8, 9};
  k.shown_pitch = 0.2f;
  const TargetPose shown = intercept_target_pose(k, 5);
  EXPECT_EQ(shown.at, (std::array<f32, 3>{7, 8, 9}));
  EXPECT_FLOAT_EQ(shown.pitch, 0.2f);
  k.kind = 2;
  EXPECT_EQ(intercept_target_pose(k, 5).kind, 2);
  EXPECT_FALSE(intercept_shot_curve(k, 5));
}

TEST(InterceptPoses, AHitEndsOnTheTargetAMissDriftsAsideOverItsLastFortyPerCent) {
  InterceptTrack k = nuke_track();
  k.hit = true;
  const auto hit = intercept_shot_curve(k, 6);
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->end, intercept_target_pose(k, 6).at);
  EXPECT_EQ(hit->start, k.launch);
  EXPECT_FLOAT_EQ(hit->control[0], 50.0f);
  EXPECT_FLOAT_EQ(hit->control[2], 40.0f - 10.0f);
  EXPECT_FLOAT_EQ(hit->control[1], 15.0f + 0.35f * 40.0f + 4.0f);

  k.hit = false;
  const auto early = intercept_shot_curve(k, 4 + 2 * 0.6f);
  EXPECT_EQ(early->end, hit->end) << "no drift before 60 %";
  const auto late = intercept_shot_curve(k, 7);
  const f32 aside = late->end[2] - hit->end[2];
  EXPECT_GE(std::abs(aside), 3.0f);
  EXPECT_LE(std::abs(aside), 5.0f);
  EXPECT_FLOAT_EQ(late->end[0], hit->end[0]) << "across the path, not along it";
  EXPECT_FLOAT_EQ(late->end[1], hit->end[1] + 2.0f);
  k.end_fixed = true;
  k.end = {1, 2, 3};
  EXPECT_EQ(intercept_shot_curve(k, 7)->end, k.end);
}

TEST(AirliftPlanePose, FromTheStandThroughTheFlightToTheTurnAway) {
  const AirliftPlaneFlight f{.take_off = 100, .arrival = 200, .climb = 20, .descent = 12, .origin = {10, 10},
                             .destination = {110, 10}, .stand = {8, 12}, .stand_heading = 1.0f};
  const auto at = [&](f32 t) { return airlift_plane_pose(f, t, 1.0f); };
  EXPECT_EQ(at(100)->at, f.stand);
  EXPECT_FLOAT_EQ(at(100)->heading, 1.0f);
  EXPECT_NE(at(101)->at, f.stand) << "rolling toward its line";
  EXPECT_FLOAT_EQ(at(101)->height, 0.0f) << "still on the ground in the first fifth of the climb";
  EXPECT_FLOAT_EQ(at(150)->height, 5.6f);
  EXPECT_FLOAT_EQ(at(150)->at[0], 60.0f);
  EXPECT_FLOAT_EQ(at(194)->height, 5.6f - 2.2f * 0.5f) << "half way down its descent";
  EXPECT_FLOAT_EQ(at(205)->height, 3.4f);
  EXPECT_FLOAT_EQ(at(205)->at[0], 110.0f + 10.0f + 8.0f);
  ASSERT_TRUE(at(239.9f));
  EXPECT_LT(at(239.9f)->opacity, 0.01f);
  EXPECT_FALSE(at(240)) << "30 ticks after the roll-on";

  AirliftPlaneFlight level = f;
  level.descent = 0;
  EXPECT_FLOAT_EQ(airlift_plane_pose(level, 205, 1)->height, 5.6f) << "no descent: it keeps its height";
  AirliftPlaneFlight away = f;
  away.breaks_off = true;
  EXPECT_FLOAT_EQ(airlift_plane_pose(away, 194, 1)->height, 5.6f) << "breaking off, it never comes down";
  const auto half = airlift_plane_pose(away, 208, 1);
  EXPECT_NEAR(half->heading, std::numbers::pi_v<f32>, 1e-5f) << "half a circle in 8 ticks";
  EXPECT_NEAR(half->at[1], 10.0f + 2.0f * 16.0f / std::numbers::pi_v<f32>, 1e-4f);
  EXPECT_TRUE(airlift_plane_pose(away, 239, 1));
  EXPECT_FALSE(airlift_plane_pose(away, 240, 1));
}

}  // namespace
}  // namespace wq::view
