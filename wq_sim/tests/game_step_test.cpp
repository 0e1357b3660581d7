// The step entry: one tick per call, the tick's events handed back, the tick
// profile fed only while it is on, and equal hash sequences from equal matches.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/step.h"
#include "wq_sim/prof.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

using testing::give_tile;
using testing::hand_built_match;

TEST(StepMatch, RunsOneTickAndHandsBackItsEvents) {
  Match m = hand_built_match(8, 8, 2);
  give_tile(m, 27, 1);
  give_tile(m, 28, 2);
  m.events.push_back(events::GameOver{.winner = 1});
  const std::vector<Intent> intents = {Intent{.player = 1, .action = actions::SetAutoExpand{.on = true}}};
  const std::vector<Event>& out = step_match(m, intents);
  EXPECT_EQ(&out, &m.events);
  EXPECT_TRUE(out.empty());  // the last tick's events are gone
  EXPECT_EQ(m.tick, 1u);
  step_match(m, {});
  EXPECT_EQ(m.tick, 2u);
}

// The road that once stopped the program: cultures on, no named nation, a
// culture chosen in the start phase, and the start phase's end. The chosen
// culture opens with its charges and its item clock; without cultures the
// order is refused.
TEST(StepMatch, AChosenCultureOpensWithTheMatch) {
  Settings s;
  s.seed = 9;
  s.humans = {"You"};
  s.bots = 2;
  s.nations = 0;
  s.spawn_phase_ticks = 3;
  const auto map = std::make_shared<const TileMap>(synthetic_map(120, 90));
  const std::vector<Intent> choose = {Intent{.player = 1, .action = actions::ChooseCulture{.culture = Culture::Egypt}}};
  for (const bool cultures : {true, false}) {
    s.cultures = cultures;
    Result<Match> built = build_match(map, s);
    ASSERT_TRUE(built.has_value()) << built.error().message();
    Match& m = *built;
    const std::vector<Event>& first = step_match(m, choose);
    if (cultures) {
      EXPECT_TRUE(first.empty());
    } else {
      ASSERT_EQ(first.size(), 1u);
      EXPECT_EQ(first[0].get_if<events::Refused>()->reason, "cultures are off in this match");
    }
    while (m.spawn_phase) step_match(m, {});
    EXPECT_EQ(m.players[1].culture, cultures ? Culture::Egypt : Culture::None);
    EXPECT_EQ(m.players[1].culture_value, cultures ? m.tick + 3600 : 0u) << "the next charge";
    EXPECT_TRUE(m.players[2].alive);
  }
}

TEST(StepMatch, EventsAreNotPartOfTheState) {
  Match a = hand_built_match(8, 8, 2);
  Match b = a;
  b.events.push_back(events::GameOver{.winner = 2});
  EXPECT_EQ(match_state_hash(a), match_state_hash(b));
}

TEST(StepMatch, TwoRunsGiveEqualHashSequences) {
  auto run = [] {
    Match m = hand_built_match(33, 20, 3);
    for (u32 t = 0; t < 200; t += 7) give_tile(m, t, static_cast<u16>(1 + t % 3));
    std::vector<u64> hashes;
    for (int k = 0; k < 20; ++k) {
      step_match(m, {});
      hashes.push_back(match_state_hash(m));
    }
    return hashes;
  };
  const std::vector<u64> first = run();
  EXPECT_EQ(first, run());
  EXPECT_NE(first[0], first[1]);  // the tick is part of the state
}

TEST(StepMatch, FeedsTheTickProfileOnlyWhileItIsOn) {
  Match m = hand_built_match(8, 8, 1);
  set_tick_profile(false);
  step_match(m, {});
  set_tick_profile(true);
  EXPECT_EQ(tick_profile_report(), "");  // the tick while off was not counted
  step_match(m, {});
  step_match(m, {});
  const std::string report = tick_profile_report();
  set_tick_profile(false);
  EXPECT_EQ(report.rfind("rules by stage, 2 ticks: ", 0), 0u) << report;
}

}  // namespace
}  // namespace wq::sim
