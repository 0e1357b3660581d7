// The nations' landings by sea: the random landing of a nation with nothing to
// take by land, the landing on tribes overseas, the trireme landing, and the
// bots' warship prices.

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/bots/nation.h"
#include "wq_sim/bots/sea_landings.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/navy/common.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/setup/settings.h"
#include "wq_sim/testing/navy_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;

// Realm 1 holds an island of 10 x 10 tiles in a sea of 240 x 240 dotted with
// realm 2's islets, one on every second tile of every second row.
std::vector<std::string> islets() {
  std::vector<std::string> rows(240, std::string(240, '~'));
  for (u32 y = 1; y < 240; y += 2)
    for (u32 x = 1; x < 240; x += 2) rows[y][x] = 'b';
  for (u32 y = 114; y < 126; ++y)
    for (u32 x = 114; x < 126; ++x) rows[y][x] = y < 115 || y > 124 || x < 115 || x > 124 ? '~' : 'a';
  return rows;
}

struct Islands : ::testing::Test {
  Match m = testing::sea_match(islets(), 2);
  WarStepView view{.troops = 10'000.0, .cap = 20'000.0};

  std::vector<Intent> step() {
    std::vector<Intent> orders;
    war_step_sea_landings(m, 1, view, orders);
    return orders;
  }
};

TEST_F(Islands, ANationWithNothingToTakeByLandSendsABoat) {
  m.tick = 17;
  const std::vector<Intent> orders = step();
  ASSERT_EQ(orders.size(), 1u);
  const auto* boat = orders[0].action.get_if<Action::Boat>();
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(m.tile_owner[boat->tile], 2);
  EXPECT_TRUE(is_shore(*m.map, boat->tile));
  apply_intent(m, orders[0]);
  EXPECT_EQ(collect<events::BoatLaunched>(m).size(), 1u);
}

TEST_F(Islands, ANationsTurnEndsWithItsLandingOverTheWater) {
  m.players[1].kind = RealmKind::Nation;
  m.players[1].troops = 0.9 * realm_troop_cap(m, 1);
  m.tick = 17;
  std::vector<Intent> orders;
  nation_turn(m, 1, orders);
  const auto boat = std::find_if(orders.begin(), orders.end(),
                                 [](const Intent& o) { return o.action.is<Action::Boat>(); });
  ASSERT_NE(boat, orders.end());
  EXPECT_EQ(boat->player, 1);
  EXPECT_EQ(m.tile_owner[boat->action.get_if<Action::Boat>()->tile], 2);
}

TEST_F(Islands, TheRandomLandingWaitsForItsConditionsWithoutDrawing) {
  m.tick = 17;
  testing::put_unit(m, 1, UnitKind::Transport, at(m, 114, 114), UnitData::Transport{});
  m.units.back().alive = false;  // a sunk boat does not count
  struct Case {
    const char* name;
    WarStepView view;
  };
  const Case cases[] = {
      // An interval of 100 keeps the landing on tribes out of this tick.
      {"free land", {.troops = 10'000.0, .cap = 20'000.0, .interval = 100, .free_land = true}},
      {"a rival next door", {.troops = 10'000.0, .cap = 20'000.0, .interval = 100, .rival_neighbours = {2}}},
      {"the wave", {.troops = 10'000.0, .cap = 20'000.0, .interval = 100, .wave = true}},
      {"too few troops", {.troops = 6'000.0, .cap = 20'000.0, .interval = 100}},
  };
  for (const Case& c : cases) {
    view = c.view;
    const MatchRng before = m.rng;
    EXPECT_TRUE(step().empty()) << c.name;
    EXPECT_EQ(m.rng.s, before.s) << c.name;
  }
  m.units.back().alive = true;  // a boat at sea
  view = WarStepView{.troops = 10'000.0, .cap = 20'000.0};
  EXPECT_TRUE(step().empty());
}

