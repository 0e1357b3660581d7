// The report lists: their orders with their ties, their entries, and the lists
// the closing summary and the tallies take from the match.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "wq_report/report.h"
#include "wq_report/report_lists.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/research.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::report {
namespace {

using namespace testing;

TEST(ReportOrders, EveryOrderKeepsTiesInTheCallersOrder) {
  std::vector<TroopTrainLine> groups{{1.0, 1, true, 2, 0.0}, {2.0, 1, false, 2, 0.0}, {3.0, 1, false, 0, 0.0},
                                      {4.0, 1, false, 2, 0.0}};
  order_troop_train_groups(groups);
  EXPECT_EQ(groups[0].troops_sum, 3.0);  // no culture first
  EXPECT_EQ(groups[1].troops_sum, 2.0);  // of one culture, without heritage first, in their order
  EXPECT_EQ(groups[2].troops_sum, 4.0);
  EXPECT_EQ(groups[3].troops_sum, 1.0);

  std::vector<AirStationPair> pairs{{3, 1, 5}, {2, 4, 5}, {2, 3, 5}, {1, 1, 9}};
  order_air_on_station(pairs);
  EXPECT_EQ(pairs, (std::vector<AirStationPair>{{1, 1, 9}, {2, 3, 5}, {2, 4, 5}, {3, 1, 5}}));

  std::vector<NeighbourTarget> targets{{0.0, 4, 1}, {-0.0, 5, 2}, {10.0, 1, 3}, {0.0, 2, 4}};
  order_neighbour_targets(targets);
  EXPECT_EQ(targets[0].realm, 5);  // -0 before +0
  EXPECT_EQ(targets[1].realm, 2);  // equal troops by realm
  EXPECT_EQ(targets[2].realm, 4);
  EXPECT_EQ(targets[3].realm, 1);

  std::vector<HudScriptEntry> script{{20, "x"}, {10, "retaliate"}, {10, "ring Attack"}};
  order_hud_script(script);
  EXPECT_EQ(script, (std::vector<HudScriptEntry>{{10, "retaliate"}, {10, "ring Attack"}, {20, "x"}}));

  std::vector<Pocket> pockets;
  for (u32 i = 0; i < 7; ++i) keep_largest_encirclements(pockets, {50, i, 1, 2, 0});
  ASSERT_EQ(pockets.size(), 6u);
  EXPECT_EQ(pockets.back().tick, 5u);  // the seventh only tied the sixth
  keep_largest_encirclements(pockets, {51, 7, 1, 2, 0});
  EXPECT_EQ(pockets.front().tick, 7u);
  EXPECT_EQ(pockets.back().tick, 4u);

  std::vector<f64> samples{3, 1, 2};
  sort_samples(samples);
  EXPECT_EQ(samples, (std::vector<f64>{1, 2, 3}));
  std::vector<f64> many;
  for (int i = 24; i > 0; --i) many.push_back(i);
  sort_samples(many);
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end()));

  std::vector<TroopTrainLine> none;
  order_troop_train_groups(none);
  EXPECT_TRUE(none.empty());
}

TEST(ReportOrders, RealmSnapshotByIdAfterTheSkippedRecords) {
  Match m = small_match(3);
  m.players[2].kind = sim::RealmKind::Nation;
  m.players[2].culture = sim::Culture::Greece;
  const std::map<u16, RealmSnapshotEntry> snapshot = realm_snapshot(m, 1);
  ASSERT_EQ(snapshot.size(), 3u);
  EXPECT_EQ(snapshot.at(2), (RealmSnapshotEntry{4, 2}));
  EXPECT_TRUE(realm_snapshot(small_match(0), 1).empty());
}

