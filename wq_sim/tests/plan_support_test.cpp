// The mode plan's push towards its points: the hostility test, the scored
// attack options and the choice among them.
#include "wq_sim/bots/plan_support.h"

#include <gtest/gtest.h>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;

TEST(PlanSupport, WhomARealmMayAttack) {
  struct Case {
    const char* name;
    u16 target;
    void (*change)(Match&);
    bool may;
  };
  const Case cases[] = {
      {"a neighbour", 2, [](Match&) {}, true},
      {"Nobody", 0, [](Match&) {}, false},
      {"itself", 1, [](Match&) {}, false},
      {"an ally", 2, [](Match& m) { m.diplomacy->alliances.push_back(Alliance{.until = 100'000, .a = 2, .b = 1}); }, false},
      {"a teammate", 2,
       [](Match& m) {
         for (u16 r : {1, 2}) {
           m.players[r].in_team = true;
           m.players[r].team = 4;
         }
       },
       false},
      {"a player in its grace", 2,
       [](Match& m) {
         m.settings.early_grace_ticks = 100;
         m.players[2].entered_at = 50;
         m.tick = 149;
       },
       false},
      {"a player past its grace", 2,
       [](Match& m) {
         m.settings.early_grace_ticks = 100;
         m.players[2].entered_at = 50;
         m.tick = 150;
       },
       true},
      {"the focus of an air peace", 2,
       [](Match& m) {
         m.settings.strategy_for = {{"R1", Strategy::AirPeace}};
         m.players[1].air_focus = 2;
       },
       false},
  };
  for (const Case& c : cases) {
    Match m = drawn_realms({"aabb"}, 2);
    c.change(m);
    EXPECT_EQ(may_attack(m, 1, c.target), c.may) << c.name;
  }
}

TEST(PlanSupport, OptionsScoreHowMuchNearerTheNeighboursLandLies) {
  // a stands between b and c; the point lies to the east.
  Match m = drawn_realms({"bbbaaaccc", "bbbaaaccc", "bbbaaaccc"}, 3);
  const PlanPoint east[] = {{8, 1}};
  // a's own: its border's centre (4, 1), 16 from the point; c's tile (6, 1) lies 4 from it.
  EXPECT_EQ(plan_attack_options(m, 1, land_neighbours(m, 1), east),
            (std::vector<AttackOption>{{at(m, 6, 1), 3, 0.75}}));
  // A point on the centre of a's border: nothing to gain.
  const PlanPoint home[] = {{4, 1}};
  EXPECT_TRUE(plan_attack_options(m, 1, land_neighbours(m, 1), home).empty());
  // A point straight south: b and c score alike, in the order the neighbours are listed.
  const PlanPoint south[] = {{4, 20}};
  const std::vector<AttackOption> even = plan_attack_options(m, 1, land_neighbours(m, 1), south);
  ASSERT_EQ(even.size(), 2u);
  EXPECT_EQ(even[0].score, even[1].score);
  const std::vector<LandNeighbour> listed = land_neighbours(m, 1);
  EXPECT_EQ(even[0].realm, listed[0].owner);
  // No points: no options.
  EXPECT_TRUE(plan_attack_options(m, 1, land_neighbours(m, 1), {}).empty());
}

TEST(PlanSupport, TheTargetChoiceIsTheBestOptionTheFirstOnEqualScores) {
  Match m = drawn_realms({"bbbaaaccc", "bbbaaaccc", "bbbaaaccc"}, 3);
  const PlanPoint east[] = {{8, 1}};
  EXPECT_EQ(plan_target_choice(m, 1, east), (std::pair<u16, u32>{3, at(m, 6, 1)}));
  // South-east: both neighbours gain, c more.
  const PlanPoint south_east[] = {{8, 20}};
  const std::vector<AttackOption> both = plan_attack_options(m, 1, land_neighbours(m, 1), south_east);
  ASSERT_EQ(both.size(), 2u);
  ASSERT_NE(both[0].score, both[1].score);
  EXPECT_EQ(plan_target_choice(m, 1, south_east), (std::pair<u16, u32>{3, at(m, 6, 2)}));
  // Straight south: b and c score alike and the first neighbour listed wins.
  const PlanPoint south[] = {{4, 20}};
  const std::vector<AttackOption> even = plan_attack_options(m, 1, land_neighbours(m, 1), south);
  ASSERT_EQ(even.size(), 2u);
  EXPECT_EQ(plan_target_choice(m, 1, south), (std::pair<u16, u32>{even[0].realm, even[0].contact}));
  // Nothing to gain, no points, or the easiest difficulty: no choice.
  const PlanPoint home[] = {{4, 1}};
  EXPECT_FALSE(plan_target_choice(m, 1, home));
  EXPECT_FALSE(plan_target_choice(m, 1, {}));
  m.settings.difficulty = Difficulty::Easy;
  EXPECT_FALSE(plan_target_choice(m, 1, east));
}

}  // namespace
}  // namespace wq::sim
