// The last stage of a named nation's turn: its propaganda satellites, its
// laser's embargo and fronts, its Wanderburg's gun, its warships' blockade, an
// alliance request, and the withdrawal of aggressive orders while it holds.

#include "wq_sim/bots/nation_late.h"

#include <gtest/gtest.h>

#include <array>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/testing/navy_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::ally;
using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::embargo;
using testing::put_satellite;
using testing::put_structure;
using testing::put_unit;
using testing::put_wanderburg;
using testing::rng_drawing;

// Nation 1 holds a 20 × 40 block of a 100 × 40 plain; realms 2 to 4 hold
// small blocks to its right (so none of them is near a win); realm 5 holds none.
Match small_neighbours() {
  Match m = arms_match(100, 40, 5);
  claim_rect(m, 1, 0, 0, 19, 39);
  claim_rect(m, 2, 20, 0, 24, 4);
  claim_rect(m, 3, 20, 10, 24, 14);
  claim_rect(m, 4, 20, 20, 24, 24);
  m.players[1].kind = RealmKind::Nation;
  m.tick = 1;  // phase 4: no cadence of the stage falls on it
  return m;
}

NationTurn turn_for(const Match& m) {
  NationTurn t;
  t.nation = 1;
  t.troops = m.players[1].troops;
  return t;
}

std::vector<Action> late_orders(Match& m, const NationTurn& turn) {
  std::vector<Intent> orders;
  late_game(m, turn, orders);
  std::vector<Action> out;
  for (const Intent& o : orders) out.push_back(o.action);
  return out;
}

TEST(LateGame, BeamSatellitesFollowTheStrikerOrFallBackToAuto) {
  struct Case {
    bool retaliation;
    bool at_war;
    SatOrder before;
    std::optional<SatOrder> given;
  };
  const SatOrder on_2 = SatOrder::Realm{2}, automatic = SatOrder::Auto{}, hold = SatOrder::Hold{};
  for (const Case& c : std::array{
           Case{true, true, hold, on_2},
           Case{true, false, on_2, std::nullopt},  // kept, though the check refuses it now
           Case{true, false, hold, automatic},
           Case{true, false, automatic, std::nullopt},
           Case{false, false, hold, automatic},
           Case{false, false, automatic, std::nullopt},
       }) {
    Match m = small_neighbours();
    if (c.at_war) embargo(m, 1, 2);
    const u32 sat = put_satellite(m, 1, SatKind::Beam, 5.0, 5.0, c.before);
    NationTurn turn = turn_for(m);
    turn.retaliation = c.retaliation;
    turn.retaliation_target = 2;
    const std::vector<Action> orders = late_orders(m, turn);
    if (!c.given) {
      EXPECT_TRUE(orders.empty()) << c.retaliation << c.at_war;
      continue;
    }
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0], (Action{Action::UnitOrder{sat, *c.given}})) << c.retaliation << c.at_war;
  }
}

TEST(LateGame, AnAnnouncedBeamKeepsItsOrder) {
  Match m = small_neighbours();
  const u32 sat = put_satellite(m, 1, SatKind::Beam, 5.0, 5.0, SatOrder::Hold{});
  m.space->beam_assignments.push_back(BeamWarning{.satellite = sat, .due = 50, .owner = 1, .victim = 2});
  EXPECT_TRUE(late_orders(m, turn_for(m)).empty());
}

TEST(LateGame, HoldingAttacksWithdrawsOnlyThisTurnsAggressiveOrders) {
  Match m = small_neighbours();
  std::vector<Intent> orders{{1, Action::Attack{5}}, {1, Action::Attack{6}}, {1, Action::Nuke{NukeKind::Atom, 40}},
                             {1, Action::Boat{7}}, {1, Action::SetTroopRatio{0.5}}};
  NationTurn turn = turn_for(m);
  turn.hold_attacks = true;
  turn.start_index = 1;
  late_game(m, turn, orders);
  const std::vector<Intent> kept{{1, Action::Attack{5}}, {1, Action::Nuke{NukeKind::Atom, 40}},
                                 {1, Action::SetTroopRatio{0.5}}};
  EXPECT_EQ(orders, kept);
}

