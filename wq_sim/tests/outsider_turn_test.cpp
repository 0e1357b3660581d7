// The outsiders' turns: whom they border and go for, the troops they spend and
// receive, their attacks, the peace their arrival brings and their boats.
#include "wq_sim/outsiders/outsider_turn.h"

#include <gtest/gtest.h>

#include <bit>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/outsider_log_record.h"
#include "wq_sim/game/scenario_seats.h"
#include "wq_sim/map.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/outsiders/outsider_clock.h"
#include "wq_sim/outsiders/outsider_land.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;

// Realm `outsider` becomes an outsider with a live record that came with
// `arrived_with` troops.
void make_outsider(Match& m, u16 outsider, f64 arrived_with = 0.0) {
  m.players[outsider].outsider = true;
  m.players[outsider].kind = RealmKind::Nation;
  LiveOutsider o;
  o.realm = outsider;
  o.troops_at_arrival = arrived_with;
  m.modes->outsider_state.push_back(o);
}

TEST(OutsiderTargets, NeighboursCountEachBorderTileOnce) {
  // e is the outsider; a touches one of its tiles on two sides; b is a
  // nation; c an outsider too, d not alive.
  Match m = drawn_realms({"aab", "aeb", "ced", "..d"}, 5);
  make_outsider(m, 5);
  m.players[3].outsider = true;
  m.players[4].alive = false;
  m.players[2].kind = RealmKind::Nation;
  const std::vector<NeighbourEntry> list = outsider_neighbour_list(m, 5, {});
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0], (NeighbourEntry{NO_DISTANCE, 1, 1}));
  EXPECT_EQ(list[1], (NeighbourEntry{NO_DISTANCE, 1, 2}));
  EXPECT_EQ(neighbours_list_for(m, 5), (std::vector<std::pair<u16, u32>>{{1, 1}, {2, 1}}));
  EXPECT_TRUE(outsider_neighbour_list(m, 9, {}).empty());
}

TEST(OutsiderTargets, TheChoiceFollowsHumansStrikesDistanceOrStrength) {
  Match m = drawn_realms({"abcde"}, 5);
  make_outsider(m, 5);
  for (u16 id = 1; id <= 3; ++id) m.players[id].kind = RealmKind::Nation;
  m.players[1].troops = 300.0;
  m.players[2].troops = 100.0;
  m.players[3].troops = 100.0;
  const std::vector<NeighbourEntry> nations{{40, 1, 1}, {NO_DISTANCE, 1, 2}, {10, 2, 3}};
  struct Case {
    const char* name;
    std::vector<NeighbourEntry> entries;
    bool human_4;
    bool landed_on_1;
    std::optional<TargetOrder> order;
    std::vector<u16> targets;
  };
  const Case cases[] = {
      {"nobody", {}, false, false, std::nullopt, {}},
      {"a human among nations: the human only", {{40, 1, 1}, {5, 3, 4}}, true, false, TargetOrder::Humans, {4}},
      {"nearest first", nations, false, false, TargetOrder::Nearest, {3, 1, 2}},
      {"no reachable human: weakest, more contacts first",
       {{NO_DISTANCE, 1, 1}, {NO_DISTANCE, 1, 2}, {NO_DISTANCE, 2, 3}}, false, false, TargetOrder::Weakest, {3, 2, 1}},
      {"a landing goes for those it struck first", nations, false, true, TargetOrder::Weakest, {1, 3, 2}},
  };
  for (const Case& c : cases) {
    m.players[4].kind = c.human_4 ? RealmKind::Player : RealmKind::Nation;
    m.settings.outsiders.reset();
    m.modes->outsider_state[0].struck.clear();
    if (c.landed_on_1) {
      m.settings.outsiders = Outsiders{.arrival_ticks = 0, .strength = Strength::Scaled,
                                       .cast = {Outsider{"Aliens", "al", 0, Entry::Landings{1, 1}, {}}}};
      m.modes->outsider_state[0].struck = {1};
    }
    const std::optional<TargetChoice> choice = choose_outsider_targets(m, 5, c.entries);
    ASSERT_EQ(choice.has_value(), c.order.has_value()) << c.name;
    if (!choice) continue;
    EXPECT_EQ(choice->order, *c.order) << c.name;
    std::vector<u16> targets;
    for (const auto& [realm, contacts] : choice->targets) targets.push_back(realm);
    EXPECT_EQ(targets, c.targets) << c.name;
  }
}