TEST(ReportEntries, EntriesOfTheReportsLists) {
  Match m = small_match(3);
  const std::vector<AirStationPair> pairs{{1, 2, 7}, {3, 1, 4}};
  EXPECT_EQ(air_station_entry(pairs, 1, m), (std::vector<std::string>{"R1 over R2 7"}));
  EXPECT_EQ(air_station_text(pairs, m), "R1 over R2 7, R3 over R1 4");
  EXPECT_EQ(air_station_text({}, m), "");

  const std::vector<SavingGoal> goals{{2, sim::UnitKind::MissileSilo, 1'234'567.0}, {3, sim::UnitKind::City, 999.6}};
  EXPECT_EQ(saving_goal_entry(goals, 8, m), (std::vector<std::string>{"R2 Missile Silo (1.23M)", "R3 City (1000)"}));

  const std::vector<MirvRain> rains{{StandingTier::Middle, 0.0, 0.0, 4, 1, 3, 1},
                                    {StandingTier::Leader, 10'000.0, 2'500.0, 2, 0, 2, 3}};
  EXPECT_EQ(mirv_rain_entry(rains, m),
            (std::vector<std::string>{"R1 (middle half) 4 placed, 1 stopped, 3 burst on it: 0 of 0 troops (0%)",
                                      "R3 (leader) 2 placed, 0 stopped, 2 burst on it: 2.5K of 10.0K troops (25%)"}));

  PickTally picks;
  picks[static_cast<u8>(sim::PickKind::Shelter)] = {2, 0};
  picks[static_cast<u8>(sim::PickKind::Bastion)] = {1, 1};
  EXPECT_EQ(pick_tally_entries(picks), (std::vector<std::string>{"Bastion 1 (1 reserved)", "Shelter 2"}));
  EXPECT_EQ(pick_count_lines(picks), pick_tally_entries(picks));
  EXPECT_EQ(pick_line_text(255, {3, 0}), "? 3");  // a byte that names no path
  EXPECT_TRUE(pick_tally_entries({}).empty());
}

TEST(ReportEntries, MatchSidesAndTheRealmsOnNoSide) {
  Match m = small_match(5);
  m.players[4].kind = sim::RealmKind::Nation;
  m.players[5].kind = sim::RealmKind::Nation;
  m.players[3].kind = sim::RealmKind::Tribe;
  m.players[5].outsider = true;
  for (u16 r = 1; r <= 5; ++r) m.players[r].tiles = 10u * r;
  struct Case {
    const char* name;
    bool vs_ai;
    u8 teams;
    std::vector<u8> team_of;
    std::vector<Side> sides;
    std::vector<u16> unsided;
  };
  const Case cases[] = {
      {"a free-for-all", false, 0, {}, {}, {1, 2, 3, 4, 5}},
      {"humans vs AI", true, 0, {}, {{true, 0, 10}, {true, 1, 0}, {false, 4, 40}}, {2, 3, 5}},
      {"two teams dealt round-robin", false, 2, {}, {{true, 0, 10}, {true, 1, 0}}, {2, 3, 4, 5}},
      {"two teams dealt by a list", false, 2, {0}, {{true, 0, 10}, {true, 1, 0}, {false, 4, 40}}, {2, 3, 5}},
  };
  for (const Case& c : cases) {
    m.settings.vs_ai = c.vs_ai;
    m.settings.teams = c.teams;
    m.settings.team_of = c.team_of;
    for (u16 r = 1; r <= 5; ++r) m.players[r].in_team = false;
    if (c.vs_ai || c.teams != 0) {
      m.players[1].in_team = true;
      m.players[1].team = 0;
    }
    EXPECT_EQ(match_sides(m), c.sides) << c.name;
    EXPECT_EQ(unsided_realms(m), c.unsided) << c.name;
  }
  EXPECT_EQ(team_members(m, 0), (std::vector<u16>{1}));
  EXPECT_TRUE(team_members(m, 3).empty());
}

TEST(ReportCollections, NearestFrontDistanceWithinThirtyTiles) {
  struct Case {
    const char* name;
    u32 fx, fy;
    bool finished;
    std::optional<i64> distance;
  };
  const Case cases[] = {
      {"30 tiles in a straight line", 50, 80, false, 900},
      {"(21, 22) away is past 30", 71, 72, false, std::nullopt},
      {"nearby", 53, 54, false, 25},
      {"a finished attack", 53, 54, true, std::nullopt},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    sim::AttackState a = running_attack(1, 1, 2);
    a.finished = c.finished;
    a.front.insert(tile_xy(m, c.fx, c.fy));
    m.attacks.push_back(a);
    EXPECT_EQ(nearest_front_distance(m, 2, tile_xy(m, 50, 50)), c.distance) << c.name;
    EXPECT_EQ(nearest_front_distance(m, 3, tile_xy(m, 50, 50)), std::nullopt) << c.name;
  }
}

