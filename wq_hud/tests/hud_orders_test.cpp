// The fixed orders of the lists: their keys, their directions, how their float
// keys compare and what stays in build order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>

#include "wq_game/texts/teamsides.h"
#include "wq_hud/feed/chronicle.h"
#include "wq_hud/orders/list_orders.h"
#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/panels/help_lists.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

TEST(ListOrders, FrontsByDistanceKeepTiesInListOrderBothWays) {
  const std::vector<FrontEntry> built{{4, 3, 0}, {7, 0, 3}, {2, 1, 0}, {9, 10, 0}};  // 4 and 7 tie
  std::vector<FrontEntry> near = built;
  fronts_nearest_first(near, 0, 0);
  EXPECT_EQ(near, (std::vector<FrontEntry>{{2, 1, 0}, {4, 3, 0}, {7, 0, 3}, {9, 10, 0}}));
  std::vector<FrontEntry> far = built;
  fronts_farthest_first(far, 0, 0);
  EXPECT_EQ(far, (std::vector<FrontEntry>{{9, 10, 0}, {4, 3, 0}, {7, 0, 3}, {2, 1, 0}})) << "the tie is not reversed";
}

// A front's key is built from tile coordinates: one without an order stops
// the run instead of sorting as if it tied.
TEST(ListOrdersDeathTest, AFrontKeyWithoutAnOrderStops) {
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  std::vector<FrontEntry> fronts{{1, 0, 0}, {2, nan, 0}};
  EXPECT_DEATH(fronts_nearest_first(fronts, 0, 0), "sort key without an order");
  EXPECT_DEATH(fronts_farthest_first(fronts, 0, 0), "sort key without an order");
}

TEST(ListOrders, PickSpots) {
  struct Case {
    std::string_view name;
    std::vector<u32> tiles;
    u32 given;
    std::vector<u32> order;
  } cases[] = {
      // A map 10 wide, the point at tile 0's centre.
      {"nearest first", {22, 1, 11}, 99, {1, 11, 22}},
      {"the given tile first even when farthest", {1, 99, 11}, 99, {99, 1, 11}},
      {"equal distance by lower tile", {10, 1}, 99, {1, 10}},
  };
  for (Case c : cases) {
    pick_spot_order(c.tiles, c.given, 0.5f, 0.5f, 10);
    EXPECT_EQ(c.tiles, c.order) << c.name;
  }
}

TEST(ListOrders, TilesAroundACentreByGridDistanceThenTile) {
  // A map 10 wide around tile 55 (x 5, y 5), the list built in a mixed order.
  std::vector<u32> tiles{66, 65, 44, 56, 55, 46, 54, 64, 45};
  tiles_around_order(tiles, 55, 10);
  EXPECT_EQ(tiles, (std::vector<u32>{55, 45, 54, 56, 65, 44, 46, 64, 66}));
  std::vector<u32> one{7};
  tiles_around_order(one, 55, 10);
  EXPECT_EQ(one, std::vector<u32>{7});
}

TEST(ListOrders, WanderburgThreats) {
  std::vector<WanderburgThreatEntry> threats{{.charging = 1, .ready = 1, .ticks = 5, .unit = 1},
                                   {.ticks = 10, .unit = 2},
                                   {.marching = 1, .ticks = 90, .unit = 3},
                                   {.ticks = 3, .unit = 4},
                                   {.ready = 1, .ticks = 0, .unit = 5},
                                   {.ticks = 3, .unit = 6}};
  wanderburg_threat_order(threats);
  std::vector<u32> units;
  for (const WanderburgThreatEntry& t : threats) units.push_back(t.unit);
  EXPECT_EQ(units, (std::vector<u32>{3, 1, 5, 4, 6, 2}));
}

TEST(ListOrders, StrikesAndConquerors) {
  std::vector<StrikeEntry> strikes{{30, 1}, {5, 2}, {30, 3}};
  satellite_strike_order(strikes);
  EXPECT_EQ(strikes, (std::vector<StrikeEntry>{{5, 2}, {30, 1}, {30, 3}}));

  std::vector<ConquerorTally> tally{{"Uri", 3, 2}, {"Bern", 1, 1}, {"Zug", 2, 2}};
  conqueror_tally_order(tally);
  EXPECT_EQ(tally[0].name, "Zug") << "equal counts: the lower realm id is named";
  EXPECT_EQ(tally[2].name, "Bern");
}

