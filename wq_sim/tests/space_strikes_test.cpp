#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <utility>
#include <vector>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/space/space.h"
#include "wq_sim/space/stage.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/war/attack.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::grant;
using testing::put_satellite;
using testing::put_structure;
using testing::satellite_of;

// Realm 1 holds x 0-99, realm 2 x 100-199 and realm 3 x 200-299; 1 and 2 are at war.
struct Strikes : ::testing::Test {
  Match m = arms_match(300, 100, 3);
  void SetUp() override {
    claim_rect(m, 1, 0, 0, 99, 99);
    claim_rect(m, 2, 100, 0, 199, 99);
    claim_rect(m, 3, 200, 0, 299, 99);
    testing::embargo(m, 1, 2);
    m.tick = 1000;
  }
  // A level-2 anti-satellite SAM Launcher of realm 2.
  u32 asat(u32 tile) {
    grant(m, 2, TechId::AntiSatellite);
    return put_structure(m, 2, UnitKind::SamLauncher, tile, 2);
  }
};

TEST_F(Strikes, StrikeTileChecksInTheirOrder) {
  Match n = m;
  n.settings.mode = Mode::Neighbours;
  n.closed_on = 1;
  n.closed_mask[at(n, 150, 50)] = 1;
  n.closed_mask[at(n, 151, 50)] = 1;
  n.closed_mountains = {at(n, 151, 50)};
  EXPECT_EQ(check_strike_tile(n, 1, at(n, 150, 50)), "the neighbours' land");
  EXPECT_EQ(check_strike_tile(n, 1, at(n, 151, 50)), "closed mountains");
  EXPECT_EQ(check_strike_tile(m, 1, 300 * 100), "bad target");
  EXPECT_EQ(check_strike_tile(m, 1, at(m, 50, 50)), "that is your own land");
  tile_owner_change(m, at(m, 150, 50), 0);
  EXPECT_EQ(check_strike_tile(m, 1, at(m, 150, 50)), "nobody holds that ground");
  EXPECT_EQ(check_strike_tile(m, 0, at(m, 150, 51)), "you are at peace with them");
  EXPECT_EQ(check_strike_tile(m, 1, at(m, 150, 51)), std::nullopt);
  EXPECT_EQ(check_strike_tile(m, 1, at(m, 250, 50)), "you are at peace with them");
  testing::ally(m, 1, 3);
  EXPECT_EQ(check_strike_tile(m, 1, at(m, 250, 50)), "that ground is a friend's");
}

TEST_F(Strikes, ALaserWarnsWithin36TilesOfItsTargetAndOnlyOnce) {
  for (const auto& [x, warns] : {std::pair{136.5, true}, std::pair{137.5, false}}) {
    SCOPED_TRACE(x);
    Match s = m;
    const u32 laser = put_satellite(s, 1, SatKind::Laser, x, 50.5, SatOrder::Tile{at(s, 100, 50)}, 1120);
    schedule_strike(s, laser);
    const auto warned = collect<events::StrikeWarned>(s);
    ASSERT_EQ(warned.size(), warns ? 1u : 0u);
    if (!warns) continue;
    EXPECT_EQ(warned[0].owner, 1);
    EXPECT_EQ(warned[0].victim, 2);
    EXPECT_EQ(warned[0].unit, laser);
    EXPECT_EQ(warned[0].at, 1120u);
    EXPECT_EQ(warned[0].path.front(), at(s, 100, 50));
    EXPECT_LE(warned[0].path.size(), 48u);
    ASSERT_EQ(s.space->satellite_aims.size(), 1u);
    EXPECT_EQ(s.space->satellite_aims[0].path, warned[0].path);
    EXPECT_FALSE(s.space->satellite_aims[0].attack);
    // Not a second time while the first is pending.
    schedule_strike(s, laser);
    EXPECT_EQ(s.space->satellite_aims.size(), 1u);
  }
  // Too early: its next act lies more than 120 ticks ahead.
  Match s = m;
  const u32 laser = put_satellite(s, 1, SatKind::Laser, 120.5, 50.5, SatOrder::Tile{at(s, 100, 50)}, 1121);
  schedule_strike(s, laser);
  EXPECT_TRUE(s.space->satellite_aims.empty());
}