TEST(ReportCollections, RunningFrontCentresAndTheOpponentsNearATile) {
  Match m = small_match(4);
  const auto attack = [&](u32 id, u16 attacker, u16 target, f64 troops, bool finished, u32 x, u32 y) {
    sim::AttackState a = running_attack(id, attacker, target, troops);
    a.finished = finished;
    a.front.insert(tile_xy(m, x, y));
    m.attacks.push_back(a);
  };
  attack(1, 1, 2, 100.0, false, 10, 20);  // near, realm 1 attacks
  attack(2, 3, 1, 100.0, false, 12, 22);  // near, realm 1 attacked
  attack(3, 1, 2, 100.0, false, 11, 21);  // the same foe again: kept
  attack(4, 1, 4, 100.0, true, 10, 20);   // finished
  attack(5, 1, 0, 100.0, false, 10, 20);  // on Nobody
  attack(6, 1, 4, 100.0, false, 80, 80);  // too far
  attack(7, 2, 3, 0.5, false, 10, 20);    // under one troop: no centre listed
  EXPECT_EQ(opponents_near(m, 1, tile_xy(m, 10, 21)), (std::vector<u16>{2, 3, 2}));
  EXPECT_TRUE(opponents_near(m, 4, tile_xy(m, 10, 21)).empty());
  // The front of attack 1 at (10, 20): 30 tiles down counts, (21, 22) away does not.
  EXPECT_TRUE(front_near_tile(m, m.attacks[0], tile_xy(m, 10, 50)));
  EXPECT_FALSE(front_near_tile(m, m.attacks[0], tile_xy(m, 31, 42)));

  const std::vector<FrontCentreEntry> centres = running_front_centres(m);
  ASSERT_EQ(centres.size(), 4u);
  EXPECT_EQ(centres[0], (FrontCentreEntry{1, 2, 10.5, 20.5}));
  EXPECT_EQ(centres[1], (FrontCentreEntry{3, 1, 12.5, 22.5}));
  EXPECT_EQ(centres[3], (FrontCentreEntry{1, 4, 80.5, 80.5}));
  m.attacks.push_back(running_attack(8, 1, 2));  // no front tile: no centre
  EXPECT_EQ(running_front_centres(m).size(), 4u);

  place(m, UnitKind::Fortress, 2, 40);
  place(m, UnitKind::Fortress, 1, 41, sim::UnitData::Structure{}, false);  // a wreck
  place(m, UnitKind::City, 1, 42);
  place(m, UnitKind::Fortress, 1, 43);
  EXPECT_EQ(fortress_sites(m), (std::vector<std::pair<u16, u32>>{{2, 40}, {1, 43}}));
}

TEST(ReportCollections, NukeBlastsInEventOrder) {
  const std::vector<Event> events{ev::NukeExploded{.tile = 7, .radius = 12}, ev::MirvSplit{.tile = 3},
                                  ev::NukeExploded{.tile = 2, .radius = 0}};
  EXPECT_EQ(nuke_blasts(events), (std::vector<NukeBlast>{{7, 12.0}, {2, 0.0}}));
  EXPECT_TRUE(nuke_blasts({}).empty());
}

