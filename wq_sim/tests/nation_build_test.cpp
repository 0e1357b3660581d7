// What a named nation saves up for, the building cascade that turns its wants
// into at most one building order, its launches, and where a new structure
// stands.

#include "wq_sim/bots/nation_build.h"

#include <gtest/gtest.h>

#include <array>

#include "wq_sim/bots/nation.h"
#include "wq_sim/bots/nation_queries.h"
#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::grant;
using testing::put_structure;
using testing::put_unit;

// Nation 1 on columns 0..49 of a 100 × 20 plain (1,000 tiles), nation 2 on
// 50..99, no structures and nothing to research.
Match plain_nations() {
  Match m = arms_match(100, 20, 2);
  claim_rect(m, 1, 0, 0, 49, 19);
  claim_rect(m, 2, 50, 0, 99, 19);
  for (u16 r = 1; r <= 2; ++r) {
    m.players[r].kind = RealmKind::Nation;
    m.players[r].troop_ratio = 0.5;
    m.players[r].troops = 0.9 * realm_troop_cap(m, r);
    m.realm_rules[r].research = ~u32{0};
  }
  m.tick = 7;  // nation 1's phase, not a council turn
  return m;
}

std::vector<Action> builds_of(Match& m, u16 nation) {
  std::vector<Intent> orders;
  nation_turn(m, nation, orders);
  std::vector<Action> out;
  for (const Intent& o : orders) {
    if (o.action.get_if<Action::Build>() || o.action.get_if<Action::BuyWarship>() || o.action.get_if<Action::Nuke>() ||
        o.action.get_if<Action::RefitFortress>()) {
      out.push_back(o.action);
    }
  }
  return out;
}

TEST(BuildCascade, TheCityRuleFiresAtAThousandTilesWhenTheGoldCoversIt) {
  struct Case {
    f64 gold_over_bar;
    bool builds;
  };
  for (const Case& c : std::array{Case{1.0, true}, Case{0.0, false}}) {
    Match m = plain_nations();
    m.players[1].gold = 1.2 * build_price(m, 1, UnitKind::City) + c.gold_over_bar;
    const std::vector<Action> orders = builds_of(m, 1);
    if (!c.builds) {
      EXPECT_TRUE(orders.empty());
      continue;
    }
    ASSERT_EQ(orders.size(), 1u);
    const auto* build = orders[0].get_if<Action::Build>();
    ASSERT_NE(build, nullptr);
    EXPECT_EQ(build->kind, UnitKind::City);
    EXPECT_EQ(m.tile_owner[build->tile], 1);
    EXPECT_FALSE(build_refusal(m, 1, UnitKind::City, build->tile));
  }
}

TEST(BuildCascade, SavingForTheWanderburgHoldsEveryLaterRule) {
  // 1,600 tiles beside a foreign nation: a hostile frontier.
  Match m = arms_match(100, 32, 2);
  claim_rect(m, 1, 0, 0, 49, 31);
  claim_rect(m, 2, 50, 0, 99, 31);
  for (u16 r = 1; r <= 2; ++r) {
    m.players[r].kind = RealmKind::Nation;
    m.players[r].troops = 0.9 * realm_troop_cap(m, r);
  }
  m.tick = 7;
  m.players[1].gold = 4'000'000.0;
  Match researching = m;
  researching.realm_rules[1].current = static_cast<u8>(TechId::Wanderburg);
  EXPECT_TRUE(builds_of(researching, 1).empty());
  EXPECT_EQ(savings_goal(researching, 1, true),
            (SavingsGoal{.amount = 5'000'000.0, .kind = UnitKind::Fortress, .act = false}));
  // Without the Wanderburg in sight the same gold builds a City.
  const std::vector<Action> free = builds_of(m, 1);
  ASSERT_EQ(free.size(), 1u);
  EXPECT_EQ(free[0].get_if<Action::Build>()->kind, UnitKind::City);
}

