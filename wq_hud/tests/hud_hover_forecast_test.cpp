// The hover forecast over a foreign tile: troops, the running attack, the
// defender's nearest SAMs and silos, and the losses.
#include "wq_hud/forecast/hover_forecast.h"

#include <gtest/gtest.h>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
using sim::testing::arms_match;
using sim::testing::at;
using sim::testing::put_structure;

struct ForecastStage {
  sim::Match m = arms_match(200, 40, 2);
  std::vector<u32> front{at(m, 50, 10), at(m, 50, 11)};
  u32 attack(f64 troops, bool finished = false) {
    sim::AttackState a;
    a.attacker = 1;
    a.target = 2;
    a.troops = troops;
    a.finished = finished;
    a.id = static_cast<u32>(m.attacks.size()) + 7;
    m.attacks.push_back(a);
    return a.id;
  }
  HoverForecast at_tile(f64 share, bool by_sea = false, bool with_front = true) const {
    return hover_forecast(m, 1, 2, at(m, 60, 10), with_front ? std::span<const u32>(front) : std::span<const u32>{},
                          share, by_sea);
  }
};

TEST(HoverForecast, TroopsAndState) {
  struct Case {
    const char* name;
    std::vector<f64> running;  // troops of unfinished attacks of 1 on 2
    f64 share;
    bool by_sea, front;
    ForecastState state;
    f64 troops, joining;
    bool losses;
  };
  // Realm 1 has 10,000 troops.
  const Case cases[] = {
      {"no running attack", {}, 0.5, false, true, ForecastState::Fresh, 5000, 0, false},
      {"no running attack, no front", {}, 0.5, false, false, ForecastState::NoFront, 5000, 0, false},
      {"by sea", {}, 0.5, true, true, ForecastState::NoFront, 5000, 0, false},
      {"a share of 0 sends nothing", {}, 0.0, false, true, ForecastState::Fresh, 0, 0, false},
      {"a running attack", {3000}, 0.5, false, true, ForecastState::Running, 2000, 3000, true},
      {"a running attack covers more than the order", {8000}, 0.5, false, true, ForecastState::Running, 0, 5000, true},
      {"a running attack, no front", {3000}, 0.5, false, false, ForecastState::NoFront, 5000, 3000, true},
  };
  for (const Case& c : cases) {
    ForecastStage s;
    for (f64 t : c.running) s.attack(t);
    s.attack(9000, true);  // a finished one counts for nothing
    const HoverForecast f = s.at_tile(c.share, c.by_sea, c.front);
    EXPECT_EQ(f.state, c.state) << c.name;
    EXPECT_DOUBLE_EQ(f.troops, c.troops) << c.name;
    EXPECT_DOUBLE_EQ(f.joining_troops, c.joining) << c.name;
    EXPECT_EQ(f.losses_given, c.losses) << c.name;
    EXPECT_EQ(f.air_factor.has_value(), c.losses && c.front && !c.by_sea) << c.name;
    EXPECT_EQ(f.defender_name, "R2") << c.name;
    EXPECT_EQ(f.front_tiles, c.front ? 2u : 0u) << c.name;
  }
}

// Only a plain attack that has taken no tile yet is the running attack; the
// others still count their troops as joined.
TEST(HoverForecast, TheRunningAttackIsPlainAndHasTakenNoTile) {
  struct Case {
    const char* name;
    u32 taken;
    u8 lead;
    ForecastState state;
  };
  const Case cases[] = {
      {"plain, nothing taken", 0, sim::LEAD_PLAIN, ForecastState::Running},
      {"plain, a tile taken", 1, sim::LEAD_PLAIN, ForecastState::Joining},
      {"led by its own Wanderburg", 0, sim::LEAD_OWN, ForecastState::Joining},
      {"a retake", 0, sim::LEAD_RETAKE, ForecastState::Joining},
  };
  for (const Case& c : cases) {
    ForecastStage s;
    s.attack(3000);
    s.m.attacks.back().taken = c.taken;
    s.m.attacks.back().lead = c.lead;
    const HoverForecast f = s.at_tile(0.5);
    EXPECT_EQ(f.state, c.state) << c.name;
    EXPECT_EQ(f.losses_given, c.state == ForecastState::Running) << c.name;
    EXPECT_DOUBLE_EQ(f.running_troops, c.state == ForecastState::Running ? 3000.0 : 0.0) << c.name;
    EXPECT_DOUBLE_EQ(f.joining_troops, 3000) << c.name;
  }
}

TEST(HoverForecast, LossesFollowTheAttacksFactorClamped) {
  struct Case {
    f64 balance;
    f64 losses;
  };
  const Case cases[] = {{0.0, 0.0}, {1.0, -30.0}, {-1.0, 30.0}, {4.0, -30.0}, {-9.0, 30.0}, {0.5, -15.0}};
  for (const Case& c : cases) {
    ForecastStage s;
    const u32 id = s.attack(1000);
    s.m.air->air_balance[id] = c.balance;
    const HoverForecast f = s.at_tile(0.5);
    EXPECT_NEAR(f.losses, c.losses, 1e-9) << c.balance;
    EXPECT_GE(f.losses, -45.0);
    EXPECT_LE(f.losses, 45.0);
    EXPECT_DOUBLE_EQ(f.air_share, -30.0 * std::clamp(c.balance, -1.0, 1.0)) << c.balance;
  }
}

