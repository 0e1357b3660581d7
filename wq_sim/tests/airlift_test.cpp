// Airlifts: the order's checks, the flight time, SAM cuts under the path, the
// landings with their airheads, reinforcements, and the hubs' upkeep.

#include "wq_sim/airlift.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "wq_sim/bots/nation.h"
#include "wq_sim/bots/nation_build.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::put_structure;

// Realm 1 holds columns 0-99, realm 2 columns 100-299, realm 3 a small block in
// the far corner, of a 300 × 60 plain. Realm 1's Airport on its border carries
// the Airlift path.
struct Airlift : ::testing::Test {
  Match m = testing::arms_match(300, 60, 3);
  u32 airport = 0;

  void SetUp() override {
    claim_rect(m, 1, 0, 0, 99, 59);
    claim_rect(m, 2, 100, 0, 299, 59);
    claim_rect(m, 3, 290, 0, 299, 5);
    airport = at(m, 99, 30);
    testing::fit(m, put_structure(m, 1, UnitKind::Airport, airport), PickKind::Airlift);
    m.players[1].troops = 100'000.0;
    m.tick = 1000;
  }

  // A flight of realm 1 in the air, arriving at `arrive`.
  void fly(u32 to, f64 troops, u32 leave, u32 arrive, bool reinforce = false) {
    m.air->drop_records.push_back(AirliftFlight{.troops = troops,
                                           .from = airport,
                                           .to = to,
                                           .launched = leave - 40,
                                           .leave = leave,
                                           .arrive = arrive,
                                           .owner = 1,
                                           .victim = m.tile_owner[to],
                                           .reinforce = reinforce});
  }
  void phase() {
    m.events.clear();
    airlift_phase(m);
  }
};

// The airport that flies a drop: the nearest in reach that is neither reloading
// nor under enemy planes, the smaller tile on equal distances; without one, the
// worst reason any airport gave.
TEST_F(Airlift, TheNearestFreeAirportFliesTheDrop) {
  testing::embargo(m, 1, 2);
  const auto second = [&](u32 x, u32 y) {
    const u32 tile = at(m, x, y);
    testing::fit(m, put_structure(m, 1, UnitKind::Airport, tile), PickKind::Airlift);
    return tile;
  };
  const auto refusal = [&](u32 tile) { return airlift_airport_for(m, 1, tile).refusal; };

  EXPECT_EQ(airlift_airport_for(m, 1, at(m, 299, 30)).tile, airport) << "200 tiles off is in reach";
  EXPECT_FALSE(refusal(at(m, 299, 30)));
  EXPECT_EQ(refusal(at(m, 299, 31)), "out of reach");

  // Of two airports as far from the target, the smaller tile.
  const u32 upper = second(99, 20);
  const u32 lower = second(99, 40);
  EXPECT_EQ(airlift_airport_for(m, 1, at(m, 150, 30)).tile, airport) << "the nearest";
  m.units[m.tile_unit[airport] - 1].alive = false;
  EXPECT_EQ(airlift_airport_for(m, 1, at(m, 150, 30)).tile, std::min(upper, lower)) << "equal distances";
  for (const u32 t : {upper, lower}) m.units[m.tile_unit[t] - 1].alive = false;

  // One airport in reach and under enemy planes, another out of reach.
  m.units[m.tile_unit[airport] - 1].alive = true;
  second(0, 30);
  const u32 wing =
      testing::put_unit(m, 2, UnitKind::Fighter, at(m, 110, 30), UnitData::Fighter{.x = 110.5, .y = 30.5, .planes = 10});
  EXPECT_EQ(refusal(at(m, 250, 30)), "enemy planes over the airport");
  m.units[wing].alive = false;
  m.air->airport_reloads[airport] = m.tick + 1;
  EXPECT_EQ(refusal(at(m, 250, 30)), "airport reloading");
  m.air->airport_reloads[airport] = m.tick;
  EXPECT_EQ(airlift_airport_for(m, 1, at(m, 250, 30)).tile, airport) << "a reload that ran out this tick";
  EXPECT_EQ(airlift_airport_for(m, 2, at(m, 50, 30)).refusal, "no Airlift airport");
}