TEST_F(Islands, LandingsOnTribesOverseas) {
  m.players[2].kind = RealmKind::Tribe;
  const auto tile = tribe_landing_target(m, 1);
  ASSERT_TRUE(tile);
  EXPECT_EQ(m.tile_owner[*tile], 2);
  // A Greek nation goes from tick 600 on, without the chance's draw.
  m.settings.cultures = true;
  m.players[1].culture = Culture::Greece;
  view.free_land = true;
  m.tick = 700;
  const std::vector<Intent> orders = step();
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(orders[0].action, Action{Action::SetAttackRatio{.ratio = 0.2}});
  EXPECT_TRUE(orders[1].action.is<Action::Boat>());
  // A tribe among the rival neighbours keeps it home.
  view.rival_neighbours = {2};
  EXPECT_TRUE(step().empty());
}

TEST_F(Islands, AGreekNationsTriremeLandingOnceAMinute) {
  m.settings.cultures = true;
  m.players[1].culture = Culture::Greece;
  testing::declare_war(m, 1, 2);
  view.free_land = true;
  view.cap = 10'000.0;  // the attack share, 2,000, is a fifth of it
  m.tick = 597;         // (597 + 3) mod 600 = 0
  const std::vector<Intent> orders = step();
  ASSERT_EQ(orders.size(), 1u);
  const auto* boat = orders[0].action.get_if<Action::Boat>();
  ASSERT_NE(boat, nullptr);
  EXPECT_EQ(m.tile_owner[boat->tile], 2);
  m.tick = 610;
  EXPECT_TRUE(step().empty());
  // A nation that plays the sea by its strategy sends no trireme, even on its minute.
  m.tick = 597;
  m.players[1].name = "Athens";
  m.settings.strategy_for = {{"Athens", Strategy::Sea}};
  EXPECT_TRUE(step().empty());
  m.settings.strategy_for = {{"Athens", Strategy::Blockade}};
  EXPECT_EQ(step().size(), 1u) << "another strategy keeps the triremes";
}

TEST_F(Islands, AnAirPeaceNationLandsNotOnTheRealmItsAirSpares) {
  testing::declare_war(m, 1, 2);
  m.players[1].air_focus = 2;
  const auto tile = landing_target(m, 1);
  ASSERT_TRUE(tile);  // an air focus alone keeps no landing away
  EXPECT_EQ(m.tile_owner[*tile], 2);
  m.players[1].name = "Sparta";
  m.settings.strategy_for = {{"Sparta", Strategy::AirPeace}};
  EXPECT_FALSE(landing_target(m, 1));  // its air focus is spared
  m.players[1].air_focus.reset();
  EXPECT_TRUE(landing_target(m, 1));
}

