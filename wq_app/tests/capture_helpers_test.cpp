// The capture run's small questions: the live attack to follow and the largest
// research factor.
#include <gtest/gtest.h>

#include <vector>

#include "wq_app/captures/capture_helpers.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::app {
namespace {

sim::Match match_with_realms(u16 count) {
  sim::Match m;
  for (u16 id = 0; id <= count; ++id) {
    sim::Realm r;
    r.id = id;
    r.seated = r.alive = id != 0;
    m.players.push_back(r);
  }
  return m;
}

sim::AttackState attack(u32 id, u16 attacker, u16 target, f64 troops, bool finished = false) {
  sim::AttackState a;
  a.id = id;
  a.attacker = attacker;
  a.target = target;
  a.troops = troops;
  a.finished = finished;
  return a;
}

TEST(FirstLivePush, TheGivenRealmFirstThenTheStretch) {
  sim::Match m = match_with_realms(4);
  const auto after_nobody = std::span<const sim::Realm>(m.players).subspan(1);
  EXPECT_EQ(first_live_push(m, std::nullopt, after_nobody), std::nullopt);
  m.attacks = {attack(1, 2, 3, 0.5), attack(2, 2, 0, 100.0), attack(3, 3, 1, 5.0, true), attack(4, 4, 2, 1.0),
               attack(5, 3, 4, 9.0)};
  EXPECT_EQ(first_live_push(m, std::nullopt, after_nobody), (std::pair<u16, u32>{3, 5}));
  EXPECT_EQ(first_live_push(m, u16{4}, after_nobody), (std::pair<u16, u32>{4, 4}));
  EXPECT_EQ(first_live_push(m, u16{2}, after_nobody), (std::pair<u16, u32>{3, 5}));
  m.players[3].alive = false;
  EXPECT_EQ(first_live_push(m, std::nullopt, after_nobody), (std::pair<u16, u32>{4, 4}));
}

TEST(LargestResearchFactor, ByProjectAndByte) {
  const std::vector<u8> projects{1, 2, 3, 4, 5, 6};
  EXPECT_EQ(largest_research_factor(projects, 9, {1, 1}), (Fraction{3, 1}));
  EXPECT_EQ(largest_research_factor(projects, 4, {1, 1}), (Fraction{3, 1}));
  EXPECT_EQ(largest_research_factor(projects, 0, {1, 1}), (Fraction{1, 1}));
  EXPECT_EQ(largest_research_factor(std::vector<u8>{4}, 0, {1, 2}), (Fraction{9, 10}));
  EXPECT_EQ(largest_research_factor({}, 9, {7, 2}), (Fraction{7, 2}));
}

}  // namespace
}  // namespace wq::app
