// The Wanderburg barrel's clearance over its hull.

#include "wq_render/barrel_clearance.h"

#include <gtest/gtest.h>

#include <numbers>

namespace wq::render {
namespace {

constexpr f32 PI = std::numbers::pi_v<f32>;

TEST(BarrelClearance, DipLimitsAroundTheTurret) {
  struct Case {
    f32 yaw, limit;
  };
  const Case cases[] = {
      {0, 0.196f},         // straight ahead, over the bow and the sponsons
      {0.5f, 0.178f},      //
      {1.0f, 0.262f},      //
      {PI / 2, 0.45f},     // broadside: nothing in the way
      {-PI / 2, 0.45f},    //
      {PI, 0.414f},        // over the stern
  };
  for (const Case& c : cases) EXPECT_NEAR(barrel_dip_limit(c.yaw, 0.45f), c.limit, 1e-4f) << c.yaw;
}

TEST(BarrelClearance, TheAnswerIsFreeAndTheNextFineStepHits) {
  for (const f32 yaw : {0.0f, 0.5f, 1.0f, PI}) {
    const f32 dip = barrel_dip_limit(yaw, 0.45f);
    EXPECT_FALSE(barrel_hits_hull(yaw, dip)) << yaw;
    EXPECT_TRUE(barrel_hits_hull(yaw, dip + 0.002f)) << yaw;
  }
}

TEST(BarrelClearance, LevelBarrelTouchesNothing) {
  for (u32 k = 0; k < 64; ++k) {
    const f32 yaw = static_cast<f32>(k) / 64 * 2 * PI - PI;
    EXPECT_FALSE(barrel_hits_hull(yaw, 0)) << yaw;
  }
}

TEST(BarrelClearance, LimitsAtOrBelowZeroAreAnsweredAsTheyAre) {
  EXPECT_EQ(barrel_dip_limit(0, 0), 0.0f);
  EXPECT_EQ(barrel_dip_limit(0, -0.1f), -0.1f);
  // A small limit below the first hit is answered whole.
  EXPECT_EQ(barrel_dip_limit(0, 0.05f), 0.05f);
  // Steep enough, the barrel meets the hull whichever way it points.
  EXPECT_TRUE(barrel_hits_hull(PI / 2, 1.2f));
}

}  // namespace
}  // namespace wq::render