TEST_F(Strikes, AntiSatelliteSamsShootDownWithin90Tiles) {
  const struct {
    const char* what;
    u32 sam_x;
    u32 level;
    bool research;
    bool downs;
  } cases[] = {
      {"90 tiles from the path", 190, 2, true, true},
      {"91 tiles from the path", 191, 2, true, false},
      {"a level-1 launcher", 150, 1, true, false},
      {"without Anti-Satellite", 150, 2, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match s = m;
    if (c.research) grant(s, 2, TechId::AntiSatellite);
    put_structure(s, 2, UnitKind::SamLauncher, at(s, c.sam_x, 50), c.level);
    const u32 laser = put_satellite(s, 1, SatKind::Laser, 100.5, 50.5);
    s.space->satellite_aims.push_back(StrikeWarning{.satellite = laser, .due = 1100, .owner = 1, .victim = 2,
                                             .path = {at(s, 100, 50)}});
    intercept_warnings(s);
    EXPECT_EQ(s.units[laser].alive, !c.downs);
    EXPECT_EQ(s.space->satellite_aims.empty(), c.downs);
    if (!c.downs) continue;
    EXPECT_EQ(collect<events::SatelliteDown>(s),
              (std::vector<events::SatelliteDown>{{.owner = 1, .by = 2, .kind = SatKind::Laser, .at = {100.5, 50.5}}}));
    EXPECT_EQ(collect<events::SatelliteShotAt>(s).size(), 1u);
    EXPECT_EQ(s.space->realm_marks.at(2), 2500u);
    EXPECT_EQ(realm_mark_until(s, 2), (std::pair{true, 2500u}));
  }
}

TEST_F(Strikes, TheNearerSamShootsTheEarlierOnEqualDistanceAndTheOthersRest) {
  const u32 first = asat(at(m, 150, 40));
  const u32 second = asat(at(m, 150, 60));
  const u32 a = put_satellite(m, 1, SatKind::Laser, 100.5, 50.5);
  const u32 b = put_satellite(m, 1, SatKind::Beam, 100.5, 50.5);
  m.space->satellite_aims.push_back(StrikeWarning{.satellite = a, .due = 1100, .owner = 1, .victim = 2, .path = {at(m, 120, 50)}});
  m.space->beam_assignments.push_back(BeamWarning{.satellite = b, .due = 1100, .tile = at(m, 120, 50), .owner = 1, .victim = 2});
  intercept_warnings(m);
  const auto shots = collect<events::SamFired>(m);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].tile, m.units[first].tile);
  EXPECT_FALSE(m.units[a].alive);
  // The cooldown keeps realm 2's other launcher quiet for 1500 ticks.
  EXPECT_TRUE(m.units[b].alive);
  EXPECT_EQ(m.space->beam_assignments.size(), 1u);
  m.tick = 2500;
  intercept_warnings(m);
  EXPECT_FALSE(m.units[b].alive);
  (void)second;
}

TEST_F(Strikes, ADueWarningFiresAndTheLaserHolds) {
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 110.5, 50.5, SatOrder::Tile{at(m, 100, 50)}, 1000);
  schedule_strike(m, laser);
  ASSERT_EQ(m.space->satellite_aims.size(), 1u);
  m.tick = 1120;
  m.events.clear();
  fire_due_strikes(m);
  ASSERT_EQ(m.space->orbital_strikes.size(), 1u);
  EXPECT_TRUE(m.space->satellite_aims[0].fired);
  EXPECT_EQ(satellite_of(m, laser).next_act, 2320u);
  EXPECT_EQ(satellite_of(m, laser).order, SatOrder{SatOrder::Hold{}});
  const auto started = collect<events::SweepStarted>(m);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].total, 10'000.0 * 0.03);
  EXPECT_TRUE(started[0].from_high);
  const Sweep& sweep = m.space->orbital_strikes[0];
  EXPECT_EQ(sweep.satellite, laser);
  EXPECT_EQ(sweep.planned, 300.0);
  EXPECT_EQ(sweep.path, m.space->satellite_aims[0].path);
  // The fired warning stays 60 ticks.
  m.tick = 1179;
  fire_due_strikes(m);
  EXPECT_EQ(m.space->satellite_aims.size(), 1u);
  m.tick = 1180;
  fire_due_strikes(m);
  EXPECT_TRUE(m.space->satellite_aims.empty());
}

TEST_F(Strikes, AWarningWhoseTargetMadePeaceVanishesQuietly) {
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 110.5, 50.5, SatOrder::Tile{at(m, 100, 50)}, 1000);
  schedule_strike(m, laser);
  m.diplomacy->blocked_pairs.clear();
  m.tick = 1120;
  fire_due_strikes(m);
  EXPECT_TRUE(m.space->satellite_aims.empty());
  EXPECT_TRUE(m.space->orbital_strikes.empty());
  EXPECT_EQ(satellite_of(m, laser).next_act, 1000u);
}