// The outsider's targets from the match alone: its neighbours list measured
// against the humans' front centres, then the choice. A human neighbour is
// the only target; without one the nearest comes first, and a lone outsider
// has none.
TEST(OutsiderTargets, TheTargetsFromTheMatchAlone) {
  Match m = drawn_realms({"aab", "aeb", "ccc"}, 5);
  make_outsider(m, 5);
  for (u16 id = 2; id <= 3; ++id) m.players[id].kind = RealmKind::Nation;
  const std::optional<TargetChoice> with_human = outsider_targets(m, 5);
  ASSERT_TRUE(with_human);
  EXPECT_EQ(with_human->order, TargetOrder::Humans);
  EXPECT_EQ(with_human->targets, (std::vector<std::pair<u16, u32>>{{1, 1}}));
  EXPECT_EQ(with_human, choose_outsider_targets(m, 5, outsider_neighbour_list(m, 5, human_centres(m))));
  m.players[1].kind = RealmKind::Nation;
  const std::optional<TargetChoice> nations = outsider_targets(m, 5);
  ASSERT_TRUE(nations);
  EXPECT_EQ(nations->order, TargetOrder::Weakest);
  EXPECT_EQ(nations->targets.size(), 3u);
  EXPECT_EQ(outsider_targets(m, 4), std::nullopt);
}

TEST(OutsiderTargets, ACutOffOutsiderFeedsTheOneWithMostNeighbours) {
  Match m = drawn_realms({"ab.cde", "......"}, 5);
  make_outsider(m, 2);
  make_outsider(m, 4);
  make_outsider(m, 5);
  // 2 borders 1; 4 borders 3 (5 is an outsider and does not count); 5 nobody.
  EXPECT_EQ(outsider_with_most_neighbours(m, 5), 2);
  EXPECT_EQ(outsider_with_most_neighbours(m, 2), 4);
  m.players[4].alive = false;
  EXPECT_EQ(outsider_with_most_neighbours(m, 2), std::nullopt);
}

TEST(OutsiderTroops, SpareTopUpLandGainAndGrowth) {
  Match m = drawn_realms({"aab.", "...."}, 2);
  make_outsider(m, 2, 1000.0);
  struct Spare {
    f64 troops;
    f64 spare;
  };
  for (const Spare s : {Spare{1500.0, 1000.0}, Spare{1400.0, 0.0}}) {
    m.players[2].troops = s.troops;
    EXPECT_EQ(outsider_spare_troops(m, 2), s.spare) << s.troops;
  }
  // Troops in attacks and on boats count as in play; finished attacks do not.
  m.players[2].troops = 100.0;
  AttackState running;
  running.attacker = 2;
  running.troops = 200.0;
  AttackState finished = running;
  finished.finished = true;
  m.attacks = {running, finished};
  EXPECT_EQ(realm_forces(m, 2).in_play(), 300.0);
  EXPECT_DOUBLE_EQ(outsider_topup(m, 2), 1000.0 * 0.05 / 12.0);
  EXPECT_EQ(outsider_reserve(m, 0).reserve, 3000.0 - 300.0);
  m.players[2].troops = 900.0;
  EXPECT_EQ(outsider_topup(m, 2), 0.0);

  // Land won beyond the share at arrival, measured against the open land.
  const f64 share = 1.0 * 100.0 / 8.0;
  m.modes->outsider_state[0].land_share_at_arrival = share;
  EXPECT_EQ(outsider_land_gain(m, 0), std::nullopt);
  tile_owner_change(m, at(m, 3, 0), 2);
  const std::optional<LandGain> gain = outsider_land_gain(m, 0);
  ASSERT_TRUE(gain.has_value());
  EXPECT_DOUBLE_EQ(gain->bonus, (2.0 * 100.0 / 8.0 - share) * 25000.0);
  m.closed_mask[7] = 1;
  m.closed_on = 1;
  m.closed_land_count = 1;
  m.settings.mode = Mode::Neighbours;
  EXPECT_DOUBLE_EQ(outsider_land_gain(m, 0)->bonus, (2.0 * 100.0 / 7.0 - share) * 25000.0);

  // No growth on Easy; some at Medium.
  m.settings.difficulty = Difficulty::Easy;
  EXPECT_EQ(outsider_growth(m, 0), 0.0);
  m.settings.difficulty = Difficulty::Medium;
  EXPECT_GT(outsider_growth(m, 0), 0.0);

  // The HUD's rates: a land bonus larger than the room leaves no growth to show;
  // without it the growth shows per minute, and so does the top-up.
  EXPECT_DOUBLE_EQ(outsider_land_bonus(m, 2), outsider_land_gain(m, 0)->bonus);
  EXPECT_EQ(outsider_growth_rate(m, 2), 0.0);
  m.modes->outsider_state[0].land_share_at_arrival = 100.0;
  EXPECT_EQ(outsider_land_bonus(m, 2), 0.0);
  EXPECT_DOUBLE_EQ(outsider_growth_rate(m, 2), 12.0 * std::min(outsider_growth(m, 0), 3000.0 - 1100.0));
  EXPECT_EQ(outsider_topup_rate(m, 2), 0.0);
  m.players[2].troops = 100.0;
  EXPECT_DOUBLE_EQ(outsider_topup_rate(m, 2), 50.0);
  EXPECT_EQ(outsider_growth_rate(m, 7), 0.0);
}

