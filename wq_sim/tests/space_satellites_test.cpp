#include <gtest/gtest.h>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tick.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::grant;
using testing::live_units;
using testing::put_satellite;
using testing::put_structure;
using testing::satellite_of;

// Realm 1 (a human) holds x 0-49 with a launch pad; realm 2 (a nation) x 100-199.
struct Satellites : ::testing::Test {
  Match m = arms_match(200, 100, 3);
  void SetUp() override {
    claim_rect(m, 1, 0, 0, 49, 99);
    claim_rect(m, 2, 100, 0, 199, 99);
    m.players[2].kind = RealmKind::Nation;
    put_structure(m, 1, UnitKind::LaunchPad, at(m, 10, 10));
    for (TechId t : {TechId::Satellites, TechId::LaserSatellite, TechId::Propaganda}) grant(m, 1, t);
    m.tick = 100;
  }
  void stage() {
    m.tick += 1;
    m.events.clear();
    space_stage(m);
  }
};

TEST_F(Satellites, PadCapacity) {
  EXPECT_EQ(launch_pad_capacity(m, 1), 2u);
  put_structure(m, 1, UnitKind::LaunchPad, at(m, 20, 10));
  EXPECT_EQ(launch_pad_capacity(m, 1), 4u);
  put_structure(m, 1, UnitKind::LaunchPad, at(m, 30, 10), 2, 1);  // still going up: nothing
  EXPECT_EQ(launch_pad_capacity(m, 1), 4u);
  put_structure(m, 2, UnitKind::LaunchPad, at(m, 150, 10), 3);
  EXPECT_EQ(launch_pad_capacity(m, 2), 4u);
  put_structure(m, 2, UnitKind::LaunchPad, at(m, 160, 10), 0);
  EXPECT_EQ(launch_pad_capacity(m, 2), 6u);
}

