// The burst of an impact: its ring, flash and soot puffs over its life.
#include "wq_view/impact_burst.h"

#include <gtest/gtest.h>

#include <cmath>

namespace wq::view {
namespace {

using render::Mesh;

TEST(ImpactBurst, GrowsFadesAndRisesOverItsLife) {
  std::vector<render::Instance> out;
  impact_burst(10, 1, 20, 0.0f, 7, 2.0f, true, out);
  ASSERT_EQ(out.size(), 4u) << "ring, flash, two puffs";
  EXPECT_EQ(out[0].mesh, render::mesh_number(Mesh::Ring));
  EXPECT_FLOAT_EQ(out[0].position.y, 1.2f);
  EXPECT_FLOAT_EQ(out[0].scale, 1.2f);  // (0.6 + 0) × 2
  EXPECT_FLOAT_EQ(out[0].colour[3], 0.9f);
  EXPECT_EQ(out[1].mesh, render::mesh_number(Mesh::Flash));
  EXPECT_FLOAT_EQ(out[1].colour[3], -1.1f) << "a glow";
  for (const usize k : {2u, 3u}) {
    EXPECT_EQ(out[k].mesh, render::mesh_number(Mesh::Soot));
    EXPECT_FLOAT_EQ(out[k].position.y, 1.6f);
    EXPECT_LE(std::abs(out[k].position.x - 10.0f), 0.6f);
    EXPECT_LE(std::abs(out[k].position.z - 20.0f), 0.6f);
  }
  EXPECT_NE(out[2].position.x, out[3].position.x) << "the two puffs part";

  // At its end: a clear ring of 1.8 × size and the puffs at y + 2.6; no flash
  // past 0.3, and a progress past the end counts as the end.
  for (const f32 progress : {1.0f, 3.0f}) {
    out.clear();
    impact_burst(10, 1, 20, progress, 7, 2.0f, true, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_FLOAT_EQ(out[0].scale, 3.6f);
    EXPECT_FLOAT_EQ(out[0].colour[3], 0.0f);
    EXPECT_FLOAT_EQ(out[1].position.y, 3.6f);
    EXPECT_FLOAT_EQ(out[2].scale, 3.0f);  // 2 × (1 + 0.5)
  }
  // The puffs' places follow the number, and without smoke only the ring shows.
  std::vector<render::Instance> other;
  impact_burst(10, 1, 20, 1.0f, 8, 2.0f, true, other);
  EXPECT_NE(other[1].position.x, out[1].position.x);
  out.clear();
  impact_burst(10, 1, 20, 0.1f, 7, 2.0f, false, out);
  EXPECT_EQ(out.size(), 1u);
}

}  // namespace
}  // namespace wq::view
