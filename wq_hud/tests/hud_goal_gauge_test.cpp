// The goal gauge of every mode over hand-built matches: the texts, the fill and
// the alert of the land, Doomsday, Whiteout, Pass, Neighbours and start gauges,
// and the order of the side tallies.

#include "wq_hud/gauges/goal_gauge.h"
#include "wq_hud/orders/list_orders.h"

#include <gtest/gtest.h>

#include "wq_sim/game/match.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::hud {
namespace {

// Two realms on a 10 x 10 island map; realm 1 holds `own` tiles, realm 2 `other`.
sim::Match two_realms(sim::Mode mode, u32 own, u32 other) {
  sim::Match m = sim::testing::hand_built_match(10, 10, 2);
  m.settings.mode = mode;
  m.players[1].name = "Bern";
  m.players[2].name = "Zug";
  u32 t = 0;
  for (u32 i = 0; i < own; ++i) sim::testing::give_tile(m, t++, 1);
  for (u32 i = 0; i < other; ++i) sim::testing::give_tile(m, t++, 2);
  return m;
}

f32 share_of(const sim::Match& m, u32 tiles) { return static_cast<f32>(tiles * 100.0 / m.map->land_tiles); }

TEST(GoalGauge, LandGaugeTargets) {
  sim::Match m = two_realms(sim::Mode::Classic, 0, 0);
  const u32 land = m.map->land_tiles;
  ASSERT_GE(land, 20u);
  const struct {
    f64 target;
    f64 own_percent;  // of the land, reached by tiles
    const char* figure;
    const char* summary;
  } cases[] = {
      {80, 0, "0.0% of 80%", "LAND · you 0.0% · 80% wins"},
      {101, 0, "0.0%", "LAND · you 0.0%"},  // no land win: one figure
      {0, 0, "0.0% of 0%", "LAND · you 0.0% · 0% wins"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    m.settings.win_percent = c.target;
    const GoalGauge g = goal_gauge(m, 1);
    EXPECT_EQ(g.label, "LAND");
    EXPECT_EQ(g.figure, c.figure);
    EXPECT_EQ(g.summary, c.summary);
    EXPECT_EQ(g.compact, "LAND 0.0%");
    EXPECT_EQ(g.fill, 0);
    EXPECT_FALSE(g.alert);
  }
  // Past its target the fill is not clamped: 90% of an 80% target is 1.125.
  sim::Match big = two_realms(sim::Mode::Classic, 0, 0);
  big.settings.win_percent = 80;
  const u32 tiles = static_cast<u32>(std::lround(big.map->land_tiles * 0.9));
  for (u32 t = 0; t < tiles; ++t) sim::testing::give_tile(big, t, 1);
  const GoalGauge g = land_gauge(big, 1);
  EXPECT_NEAR(g.fill, (tiles * 100.0 / big.map->land_tiles) / 80.0, 1e-6);
  EXPECT_GT(g.fill, 1.0f);
}

TEST(GoalGauge, DoomsdayClockAndLaunchWindow) {
  sim::Match m = two_realms(sim::Mode::Doomsday, 3, 5);
  m.settings.match_ticks = 18000;
  struct Case {
    u32 tick;
    u16 realm;
    const char* figure;
    const char* compact;
    bool alert;
  };
  const std::string zug = fmt::format("Zug {:.0f}%", share_of(m, 5)), bern = fmt::format("you {:.0f}%", share_of(m, 3));
  const Case cases[] = {
      // 151 ticks left: the window is still open; realm 1 is second.
      {18000 - 151, 1, "", "BELL 0:16 · you 2nd", true},
      {18000 - 150, 1, "LAUNCH WINDOW CLOSED", "BELL 0:15 · you 2nd", true},
      // The leader itself, the window open: no alert.
      {17000, 2, "", "BELL 1:40 · you 1st", false},
      // A spectator: no side of its own, placed after everyone.
      {17000, 0, "", "BELL 1:40 · you 3rd", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tick);
    m.tick = c.tick;
    const GoalGauge g = goal_gauge(m, c.realm);
    EXPECT_EQ(g.label, "BIGGEST");
    if (*c.figure) {
      EXPECT_EQ(g.figure, c.figure);
    }
    EXPECT_EQ(g.compact, c.compact);
    EXPECT_EQ(g.alert, c.alert);
  }
  m.tick = 17000;
  EXPECT_EQ(goal_gauge(m, 1).figure, bern + " · " + zug + " · 1:40 left");
  EXPECT_EQ(goal_gauge(m, 1).summary, "BIGGEST AT 30:00 · " + bern + " · " + zug + " · 1:40 left");
  EXPECT_NEAR(goal_gauge(m, 1).fill, 3.0 / 5.0, 1e-6);
  EXPECT_EQ(goal_gauge(m, 2).fill, 1.0f);
}

TEST(GoalGauge, DoomsdayTeamsNameTheirColours) {
  sim::Match m = sim::testing::hand_built_match(10, 10, 5);
  m.settings.mode = sim::Mode::Doomsday;
  m.settings.teams = 5;
  m.settings.match_ticks = 18000;
  // Realm r sits on team r - 1; team 4 (the fifth) leads.
  for (u16 r = 1; r <= 5; ++r) {
    m.players[r].in_team = true;
    m.players[r].team = static_cast<u8>(r - 1);
  }
  u32 t = 0;
  for (u16 r = 1; r <= 5; ++r)
    for (u32 i = 0; i < r; ++i) sim::testing::give_tile(m, t++, r);
  const GoalGauge g = goal_gauge(m, 1);
  EXPECT_NE(g.figure.find(fmt::format("Purple {:.0f}%", share_of(m, 5))), std::string::npos) << g.figure;
  EXPECT_EQ(g.compact, "BELL 30:00 · team 5th");
  EXPECT_TRUE(g.alert);
  EXPECT_EQ(goal_gauge(m, 5).compact, "BELL 30:00 · team 1st");
  EXPECT_NE(goal_gauge(m, 5).figure.find("your team"), std::string::npos);
}

TEST(GoalGauge, WhiteoutRingsBellAndEnd) {
  sim::Match m = two_realms(sim::Mode::Whiteout, 3, 3);
  m.settings.starts = sim::Starts{};
  m.settings.starts->objective = sim::Position{5, 5};
  m.settings.starts->ring_r = 5;
  m.settings.match_ticks = 6000;
  m.tick = 1000;
  GoalGauge g = goal_gauge(m, 1);
  EXPECT_EQ(g.label, "SNOW");
  EXPECT_EQ(g.figure, "IN 0:20 · 8 RINGS LEFT · 2 ALIVE");
  EXPECT_EQ(g.summary, "SNOW IN 0:20 · 8 RINGS LEFT · 2 ALIVE");
  EXPECT_EQ(g.compact, "SNOW 0:20 · 2 alive");
  EXPECT_NEAR(g.fill, 200.0 / 600.0, 1e-6);
  // Realm 1's tiles start in the map's corner, outside the next ring.
  EXPECT_TRUE(g.alert);
  // From tick 5400 the ring clock gives way to the match clock.
  m.tick = 5400;
  g = goal_gauge(m, 1);
  EXPECT_EQ(g.figure, "BELL 1:00 · 2 ALIVE");
  EXPECT_EQ(g.summary, "LAST CIRCLE · BELL 1:00 · 2 ALIVE");
  EXPECT_EQ(g.compact, "BELL 1:00 · 2 alive");
  EXPECT_NEAR(g.fill, 600.0 / 6000.0, 1e-6);
  EXPECT_FALSE(g.alert);
  m.winner = 2;
  g = goal_gauge(m, 1);
  EXPECT_EQ(g.figure, "2 ALIVE");
  EXPECT_EQ(g.summary, "SNOW · 2 ALIVE");
  EXPECT_EQ(g.compact, "SNOW · 2 alive");
  EXPECT_EQ(g.fill, 0);
  // Without a storm: the land gauge.
  m.settings.starts->ring_r = 0;
  EXPECT_EQ(goal_gauge(m, 1).label, "LAND");
}

TEST(GoalGauge, ThePassWardensAndTheLateClock) {
  sim::Match m = two_realms(sim::Mode::CaptureTheFlag, 3, 3);
  m.settings.match_ticks = 18000;
  m.flag = sim::FlagState{.held = {{1, 650}, {2, 2000}}, .tile = 0, .wardens = 0};
  m.tick = 1000;
  GoalGauge g = goal_gauge(m, 1);
  EXPECT_EQ(g.label, "THE PASS");
  EXPECT_EQ(g.figure, "Zug 3:20 · you 1:05 · 5:00 wins");
  EXPECT_EQ(g.summary, "THE PASS · Zug 3:20 · you 1:05 · 5:00 wins");
  EXPECT_EQ(g.compact, "PASS · you 1:05/5:00");
  EXPECT_NEAR(g.fill, 650.0 / 3000.0, 1e-6);
  // 25 minutes into a 30-minute clock the bell replaces the target.
  m.tick = 15000;
  EXPECT_EQ(goal_gauge(m, 1).figure, "Zug 3:20 · you 1:05 · BELL 5:00");
  m.tick = 14990;
  EXPECT_EQ(goal_gauge(m, 1).figure, "Zug 3:20 · you 1:05 · 5:00 wins");
  // The Wardens hold the flag tile.
  m.players[2].name = "Wardens";
  m.flag->wardens = 2;
  m.tile_owner[0] = 2;
  g = goal_gauge(m, 1);
  EXPECT_EQ(g.figure, "Wardens");
  EXPECT_EQ(g.summary, "THE PASS · Wardens");
  EXPECT_EQ(g.compact, "PASS · you 1:05/5:00");
}

TEST(GoalGauge, NeighboursCountDownThenTheBell) {
  sim::Match m = two_realms(sim::Mode::Neighbours, 3, 5);
  m.settings.match_ticks = 12000;
  // An outsider still to come, at tick 3000.
  m.players.push_back(sim::Realm{.id = 3, .name = "Austria", .kind = sim::RealmKind::Nation, .outsider = true});
  m.modes->outsider_state.push_back(sim::LiveOutsider{.realm = 3, .arrival_tick = 3000});
  m.tick = 1800;
  GoalGauge g = goal_gauge(m, 1);
  EXPECT_EQ(g.label, "ARRIVE");
  EXPECT_EQ(g.figure, fmt::format("2:00 · you {:.0f}% (2nd)", share_of(m, 3)));
  EXPECT_EQ(g.summary, fmt::format("NEIGHBOURS ARRIVE 2:00 · you {:.0f}% (2nd)", share_of(m, 3)));
  EXPECT_EQ(g.compact, "ARRIVE 2:00 · 2nd");
  EXPECT_NEAR(g.fill, 1200.0 / 3000.0, 1e-6);
  // Once every outsider came: the bell, measured against 6000 ticks.
  m.players[3].seated = m.players[3].alive = true;
  m.tick = 9000;
  g = goal_gauge(m, 1);
  EXPECT_EQ(g.label, "BELL");
  EXPECT_EQ(g.compact, "BELL 5:00 · 2nd");
  EXPECT_NEAR(g.fill, 3000.0 / 6000.0, 1e-6);
  // A spectator has no standing.
  EXPECT_EQ(goal_gauge(m, 0).figure, "5:00");
}

TEST(GoalGauge, YourStartWhileStartsAreDealt) {
  for (const sim::Mode mode : {sim::Mode::Classic, sim::Mode::Doomsday, sim::Mode::CaptureTheFlag}) {
    sim::Match m = two_realms(mode, 0, 0);
    m.spawn_phase = true;
    m.settings.spawn_phase_ticks = 100;
    m.tick = 25;
    m.settings.starts = sim::Starts{};
    m.settings.starts->points = {{2, 2, "Appenzell Innerrhoden"}, {7, 7, "Zug"}};
    const std::optional<GoalGauge> g = start_gauge(m, 1);
    if (!g) continue;  // the deal may hand realm 1 no point of the list
    EXPECT_EQ(goal_gauge(m, 1), *g);
    EXPECT_EQ(g->label, "YOUR START");
    EXPECT_EQ(g->summary, "Your start: " + (g->figure.size() > 12 ? std::string("Appenzell I…") : g->figure));
    EXPECT_EQ(g->fill, 0.25f);
    EXPECT_FALSE(g->alert);
  }
}

TEST(GoalGauge, SideTallyOrderAndSiegeLine) {
  using game::SideTally;
  std::vector<SideTally> sides = {{SideTally::Kind::Solo, 0, 9, 40},
                                  {SideTally::Kind::Team, 1, 0, 40},
                                  {SideTally::Kind::Solo, 0, 4, 40},
                                  {SideTally::Kind::Team, 0, 0, 10},
                                  {SideTally::Kind::Team, 0, 0, 50}};
  side_tally_order(sides);
  EXPECT_EQ(sides[0].land, 50u);
  EXPECT_EQ(sides[1].kind, SideTally::Kind::Team);  // equal land: a team first
  EXPECT_EQ(sides[2].realm, 4u);                     // then the lower realm id
  EXPECT_EQ(sides[3].realm, 9u);
  EXPECT_EQ(siege_line(2.46f, 12), "SIEGE 2.5:1 · 0:12");
  EXPECT_EQ(siege_line(99.94f, 0), "SIEGE 99.9:1 · 0:00");
  EXPECT_EQ(siege_line(99.95f, 0), "SIEGE 99+:1 · 0:00");
}

}  // namespace
}  // namespace wq::hud