TEST_F(Satellites, LaunchRefusalsInTheirOrder) {
  const struct {
    const char* what;
    void (*change)(Match&);
    SatKind kind;
    std::string_view refusal;
  } cases[] = {
      {"no Satellites project", [](Match& x) { x.realm_rules[1].research = 0; }, SatKind::Beam,
       "needs the Satellites project"},
      {"no propaganda project",
       [](Match& x) { x.realm_rules[1].research &= ~(1u << static_cast<u32>(TechId::Propaganda)); }, SatKind::Beam,
       "needs research"},
      {"no pad", [](Match& x) { x.units[0].alive = false; }, SatKind::Laser, "needs a launch pad"},
      {"a laser in orbit", [](Match& x) { put_satellite(x, 1, SatKind::Laser, 5.5, 5.5); }, SatKind::Laser,
       "you already fly your laser"},
      {"a laser on its way",
       [](Match& x) { x.space->satellite_launches.push_back({.pad = at(x, 10, 10), .due = 400, .owner = 1}); },
       SatKind::Laser, "you already fly your laser"},
      {"three up and one coming",
       [](Match& x) {
         put_structure(x, 1, UnitKind::LaunchPad, at(x, 20, 10), 3);
         for (int i = 0; i < 3; ++i) put_satellite(x, 1, SatKind::Beam, 5.5, 5.5);
         x.space->satellite_launches.push_back({.pad = at(x, 10, 10), .due = 400, .owner = 1, .kind = SatKind::Beam});
       },
       SatKind::Beam, "you already have all the craft you may fly"},
      {"every pad busy", [](Match& x) { for (int i = 0; i < 2; ++i) put_satellite(x, 1, SatKind::Beam, 5.5, 5.5); },
       SatKind::Beam, "every pad is holding one already"},
      {"too little gold", [](Match& x) { x.players[1].gold = 1'999'999.0; }, SatKind::Beam, "not enough gold"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match x = m;
    c.change(x);
    const f64 gold = x.players[1].gold;
    EXPECT_EQ(launch_craft(x, 1, c.kind, std::nullopt), c.refusal);
    EXPECT_EQ(x.players[1].gold, gold);
    EXPECT_TRUE(collect<events::LaunchStarted>(x).empty());
  }
  // Three in orbit, nothing queued, room for four: the fourth goes up.
  Match x = m;
  put_structure(x, 1, UnitKind::LaunchPad, at(x, 20, 10), 3);
  for (int i = 0; i < 3; ++i) put_satellite(x, 1, SatKind::Beam, 5.5, 5.5);
  EXPECT_EQ(check_launch_craft(x, 1, SatKind::Laser), std::nullopt);
  EXPECT_EQ(launch_craft(x, 1, SatKind::Laser, 200 * 100), "bad target");
}

TEST_F(Satellites, ALaunchComesUpThreeHundredTicksLater) {
  ASSERT_EQ(launch_craft(m, 1, SatKind::Beam, std::nullopt), std::nullopt);
  EXPECT_EQ(m.players[1].gold, 98'000'000.0);
  EXPECT_EQ(collect<events::LaunchStarted>(m),
            (std::vector<events::LaunchStarted>{{.owner = 1, .kind = SatKind::Beam, .tile = at(m, 10, 10)}}));
  EXPECT_EQ(count_realm_satellites(m, 1), 1u);
  for (u32 t = 101; t < 400; ++t) stage();
  EXPECT_TRUE(live_units(m, UnitKind::Satellite).empty());
  stage();
  const auto up = live_units(m, UnitKind::Satellite);
  ASSERT_EQ(up.size(), 1u);
  const UnitData::Satellite& s = satellite_of(m, up[0]);
  EXPECT_EQ(s.kind, SatKind::Beam);
  EXPECT_EQ(s.order, SatOrder{SatOrder::Hold{}});  // a human's propaganda satellite holds
  EXPECT_EQ(s.x, 10.5);
  EXPECT_EQ(s.y, 10.5);
  EXPECT_EQ(s.vx, 3.0);
  EXPECT_EQ(s.next_act, 700u);
  EXPECT_EQ(collect<events::SatelliteUp>(m),
            (std::vector<events::SatelliteUp>{{.owner = 1, .kind = SatKind::Beam, .tile = at(m, 10, 10)}}));
  EXPECT_TRUE(m.space->satellite_launches.empty());
}

TEST_F(Satellites, ABotsPropagandaSatelliteStartsOnAutoALaserTowardAValidTile) {
  m.space->satellite_launches.push_back({.pad = at(m, 150, 50), .due = 101, .owner = 2, .kind = SatKind::Beam});
  testing::embargo(m, 1, 2);
  m.space->satellite_launches.push_back({.toward = at(m, 120, 50), .pad = at(m, 10, 10), .due = 101, .owner = 1});
  m.space->satellite_launches.push_back({.toward = at(m, 20, 50), .pad = at(m, 10, 10), .due = 101, .owner = 1});
  m.space->satellite_launches.push_back({.pad = at(m, 10, 10), .due = 101, .owner = 3});  // realm 3 is gone
  m.players[3].alive = false;
  stage();
  const auto up = live_units(m, UnitKind::Satellite);
  ASSERT_EQ(up.size(), 3u);
  EXPECT_EQ(satellite_of(m, up[0]).order, SatOrder{SatOrder::Auto{}});
  EXPECT_EQ(satellite_of(m, up[1]).order, SatOrder{SatOrder::Tile{at(m, 120, 50)}});
  EXPECT_EQ(satellite_of(m, up[2]).order, SatOrder{SatOrder::Hold{}});  // its own land is no target
}

TEST_F(Satellites, OrderChecksInTheirOrder) {
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 20.5, 20.5);
  const u32 beam = put_satellite(m, 1, SatKind::Beam, 20.5, 20.5);
  testing::embargo(m, 1, 2);
  m.attacks.push_back(AttackState{.troops = 100.0, .id = 7, .attacker = 2, .target = 3});
  const struct {
    u32 unit;
    SatOrder order;
    std::optional<std::string_view> refusal;
  } cases[] = {
      {999, SatOrder::Hold{}, "no such unit"},
      {0, SatOrder::Hold{}, "not your satellite"},
      {beam, SatOrder::Auto{}, "a beam fires only on a realm you name"},
      {laser, SatOrder::Auto{}, std::nullopt},
      {beam, SatOrder::Tile{at(m, 120, 50)}, "a beam is pointed at a realm, not a place"},
      {laser, SatOrder::Tile{at(m, 120, 50)}, std::nullopt},
      {laser, SatOrder::Tile{at(m, 60, 50)}, "nobody holds that ground"},
      {beam, SatOrder::Realm{9}, "no such realm"},
      {beam, SatOrder::Realm{1}, "that is your own realm"},
      {beam, SatOrder::Realm{2}, std::nullopt},
      {beam, SatOrder::Realm{3}, "you are not at war with them"},
      {laser, SatOrder::Realm{3}, "you are at peace with them"},
      {beam, SatOrder::Front{7}, "a beam is pointed at a realm, not a front"},
      {laser, SatOrder::Front{7}, std::nullopt},
      {laser, SatOrder::Front{8}, "that fight is over"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.unit);
    EXPECT_EQ(check_beam_order(m, 1, c.unit, c.order), c.refusal);
  }
  claim_rect(m, 3, 60, 0, 69, 99);
  testing::ally(m, 1, 3);
  EXPECT_EQ(check_beam_order(m, 1, beam, SatOrder::Realm{3}), "they are on your side");
  // At war with neither side of a front, it has no foe there.
  m.diplomacy->alliances.clear();
  m.diplomacy->blocked_pairs.clear();
  EXPECT_EQ(check_beam_order(m, 1, laser, SatOrder::Front{7}), "no foe of yours on that front");
}

