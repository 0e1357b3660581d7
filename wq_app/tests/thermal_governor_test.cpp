// The thermal governor's ladder and its steps down and up, the script's reading
// with its log line, and the dry run that drives the governor with simulated
// frames.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wq_app/window/quality/thermal.h"
#include "wq_app/window/quality/thermal_governor.h"
#include "wq_base/testing/log_capture.h"

namespace wq::app {
namespace {

namespace gd = governor_decision;

std::vector<LadderStep> ladder(std::initializer_list<std::pair<f32, u32>> steps) {
  std::vector<LadderStep> out;
  for (const auto& [s, c] : steps) out.push_back({s, c});
  return out;
}

void expect_ladder(const std::vector<LadderStep>& got, const std::vector<LadderStep>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (usize i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].scale, want[i].scale, 1e-5) << i;
    EXPECT_EQ(got[i].frame_cap, want[i].frame_cap) << i;
  }
}

TEST(ThermalLadder, ScalesDownToTheFloorThenCaps) {
  expect_ladder(build_ladder({1.0f, 0}, 0.4f),
                ladder({{1.0f, 0}, {0.85f, 0}, {0.7f, 0}, {0.55f, 0}, {0.4f, 0}, {0.4f, 45}, {0.4f, 30}}));
  expect_ladder(build_ladder({0.7f, 60}, 0.4f), ladder({{0.7f, 60}, {0.55f, 60}, {0.4f, 60}, {0.4f, 45}, {0.4f, 30}}));
  expect_ladder(build_ladder({0.5f, 30}, 0.4f), ladder({{0.5f, 30}, {0.4f, 30}}));
  expect_ladder(build_ladder({0.4f, 30}, 0.4f), ladder({{0.4f, 30}}));
}

// Half-second steps at a frame rate and a reading, from `from` on; the decisions.
std::vector<GovernorDecision> run(ThermalGovernor& g, f64 from, f64 to, f32 fps, ThermalReading r,
                                  std::optional<FrameTiming> timing = std::nullopt) {
  std::vector<GovernorDecision> out;
  for (f64 t = from + 0.5; t <= to + 1e-9; t += 0.5)
    if (auto d = g.governor_step(t, 0.5, fps, r, timing)) out.push_back(std::move(*d));
  return out;
}

TEST(ThermalGovernor, HeatAndSlowFramesStepDownStallsAndNoiseDoNot) {
  ThermalGovernor g({1.0f, 0}, 0.4f);
  EXPECT_FALSE(g.governor_step(0, 0, 10, {}, std::nullopt)) << "the first call";
  EXPECT_EQ(g.slow_for, 0);
  // Slow for 3.5 s, then a stall: nothing counted.
  EXPECT_TRUE(run(g, 0, 3.5, 40, {}).empty());
  EXPECT_FALSE(g.governor_step(4, 1.5, 40, {}, std::nullopt));
  EXPECT_EQ(g.slow_for, 0);
  // Hot and slow at once: the step is for heat. 2 s of status 2 at 20 fps.
  auto d = run(g, 4, 6, 20, {std::nullopt, 2});
  ASSERT_EQ(d.size(), 1u);
  const auto& down = std::get<gd::Down>(d[0]);
  EXPECT_TRUE(down.hot);
  EXPECT_EQ(describe_decision(d[0]), "governor: down to map at 85%, frame cap 0 (the phone is moderate hot)");
  EXPECT_EQ(g.next_decision_at, 6 + 25) << "status 2 pauses 25 s";
  EXPECT_EQ(g.last_step_hot, true);

  // Headroom: 0.95 is hot, 0.93 is neither hot nor calm.
  ThermalGovernor h({1.0f, 0}, 0.4f);
  d = run(h, 0, 2, 60, {0.95f, 0});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(describe_decision(d[0]), "governor: down to map at 85%, frame cap 0 (the phone is none hot, headroom 0.95)");
  EXPECT_EQ(h.next_decision_at, 27);
  ThermalGovernor c({1.0f, 0}, 0.4f);
  run(c, 0, 1, 60, {0.93f, 0});
  EXPECT_EQ(c.hot_for, 0);
  EXPECT_EQ(c.calm_for, 0);
  run(c, 1, 2, 56, {std::nullopt, 1});
  EXPECT_EQ(c.calm_for, 1) << "light and 93 % of 60 frames is calm";

  // Slow frames alone: 4 s below 85 % of the target, a 6 s pause.
  ThermalGovernor s({0.7f, 60}, 0.4f);
  d = run(s, 0, 4, 46, {});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(describe_decision(d[0]), "governor: down to map at 55%, frame cap 60 (46 frames a second against a cap of 60)");
  EXPECT_FALSE(std::get<gd::Down>(d[0]).hot);
  EXPECT_EQ(s.next_decision_at, 10);
}

