// The orbit overlay on staged match states: its event intake and ageing, the
// satellites and Wanderburgs eased to their places, the strikes' kills and
// afterglows, and what the frame draws of each.
#include "wq_view/orbit/orbit.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "wq_render/meshes_high/shared_parts.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/map.h"
#include "wq_sim/space/space.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/tests/instance_lists.h"

namespace wq::view {
namespace {

using render::Instance;
using render::Mesh;
using sim::UnitKind;
using sim::testing::hand_built_match;
namespace ev = sim::events;

constexpr Rgba4 VIEW_ORBIT_RED{1, 0, 0, 1};

using testing::all_of;
using testing::count_of;
f32 view_orbit_flat(f32, f32) { return 0.0f; }
Rgba4 red(u16) { return VIEW_ORBIT_RED; }

class OrbitTest : public ::testing::Test {
 protected:
  sim::Match m = hand_built_match(96, 64, 2);
  OrbitState o;
  u32 tile(u32 x, u32 z) const { return z * m.map->width + x; }
  u32 place(UnitKind kind, u32 at, u16 owner, sim::UnitData data) {
    sim::Unit u;
    u.kind = kind;
    u.tile = at;
    u.owner = owner;
    u.alive = true;
    u.index = static_cast<u32>(m.units.size());
    u.data = std::move(data);
    m.units.push_back(std::move(u));
    return static_cast<u32>(m.units.size() - 1);
  }
  u32 satellite(f64 x, f64 y, u16 owner = 1) {
    return place(UnitKind::Satellite, 0, owner, sim::UnitData::Satellite{.x = x, .y = y, .vx = 1.0});
  }
  u32 wanderburg(u32 at, u16 owner = 1, std::vector<u32> path = {}) {
    return place(UnitKind::Fortress, at, owner, sim::UnitData::Fortress{.health = 40000, .path = std::move(path)});
  }
  // A strike of realm 1 on realm 2 along row 30 from column 20, n tiles long.
  sim::Sweep strike(u32 n, u32 step, f64 killed, bool from_high = true) {
    sim::Sweep s{.owner = 1, .victim = 2, .step = step, .from_x = 20.5, .from_y = 10.5, .from_high = from_high, .killed = killed};
    for (u32 i = 0; i < n; ++i) s.path.push_back(tile(20 + i, 30));
    return s;
  }
  void note(std::vector<sim::Event> events, f32 time = 0.0f) { note_orbit_events(o, m, time, events, red); }
};

TEST_F(OrbitTest, EventsLeaveTheirEffectsAndAnEmptyStateStaysEmpty) {
  note({});
  std::vector<std::pair<std::string, u64>> census;
  orbit_census(o, census);
  for (const auto& [name, n] : census) EXPECT_EQ(n, 0u) << name;

  m.tick = 40;
  const u32 sat = satellite(50.25, 20.75);
  place(UnitKind::SamLauncher, tile(40, 20), 2, sim::UnitData::Structure{.level = 1});
  place(UnitKind::SamLauncher, tile(60, 22), 2, sim::UnitData::Structure{.level = 2});
  place(UnitKind::SamLauncher, tile(30, 21), 2, sim::UnitData::Structure{.level = 3});
  note({ev::SatelliteUp{.owner = 1, .tile = tile(5, 6)},
        ev::SatelliteShotAt{.owner = 1, .by = 2, .unit = sat, .hit = true},
        ev::SatelliteShotAt{.owner = 1, .by = 2, .unit = sat, .hit = false},
        ev::SatelliteDown{.owner = 1, .by = 2, .at = {12.0, 13.0}},
        ev::Beamed{.owner = 1, .victim = 2, .from = {3.0, 4.0}, .spots = {tile(7, 8), tile(9, 8)}},
        ev::Beamed{.owner = 1, .victim = 2, .from = {3.0, 4.0}},
        ev::BeamFlattened{.owner = 1, .victim = 2, .kind = UnitKind::Port, .tile = tile(11, 12), .from_high = true}},
       5.0f);
  ASSERT_EQ(o.climbs.size(), 1u);
  EXPECT_EQ(o.climbs[0].at, (XY{5.5f, 6.5f}));
  ASSERT_EQ(o.salvos.size(), 1u) << "a miss fires no salvo";
  EXPECT_EQ(o.salvos[0].from, (XY{60.5f, 22.5f})) << "the nearest launcher above level 1";
  EXPECT_EQ(o.salvos[0].to, (XY{50.25f, 20.75f}));
  ASSERT_EQ(o.sat_wrecks.size(), 1u);
  EXPECT_EQ(o.sat_wrecks[0].at, (XY{12.0f, 13.0f}));
  ASSERT_EQ(o.beams.size(), 3u);
  EXPECT_EQ(o.beams[1].to, (XY{9.5f, 8.5f}));
  EXPECT_EQ(o.beams[2].to, (XY{3.0f, 4.0f})) << "no spots: the beam ends where it starts";
  ASSERT_EQ(o.ruins.size(), 1u);
  EXPECT_EQ(o.ruins[0].kind, UnitKind::Port);

  // Each list lives its time or its ticks, whichever ends first.
  m.tick = 50;
  note({}, 5.0f);
  EXPECT_EQ(o.salvos.size(), 1u);
  m.tick = 51;
  note({}, 5.0f);
  EXPECT_TRUE(o.salvos.empty()) << "salvos live 10 ticks";
  EXPECT_EQ(o.sat_wrecks.size(), 1u);
  note({}, 8.1f);
  EXPECT_TRUE(o.climbs.empty()) << "climbs live 3 s";
  m.tick = 71;
  note({}, 8.1f);
  EXPECT_TRUE(o.sat_wrecks.empty()) << "falling satellites live 30 ticks";
  EXPECT_EQ(o.beams.size(), 3u);
  m.tick = 180;
  note({}, 8.1f);
  EXPECT_TRUE(o.beams.empty()) << "beams live 139 ticks";
  EXPECT_EQ(o.ruins.size(), 1u);
}

TEST_F(OrbitTest, WrecksAndRuinsKeepTheNewestSixteenAndSixtyFour) {
  for (u32 i = 0; i < 17; ++i) note({ev::FortressWrecked{.from = 1, .by = 2, .tile = tile(i, 5)}});
  ASSERT_EQ(o.wrecks.size(), 16u);
  EXPECT_EQ(o.wrecks[0].at, (XY{1.5f, 5.5f}));
  for (u32 i = 0; i < 65; ++i) note({ev::BeamFlattened{.owner = 1, .victim = 2, .tile = tile(i, 6)}});
  ASSERT_EQ(o.ruins.size(), 64u);
  EXPECT_EQ(o.ruins[0].at, (XY{1.5f, 6.5f}));
}

TEST_F(OrbitTest, AWreckLiesWhereItsWanderburgWasShown) {
  const u32 burg = wanderburg(tile(30, 30), 1, {tile(31, 30), tile(40, 30)});
  advance_orbit(o, m, view_orbit_flat, 0.0f, 1.0f, 1.0f);
  advance_orbit(o, m, view_orbit_flat, 0.1f, 1.0f, 1.0f);
  ASSERT_TRUE(o.burgs.contains(burg));
  ASSERT_TRUE(o.hulls.contains(burg));
  o.burgs[burg] = {30.2f, 30.4f};
  o.turrets[burg] = 2.5f;
  m.units[burg].alive = false;
  note({ev::FortressDestroyed{.owner = 1, .by = 2, .tile = tile(30, 30)}});
  ASSERT_EQ(o.wrecks.size(), 1u);
  EXPECT_EQ(o.wrecks[0].at, (XY{30.2f, 30.4f}));
  EXPECT_FLOAT_EQ(o.wrecks[0].hull, o.hulls[burg]);
  EXPECT_FLOAT_EQ(o.wrecks[0].turret, 2.5f) << "the turret keeps its own yaw";
  o.turrets.erase(burg);
  note({ev::FortressWrecked{.from = 1, .by = 2, .tile = tile(30, 30)}});
  EXPECT_FLOAT_EQ(o.wrecks[1].turret, o.hulls[burg]) << "no turret yaw: the hull's heading";
  o.wrecks.clear();
  // Without a dead Wanderburg on the tile: its centre, heading 0.
  note({ev::UnitDestroyed{.owner = 1, .kind = UnitKind::Fortress, .tile = tile(3, 3)}});
  EXPECT_EQ(o.wrecks[0].at, (XY{3.5f, 3.5f}));
  EXPECT_FLOAT_EQ(o.wrecks[0].hull, 0.0f);
  EXPECT_FLOAT_EQ(o.wrecks[0].turret, 0.0f);
}

TEST_F(OrbitTest, ASecondCaptureWithinFiftyOneTicksLeavesOneHandOverTheNewest) {
  const u32 burg = wanderburg(tile(30, 30), 2);
  m.tick = 10;
  note({ev::UnitCaptured{.kind = UnitKind::Fortress, .from = 1, .to = 2, .tile = tile(30, 30)}});
  m.tick = 20;
  note({ev::UnitCaptured{.kind = UnitKind::Fortress, .from = 1, .to = 2, .tile = tile(30, 30)}});
  ASSERT_EQ(o.handovers.size(), 1u);
  EXPECT_EQ(o.handovers[0].unit, burg);
  EXPECT_EQ(o.handovers[0].tick, 20u);
  m.tick = 72;
  note({});
  EXPECT_TRUE(o.handovers.empty());
}

// A gun duel's hit stamps the shooter's Wanderburg (its realm's first) for ten
// ticks; a hit of any other cause stamps nothing.
TEST_F(OrbitTest, AGunHitStampsTheShootersWanderburgForTenTicks) {
  wanderburg(tile(10, 10), 1);
  const u32 shooter = wanderburg(tile(50, 10), 2);
  wanderburg(tile(60, 10), 2);
  m.tick = 30;
  note({ev::FortressHit{.owner = 1, .by = 2, .cause = sim::FortressHitCause::Shell{}}});
  EXPECT_TRUE(o.duel_shots.empty());
  note({ev::FortressHit{.owner = 1, .by = 2, .cause = sim::FortressHitCause::Gun{}}});
  ASSERT_EQ(o.duel_shots.size(), 1u);
  EXPECT_EQ(o.duel_shots[shooter], 30u);
  m.tick = 40;
  note({});
  EXPECT_EQ(o.duel_shots.size(), 1u);
  m.tick = 41;
  note({});
  EXPECT_TRUE(o.duel_shots.empty());
}

TEST_F(OrbitTest, AStrikeShowsItsKillsEveryEightTicksAndItsTollWhenItEnds) {
  m.space->orbital_strikes = {strike(30, 8, 500)};
  note({}, 1.0f);
  ASSERT_EQ(o.casualties.size(), 1u);
  EXPECT_DOUBLE_EQ(o.casualties[0].amount, 500);
  EXPECT_EQ(o.casualties[0].at, (XY{24.5f, 30.5f})) << "the head at 8 of 60 ticks over 30 tiles";
  note({}, 1.0f);
  EXPECT_EQ(o.casualties.size(), 1u) << "a later call within the tick adds nothing";
  EXPECT_EQ(o.seen.size(), 1u);

  // It ends: shown up to 500, so 600.5 more and the toll of the whole.
  const sim::Sweep ended = m.space->orbital_strikes[0];
  m.space->orbital_strikes.clear();
  m.tick = 1;
  note({ev::OrbitalStrike{.owner = 1, .victim = 2, .tile = tile(49, 30), .killed = 1100.5, .from_high = true, .tiles = 30,
                          .at = {49.5, 30.5}}},
       1.1f);
  ASSERT_EQ(o.casualties.size(), 2u);
  EXPECT_DOUBLE_EQ(o.casualties[1].amount, 600.5);
  ASSERT_EQ(o.tolls.size(), 1u);
  EXPECT_DOUBLE_EQ(o.tolls[0].killed, 1100.5);
  ASSERT_EQ(o.afterglows.size(), 1u);
  EXPECT_EQ(o.afterglows[0].strike, ended);
  EXPECT_TRUE(o.told.empty());
  EXPECT_TRUE(o.seen.empty());
  m.tick = 33;
  note({}, 1.2f);
  EXPECT_TRUE(o.afterglows.empty()) << "an afterglow lasts 31 ticks";
  EXPECT_TRUE(o.tolls.empty());

  // An end with under one kill left shows a toll but no casualty.
  o = {};
  m.space->orbital_strikes = {strike(30, 16, 200)};
  note({});
  m.space->orbital_strikes.clear();
  note({ev::OrbitalStrike{.owner = 1, .victim = 2, .tile = tile(49, 30), .killed = 200.5, .from_high = true, .tiles = 30}});
  EXPECT_EQ(o.casualties.size(), 1u);
  EXPECT_EQ(o.tolls.size(), 1u);
}

TEST_F(OrbitTest, StrikeTollsStandAtTheHeadAndFadeWhereAStrikeEnded) {
  m.space->orbital_strikes = {strike(30, 9, 250)};
  o.tolls.push_back({900, {5.5f, 6.5f}, 10.0f, 0, 2});
  struct Case {
    f32 now, opacity;
  };
  for (const Case& c : {Case{10.9f, 1.0f}, Case{11.25f, 0.5f}, Case{11.5f, 0.0f}}) {
    const std::vector<StrikeToll> tolls = strike_toll_tags(o, m, c.now, 0.0f);
    ASSERT_EQ(tolls.size(), 2u);
    EXPECT_DOUBLE_EQ(tolls[0].killed, 250);
    EXPECT_FLOAT_EQ(tolls[0].x, 24.5f) << "elapsed 9 - 1 = 8 of 60 ticks over 30 tiles";
    EXPECT_EQ(tolls[0].realm, 2u);
    EXPECT_NEAR(tolls[1].opacity, c.opacity, 1e-5f) << c.now;
  }
}

TEST_F(OrbitTest, SatellitesEaseAcrossTheSeamAndWanderburgsJumpFarMoves) {
  const f32 w = static_cast<f32>(m.map->width);
  const u32 sat = satellite(w - 1.0, 20.0);
  advance_orbit(o, m, view_orbit_flat, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(o.sats[sat], (XY{w - 1.0f, 20.0f}));
  m.units[sat].data.get_if<sim::UnitData::Satellite>()->x = 1.0;
  advance_orbit(o, m, view_orbit_flat, 0.1f, 1.0f, 1.0f);
  const f32 a = 1.0f - std::exp(-0.6f);
  EXPECT_NEAR(o.sats[sat].first, w - 1.0f + 2.0f * a, 1e-4f) << "eased the short way over the seam, back within the map";
  EXPECT_GE(o.sats[sat].first, 0.0f);
  EXPECT_LT(o.sats[sat].first, w);

  const u32 burg = wanderburg(tile(10, 10));
  advance_orbit(o, m, view_orbit_flat, 0.2f, 1.0f, 1.0f);
  m.units[burg].tile = tile(12, 10);
  advance_orbit(o, m, view_orbit_flat, 0.3f, 1.0f, 1.0f);
  EXPECT_NEAR(o.burgs[burg].first, 10.5f + 2.0f * (1.0f - std::exp(-0.7f)), 1e-4f);
  m.units[burg].tile = tile(40, 10);
  advance_orbit(o, m, view_orbit_flat, 0.4f, 1.0f, 1.0f);
  EXPECT_EQ(o.burgs[burg], (XY{40.5f, 10.5f})) << "more than 24 tiles: at once";

  // Gone units leave the maps; a long pause moves at most 0.2 s.
  m.units[sat].alive = false;
  m.units[burg].alive = false;
  advance_orbit(o, m, view_orbit_flat, 100.0f, 1.0f, 1.0f);
  EXPECT_TRUE(o.sats.empty());
  EXPECT_TRUE(o.burgs.empty());
  EXPECT_TRUE(o.hulls.empty());
}

// The gun follows its own strike's head: the turret slews at 3 rad/s (6 while
// charging), the barrel dips at most 1.5 rad/s and never below the hull's clearance;
// without an aim the turret stays and the barrel comes back to level.
TEST_F(OrbitTest, AWanderburgLaysItsGunOnItsStrikeAndComesBackToLevelWithoutOne) {
  const u32 burg = wanderburg(tile(30, 40));
  sim::Sweep s = strike(10, 30, 0, false);  // row 30, columns 20-29: north-west of it
  s.gun = burg;
  m.space->orbital_strikes.push_back(s);
  m.tick = 100;
  advance_orbit(o, m, view_orbit_flat, 0.0f, 1.0f, 1.0f);
  ASSERT_EQ(o.turrets[burg], 0.0f) << "a new turret starts on the hull's heading";
  ASSERT_EQ(o.barrels[burg], 0.0f);
  const f32 q = 1.7f;
  const std::optional<AimPoint> aim = fortress_aim_point(o, m, burg, 1.0f);
  ASSERT_TRUE(aim);
  EXPECT_EQ(aim->from, AimPoint::From::LiveStrike);
  const f32 yaw = std::atan2(aim->at.second - 40.5f, aim->at.first - (30.5f - 0.35f * q));
  EXPECT_NEAR(o.lays[burg], yaw, 1e-5f);

  advance_orbit(o, m, view_orbit_flat, 0.1f, 1.0f, 1.0f);
  EXPECT_NEAR(o.turrets[burg], -0.3f, 1e-5f) << "3 rad/s for 0.1 s toward the north-west";
  EXPECT_NEAR(o.barrels[burg], -0.15f, 1e-5f) << "dipping at 1.5 rad/s";
  m.units[burg].data.get_if<sim::UnitData::Fortress>()->charge_from = 95;
  advance_orbit(o, m, view_orbit_flat, 0.2f, 1.0f, 1.0f);
  EXPECT_NEAR(o.turrets[burg], -0.9f, 1e-5f) << "6 rad/s while charging";
  for (int i = 3; i <= 20; ++i) advance_orbit(o, m, view_orbit_flat, 0.1f * static_cast<f32>(i), 1.0f, 1.0f);
  EXPECT_NEAR(o.turrets[burg], yaw, 1e-4f);
  // Laid down to the ground at the head from the muzzle, no deeper than the hull lets it.
  const f32 mx = 30.5f - 0.35f * q + 0.1f * q * std::cos(yaw), mz = 40.5f + 0.1f * q * std::sin(yaw);
  const f32 pitch = std::atan2(-2.45f * q, std::hypot(aim->at.first - mx, aim->at.second - mz));
  EXPECT_NEAR(o.barrels[burg], std::min(std::max(pitch, -barrel_clearance(yaw)), 0.0f), 1e-4f);

  // The strike ends and nothing else is aimed at: the turret stays, the barrel rises.
  m.space->orbital_strikes.clear();
  m.units[burg].data.get_if<sim::UnitData::Fortress>()->charge_from.reset();
  m.tick = 200;  // long past any afterglow
  const f32 turret = o.turrets[burg], barrel = o.barrels[burg];
  advance_orbit(o, m, view_orbit_flat, o.last_time + 0.1f, 1.0f, 1.0f);
  EXPECT_EQ(o.turrets[burg], turret);
  EXPECT_NEAR(o.barrels[burg], std::min(barrel + 0.15f, 0.0f), 1e-5f);

  // Stunned without a strike: nothing is laid, the barrel only kept clear of the hull.
  o.barrels[burg] = -0.44f;
  m.units[burg].data.get_if<sim::UnitData::Fortress>()->stunned_until = 300;
  advance_orbit(o, m, view_orbit_flat, o.last_time + 0.1f, 1.0f, 1.0f);
  EXPECT_EQ(o.turrets[burg], turret);
  EXPECT_NEAR(o.barrels[burg], std::max(-0.44f, -barrel_clearance(turret)), 1e-6f);

  m.units[burg].alive = false;
  advance_orbit(o, m, view_orbit_flat, 2.3f, 1.0f, 1.0f);
  EXPECT_TRUE(o.turrets.empty() && o.barrels.empty() && o.lays.empty() && o.walks.empty());
}

// The tread dust: a puff 1.86 lengths behind the hull on its side, rising and
// fading over its 0.8 s; the level falls to 0 over 0.6 s after the stop.
TEST(TreadDust, PuffsBehindTheTreadsFadeWithAgeAndTheStop) {
  Walk w;
  w.walking = true;
  w.stir_from = 1.0f;
  w.since = 0;
  w.dust.push_back({{10.0f, 20.0f}, 0.0f, 1.0f, 100});
  const f32 jitter = static_cast<f32>(render::lowbias32((100u * 0x9E3779B9u) ^ 0xD057u) & 0xFFFFu) / 65535.0f;
  std::vector<Instance> out;
  push_tread_dust(5.0f, 2.0f, w, 100, 0.0f, 3.0f, out);
  ASSERT_EQ(out.size(), 1u);
  const f32 side = (jitter * 0.8f + 0.6f) * 0.1f + 0.95f;
  EXPECT_NEAR(out[0].position.x, 10.0f - 1.86f * 2.0f, 1e-5f);
  EXPECT_NEAR(out[0].position.y, 5.0f + 0.12f * 2.0f, 1e-5f);
  EXPECT_NEAR(out[0].position.z, 20.0f + side * 2.0f, 1e-5f);
  EXPECT_NEAR(out[0].colour[3], 0.36f, 1e-6f);
  EXPECT_NEAR(out[0].scale, 0.5f * 3.0f, 1e-6f);
  EXPECT_EQ(out[0].mesh, static_cast<u32>(Mesh::Smoke));
  // Older than 0.8 s: gone.
  out.clear();
  push_tread_dust(5.0f, 2.0f, w, 108, 0.0f, 3.0f, out);
  EXPECT_TRUE(out.empty());
  // Stopped at tick 100: still kicked up at once, none 0.6 s later.
  w.walking = false;
  w.since = 100;
  out.clear();
  push_tread_dust(5.0f, 2.0f, w, 101, 0.0f, 3.0f, out);
  EXPECT_EQ(out.size(), 1u);
  out.clear();
  push_tread_dust(5.0f, 2.0f, w, 106, 0.0f, 3.0f, out);
  EXPECT_TRUE(out.empty());
  // The Wanderburg layer's call draws the same puffs.
  std::vector<Instance> drawn;
  out.clear();
  push_tread_dust(5.0f, 2.0f, w, 101, 0.0f, 3.0f, out);
  draw_walk_dust(5.0f, 2.0f, w, 101, 0.0f, 3.0f, drawn);
  ASSERT_EQ(drawn.size(), out.size());
  EXPECT_EQ(drawn[0].position.x, out[0].position.x);
  EXPECT_EQ(drawn[0].position.z, out[0].position.z);
  EXPECT_EQ(drawn[0].scale, out[0].scale);
  EXPECT_EQ(drawn[0].colour, out[0].colour);
}

// A walking Wanderburg leaves a puff a tick for seven ticks, its treads roll with
// the ground it covers, and its stir eases out when it stops.
TEST_F(OrbitTest, AWalkLeavesDustRollsItsTreadsAndEasesOutWhenItStops) {
  std::vector<u32> path;
  for (u32 x = 30; x < 60; ++x) path.push_back(tile(x, 40));
  const u32 burg = wanderburg(tile(30, 40), 1, path);
  m.tick = 10;
  note({});
  ASSERT_TRUE(o.walks.contains(burg));
  Walk& w = o.walks[burg];
  EXPECT_TRUE(w.walking);
  EXPECT_EQ(w.stir_from, 1.0f);
  ASSERT_EQ(w.dust.size(), 1u);
  EXPECT_EQ(w.dust[0].side, -1.0f) << "even tick";
  note({});
  EXPECT_EQ(w.dust.size(), 1u) << "one puff a tick";
  for (u32 t = 11; t <= 20; ++t) {
    m.tick = t;
    note({});
  }
  EXPECT_EQ(w.dust.size(), 8u) << "ticks 13 to 20";
  EXPECT_EQ(w.dust.back().side, -1.0f) << "tick 20";
  EXPECT_EQ(w.dust[w.dust.size() - 2].side, 1.0f) << "tick 19";

  advance_orbit(o, m, view_orbit_flat, 0.0f, 1.0f, 1.0f);
  EXPECT_EQ(w.treads, (std::array<f32, 2>{0, 0})) << "the first step only takes the pose";
  m.units[burg].tile = tile(31, 40);
  advance_orbit(o, m, view_orbit_flat, 0.1f, 1.0f, 1.0f);
  const f32 moved = (1.0f - std::exp(-0.7f)) / 1.7f;
  EXPECT_NEAR(w.treads[0], std::fmod(moved, 0.5f), 1e-5f);
  EXPECT_EQ(w.treads[0], w.treads[1]) << "no turn";
  EXPECT_GT(w.gait, 0.0f);
  EXPECT_GT(w.phase, 0.0f);

  // It stops: the stir falls from 1 to 0 over six ticks.
  m.units[burg].data.get_if<sim::UnitData::Fortress>()->path.clear();
  m.tick = 21;
  note({});
  EXPECT_FALSE(w.walking);
  EXPECT_EQ(w.since, 21u);
  EXPECT_EQ(walk_stir(w, 21, 0.0f), 1.0f);
  EXPECT_NEAR(walk_stir(w, 24, 0.0f), 0.5f, 1e-6f);
  EXPECT_EQ(walk_stir(w, 27, 0.0f), 0.0f);
  EXPECT_EQ(w.dust.size(), 7u) << "no new puff, the one of tick 13 gone";
  m.tick = 29;
  note({});
  EXPECT_TRUE(w.dust.empty()) << "older than seven ticks";
}

TEST_F(OrbitTest, TheCensusNamesEveryListAndTheDiagnosticsReadTheWanderburgs) {
  std::vector<std::pair<std::string, u64>> census;
  orbit_census(o, census);
  const std::vector<std::string> labels = {
      "orbit climbs", "orbit beams",      "orbit turrets",    "orbit hulls",      "orbit barrels", "orbit lays",
      "orbit sats",   "orbit burgs",      "orbit walks",      "orbit dust",       "orbit told",    "orbit tolls",
      "orbit casualties", "orbit seen",   "orbit afterglows", "orbit duel shots", "orbit sieges",  "orbit handovers",
      "orbit charges", "orbit wrecks",    "orbit ruins",      "orbit salvos",     "orbit sat wrecks"};
  ASSERT_EQ(census.size(), labels.size());
  for (usize i = 0; i < labels.size(); ++i) {
    EXPECT_EQ(census[i].first, labels[i]);
    EXPECT_EQ(census[i].second, 0u);
  }

  m.players[1].name = "Avalon";
  std::vector<u32> path;
  for (u32 x = 30; x < 40; ++x) path.push_back(tile(x, 40));
  const u32 burg = wanderburg(tile(30, 40), 1, path);
  EXPECT_TRUE(wanderburg_walk_lines(o, m, view_orbit_flat, 1.0f, 0.0f).empty()) << "it never walked";
  const std::vector<std::string> fresh = wanderburg_aim_lines(o, m, 0.0f);
  ASSERT_EQ(fresh.size(), 1u);
  EXPECT_EQ(fresh[0].rfind("Wanderburg 0 of Avalon at (30,40): hull nan, turret nan, barrel 0.00 rad", 0), 0u) << fresh[0];

  m.tick = 12;
  note({});
  advance_orbit(o, m, view_orbit_flat, 0.0f, 1.0f, 1.0f);
  const std::vector<std::string> aim = wanderburg_aim_lines(o, m, 0.0f);
  ASSERT_EQ(aim.size(), 1u);
  EXPECT_NE(aim[0].find(fmt::format(": hull 0, turret 0, barrel 0.00 rad (no deeper than {:.2f} there), lens heat 1.00",
                                     barrel_clearance(0.0f))),
            std::string::npos)
      << aim[0];
  EXPECT_NE(aim[0].find("; nothing to face"), std::string::npos) << aim[0];
  const std::vector<std::string> walk = wanderburg_walk_lines(o, m, view_orbit_flat, 1.0f, 0.0f);
  ASSERT_EQ(walk.size(), 1u);
  EXPECT_EQ(walk[0], "Wanderburg " + std::to_string(burg) +
                         " of Avalon at (30,40): under way, 9 steps to go; stir 1.00, treads 0.000 port 0.000 starboard, "
                         "sway 0.0000 pitch 0.0200, 1 puffs of dust");
  census.clear();
  orbit_census(o, census);
  for (const auto& [label, n] : census) {
    if (label == "orbit dust" || label == "orbit walks" || label == "orbit turrets" || label == "orbit lays") {
      EXPECT_EQ(n, 1u) << label;
    }
  }
}

// A charging Wanderburg firing its own strike: the charge, the heat of its lens
// and the head of its beam, seen from its tile while nothing is shown yet.
TEST_F(OrbitTest, TheAimLineTellsTheChargeTheLensHeatAndTheBeamsHead) {
  m.players[1].name = "Avalon";
  const u32 burg = wanderburg(tile(30, 40));
  auto* f = m.units[burg].data.get_if<sim::UnitData::Fortress>();
  f->charge_from = 10;
  f->next_shot = 50;
  sim::Sweep s = strike(10, 31, 0, false);  // head at 30.5 of 60 ticks: (25.58, 30.5)
  s.gun = burg;
  m.space->orbital_strikes.push_back(s);
  m.tick = 25;
  const std::vector<std::string> lines = wanderburg_aim_lines(o, m, 0.5f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("Wanderburg 0 of Avalon at (30,40): hull nan, turret nan, barrel 0.00 rad (no deeper than ", 0), 0u)
      << lines[0];
  EXPECT_NE(lines[0].find(" there), lens heat 0.97, charging 0.52 (fires t50); its beam's head 11.1 tiles off at 243.8"),
            std::string::npos)
      << lines[0];
  EXPECT_TRUE(lines[0].ends_with(", the turret nan deg off it")) << lines[0];
}

TEST(LaserBeam, BallsAlongThePolylineInFourLayers) {
  std::vector<Instance> out;
  const std::array<render::Vec3, 2> same{render::Vec3{1, 2, 3}, render::Vec3{1, 2, 3}};
  push_laser_beam(out, same, 1, 1, false, {});
  push_laser_beam(out, std::span(same).first(1), 1, 1, false, {});
  EXPECT_TRUE(out.empty()) << "one point, or two equal points";

  const std::array<render::Vec3, 2> ten{render::Vec3{0, 0, 0}, render::Vec3{10, 0, 0}};
  push_laser_beam(out, ten, 1, 1, true, {});
  ASSERT_FALSE(out.empty());
  EXPECT_FLOAT_EQ(out[0].position.x, 0.0f);
  EXPECT_FLOAT_EQ(out[0].scale, std::max(0.12f, 0.05f)) << "tapered: 0.12 at the very start";
  // Far along the outer layer the balls have radius 1 and lie 0.3 apart.
  const auto outer_end = std::find_if(out.begin(), out.end(), [](const Instance& i) { return i.position.x > 5.0f; });
  ASSERT_NE(outer_end, out.end());
  EXPECT_FLOAT_EQ(outer_end->scale, 1.0f);
  EXPECT_NEAR((outer_end + 1)->position.x - outer_end->position.x, 0.3f, 1e-5f);
  // Strength 2 is clamped: the same opacities as strength 1/0.7 for the third layer.
  std::vector<Instance> strong, full;
  push_laser_beam(strong, ten, 1, 2, false, {});
  push_laser_beam(full, ten, 1, 1.0f / 0.7f, false, {});
  ASSERT_EQ(strong.size(), full.size());
  EXPECT_EQ(std::memcmp(strong.data(), full.data(), strong.size() * sizeof(Instance)), 0);
}

class OrbitFrameTest : public OrbitTest {
 protected:
  std::vector<Instance> out;
  std::vector<render::WorldLine> lines;
  void frame(f32 t = 0.0f, f32 alpha = 0.0f) {
    out.clear();
    lines.clear();
    draw_orbit_frame(o, m, view_orbit_flat, t, alpha, 2.0f, red, out, lines);
  }
};

TEST_F(OrbitFrameTest, ASatelliteIsDrawnWithItsGroundMarkAndOnlyTheViewersAimLine) {
  const u32 sat = satellite(20.0, 20.0, 2);
  auto& data = *m.units[sat].data.get_if<sim::UnitData::Satellite>();
  data.kind = sim::SatKind::Beam;
  frame();
  const std::vector<Instance> sats = view::testing::all_of(out, Mesh::SatBeam);
  ASSERT_EQ(sats.size(), 1u);
  EXPECT_FLOAT_EQ(sats[0].position.y, 16.0f + 0.6f * std::sin(0.2f));
  EXPECT_FLOAT_EQ(sats[0].scale, 2.8f);
  EXPECT_EQ(view::testing::count_of(out, Mesh::Marker), 3u) << "the ground mark's three rings";
  EXPECT_TRUE(lines.empty()) << "another realm's satellite shows no aim";
  data.order = sim::SatOrder::Tile{tile(60, 20)};
  frame();
  EXPECT_TRUE(lines.empty()) << "another realm's satellite shows no aim";
  o.viewer = 2;
  frame();
  EXPECT_EQ(lines.size(), 4u) << "40.5 tiles east in 7 pieces, every second one drawn";
  std::vector<Instance> marks = view::testing::all_of(out, Mesh::Marker);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_FLOAT_EQ(marks[3].position.x, 60.5f);
  // From x = 5 the aim lies 40.5 tiles west, over the seam: the piece across it is left out.
  data.x = 5.0;
  frame();
  EXPECT_EQ(lines.size(), 3u);
  for (const render::WorldLine& l : lines) EXPECT_LT(std::abs(l.to.x - l.from.x), 7.0f);
  marks = view::testing::all_of(out, Mesh::Marker);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_FLOAT_EQ(marks[3].position.x, 60.5f);
  data.order = sim::SatOrder::Hold{};
  frame();
  EXPECT_TRUE(lines.empty()) << "a satellite that holds aims nowhere";
}

TEST_F(OrbitFrameTest, AStrikeWalksItsPathAndItsAfterglowCarriesOnWithoutAJump) {
  const u32 sat = satellite(20.5, 10.5);
  m.space->orbital_strikes = {strike(30, 1, 0)};
  m.space->orbital_strikes[0].satellite = sat;
  frame();
  // Age 0: no beam yet, the source's flash at full strength.
  const std::vector<Instance> blasts = view::testing::all_of(out, Mesh::Blast);
  ASSERT_FALSE(blasts.empty());
  EXPECT_TRUE(std::any_of(blasts.begin(), blasts.end(), [](const Instance& i) { return i.colour[3] == -6.0f; }));
  EXPECT_FALSE(lines.empty()) << "the path ahead";

  // The last frame of the walk and the first of its afterglow draw the head at the same place.
  m.space->orbital_strikes[0].step = 60;
  m.tick = 100;
  frame(1.0f, 0.0f);
  std::vector<Instance> live = out;
  o.afterglows.push_back({m.space->orbital_strikes[0], 100});
  m.space->orbital_strikes.clear();
  m.tick = 100;
  frame(1.0f, 0.0f);
  auto cores = [](const std::vector<Instance>& list) {
    std::vector<Instance> c;
    for (const Instance& i : list)
      if (i.mesh == render::mesh_number(Mesh::Blast) && i.colour[1] == 0.9f && i.colour[2] == 0.8f) c.push_back(i);
    return c;
  };
  ASSERT_EQ(cores(live).size(), 1u);
  ASSERT_EQ(cores(out).size(), 1u);
  EXPECT_FLOAT_EQ(cores(live)[0].position.x, 49.5f);
  EXPECT_FLOAT_EQ(cores(out)[0].position.x, 49.5f);
  EXPECT_TRUE(lines.empty() || std::none_of(lines.begin(), lines.end(), [](const render::WorldLine& l) {
                return l.colour[3] == 0.5f && l.colour[1] == 0.3f;
              })) << "no path ahead after the walk";

  // 0.3 s after the walk the beam and its glows are gone; 3 s after, the smoke.
  m.tick = 102;
  frame(1.0f, 0.0f);
  EXPECT_EQ(cores(out).size(), 1u);
  m.tick = 104;
  frame(1.0f, 0.0f);
  EXPECT_EQ(cores(out).size(), 0u);
  EXPECT_GT(view::testing::count_of(out, Mesh::Soot), 0u);
  m.tick = 131;
  frame(1.0f, 0.0f);
  for (const Instance& i : view::testing::all_of(out, Mesh::Soot)) EXPECT_FLOAT_EQ(i.colour[3], 0.0f);
}

TEST_F(OrbitFrameTest, SparksAreTheSameFromFrameToFrame) {
  m.space->orbital_strikes = {strike(20, 30, 0, false)};
  frame(2.0f);
  const std::vector<Instance> first = out;
  frame(2.0f);
  ASSERT_EQ(first.size(), out.size());
  EXPECT_EQ(std::memcmp(first.data(), out.data(), out.size() * sizeof(Instance)), 0);
}

TEST_F(OrbitFrameTest, AWanderburgStandsWithItsRingItsPathAndItsReachToItsFoes) {
  std::vector<u32> path;
  for (u32 x = 30; x < 44; ++x) path.push_back(tile(x, 30));
  const u32 burg = wanderburg(tile(30, 30), 1, path);
  m.tick = 10;
  frame();
  for (const Mesh part : {Mesh::Fortress, Mesh::FortressTreads, Mesh::FortressTurret, Mesh::FortressBarrel})
    EXPECT_EQ(view::testing::count_of(out, part), 1u) << render::mesh_number(part);
  const std::vector<Instance> hull = view::testing::all_of(out, Mesh::Fortress);
  EXPECT_FLOAT_EQ(hull[0].position.x, 30.5f);
  EXPECT_FLOAT_EQ(hull[0].scale, 1.7f * 2.0f);
  EXPECT_NEAR(hull[0].yaw, 0.0f, 1e-6f) << "facing its path four steps ahead";
  // 14 path tiles from step 0: runs of six, six and two tiles, nine lines each.
  EXPECT_EQ(lines.size(), 3u * 9u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 0u) << "a spectator sees no reach band";
  const std::vector<Instance> markers = view::testing::all_of(out, Mesh::Marker);
  EXPECT_TRUE(std::any_of(markers.begin(), markers.end(), [](const Instance& i) { return i.scale == 60.0f; }))
      << "the faint disc instead";
  // A viewer at war with its owner sees its reach.
  o.viewer = 2;
  m.diplomacy->blocked_pairs[{1, 2}] = 0;
  frame();
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 3u);

  // Still building, more than 40 ticks to go: the scaffold only.
  m.units[burg].data.get_if<sim::UnitData::Fortress>()->ready_at = 100;
  frame();
  EXPECT_EQ(view::testing::count_of(out, Mesh::Fortress), 0u);
  EXPECT_GT(view::testing::count_of(out, Mesh::Flash), 0u) << "the welding light";
  // In its last 40 ticks it rises out of the ground.
  m.tick = 80;
  frame();
  ASSERT_EQ(view::testing::count_of(out, Mesh::Fortress), 1u);
  EXPECT_LT(view::testing::all_of(out, Mesh::Fortress)[0].position.y, 0.0f);
}

// A walking model rocks and its treads carry their phases; a charging gun marks
// its target (and for its owner the path it will burn); pressing realms draw
// arcs; a refill throws bluish sparks.
TEST_F(OrbitFrameTest, AWanderburgsWalkChargeSiegeAndRefillAreDrawn) {
  m.tick = 10;
  const u32 burg = wanderburg(tile(30, 30));
  frame();
  const Instance still = view::testing::all_of(out, Mesh::Fortress)[0];
  EXPECT_EQ(still.attitude, (std::array<u32, 2>{0, 0})) << "no walk: level";

  Walk w;
  w.walking = true;
  w.stir_from = 1.0f;
  w.since = 0;
  w.phase = 0.25f;
  w.treads = {0.125f, 0.375f};
  w.dust = {{{30.5f, 30.5f}, 0.0f, 1.0f, 10}};
  o.walks[burg] = w;
  frame();
  const Instance hull = view::testing::all_of(out, Mesh::Fortress)[0];
  EXPECT_FLOAT_EQ(std::bit_cast<f32>(hull.attitude[0]), 0.02f * std::cos(1.7f * 0.25f));
  EXPECT_FLOAT_EQ(std::bit_cast<f32>(hull.attitude[1]), 0.025f * std::sin(2.2f * 0.25f));
  const Instance treads = view::testing::all_of(out, Mesh::FortressTreads)[0];
  EXPECT_EQ(treads.colour, (std::array<f32, 4>{0.125f, 0.375f, 0, 1}));
  EXPECT_EQ(view::testing::all_of(out, Mesh::FortressBarrel)[0].attitude[1], hull.attitude[1])
      << "the barrel rolls with the hull";
  EXPECT_EQ(view::testing::count_of(out, Mesh::Smoke), 1u) << "the walk's dust";

  // Charging at tick 0: at c = 1/3 the target's rings only; the owner sees its path from c = 0.5.
  auto& fd = *m.units[burg].data.get_if<sim::UnitData::Fortress>();
  fd.charge_from = 0;
  Charge c;
  c.forecast.plan.target = {.kind = sim::TARGET_TILE, .tile = tile(50, 30)};
  for (u32 x = 48; x < 53; ++x) c.tiles.push_back(tile(x, 30));
  o.charges[burg] = c;
  const auto rings_at_target = [&] {
    return std::count_if(out.begin(), out.end(), [](const Instance& i) {
      return i.mesh == render::mesh_number(Mesh::Marker) && i.position.x == 50.5f && i.position.z == 30.5f;
    });
  };
  o.viewer = 1;
  frame();
  EXPECT_EQ(rings_at_target(), 2);
  const usize plain = lines.size();
  m.tick = 15;
  frame();
  EXPECT_EQ(lines.size(), plain + 2u * 9u) << "pairs 0-1 and 1-2 of five tiles; 4-5 is past the end";
  o.viewer = 2;
  frame();
  EXPECT_EQ(lines.size(), plain) << "another realm sees the target only";
  fd.refit_until = 100;
  frame();
  EXPECT_EQ(rings_at_target(), 0) << "refitting";
  fd.refit_until = 0;
  fd.charge_from.reset();

  // Realm 2 leans on it from the east (its land there): n = round(4 × 1) + 2 arcs of 12 segments.
  for (u32 x = 40; x < 50; ++x) sim::testing::give_tile(m, tile(x, 30), 2);
  sim::WanderburgCard st;
  st.pressure = 5.0;
  st.entries = {{.lean = 5.0, .realm = 2}};
  o.sieges[burg] = st;
  frame();
  const usize with_arcs = lines.size();
  o.sieges.clear();
  frame();
  EXPECT_EQ(with_arcs - lines.size(), 6u * 12u);

  st.state = 4;
  st.pressure = 0.0;
  o.sieges[burg] = st;
  frame();
  const u32 blasts = view::testing::count_of(out, Mesh::Blast);
  o.sieges.clear();
  frame();
  EXPECT_EQ(blasts - view::testing::count_of(out, Mesh::Blast), 2u * 6u)
      << "two sparks, each with its glow and four puffs";
}

// Damage by level: smoke from more fire points, flames from level 2, and above
// 75 % eight sparks that are the same from frame to frame at one clock.
TEST_F(OrbitFrameTest, DamageSmokesBurnsAndAboveThreeQuartersThrowsSparks) {
  m.tick = 10;
  const u32 burg = wanderburg(tile(30, 30));
  auto& fd = *m.units[burg].data.get_if<sim::UnitData::Fortress>();
  const f32 q = 1.7f * 2.0f;
  const auto sparks = [&] {
    return std::count_if(out.begin(), out.end(), [&](const Instance& i) {
      return i.mesh == render::mesh_number(Mesh::Blast) && std::abs(i.scale - 0.045f * q) < 1e-6f;
    });
  };
  struct Case {
    f64 health;
    u32 soot, sparks;
  };
  // Health of 40000: 25 % gone is level 0, 50 % level 1, 75 % level 2, more level 3.
  for (const Case& c : {Case{30000, 0, 0}, Case{20000, 6, 0}, Case{10000, 9, 0}, Case{9999, 12, 8}}) {
    fd.health = c.health;
    frame(1.3f);
    EXPECT_EQ(view::testing::count_of(out, Mesh::Soot), c.soot) << c.health;
    EXPECT_EQ(sparks(), static_cast<std::ptrdiff_t>(c.sparks)) << c.health;
  }
  const std::vector<Instance> first = out;
  frame(1.3f);
  ASSERT_EQ(first.size(), out.size());
  EXPECT_EQ(std::memcmp(first.data(), out.data(), out.size() * sizeof(Instance)), 0);
}

// The viewer's own Wanderburg shows its reach in gold with rings at its next
// target (here a duel with a foe's Wanderburg 30 tiles east); without a target, nothing.
TEST_F(OrbitFrameTest, TheViewersWanderburgShowsItsReachAndItsNextTarget) {
  m.tick = 10;
  wanderburg(tile(30, 30), 1);
  const u32 foe = wanderburg(tile(60, 30), 2);
  o.viewer = 1;
  m.diplomacy->blocked_pairs[{1, 2}] = 0;
  const auto gold_rings = [&] {
    return std::count_if(out.begin(), out.end(), [](const Instance& i) {
      return i.mesh == render::mesh_number(Mesh::Marker) && i.position.x == 60.5f && i.colour[0] == 1.0f &&
             i.colour[1] == 0.82f;
    });
  };
  const auto gold_band = [&] {
    return std::count_if(out.begin(), out.end(), [](const Instance& i) {
      return i.mesh == render::mesh_number(Mesh::ReachBand) && i.colour[1] == 0.8f && i.position.x == 30.5f;
    });
  };
  frame();
  EXPECT_EQ(gold_band(), 1);
  EXPECT_EQ(gold_rings(), 2) << "the target's two rings in gold (and two dark ones)";
  EXPECT_EQ(view::testing::count_of(out, Mesh::ReachBand), 6u) << "its band with two edges, and the foe's reach";
  m.units[foe].tile = tile(95, 30);  // 65 tiles: no shot planned
  frame();
  EXPECT_EQ(gold_band(), 0);
  EXPECT_EQ(gold_rings(), 0);
  o.viewer.reset();
  m.units[foe].tile = tile(60, 30);
  frame();
  EXPECT_EQ(gold_band(), 0) << "a spectator has no Wanderburg of its own";
}

TEST_F(OrbitFrameTest, AnAnnouncedStrikeShowsItsPathAndTheStructuresItThreatensUntilItFires) {
  sim::StrikeWarning w{.owner = 1, .victim = 2};
  for (u32 x = 40; x < 46; ++x) w.path.push_back(tile(x, 20));
  m.space->satellite_aims.push_back(w);
  m.space->satellite_aims.push_back(sim::StrikeWarning{.owner = 1, .victim = 2});  // no path: nothing
  place(UnitKind::City, tile(44, 23), 2, sim::UnitData::Structure{.level = 1});  // 3 tiles off: threatened
  place(UnitKind::City, tile(44, 24), 2, sim::UnitData::Structure{.level = 1});  // 4 tiles off
  place(UnitKind::City, tile(41, 21), 1, sim::UnitData::Structure{.level = 1});  // the striker's own
  frame();
  EXPECT_EQ(lines.size(), 13u * 5u) << "thirteen lines along each of the five steps";
  const auto ring_at = [&](u32 x, u32 z) {
    return std::count_if(out.begin(), out.end(), [&](const Instance& i) {
      return i.mesh == render::mesh_number(Mesh::Marker) && i.position.x == static_cast<f32>(x) + 0.5f &&
             i.position.z == static_cast<f32>(z) + 0.5f;
    });
  };
  EXPECT_EQ(ring_at(40, 20), 3) << "the start's ring with its two dark ones";
  EXPECT_EQ(ring_at(44, 23), 3);
  EXPECT_EQ(ring_at(44, 24), 0);
  EXPECT_EQ(ring_at(41, 21), 0);
  m.space->satellite_aims[0].fired = true;
  frame();
  EXPECT_TRUE(lines.empty());
}

TEST_F(OrbitFrameTest, AnAnnouncedStrikeIsBrightForItsStrikerAndRedForEveryoneElse) {
  sim::StrikeWarning w{.owner = 1, .victim = 2};
  for (u32 x = 40; x < 43; ++x) w.path.push_back(tile(x, 20));
  m.space->satellite_aims.push_back(w);
  struct Case {
    std::optional<u16> viewer;
    std::array<f32, 4> core;
  };
  for (const Case& c : {Case{1, {1.0f, 0.93f, 0.62f, 0.95f}}, Case{2, {1.0f, 0.72f, 0.66f, 0.95f}},
                        Case{std::nullopt, {1.0f, 0.72f, 0.66f, 0.95f}}}) {
    o.viewer = c.viewer;
    frame();
    ASSERT_EQ(lines.size(), 13u * 2u);
    EXPECT_EQ(lines[6].colour, c.core) << "the middle line of the first step, viewer " << c.viewer.value_or(0);
  }
}

TEST_F(OrbitFrameTest, APropagandaJamRingsTheJammedFrontsAndShrinksToItsEnd) {
  sim::AttackState push;  // realm 1 on realm 2: the jammed realm's front
  push.id = 3;
  push.attacker = 1;
  push.target = 2;
  push.front = sim::TileSet{tile(50, 20), tile(50, 21), tile(50, 22)};
  m.attacks.push_back(std::move(push));
  m.tick = 500;
  m.jam_ends[2] = 600;
  frame();
  EXPECT_TRUE(lines.empty()) << "no jam seen fired: nothing to draw from";
  note({sim::events::Beamed{.owner = 1, .victim = 2, .from = {30.0, 30.0}}});
  o.beams.clear();
  const usize fronts = sim::front_geometry(m, 2, 30.0, 30.0).size();
  ASSERT_GE(fronts, 1u);
  const auto violet = [&](const std::array<f32, 4>& c) { return c[0] == 0.82f && c[1] == 0.38f && c[2] == 1.0f; };
  const auto marker_scales = [&] {
    std::vector<f32> s;
    for (const Instance& i : view::testing::all_of(out, Mesh::Marker))
      if (violet(i.colour)) s.push_back(i.scale);
    return s;
  };
  const f32 at_500 = 60.0f * (0.33f + 0.67f * 100.0f / 150.0f);  // 100 ticks left
  for (const auto& [tick, radius] : {std::pair{450u, 60.0f}, {500u, at_500}, {600u, 19.8f}}) {
    m.tick = tick;
    frame();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [&](const render::WorldLine& l) { return violet(l.colour); }),
              static_cast<std::ptrdiff_t>(fronts * 4 * 72))
        << tick;
    EXPECT_EQ(lines.size(), fronts * 5 * 72) << "and one ring in the jammer's colour";
    const std::vector<f32> scales = marker_scales();
    ASSERT_EQ(scales.size(), fronts);
    EXPECT_NEAR(scales[0], 0.7f * radius, 1e-3f) << tick;
  }
  m.jam_ends.clear();
  frame();
  EXPECT_TRUE(lines.empty()) << "the jam is over";
}

