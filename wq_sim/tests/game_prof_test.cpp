// The tick profile: the switch, the per-tick records and the report's format.
// Stage times are handed in directly so that the report's figures are known.

#include <string>

#include <gtest/gtest.h>

#include "wq_sim/game/step.h"
#include "wq_sim/prof.h"

namespace wq::sim {
namespace {

// Each test starts and ends with the profile off and empty.
class TickProfileTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }
  void TearDown() override { reset(); }
  static void reset() {
    set_tick_profile(true);
    (void)tick_profile_report();
    set_tick_profile(false);
  }
};

TEST_F(TickProfileTest, OffGivesNothing) {
  end_tick_profile(1, 5'000'000);
  EXPECT_EQ(tick_profile_report(), "");
  set_tick_profile(true);
  EXPECT_EQ(tick_profile_report(), "");  // nothing was recorded while it was off
  ProfScope inert = prof_scope(TickStage::Economy);
  set_tick_profile(false);
  EXPECT_TRUE(inert.started());
  ProfScope off = prof_scope(TickStage::Economy);
  EXPECT_FALSE(off.started());
}

TEST_F(TickProfileTest, ReportOfTwoTicks) {
  set_tick_profile(true);
  detail::prof_stage_add(static_cast<u8>(TickStage::Attacks), 3'000'000);
  detail::prof_stage_add(static_cast<u8>(TickStage::TribesTurns), 1'000'000);
  detail::prof_stage_add(static_cast<u8>(TickStage::Attacks), 1'000'000);
  end_tick_profile(10, 8'000'000);
  detail::prof_stage_add(static_cast<u8>(TickStage::TribesTurns), 2'500'000);
  detail::prof_stage_add(static_cast<u8>(TickStage::Blockades), 1'500'000);
  end_tick_profile(11, 6'000'000);

  const std::string want =
      "rules by stage, 2 ticks: 7.000 ms a tick, the dearest 8.0 ms (tick 10)\n"
      "stage                    total ms   ms/tick    max ms      %    dearest\n"
      "attacks                       4.0     2.000      4.00  28.6%       4.00\n"
      "tribes' turns                 3.5     1.750      2.50  25.0%       1.00\n"
      "  of it: blockades            1.5     0.750      1.50  10.7%       0.00\n";
  EXPECT_EQ(tick_profile_report(), want);
  EXPECT_EQ(tick_profile_report(), "");  // the first report reset the profile
}

TEST_F(TickProfileTest, SingleTickAndEqualTotalsKeepStageOrder) {
  set_tick_profile(true);
  detail::prof_stage_add(static_cast<u8>(TickStage::Trenches), 250'000);
  detail::prof_stage_add(static_cast<u8>(TickStage::Naval), 250'000);
  end_tick_profile(3, 1'000'000);
  const std::string want =
      "rules by stage, 1 ticks: 1.000 ms a tick, the dearest 1.0 ms (tick 3)\n"
      "stage                    total ms   ms/tick    max ms      %    dearest\n"
      "naval                         0.2     0.250      0.25  25.0%       0.25\n"
      "trenches                      0.2     0.250      0.25  25.0%       0.25\n";
  EXPECT_EQ(tick_profile_report(), want);
}

TEST_F(TickProfileTest, EquallySlowTicksKeepTheEarlier) {
  set_tick_profile(true);
  detail::prof_stage_add(static_cast<u8>(TickStage::Economy), 100);
  end_tick_profile(4, 2'000'000);
  detail::prof_stage_add(static_cast<u8>(TickStage::Economy), 900);
  end_tick_profile(5, 2'000'000);
  const std::string report = tick_profile_report();
  EXPECT_NE(report.find("(tick 4)\n"), std::string::npos) << report;
}

TEST_F(TickProfileTest, ScopesMadeWhileOffAddNothing) {
  ProfScope early = prof_scope(TickStage::Research);  // the switch comes on mid-tick
  set_tick_profile(true);
  ProfScope late = prof_scope(TickStage::Picks);
  prof_scope_end(early);
  prof_scope_end(late);
  end_tick_profile(1, 1'000'000'000);
  const std::string report = tick_profile_report();
  EXPECT_EQ(report.find("research"), std::string::npos) << report;
  EXPECT_NE(report.find("rules by stage, 1 ticks:"), std::string::npos) << report;
}

TEST_F(TickProfileTest, TheStepsCloseOfATickIsTheProfilesOwn) {
  prof_tick_done(7, 3'000'000);  // off: nothing kept
  set_tick_profile(true);
  detail::prof_stage_add(static_cast<u8>(TickStage::Economy), 1'000'000);
  prof_tick_done(8, 3'000'000);
  const std::string report = tick_profile_report();
  EXPECT_NE(report.find("rules by stage, 1 ticks: 3.000 ms a tick, the dearest 3.0 ms (tick 8)\n"), std::string::npos)
      << report;
}

TEST(TickStageNames, AsTheReportShowsThem) {
  EXPECT_EQ(tick_stage_name(TickStage::TribesTurns), "tribes' turns");
  EXPECT_EQ(tick_stage_name(TickStage::WaterRoutes), "water routes (any)");
  EXPECT_EQ(tick_stage_name(TickStage::WarshipAims), "  of it: warship aims");
  EXPECT_EQ(tick_stage_name(TickStage::IntentsCompaction), "intents, compaction");
}

TEST(TickProfileDeathTest, StageIdOutOfRange) {
  set_tick_profile(true);
  EXPECT_DEATH(detail::prof_stage_add(33, 1), "tick stage id out of range");
  set_tick_profile(false);
}

}  // namespace
}  // namespace wq::sim