TEST(ThermalGovernor, TheLastStepHasNothingLeftOncePerPause) {
  ThermalGovernor g({0.4f, 30}, 0.4f);
  const auto d = run(g, 0, 30, 10, {std::nullopt, 3});
  // Hot from 2 s on: every 10 s (status 3) while the heat lasts.
  ASSERT_EQ(d.size(), 3u);
  for (const GovernorDecision& x : d) EXPECT_TRUE(std::holds_alternative<gd::NothingLeft>(x));
  EXPECT_EQ(describe_decision(d[0]), "governor: nothing left to lower (the phone is severe hot)");
  EXPECT_EQ(g.index, 0u);
  EXPECT_FALSE(g.last_step_hot) << "unchanged";
  EXPECT_TRUE(run(g, 30, 400, 60, {}).empty()) << "a one-step ladder never steps up";
}

TEST(ThermalGovernor, ACalmStepsUpAndAQuickFallDoublesTheCalmNeeded) {
  ThermalGovernor g({1.0f, 0}, 0.4f);
  run(g, 0, 4, 20, {});
  ASSERT_EQ(g.index, 1u);
  // Without any measured frame only the calm counts: 60 s.
  auto d = run(g, 4, 63.5, 60, {});
  EXPECT_TRUE(d.empty());
  d = run(g, 63.5, 64, 60, {});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(describe_decision(d[0]), "governor: up to map at 100%, frame cap 0 (calm for 60 s)");
  EXPECT_TRUE(g.probing);
  // Down again within 150 s of the step up: 120 s of calm now, then 240, 480, 480.
  f64 t = 64;
  for (const f64 want : {120.0, 240.0, 480.0, 480.0}) {
    run(g, t, t + 10, 20, {});
    t += 10;
    EXPECT_EQ(g.calm_needed, want);
    ASSERT_EQ(run(g, t, t + want, 60, {}).size(), 1u);
    t += want;
  }
  // 150 s after the last step up the probation ends.
  run(g, t, t + 150, 60, {});
  EXPECT_FALSE(g.probing);
  EXPECT_EQ(g.calm_needed, 60);
}

TEST(ThermalGovernor, AMeasuredFrameHoldsTheStepUpUntilItFitsAndWarnsOnce) {
  ThermalGovernor g({0.7f, 0}, 0.4f);
  run(g, 0, 4, 20, {});
  ASSERT_EQ(g.index, 1u);
  // At 55 %, 10 ms of GPU is about 16.2 ms at 70 %: more than 13.333333.
  auto d = run(g, 4, 200, 60, {}, FrameTiming{5.0f, 10.0f});
  ASSERT_EQ(d.size(), 1u) << "warned once in the calm stretch";
  EXPECT_EQ(describe_decision(d[0]),
            "governor: calm, but not up to map at 70%, frame cap 0 yet (a frame takes 5.0 ms of processor and 10.0 of "
            "GPU, about 16.2 there, room for 13.3)");
  // A break in the calm allows a new warning; a fitting frame steps up after 5 s of room.
  run(g, 200, 201, 30, {});
  d = run(g, 201, 300, 60, {}, FrameTiming{5.0f, 7.0f});
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(describe_decision(d[0]), "governor: up to map at 70%, frame cap 0 (calm for 60 s, a frame about 11.3 ms there of 16.7)");
}