// A nation short of its next project's price holds its gold for it, unless
// the stage already ordered research this turn.
TEST(BuildCascade, ResearchOrderedThisTurnLiftsTheResearchHold) {
  Match m = plain_nations();
  m.realm_rules[1].research = 0;  // its plan opens with Aviation, 100,000
  put_structure(m, 1, UnitKind::Laboratory, at(m, 10, 10));
  for (const bool researched : {false, true}) {
    std::vector<Intent> orders;
    const BuildOutcome out = build_cascade(m, BuildStage{.nation = 1, .gold = 50'000.0, .researched = researched},
                                           ModePlan{}, tally_realm_units(m, 1), orders);
    EXPECT_EQ(out.saving, !researched) << researched;
  }
}

TEST(BuildCascade, APlannedPostWithoutItsGoldEndsTheCascade) {
  Match m = plain_nations();
  m.players[1].gold = build_price(m, 1, UnitKind::DefensePost) - 1.0;
  ModePlan plan;
  plan.post_tiles = std::vector<u32>{at(m, 20, 5)};
  std::vector<Intent> orders;
  const BuildOutcome out = build_cascade(m, BuildStage{.nation = 1, .gold = m.players[1].gold}, plan, tally_realm_units(m, 1), orders);
  EXPECT_FALSE(out.built);
  EXPECT_TRUE(orders.empty());
  // With the gold the post stands on the plan's tile.
  m.players[1].gold = 10'000'000.0;
  const BuildOutcome paid = build_cascade(m, BuildStage{.nation = 1, .gold = 10'000'000.0}, plan, tally_realm_units(m, 1), orders);
  EXPECT_TRUE(paid.built);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].action, (Action{Action::Build{.kind = UnitKind::DefensePost, .tile = at(m, 20, 5)}}));
}

TEST(BuildCascade, ALaunchPadDrawsEveryTurnEvenUnderTheParade) {
  Match m = plain_nations();
  put_structure(m, 1, UnitKind::LaunchPad, at(m, 10, 10));
  put_structure(m, 1, UnitKind::City, at(m, 20, 10));
  const MatchRng before = m.rng;
  std::vector<Intent> orders;
  build_cascade(m, BuildStage{.nation = 1, .gold = 0.0, .parade = true}, ModePlan{}, tally_realm_units(m, 1), orders);
  EXPECT_TRUE(orders.empty());
  MatchRng one = before;
  one.next_u64();
  EXPECT_EQ(m.rng.s, one.s);
}

TEST(BuildCascade, AnUncoveredAirThreatGetsItsLauncherFirst) {
  Match m = plain_nations();
  put_structure(m, 1, UnitKind::City, at(m, 10, 10));
  put_structure(m, 1, UnitKind::Airport, at(m, 30, 10));
  // Nation 2 sweeps nation 1's land with a wing: the airport is contested.
  m.players[2].air_focus = 1;
  create_unit(m, UnitKind::Fighter, 2, at(m, 40, 10),
              UnitData::Fighter{.x = 40.5, .y = 10.5, .planes = 10, .job = FighterJob::Sweep{.target = 1}});
  m.realm_rules[1].research = 0;  // no satellites to save for
  m.players[1].gold = 10'000'000.0;
  const std::optional<u32> site = sam_site_choice(m, 1);
  ASSERT_TRUE(site);
  std::vector<Intent> orders;
  build_cascade(m, BuildStage{.nation = 1, .gold = m.players[1].gold}, ModePlan{}, tally_realm_units(m, 1), orders);
  ASSERT_EQ(orders.size(), 1u);
  EXPECT_EQ(orders[0].action, (Action{Action::Build{.kind = UnitKind::SamLauncher, .tile = *site}}));
  // Too poor for the launcher: the threat waits and the cascade goes on without it.
  m.players[1].gold = 1.0;
  orders.clear();
  build_cascade(m, BuildStage{.nation = 1, .gold = 1.0}, ModePlan{}, tally_realm_units(m, 1), orders);
  EXPECT_TRUE(orders.empty());
}