TEST(ReportCollections, DueEntriesMissingKeysAndTextPairs) {
  const std::map<u16, u32> due{{4, 90}, {1, 99}, {2, 100}, {3, 101}};
  struct Case {
    u32 now;
    std::vector<std::pair<u16, u32>> want;
  };
  const Case cases[] = {{100, {{1, 99}, {4, 90}}},  // key order, not tick order; 100 is not earlier than 100
                        {90, {}},
                        {102, {{1, 99}, {2, 100}, {3, 101}, {4, 90}}}};
  for (const Case& c : cases) EXPECT_EQ(due_entries(due, c.now), c.want) << c.now;
  EXPECT_TRUE(due_entries({}, 5).empty());

  const std::map<u32, int> first{{9, 0}, {2, 0}, {5, 0}};
  EXPECT_EQ(keys_missing_from(first, std::map<u32, std::string>{{5, "x"}, {7, "y"}}), (std::vector<u32>{2, 9}));
  EXPECT_EQ(keys_missing_from(first, std::map<u32, int>{}), (std::vector<u32>{2, 5, 9}));
  EXPECT_TRUE(keys_missing_from(std::map<u32, int>{}, first).empty());

  const std::vector<std::string> texts{"b", "a"};
  using Mark = std::pair<u64, u64>;
  EXPECT_EQ(pair_each_with(std::span<const std::string>(texts), Mark{7, 8}),
            (std::vector<std::pair<std::string, Mark>>{{"b", {7, 8}}, {"a", {7, 8}}}));
}

TEST(ReportCollections, CandidatesNearestThePreferredFirst) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  struct Case {
    const char* what;
    std::vector<f32> candidates;
    f32 preferred;
    std::vector<f32> want;
  };
  const Case cases[] = {
      {"nearest first", {10, 4, 6, 5.5f}, 5, {5.5f, 4, 6, 10}},  // 4 and 6 tie at 1: their order kept
      {"ties keep their order", {7, 3, 3, 7}, 5, {7, 3, 3, 7}},
      {"one", {2}, 9, {2}},
      {"none", {}, 1, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(order_candidates(c.candidates, c.preferred), c.want) << c.what;
  const std::vector<f32> with_nan = order_candidates({nan, 8, 6}, 5);
  ASSERT_EQ(with_nan.size(), 3u);
  EXPECT_EQ(with_nan[0], 6);
  EXPECT_EQ(with_nan[1], 8);
  EXPECT_TRUE(std::isnan(with_nan[2])) << "a candidate at no distance goes last";
}

TEST(ReportRunHelpers, RealmNamesKeepTheListsOrder) {
  const Match m = small_match(3);
  EXPECT_EQ(realm_names(std::vector<u16>{3, 1, 3, 7}, m), (std::vector<std::string>{"R3", "R1", "R3", "?"}));
  EXPECT_TRUE(realm_names(std::vector<u16>{}, m).empty());
}

TEST(ReportRunHelpers, RealmPairNamesSkipTheEmptyEntries) {
  const Match m = small_match(3);
  const std::vector<std::optional<std::pair<u16, u16>>> pairs{std::pair<u16, u16>{2, 1}, std::nullopt,
                                                              std::pair<u16, u16>{3, 9}};
  EXPECT_EQ(realm_pair_names(pairs, m), (std::vector<std::string>{"R2 (R1)", "R3 (?)"}));
  const std::vector<std::optional<std::pair<u16, u16>>> empty{std::nullopt};
  EXPECT_TRUE(realm_pair_names(empty, m).empty());
}

TEST(ReportRunHelpers, BreachOrdersInForceBeforeTheirEndWithAReadyHull) {
  Match m = small_match(3, 100);
  const u32 ready = sim::testing::put_wanderburg(m, 1, tile_xy(m, 10, 10));
  const u32 stunned = sim::testing::put_wanderburg(m, 2, tile_xy(m, 20, 10));
  m.units[stunned].data.get_if<sim::UnitData::Fortress>()->stunned_until = 150;
  const u32 wreck = sim::testing::put_wanderburg(m, 3, tile_xy(m, 30, 10));
  m.units[wreck].alive = false;
  struct Case {
    const char* what;
    sim::Breach breach;
    bool kept;
  };
  const Case cases[] = {
      {"in force", {.unit = ready, .ends = 101, .realm = 1, .victim = 2, .tiles = {5, 6}}, true},
      {"ends this tick", {.unit = ready, .ends = 100, .realm = 1, .victim = 3}, false},
      {"its hull stunned", {.unit = stunned, .ends = 200, .realm = 2, .victim = 1}, false},
      {"its hull wrecked", {.unit = wreck, .ends = 200, .realm = 3, .victim = 1}, false},
      {"another realm's hull", {.unit = ready, .ends = 200, .realm = 2, .victim = 3}, false},
      {"no such unit", {.unit = 999, .ends = 200, .realm = 1, .victim = 2}, false},
  };
  for (const Case& c : cases) {
    m.space->breaches = {c.breach};
    const std::vector<sim::Breach> kept = fortress_orders_in_force(m);
    EXPECT_EQ(kept.size(), c.kept ? 1u : 0u) << c.what;
    if (c.kept && !kept.empty()) {
      EXPECT_EQ(kept.front(), c.breach) << "a copy with its tiles: " << c.what;
    }
  }
}

TEST(ReportRunHelpers, ALogFileEndsWithOneLineBreak) {
  EXPECT_EQ(with_line_break("1 ab\n2 cd"), "1 ab\n2 cd\n");
  EXPECT_EQ(with_line_break(""), "\n");
}

TEST(ReportRunHelpers, SeatOrdersAreAppendedInOrder) {
  std::vector<sim::Intent> orders{{1, sim::Action{sim::actions::AskForAllies{}}}};
  append_seat_orders(orders, {}, 2);
  EXPECT_EQ(orders.size(), 1u);
  append_seat_orders(orders, {sim::Action{sim::actions::AskForAllies{}}, sim::Action{sim::actions::AskForAllies{}}}, 2);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[2].player, 2);
}

