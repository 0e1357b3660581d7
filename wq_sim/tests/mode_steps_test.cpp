// The mode steps of a nation's plan: doomsday's push and clock, the Whiteout
// storm's inward push and eye, the tour's race and hold, and the humans' side.
#include "wq_sim/bots/mode_steps.h"

#include <gtest/gtest.h>

#include "drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;

std::vector<NeighbourEntry> neighbours_of(const Match& m, u16 realm) { return land_neighbours(m, realm); }

ModePlan plan_of(const Match& m, u16 realm, void (*step)(const Match&, u16, const std::vector<NeighbourEntry>&, ModePlan&)) {
  ModePlan plan;
  step(m, realm, neighbours_of(m, realm), plan);
  return plan;
}

TEST(ModeSteps, DoomsdayPushesOnTheLeaderAndGangsUpLate) {
  // Realm 1 leads with 12 tiles; 2 and 3 border it, 3 borders 2.
  Match m = drawn_realms({"aaaabbcc", "aaaabbcc", "aaaa...."}, 3);
  m.settings.mode = Mode::Doomsday;
  m.settings.match_ticks = 6000;
  struct Case {
    u32 tick;
    u16 realm;
    f64 weight_on_1;       // 0: none
    usize ranked_entries;  // attack ratio entries for realms ranked above
    bool endgame;
    bool no_targets;
  };
  const Case cases[] = {
      {100, 2, (12.0 / 24 - 4.0 / 24) * 6.0, 0, false, false},
      {100, 1, 0.0, 0, false, false},   // the leader itself
      {4200, 3, 0.0, 1, false, false},  // 1800 left: 2 ranks above 3 and borders it (1 does not border 3)
      {4199, 3, 0.0, 0, false, false},
      {5400, 2, (12.0 / 24 - 4.0 / 24) * 6.0, 1, true, false},
      {5700, 2, (12.0 / 24 - 4.0 / 24) * 6.0, 1, true, true},
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    const ModePlan plan = plan_of(m, c.realm, doomsday_step);
    EXPECT_TRUE(plan.doomsday_plan);
    f64 w = 0.0;
    for (const auto& [r, v] : plan.war_weights) w += r == 1 ? v : 0.0;
    EXPECT_NEAR(w, c.weight_on_1, 1e-9) << c.tick << " " << c.realm;
    EXPECT_EQ(plan.attack_ratios.size(), c.ranked_entries) << c.tick << " " << c.realm;
    EXPECT_EQ(plan.doom_endgame, c.endgame) << c.tick;
    EXPECT_EQ(plan.only_targets.has_value(), c.no_targets) << c.tick;
  }
  m.tick = 5700;
  m.winner = 1;
  EXPECT_FALSE(plan_of(m, 2, doomsday_step).doom_endgame);
}

TEST(ModeSteps, TheStormPushesANationInwardAndOntoTheEye) {
  // The eye at the right; realm 2 stands between realm 1 and it.
  const std::vector<std::string> rows = {"aaabbb....", "aaabbb....", "aaabbb...."};
  Match m = drawn_realms(rows, 2);
  m.settings.mode = Mode::Whiteout;
  EXPECT_FALSE(plan_of(m, 1, whiteout_step).whiteout_plan);  // no storm
  m.settings.starts = Starts{};
  m.settings.starts->objective = Position{9, 1};
  m.settings.starts->ring_r = 10;
  m.tick = 600;
  ModePlan plan = plan_of(m, 1, whiteout_step);
  EXPECT_TRUE(plan.whiteout_plan);
  ASSERT_EQ(plan.war_weights.size(), 1u);
  EXPECT_EQ(plan.war_weights[0].first, 2);
  EXPECT_EQ(plan.odds_factors, (std::vector<RealmFigure>{{2, 0.7}}));
  // Realm 2 stands closer: no push for it against 1.
  EXPECT_TRUE(plan_of(m, 2, whiteout_step).war_weights.empty());
  // From tick 5400 the eye's holders are the targets.
  tile_owner_change(m, at(m, 9, 1), 2);
  m.tick = 5400;
  plan = plan_of(m, 1, whiteout_step);
  EXPECT_NE(std::find(plan.need_factors.begin(), plan.need_factors.end(), RealmFigure{2, 0.0}), plan.need_factors.end());
  EXPECT_FALSE(plan.only_targets);
}

TEST(ModeSteps, TheTourRacesForTheZoneAndHoldsIt) {
  Match m = drawn_realms({"aa......bb", "aa......bb", ".........."}, 2);
  m.settings.mode = Mode::TourDeSuisse;
  m.settings.starts = Starts{};
  m.settings.starts->stages = {Stage{"Bern", 4, 1, 1}};
  // Outside the race window the strike is cleared.
  m.tick = 100;
  ModePlan plan;
  plan.strike = PlanStrike{1, 0, 0.5};
  tour_step(m, 1, neighbours_of(m, 1), plan);
  EXPECT_FALSE(plan.strike);
  // In it, the free tile nearest the zone beside the border.
  m.tick = 800;
  plan = plan_of(m, 1, tour_step);
  ASSERT_TRUE(plan.strike);
  EXPECT_EQ(plan.strike->tile, at(m, 2, 1));
  EXPECT_EQ(plan.strike->owner, 0);
  EXPECT_EQ(plan.strike->ratio, 0.35);
  // Holding the zone: posts offered around it.
  for (u32 x = 3; x <= 5; ++x) tile_owner_change(m, at(m, x, 1), 1);
  plan = plan_of(m, 1, tour_step);
  EXPECT_TRUE(plan.post_tiles.has_value());
  EXPECT_FALSE(plan.troop_ratio);
  m.winner = 2;
  plan = plan_of(m, 1, tour_step);
  EXPECT_FALSE(plan.post_tiles);
}

TEST(ModeSteps, PostSpotsKeepClearOfBuildings) {
  Match m = drawn_realms({"aaaaaaa", "aaaaaaa", "aaaaaaa"}, 1);
  auto spots = post_spots(m, 1, 3, 1, 2);
  ASSERT_TRUE(spots);
  EXPECT_EQ(spots->front(), at(m, 2, 0));  // row-major within the radius
  testing::put_unit(m, 1, UnitKind::City, at(m, 3, 1), UnitData::Structure{});
  spots = post_spots(m, 1, 3, 1, 2);
  EXPECT_FALSE(spots);  // every tile within 2 lies within 4 of the City
  testing::put_unit(m, 1, UnitKind::DefensePost, at(m, 0, 0), UnitData::Structure{});
  EXPECT_FALSE(post_spots(m, 1, 0, 0, 6));
}

}  // namespace
}  // namespace wq::sim