// A hydrogen warhead saved for is aimed as that warhead: it keeps 110 tiles
// from a friendly Wanderburg (not the MIRV's 328) and passes over a City that
// two enemy launchers guard.
TEST(BuildCascade, TheHydrogenWarheadIsAimedAsAHydrogenWarhead) {
  struct Case {
    const char* what;
    u32 city_x;
    u32 guards;  // enemy SAM Launchers beside the City
    bool at_city;
  };
  for (const Case& c : std::array{Case{"a City 275 tiles from the ally's hull", 300, 0, true},
                                  Case{"the same City under two launchers", 300, 2, false},
                                  Case{"a City 105 tiles from the hull", 130, 0, false}}) {
    // Nation 1 on columns 0..39 of a 400 x 200 plain, its ally 3 on a block of
    // them with a Wanderburg at (25, 100); nation 2 holds the other 72,000 tiles.
    Match m = arms_match(400, 200, 3);
    claim_rect(m, 1, 0, 0, 39, 199);
    claim_rect(m, 3, 20, 95, 30, 105);
    claim_rect(m, 2, 40, 0, 399, 199);
    for (u16 r = 1; r <= 3; ++r) m.players[r].kind = RealmKind::Nation;
    testing::ally(m, 1, 3);
    const u32 hull = put_wanderburg(m, 3, at(m, 25, 100));
    m.realm_rules[1].research = 0;
    grant(m, 1, TechId::Thermonuclear);
    put_structure(m, 1, UnitKind::MissileSilo, at(m, 10, 10));
    m.ready_rounds[at(m, 10, 10)] = 3;
    const u32 city = at(m, c.city_x, 100);
    put_structure(m, 2, UnitKind::City, city);
    for (u32 i = 0; i < c.guards; ++i) put_structure(m, 2, UnitKind::SamLauncher, at(m, c.city_x + 1 + i, 101));
    m.tick = 7;
    // The MIRV's aim finds no tile of nation 2 clear of the hull.
    EXPECT_EQ(nuke_aim_tile(m, 1, 2), std::nullopt) << c.what;

    const f64 gold = 3'000'000.0;
    ASSERT_EQ(savings_goal(m, 1, false), (SavingsGoal{.amount = gold,
                                                     .action = GoalAction::Warhead,
                                                     .warhead = NukeKind::Hydrogen,
                                                     .kind = UnitKind::Nuke}))
        << c.what;
    std::vector<Intent> orders;
    build_cascade(m, BuildStage{.nation = 1, .gold = gold}, ModePlan{}, tally_realm_units(m, 1), orders);
    // Without a tile to aim at the price is kept and nothing else is bought.
    ASSERT_LE(orders.size(), 1u) << c.what;
    const auto* nuke = orders.empty() ? nullptr : orders[0].action.get_if<Action::Nuke>();
    if (c.at_city) {
      ASSERT_NE(nuke, nullptr) << c.what;
      EXPECT_EQ(nuke->tile, city) << c.what;
    }
    if (nuke == nullptr) {
      EXPECT_TRUE(orders.empty()) << c.what;
      continue;
    }
    EXPECT_EQ(nuke->kind, NukeKind::Hydrogen) << c.what;
    EXPECT_EQ(nuke->tile == city, c.at_city) << c.what;
    EXPECT_EQ(m.tile_owner[nuke->tile], 2) << c.what;
    EXPECT_GT(tile_distance(*m.map, nuke->tile, m.units[hull].tile), 110.0) << c.what;
  }
}