TEST_F(Satellites, AnOrderTheSatelliteAlreadyHasKeepsItsWarnings) {
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 20.5, 20.5, SatOrder::Tile{at(m, 120, 50)});
  testing::embargo(m, 1, 2);
  m.space->satellite_aims.push_back(StrikeWarning{.satellite = laser, .due = 300, .owner = 1, .victim = 2});
  EXPECT_EQ(order_satellite(m, 1, laser, SatOrder::Tile{at(m, 120, 50)}), std::nullopt);
  EXPECT_EQ(m.space->satellite_aims.size(), 1u);
  EXPECT_EQ(order_satellite(m, 1, laser, SatOrder::Tile{at(m, 121, 50)}), std::nullopt);
  EXPECT_TRUE(m.space->satellite_aims.empty());
  // Holding fire puts it on Hold; lifting the hold frees it.
  EXPECT_EQ(hold_fire(m, 1, laser, true), std::nullopt);
  EXPECT_EQ(satellite_of(m, laser).order, SatOrder{SatOrder::Hold{}});
  EXPECT_EQ(hold_fire(m, 1, laser, false), std::nullopt);
  EXPECT_EQ(satellite_of(m, laser).order, SatOrder{SatOrder::Auto{}});
  const u32 beam = put_satellite(m, 1, SatKind::Beam, 20.5, 20.5);
  EXPECT_EQ(hold_fire(m, 1, beam, false), "a beam fires only on a realm you name");
  EXPECT_EQ(hold_fire(m, 2, beam, true), "not yours");
  EXPECT_EQ(hold_fire(m, 1, 0, true), "that has no gun to hold");
}

TEST(SatelliteFlight, StepsAcrossTheSeamAndStaysOnTheMap) {
  // 99.5 to 0.5 on a map 100 wide: one tile to the right, across the seam.
  FlightStep s = flight_step(99.5, 10.5, 0.5, 10.5, 100, 50);
  EXPECT_EQ(s.x, 0.5);
  EXPECT_FALSE(s.moved);
  // Three tiles a tick toward a far target.
  s = flight_step(10.5, 10.5, 40.5, 50.5, 100, 50);
  EXPECT_TRUE(s.moved);
  EXPECT_EQ(s.vx, 30.0 * 3.0 / 50.0);
  EXPECT_EQ(s.vy, 40.0 * 3.0 / 50.0);
  // 2.9 tiles away: onto the point.
  s = flight_step(10.0, 10.0, 12.9, 10.0, 100, 50);
  EXPECT_EQ(s.x, 12.9);
  // Past the east edge it comes back in the west; never below the last row's middle.
  s = flight_step(98.5, 20.5, 2.5, 20.5, 100, 50);
  EXPECT_EQ(s.x, 1.5);
  s = flight_step(10.5, 48.5, 10.5, 60.0, 100, 50);
  EXPECT_EQ(s.y, 49.5);
}

