#include "wq_sim/game/gate.h"

#include <gtest/gtest.h>

#include "wq_sim/game/step.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::hand_built_match;
using testing::refusals;

// Three seated humans, a tribe (realm 4) and a realm that is not seated (5),
// behind a gate with the rules (or an untimed one).
Match gated(std::optional<GateRules> rules, bool cultures) {
  Match m = hand_built_match(20, 12, 5);
  m.players[4].kind = RealmKind::Tribe;
  m.players[5].seated = false;
  m.settings.start_gate = rules;
  m.settings.cultures = cultures;
  m.settings.seed = 99;
  m.gate.emplace();
  return m;
}

std::vector<GatePhase> phases(const Match& m) {
  std::vector<GatePhase> out;
  for (const auto& e : events_of<events::StartGate>(m)) out.push_back(e.phase);
  return out;
}

Intent loaded(u16 realm) { return {realm, Action::Loaded{}}; }
Intent choose(u16 realm, Culture c) { return {realm, Action::ChooseCulture{c}}; }

TEST(StartGate, GatheringWaitsForEveryHumanOrItsLength) {
  Match m = gated(GateRules{3, 10, 2}, false);
  step_match(m, std::vector{loaded(1), loaded(4), loaded(5)});  // the tribe and the unseated one count for nothing
  EXPECT_TRUE(m.gate);
  EXPECT_EQ(m.gate->loaded, (std::set<u16>{1}));
  EXPECT_TRUE(gate_has_loaded(m, 1));
  EXPECT_FALSE(gate_has_loaded(m, 2));
  EXPECT_EQ(start_gate_remaining(m), 2u);
  // The last two arrive in one step: the gate opens in that step (no cultures).
  step_match(m, std::vector{loaded(2), loaded(3), loaded(2)});
  EXPECT_FALSE(m.gate);
  EXPECT_EQ(phases(m), std::vector{GatePhase::Done});
  EXPECT_EQ(m.tick, 0u);
  EXPECT_EQ(m.gate_turns, 2u);
  step_match(m, {});
  EXPECT_EQ(m.tick, 1u);
  EXPECT_EQ(m.tick + m.gate_turns, 3u);

  // Nobody loads: the gather length runs out.
  Match late = gated(GateRules{3, 10, 2}, false);
  for (int i = 0; i < 2; ++i) step_match(late, {});
  EXPECT_TRUE(late.gate);
  step_match(late, {});
  EXPECT_FALSE(late.gate);
  EXPECT_EQ(late.gate_turns, 3u);
}

TEST(StartGate, CulturesAreChosenRefusedOrDealt) {
  Match m = gated(GateRules{1, 5, 2}, true);
  // Chosen while gathering: ignored without a word.
  step_match(m, std::vector{choose(1, Culture::Poland)});
  EXPECT_EQ(phases(m), std::vector{GatePhase::Culture});
  EXPECT_EQ(m.players[1].culture, Culture::None);
  EXPECT_TRUE(refusals(m).empty());

  step_match(m, std::vector{choose(1, Culture::Poland), choose(1, Culture::Greece), choose(2, Culture::None),
                            choose(4, Culture::Egypt)});
  EXPECT_EQ(m.players[1].culture, Culture::Poland);
  EXPECT_EQ(m.players[4].culture, Culture::None);
  EXPECT_EQ(refusals(m), (std::vector<std::string_view>{"your culture is already chosen", "choose one of the cultures"}));
  EXPECT_EQ(start_gate_remaining(m), 4u);

  for (int i = 0; i < 3; ++i) step_match(m, {});
  EXPECT_TRUE(phases(m).empty());
  step_match(m, {});  // the fifth step of the phase deals the missing ones
  EXPECT_EQ(phases(m), std::vector{GatePhase::Reveal});
  const std::vector<std::pair<u16, u8>> dealt{{2, static_cast<u8>(dealt_culture(99, 2))},
                                              {3, static_cast<u8>(dealt_culture(99, 3))}};
  EXPECT_EQ(m.gate->dealt, dealt);
  EXPECT_EQ(m.players[2].culture, dealt_culture(99, 2));
  EXPECT_EQ(m.players[1].culture, Culture::Poland);
  step_match(m, {});
  EXPECT_TRUE(m.gate);
  step_match(m, {});
  EXPECT_EQ(phases(m), std::vector{GatePhase::Done});
  EXPECT_FALSE(m.gate);

  // Without cultures a choice is refused in the culture phase; an untimed gate
  // passes one phase per step.
  Match off = gated(std::nullopt, false);
  off.gate->phase = 1;
  step_match(off, std::vector{choose(3, Culture::Usa)});
  EXPECT_EQ(refusals(off), std::vector<std::string_view>{"cultures are off in this match"});
  EXPECT_EQ(phases(off), std::vector{GatePhase::Reveal});
  step_match(off, {});
  EXPECT_EQ(phases(off), std::vector{GatePhase::Done});
}

TEST(StartGate, DealtCulturesDependOnSeedAndRealmOnly) {
  std::set<Culture> seen;
  for (u16 realm = 1; realm < 40; ++realm) {
    const Culture c = dealt_culture(1234, realm);
    EXPECT_NE(c, Culture::None);
    EXPECT_EQ(c, dealt_culture(1234, realm));
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 6u);
}

TEST(StartGate, QueriesWithoutAGate) {
  Match m = gated(GateRules{5, 5, 5}, false);
  m.players[2].alive = false;
  EXPECT_EQ(human_realms(m), (std::vector<u16>{1, 2, 3}));
  m.gate->elapsed = 9;  // overshot
  EXPECT_EQ(start_gate_remaining(m), 0u);
  m.gate.reset();
  EXPECT_EQ(start_gate_remaining(m), 0u);
  EXPECT_FALSE(gate_has_loaded(m, 1));
  end_start_gate(m);
  EXPECT_EQ(phases(m), std::vector{GatePhase::Done});
  // A ratio slider moves behind the gate.
  Match r = gated(GateRules{5, 5, 5}, false);
  step_match(r, std::vector{Intent{1, Action::SetAttackRatio{0.5}}});
  EXPECT_DOUBLE_EQ(r.players[1].attack_ratio, 0.5);
}

}  // namespace
}  // namespace wq::sim