TEST(OutsiderTroops, AnOutsiderWithTooLittleLandDefendsAtItsShare) {
  Match m = drawn_realms({"aabb"}, 2);
  auto full = std::make_shared<TileMap>(*m.map);
  full->resolution = Resolution::Full;  // 40 troops a tile
  m.map = full;
  make_outsider(m, 2);
  struct Case {
    u16 realm;
    f64 troops;
    DefenceRatio want;
  };
  for (const Case& c : {Case{2, 4000.0, {2, 2.0 / 100.0}}, Case{2, 0.0, {2, 1.0}}, Case{2, 80.0, {2, 1.0}},
                        Case{2, 81.0, {2, 2.0 / 3.0}}, Case{1, 4000.0, {2, 1.0}}, Case{9, 4000.0, {0, 1.0}}}) {
    EXPECT_EQ(outsider_defence_ratio(m, c.realm, c.troops), c.want) << c.realm << " " << c.troops;
  }
}

TEST(OutsiderAttacks, SplitByWeight) {
  struct Case {
    const char* name;
    bool all_to_first;
    std::vector<std::pair<u16, u32>> weights;
    f64 amount;
    std::vector<std::pair<u16, f64>> shares;
  };
  const Case cases[] = {
      {"small parts go to the heaviest", false, {{1, 9}, {2, 1}}, 5000.0, {{1, 5000.0}}},
      {"both large enough", false, {{1, 3}, {2, 1}}, 8000.0, {{1, 6000.0}, {2, 2000.0}}},
      {"a tie: the lower id is the heaviest", false, {{2, 1}, {1, 1}}, 1000.0, {{1, 1000.0}}},
      {"all weights 0", false, {{1, 0}, {2, 0}}, 5000.0, {}},
      {"all to the first", true, {{2, 1}, {1, 9}}, 5000.0, {{2, 5000.0}}},
      {"nothing to share", true, {{1, 1}}, 0.0, {}},
      {"no targets", false, {}, 5000.0, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_by_weight(c.all_to_first, c.weights, c.amount), c.shares) << c.name;
}

TEST(OutsiderAttacks, ASliceOfTheStockGoesAlongTheTargets) {
  struct Case {
    const char* name;
    f64 stock;
    std::vector<std::pair<u16, f64>> targets;
    f64 launched;
    std::vector<std::pair<u16, f64>> sent;
  };
  const Case cases[] = {
      {"under 1000 of the slice", 3000.0, {{1, 5000.0}}, 0.0, {}},
      {"capped, then the rest of the slice", 10000.0, {{1, 2000.0}, {3, 5000.0}}, 3000.0, {{1, 2000.0}, {3, 1000.0}}},
      {"a refused target uses nothing", 10000.0, {{4, 2000.0}, {3, 5000.0}}, 3000.0, {{3, 3000.0}}},
      {"no targets", 10000.0, {}, 0.0, {}},
  };
  for (const Case& c : cases) {
    Match m = drawn_realms({"aabbcc.dd"}, 4);
    make_outsider(m, 2);
    m.players[2].troops = 20000.0;
    m.players[4].alive = false;  // an attack on it is refused
    set_outsider_log(m, true);
    m.tick = 77;
    EXPECT_EQ(launch_outsider_attacks(m, 0, c.targets, c.stock), c.launched) << c.name;
    std::vector<std::pair<u16, f64>> sent, logged;
    for (const AttackState& a : m.attacks) {
      EXPECT_EQ(a.attacker, 2) << c.name;
      sent.emplace_back(a.target, a.committed);
    }
    for (const OutsiderLogEntry& e : outsider_log_entries(m)) {
      EXPECT_EQ(e.kind, 16) << c.name;
      EXPECT_EQ(e.ints[0], 2u);
      EXPECT_EQ(e.ints[2], 77u);
      logged.emplace_back(static_cast<u16>(e.ints[1]), e.reals[0]);
    }
    EXPECT_EQ(sent, c.sent) << c.name;
    EXPECT_EQ(logged, c.sent) << c.name;
    EXPECT_EQ(m.players[2].troops, 20000.0 - c.launched) << c.name;
  }
}

TEST(OutsiderTurns, EveryFiftyTicksAfterArrival) {
  Match m = drawn_realms({"aabb", "aabb"}, 2);
  make_outsider(m, 2, 20000.0);
  m.players[2].entered_at = 6000;
  m.players[2].troops = 20000.0;
  m.settings.mode = Mode::Neighbours;
  set_outsider_log(m, true);
  for (const u32 tick : {6000u, 6049u}) {
    m.tick = tick;
    outsiders_turns(m);
    EXPECT_TRUE(m.attacks.empty()) << tick;
    EXPECT_EQ(m.players[2].troops, 20000.0) << tick;
    EXPECT_TRUE(outsider_log_entries(m).empty()) << tick;
  }
  m.tick = 6050;
  outsiders_turns(m);
  const std::vector<OutsiderLogEntry>& log = outsider_log_entries(m);
  ASSERT_GE(log.size(), 3u);
  // The turn's receipt, its one neighbour (a human) and its growth.
  EXPECT_EQ(log.front(), (OutsiderLogEntry{5, {0, 1, 0, 2, 6050, 1}, {}}));
  EXPECT_EQ(log[1].kind, 6);
  EXPECT_EQ(log.back().kind, 17);
  // With 10000 spare it goes for the human with all it may spend.
  EXPECT_EQ(m.modes->outsider_state[0].target, 1);
  EXPECT_EQ(m.attacks.size(), 1u);
  EXPECT_EQ(outsider_target_of(m, 2), 1);
}

TEST(OutsiderTurns, ABrutalOutsiderStrikesTheFarthestCityFromItsLand) {
  struct Case {
    const char* name;
    Strength strength;
    u32 tick;
    bool struck;
  };
  for (const Case& c : {Case{"Brutal", Strength::Brutal, 650, true}, Case{"Scaled", Strength::Scaled, 650, false},
                        Case{"too soon after arrival", Strength::Brutal, 550, false}}) {
    // a holds the west with a city far from b and one next to it.
    Match m = drawn_realms({std::string(50, 'a') + std::string(10, 'b'), std::string(50, 'a') + std::string(10, 'b'),
                            std::string(50, 'a') + std::string(10, 'b')},
                           2);
    make_outsider(m, 2, 1000.0);
    m.settings.outsiders = Outsiders{.arrival_ticks = 0, .strength = c.strength, .cast = {}};
    m.players[2].entered_at = 0;
    m.players[2].troops = 1000.0;
    m.players[2].gold = 1'000'000.0;
    ASSERT_TRUE(scenario_place_structure(m, 1, UnitKind::City, at(m, 5, 1), 1));
    ASSERT_TRUE(scenario_place_structure(m, 1, UnitKind::City, at(m, 45, 1), 2));
    ASSERT_TRUE(scenario_place_structure(m, 2, UnitKind::MissileSilo, at(m, 55, 1), 1));
    m.ready_rounds[at(m, 55, 1)] = 1;
    m.tick = c.tick;
    outsiders_turns(m);
    std::vector<u32> targets;
    for (const Unit& u : m.units) {
      if (const auto* n = u.data.get_if<UnitData::Nuke>()) targets.push_back(n->target);
    }
    // The better city lies within 20 tiles of b's land: the other one is hit.
    EXPECT_EQ(targets, c.struck ? std::vector<u32>{at(m, 5, 1)} : std::vector<u32>{}) << c.name;
    EXPECT_EQ(m.modes->outsider_state[0].last_strike.has_value(), c.struck) << c.name;
    if (!c.struck) continue;
    EXPECT_EQ(m.modes->outsider_state[0].last_strike, c.tick);
    // Not again within 600 ticks.
    m.ready_rounds[at(m, 55, 1)] = 1;
    m.players[2].gold = 1'000'000.0;
    m.tick = c.tick + 550;
    outsiders_turns(m);
    usize nukes = 0;
    for (const Unit& u : m.units) nukes += u.kind == UnitKind::Nuke ? 1 : 0;
    EXPECT_EQ(nukes, 1u);
  }
}

// The warhead waits for gold and a stored warhead; with every city of the
// target near its own land it falls on the middle of the target's largest land.
TEST(OutsiderTurns, ABrutalStrikeNeedsGoldAndAWarheadAndFallsBackOnTheLand) {
  struct Case {
    const char* name;
    f64 gold;
    u32 warheads;
    bool struck;
  };
  for (const Case& c : {Case{"gold and a warhead", 500'000.0, 1, true}, Case{"gold short of the price", 499'999.0, 1, false},
                        Case{"no warhead stored", 1'000'000.0, 0, false}}) {
    // a holds the west; both its cities lie within 20 tiles of b's land.
    const std::string row = std::string(50, 'a') + std::string(10, 'b');
    Match m = drawn_realms({row, row, row}, 2);
    make_outsider(m, 2, 1000.0);
    m.settings.outsiders = Outsiders{.arrival_ticks = 0, .strength = Strength::Brutal, .cast = {}};
    m.players[2].entered_at = 0;
    m.players[2].troops = 1000.0;
    m.players[2].gold = c.gold;
    ASSERT_TRUE(scenario_place_structure(m, 1, UnitKind::City, at(m, 40, 1), 2));
    ASSERT_TRUE(scenario_place_structure(m, 1, UnitKind::City, at(m, 45, 1), 1));
    ASSERT_TRUE(scenario_place_structure(m, 2, UnitKind::MissileSilo, at(m, 55, 1), 1));
    m.ready_rounds[at(m, 55, 1)] = c.warheads;
    const std::optional<u32> middle = land_centroid_pick(*m.map, largest_tile_group(m, 1));
    ASSERT_TRUE(middle);
    m.tick = 650;
    outsiders_turns(m);
    std::vector<u32> targets;
    for (const Unit& u : m.units) {
      if (const auto* n = u.data.get_if<UnitData::Nuke>()) targets.push_back(n->target);
    }
    EXPECT_EQ(targets, c.struck ? std::vector<u32>{*middle} : std::vector<u32>{}) << c.name;
    EXPECT_EQ(m.modes->outsider_state[0].last_strike, c.struck ? std::optional<u32>{650} : std::nullopt) << c.name;
  }
}

TEST(OutsiderTurns, ACutOffDoorOutsiderHandsOverItsSpare) {
  Match m = drawn_realms({"a.b.cc", "......"}, 3);
  make_outsider(m, 1, 2000.0);
  make_outsider(m, 2, 0.0);
  m.players[3].kind = RealmKind::Nation;
  tile_owner_change(m, at(m, 3, 0), 3);  // 2 borders 3
  m.players[1].troops = 5000.0;
  m.players[2].troops = 0.0;
  m.tick = 50;
  m.players[1].entered_at = 0;
  m.players[2].entered_at = 1;  // not its turn
  outsiders_turns(m);
  EXPECT_EQ(m.players[2].troops, 4000.0);
  EXPECT_GE(m.players[1].troops, 1000.0);
  EXPECT_EQ(m.modes->outsider_state[0].target, std::nullopt);
}

TEST(OutsiderArrival, PeaceAlliesHumansAndNationsOnce) {
  struct Case {
    const char* name;
    bool on;
    bool teams;  // 1 and 2 teammates
    u32 pairs;
    bool vs_ai = false;  // 1 and 2 on two sides
    bool alone = false;  // 2 and 3 tribes: one human among tribes
  };
  const Case cases[] = {
      {"off", false, false, 0},
      {"humans and nations paired, tribes and outsiders left out", true, false, 3},
      {"teammates never paired", true, true, 2},
      {"the two sides never paired, a realm without a team with both", true, false, 2, true},
      {"one human among tribes: a peace of no pairs", true, false, 0, false, true},
  };
  for (const Case& c : cases) {
    Match m = drawn_realms({"abcde"}, 5);
    m.players[3].kind = RealmKind::Nation;
    m.players[4].kind = RealmKind::Tribe;
    make_outsider(m, 5);
    m.settings.peace_on_arrival = c.on;
    if (c.teams) {
      m.players[1].in_team = m.players[2].in_team = true;
    }
    if (c.vs_ai) {
      m.settings.vs_ai = true;
      m.players[1].in_team = m.players[2].in_team = true;
      m.players[2].team = 1;
    }
    if (c.alone) m.players[2].kind = m.players[3].kind = RealmKind::Tribe;
    m.tick = 600;
    const std::vector<usize> arrived{0};
    peace_on_arrival(m, arrived);
    EXPECT_EQ(m.diplomacy->peace.has_value(), c.on) << c.name;
    if (!c.on) continue;
    EXPECT_EQ(m.diplomacy->peace->pairs.size(), c.pairs) << c.name;
    EXPECT_EQ(m.diplomacy->peace->start, 600u);
    EXPECT_EQ(m.diplomacy->peace->until, 3600u);
    bool began = false;
    for (const Event& e : m.events) {
      if (const auto* p = e.get_if<events::PeaceBegan>()) {
        began = true;
        EXPECT_EQ(p->pairs, c.pairs) << c.name;
      }
    }
    EXPECT_TRUE(began) << c.name;
    EXPECT_EQ(m.diplomacy->alliances.size(), c.pairs) << c.name;
    // A second arrival leaves it as it is.
    const Peace first = *m.diplomacy->peace;
    m.tick = 900;
    peace_on_arrival(m, arrived);
    EXPECT_EQ(*m.diplomacy->peace, first) << c.name;
  }
}

// Where an outsider's boat lands: the first foreign shore that a search over
// the sea from its own shore meets, a human's shore before a nation's met
// earlier; shores it may not land on are passed over and the search goes on.
TEST(OutsiderBoats, TheLandingIsTheFirstForeignShoreOverTheSea) {
  // Outsider e at the west; human a's shore lies one step further over the
  // sea than nation b's.
  Match base = drawn_realms({"e~~~~~a", "e~~~~~.", "e~~~~b."}, 5);
  make_outsider(base, 5);
  base.players[2].kind = RealmKind::Nation;
  refresh_map_after_terrain_change(base);
  const u32 human = at(base, 6, 0), nation = at(base, 5, 2);
  const auto close = [](Match& m, u32 t) {
    m.closed_on = 1;
    m.closed_mask.resize(m.map->tile_count());
    m.closed_mask[t] = 1;
  };
  const auto guard = [](Match& m, u32 t) {
    Unit u;
    u.kind = UnitKind::Stronghold;
    u.owner = m.tile_owner[t];
    u.alive = true;
    u.data = UnitData::Stronghold{};
    m.units.push_back(u);
    m.tile_unit[t] = static_cast<u32>(m.units.size());
  };
  const struct {
    const char* what;
    void (*change)(Match&);
    std::optional<u32> landing;
  } cases[] = {
      {"the human's shore first", [](Match&) {}, human},
      {"no human: the first met", [](Match& m) { m.players[1].kind = RealmKind::Nation; }, nation},
      {"the human spared", [](Match& m) { m.modes->outsider_state[0].spared.push_back({1, 5000}); }, nation},
      {"the human out of play", [](Match& m) { m.players[1].alive = false; }, nation},
      {"the nation an outsider too", [](Match& m) {
         m.players[1].kind = RealmKind::Nation;
         m.players[2].outsider = true;
       }, human},
      {"both spared", [](Match& m) {
         m.modes->outsider_state[0].spared = {{1, 5000}, {2, 5000}};
       }, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = base;
    c.change(m);
    EXPECT_EQ(find_landing_tile(m, 5), c.landing);
  }
  // A shore that is closed, inside a wild circle or under a stronghold is no
  // landing: the nation's shore met first is passed over for the next one.
  const struct {
    const char* what;
    void (*change)(Match&, u32);
  } blocked[] = {
      {"closed", close},
      {"wild", [](Match& m, u32 t) {
         m.scenario_state = ScenarioState{};
         m.scenario_state->wild.push_back({.x = static_cast<i32>(t % m.map->width),
                                           .y = static_cast<i32>(t / m.map->width), .radius = 0});
       }},
      {"under a stronghold", guard},
  };
  for (const auto& b : blocked) {
    SCOPED_TRACE(b.what);
    Match m = base;
    m.players[1].kind = RealmKind::Nation;
    b.change(m, nation);
    EXPECT_EQ(find_landing_tile(m, 5), human);
  }
  // No shore of its own, or no such realm: no landing.
  Match inland = drawn_realms({"eea~~b", "eea~~b"}, 5);
  make_outsider(inland, 5);
  refresh_map_after_terrain_change(inland);
  EXPECT_EQ(find_landing_tile(inland, 5), std::nullopt);
  EXPECT_EQ(find_landing_tile(inland, 1), at(inland, 5, 0)) << "a realm with a shore of its own";
  EXPECT_EQ(find_landing_tile(inland, 9), std::nullopt);
}

// A cut-off island outsider sends a boat at the human over the sea, but with
// two boats at sea it sends no third, and with no boat of its own on its list
// it goes for nobody.
TEST(OutsiderBoats, AnIslandWithTwoBoatsAtSeaSendsNoThird) {
  for (const u32 at_sea : {0u, 2u}) {
    Match m = drawn_realms({"e~~~~a", "e~~~~a"}, 5);
    make_outsider(m, 5);
    m.settings.outsiders = Outsiders{.arrival_ticks = 0, .strength = Strength::Scaled,
                                     .cast = {Outsider{"Atlantis", "at", 0, Entry::Island{}, {}}}};
    refresh_map_after_terrain_change(m);
    m.players[5].troops = 20000.0;
    m.players[5].entered_at = 0;
    m.modes->outsider_state[0].target = 1;
    for (u32 k = 0; k < at_sea; ++k) {
      Unit u;
      u.kind = UnitKind::Transport;
      u.owner = 5;
      u.alive = true;
      u.tile = at(m, 2 + k, 0);
      u.data = UnitData::Transport{};
      m.units.push_back(u);
    }
    m.tick = 50;
    outsiders_turns(m);
    u32 boats = 0;
    for (const Unit& u : m.units) boats += u.alive && u.kind == UnitKind::Transport ? 1 : 0;
    EXPECT_EQ(boats, at_sea == 0 ? 1u : 2u) << at_sea;
    EXPECT_EQ(m.modes->outsider_state[0].boats.size(), at_sea == 0 ? 1u : 0u) << at_sea;
    EXPECT_EQ(m.modes->outsider_state[0].target, at_sea == 0 ? std::optional<u16>(1) : std::nullopt) << at_sea;
  }
}

TEST(OutsiderBoats, LostBoatsMarkTheirTargetFor1200Ticks) {
  Match m = drawn_realms({"ab"}, 2);
  make_outsider(m, 2);
  UnitData::Transport sunk;
  sunk.path = {0, 1, 2};
  sunk.step = 1;
  sunk.target = 1;
  UnitData::Transport back = sunk;
  back.returning = true;
  for (const UnitData::Transport& t : {sunk, back, sunk}) {
    Unit u;
    u.kind = UnitKind::Transport;
    u.owner = 2;
    u.alive = true;
    u.data = t;
    m.units.push_back(u);
  }
  for (u32 slot = 0; slot < 3; ++slot) m.modes->outsider_state[0].boats.push_back(unit_id_of(m, slot));
  m.units[0].alive = false;
  m.units[1].alive = false;
  m.tick = 100;
  outsider_boat_upkeep(m);
  EXPECT_EQ(m.modes->outsider_state[0].boats, std::vector<u32>{unit_id_of(m, 2)});
  EXPECT_EQ(m.modes->outsider_state[0].spared, (std::vector<std::pair<u16, u32>>{{1, 1300}}));
  m.units[2].alive = false;
  m.tick = 200;
  outsider_boat_upkeep(m);
  EXPECT_EQ(m.modes->outsider_state[0].spared, (std::vector<std::pair<u16, u32>>{{1, 1400}}));
  m.tick = 1400;
  outsider_boat_upkeep(m);
  EXPECT_TRUE(m.modes->outsider_state[0].spared.empty());
}

}  // namespace
}  // namespace wq::sim