TEST(ListOrders, SamplesAndTheirFigures) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN(), inf = std::numeric_limits<f32>::infinity();
  std::vector<f32> times{3, nan, inf, -0.0f, 0.0f, 1};
  frame_times_ascending(times);
  EXPECT_TRUE(std::signbit(times[0]) && times[0] == 0) << "-0 before +0";
  EXPECT_FALSE(std::signbit(times[1]));
  EXPECT_EQ(times[4], inf);
  EXPECT_TRUE(std::isnan(times[5])) << "a positive NaN after +infinity";

  EXPECT_EQ(minute_figures({}), std::nullopt);
  EXPECT_EQ(minute_figures({16.5f}), (MinuteFigures{16.5f, 16.5f, 16.5f}));
  std::vector<f32> twenty;
  for (int i = 20; i >= 1; --i) twenty.push_back(static_cast<f32>(i));
  EXPECT_EQ(minute_figures(twenty), (MinuteFigures{10, 19, 20})) << "indices 9 and 18";
}

// ---- the screens' lists

TEST(ScreenOrders, TheHeaviestFourAttackersByRealm) {
  struct Case {
    std::string_view name;
    std::vector<std::pair<u16, f64>> attacks;  // attacker, troops: all on realm 1
    std::vector<u16> kept;
  } cases[] = {
      {"four", {{5, 10}, {3, 40}, {2, 20}, {4, 30}}, {2, 3, 4, 5}},
      {"five: the lightest goes", {{5, 10}, {3, 40}, {2, 20}, {4, 30}, {6, 50}}, {2, 3, 4, 6}},
      {"a tie at the cut: the lower realm stays", {{5, 10}, {3, 40}, {2, 20}, {4, 30}, {6, 10}}, {2, 3, 4, 5}},
      {"one realm's attacks summed", {{5, 10}, {3, 40}, {2, 20}, {4, 30}, {5, 25}}, {2, 3, 4, 5}},
  };
  for (const Case& c : cases) {
    sim::Match m = sim::testing::arms_match(40, 10, 6);
    for (const auto& [attacker, troops] : c.attacks) {
      sim::AttackState a;
      a.attacker = attacker;
      a.target = 1;
      a.troops = troops;
      m.attacks.push_back(a);
    }
    EXPECT_EQ(attackers_summary(m, 1), c.kept) << c.name;
  }
}

TEST(ScreenOrders, StandingsAndTeams) {
  sim::Match m = test_support::three_named_realms();  // 10,000 tiles each
  m.players[3].tiles = 12000;
  EXPECT_EQ(standings_with_outsiders(m, std::vector<u16>{1, 2, 3}), (std::vector<u16>{3, 1, 2}));
  EXPECT_EQ(team_sorted_realms(m, {2, 1, 3}), (std::vector<u16>{2, 1, 3})) << "no teams: the list as it is";

  m.settings.vs_ai = true;
  m.players[1].in_team = m.players[2].in_team = true;
  m.players[1].team = m.players[2].team = 1;
  m.players[1].tiles = 5000;
  EXPECT_EQ(team_sorted_realms(m, {3, 1, 2}), (std::vector<u16>{2, 1, 3})) << "the team's share over Uri's, then own land";
}