TEST_F(Strikes, AimLaser) {
  EXPECT_EQ(aim_laser(m, 1, at(m, 150, 50)), "no laser in orbit and no Wanderburg");
  const u32 hull = testing::put_wanderburg(m, 1, at(m, 95, 50));
  // Realm 2's border is 50 tiles from (150, 50): only a laser could aim there.
  EXPECT_EQ(aim_laser(m, 1, at(m, 150, 50)), "none of their border within 30 tiles");
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 50.5, 50.5);
  m.events.clear();
  EXPECT_EQ(aim_laser(m, 1, at(m, 150, 50)), std::nullopt);
  EXPECT_EQ(satellite_of(m, laser).order, SatOrder{SatOrder::Tile{at(m, 150, 50)}});
  EXPECT_FALSE(m.units[hull].data.get_if<UnitData::Fortress>()->aim);
  EXPECT_EQ(collect<events::LaserAimed>(m), (std::vector<events::LaserAimed>{{.owner = 1, .tile = at(m, 150, 50)}}));
  // Near the border both aim; the Wanderburg for 1500 ticks.
  EXPECT_EQ(aim_laser(m, 1, at(m, 110, 50)), std::nullopt);
  EXPECT_EQ(m.units[hull].data.get_if<UnitData::Fortress>()->aim, (std::pair{at(m, 110, 50), 2500u}));
  // The empty tile stands every aim down, without an event.
  m.events.clear();
  EXPECT_EQ(aim_laser(m, 1, 0xFFFF'FFFFu), std::nullopt);
  EXPECT_EQ(satellite_of(m, laser).order, SatOrder{SatOrder::Hold{}});
  EXPECT_FALSE(m.units[hull].data.get_if<UnitData::Fortress>()->aim);
  EXPECT_TRUE(m.events.empty());
}

// ---------------------------------------------------------------- sweeps

// A sweep of realm 1 on realm 2 along the path.
Sweep sweep_on(std::vector<u32> path, bool from_high, f64 planned = 600.0) {
  Sweep s;
  s.owner = 1;
  s.victim = 2;
  s.from_high = from_high;
  s.planned = planned;
  s.path = std::move(path);
  return s;
}

TEST(Sweeps, StepsShareThePathOut) {
  // Path tiles 4 apart on a long strip, so each burn shows which tile it came from.
  for (const u32 n : {120u, 30u}) {
    SCOPED_TRACE(n);
    Match m = arms_match(500, 10, 2);
    std::vector<u32> path;
    for (u32 i = 0; i < n; ++i) path.push_back(at(m, 2 + 4 * i, 5));
    m.space->orbital_strikes.push_back(sweep_on(path, true));
    std::vector<std::vector<u32>> burnt;  // per step, the path indices burnt
    for (u32 step = 1; step <= 60; ++step) {
      m.tick = step;
      sweep_step(m);
      std::vector<u32> now;
      for (u32 i = 0; i < n; ++i)
        if (m.space_scorch_ticks.contains(path[i]) && m.space_scorch_ticks.at(path[i]) == step) now.push_back(i);
      burnt.push_back(now);
    }
    if (n == 120) {
      EXPECT_EQ(burnt[0], (std::vector<u32>{0, 1, 2}));
      EXPECT_EQ(burnt[1], (std::vector<u32>{3, 4}));
      EXPECT_EQ(burnt[59], (std::vector<u32>{119}));
    } else {
      EXPECT_EQ(burnt[0], (std::vector<u32>{0}));
      EXPECT_EQ(burnt[1], (std::vector<u32>{1}));
      EXPECT_TRUE(burnt[2].empty());
      EXPECT_EQ(burnt[57], (std::vector<u32>{29}));
    }
    const auto done = collect<events::OrbitalStrike>(m);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].tiles, n);
    EXPECT_EQ(done[0].tile, path.back());
    EXPECT_TRUE(m.space->orbital_strikes.empty());
  }
}

TEST(Sweeps, BurntGroundLastsFromItsLastBurn) {
  Match m = testing::war_match(testing::map_from_rows({"........", "...~....", "........"}), 2);
  m.tick = 100;
  scorch_tile(m, at(m, 2, 1), m.space_scorch_ticks, m.space_scorch_queue);
  scorch_tile(m, at(m, 2, 1), m.space_scorch_ticks, m.space_scorch_queue);
  EXPECT_EQ(m.space_scorch_queue.size(), 1u);
  m.tick = 400;
  scorch_tile(m, at(m, 2, 1), m.space_scorch_ticks, m.space_scorch_queue);
  m.tick = 700;
  burn_expiry(m);
  EXPECT_EQ(m.scorched[at(m, 2, 1)], 1);
  m.tick = 1000;
  burn_expiry(m);
  EXPECT_EQ(m.scorched[at(m, 2, 1)], 0);
  EXPECT_FALSE(m.space_scorch_ticks.contains(at(m, 2, 1)));
  // A sweep burns no water.
  m.space->orbital_strikes.push_back(sweep_on({at(m, 3, 1)}, true));
  sweep_step(m);
  EXPECT_EQ(m.scorched[at(m, 3, 1)], 0);
  EXPECT_EQ(m.scorched[at(m, 4, 1)], 1);
}

TEST(Sweeps, ASatelliteFlattensWhatAGunOnlyLevels) {
  Match m = arms_match(60, 20, 2);
  claim_rect(m, 2, 0, 0, 59, 19);
  testing::embargo(m, 1, 2);
  const u32 small = put_structure(m, 2, UnitKind::City, at(m, 10, 10), 1);
  const u32 big = put_structure(m, 2, UnitKind::City, at(m, 12, 10), 3);
  const u32 post = put_structure(m, 2, UnitKind::DefensePost, at(m, 30, 10), 1);
  const u32 far = put_structure(m, 2, UnitKind::City, at(m, 10, 14), 3);
  // The gun: a level-1 City stands, a level-3 City drops to 2 once, a post goes.
  m.space->orbital_strikes.push_back(sweep_on({at(m, 11, 10), at(m, 30, 10)}, false));
  for (u32 i = 0; i < 60; ++i) sweep_step(m);
  EXPECT_TRUE(m.units[small].alive);
  EXPECT_EQ(m.units[small].data.get_if<UnitData::Structure>()->level, 1u);
  EXPECT_EQ(m.units[big].data.get_if<UnitData::Structure>()->level, 2u);
  EXPECT_FALSE(m.units[post].alive);
  EXPECT_TRUE(m.units[far].alive);
  // A satellite flattens every building in reach, whatever its level.
  m.events.clear();
  m.space->orbital_strikes.push_back(sweep_on({at(m, 11, 10)}, true));
  sweep_step(m);
  EXPECT_FALSE(m.units[small].alive);
  EXPECT_FALSE(m.units[big].alive);
  EXPECT_EQ(collect<events::BeamFlattened>(m).size(), 2u);
  EXPECT_EQ(collect<events::UnitDestroyed>(m).size(), 2u);
}