TEST(LateGame, TheAllianceRequestDrawsAmongTheFriendlyNeighbours) {
  struct Case {
    u64 draw;
    int variant;  // 0 plain, 1 realm 2 at war, 2 two partners, 3 versus AI, 4 realm 2 disliked
    std::optional<u16> asked;
  };
  for (const Case& c : std::array{Case{0, 0, 2}, Case{1, 0, 3}, Case{2, 0, 2}, Case{0, 1, 3}, Case{0, 2, std::nullopt},
                                  Case{0, 3, std::nullopt}, Case{0, 4, 3}}) {
    Match m = small_neighbours();
    m.tick = 300;
    m.rng = rng_drawing(c.draw);
    NationTurn turn = turn_for(m);
    turn.neighbours = {{2, at(m, 20, 0)}, {3, at(m, 20, 10)}};
    if (c.variant == 1) turn.at_war = {2};
    if (c.variant == 2) {
      ally(m, 1, 4);
      ally(m, 5, 1);
    }
    if (c.variant == 3) m.settings.vs_ai = true;
    if (c.variant == 4) m.diplomacy->opinion[{1, 2}] = -1.0;
    std::optional<u16> asked;
    for (const Action& a : late_orders(m, turn)) {
      if (const auto* r = a.get_if<Action::RequestAlliance>()) asked = r->to;
    }
    EXPECT_EQ(asked, c.asked) << c.draw << " " << c.variant;
  }
}

TEST(LateGame, TheLaserEmbargoIsRenewedWithTwoHundredTicksLeft) {
  struct Case {
    u32 left;
    bool allied;
    bool given;
  };
  for (const Case& c : std::array{Case{200, false, true}, Case{201, false, false}, Case{0, true, false}}) {
    Match m = small_neighbours();
    put_satellite(m, 1, SatKind::Laser, 5.0, 5.0, SatOrder::Auto{});
    if (c.left != 0) m.diplomacy->blocked_pairs[{1, 2}] = m.tick + c.left;
    if (c.allied) ally(m, 1, 2);
    const std::optional<Action> e = laser_embargo(m, 1, at(m, 22, 2));
    EXPECT_EQ(e.has_value(), c.given) << c.left;
    if (c.given) {
      EXPECT_EQ(*e, (Action{Action::Embargo{2, true}}));
    }
  }
  Match none = small_neighbours();
  EXPECT_EQ(laser_embargo(none, 1, at(none, 22, 2)), std::nullopt);  // no laser
}

TEST(LateGame, TheStrongestFrontCountsAnAttackOfExactlyTheShareAsked) {
  Match m = small_neighbours();
  m.attacks.push_back(attack_record(4, 2, 1, 500.0, {at(m, 19, 2)}));
  m.attacks.push_back(attack_record(3, 3, 1, 500.0, {at(m, 19, 12)}));
  m.attacks.push_back(attack_record(5, 1, 4, 900.0, {at(m, 20, 22)}));
  EXPECT_EQ(strongest_front_on_side(m, 1, 0, 500.0), 3u);  // equal troops: the lower id
  EXPECT_EQ(strongest_front_on_side(m, 1, 0, 500.5), std::nullopt);
  EXPECT_EQ(strongest_front_on_side(m, 1, 1, 1.0), 5u);
}