TEST_F(Islands, TheLandingOnThePlansSeaTarget) {
  // Realm 2's first islet in tile order lies within 300 tiles of realm 1's coast on the one sea.
  // Realm 1's threshold: h = ((1 x 0x9E3779B1) >> 16) mod 10 = 3, so 33 % of its cap.
  struct Case {
    const char* name;
    WarStepView view;
    u32 tick;
    bool boat_at_sea;
    bool lands;
  };
  const Case cases[] = {
      {"on the turn", {.troops = 6'700.0, .cap = 20'000.0, .interval = 100}, 97, false, true},
      {"nine ticks late", {.troops = 6'700.0, .cap = 20'000.0, .interval = 100}, 106, false, true},
      {"off the turn", {.troops = 6'700.0, .cap = 20'000.0, .interval = 100}, 107, false, false},
      {"below its threshold", {.troops = 6'500.0, .cap = 20'000.0, .interval = 100}, 97, false, false},
      {"holding its attacks", {.troops = 6'700.0, .cap = 20'000.0, .interval = 100, .hold_attacks = true}, 97,
       false, false},
      {"in the wave", {.troops = 6'700.0, .cap = 20'000.0, .interval = 100, .wave = true}, 97, false, false},
      {"a boat at sea", {.troops = 6'700.0, .cap = 20'000.0, .interval = 100}, 97, true, false},
  };
  testing::put_unit(m, 1, UnitKind::Transport, at(m, 114, 114), UnitData::Transport{});
  for (const Case& c : cases) {
    m.tick = c.tick;
    m.units.back().alive = c.boat_at_sea;
    std::vector<Intent> orders;
    sea_target_landing(m, 1, c.view, 2, 0.5, orders);
    if (!c.lands) {
      EXPECT_TRUE(orders.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(orders.size(), 2u) << c.name;
    EXPECT_EQ(orders[0].action, Action{Action::SetAttackRatio{.ratio = 0.5}}) << c.name;
    EXPECT_EQ(orders[1].action, Action{Action::Boat{.tile = at(m, 1, 1)}}) << c.name;
  }
}

// Where a realm fights: the landmass that holds most of its running front,
// the smaller mass on equal counts; without a front on land, where its first
// foreign land neighbour touches it.
TEST(SeaLandingsFronts, TheLandmassOfTheWar) {
  // Realms 1 and 2 share the western mass, realm 3 holds the eastern one.
  Match m = testing::drawn_match({"1122.33", "1122.33"}, 3);
  const u32 west = m.map->land_labels[testing::tile_at(m, 0, 0)], east = m.map->land_labels[testing::tile_at(m, 5, 0)];
  ASSERT_NE(west, east);
  const auto tile = [&m](u32 x) { return testing::tile_at(m, x, 0); };
  struct Case {
    const char* name;
    TileSet front;  // of realm 1's attack on realm 3; empty for no attack
    bool allied;    // realms 1 and 2
    std::optional<u32> mass;
  };
  const Case cases[] = {
      {"no front: the neighbour's mass", {}, false, west},
      {"no front, the neighbour a friend", {}, true, std::nullopt},
      {"most of the front east", {tile(5), tile(6), tile(2)}, false, east},
      {"equal counts: the smaller mass", {tile(5), tile(2)}, false, std::min(west, east)},
      {"a front on water only", {tile(4)}, true, std::nullopt},
  };
  for (const Case& c : cases) {
    m.attacks.clear();
    m.diplomacy->alliances.clear();
    if (!c.front.empty()) m.attacks.push_back(testing::attack_record(1, 1, 3, 50.0, c.front));
    if (c.allied) m.diplomacy->alliances.push_back(Alliance{.a = 1, .b = 2});
    EXPECT_EQ(war_landmass(m, 1), c.mass) << c.name;
  }
}

// A Wanderburg fights the running front of its owner on its own landmass.
TEST(SeaLandingsFronts, TheFightOfAWanderburg) {
  Match m = testing::drawn_match({"1122.33", "1122.33"}, 3);
  const auto tile = [&m](u32 x) { return testing::tile_at(m, x, 0); };
  m.attacks.push_back(testing::attack_record(1, 1, 3, 90.0, {tile(5)}));  // on the other mass
  m.attacks.push_back(testing::attack_record(2, 2, 1, 10.0, {tile(1)}));
  testing::put_unit(m, 1, UnitKind::Fortress, tile(0), UnitData::Fortress{});
  const u32 slot = static_cast<u32>(m.units.size() - 1);
  EXPECT_EQ(fortress_fight(m, slot), (std::pair<u16, u16>{2, 1}));
  m.attacks.pop_back();
  EXPECT_EQ(fortress_fight(m, slot), std::nullopt) << "no front on its mass";
  m.attacks.push_back(testing::attack_record(2, 2, 1, 10.0, {tile(1)}));
  EXPECT_EQ(fortress_fight(m, slot + 1), std::nullopt) << "no unit in the slot";
  testing::put_unit(m, 1, UnitKind::City, tile(1), UnitData::Structure{});
  EXPECT_EQ(fortress_fight(m, slot + 1), std::nullopt) << "not a Wanderburg";
  m.units[slot].alive = false;
  EXPECT_EQ(fortress_fight(m, slot), std::nullopt) << "gone";
}

// Realm 1 holds one shore tile at (0, 3); realm 2 one at (150, 3 + dy), across
// open sea; the two are at war.
Match far_shores(u32 dy) {
  std::vector<std::string> rows(8, std::string(152, '~'));
  rows[3][0] = 'a';
  rows[3 + dy][150] = 'b';
  Match m = testing::sea_match(rows, 2);
  m.players[1].kind = RealmKind::Nation;
  m.players[2].kind = RealmKind::Nation;
  testing::declare_war(m, 1, 2);
  return m;
}

// A coast is a landing site within 150 tiles of the realm's own coast, and a
// player is spared until its early grace is over.
TEST(SeaLandingsFronts, ALandingTargetWithinReachAndPastTheGrace) {
  struct Case {
    const char* name;
    u32 dy;        // 0: exactly 150 tiles apart; 1: 150.003
    bool player;   // realm 2 a player that entered at tick 100
    u32 grace;     // early grace ticks
    u32 tick;
    bool found;
  };
  const Case cases[] = {
      {"150 tiles away", 0, false, 0, 0, true},
      {"just past 150 tiles", 1, false, 0, 0, false},
      {"a player in its grace", 0, true, 600, 699, false},
      {"a player once its grace is over", 0, true, 600, 700, true},
      {"no grace", 0, true, 0, 699, true},
  };
  for (const Case& c : cases) {
    Match m = far_shores(c.dy);
    m.settings.early_grace_ticks = c.grace;
    if (c.player) {
      m.players[2].kind = RealmKind::Player;
      m.players[2].entered_at = 100;
    }
    m.tick = c.tick;
    const std::optional<u32> tile = landing_target(m, 1);
    EXPECT_EQ(tile.has_value(), c.found) << c.name;
    if (tile) {
      EXPECT_EQ(m.tile_owner[*tile], 2) << c.name;
    }
  }
}

// Without cultures a warship costs (n + 1) x 250,000 up to 1,000,000 for n
// live warships; the budget is three of them.
TEST(SeaLandingsPrices, TheWarshipBasePriceRisesToItsCap) {
  const std::pair<u32, f64> cases[] = {{0, 750'000.0}, {3, 3'000'000.0}, {10, 3'000'000.0}};
  for (const auto& [ships, budget] : cases) {
    Match m = testing::sea_match(testing::two_coasts(), 2);
    for (u32 i = 0; i < ships; ++i) testing::put_warship(m, 1, at(m, 20, 1 + i));
    EXPECT_EQ(warship_budget(m, 1), budget) << ships << " warships";
  }
}

TEST(SeaLandingsPrices, AWarshipBudgetIsThreeWarships) {
  Match m = testing::sea_match(testing::two_coasts(), 2);
  EXPECT_EQ(warship_budget(m, 1), 750'000.0);
  EXPECT_FALSE(warship_port(m, 1));
  testing::put_port(m, 1, at(m, 0, 5));
  const u32 coast = testing::put_port(m, 1, at(m, 7, 5));
  EXPECT_EQ(warship_port(m, 1), at(m, 0, 5));  // the first port, sea or not
  m.settings.cultures = true;
  m.players[1].culture = Culture::Greece;
  EXPECT_EQ(warship_port(m, 1), m.units[coast].tile);  // a Greek realm's cheapest port with sea
  for (int i = 0; i < 4; ++i) testing::put_warship(m, 1, at(m, 20, 5 + i));
  EXPECT_EQ(warship_budget(m, 1), 3'000'000.0);
  // A Naval Yard makes its port the cheapest, and the budget three of its warships.
  const u32 yard = testing::put_port(m, 1, at(m, 7, 15));
  testing::fit_pick(m, yard, PickKind::NavalYard);
  EXPECT_EQ(warship_port(m, 1), m.units[yard].tile);
  EXPECT_EQ(warship_budget(m, 1), 2'250'000.0);
  // The fifth warship at the cap, with the Trireme Pens and a ready Naval Yard: 1,000,000 x 3/4 x 3/4.
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Heritage);
  EXPECT_EQ(cheapest_warship_price(m, 1), 562'500.0);
  // A quote asks the price at the port that would build the ship, the plain
  // price where the nearest port has no sea or no warship may be bought.
  EXPECT_EQ(warship_quote(m, 1, m.units[yard].tile), 562'500.0);
  EXPECT_EQ(warship_quote(m, 1, at(m, 0, 5)), 1'000'000.0);
  // Where no warship may be bought every port asks the plain price: the lower tile.
  m.settings.disabled = {UnitKind::Warship};
  EXPECT_EQ(warship_port(m, 1), m.units[coast].tile);
  EXPECT_EQ(warship_quote(m, 1, m.units[yard].tile), 1'000'000.0);
}

}  // namespace
}  // namespace wq::sim