TEST(ThermalGovernor, ANewStartRebuildsTheLadderOnlyWhenItDiffers) {
  ThermalGovernor g({1.0f, 0}, 0.4f);
  run(g, 0, 4, 20, {});
  g.next_decision_at = 50;
  g.rebuild({1.0f, 0});
  EXPECT_EQ(g.index, 1u);
  g.rebuild({0.7f, 60});
  EXPECT_EQ(g.index, 0u);
  EXPECT_EQ(g.ladder.size(), 5u);
  EXPECT_EQ(g.next_decision_at, 50) << "the pause stays";
  g.rebuild({std::numeric_limits<f32>::quiet_NaN(), 60});
  EXPECT_TRUE(std::isnan(g.ladder[0].scale)) << "not a number always rebuilds";
}

TEST(ThermalScript, ReadsTheLastEntryAndLogsEachNewStatus) {
  wq::test_support::LogCapture log;
  ThermalScript script{*parse_thermal_script("0:0,60:3:0.97,120:1"), std::nullopt};
  struct Case {
    f64 at;
    u8 status;
    std::optional<f32> headroom;
  };
  const Case cases[] = {{0, 0, {}}, {59.9, 0, {}}, {60, 3, 0.97f}, {119, 3, 0.97f}, {120, 1, {}}};
  for (const Case& c : cases) {
    const auto r = thermal_at(script, c.at);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, c.status) << c.at;
    EXPECT_EQ(r->headroom, c.headroom) << c.at;
  }
  const std::string text = log.text();
  EXPECT_NE(text.find("thermal: status 0 (none)\n"), std::string::npos) << text;
  EXPECT_NE(text.find("thermal: status 3 (severe), headroom 0.97"), std::string::npos) << text;
  EXPECT_NE(text.find("thermal: status 1 (light)"), std::string::npos) << text;
  EXPECT_EQ(text.find("thermal: status 3", text.find("thermal: status 3") + 1), std::string::npos) << "once";

  // Before the first entry: none; a new headroom alone writes no line.
  ThermalScript later{*parse_thermal_script("10:2:0.5,20:2:0.9,30:2"), std::nullopt};
  log.clear();
  EXPECT_EQ(thermal_at(later, 5)->status, 0);
  EXPECT_EQ(thermal_at(later, 15)->status, 2);
  thermal_at(later, 25);
  thermal_at(later, 35);
  EXPECT_EQ(log.text().find("thermal: status 2", log.text().find("thermal: status 2") + 1), std::string::npos);
  ThermalScript empty;
  EXPECT_FALSE(thermal_at(empty, 5));
}

TEST(ThermalDryRun, AMidPhoneLowersForItsFramesThenForHeatAndComesBack) {
  const auto calm = dry_run_thermal_script(0.7f, 60, 0.4f, *parse_thermal_script("0:0"), 300, 0.8f);
  EXPECT_EQ(calm.lines,
            (std::vector<std::string>{
                "   4.0 s  governor: down to map at 55%, frame cap 60 (46 frames a second against a cap of 60)",
                "  64.0 s  governor: calm, but not up to map at 70%, frame cap 60 yet (a frame takes 6.0 ms of processor "
                "and 13.3 of GPU, about 21.6 there, room for 13.3)"}));

  const auto hot = dry_run_thermal_script(0.7f, 60, 0.4f, *parse_thermal_script("0:0,60:3:0.97,120:1"), 300, 0.8f);
  std::vector<std::string> heads;
  for (const std::string& l : hot.lines) heads.push_back(l.substr(0, l.find(" (")));
  EXPECT_EQ(heads, (std::vector<std::string>{
                       "   4.0 s  governor: down to map at 55%, frame cap 60",
                       "  61.5 s  governor: down to map at 40%, frame cap 60",
                       "  71.5 s  governor: down to map at 40%, frame cap 45",
                       "  81.5 s  governor: down to map at 40%, frame cap 30",
                       "  91.5 s  governor: nothing left to lower",
                       " 179.5 s  governor: up to map at 40%, frame cap 45",
                       " 239.5 s  governor: up to map at 40%, frame cap 60",
                       " 299.5 s  governor: up to map at 55%, frame cap 60",
                   }));
}

}  // namespace
}  // namespace wq::app