TEST(LateGame, AnEnemyFrontWithinSixtyTilesClearsTheWanderburgsAim) {
  struct Case {
    u32 dx, dy;
    bool cleared;
  };
  // (36, 48) lies at a squared distance of 3,600; (60, 1) at 3,601.
  for (const Case& c : std::array{Case{36, 48, true}, Case{60, 1, false}}) {
    Match m = arms_match(80, 60, 2);
    claim_rect(m, 1, 0, 0, 39, 59);
    claim_rect(m, 2, 40, 0, 79, 59);
    m.players[1].kind = RealmKind::Nation;
    m.tick = 97;  // phase 100: a Wanderburg turn
    const u32 slot = put_wanderburg(m, 1, at(m, 5, 5));
    m.units[slot].data.get_if<UnitData::Fortress>()->aim = std::pair{at(m, 50, 50), u32{500}};
    m.attacks.push_back(attack_record(1, 2, 1, 1'000.0, {at(m, 5 + c.dx, 5 + c.dy)}));
    NationTurn turn = turn_for(m);
    turn.at_war = {2};
    bool cleared = false;
    for (const Action& a : late_orders(m, turn)) {
      cleared = cleared || a == (Action{Action::AimFortress{slot, NO_TILE}});
      EXPECT_EQ(a.get_if<Action::FortressStance>(), nullptr);  // the front is the enemy's: it stays on Defend
    }
    EXPECT_EQ(cleared, c.cleared) << c.dx;
  }
}

// Nation 1's Wanderburg at (35, 30) with realm 2's SAM Launcher at (41, 45)
// (first in the unit list) and its Defense Post at (42, 30), both by realm 2's
// border where a shot at them lands: with equal reach keys the nearer
// structure is tried first.
TEST(LateGame, TheWanderburgAimsAtTheNearerOfTwoEqualStructuresOnce) {
  for (const bool aimed_already : {false, true}) {
    Match m = arms_match(80, 60, 2);
    claim_rect(m, 1, 0, 0, 39, 59);
    claim_rect(m, 2, 40, 0, 79, 59);
    m.players[1].kind = RealmKind::Nation;
    m.tick = 97;  // phase 100: a Wanderburg turn
    testing::embargo(m, 1, 2);
    const u32 slot = put_wanderburg(m, 1, at(m, 35, 30));
    put_structure(m, 2, UnitKind::SamLauncher, at(m, 41, 45));
    const u32 post = at(m, 42, 30);
    put_structure(m, 2, UnitKind::DefensePost, post);
    if (aimed_already) m.units[slot].data.get_if<UnitData::Fortress>()->aim = std::pair{post, u32{0}};
    NationTurn turn = turn_for(m);
    turn.at_war = {2};
    std::vector<Action> aims;
    for (const Action& a : late_orders(m, turn)) {
      if (a.get_if<Action::AimFortress>() != nullptr) aims.push_back(a);
    }
    if (aimed_already) {
      EXPECT_TRUE(aims.empty());
    } else {
      EXPECT_EQ(aims, (std::vector<Action>{Action::AimFortress{slot, post}}));
    }
  }
}

TEST(LateGame, TheBreachAimsAtTheNearestEnemyPostOnEveryTurn) {
  Match m = arms_match(80, 60, 2);
  claim_rect(m, 1, 0, 0, 39, 59);
  claim_rect(m, 2, 40, 0, 79, 59);
  m.players[1].kind = RealmKind::Nation;
  m.settings.strategy_for = {{m.players[1].name, Strategy::Breach}};
  m.tick = 1;
  testing::declare_war(m, 2, 1);
  const u32 slot = put_wanderburg(m, 1, at(m, 35, 30));
  put_structure(m, 2, UnitKind::DefensePost, at(m, 60, 30));
  put_structure(m, 2, UnitKind::DefensePost, at(m, 45, 20));  // 14.1 tiles: the nearest
  put_structure(m, 2, UnitKind::DefensePost, at(m, 45, 40));  // as near, on a higher tile
  for (u32 turn = 0; turn < 2; ++turn) {
    EXPECT_EQ(late_orders(m, turn_for(m)), (std::vector<Action>{Action::AimFortress{slot, at(m, 45, 20)}})) << turn;
    m.tick += 10;
  }
}

TEST(LateGame, ABlockadeParksEveryWarshipOffTheNearestEnemyPort) {
  Match m = testing::sea_match(testing::two_coasts(), 2);
  m.players[1].kind = RealmKind::Nation;
  m.settings.strategy_for = {{m.players[1].name, Strategy::Blockade}};
  m.tick = 1;
  testing::put_port(m, 2, at(m, 56, 6));
  testing::put_port(m, 2, at(m, 56, 18));
  const u32 near_north = testing::put_warship(m, 1, at(m, 30, 4));
  const u32 near_south = testing::put_warship(m, 1, at(m, 30, 20));
  testing::declare_war(m, 1, 2);
  const std::vector<Action> orders = late_orders(m, turn_for(m));
  const std::vector<Action> expected{
      Action::MoveWarship{near_north, at(m, 55, 6)}, Action::ShipStance{near_north, true},
      Action::MoveWarship{near_south, at(m, 55, 18)}, Action::ShipStance{near_south, true}};
  EXPECT_EQ(orders, expected);
}

// Nation 1's turn in a Whiteout match whose storm eye is (10, 20) with a
// starting radius of 100: from minute 8 on the circle is 10 tiles wide.
struct StormLimits : ::testing::Test {
  Match m = small_neighbours();
  NationTurn turn = turn_for(m);

  void SetUp() override {
    m.settings.mode = Mode::Whiteout;
    Starts s;
    s.objective = Position{10, 20};
    s.ring_r = 100;
    m.settings.starts = s;
    turn.start_index = 1;
  }
  std::vector<Intent> late(std::vector<Intent> orders) {
    late_game(m, turn, orders);
    return orders;
  }
};

TEST_F(StormLimits, OrdersOnTilesOutsideTheCircleGo) {
  const u32 closed = at(m, 10, 35);
  m.closed_on = 1;
  m.closed_mask[closed] = 1;
  const std::vector<Intent> given{
      {1, Action::Build{UnitKind::City, at(m, 30, 20)}},   // before this turn's orders: kept
      {1, Action::Build{UnitKind::City, at(m, 16, 28)}},   // 10 away: inside
      {1, Action::Build{UnitKind::City, at(m, 17, 28)}},   // just outside
      {1, Action::Boat{at(m, 10, 31)}},
      {1, Action::BuyWarship{at(m, 0, 0)}},
      {1, Action::Airlift{.tile = at(m, 40, 20), .troops = 5.0}},
      {1, Action::Attack{3}},                              // no tile: kept
      {1, Action::Build{UnitKind::Port, closed}},          // closed land: kept
      {2, Action::Build{UnitKind::City, at(m, 22, 2)}},    // another realm's: kept
  };
  m.tick = 5'100;
  const std::vector<Intent> expected{given[0], given[1], given[6], given[7], given[8]};
  EXPECT_EQ(late(given), expected);
  // From tick 5,400, or outside the Whiteout mode, every order stays.
  m.tick = 5'400;
  EXPECT_EQ(late(given), given);
  m.tick = 5'100;
  m.settings.mode = Mode::Classic;
  EXPECT_EQ(late(given), given);
}

TEST_F(StormLimits, AttacksWhollyOutsideAreCalledBackInTheMinutesLastTwoHundredTicks) {
  const auto column = [this](u32 x, u32 y0, u32 y1) {
    TileSet front;
    for (u32 y = y0; y <= y1; ++y) front.insert(at(m, x, y));
    return front;
  };
  m.closed_on = 1;
  m.closed_mask[at(m, 30, 0)] = 1;
  m.attacks.push_back(attack_record(21, 1, 2, 100.0, column(30, 20, 22)));  // outside
  m.attacks.push_back(attack_record(22, 1, 2, 100.0, column(20, 20, 22)));  // one tile inside
  m.attacks.push_back(attack_record(23, 1, 2, 100.0, column(30, 20, 22)));  // retreating already
  testing::call_off(m.attacks.back());
  m.attacks.push_back(attack_record(24, 1, 3, 100.0, column(30, 10, 12)));  // its retreat is given
  m.attacks.push_back(attack_record(25, 1, 3, 100.0));                      // no front
  m.attacks.push_back(attack_record(26, 1, 4, 100.0, column(30, 0, 2)));    // a front tile on closed land
  m.attacks.push_back(attack_record(27, 2, 1, 100.0, column(30, 30, 32)));  // not its own
  const std::vector<Intent> given{{2, Action::Attack{1}}, {1, Action::Retreat{24}}};
  struct Case {
    u32 tick;
    bool over;
    std::vector<Intent> expected;
  };
  const Case cases[] = {
      {5'100, false, given},  // 300 ticks before the next minute
      {5'200, false, {given[0], given[1], {1, Action::Retreat{21}}}},
      {5'200, true, given},  // a winner and nobody plays on
  };
  for (const Case& c : cases) {
    m.tick = c.tick;
    if (c.over) m.winner = 2;
    EXPECT_EQ(late(given), c.expected) << c.tick;
  }
}

// Nation 1 holds the left half of a 100 × 40 plain and fights realm 2 on the
// right: its attack's front is the one tile (50, 20). Tick 197 is a laser turn
// (phase 200) and no other cadence but the landing defence's. Two silos of
// realm 2 lie 10 tiles from the front, the later in the unit list on the lower
// tile; realm 2 may have an attack of its own on the nation.
TEST(LateGame, TheLaserTakesAnIncomingFrontOfFivePercentBeforeTheNearestSilo) {
  struct Case {
    SatOrder order;
    f64 incoming;  // troops of realm 2's attack on the nation, 0 for none
    int expect;    // 0 nothing, 1 the incoming front, 2 the silo on the lower tile
  };
  const SatOrder on_tile = SatOrder::Tile{20 * 100 + 70}, on_front = SatOrder::Front{1};
  for (const Case& c : std::array{Case{SatOrder::Auto{}, 500.0, 1}, Case{SatOrder::Hold{}, 499.0, 2},
                                  Case{SatOrder::Auto{}, 0.0, 2}, Case{on_tile, 500.0, 0}, Case{on_front, 0.0, 0}}) {
    Match m = arms_match(100, 40, 2);
    claim_rect(m, 1, 0, 0, 49, 39);
    claim_rect(m, 2, 50, 0, 99, 39);
    m.players[1].kind = RealmKind::Nation;
    m.players[1].troops = 10'000.0;
    m.tick = 197;
    m.attacks.push_back(attack_record(1, 1, 2, 1'000.0, {at(m, 50, 20)}));
    if (c.incoming > 0.0) m.attacks.push_back(attack_record(2, 2, 1, c.incoming, {at(m, 49, 10)}));
    const u32 laser = put_satellite(m, 1, SatKind::Laser, 5.0, 5.0, c.order);
    put_structure(m, 2, UnitKind::MissileSilo, at(m, 50, 30));
    const u32 lower = at(m, 60, 20);
    put_structure(m, 2, UnitKind::MissileSilo, lower);
    NationTurn turn = turn_for(m);
    turn.at_war = {2};
    std::vector<Action> aims;  // the laser's orders of the turn, its embargo left out
    for (const Action& a : late_orders(m, turn)) {
      if (a.get_if<Action::AimLaser>() != nullptr || a.get_if<Action::UnitOrder>() != nullptr) aims.push_back(a);
    }
    switch (c.expect) {
      case 0: EXPECT_TRUE(aims.empty()) << c.incoming; break;
      case 1: EXPECT_EQ(aims, (std::vector<Action>{Action::UnitOrder{laser, SatOrder::Front{2}}})); break;
      default: EXPECT_EQ(aims, (std::vector<Action>{Action::AimLaser{lower}})) << c.incoming; break;
    }
  }
}

// A sea 192 tiles wide between nation 1's coast (columns 0 to 3) and realm
// 2's (196 to 199).
Match wide_sea() {
  const std::vector<std::string> rows(10, std::string(4, 'a') + std::string(192, '~') + std::string(4, 'b'));
  Match m = testing::sea_match(rows, 2);
  m.players[1].kind = RealmKind::Nation;
  return m;
}

u32 put_ship(Match& m, u16 owner, u32 tile, u32 patrol, f64 health = WARSHIP_HEALTH) {
  const u32 slot = testing::put_warship(m, owner, tile, health);
  m.units[slot].data.get_if<UnitData::Warship>()->patrol_center = patrol;
  return slot;
}

TEST(LateGame, TheLandingDefenceMeetsAnUnguardedBoatWithTheNearestFitWarship) {
  struct Case {
    u32 ship_x, ship_y;
    u32 patrol_x;
    f64 health;
    bool path;
    bool sent;
  };
  // The boat lands at (4, 5): a ship at (84, 5) stands 80 tiles away and guards
  // it, one at (84, 6) (80.006) does not; a patrol centred within 150 tiles does.
  for (const Case& c : std::array{Case{84, 5, 190, WARSHIP_HEALTH, true, false},
                                  Case{84, 6, 190, WARSHIP_HEALTH, true, true},
                                  Case{84, 6, 190, 749.0, true, false},
                                  Case{84, 6, 190, WARSHIP_HEALTH, false, false},
                                  Case{84, 6, 150, WARSHIP_HEALTH, true, false}}) {
    Match m = wide_sea();
    m.tick = 47;  // phase 50
    const u32 landing = at(m, 4, 5);
    const u32 ship = put_ship(m, 1, at(m, c.ship_x, c.ship_y), at(m, c.patrol_x, 5), c.health);
    put_ship(m, 1, at(m, 120, 5), at(m, 190, 5), 749.0);  // nearer the boat, but not fit
    UnitData::Transport boat;
    boat.target = 1;
    if (c.path) boat.path = {at(m, 150, 5), landing};
    put_unit(m, 2, UnitKind::Transport, at(m, 150, 5), boat);
    const std::vector<Action> orders = late_orders(m, turn_for(m));
    if (c.sent) {
      EXPECT_EQ(orders, (std::vector<Action>{Action::MoveWarship{ship, landing}})) << c.ship_y;
    } else {
      EXPECT_TRUE(orders.empty()) << c.ship_y << " " << c.health << " " << c.path << " " << c.patrol_x;
    }
  }
}

TEST(LateGame, ThePortRaidSendsAFreeWarshipToTheEnemyPortsWaters) {
  struct Case {
    u32 patrol_x;
    f64 health;
    bool sent;
  };
  // The port's water is (195, 5): a patrol centred at (175, 5) lies 20 tiles from it.
  for (const Case& c : std::array{Case{10, WARSHIP_HEALTH, true}, Case{175, WARSHIP_HEALTH, false},
                                  Case{174, WARSHIP_HEALTH, true}, Case{10, 749.0, false}}) {
    Match m = wide_sea();
    m.tick = 297;  // phase 300: a raid turn
    testing::put_port(m, 2, at(m, 196, 5));
    const u32 ship = put_ship(m, 1, at(m, 10, 5), at(m, c.patrol_x, 5), c.health);
    NationTurn turn = turn_for(m);
    turn.at_war = {2};
    const std::vector<Action> orders = late_orders(m, turn);
    if (c.sent) {
      EXPECT_EQ(orders, (std::vector<Action>{Action::MoveWarship{ship, at(m, 195, 5)}})) << c.patrol_x;
    } else {
      EXPECT_TRUE(orders.empty()) << c.patrol_x << " " << c.health;
    }
  }
}

TEST(LateGame, TheSeaStrategyLandsOnTheFirstEnemyShoreUntilItsBoatsAreOut) {
  for (const u32 boats : {0u, 2u, 3u}) {
    Match m = wide_sea();
    m.settings.strategy_for = {{m.players[1].name, Strategy::Sea}};
    m.tick = 597;  // phase 600
    testing::declare_war(m, 1, 2);
    for (u32 i = 0; i < boats; ++i) put_unit(m, 1, UnitKind::Transport, at(m, 20 + i, 5), UnitData::Transport{});
    NationTurn turn = turn_for(m);
    turn.troops = 1e12;
    const std::vector<Action> orders = late_orders(m, turn);
    if (boats < 3) {
      EXPECT_EQ(orders, (std::vector<Action>{Action::Boat{at(m, 196, 0)}})) << boats;
    } else {
      EXPECT_TRUE(orders.empty());
    }
  }
}

}  // namespace
}  // namespace wq::sim