TEST(HoverForecast, NearestThreeSamsStableAndTheirReach) {
  ForecastStage s;
  // The hovered tile is (60, 10). Unit order: far, tie A, tie B, nearest, far.
  put_structure(s.m, 2, UnitKind::SamLauncher, at(s.m, 160, 10), 1);
  put_structure(s.m, 2, UnitKind::SamLauncher, at(s.m, 70, 10), 2);
  put_structure(s.m, 2, UnitKind::SamLauncher, at(s.m, 50, 10), 3);
  put_structure(s.m, 2, UnitKind::SamLauncher, at(s.m, 61, 10), 1);
  put_structure(s.m, 2, UnitKind::SamLauncher, at(s.m, 120, 10), 1);
  put_structure(s.m, 1, UnitKind::SamLauncher, at(s.m, 60, 11), 1);  // the attacker's own
  put_structure(s.m, 2, UnitKind::SamLauncher, at(s.m, 60, 12), 0, 5);  // still being built
  const u32 silo = put_structure(s.m, 2, UnitKind::MissileSilo, at(s.m, 65, 10), 1);
  s.m.ready_rounds[s.m.units[silo].tile] = 4;
  s.m.units[silo].data.get_if<sim::UnitData::Structure>()->cooldown_until = s.m.tick + 30;
  const HoverForecast f = s.at_tile(0.5);
  ASSERT_EQ(f.sams.size(), 3u);
  EXPECT_EQ(f.sams[0], (ForecastSam{1.0, 90.0, 1, 0}));
  EXPECT_EQ(f.sams[1].level, 2u) << "of two at the same distance the earlier unit comes first";
  EXPECT_NEAR(f.sams[1].reach, 101.4, 0.05);
  EXPECT_EQ(f.sams[2].level, 3u);
  EXPECT_DOUBLE_EQ(f.sams[2].reach, 110.0);
  EXPECT_EQ(f.silos, (std::vector<ForecastSilo>{{5.0, 4, 30}}));
}

TEST(HoverForecast, ARadarDoesNotLengthenTheShownReach) {
  ForecastStage s;
  sim::testing::fit(s.m, put_structure(s.m, 2, UnitKind::SamLauncher, at(s.m, 61, 10), 1), sim::PickKind::Radar);
  const HoverForecast f = s.at_tile(0.5);
  ASSERT_EQ(f.sams.size(), 1u);
  EXPECT_DOUBLE_EQ(f.sams[0].reach, 90.0);
}

TEST(HoverForecast, TheWanderburgsSwayEntersTheLosses) {
  struct Case {
    const char* name;
    std::optional<u32> own_x, their_x;  // the column of a ready Wanderburg on row 10
    bool breach, running, front;
    bool given;
    f64 term, losses;
    u32 lead;
  };
  // The hovered tile is (60, 10), an inland tile; the breach ends 50 ticks on.
  const Case cases[] = {
      {"no Wanderburg near", std::nullopt, std::nullopt, false, true, true, false, 0.0, 0.0, 0},
      {"ours within 30", 40, std::nullopt, false, true, true, true, 0.3, -30.0, 40},
      {"theirs within 30", std::nullopt, 80, false, true, true, true, -0.3, 30.0, 0},
      {"ours 31 off", 29, std::nullopt, false, true, true, false, 0.0, 0.0, 0},
      {"both near", 40, 80, false, true, true, true, 0.0, 0.0, 40},
      {"in our breach", 40, std::nullopt, true, true, true, true, 0.3, -30.0, 60},
      {"no running attack still asks", 40, std::nullopt, false, false, true, true, 0.3, 0.0, 40},
      {"no front inland: not asked", 40, std::nullopt, false, true, false, false, 0.0, 0.0, 0},
  };
  for (const Case& c : cases) {
    ForecastStage s;
    std::optional<u32> ours;
    if (c.own_x) ours = sim::testing::put_wanderburg(s.m, 1, at(s.m, *c.own_x, 10));
    if (c.their_x) sim::testing::put_wanderburg(s.m, 2, at(s.m, *c.their_x, 10));
    if (c.breach)
      s.m.space->breaches.push_back(
          sim::Breach{.unit = *ours, .ends = s.m.tick + 50, .realm = 1, .victim = 2, .tiles = {at(s.m, 60, 10)}});
    if (c.running) s.attack(1000);
    const HoverForecast f = s.at_tile(0.5, false, c.front);
    EXPECT_EQ(f.sway_given, c.given) << c.name;
    EXPECT_DOUBLE_EQ(f.sway_term, c.term) << c.name;
    EXPECT_EQ(f.sway_lead, c.lead) << c.name;
    EXPECT_EQ(f.sway_holds, c.breach) << c.name;
    EXPECT_EQ(f.sway_ticks, c.breach ? 50u : 0u) << c.name;
    if (c.running) {
      EXPECT_NEAR(f.losses, c.losses, 1e-9) << c.name;
      EXPECT_NEAR(f.sway_share, -100.0 * c.term, 1e-9) << c.name;
    }
  }
}

}  // namespace
}  // namespace wq::hud