TEST_F(Satellites, SatellitesFlyTowardWhatTheirOrderNames) {
  const u32 holding = put_satellite(m, 1, SatKind::Laser, 20.5, 20.5);
  testing::embargo(m, 1, 2);
  const u32 flying = put_satellite(m, 1, SatKind::Beam, 60.5, 50.5, SatOrder::Realm{2});
  stage();
  EXPECT_EQ(satellite_of(m, holding).x, 20.5);
  EXPECT_EQ(satellite_of(m, flying).x, 63.5);  // toward realm 2's border, due east
  EXPECT_EQ(m.units[flying].tile, at(m, 63, 50));
}

TEST_F(Satellites, OrdersLapseWhenTheirTargetNoLongerQualifies) {
  testing::embargo(m, 1, 2);
  const u32 hunter = put_satellite(m, 1, SatKind::Laser, 60.5, 50.5, SatOrder::Realm{2});
  const u32 beam = put_satellite(m, 1, SatKind::Beam, 60.5, 50.5, SatOrder::Realm{2});
  stage();
  EXPECT_TRUE(collect<events::LaserHuntLapsed>(m).empty());
  m.diplomacy->blocked_pairs.clear();  // the embargo ends and no attack runs
  stage();
  EXPECT_EQ(collect<events::LaserHuntLapsed>(m),
            (std::vector<events::LaserHuntLapsed>{{.owner = 1, .unit = hunter, .realm = 2}}));
  EXPECT_EQ(satellite_of(m, hunter).order, SatOrder{SatOrder::Hold{}});
  EXPECT_EQ(satellite_of(m, beam).order, SatOrder{SatOrder::Realm{2}});  // a beam keeps its realm
  // An ally: silently.
  testing::ally(m, 1, 2);
  stage();
  EXPECT_TRUE(collect<events::LaserHuntLapsed>(m).empty());
  EXPECT_EQ(satellite_of(m, beam).order, SatOrder{SatOrder::Hold{}});
  // A tile that is now a friend's.
  const u32 aimer = put_satellite(m, 1, SatKind::Laser, 60.5, 50.5, SatOrder::Tile{at(m, 150, 50)});
  stage();
  EXPECT_EQ(collect<events::LaserAimLapsed>(m),
            (std::vector<events::LaserAimLapsed>{{.owner = 1, .unit = aimer, .tile = at(m, 150, 50)}}));
}

// A Wanderburg's gun aim lapses at its end tick, or sooner when its tile is
// no longer one to strike; either way it loses the aim and the aimed front.
TEST_F(Satellites, AWanderburgsAimLapses) {
  testing::embargo(m, 1, 2);
  struct Case {
    const char* what;
    u32 tile;
    u32 until;
    bool lapses;
  };
  const Case cases[] = {
      {"a foe's border before its end", at(m, 100, 50), 200, false},
      {"a foe's border at its end", at(m, 100, 50), 101, true},
      {"its own land", at(m, 20, 50), 200, true},
      {"a foe's tile off every border", at(m, 150, 50), 200, true},
  };
  for (const Case& c : cases) {
    Match k = m;
    UnitData::Fortress hull;
    hull.health = 1000.0;
    hull.aim = std::pair{c.tile, c.until};
    const u32 gun = testing::put_unit(k, 1, UnitKind::Fortress, at(k, 40, 50), hull);
    k.tick += 1;
    k.events.clear();
    space_stage(k);
    const auto& after = *k.units[gun].data.get_if<UnitData::Fortress>();
    std::vector<events::LaserAimLapsed> lapsed;
    std::vector<std::pair<u32, std::optional<u32>>> aims;
    if (c.lapses) {
      lapsed.push_back({.owner = 1, .unit = gun, .tile = c.tile});
    } else {
      aims.emplace_back(c.tile, c.until);
    }
    EXPECT_EQ(collect<events::LaserAimLapsed>(k), lapsed) << c.what;
    EXPECT_EQ(after.aim.has_value(), !c.lapses) << c.what;
    EXPECT_EQ(gun_aims_of(k, 1), aims) << c.what;
  }
}

