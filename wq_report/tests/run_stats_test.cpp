// The run statistics: what one update counts from hand-made event lists and
// hand-built matches, group by group.
#include <functional>

#include <gtest/gtest.h>

#include "wq_report/air_idle.h"
#include "wq_report/report.h"
#include "wq_report/report_lists.h"
#include "wq_report/tests/report_fixtures.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"

namespace wq::report {
namespace {

using namespace testing;
using sim::NukeKind;

// ---------------------------------------------------------------- general

TEST(RunStatsGeneral, IncomeComesEveryTickToLivingRealmsOnly) {
  Match m = small_match(3);
  m.players[1].workers = 100'000.0;
  m.players[2].alive = false;
  m.players[2].workers = 100'000.0;
  m.players[3].workers = 0.0;
  RunStats s;
  update(s, m, {});
  update(s, m, {});
  // A tick with no events still pays: (0.003 × 100,000 + 100) a tick.
  ASSERT_TRUE(s.earned.contains(1));
  EXPECT_DOUBLE_EQ(s.earned[1].income, 2 * 400.0);
  EXPECT_FALSE(s.earned.contains(2));
  EXPECT_DOUBLE_EQ(s.earned[3].income, 2 * 100.0);
  EXPECT_EQ(s.stats_ticks, 2u);
}

TEST(RunStatsGeneral, SpendingPricesEachRealmsPurchasesInTurn) {
  struct Case {
    const char* name;
    sim::Mode mode;
    bool spawn_end;
    UnitKind kind;
    bool upgrade;
    f64 spent;
  };
  const Case cases[] = {
      {"a first city", sim::Mode::Classic, false, UnitKind::City, false, 125'000.0},
      {"a city placed at the Doomsday spawn's end", sim::Mode::Doomsday, true, UnitKind::City, false, 0.0},
      {"an upgrade in that same tick", sim::Mode::Doomsday, true, UnitKind::City, true, 125'000.0},
      {"a Doomsday silo at half price", sim::Mode::Doomsday, false, UnitKind::MissileSilo, false, 500'000.0},
      {"a Doomsday SAM at a tenth", sim::Mode::Doomsday, false, UnitKind::SamLauncher, false, 75'000.0},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    m.settings.mode = c.mode;
    place(m, c.kind, 1, tile_xy(m, 5, 5));
    m.players[1].bought[static_cast<u8>(c.kind)] = 1;
    std::vector<Event> events;
    if (c.spawn_end) events.push_back(ev::SpawnPhaseEnded{});
    if (c.upgrade)
      events.push_back(ev::UnitUpgraded{.owner = 1, .kind = c.kind, .tile = tile_xy(m, 5, 5), .level = 2});
    else
      events.push_back(ev::UnitBuilt{.owner = 1, .kind = c.kind, .tile = tile_xy(m, 5, 5), .unit = 0});
    RunStats s;
    update(s, m, events);
    const f64 spent = s.spent_by_kind.contains(c.kind) ? s.spent_by_kind[c.kind] : 0.0;
    EXPECT_DOUBLE_EQ(spent, c.spent) << c.name;
  }
}

// The update counts every realm's held levels in one pass; each build is priced
// by the paid levels the match itself gives that realm and kind: levels and
// pending levels of live structures, capped by what the realm bought.
TEST(RunStatsGeneral, StructuresArePricedByTheRealmsPaidLevels) {
  Match m = small_match(3);
  using S = sim::UnitData::Structure;
  place(m, UnitKind::City, 1, tile_xy(m, 5, 5), S{.level = 3, .pending = 1});
  place(m, UnitKind::City, 1, tile_xy(m, 7, 5), S{.level = 2});
  place(m, UnitKind::City, 1, tile_xy(m, 9, 5), S{.level = 5}, false);  // lost: not held
  place(m, UnitKind::City, 2, tile_xy(m, 5, 9), S{.level = 4});
  place(m, UnitKind::Factory, 2, tile_xy(m, 7, 9), S{.level = 1, .pending = 2});
  m.players[1].bought[static_cast<u8>(UnitKind::City)] = 9;     // more than the 6 held
  m.players[2].bought[static_cast<u8>(UnitKind::City)] = 2;     // fewer than the 4 held
  m.players[2].bought[static_cast<u8>(UnitKind::Factory)] = 3;  // exactly the 3 held
  const std::vector<Event> events = {
      ev::UnitBuilt{.owner = 1, .kind = UnitKind::City, .tile = tile_xy(m, 5, 5), .unit = 0},
      ev::UnitBuilt{.owner = 2, .kind = UnitKind::City, .tile = tile_xy(m, 5, 9), .unit = 3},
      ev::UnitUpgraded{.owner = 2, .kind = UnitKind::Factory, .tile = tile_xy(m, 7, 9), .level = 2},
  };
  ASSERT_EQ(sim::paid_levels(m, 1, UnitKind::City), 6u);
  ASSERT_EQ(sim::paid_levels(m, 2, UnitKind::City), 2u);
  ASSERT_EQ(sim::paid_levels(m, 2, UnitKind::Factory), 3u);
  RunStats s;
  update(s, m, events);
  EXPECT_DOUBLE_EQ(s.spent_by_kind[UnitKind::City], sim::price_for_count(UnitKind::City, 5) +
                                                        sim::price_for_count(UnitKind::City, 1));
  EXPECT_DOUBLE_EQ(s.spent_by_kind[UnitKind::Factory], sim::price_for_count(UnitKind::Factory, 2));
}

TEST(RunStatsGeneral, UnitsOtherThanStructuresArePricedByHowManyTheRealmBought) {
  Match m = small_match(2);
  m.players[2].outsider = true;
  RunStats s;
  const Event ship1 = ev::UnitBuilt{.owner = 1, .kind = UnitKind::Warship, .tile = 1, .unit = 0};
  const Event ship2 = ev::UnitBuilt{.owner = 2, .kind = UnitKind::Warship, .tile = 2, .unit = 1};
  update(s, m, {ship1, ship1, ship2});
  // Realm 1 paid for its first (n 0) and second (n 1); the outsider's is not counted.
  EXPECT_EQ((s.bought[{1, UnitKind::Warship}]), 2u);
  EXPECT_FALSE(s.bought.contains({2, UnitKind::Warship}));
  EXPECT_DOUBLE_EQ(s.spent_by_kind[UnitKind::Warship],
                   sim::unit_cost(UnitKind::Warship, 0) + sim::unit_cost(UnitKind::Warship, 1));
  EXPECT_EQ(s.guard_warships_bought, 2u);
}

TEST(RunStatsGeneral, CapturesPayTheirValueExceptWarshipsAndWanderburgs) {
  Match m = small_match(2);
  RunStats s;
  update(s, m,
         {ev::UnitCaptured{.kind = UnitKind::TradeShip, .from = 1, .to = 2},
          ev::UnitCaptured{.kind = UnitKind::Warship, .from = 1, .to = 2},
          ev::UnitCaptured{.kind = UnitKind::Fortress, .from = 1, .to = 2}});
  EXPECT_DOUBLE_EQ(s.earned[2].captured, sim::unit_cost(UnitKind::TradeShip, 0));
  EXPECT_EQ(s.merchants_taken, 1u);
  EXPECT_EQ(s.guard_merchants_taken, 1u);
  EXPECT_EQ(s.warships_captured, 1u);
  EXPECT_EQ(s.wanderburgs_taken, 1u);
}

TEST(RunStatsGeneral, TradeAndTrainsPayAsTheRealmEarns) {
  Match m = small_match(2);
  m.players[2].culture = sim::Culture::NorthKorea;
  const u32 airport = tile_xy(m, 9, 9);
  place(m, UnitKind::Airport, 2, airport);
  RunStats s;
  update(s, m,
         {ev::TradeCompleted{.from = 1, .to = 2, .gold = 1000.0, .by = UnitKind::TradePlane},
          ev::TradeCompleted{.from = 2, .to = 1, .gold = 1000.0, .by = UnitKind::TradeShip},
          ev::TrainArrived{.owner = 2, .station_owner = 2, .gold = 100.0, .tile = airport},
          ev::TrainArrived{.owner = 2, .station_owner = 2, .gold = 100.0, .tile = 0}});
  EXPECT_DOUBLE_EQ(s.earned[2].planes, 850.0);
  EXPECT_DOUBLE_EQ(s.earned[1].trade, 1000.0);
  EXPECT_DOUBLE_EQ(s.earned[2].trains, 170.0);
  EXPECT_EQ(s.train_stops, 2u);
  EXPECT_EQ(s.train_stops_at_airports, 1u);
}

TEST(RunStatsGeneral, ABeamSoonAfterABeamOnAnotherRealmIsASwitch) {
  Match m = small_match(3);
  RunStats s;
  // Realm 2 at tick 10, realm 3 at 60 (a switch after 50 ticks), realm 2 at 200 (140 after).
  for (const auto& [tick, victim] : {std::pair<u32, u16>{10, 2}, {60, 3}, {200, 2}}) {
    m.tick = tick;
    update(s, m, {ev::Beamed{.owner = 1, .victim = victim, .auto_ = true}});
  }
  EXPECT_EQ(s.beams, 3u);
  EXPECT_EQ(s.beams_switched_victim, 1u);
  EXPECT_EQ(s.beams_by_victim[2], 2u);
  EXPECT_EQ(s.beams_auto_players, 3u);
  // Two beams of one tick on different realms switch too.
  RunStats t;
  update(t, m, {ev::Beamed{.owner = 1, .victim = 2}, ev::Beamed{.owner = 1, .victim = 3}});
  EXPECT_EQ(t.beams_switched_victim, 1u);
}

// ---------------------------------------------------------------- laser runs

struct LaserFixture : ::testing::Test {
  Match m = small_match(3, 1000);
  RunStats s;
  u32 craft = 0;
  void SetUp() override {
    sim::UnitData::Satellite sat;
    sat.order = sim::SatOrder::Tile{5};
    craft = place(m, UnitKind::Satellite, 1, 0, sat);
  }
  void warn(u16 victim, u32 at) { update(s, m, {ev::StrikeWarned{.owner = 1, .victim = victim, .unit = craft, .at = at}}); }
  void strike(u16 victim) { update(s, m, {ev::SweepStarted{.owner = 1, .victim = victim, .from_high = true}}); }
};

TEST_F(LaserFixture, AStrikeLandsOnlyOnTheToldRealmAndNoSoonerThan120TicksAfterTheWarning) {
  struct Case {
    u32 delay;
    u16 struck;
    u32 landed, untold;
  };
  for (const Case c : {Case{120, 2, 1, 0}, Case{119, 2, 0, 1}, Case{120, 3, 0, 1}}) {
    s = {};
    m.tick = 1000;
    warn(2, 1000 + c.delay);
    m.tick = 1000 + c.delay;
    strike(c.struck);
    EXPECT_EQ(s.runs_landed, c.landed) << c.delay << " " << c.struck;
    EXPECT_EQ(s.designated_landed, c.landed);
    EXPECT_EQ(s.strikes_untold, c.untold);
    EXPECT_TRUE(s.laser_runs.empty());
  }
}

TEST_F(LaserFixture, TwoWarningsForOneTickKeepTheLaterRun) {
  update(s, m,
         {ev::StrikeWarned{.owner = 1, .victim = 2, .unit = craft, .at = 1200},
          ev::StrikeWarned{.owner = 1, .victim = 3, .unit = craft, .at = 1200}});
  EXPECT_EQ(s.runs_told, 2u);
  ASSERT_EQ(s.laser_runs.size(), 1u);
  EXPECT_EQ(s.laser_runs.begin()->second.victim, 3);
}

TEST_F(LaserFixture, RunsPastTheirTickAreCalledOffByWhatHappenedMeanwhile) {
  warn(2, 1100);
  update(s, m, {ev::LaserAimLapsed{.owner = 1, .unit = craft, .tile = 0}, ev::LaserAimed{.owner = 1, .tile = 3}});
  m.tick = 1100;  // the run's own tick: still pending
  update(s, m, {});
  EXPECT_EQ(s.runs_called_off, 0u);
  m.tick = 1101;
  update(s, m, {});
  EXPECT_EQ(s.runs_called_off, 1u);
  EXPECT_EQ(s.called_off_reaimed_after_lapse, 1u);
  // A lapse over Nobody's ground counts as the ground having changed hands.
  EXPECT_EQ(s.aims_lapsed_ground_changed, 1u);

  warn(3, 1200);
  m.diplomacy->blocked_pairs[{3, 1}] = 99999;
  m.tick = 1201;
  update(s, m, {});
  EXPECT_EQ(s.called_off_nothing_to_burn, 1u);
}

TEST_F(LaserFixture, LapsesOfNoSatelliteAndHitsOnCraftWithoutARunChangeNothing) {
  warn(2, 1500);
  const RunStats before = s;
  const u32 city = place(m, UnitKind::City, 1, 7);
  update(s, m,
         {ev::LaserAimLapsed{.owner = 1, .unit = city, .tile = 7}, ev::LaserAimLapsed{.owner = 1, .unit = 999, .tile = 7},
          ev::SatelliteShotAt{.owner = 1, .by = 2, .unit = city, .hit = true}});
  EXPECT_EQ(s.laser_runs, before.laser_runs);
  EXPECT_EQ(s.aims_lapsed_ground_changed + s.aims_lapsed_not_hostile, 0u);
  EXPECT_EQ(s.runs_intercepted, 0u);
  // A hit on the run's craft intercepts it.
  update(s, m, {ev::SatelliteShotAt{.owner = 1, .by = 2, .unit = craft, .hit = true}});
  EXPECT_EQ(s.runs_intercepted, 1u);
  EXPECT_EQ(s.designated_intercepted, 1u);
  EXPECT_TRUE(s.laser_runs.empty());
}

TEST_F(LaserFixture, LateStrikesAndWarTicksStartAt20Minutes) {
  m.attacks.push_back(running_attack(1, 1, 2));
  for (const u32 tick : {11999u, 12000u}) {
    m.tick = tick;
    strike(2);
  }
  EXPECT_EQ(s.strikes_after_20, 1u);
  // At 12000 only: realm 1 at war has its craft up, realm 2 none.
  EXPECT_EQ(s.war_laser_realm_ticks, 1u);
}

// ---------------------------------------------------------------- air

TEST(RunStatsAir, OnlyAFlightHitRightAfterASamHitOnAFlightIsLostToSams) {
  struct Case {
    const char* name;
    sim::SamAim aim;
    bool hit;
    bool between;
    u32 to_sams;
  };
  const Case cases[] = {
      {"a hit on a flight", sim::SamAim::Flight{}, true, false, 4},
      {"a miss", sim::SamAim::Flight{}, false, false, 0},
      {"a hit on a cargo plane", sim::SamAim::CargoPlane{}, true, false, 0},
      {"a hit on a bomb", sim::SamAim::Nuke{NukeKind::Atom}, true, false, 0},
      {"a hit on a satellite", sim::SamAim::Satellite{}, true, false, 0},
      {"another event between", sim::SamAim::Flight{}, true, true, 0},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    m.players[1].kind = sim::RealmKind::Nation;
    RunStats s;
    std::vector<Event> events{ev::SamFired{.owner = 2, .target_owner = 1, .hit = c.hit, .aim = c.aim}};
    if (c.between) events.push_back(ev::AttackCollided{});
    events.push_back(ev::FlightHit{.owner = 1, .lost = 4, .by = 2, .downed = true});
    update(s, m, events);
    EXPECT_EQ(s.planes_lost, 4u) << c.name;
    EXPECT_EQ(s.planes_lost_to_sams, c.to_sams) << c.name;
    EXPECT_EQ(s.airport_line_planes_lost_to_sams, c.to_sams) << c.name;
    EXPECT_EQ(s.flights_downed, 1u) << c.name;
  }
}

TEST(RunStatsAir, AnAirheadLinkedWithin1200TicksIsFast) {
  struct Case {
    u32 after;
    bool recorded;
    u64 fast;
  };
  for (const Case c : {Case{1200, true, 1}, Case{1201, true, 0}, Case{5, false, 0}}) {
    Match m = small_match(2, 0);
    RunStats s;
    if (c.recorded) update(s, m, {ev::AirheadRaised{.owner = 1, .tile = 9}});
    m.tick = c.after;
    update(s, m, {ev::AirheadLinked{.owner = 1, .tile = 9}});
    EXPECT_EQ(s.airheads_linked, 1u);
    EXPECT_EQ(s.airheads_linked_fast, c.fast) << c.after;
    EXPECT_TRUE(s.airheads.empty());
  }
}

TEST(RunStatsAir, AirliftRefusalsCountByTheirWholeText) {
  Match m = small_match(2);
  RunStats s;
  update(s, m,
         {ev::Refused{.player = 1, .reason = "out of reach"}, ev::Refused{.player = 1, .reason = "Out of reach"},
          ev::Refused{.player = 1, .reason = "out of reach."}, ev::Refused{.player = 1, .reason = "airport reloading"}});
  EXPECT_EQ(s.airlift_refused, 2u);
}

TEST(RunStatsAir, CoverAndTheSidesOfAFrontFollowTheirAirFocus) {
  Match m = small_match(3);
  m.attacks.push_back(running_attack(7, 1, 2));
  m.air->air_balance[7] = 0.5;
  m.players[1].air_focus = 2;
  m.players[2].air_focus = 3;
  RunStats s;
  update(s, m, {});
  EXPECT_EQ(s.cover_attack_ticks, 1u);
  EXPECT_DOUBLE_EQ(s.cover_sum, 0.5);
  EXPECT_EQ(s.side_cover[0].side_ticks, 1u);  // realm 1 focuses this front
  EXPECT_DOUBLE_EQ(s.side_cover[0].cover_sum, 0.5);
  EXPECT_EQ(s.side_cover[2].side_ticks, 1u);  // realm 2's focus has no fight with it: none
  EXPECT_DOUBLE_EQ(s.side_cover[2].cover_sum, -0.5);
}

TEST(RunStatsAir, AFrontInOneSidesAirReachCountsOneSideTick) {
  Match m = small_match(2, 300);
  const u32 airport = tile_xy(m, 10, 10);
  place(m, UnitKind::Airport, 1, airport);
  m.air->airport_hangars[airport].stock = 6;
  place(m, UnitKind::Fighter, 1, airport, sim::UnitData::Fighter{.home = airport, .planes = 4});
  sim::AttackState a = running_attack(2, 1, 2);
  a.front = sim::TileSet{tile_xy(m, 50, 50)};
  a.started_at = 250;
  m.attacks.push_back(a);
  RunStats s;
  update(s, m, {});
  // Realm 1 reaches the front with a free (patrolling) wing and none on station.
  EXPECT_EQ(s.fronts_in_reach, 1u);
  EXPECT_EQ(s.fronts_unserved, 1u);
  EXPECT_EQ(s.fronts_in_reach_late, 0u);  // not yet 100 ticks into the push
  // The stock every tenth tick: six parked, four up, the front in reach.
  EXPECT_DOUBLE_EQ(s.hangar_planes, 6.0);
  EXPECT_DOUBLE_EQ(s.all_planes, 10.0);
  EXPECT_DOUBLE_EQ(s.front_all_planes, 10.0);
  m.tick = 355;
  update(s, m, {});
  EXPECT_EQ(s.fronts_in_reach_late, 1u);
  EXPECT_DOUBLE_EQ(s.all_planes, 10.0);  // tick 355 takes no stock
}

// One event of each air and navy row, alone in a tick, moves its own count by one.
TEST(RunStatsEventRows, EachAirAndNavyEventCountsOnce) {
  using Count = std::function<u64(const RunStats&)>;
  struct Case {
    const char* name;
    Event event;
    Count count;
    u64 want = 1;  // 2 where the main pass and the navy guard pass both count it
  };
  const Case cases[] = {
      {"bomber launched", ev::BomberLaunched{.owner = 1}, [](const RunStats& s) { return s.bombers_launched; }},
      {"bomber hit", ev::BomberHit{.owner = 1}, [](const RunStats& s) { return s.bombers_hit; }},
      {"bomber down", ev::BomberDown{.owner = 1}, [](const RunStats& s) { return s.bombers_down; }},
      {"drop launched", ev::AirliftLaunched{.owner = 1}, [](const RunStats& s) { return s.drops_launched; }},
      {"drop cut by a SAM", ev::AirliftCut{.owner = 1}, [](const RunStats& s) { return s.airlift_sam_cuts; }},
      {"drop landed", ev::AirliftLanded{.owner = 1}, [](const RunStats& s) { return s.airlift_landed; }},
      {"drop sent home", ev::AirliftHome{.owner = 1}, [](const RunStats& s) { return s.airlift_sent_home; }},
      {"airhead reinforced", ev::AirheadReinforced{.owner = 1}, [](const RunStats& s) { return s.airheads_reinforced; }},
      {"airhead bombed", ev::AirheadLost{.owner = 1, .cause = sim::AirheadLossCause::Bombed},
       [](const RunStats& s) { return s.airheads_bombed; }},
      {"airhead lost otherwise", ev::AirheadLost{.owner = 1}, [](const RunStats& s) { return s.airheads_lost; }},
      {"warship turned home", ev::WarshipRetreating{.owner = 1},
       [](const RunStats& s) { return s.warships_turned_home + s.guard_warships_turned_home; }, 2},
      {"warship docked", ev::WarshipDocked{.owner = 1}, [](const RunStats& s) { return s.warships_docked; }},
      {"warship mended", ev::WarshipRepaired{.owner = 1}, [](const RunStats& s) { return s.warships_mended; }},
      {"warship sunk", ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Warship, .by = 2},
       [](const RunStats& s) { return s.warships_sunk + s.guard_warships_sunk; }, 2},
      {"warship captured", ev::UnitCaptured{.kind = UnitKind::Warship, .from = 1, .to = 2},
       [](const RunStats& s) { return s.warships_captured; }},
      {"merchant taken", ev::UnitCaptured{.kind = UnitKind::TradeShip, .from = 1, .to = 2},
       [](const RunStats& s) { return s.merchants_taken + s.guard_merchants_taken; }, 2},
      {"blockade begun", ev::PortBlockaded{.owner = 1, .by = 2},
       [](const RunStats& s) { return s.blockades_begun + s.guard_blockades; }, 2},
      {"boat landed", ev::BoatLanded{.owner = 1, .troops = 5}, [](const RunStats& s) { return s.boats_landed + s.guard_boats_landed; }, 2},
      {"boat launched", ev::BoatLaunched{.owner = 1}, [](const RunStats& s) { return s.guard_boats_launched; }},
      {"warship bought", ev::UnitBuilt{.owner = 1, .kind = UnitKind::Warship},
       [](const RunStats& s) { return s.guard_warships_bought; }},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    RunStats s;
    update(s, m, {c.event});
    EXPECT_EQ(c.count(s), c.want) << c.name;
  }
}

TEST(RunStatsAir, AFlightStillForFiftyTicksOpensAnIdleSpell) {
  Match m = small_match(2, 100);
  const u32 field = tile_xy(m, 10, 10);
  place(m, UnitKind::Airport, 1, field);
  // On patrol 20 tiles off its field, and not moving.
  place(m, UnitKind::Fighter, 1, field,
        sim::UnitData::Fighter{.home = field, .x = 30.0, .y = 10.0, .planes = 3, .fuel = 9, .tx = 30.0, .ty = 10.0});
  AirIdleTally t;
  t.log_state = true;
  for (; m.tick < 150; ++m.tick) air_idle_step(t, m, air_roster(m));
  EXPECT_TRUE(t.spells.empty()) << "49 ticks after its anchor";
  air_idle_step(t, m, air_roster(m));
  ASSERT_EQ(t.spells.size(), 1u);
  EXPECT_EQ(t.spells.begin()->second.opened, 1u);
  EXPECT_EQ(t.spells.begin()->second.ticks, 1u);
  EXPECT_EQ(t.spell_lines,
            "  AIR IDLE    15s still R1 (human): no order / no front / no task seen at (30,10), 20 from its field (10, 10), "
            "bound for (30,10), fuel 9\n");
}

TEST(RunStatsAir, AFlightGoneFromTheMatchIsForgotten) {
  Match m = small_match(2, 100);
  const u32 field = tile_xy(m, 10, 10);
  place(m, UnitKind::Airport, 1, field);
  place(m, UnitKind::Fighter, 1, field,
        sim::UnitData::Fighter{.home = field, .x = 30.0, .y = 10.0, .planes = 3, .fuel = 9, .tx = 30.0, .ty = 10.0});
  AirIdleTally t;
  air_idle_step(t, m, air_roster(m));
  ASSERT_EQ(t.flights.size(), 1u);
  m.units.back().alive = false;
  ++m.tick;
  air_idle_step(t, m, air_roster(m));
  EXPECT_TRUE(t.flights.empty());
}

TEST(RunStatsAir, AnAirportCountsItsRestOnlyWhenItChanges) {
  struct Case {
    const char* name;
    std::vector<u8> flags;  // the hangar's resting flag, tick by tick
    u32 resting;
    u32 flying_again;
  };
  const Case cases[] = {
      {"first seen resting", {1, 1}, 0, 0},
      {"rests, then flies again", {0, 1, 1, 0}, 1, 1},
      {"never rests", {0, 0, 0}, 0, 0},
      {"rests twice", {0, 1, 0, 1}, 2, 1},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    const u32 airport = tile_xy(m, 10, 10);
    place(m, UnitKind::Airport, 1, airport);
    RunStats s;
    for (const u8 flag : c.flags) {
      m.air->airport_hangars[airport].grounded = flag;
      update(s, m, {});
    }
    EXPECT_EQ(s.airports_resting, c.resting) << c.name;
    EXPECT_EQ(s.airports_flying_again, c.flying_again) << c.name;
  }
  // An airport whose state leaves the match keeps its last flag.
  Match m = small_match(2);
  RunStats s;
  m.air->airport_hangars[5].grounded = 1;
  update(s, m, {});
  m.air->airport_hangars.clear();
  update(s, m, {});
  EXPECT_EQ(s.airport_resting.at(5), true);
}

TEST(RunStatsAir, AnAirportIsContestedByAHostileWingWithin35Tiles) {
  struct Case {
    const char* name;
    u16 wing_owner;
    u32 distance;  // tiles east of the airport
    bool at_war;
    u64 ticks;
  };
  const Case cases[] = {
      {"an enemy wing 35 tiles off", 2, 35, true, 1},
      {"an enemy wing 36 tiles off", 2, 36, true, 0},
      {"a wing at peace", 2, 10, false, 0},
      {"its own wing", 1, 0, true, 0},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    const u32 airport = tile_xy(m, 10, 10);
    place(m, UnitKind::Airport, 1, airport);
    place(m, UnitKind::Fighter, c.wing_owner, airport,
          sim::UnitData::Fighter{.x = 10.5 + c.distance, .y = 10.5, .planes = 10});
    if (c.at_war) m.diplomacy->blocked_pairs[{1, 2}] = 100000;
    RunStats s;
    update(s, m, {});
    EXPECT_EQ(s.contested_airport_ticks, c.ticks) << c.name;
  }
}

TEST(RunStatsAir, AFrontIsUnservedWhenAnAirportCouldLaunchAWing) {
  struct Case {
    const char* name;
    u32 planes;
    u8 resting;
    u32 unserved;
  };
  const Case cases[] = {
      {"ten planes in the hangar", 10, 0, 1},
      {"nine planes", 9, 0, 0},
      {"resting", 10, 1, 0},
  };
  for (const Case& c : cases) {
    Match m = small_match(2, 300);
    const u32 airport = tile_xy(m, 10, 10);
    place(m, UnitKind::Airport, 1, airport);
    m.air->airport_hangars[airport] = {.stock = c.planes, .grounded = c.resting};
    sim::AttackState a = running_attack(2, 1, 2);
    a.front = sim::TileSet{tile_xy(m, 50, 50)};
    m.attacks.push_back(a);
    RunStats s;
    update(s, m, {});
    EXPECT_EQ(s.fronts_in_reach, 1u) << c.name;
    EXPECT_EQ(s.fronts_unserved, c.unserved) << c.name;
  }
}

// ---------------------------------------------------------------- nuclear

TEST(RunStatsNuclear, StandingTiersByPosition) {
  const std::vector<u16> four{4, 3, 2, 1};
  EXPECT_EQ(standing_tier(four, 4), StandingTier::Leader);
  EXPECT_EQ(standing_tier(four, 3), StandingTier::Middle);
  EXPECT_EQ(standing_tier(four, 2), StandingTier::Middle);
  EXPECT_EQ(standing_tier(four, 1), StandingTier::BottomQuarter);
  EXPECT_EQ(standing_tier(four, 9), StandingTier::BottomQuarter);
  const std::vector<u16> eight{1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(standing_tier(eight, 2), StandingTier::TopQuarter);
  EXPECT_EQ(standing_tier(eight, 7), StandingTier::BottomQuarter);
}

TEST(RunStatsNuclear, BurstsCountByKindAndRecordTheirVictims) {
  Match m = small_match(3);
  m.players[1].kind = sim::RealmKind::Nation;
  RunStats s;
  const sim::BlastVictim on_two{.realm = 2, .tiles_before = 100, .tiles_lost = 10, .troops_before = 1000, .killed = 400};
  update(s, m,
         {ev::NukeLaunched{.owner = 1, .kind = NukeKind::Atom, .cost = 500'000},
          ev::NukeExploded{.owner = 1, .kind = NukeKind::Warhead, .killed = 400, .troops_before = 1000, .aimed = on_two},
          ev::NukeExploded{.owner = 1, .kind = NukeKind::Atom, .killed = 0, .troops_before = 0, .aimed = {}}});
  // A nation's atom launch whose bomb cannot be found counts, with no disc count.
  EXPECT_EQ(s.nation_bomb_launches, 1u);
  EXPECT_EQ(s.nation_bomb_discs[0] + s.nation_bomb_discs[1] + s.nation_bomb_discs[2], 0u);
  EXPECT_DOUBLE_EQ(s.launch_spent_by_kind[0], 500'000.0);
  // The warhead with no earlier rain on realm 2 still counts by kind and in the list.
  EXPECT_TRUE(s.mirv_rains.empty());
  EXPECT_EQ(s.bursts_by_kind[3], 1u);
  ASSERT_EQ(s.bursts.size(), 1u);  // the burst on Nobody's land adds no record
  EXPECT_DOUBLE_EQ(s.bursts[0].killed_share, 0.4);
  EXPECT_EQ(s.bursts_by_kind[0], 1u);
  EXPECT_EQ(s.burst_share_by_kind[0].n, 0u);
  EXPECT_EQ(s.tiles_off_realms, 10u);
}

TEST(RunStatsNuclear, ALauncherLostWithinABurstOfTheTickIsFlattened) {
  Match m = small_match(3);
  RunStats s;
  // The launcher listed before the burst counts as well; one 11 tiles off a
  // burst of 10 does not, nor a lost launcher of another kind.
  update(s, m,
         {ev::UnitDestroyed{.owner = 2, .kind = UnitKind::SamLauncher, .tile = tile_xy(m, 50, 60)},
          ev::NukeExploded{.owner = 1, .kind = NukeKind::Atom, .tile = tile_xy(m, 50, 50), .radius = 10},
          ev::UnitDestroyed{.owner = 2, .kind = UnitKind::SamLauncher, .tile = tile_xy(m, 61, 50)},
          ev::UnitDestroyed{.owner = 2, .kind = UnitKind::City, .tile = tile_xy(m, 50, 51)}});
  EXPECT_EQ(s.sams_flattened, 1u);
}

TEST(RunStatsNuclear, AMirvRainGathersItsWarheads) {
  Match m = small_match(2);
  m.players[2].troops = 5000.0;
  RunStats s;
  update(s, m,
         {ev::MirvSplit{.owner = 1, .target_owner = 2, .placed = 8, .stopped = 2},
          ev::NukeExploded{.kind = NukeKind::Warhead, .killed = 300, .aimed = {.realm = 2, .killed = 300}},
          ev::NukeExploded{.kind = NukeKind::Warhead, .killed = 200, .aimed = {.realm = 2, .killed = 200}}});
  ASSERT_EQ(s.mirv_rains.size(), 1u);
  EXPECT_EQ(s.mirv_rains[0].warheads, 2u);
  EXPECT_DOUBLE_EQ(s.mirv_rains[0].killed, 500.0);
  EXPECT_DOUBLE_EQ(s.mirv_rains[0].troops, 5000.0);
  EXPECT_EQ(s.mirv_placed, 8u);
  EXPECT_EQ(s.mirv_stopped, 2u);
}

TEST(RunStatsNuclear, WatchedBombsEndBurstOrShotDown) {
  Match m = small_match(3);
  const u32 target = tile_xy(m, 50, 95);
  sim::UnitData::Nuke bomb{.kind = NukeKind::Atom, .x = 20.5, .y = 20.5, .target = target, .target_owner = 2};
  const u32 a = place(m, UnitKind::Nuke, 1, 0, bomb);
  bomb.x = 30.5;
  bomb.doomed_at = 5;
  const u32 b = place(m, UnitKind::Nuke, 1, 0, bomb);
  // A level-1 SAM of realm 2 exactly at its reach (90 tiles) from the target.
  place(m, UnitKind::SamLauncher, 2, tile_xy(m, 50, 5));
  RunStats s;
  // A shot a hair off bomb a's position matches nothing; one at b's position rolls.
  update(s, m,
         {ev::SamFired{.owner = 2, .x = 20.5000001, .y = 20.5, .aim = sim::SamAim::Nuke{NukeKind::Atom}},
          ev::SamFired{.owner = 3, .x = 30.5, .y = 20.5, .aim = sim::SamAim::Nuke{NukeKind::Atom}}});
  EXPECT_EQ(s.sam_rolls, 1u);
  EXPECT_EQ(s.third_party_rolls, 1u);
  EXPECT_EQ(s.bomb_watch.size(), 2u);
  m.units[a].alive = false;
  m.units[b].alive = false;
  update(s, m, {});
  EXPECT_EQ(s.bombs_ended, 2u);
  EXPECT_EQ(s.bombs_burst, 1u);  // the doomed one was shot down
  EXPECT_EQ(s.burst_unshot_covered, 1u);
  EXPECT_TRUE(s.bomb_watch.empty());
}

// ---------------------------------------------------------------- navy, nations, ground

TEST(RunStatsGround, ANationRetreatCountsOnceByItsFirstReason) {
  Match m = small_match(2);
  m.players[1].kind = sim::RealmKind::Nation;
  sim::AttackState a = running_attack(3, 1, 2);
  a.retreat_kind = 1;
  m.attacks.push_back(a);
  RunStats s;
  update(s, m, {});
  m.attacks[0].retreat_kind = 6;
  update(s, m, {});
  EXPECT_EQ(s.nation_retreats, (std::array<u32, 3>{1, 0, 0}));
}

TEST(RunStatsGround, APushOnTheExAllyCountsWithin1200Ticks) {
  struct Case {
    const char* name;
    u32 after;
    bool before_in_list;
    u32 pushes;
  };
  const Case cases[] = {
      {"at T + 1200", 1200, false, 1},
      {"at T + 1201", 1201, false, 0},
      {"listed after the break in the same tick", 0, false, 1},
      {"listed before the break in the same tick", 0, true, 0},
  };
  for (const Case& c : cases) {
    Match m = small_match(2, 500);
    m.players[1].kind = sim::RealmKind::Nation;
    RunStats s;
    const Event broke = ev::AllianceBroken{.by = 1, .with = 2};
    const Event push = ev::AttackStarted{.attacker = 1, .target = 2};
    if (c.after == 0) {
      update(s, m, c.before_in_list ? std::vector<Event>{push, broke} : std::vector<Event>{broke, push});
    } else {
      update(s, m, {broke});
      for (m.tick = 501; m.tick < 500 + c.after; ++m.tick) update(s, m, {});
      update(s, m, {push});
    }
    EXPECT_EQ(s.pushes_on_ex_ally, c.pushes) << c.name;
    EXPECT_EQ(s.nation_alliances_broken, 1u) << c.name;
  }
}

TEST(RunStatsGround, EncirclementsAreTakenWholeOnlyByALaterConquest) {
  Match m = small_match(3);
  m.players[2].kind = sim::RealmKind::Nation;
  RunStats s;
  update(s, m,
         {ev::PlayerConquered{.victim = 3, .by = 1}, ev::Encircled{.victim = 3, .by = 1, .tiles = 5},
          ev::Encircled{.victim = 2, .by = 1, .tiles = 7}, ev::PlayerConquered{.victim = 2, .by = 1}});
  EXPECT_EQ(s.encircled[0].taken_whole, 0u);  // realm 3, a player here, conquered before
  EXPECT_EQ(s.encircled[1].taken_whole, 1u);
  EXPECT_EQ(s.encircled[1].tiles, 7u);
}

TEST(RunStatsGround, TheSixLargestPocketsKeepTheOlderOfEqualSize) {
  std::vector<Pocket> list;
  for (u32 i = 0; i < 6; ++i) keep_largest_encirclements(list, {100 + i, i, 1, 2, 0});
  const std::vector<Pocket> six = list;
  keep_largest_encirclements(list, {50, 10, 1, 2, 0});
  keep_largest_encirclements(list, {50, 11, 1, 2, 0});
  keep_largest_encirclements(list, {100, 12, 1, 2, 0});  // ties the sixth: the older stays
  EXPECT_EQ(list, six);
  keep_largest_encirclements(list, {200, 13, 1, 2, 0});
  EXPECT_EQ(list.front().tick, 13u);
  EXPECT_EQ(list.back().tiles, 101u);
}

TEST(RunStatsGround, BoatsSunkByTheirOwnerOrByNobodyAreNotSunkByOthers) {
  Match m = small_match(2);
  RunStats s;
  update(s, m,
         {ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Transport, .by = 1, .troops = 10},
          ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Transport, .by = 0, .troops = 10},
          ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Transport, .by = 2, .troops = 30}});
  EXPECT_EQ(s.guard_boats_sunk, 1u);
  EXPECT_DOUBLE_EQ(s.guard_boat_troops_sunk, 30.0);
}

TEST(RunStatsGround, APatrolSampleNeedsAnEarlierOneAtTheSameCentre) {
  Match m = small_match(2, 10);
  sim::UnitData::Warship ship{.patrol_center = tile_xy(m, 10, 10)};
  const u32 slot = place(m, UnitKind::Warship, 1, tile_xy(m, 10, 60), ship);
  RunStats s;
  update(s, m, {});
  EXPECT_EQ(s.patrol_sample_count, 1u);
  EXPECT_DOUBLE_EQ(s.patrol_distance_sum, 50.0);
  EXPECT_DOUBLE_EQ(s.patrol_excursion_max, 0.0);
  m.units[slot].tile = tile_xy(m, 10, 80);
  m.tick = 15;  // not a sampling tick
  update(s, m, {});
  m.tick = 20;
  update(s, m, {});
  EXPECT_EQ(s.patrol_sample_count, 2u);
  EXPECT_DOUBLE_EQ(s.patrol_excursion_max, 70.0);
  EXPECT_DOUBLE_EQ(s.patrol_distance_max, 70.0);
}

TEST(RunStatsGround, RocketryLengthensTheLeash) {
  // 80 tiles out at one sample, 113.1 (80 across, 80 down) at the next.
  struct Case {
    bool rocketry;
    f64 past_leash;
  };
  for (const Case c : {Case{false, 13.137}, Case{true, 0.0}}) {
    Match m = small_match(2, 10);
    if (c.rocketry) m.realm_rules[1].research |= 1u << static_cast<u32>(sim::TechId::Rocketry);
    sim::UnitData::Warship ship{.patrol_center = tile_xy(m, 10, 10)};
    const u32 slot = place(m, UnitKind::Warship, 1, tile_xy(m, 10, 90), ship);
    RunStats s;
    update(s, m, {});
    m.units[slot].tile = tile_xy(m, 90, 90);
    m.tick = 20;
    update(s, m, {});
    EXPECT_NEAR(s.patrol_past_leash_max, c.past_leash, 1e-3) << c.rocketry;
  }
}

TEST(RunStatsGround, TroopTrainsGroupByCultureAndHeritage) {
  Match m = small_match(2);
  m.settings.cultures = true;
  m.players[1].culture = sim::Culture::Poland;
  RunStats s;
  update(s, m,
         {ev::TroopsDelivered{.owner = 1, .troops = 100}, ev::TroopsDelivered{.owner = 2, .troops = 50},
          ev::TroopsDelivered{.owner = 1, .troops = 300}});
  ASSERT_EQ(s.troop_trains.size(), 2u);
  EXPECT_EQ(s.troop_trains[0], (TroopTrainLine{400.0, 2, false, 2, 300.0}));
  EXPECT_EQ(s.troop_trains[1], (TroopTrainLine{50.0, 1, false, 0, 50.0}));
}

// A delivery counts under the heritage only while the realm's heritage is in
// force: cultures on, Heritage researched and heritage not switched off.
TEST(RunStatsGround, TroopTrainHeritageNeedsTheHeritageInForce) {
  struct Case {
    const char* name;
    bool cultures;
    bool researched;
    bool switched_off;
    bool heritage;
  } const cases[] = {
      {"in force", true, true, false, true},
      {"not researched", true, false, false, false},
      {"heritage switched off", true, true, true, false},
      {"cultures off", false, true, false, false},
  };
  for (const Case& c : cases) {
    Match m = small_match(2);
    m.settings.cultures = c.cultures;
    m.settings.part3_off.heritage = c.switched_off;
    m.players[1].culture = sim::Culture::Poland;
    if (c.researched) m.realm_rules[1].research |= 1u << static_cast<u32>(sim::TechId::Heritage);
    RunStats s;
    update(s, m, {ev::TroopsDelivered{.owner = 1, .troops = 100}});
    ASSERT_EQ(s.troop_trains.size(), 1u) << c.name;
    EXPECT_EQ(s.troop_trains[0].heritage, c.heritage) << c.name;
  }
}

TEST(AirIdle, IdleAirLinesCountEveryClassAsked) {
  const IdleAirTallies tallies{{{1, 0}, {3, 125}}, {{1, 1}, {2, 40}}, {{2, 0}, {9, 900}}, {{0, 2}, {4, 44}}};
  struct Case {
    std::string_view name;
    u64 group, from, to;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"every kind of a group, a kind without entries included", 1, 0, 3,
       {"human 3 spells 12 s", "nation 2 spells 4 s", "bot 0 spells 0 s"}},
      {"only the kinds of the range", 2, 1, 2, {"nation 0 spells 0 s"}},
      {"an empty range", 1, 2, 2, {}},
      {"the other group's bot", 0, 2, 3, {"bot 4 spells 4 s"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> out{"kept"};
    idle_air_lines(tallies, c.group, c.from, c.to, out);
    std::vector<std::string> want{"kept"};
    want.insert(want.end(), c.lines.begin(), c.lines.end());
    EXPECT_EQ(out, want) << c.name << ": appended after what the list held";
  }
}

}  // namespace
}  // namespace wq::report