TEST(Sweeps, TroopsComeOffTheVictimAndItsWorkersPayForANegativeBalance) {
  Match m = arms_match(60, 20, 2);
  claim_rect(m, 2, 0, 0, 59, 19);
  testing::embargo(m, 1, 2);
  m.players[2].troops = -5.0;
  m.players[2].workers = 100.0;
  m.space->orbital_strikes.push_back(sweep_on({at(m, 11, 10)}, true, 600.0));
  sweep_step(m);
  EXPECT_EQ(m.players[2].troops, 0.0);
  EXPECT_EQ(m.players[2].workers, 95.0);
  // Fewer troops than a step's share: they all go, the workers stay.
  m.players[2].troops = 4.0;
  sweep_step(m);
  EXPECT_EQ(m.players[2].troops, 0.0);
  EXPECT_EQ(m.players[2].workers, 95.0);
  EXPECT_EQ(m.space->orbital_strikes[0].killed, 4.0);
}

// A sweep on an attack burns that attack's troops: a satellite's its planned
// share a step, the gun's a 600th of the attack capped at 0.0005 of the
// victim's troops unless the attack is on the gun's own realm; nothing on an
// attack in retreat or the sweep's own realm's attack.
TEST(Sweeps, AnAttacksTroopsBurnByTheBeamsKind) {
  struct Case {
    const char* what;
    bool from_high;
    u16 attacker, target;
    bool retreating;
    f64 killed;
  };
  const Case cases[] = {
      {"a satellite", true, 2, 3, false, 10.0},
      {"the gun, capped by the victim's troops", false, 2, 3, false, 10'000.0 * 0.0005},
      {"the gun on an attack at itself", false, 2, 1, false, 6'000.0 / 600.0},
      {"an attack in retreat", true, 2, 3, true, 0.0},
      {"the realm's own attack", true, 1, 3, false, 0.0},
  };
  for (const Case& c : cases) {
    Match m = arms_match(60, 20, 3);
    m.attacks.push_back(AttackState{.troops = 6'000.0, .id = 5, .attacker = c.attacker, .target = c.target});
    m.attacks.back().retreating = c.retreating;
    Sweep s = sweep_on({at(m, 11, 10)}, c.from_high);
    s.attack = 5;
    m.space->orbital_strikes.push_back(s);
    sweep_step(m);
    EXPECT_EQ(m.space->orbital_strikes.at(0).killed, c.killed) << c.what;
    EXPECT_EQ(m.attacks[0].troops, 6'000.0 - c.killed) << c.what;
  }
}

// A satellite's sweep blasts each Wanderburg of the victim in reach once,
// however many of its tiles pass by; a friend's is spared, and the gun's sweep
// blasts none. Closed ground is never burnt.
TEST(Sweeps, WanderburgsAreBlastedOnceAndClosedGroundStaysUnburnt) {
  for (const bool from_high : {true, false}) {
    Match m = arms_match(60, 20, 3);
    claim_rect(m, 2, 0, 0, 59, 19);
    testing::embargo(m, 1, 2);
    testing::ally(m, 1, 3);
    const u32 foe = testing::put_wanderburg(m, 2, at(m, 12, 10));
    const u32 friend_gun = testing::put_wanderburg(m, 3, at(m, 11, 11));
    m.settings.mode = Mode::Neighbours;
    m.closed_on = 1;
    m.closed_mask[at(m, 11, 9)] = 1;
    m.space->orbital_strikes.push_back(sweep_on({at(m, 11, 10), at(m, 12, 10)}, from_high));
    for (u32 i = 0; i < 60; ++i) sweep_step(m);
    const f64 health = m.units[foe].data.get_if<UnitData::Fortress>()->health;
    EXPECT_EQ(health < 40'000.0, from_high) << from_high;
    if (from_high) {
      EXPECT_GE(health, 40'000.0 - 6'000.0);
    }
    EXPECT_EQ(m.units[friend_gun].data.get_if<UnitData::Fortress>()->health, 40'000.0);
    EXPECT_EQ(m.scorched[at(m, 11, 9)], 0);
    EXPECT_EQ(m.scorched[at(m, 11, 10)], 1);
  }
}

TEST_F(Strikes, ShootingTheSatelliteDownEndsItsSweep) {
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 100.5, 50.5);
  Sweep s = sweep_on({at(m, 120, 50)}, true);
  s.satellite = laser;
  m.space->orbital_strikes.push_back(s);
  satellite_downed(m, laser, 1, at(m, 150, 50), 2);
  EXPECT_TRUE(m.space->orbital_strikes.empty());
  const std::vector<std::string_view> names = testing::event_names(m);
  EXPECT_EQ(names, (std::vector<std::string_view>{"OrbitalStrike", "SamFired", "SatelliteShotAt", "SatelliteDown"}));
  EXPECT_EQ(realm_mark_until(m, 2), (std::pair<bool, u32>{true, m.tick + 1500}));
  // A satellite already down changes nothing: no mark, no event.
  m.events.clear();
  satellite_downed(m, laser, 1, at(m, 150, 50), 3);
  EXPECT_TRUE(m.events.empty());
  EXPECT_FALSE(realm_mark_until(m, 3).first);
}

// ---------------------------------------------------------------- beam effect and fronts

TEST_F(Strikes, PlannedKills) {
  // Realm 2 attacks realm 1 with 5000 troops; realm 2 keeps 10000 at home.
  m.attacks.push_back(AttackState{.troops = 5000.0, .id = 4, .attacker = 2, .target = 1});
  const StrikeTarget defending{.kind = TARGET_FRONT, .attack = 4, .tile = 0, .foe = 2, .side = 1};
  // From the defending side, on an attack aimed at the striker itself: no cap.
  EXPECT_EQ(beam_effect(m, 1, defending, true), 1000.0);
  // A third realm defending: capped by the foe's troops.
  EXPECT_EQ(beam_effect(m, 3, defending, true), 300.0);
  // The gun: 60 steps of a 600th of the attack, each capped at 0.0005 of the foe for others.
  f64 t = 5000.0, total = 0.0;
  for (int i = 0; i < 60; ++i) {
    const f64 k = std::min(std::max(t, 0.0) / 600.0, std::max(t, 0.0));
    t -= k;
    total += k;
  }
  EXPECT_EQ(beam_effect(m, 1, defending, false), total);
  EXPECT_EQ(beam_effect(m, 3, defending, false), 60 * 5.0);
  EXPECT_EQ(beam_effect(m, 1, StrikeTarget{.kind = TARGET_TILE, .tile = at(m, 150, 50), .foe = 2, .side = 0}, true),
            300.0);
  EXPECT_FALSE(beam_effect(m, 1, StrikeTarget{.kind = TARGET_TILE, .foe = 2, .side = 1}, true));
  EXPECT_FALSE(beam_effect(m, 1, StrikeTarget{.kind = TARGET_FRONT, .attack = 9, .foe = 2, .side = 1}, true));
}

// The staged scene's preview of a Wanderburg's front shot: the front tile in
// the gun reach of the point and its attack, when the shot kills at least
// 0.002 of the realm's own troops.
TEST_F(Strikes, TheFrontStrikePreviewOfAStagedScene) {
  m.attacks.push_back(AttackState{.troops = 5000.0, .id = 4, .attacker = 2, .target = 1});
  m.attacks.back().front.insert(at(m, 100, 50));
  m.players[1].troops = 1000.0;
  EXPECT_EQ(front_strike_preview(m, 1, 90.5, 50.5, true), (std::pair<u32, u32>{4, at(m, 100, 50)}));
  EXPECT_EQ(front_strike_preview(m, 1, 90.5, 50.5, false),
            (std::pair<u32, u32>{4, at(m, 100, 50)}));
  EXPECT_EQ(front_strike_preview(m, 1, 30.5, 50.5, true), std::nullopt) << "beyond the reach of 60";
  EXPECT_EQ(front_strike_preview(m, 9, 90.5, 50.5, true), std::nullopt) << "no such realm";
  m.players[1].troops = 1e9;
  EXPECT_EQ(front_strike_preview(m, 1, 90.5, 50.5, true), std::nullopt) << "too little to kill for the realm";
}

// The front a laser is sent at: the front tile nearest the laser and the
// foe of its realm's side there, with the planned kill the warboard shows:
// a fifth of the attack from the defending side, lowered to 3% of the foe's
// troops unless the attack is on the laser's own realm; 3% of the foe's
// troops from the attacking side; nothing for an attack in retreat, a realm
// with no side on the front, or one without a laser.
TEST_F(Strikes, TheFrontALaserIsSentAtAndItsPlannedKill) {
  struct Case {
    const char* what;
    u16 realm;
    u16 attacker, target;
    bool retreating;
    std::optional<std::pair<f64, u16>> preview;
    u8 side;
  };
  const Case cases[] = {
      {"the attack's target", 1, 2, 1, false, std::pair{1000.0, u16{2}}, 1},
      {"a third realm at war with the attacker", 1, 2, 3, false, std::pair{300.0, u16{2}}, 1},
      {"the attacker", 2, 2, 1, false, std::pair{300.0, u16{1}}, 0},
      {"an attack in retreat", 1, 2, 1, true, std::nullopt, 0},
      {"no side on the front", 3, 2, 1, false, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    Match s = m;
    s.attacks.push_back(AttackState{.troops = 5000.0, .id = 4, .attacker = c.attacker, .target = c.target});
    s.attacks.back().retreating = c.retreating;
    for (u32 y : {20u, 50u, 80u}) s.attacks.back().front.insert(at(s, 100, y));
    EXPECT_EQ(laser_front_preview(s, c.realm, 4), std::nullopt) << c.what << ": no laser yet";
    put_satellite(s, c.realm, SatKind::Laser, 120.5, 75.5);
    EXPECT_EQ(laser_front_preview(s, c.realm, 4), c.preview) << c.what;
    const StrikeTarget target = laser_front_target(s, c.realm, 4);
    if (!c.preview) {
      EXPECT_EQ(target.kind, TARGET_NONE) << c.what;
      continue;
    }
    EXPECT_EQ(target, (StrikeTarget{.kind = TARGET_FRONT, .attack = 4, .tile = at(s, 100, 80), .foe = c.preview->second,
                                    .side = c.side}))
        << c.what;
  }
}

// A beam sent against a realm aims at the best front of that realm within 120
// tiles, and only while the point lies within 120 tiles of the realm's border.
TEST_F(Strikes, ABeamAgainstARealmAimsAtItsNearestFront) {
  const struct {
    const char* what;
    u16 attacker, target;
    u32 front_x;
    u16 prey;
    f64 x;
    bool aims;
  } cases[] = {
      {"its attack on the beam's owner", 2, 1, 100, 2, 90.5, true},
      {"the prey's border beyond 120 tiles", 2, 1, 100, 3, 60.5, false},
      {"its attack on a third realm", 2, 3, 200, 2, 90.5, true},
      {"the prey's front beyond 120 tiles", 2, 3, 200, 2, 60.5, false},
      {"another realm's attack", 3, 1, 100, 2, 90.5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match s = m;
    s.attacks.push_back(AttackState{.troops = 5000.0, .id = 4, .attacker = c.attacker, .target = c.target});
    s.attacks.back().front.insert(at(s, c.front_x, 50));
    const StrikeTarget aim = beam_front_aim(s, 1, c.prey, c.x, 50.5);
    if (!c.aims) {
      EXPECT_EQ(aim.kind, TARGET_NONE);
      continue;
    }
    EXPECT_EQ(aim, (StrikeTarget{.kind = TARGET_FRONT, .attack = 4, .tile = at(s, c.front_x, 50), .foe = 2, .side = 1}));
  }
}

// What a satellite is about to strike and when: an announced beam first, then
// an announced laser strike, else the realm its order names and the tick its
// flight there would bring it in.
TEST_F(Strikes, WhatASatelliteIsAimingAt) {
  m.attacks.push_back(AttackState{.troops = 5000.0, .id = 4, .attacker = 2, .target = 1});
  m.attacks.back().front.insert(at(m, 100, 50));
  m.attacks.push_back(AttackState{.troops = 5000.0, .id = 6, .attacker = 2, .target = 1, .finished = true});
  m.attacks.back().front.insert(at(m, 100, 60));
  tile_owner_change(m, at(m, 150, 60), 0);
  const u32 laser = put_satellite(m, 1, SatKind::Laser, 150.5, 50.5, SatOrder::Tile{at(m, 150, 50)});
  const u32 beam = put_satellite(m, 1, SatKind::Beam, 150.5, 50.5, SatOrder::Tile{at(m, 150, 50)});
  // Right over the tile: one flight step, then the strike's or the beam's lead.
  EXPECT_EQ(satellite_target_of(m, laser), (std::pair<u16, u32>{2, m.tick + 1 + STRIKE_LEAD}));
  EXPECT_EQ(satellite_target_of(m, beam), (std::pair<u16, u32>{2, m.tick + 1 + BEAM_LEAD}));

  const struct {
    const char* what;
    SatOrder order;
    std::optional<u16> realm;
  } orders[] = {
      {"a realm", SatOrder::Realm{3}, 3},
      {"an unfinished front", SatOrder::Front{4}, 2},
      {"a finished front", SatOrder::Front{6}, std::nullopt},
      {"a front that is gone", SatOrder::Front{9}, std::nullopt},
      {"a tile nobody holds", SatOrder::Tile{at(m, 150, 60)}, std::nullopt},
      {"a tile off the map", SatOrder::Tile{300 * 100}, std::nullopt},
      {"holding", SatOrder::Hold{}, std::nullopt},
      {"automatic", SatOrder::Auto{}, std::nullopt},
  };
  for (const auto& o : orders) {
    SCOPED_TRACE(o.what);
    Match s = m;
    s.units[laser].data.get_if<UnitData::Satellite>()->order = o.order;
    const auto target = satellite_target_of(s, laser);
    if (!o.realm) {
      EXPECT_EQ(target, std::nullopt);
      continue;
    }
    const std::optional<u32> entry = flight_entry_of(s, laser, o.order);
    ASSERT_TRUE(entry);
    EXPECT_EQ(target, (std::pair<u16, u32>{*o.realm, *entry}));
  }

  // Announced strikes come before the order, a beam's before a laser's.
  Match s = m;
  s.space->satellite_aims.push_back(StrikeWarning{.satellite = laser, .due = 1077, .owner = 1, .victim = 3});
  EXPECT_EQ(satellite_target_of(s, laser), (std::pair<u16, u32>{3, 1077}));
  s.space->beam_assignments.push_back(BeamWarning{.satellite = laser, .due = 1099, .owner = 1, .victim = 2});
  EXPECT_EQ(satellite_target_of(s, laser), (std::pair<u16, u32>{2, 1099}));
  EXPECT_EQ(satellite_target_of(s, beam), (std::pair<u16, u32>{2, m.tick + 1 + BEAM_LEAD})) << "another satellite's";

  // A satellite shot down, or a unit that is no satellite, aims at nothing.
  s.units[laser].alive = false;
  EXPECT_EQ(satellite_target_of(s, laser), std::nullopt);
  const u32 pad = put_structure(s, 1, UnitKind::LaunchPad, at(s, 10, 10));
  EXPECT_EQ(satellite_target_of(s, pad), std::nullopt);
}

TEST_F(Strikes, SidesOnAFront) {
  AttackState a{.troops = 100.0, .id = 4, .attacker = 2, .target = 3};
  const u32 none = u32{SIDE_NONE} << 24;
  EXPECT_EQ(front_side(m, 2, a, false, 0), 3u | 1u << 16 | 0u << 24);
  EXPECT_EQ(front_side(m, 3, a, false, 0), 2u | 0u << 16 | 1u << 24);
  // Realm 1 is at war with the attacker: it defends.
  EXPECT_EQ(front_side(m, 1, a, false, 0), 2u | 2u << 16 | 1u << 24);
  EXPECT_EQ(front_side(m, 1, a, true, 3), none);
  // At war only with the target: it attacks; at war with both: against the attacker.
  m.diplomacy->blocked_pairs.clear();
  testing::embargo(m, 1, 3);
  EXPECT_EQ(front_side(m, 1, a, false, 0), 3u | 2u << 16 | 0u << 24);
  testing::embargo(m, 1, 2);
  EXPECT_EQ(side_foe(front_side(m, 1, a, false, 0)), 2);
  // An attack with half a troop left has no sides.
  a.troops = 0.5;
  EXPECT_EQ(front_side(m, 2, a, false, 0), none);
}

TEST_F(Strikes, FrontTilesAroundATileAndTheNearestBorder) {
  // Realm 1's border (x 99) is 30 tiles from x 69, 31 from x 68.
  EXPECT_FALSE(front_tiles(m, false, 0, at(m, 69, 50), false).empty());
  EXPECT_TRUE(front_tiles(m, false, 0, at(m, 68, 50), false).empty());
  tile_owner_change(m, at(m, 150, 50), 0);
  EXPECT_TRUE(front_tiles(m, false, 0, at(m, 150, 50), true).empty());
  // The nearest border tile of realm 2 (x 100) from 120 tiles west of its centre.
  EXPECT_EQ(nearest_border_tile(m, 2, 100.5 - 120.0, 0.5), at(m, 100, 0));
  EXPECT_FALSE(nearest_border_tile(m, 2, 100.5 - 120.01, 0.5));
}

// The answers found without listing agree with the lists they stand for:
// front tiles around a tile or of an attack, and a border tile within 120
// tiles of a point, on the rims across the rows and along them.
TEST_F(Strikes, QuickAnswersAgreeWithTheListsTheyStandFor) {
  m.attacks.push_back(AttackState{.troops = 100.0, .id = 5, .attacker = 2, .target = 1});  // no front yet
  tile_owner_change(m, at(m, 250, 50), 0);
  struct Ask {
    bool by_attack;
    u32 attack;
  };
  for (const Ask ask : {Ask{false, 0}, Ask{true, 5}, Ask{true, 77}}) {
    for (const u32 x : {0u, 68u, 69u, 99u, 100u, 130u, 131u, 150u, 219u, 250u, 299u}) {
      for (const u32 y : {0u, 50u, 99u}) {
        for (const bool all : {false, true}) {
          SCOPED_TRACE(::testing::Message() << ask.attack << " at " << x << "," << y << (all ? " all" : ""));
          const u32 t = at(m, x, y);
          EXPECT_EQ(any_front_tiles(m, ask.by_attack, ask.attack, t, all),
                    !front_tiles(m, ask.by_attack, ask.attack, t, all).empty());
        }
      }
    }
    EXPECT_FALSE(any_front_tiles(m, ask.by_attack, ask.attack, 300 * 100, false));
  }
  for (const u16 realm : {u16{1}, u16{2}, u16{3}, u16{9}}) {
    for (const f64 x : {100.5 - 120.0, 100.5 - 120.01, 50.5, 150.0, 299.5}) {
      for (const f64 y : {-119.5, -119.51, 0.5, 50.0, 219.5, 219.51, 400.0}) {
        SCOPED_TRACE(::testing::Message() << realm << " from " << x << "," << y);
        EXPECT_EQ(beam_target_allowed(m, realm, x, y), nearest_border_tile(m, realm, x, y).has_value());
      }
    }
  }
}

TEST_F(Strikes, SamplingAndBurnRuns) {
  // A set of one tile is its own sample; a set across the seam is measured across it.
  const std::vector<u32> one{at(m, 5, 5)};
  EXPECT_EQ(nearest_sampled_tile(m, one, 200.0, 90.0), at(m, 5, 5));
  const std::vector<u32> ends{at(m, 2, 10), at(m, 150, 10)};
  EXPECT_EQ(nearest_sampled_tile(m, ends, 298.5, 10.5), at(m, 2, 10));
  // Sets packed in places and sparse in others, away from the seam: the answer
  // is the nearest of the 65 samples, each the first tile at or past its share
  // of the way from the first tile to the last.
  const auto samples = [](std::span<const u32> tiles) {
    std::vector<u32> out;
    const u64 span = u64{tiles.back()} - tiles.front();
    for (u64 i = 0; i <= 64; ++i) {
      const u64 key = tiles.front() + ((span * i) >> 6);
      const auto it = std::find_if(tiles.begin(), tiles.end(), [key](u32 t) { return t >= key; });
      if (it != tiles.end() && (out.empty() || out.back() != *it)) out.push_back(*it);
    }
    return out;
  };
  std::vector<u32> packed_start, packed_end, clusters, every_row;
  for (u32 x = 120; x < 180; ++x) packed_start.push_back(at(m, x, 20));
  packed_start.push_back(at(m, 150, 80));
  packed_end.push_back(at(m, 130, 5));
  for (u32 y = 60; y < 64; ++y) {
    for (u32 x = 110; x < 190; ++x) packed_end.push_back(at(m, x, y));
  }
  for (u32 y : {10u, 11u, 50u, 51u, 52u, 90u}) {
    for (u32 x : {101u, 102u, 103u, 160u, 199u}) clusters.push_back(at(m, x, y));
  }
  for (u32 y = 0; y < 100; ++y) every_row.push_back(at(m, 100 + (y * 7) % 100, y));
  for (const std::vector<u32>* set : {&packed_start, &packed_end, &clusters, &every_row}) {
    const std::vector<u32> sampled = samples(*set);
    for (const auto& [x, y] : {std::pair{150.5, 20.5}, {105.0, 95.0}, {190.0, 62.0}, {130.0, 5.5}, {160.2, 51.7}}) {
      SCOPED_TRACE(::testing::Message() << set->size() << " tiles from " << x << "," << y);
      EXPECT_EQ(nearest_sampled_tile(m, *set, x, y), nearest_tile_in_set(m, sampled, x, y));
    }
  }
  // A burn run stops after its first tile when the rest lie beyond 12 tiles.
  m.attacks.push_back(AttackState{.troops = 100.0,
                                  .front = {at(m, 100, 10), at(m, 100, 30), at(m, 100, 50)},
                                  .id = 4,
                                  .attacker = 2,
                                  .target = 1});
  const StrikeTarget front{.kind = TARGET_FRONT, .attack = 4, .tile = at(m, 100, 29), .foe = 2, .side = 1};
  EXPECT_EQ(attack_path_tiles(m, front, false), std::vector<u32>{at(m, 100, 30)});
  // A front spot becomes that front's target: its attack, tile, foe and side
  // (not its value or role), and burns the same run.
  const StrikeSpot spot{.attack = 4, .tile = at(m, 100, 29), .side = 1, .value = 7.5, .role = 2, .foe = 2};
  EXPECT_EQ(resolve_strike_spot(spot), front);
  EXPECT_EQ(strike_tiles(m, resolve_strike_spot(spot)), std::vector<u32>{at(m, 100, 30)});
}


// Whether a sweep aimed at attack 7 frees that attack's realm from its front
// (the attack's own sweep, a friend's and a sweep at another attack do not).
TEST(SweepOnAttack, OnlyAHostileRealmsSweepCounts) {
  struct Case {
    const char* name;
    u16 sweep_owner;
    u32 sweep_attack;
    u16 asked_for;
    void (*relate)(Match&);
    bool expected;
  };
  const auto none = [](Match&) {};
  const Case cases[] = {
      {"a foe's sweep", 2, 7, 1, none, true},
      {"its own sweep", 1, 7, 1, none, false},
      {"a sweep at another attack", 2, 8, 1, none, false},
      {"an ally's sweep", 2, 7, 1, [](Match& m) { m.diplomacy->alliances.push_back({.a = 2, .b = 1}); }, false},
      {"a teammate's sweep", 2, 7, 1,
       [](Match& m) {
         for (u16 r : {1, 2}) {
           m.players[r].in_team = true;
           m.players[r].team = 3;
         }
       },
       false},
      {"anyone's sweep, asked for nobody", 1, 7, 0, none, true},
  };
  for (const Case& c : cases) {
    Match m = arms_match(300, 100, 3);
    c.relate(m);
    EXPECT_FALSE(sweep_on_attack(m, 7, c.asked_for)) << c.name << ": no sweep yet";
    Sweep s;
    s.owner = c.sweep_owner;
    s.victim = 1;
    s.attack = c.sweep_attack;
    m.space->orbital_strikes.push_back(s);
    EXPECT_EQ(sweep_on_attack(m, 7, c.asked_for), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace wq::sim