TEST(SavingsGoal, RulesInTheirOrder) {
  struct Case {
    const char* what;
    u32 mirv_store;  // warheads in a level-2 silo
    bool war_with_tribe_only;
    std::optional<SavingsGoal> goal;
  };
  Match probe = plain_nations();
  const f64 mirv_price = nuke_price(probe, 1, NukeKind::Mirv);
  for (const Case& c : std::array{
           Case{"a MIRV silo of 7", 7, false, std::nullopt},
           Case{"a MIRV silo of 8", 8, false,
                SavingsGoal{.amount = mirv_price, .action = GoalAction::Warhead, .kind = UnitKind::Nuke}},
       }) {
    Match m = plain_nations();
    m.realm_rules[1].research = 0;
    grant(m, 1, TechId::Mirv);
    put_structure(m, 1, UnitKind::MissileSilo, at(m, 10, 10), 2);
    m.ready_rounds[at(m, 10, 10)] = c.mirv_store;
    // Nation 2 borders it: a war target.
    EXPECT_EQ(savings_goal(m, 1, false), c.goal) << c.what;
  }
  // The outlook the reports print: the goal's action and amount, or (255, 0).
  for (const u32 store : {7u, 8u}) {
    Match m = plain_nations();
    m.realm_rules[1].research = 0;
    grant(m, 1, TechId::Mirv);
    put_structure(m, 1, UnitKind::MissileSilo, at(m, 10, 10), 2);
    m.ready_rounds[at(m, 10, 10)] = store;
    const std::pair<u32, f64> outlook =
        store == 8 ? std::pair<u32, f64>(static_cast<u32>(GoalAction::Warhead), mirv_price) : std::pair<u32, f64>(NO_OUTLOOK, 0.0);
    EXPECT_EQ(nuke_outlook(m, 1), outlook) << store;
  }
  // A North Korean nation at war with a tribe only saves for no silo.
  Match korea = plain_nations();
  korea.settings.cultures = true;
  korea.players[1].culture = Culture::NorthKorea;
  korea.players[1].culture_level = 1;
  korea.realm_rules[1].research = 0;
  put_structure(korea, 1, UnitKind::City, at(korea, 10, 10));
  korea.players[2].kind = RealmKind::Tribe;
  korea.attacks.push_back(attack_record(1, 1, 2, 100.0));
  EXPECT_EQ(savings_goal(korea, 1, false), std::nullopt);
  // At war with a nation, but a silo dearer than the next City waits.
  korea.players[2].kind = RealmKind::Nation;
  EXPECT_EQ(savings_goal(korea, 1, false), std::nullopt);
  korea.units[0].data.get_if<UnitData::Structure>()->level = 4;
  korea.players[1].bought[static_cast<u8>(UnitKind::City)] = 4;
  const std::optional<SavingsGoal> silo = savings_goal(korea, 1, false);
  ASSERT_TRUE(silo);
  EXPECT_EQ(silo->kind, UnitKind::MissileSilo);
  EXPECT_EQ(silo->amount, 1.3 * build_price(korea, 1, UnitKind::MissileSilo));
}

// ---------------------------------------------------------------- spots

TEST(BuildSpot, APortNeedsAShoreAndDrawsOnlyThen) {
  Match m = plain_nations();
  const MatchRng before = m.rng;
  EXPECT_EQ(build_spot(m, 1, UnitKind::Port), std::nullopt);
  EXPECT_EQ(m.rng.s, before.s);
  // A coast along the top row.
  std::vector<std::string> rows(20, std::string(100, '.'));
  rows[0] = std::string(100, '~');
  Match coast = arms_match(100, 20, 2);
  coast.map = std::make_shared<const TileMap>(testing::map_from_rows(rows));
  size_tile_state(coast);
  claim_rect(coast, 1, 0, 1, 49, 19);
  claim_rect(coast, 2, 50, 1, 99, 19);
  const std::optional<u32> port = build_spot(coast, 1, UnitKind::Port);
  ASSERT_TRUE(port);
  EXPECT_EQ(coast.map->y_of(*port), 1u);
  EXPECT_FALSE(build_refusal(coast, 1, UnitKind::Port, *port));
}