TEST_F(OrbitFrameTest, EffectListsAreDrawnAtTheirAges) {
  o.climbs.push_back({VIEW_ORBIT_RED, {10.5f, 10.5f}, 0.0f, 0});
  o.sat_wrecks.push_back({VIEW_ORBIT_RED, {20.5f, 10.5f}, 7, 0});
  o.salvos.push_back({VIEW_ORBIT_RED, {30.5f, 10.5f}, {40.5f, 10.5f}, 0});
  o.ruins.push_back({{50.5f, 10.5f}, 9, 0, 1, UnitKind::City});
  o.ruins.push_back({{52.5f, 10.5f}, 9, 0, 1, UnitKind::Warship});
  o.wrecks.push_back({{60.5f, 10.5f}, 0.5f, 0.5f, 11, 0});
  o.beams.push_back({VIEW_ORBIT_RED, {70.5f, 20.5f}, {70.5f, 10.5f}, 0.0f, 0});
  m.tick = 15;
  frame(1.5f);
  const std::vector<Instance> rockets = view::testing::all_of(out, Mesh::Rocket);
  ASSERT_EQ(rockets.size(), 1u);
  EXPECT_FLOAT_EQ(rockets[0].position.y, 1.0f + 36.0f * 0.25f);
  const std::vector<Instance> falling = view::testing::all_of(out, Mesh::SatLaser);
  ASSERT_EQ(falling.size(), 1u);
  EXPECT_FLOAT_EQ(falling[0].position.y, 16.0f * (1.0f - 0.25f));
  EXPECT_EQ(view::testing::count_of(out, Mesh::Hamlet), 1u) << "a City's ruin";
  EXPECT_EQ(view::testing::count_of(out, Mesh::Fortress), 1u);
  EXPECT_EQ(view::testing::count_of(out, Mesh::FortressTurret), 1u);
  EXPECT_EQ(lines.size(), 3u * 2u * 64u) << "a beam's three falling rings of two circles";
  // The wreck sinks from 54 s and is 1.72 q deep at 60 s.
  m.tick = 600;
  frame(60.0f);
  const f32 q = 1.7f * 2.0f;
  EXPECT_NEAR(view::testing::all_of(out, Mesh::Fortress)[0].position.y, -1.72f * q, 1e-4f);
}

}  // namespace
}  // namespace wq::view
