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

TEST(FrameProfile, TheLargestTotalFirstAndEqualTotalsInStageOrder) {
  std::vector<FrameProfileRow> rows{{0, 5, 1}, {3, 90, 2}, {4, 5, 7}, {9, 40, 1}, {12, 5, 1}};
  stage_time_order(rows);
  std::vector<u8> stages;
  for (const FrameProfileRow& r : rows) stages.push_back(r.stage);
  EXPECT_EQ(stages, (std::vector<u8>{3, 9, 0, 4, 12}));
}

}  // namespace
}  // namespace wq::game
