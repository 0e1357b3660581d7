#include <gtest/gtest.h>

#include <vector>

#include "wq_game/frame_profile.h"

namespace wq::game {
namespace {

u32 hits_of(FrameStage stage) {
  for (const FrameProfileRow& row : frame_profile_rows()) {
    if (row.stage == static_cast<u8>(stage)) return row.hits;
  }
  return 0;
}

TEST(FrameProfile, EachEndedScopeAddsOneHitToItsStage) {
  switch_profiling_on();
  reset_frame_profile();
  { const ScopeTimer t(FrameStage::Minimap); }
  {
    const ScopeTimer a(FrameStage::Labels);
    const ScopeTimer b(FrameStage::Labels);
  }
  EXPECT_EQ(hits_of(FrameStage::Minimap), 1u);
  EXPECT_EQ(hits_of(FrameStage::Labels), 2u);
  EXPECT_EQ(hits_of(FrameStage::Encode), 0u);
  reset_frame_profile();
  EXPECT_EQ(frame_profile_rows(), std::vector<FrameProfileRow>{});
}

}  // namespace
}  // namespace wq::game