// The propaganda satellite a beam button sends: one without a beam announced
// first, then the one ready soonest (no sooner than now), then the lowest.
TEST_F(Satellites, TheFreePropagandaCraftIsTheSoonestReady) {
  testing::embargo(m, 1, 2);
  const u32 late = put_satellite(m, 1, SatKind::Beam, 20.5, 20.5, SatOrder::Hold{}, 900);
  const u32 soon = put_satellite(m, 1, SatKind::Beam, 20.5, 20.5, SatOrder::Hold{}, 500);
  put_satellite(m, 1, SatKind::Beam, 20.5, 20.5, SatOrder::Hold{}, 500);
  const auto sent = [&] { return free_propaganda_craft(m, 1, 2)->get_if<Action::UnitOrder>()->unit; };
  EXPECT_EQ(sent(), soon);
  m.space->beam_assignments.push_back(BeamWarning{.satellite = soon, .due = 600, .owner = 1, .victim = 2});
  EXPECT_EQ(sent(), soon + 1);
  m.space->beam_assignments.clear();
  m.tick = 1000;  // all ready: the lowest
  EXPECT_EQ(sent(), late);
  // A laser with a tile to strike is marked with no end.
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 20.5, 20.5, SatOrder::Tile{at(m, 100, 50)});
  EXPECT_EQ(gun_aims_of(m, 1), (std::vector<std::pair<u32, std::optional<u32>>>{{at(m, 100, 50), std::nullopt}}));
  EXPECT_EQ(laser_satellite_of(m, 1), laser);
}

}  // namespace
}  // namespace wq::sim

namespace wq::sim {
namespace {

TEST(SpaceCompaction, WarningsSweepsAndBombsFollowTheirUnits) {
  Match m = testing::arms_match(100, 50, 2);
  // Slot 0 a removed satellite, 1 a live one, 2 a removed SAM, 3 a live SAM,
  // 4 a bomb both SAMs fired at, then removed fillers.
  const u32 gone = testing::put_satellite(m, 1, SatKind::Laser, 5.5, 5.5);
  const u32 kept = testing::put_satellite(m, 1, SatKind::Beam, 5.5, 5.5);
  const u32 gone_sam = testing::put_structure(m, 2, UnitKind::SamLauncher, testing::at(m, 60, 5));
  const u32 sam = testing::put_structure(m, 2, UnitKind::SamLauncher, testing::at(m, 60, 9));
  UnitData::Nuke bomb;
  bomb.rolled = {gone_sam, sam};
  const u32 nuke = testing::put_unit(m, 1, UnitKind::Nuke, 7, bomb);
  for (int i = 0; i < 2043; ++i) testing::put_unit(m, 1, UnitKind::Shell, 9, UnitData::Shell{});
  for (usize i = 5; i < m.units.size(); ++i) m.units[i].alive = false;
  m.units[gone].alive = false;
  m.units[gone_sam].alive = false;
  m.space->satellite_aims.push_back(StrikeWarning{.satellite = gone});
  m.space->satellite_aims.push_back(StrikeWarning{.satellite = kept});
  m.space->beam_assignments.push_back(BeamWarning{.satellite = kept});
  m.space->beam_assignments.push_back(BeamWarning{.satellite = gone});
  Sweep s;
  s.satellite = kept;
  s.gun = gone;
  s.fortresses_hit = {gone, sam};
  s.levelled = {gone_sam, sam};
  m.space->orbital_strikes.push_back(s);
  ASSERT_TRUE(compaction_due(m));
  compact_units(m);
  ASSERT_EQ(m.units.size(), 3u);
  ASSERT_EQ(m.space->satellite_aims.size(), 1u);
  EXPECT_EQ(m.space->satellite_aims[0].satellite, 0u);
  ASSERT_EQ(m.space->beam_assignments.size(), 1u);
  EXPECT_EQ(m.space->beam_assignments[0].satellite, 0u);
  const Sweep& after = m.space->orbital_strikes[0];
  EXPECT_EQ(after.satellite, 0u);
  EXPECT_EQ(after.gun, std::nullopt);
  EXPECT_EQ(after.fortresses_hit, std::vector<u32>{1});
  EXPECT_EQ(after.levelled, (std::vector<u32>{0xFFFF'FFFFu, 1}));  // the count of levelled buildings stays
  EXPECT_EQ(m.units[2].data.get_if<UnitData::Nuke>()->rolled, (std::vector<u32>{0xFFFF'FFFFu, 1}));
  (void)nuke;
}

}  // namespace
}  // namespace wq::sim