TEST(ReportEntries, HeritageCensusPerCulture) {
  Match m = small_match(4);
  const u32 heritage = 1u << static_cast<u32>(sim::TechId::Heritage);
  m.players[1].culture = sim::Culture::Egypt;
  m.players[2].culture = sim::Culture::Egypt;
  m.players[3].culture = sim::Culture::NorthKorea;
  m.players[4].culture = sim::Culture::Poland;
  for (u16 r = 1; r <= 4; ++r) m.realm_rules[r].research = heritage;
  m.players[2].alive = false;  // a dead realm never counts
  EXPECT_EQ(heritage_census(m, sim::TechId::Heritage),
            (std::vector<std::string>{"Pharaoh's Works 1", "Alpine Engineering 0", "Hussar Tradition 1",
                                      "Shipwrights of Salamis 0", "Strategic Air Command 0", "Juche Rocketry 1"}));
}

TEST(UnitsLabel, UnitsAliveAndTheQueuesOfADrivenSeat) {
  Match m = small_match(2);
  place(m, sim::UnitKind::City, 1, 5);
  place(m, sim::UnitKind::City, 1, 6, sim::UnitData::Structure{}, false);
  EXPECT_EQ(units_label(m, std::nullopt), "units 2 (1 alive)");
  const std::vector<QueueSize> queues{{"feed", 3}, {"world queue", 0}, {"sound playing", 2}};
  EXPECT_EQ(units_label(m, std::span<const QueueSize>(queues)), "units 2 (1 alive) feed 3, sound playing 2");
  const std::vector<QueueSize> empty{{"feed", 0}};
  EXPECT_EQ(units_label(m, std::span<const QueueSize>(empty)), "units 2 (1 alive)");
}

TEST(TileCoordinateTexts, TheTilesAfterTheSkippedOnes) {
  const std::array<u32, 4> tiles{0, 7, 23, 41};
  EXPECT_EQ(tile_coordinate_texts(tiles, 1, 10), (std::vector<std::string>{"(7, 0)", "(3, 2)", "(1, 4)"}))
      << "the first one skipped";
  EXPECT_TRUE(tile_coordinate_texts(tiles, 4, 10).empty());
  EXPECT_TRUE(tile_coordinate_texts(tiles, 9, 10).empty());
}

TEST(CensusPairLines, ByTheFirstTextThenTheSecond) {
  const std::map<std::pair<std::string, std::string>, u32> census{{{"b", "x"}, 1}, {{"a", "z"}, 2}, {{"a", "y y"}, 30}};
  EXPECT_EQ(census_pair_lines(census), (std::vector<std::string>{"a \"y y\" 30", "a \"z\" 2", "b \"x\" 1"}));
  EXPECT_TRUE(census_pair_lines({}).empty());
}

}  // namespace
}  // namespace wq::report