TEST(BuildSpot, SpreadSpotsKeepSixtyTilesFromTheEnemyNearestTheCentre) {
  // Nation 1 holds a long strip; nation 2 touches it at column 150 only.
  Match m = arms_match(200, 20, 2);
  claim_rect(m, 1, 0, 0, 149, 19);
  claim_rect(m, 2, 150, 0, 199, 19);
  // The contact tiles are column 150: a lattice tile at x = 90 lies exactly 60
  // away from the nearest and is safe; the centre is (150, 9).
  const std::optional<u32> spot = spread_spot(m, tally_realm_units(m, 1), UnitKind::Airport, false, 0, false, 0.0);
  ASSERT_TRUE(spot);
  EXPECT_EQ(m.map->x_of(*spot), 90u);
  // With a radius that reaches no safe tile the exposed one farthest from the enemy comes first.
  const std::optional<u32> near = spread_spot(m, tally_realm_units(m, 1), UnitKind::Airport, false, 0, true, 59.0);
  ASSERT_TRUE(near);
  EXPECT_EQ(m.map->x_of(*near), 95u);
  // With a radius limit and no enemy at all there is no centre and no spot.
  Match alone = arms_match(200, 20, 2);
  claim_rect(alone, 1, 0, 0, 149, 19);
  EXPECT_EQ(spread_spot(alone, tally_realm_units(alone, 1), UnitKind::Airport, false, 0, true, 150.0), std::nullopt);
}

TEST(BuildSpot, SpreadSpotsReachTheRealmsTilesBeyondItsBorderAtTheMapsEdge) {
  // Nation 1 holds the whole top half: its only border is row 9, and rows 0-8
  // lie beyond that row's box. The farthest lattice row from nation 2 is row 0.
  Match m = arms_match(200, 20, 2);
  claim_rect(m, 1, 0, 0, 199, 9);
  claim_rect(m, 2, 0, 10, 199, 19);
  const std::optional<u32> spot = spread_spot(m, tally_realm_units(m, 1), UnitKind::Airport, false, 0, false, 0.0);
  ASSERT_TRUE(spot);
  EXPECT_EQ(m.map->y_of(*spot), 0u);
  // Nation 2's box reaches its lattice rows 10 and 15 from its border at row 10.
  const std::optional<u32> other = spread_spot(m, tally_realm_units(m, 2), UnitKind::Airport, false, 0, false, 0.0);
  ASSERT_TRUE(other);
  EXPECT_EQ(m.map->y_of(*other), 15u);
}

// Two islands split by a strait: realm 1 holds land on both, realm 2 a single
// row (border tiles only).
TEST(RandomOwnTileWalk, StartsOnTheGivenLandmassOnly) {
  std::vector<std::string> rows(10, std::string(30, '.'));
  for (std::string& row : rows) row[15] = '~';
  Match m = testing::war_match(testing::map_from_rows(rows), 2);
  claim_rect(m, 1, 0, 0, 9, 9);
  claim_rect(m, 1, 20, 0, 29, 8);
  claim_rect(m, 2, 20, 9, 29, 9);
  const u32 east = m.map->land_labels[at(m, 25, 5)];
  ASSERT_NE(east, m.map->land_labels[at(m, 5, 5)]);
  for (int i = 0; i < 20; ++i) {
    const std::optional<u32> t = random_own_tile_walk(m, 1, 4, east);
    ASSERT_TRUE(t.has_value());
    EXPECT_GE(m.map->x_of(*t), 20u);
    EXPECT_EQ(m.tile_owner[*t], 1);
  }
  // No border tile on the landmass: none, and nothing is drawn.
  const MatchRng before = m.rng;
  EXPECT_EQ(random_own_tile_walk(m, 2, 4, m.map->land_labels[at(m, 5, 5)]), std::nullopt);
  EXPECT_EQ(m.rng, before);
  // A realm of border tiles alone walks no step: the drawn tile itself.
  const std::optional<u32> line = random_own_tile_walk(m, 2, 1);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(m.map->y_of(*line), 9u);
}

}  // namespace
}  // namespace wq::sim