TEST_F(Airlift, OrdersAreRefusedInTheirOrder) {
  struct Case {
    const char* name;
    u16 realm;
    u32 tile;
    f64 troops;
    const char* refusal;
  };
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  const Case cases[] = {
      {"off the map", 1, 300 * 60, 10'000.0, "aim it at the land of a realm you may attack"},
      {"own land", 1, at(m, 50, 30), 10'000.0, "that is your own land"},
      {"free land", 1, at(m, 150, 30), 10'000.0, "aim it at the land of a realm you may attack"},
      {"a gone realm", 1, at(m, 295, 2), 10'000.0, "target is gone"},
      {"no path", 2, at(m, 50, 30), 10'000.0, "no Airlift airport"},
      {"beyond 200 tiles", 1, at(m, 299, 40), 10'000.0, "out of reach"},
      {"nothing asked", 1, at(m, 150, 40), 0.0, "too few troops for a drop"},
      {"a negative ask", 1, at(m, 150, 40), -5.0, "too few troops for a drop"},
      {"not a number", 1, at(m, 150, 40), nan, "too few troops for a drop"},
  };
  for (u32 x = 140; x < 160; ++x) tile_owner_change(m, at(m, x, 30), 0);
  m.players[3].alive = false;
  for (const Case& c : cases) {
    const AirliftCheck check = check_airlift(m, c.realm, c.tile, c.troops);
    EXPECT_EQ(check.refusal, std::optional<std::string_view>(c.refusal)) << c.name;
  }
  m.players[3].alive = true;

  // 8 % of the realm's troops at most, and never below 5000.
  const AirliftCheck ok = check_airlift(m, 1, at(m, 150, 40), 10'000.0);
  ASSERT_FALSE(ok.refusal);
  EXPECT_EQ(ok.plan.troops, 8'000.0);
  EXPECT_EQ(ok.plan.airport, airport);
  EXPECT_EQ(ok.plan.victim, 2);
  EXPECT_FALSE(ok.plan.reinforce);
  m.players[1].troops = 60'000.0;
  EXPECT_EQ(check_airlift(m, 1, at(m, 150, 40), 10'000.0).refusal, "too few troops for a drop");
  m.players[1].troops = 100'000.0;

  // An ally, a contested airport, a reloading one, a drop in the air, the realm's wait.
  testing::ally(m, 1, 2);
  EXPECT_EQ(check_airlift(m, 1, at(m, 150, 40), 10'000.0).refusal, "break the alliance first");
  m.diplomacy->alliances.clear();
  testing::embargo(m, 1, 2);
  const u32 wing = testing::put_unit(m, 2, UnitKind::Fighter, at(m, 110, 30),
                                     UnitData::Fighter{.x = 110.5, .y = 30.5, .planes = 10});
  EXPECT_EQ(check_airlift(m, 1, at(m, 150, 40), 10'000.0).refusal, "enemy planes over the airport");
  m.units[wing].alive = false;
  m.air->airport_reloads[airport] = m.tick + 1;
  EXPECT_EQ(check_airlift(m, 1, at(m, 150, 40), 10'000.0).refusal, "airport reloading");
  m.air->airport_reloads.clear();
  ASSERT_FALSE(apply_airlift(m, 1, at(m, 150, 40), 10'000.0));
  EXPECT_EQ(m.players[1].troops, 92'000.0);
  m.air->airport_reloads.clear();
  EXPECT_EQ(check_airlift(m, 1, at(m, 150, 40), 10'000.0).refusal, "a drop is already in the air");
  m.air->drop_records.clear();
  EXPECT_EQ(check_airlift(m, 1, at(m, 150, 40), 10'000.0).refusal, "your next drop is not ready");

  // The waits as the cards read them: nothing recorded, still waiting, run out at its tick.
  const u32 ready = m.air->realm_drop_ready.at(1);
  EXPECT_EQ(airport_reload(m, airport), (std::pair<bool, u32>{false, 0}));
  EXPECT_EQ(realm_drop_wait(m, 2), (std::pair<bool, u32>{false, 0}));
  EXPECT_EQ(realm_drop_wait(m, 1), (std::pair<bool, u32>{true, ready}));
  m.air->airport_reloads[airport] = ready;
  EXPECT_EQ(airport_reload(m, airport), (std::pair<bool, u32>{true, ready}));
  m.tick = ready;
  EXPECT_EQ(realm_drop_wait(m, 1), (std::pair<bool, u32>{false, ready}));
  EXPECT_EQ(airport_reload(m, airport), (std::pair<bool, u32>{false, ready}));
}

TEST_F(Airlift, TheFlightTakesHalfTheDistanceRoundedUpAfterForty) {
  struct Case {
    u32 x, y, ticks;
  };
  for (const Case c : {Case{100, 30, 1}, Case{106, 30, 4}, Case{102, 34, 3}, Case{299, 30, 100}}) {
    Match before = m;
    ASSERT_FALSE(apply_airlift(m, 1, at(m, c.x, c.y), 10'000.0)) << c.x;
    const auto launched = collect<events::AirliftLaunched>(m);
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (events::AirliftLaunched{.owner = 1, .victim = 2, .from = airport, .to = at(m, c.x, c.y),
                                                    .troops = 8'000.0, .arrive = 1000 + 40 + c.ticks}));
    EXPECT_EQ(m.air->airport_reloads.at(airport), 2200u);
    EXPECT_EQ(m.air->realm_drop_ready.at(1), 1600u);
    m = before;
  }
}

TEST_F(Airlift, EachForeignLauncherInReachCutsTheFlightOnce) {
  const u32 first = at(m, 120, 40), second = at(m, 125, 40);
  put_structure(m, 2, UnitKind::SamLauncher, first);
  put_structure(m, 3, UnitKind::SamLauncher, second);  // not at war with realm 1, and still it fires
  put_structure(m, 1, UnitKind::SamLauncher, at(m, 90, 40));  // its own never does
  const Match base = m;
  fly(at(m, 250, 30), 10'000.0, 990, 1100);
  phase();
  const auto cuts = collect<events::AirliftCut>(m);
  ASSERT_EQ(cuts.size(), 2u);
  EXPECT_EQ(cuts[0], (events::AirliftCut{.owner = 1, .sam = first, .sam_owner = 2, .lost = 4'000.0, .left = 6'000.0}));
  EXPECT_EQ(cuts[1], (events::AirliftCut{.owner = 1, .sam = second, .sam_owner = 3, .lost = 2'400.0, .left = 3'600.0}));
  const auto shots = collect<events::SamFired>(m);
  ASSERT_FALSE(shots.empty());
  EXPECT_EQ(shots[0].aim, SamAim(SamAim::CargoPlane{}));
  EXPECT_TRUE(shots[0].hit);
  EXPECT_EQ(m.air->sam_ready_at.at(first), 1030u);

  // Rested or not, a launcher never fires at the same flight again.
  m.tick = 1040;
  const f64 left = m.air->drop_records.at(0).troops;
  phase();
  EXPECT_TRUE(collect<events::AirliftCut>(m).empty());
  EXPECT_EQ(m.air->drop_records.at(0).troops, left);

  // An ally's launchers hold their fire.
  m = base;
  testing::ally(m, 1, 2);
  fly(at(m, 250, 30), 10'000.0, 990, 1100);
  phase();
  EXPECT_EQ(collect<events::AirliftCut>(m),
            (std::vector{events::AirliftCut{.owner = 1, .sam = second, .sam_owner = 3, .lost = 4'000.0, .left = 6'000.0}}));
}

TEST_F(Airlift, ADropFarFromHomeRaisesAHubThatLaterDropsReinforce) {
  const u32 target = at(m, 150, 30);
  fly(target, 8'000.0, 1000, 1000);
  phase();
  const auto landed = collect<events::AirliftLanded>(m);
  ASSERT_EQ(landed.size(), 1u);
  EXPECT_EQ(landed[0], (events::AirliftLanded{.owner = 1, .victim = 2, .tile = target, .troops = 8'000.0,
                                              .posted_lost = 0.0}));
  ASSERT_EQ(m.air->airheads.size(), 1u);
  const Airhead hub = m.air->airheads[0];
  EXPECT_EQ(hub.tile, target);
  EXPECT_EQ(m.units[m.tile_unit[target] - 1].kind, UnitKind::DefensePost);
  EXPECT_EQ(collect<events::AirheadRaised>(m).size(), 1u);
  ASSERT_EQ(hub.attacks.size(), 1u);
  ASSERT_EQ(collect<events::AttackStarted>(m).size(), 1u);
  EXPECT_EQ(supply_hub_count(m, 1), 1u);
  const u32 post_slot = m.tile_unit[target] - 1;
  EXPECT_EQ(supply_hub_of(m, post_slot), &m.air->airheads[0]) << "the post's hub";
  EXPECT_EQ(supply_hub_of(m, static_cast<u32>(m.units.size())), nullptr) << "beyond the units";
  for (u32 slot = 0; slot < m.units.size(); ++slot) {
    if (slot == post_slot) continue;
    EXPECT_EQ(supply_hub_of(m, slot), nullptr) << "no hub's post: slot " << slot;
  }

  // An order within 10 tiles of the hub reinforces it, on whoever's land it is aimed.
  const AirliftCheck again = check_airlift(m, 1, at(m, 156, 38), 10'000.0);
  ASSERT_FALSE(again.refusal);
  EXPECT_TRUE(again.plan.reinforce);
  EXPECT_EQ(again.plan.tile, target);
  const f64 before = m.attacks.back().troops;
  fly(target, 5'000.0, 1001, 1001, true);
  m.tick = 1001;
  phase();
  EXPECT_EQ(collect<events::AirheadReinforced>(m),
            (std::vector{events::AirheadReinforced{.owner = 1, .tile = target, .troops = 5'000.0}}));
  EXPECT_EQ(m.attacks.back().troops, before + 5'000.0);

  // The hub ends with its post.
  m.units[m.tile_unit[target] - 1].alive = false;
  phase();
  EXPECT_EQ(collect<events::AirheadLost>(m), (std::vector{events::AirheadLost{
                                                 .owner = 1, .victim = 2, .tile = target, .cause = AirheadLossCause::Bombed}}));
  EXPECT_TRUE(m.air->airheads.empty());
}

TEST_F(Airlift, LandingsByTheirPlace) {
  struct Case {
    const char* name;
    u32 x;           // landing column, row 30
    bool posted;     // a Defense Post of the victim covers the tile
    bool hub;        // a hub is raised
  };
  // Realm 1's land ends at column 99: 30 tiles from it is column 129.
  const Case cases[] = {{"31 tiles out", 130, false, true}, {"30 tiles out", 129, false, false},
                        {"under a post", 160, true, true}};
  for (const Case& c : cases) {
    Match base = m;
    const u32 target = at(m, c.x, 30);
    if (c.posted) testing::put_post(m, 2, at(m, c.x + 3, 30));
    fly(target, 8'000.0, 1000, 1000);
    phase();
    const auto landed = collect<events::AirliftLanded>(m);
    ASSERT_EQ(landed.size(), 1u) << c.name;
    EXPECT_EQ(landed[0].troops, c.posted ? 4'000.0 : 8'000.0) << c.name;
    EXPECT_EQ(landed[0].posted_lost, c.posted ? 4'000.0 : 0.0) << c.name;
    EXPECT_EQ(m.air->airheads.size(), c.hub ? 1u : 0u) << c.name;
    EXPECT_EQ(m.tile_owner[target], 1) << c.name;
    m = base;
  }
}

TEST_F(Airlift, ASmallVictimFallsAndTheTroopsLeftComeHome) {
  const u32 target = at(m, 295, 3);
  fly(target, 8'000.0, 1000, 1000);
  const f64 troops = m.players[1].troops;
  phase();
  EXPECT_FALSE(m.players[3].seated);
  EXPECT_EQ(m.players[3].tiles, 0u);
  EXPECT_GT(m.players[1].troops, troops);
  EXPECT_TRUE(collect<events::AttackStarted>(m).empty());
}

TEST_F(Airlift, AFreshDropLandsOnWhoeverHoldsItsTargetWhenItArrives) {
  struct Case {
    const char* name;
    u16 holder;  // the target tile's owner on arrival; realm 2 held it at the order
    bool home;
  };
  for (const Case& c : {Case{"taken by the sender meanwhile", 1, true}, Case{"left to nobody", 0, true},
                        Case{"taken by a third realm", 3, false}}) {
    Match base = m;
    const u32 target = at(m, 150, 30);
    fly(target, 8'000.0, 1000, 1000);
    testing::claim_rect(m, c.holder, 148, 28, 152, 32);
    phase();
    EXPECT_EQ(collect<events::AirliftHome>(m).size(), c.home ? 1u : 0u) << c.name;
    const auto landed = collect<events::AirliftLanded>(m);
    ASSERT_EQ(landed.size(), c.home ? 0u : 1u) << c.name;
    if (!c.home) {
      EXPECT_EQ(landed[0].victim, c.holder) << c.name;
    }
    m = base;
  }
}

TEST_F(Airlift, ADropWaitingBeforeALandingThatEndsItsRealmGoesWithIt) {
  // Realm 3's drop waits at its airport, listed before realm 1's drop, which
  // lands on realm 3's small land and ends it.
  m.air->drop_records.push_back(AirliftFlight{.troops = 6'000.0,
                                              .from = at(m, 295, 3),
                                              .to = at(m, 200, 30),
                                              .launched = 990,
                                              .leave = 1030,
                                              .arrive = 1080,
                                              .owner = 3,
                                              .victim = 2});
  fly(at(m, 295, 3), 8'000.0, 1000, 1000);
  phase();
  ASSERT_FALSE(m.players[3].seated);
  EXPECT_TRUE(m.air->drop_records.empty()) << "the fallen realm's waiting drop is gone";
}

TEST_F(Airlift, ADropThatCannotBeMadeComesHome) {
  const u32 target = at(m, 150, 30);
  fly(target, 8'000.0, 1000, 1000);
  testing::ally(m, 1, 2);
  const f64 troops = m.players[1].troops;
  phase();
  EXPECT_EQ(collect<events::AirliftHome>(m), (std::vector{events::AirliftHome{.owner = 1, .troops = 8'000.0}}));
  EXPECT_EQ(m.players[1].troops, troops + 8'000.0);
  EXPECT_TRUE(m.air->drop_records.empty());

  // A realm that leaves the match loses its flight without a word.
  m.diplomacy->alliances.clear();
  fly(target, 8'000.0, 1000, 1050);
  m.players[1].surrendered_at = 999;
  phase();
  EXPECT_TRUE(m.air->drop_records.empty());
  EXPECT_TRUE(m.events.empty());
}

TEST_F(Airlift, TheOrderGoesThroughTheIntentGate) {
  apply_intent(m, Intent{1, Action{Action::Airlift{.tile = at(m, 150, 40), .troops = 10'000.0}}});
  EXPECT_TRUE(collect<events::Refused>(m).empty());
  EXPECT_EQ(m.air->drop_records.size(), 1u);
  m.events.clear();
  apply_intent(m, Intent{1, Action{Action::Airlift{.tile = at(m, 150, 40), .troops = 10'000.0}}});
  const auto refused = collect<events::Refused>(m);
  ASSERT_EQ(refused.size(), 1u);
  EXPECT_EQ(refused[0].reason, "airport reloading");  // the airport is asked before the realm's drop
}

TEST_F(Airlift, AComputerRealmIsReadyWithEightPercentAndItsReadyAirports) {
  struct Case {
    const char* name;
    f64 troops;
    void (*change)(Match&, u32 airport);
    bool ready;
  };
  const Case cases[] = {
      {"62,500 troops", 62'500.0, [](Match&, u32) {}, true},
      {"62,499 troops", 62'499.0, [](Match&, u32) {}, false},
      {"the path not in force yet", 100'000.0, [](Match& x, u32 a) { x.picks.at(a).active_at = x.tick + 1; }, false},
      {"the airport reloading", 100'000.0, [](Match& x, u32 a) { x.air->airport_reloads[a] = x.tick + 1; }, false},
      {"the realm waiting", 100'000.0, [](Match& x, u32) { x.air->realm_drop_ready[1] = x.tick + 1; }, false},
      {"no computer paths", 100'000.0, [](Match& x, u32) { x.settings.no_bot_picks = true; }, false},
      {"the computers' paths frozen", 100'000.0, [](Match& x, u32) { x.bot_flag = 1; }, false},
      {"another path on the airport", 100'000.0, [](Match& x, u32 a) { x.picks.at(a).kind = PickKind::HardenedHangars; }, false},
      {"the path chosen by a unit that is gone", 100'000.0, [](Match& x, u32 a) { x.picks.at(a).serial += 1000; }, false},
      {"the airport dead", 100'000.0, [](Match& x, u32 a) { x.units[x.tile_unit[a] - 1].alive = false; }, false},
  };
  for (const Case& c : cases) {
    Match base = m;
    m.players[1].troops = c.troops;
    c.change(m, airport);
    const auto ready = airlift_readiness(m, 1);
    EXPECT_EQ(ready.has_value(), c.ready) << c.name;
    if (ready) {
      EXPECT_EQ(ready->troops, c.troops * 0.08) << c.name;
      EXPECT_EQ(ready->airports, (std::vector<std::pair<i32, i32>>{{99, 30}})) << c.name;
    }
    m = base;
  }
}

TEST_F(Airlift, AComputerDropLandsBeyondTheAimPointAndIsApplied) {
  const auto ready = airlift_readiness(m, 1);
  ASSERT_TRUE(ready);
  const auto tile = airlift_drop_tile(m, 1, 2, 110, 30, ready->troops, ready->airports);
  ASSERT_TRUE(tile);
  EXPECT_EQ(m.tile_owner[*tile], 2);
  EXPECT_EQ(own_land_distance(m, 1, *tile), std::optional<u32>(46));  // 35 beyond the aim, nearest to 45
  apply_intent(m, Intent{1, Action{Action::Airlift{.tile = *tile, .troops = ready->troops}}});
  EXPECT_TRUE(collect<events::Refused>(m).empty());
  EXPECT_EQ(collect<events::AirliftLaunched>(m).size(), 1u);

  // Hostile SAMs over every way there leave no tile; the target's ready Wanderburg keeps drops out of its reach.
  m.air->drop_records.clear();
  m.air->realm_drop_ready.clear();
  m.air->airport_reloads.clear();
  const Match base = m;
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 104, 30));
  EXPECT_FALSE(airlift_drop_tile(m, 1, 2, 110, 30, ready->troops, ready->airports));
  EXPECT_EQ(sams_along_line(m, 1, airport, at(m, 160, 30)), std::vector<u32>{at(m, 104, 30)});
  EXPECT_TRUE(sams_along_line(m, 2, airport, at(m, 160, 30)).empty());
  // A launcher still being built, or one without its structure record, is no launcher yet.
  Match unfinished = base;
  create_unit(unfinished, UnitKind::SamLauncher, 2, at(unfinished, 104, 30), UnitData{UnitData::Structure{.pending = 10}});
  create_unit(unfinished, UnitKind::SamLauncher, 2, at(unfinished, 106, 30), UnitData{UnitData::Leader{}});
  EXPECT_TRUE(sams_along_line(unfinished, 1, airport, at(unfinished, 160, 30)).empty());
  m = base;
  const u32 burg = *tile;  // over the first choice
  testing::put_wanderburg(m, 2, burg);
  const auto away = airlift_drop_tile(m, 1, 2, 110, 30, ready->troops, ready->airports);
  ASSERT_TRUE(away);
  EXPECT_GT(tile_distance(*m.map, *away, burg), 30.0);
}

// Aimed at the target's far edge, every candidate beyond the aim lies off the
// map: no tile, and no fault.
TEST_F(Airlift, AComputerDropWhoseCandidatesAllLieOffTheMapFindsNone) {
  const auto ready = airlift_readiness(m, 1);
  ASSERT_TRUE(ready);
  EXPECT_EQ(airlift_drop_tile(m, 1, 2, 299, 30, ready->troops, ready->airports), std::nullopt);
}

// A nation's airlift of the turn: realm 1 attacks realm 2 on a front along
// column 100 (rows 25-34); the drop is 8 % of its 100,000 troops.
struct NationAirlift : Airlift {
  void SetUp() override {
    Airlift::SetUp();
    TileSet front;
    for (u32 y = 25; y < 35; ++y) front.insert(at(m, 100, y));
    m.attacks.push_back(testing::attack_record(7, 1, 2, 20'000.0, front));
  }
  // A Supply Hub of realm 1 on a tile of its own at (x, y), aimed at realm 2.
  u32 hub(u32 x, u32 y) {
    const u32 tile = at(m, x, y);
    tile_owner_change(m, tile, 1);
    m.air->airheads.push_back(Airhead{.owner = 1, .victim = 2, .tile = tile, .post = unit_id_of(m, testing::put_post(m, 1, tile))});
    return tile;
  }
  // An attack of realm 2 on realm 1 whose one front tile is at (x, y).
  void threat(u32 id, u32 x, u32 y, f64 troops) {
    m.attacks.push_back(testing::attack_record(id, 2, 1, troops, TileSet{at(m, x, y)}));
  }
};

TEST_F(NationAirlift, DropsBehindTheFrontOnlyWithAnUnfedAttackAsStrongAsTheDrop) {
  struct Case {
    const char* name;
    f64 troops;
    bool fed;        // a hub feeds the attack
    bool teammates;  // the two realms joined one team since the attack began
    bool drop;
  };
  const Case cases[] = {{"stronger", 20'000.0, false, false, true},
                        {"as strong", 8'000.0, false, false, true},
                        {"weaker", 7'999.0, false, false, false},
                        {"fed by a hub", 20'000.0, true, false, false},
                        {"teammates", 20'000.0, false, true, false}};
  for (const Case& c : cases) {
    Match base = m;
    m.attacks[0].troops = c.troops;
    if (c.fed) m.air->airheads.push_back(Airhead{.owner = 1, .victim = 2, .tile = at(m, 200, 5), .post = 999, .attacks = {7}});
    for (u16 r : {1, 2}) {
      m.players[r].in_team = c.teammates;
      m.players[r].team = 1;
    }
    const std::optional<Action::Airlift> lift = nation_airlift(m, 1);
    ASSERT_EQ(lift.has_value(), c.drop) << c.name;
    if (c.drop) {
      EXPECT_EQ(lift->troops, 8'000.0) << c.name;
      EXPECT_EQ(m.tile_owner[lift->tile], 2) << c.name;
      EXPECT_GT(m.map->x_of(lift->tile), 130u) << c.name;
      EXPECT_FALSE(check_airlift(m, 1, lift->tile, lift->troops).refusal) << c.name;
    }
    m = base;
  }
}

TEST_F(NationAirlift, ReinforcesTheMostThreatenedHubBeforeAnyDrop) {
  const u32 north = hub(90, 5);
  const u32 south = hub(90, 55);
  // Equal threats: the lower hub tile wins; a front tile 901 squared tiles
  // away adds nothing, one 900 away counts; an ally's attack is no threat.
  threat(11, 60, 5, 40'000.0);
  threat(12, 60, 55, 40'000.0);
  EXPECT_EQ(nation_airlift(m, 1), (Action::Airlift{.tile = north, .troops = 8'000.0}));
  m.attacks[1].front = TileSet{at(m, 60, 6)};
  EXPECT_EQ(nation_airlift(m, 1), (Action::Airlift{.tile = south, .troops = 8'000.0}));
  m.attacks[1].front = TileSet{at(m, 60, 5)};
  m.attacks[2].attacker = 3;
  testing::ally(m, 1, 3);
  EXPECT_EQ(nation_airlift(m, 1), (Action::Airlift{.tile = north, .troops = 8'000.0}));
}

TEST_F(NationAirlift, AHubInReachButRefusedStopsTheDropBehindTheFront) {
  // The hub is 151 tiles from the reloading airport; the other airport, on
  // the west edge, is too far from it but reaches behind the front.
  const u32 far = hub(250, 30);
  threat(11, 260, 30, 40'000.0);
  // The hub's tile pulls the centre of realm 1's border east: the front lies
  // a few tiles deeper so the drop still goes away from home.
  m.attacks[0].front.clear();
  for (u32 y = 25; y < 35; ++y) m.attacks[0].front.insert(at(m, 105, y));
  testing::fit(m, put_structure(m, 1, UnitKind::Airport, at(m, 0, 30)), PickKind::Airlift);
  m.air->airport_reloads[airport] = m.tick + 50;
  EXPECT_EQ(check_airlift(m, 1, far, 8'000.0).refusal, "airport reloading");
  EXPECT_EQ(nation_airlift(m, 1), std::nullopt);
  // Without the threat the hub is passed over and the drop goes behind the front.
  m.attacks.resize(1);
  const std::optional<Action::Airlift> lift = nation_airlift(m, 1);
  ASSERT_TRUE(lift.has_value());
  EXPECT_EQ(m.tile_owner[lift->tile], 2);
}

TEST_F(NationAirlift, TheNationsTurnGivesItButNotUnderTheMilitaryParade) {
  m.players[1].kind = RealmKind::Nation;
  m.tick = 1007;  // a turn of realm 1
  const auto airlifts = [this] {
    Match turn = m;
    std::vector<Intent> orders;
    nation_turn(turn, 1, orders);
    return std::count_if(orders.begin(), orders.end(),
                         [](const Intent& o) { return o.player == 1 && o.action.get_if<Action::Airlift>() != nullptr; });
  };
  EXPECT_EQ(airlifts(), 1);
  m.players[1].item_running = CultureItem{.kind = ItemKind::Doomsday, .ends = 2000};
  EXPECT_EQ(airlifts(), 0);
}

TEST(FloodOwnerRegion, TheRealmsLandWithinTheRadiusInTheOrderFirstReached) {
  Match m = testing::drawn_realms({"aaaa.", "a.aaa", "aaaab"}, 2);
  const u32 start = at(m, 0, 0);
  // Last in, first out: (0, 1) is taken before (1, 0); (1, 2) and (2, 1) lie
  // past the radius (5 > 4), (3, 0) too (9).
  EXPECT_EQ(flood_owner_region(m, start, 1, 2),
            (std::vector<u32>{start, at(m, 1, 0), at(m, 0, 1), at(m, 0, 2), at(m, 2, 0)}));
  EXPECT_EQ(flood_owner_region(m, start, 1, 0), (std::vector<u32>{start}));
  // With room enough every tile of the realm joined to the start, and none of another's.
  const std::vector<u32> all = flood_owner_region(m, start, 1, 10);
  EXPECT_EQ(all.size(), 12u);
  EXPECT_EQ(std::count(all.begin(), all.end(), at(m, 4, 2)), 0);
  EXPECT_TRUE(flood_owner_region(m, 15, 1, 10).empty()) << "off the map";
  // The walk's marks live in the match: walking again gives the same tiles.
  EXPECT_EQ(flood_owner_region(m, start, 1, 10), all);
}

}  // namespace
}  // namespace wq::sim