TEST(ScreenOrders, TheStandingsTakeInTheOutsidersWithLand) {
  struct Case {
    const char* what;
    bool seated, alive;
    u32 tiles;
    std::vector<u16> rows;
  };
  // Bern 10,000 tiles, Zug and Uri 9,000 each; the outsider is realm 4.
  const Case cases[] = {
      {"an outsider with land ranks by it", true, true, 9500, {1, 4, 2, 3}},
      {"equal land: the lower realm first", true, true, 9000, {1, 2, 3, 4}},
      {"an outsider without land stays out", true, true, 0, {1, 2, 3}},
      {"a fallen outsider stays out", true, false, 500, {1, 2, 3}},
      {"an unseated outsider stays out", false, true, 500, {1, 2, 3}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.players[2].tiles = m.players[3].tiles = 9000;
    sim::Realm outsider = m.players[3];
    outsider.id = 4;
    outsider.outsider = true;
    outsider.seated = c.seated;
    outsider.alive = c.alive;
    outsider.tiles = c.tiles;
    m.players.push_back(outsider);
    EXPECT_EQ(standings_with_outsiders(m, std::vector<u16>{3, 2, 1}), c.rows) << c.what;
  }
}

TEST(ScreenOrders, TheTeamPlateOrder) {
  struct Seat {
    u32 tiles;
    std::optional<u8> team;
  };
  struct Case {
    const char* name;
    u8 teams;
    bool vs_ai;
    std::array<Seat, 3> seats;
    std::vector<u16> order;
  };
  const Case cases[] = {
      {"one team's members by their own land", 2, false, {{{100, 0}, {300, 0}, {100, 1}}}, {2, 1, 3}},
      {"one team's members of equal land by id", 2, false, {{{200, 0}, {200, 0}, {100, 1}}}, {1, 2, 3}},
      {"equal teams: the lower team number first", 2, false, {{{200, 1}, {200, 0}, {0, {}}}}, {2, 1, 3}},
      {"a realm without a team before a team of its share", 2, false, {{{300, 0}, {0, 1}, {300, {}}}}, {3, 1, 2}},
      {"the bigger team before a bigger realm", 2, false, {{{250, 1}, {250, 1}, {400, 0}}}, {1, 2, 3}},
      {"a team with no side entry scores nothing", 2, false, {{{900, 5}, {10, 0}, {20, {}}}}, {3, 2, 1}},
      {"against the AI", 0, true, {{{100, 0}, {100, 1}, {150, 1}}}, {3, 2, 1}},
      {"no sides: own land, then id", 0, false, {{{100, 0}, {100, 1}, {200, {}}}}, {3, 1, 2}},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_named_realms();
    m.settings.teams = c.teams;
    m.settings.vs_ai = c.vs_ai;
    for (u16 id = 1; id <= 3; ++id) {
      const Seat& seat = c.seats[id - 1];
      m.players[id].tiles = seat.tiles;
      m.players[id].in_team = seat.team.has_value();
      m.players[id].team = seat.team.value_or(0);
    }
    if (c.teams == 0 && !c.vs_ai) {
      EXPECT_EQ(team_sorted_realms(m, {2, 3, 1}), (std::vector<u16>{2, 3, 1})) << c.name << ": the list as it is";
    } else {
      EXPECT_EQ(team_sorted_realms(m, {2, 3, 1}), c.order) << c.name;
    }
    // The comparison itself, with the tally it takes and with one handed in.
    std::vector<u16> ids{2, 3, 1};
    std::stable_sort(ids.begin(), ids.end(), [&](u16 a, u16 b) { return team_plate_before(m, a, b); });
    EXPECT_EQ(ids, c.order) << c.name;
    const std::vector<game::SideTally> sides = game::side_standings(m);
    for (u16 a = 1; a <= 3; ++a)
      for (u16 b = 1; b <= 3; ++b)
        EXPECT_EQ(team_plate_before(m, sides, a, b), team_plate_before(m, a, b)) << c.name << " " << a << " " << b;
    for (u16 id = 1; id <= 3; ++id) EXPECT_FALSE(team_plate_before(m, id, id)) << c.name << ": never before itself";
  }
}

TEST(ScreenOrders, TheStagesStripAndTheChronicle) {
  using sim::Side;
  std::vector<std::pair<Side, u32>> sides{{Side{sim::SideSolo{2}}, 1}, {Side{sim::SideSolo{1}}, 1},
                                          {Side{sim::SideTeam{2}}, 1}, {Side{sim::SideSolo{3}}, 2}};
  stages_strip_order(sides);
  EXPECT_EQ(sides, (std::vector<std::pair<Side, u32>>{{Side{sim::SideSolo{3}}, 2}, {Side{sim::SideTeam{2}}, 1},
                                                      {Side{sim::SideSolo{1}}, 1}, {Side{sim::SideSolo{2}}, 1}}));
  std::vector<ChronicleEntry> chronicle;
  for (u32 i = 0; i < 7; ++i) record_chronicle_moment(chronicle, 100 - i, "m" + std::to_string(i), i % 3, 1);
  std::vector<u32> ticks;
  for (const ChronicleEntry& c : chronicle_top_five(chronicle)) ticks.push_back(c.tick);
  EXPECT_EQ(ticks, (std::vector<u32>{94, 95, 96, 98, 99})) << "the five weightiest in the order they happened";
}

}  // namespace
}  // namespace wq::hud
