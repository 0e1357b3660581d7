// The air wings on a staged war: realm 1 holds the land west of column 100,
// realm 2 the rest, and realm 1 attacks along the column (rows 40 to 120).
// Fighter wings of both realms are placed directly in the match; the events of
// SAM fire and downed wings are staged. The view clock runs in 0.1 s frames.
#include "wq_view/air/wings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "wq_render/meshes.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::view {
namespace {

using sim::testing::hand_built_match;

constexpr u32 WINGS_W = 200;
constexpr u32 WINGS_H = 160;
constexpr u32 WINGS_ATTACK = 7;
constexpr f32 WINGS_PI = std::numbers::pi_v<f32>;
constexpr f32 WINGS_FRAME = 0.1f;

const WingGround wings_flat = [](f32, f32) { return 0.0f; };

struct AirWar {
  sim::Match m = hand_built_match(WINGS_W, WINGS_H, 2);
  Wings wings;
  f32 now = 0;

  AirWar() {
    for (u32 t = 0; t < WINGS_W * WINGS_H; ++t) m.tile_owner[t] = t % WINGS_W < 100 ? 1 : 2;
    sim::AttackState a;
    a.id = WINGS_ATTACK;
    a.attacker = 1;
    a.target = 2;
    for (u32 z = 40; z <= 120; ++z) a.front.insert(z * WINGS_W + 100);
    m.attacks.push_back(a);
  }
  // A wing at `at` with its target and home tile; its unit id.
  u32 wing(u16 owner, sim::FighterJob job, Vec2 at, Vec2 target, u32 home = 0) {
    sim::Unit u;
    u.kind = sim::UnitKind::Fighter;
    u.owner = owner;
    u.index = static_cast<u32>(m.units.size());
    u.data = sim::UnitData::Fighter{.home = home, .x = at.x, .y = at.z, .planes = 4, .job = job, .tx = target.x,
                                    .ty = target.z};
    m.units.push_back(u);
    return sim::unit_id_of(m, u.index);
  }
  sim::UnitData::Fighter& fighter(u32 id) {
    return *m.units[sim::unit_slot_index(m, id).slot].data.get_if<sim::UnitData::Fighter>();
  }
  // One frame: the events (when given) with a tick, then the jets.
  void frame(std::vector<sim::Event> events = {}, bool tick = true) {
    now += WINGS_FRAME;
    if (tick) ++m.tick;
    advance_wings(wings, m, now, events);
    fly_jets(wings, wings_flat, m, {}, now);
  }
  void run(f32 seconds) {
    for (f32 t = 0; t < seconds - 1e-4f; t += WINGS_FRAME) frame();
  }
  const Jet& jet(u32 id) const { return wings.jets.at(id); }
};

f32 distance(Vec2 a, Vec2 b) { return std::sqrt(dist2(a, b)); }

sim::Event sam_at(u32 tile, Vec2 p, bool hit, sim::SamAim aim) {
  return sim::events::SamFired{.tile = tile, .owner = 2, .target_owner = 1, .x = p.x, .y = p.z, .hit = hit, .aim = aim};
}
sim::Event downed_at(Vec2 p, u16 owner = 1) {
  return sim::events::FlightHit{.owner = owner, .x = p.x, .y = p.z, .lost = 4, .by = 2, .downed = true};
}

TEST(WingSteering, EdgeCases) {
  const WingGround valley = [](f32, f32) { return 3.0f; };
  {
    // No time: nothing moves, but the jet is lifted clear of the ground.
    Jet j{.position = {5, 5}, .altitude = 0.2f, .heading = 0.5f, .speed = 12, .bank = 0.3f, .pitch = 0.1f};
    steer_wing_jet(j, {50, 50}, 30, 2, 7, 1.5f, 0, wings_flat);
    EXPECT_EQ(j.position, (Vec2{5, 5}));
    EXPECT_EQ(j.speed, 12);
    EXPECT_EQ(j.heading, 0.5f);
    EXPECT_EQ(j.bank, 0.3f);
    EXPECT_EQ(j.pitch, 0.1f);
    EXPECT_FLOAT_EQ(j.altitude, 0.8f);
  }
  {
    // A target straight behind turns by rate × dt, to the positive side.
    Jet j{.position = {10, 10}, .altitude = 8, .heading = 0, .speed = 10};
    steer_wing_jet(j, {0, 10}, 10, 2, 8, 1, 0.1f, wings_flat);
    EXPECT_FLOAT_EQ(j.heading, 0.2f);
    EXPECT_FLOAT_EQ(j.shown_heading, j.heading);
    EXPECT_GT(j.bank, 0);
  }
  {
    // Over a valley whose cruise height would sink the jet below 0.8 above the ground.
    Jet j{.position = {10, 10}, .altitude = 1, .speed = 10};
    steer_wing_jet(j, {20, 10}, 10, 2, -5, 0.1f, 0.1f, valley);
    EXPECT_FLOAT_EQ(j.altitude, 3.8f);
  }
  {
    // The ease is capped at one: a whole second reaches the wanted speed.
    Jet j{.position = {10, 10}, .altitude = 8, .speed = 10};
    steer_wing_jet(j, {20, 10}, 11, 2, 8, 1, 1, wings_flat);
    EXPECT_FLOAT_EQ(j.speed, 11);
    EXPECT_FLOAT_EQ(j.position.x, 21);
    EXPECT_EQ(j.shown_position, j.position);
  }
  {
    // The flight modes' call is the same step, the offset taken as the cruise height.
    Jet a{.position = {10, 10}, .altitude = 2, .heading = 0.3f, .speed = 10};
    Jet b = a;
    steer_wing_jet(a, {0, 30}, 14, 1.5f, 6, 1.2f, 0.2f, valley);
    fly_toward(b, {0, 30}, 14, 1.5f, 6, 1.2f, 0.2f, valley);
    EXPECT_EQ(b.position, a.position);
    EXPECT_EQ(b.heading, a.heading);
    EXPECT_EQ(b.speed, a.speed);
    EXPECT_EQ(b.altitude, a.altitude);
    EXPECT_EQ(b.bank, a.bank);
    EXPECT_EQ(b.pitch, a.pitch);
    EXPECT_NE(b.altitude, 2.0f);
  }
  Jet j;
  EXPECT_DEATH(steer_wing_jet(j, {1, 1}, 10, -1, 8, 1, 0.1f, wings_flat), "negative turn rate");
  EXPECT_DEATH(fly_toward(j, {1, 1}, 10, 1, 8, 1, -0.1f, wings_flat), "negative turn rate");
}

TEST(WingLanes, RacetrackPointsProjectBackOntoTheirDistance) {
  const WingLane lane{.start = {30, 40}, .heading = {0.6f, 0.8f}, .side = {-0.8f, 0.6f}, .length = 40, .radius = 12};
  const f32 p = racetrack_perimeter(lane);
  EXPECT_FLOAT_EQ(p, 80 + 24 * WINGS_PI);
  // Points on both straights and both turns.
  for (const f32 s : {0.0f, 10.0f, 39.0f, 45.0f, 40 + 12 * WINGS_PI - 1, 70.0f, 80 + 12 * WINGS_PI + 5, p - 1}) {
    EXPECT_NEAR(racetrack_project(lane, racetrack_point(lane, s)), s, 1e-3f) << s;
  }
  // The far end of the first straight, the middle of the first turn and a lap later.
  EXPECT_NEAR(racetrack_point(lane, 40).x, 30 + 0.6f * 40, 1e-4f);
  const Vec2 turn = racetrack_point(lane, 40 + 6 * WINGS_PI);
  EXPECT_NEAR(turn.x, 30 + 0.6f * 52 - 0.8f * 12, 1e-3f);
  EXPECT_NEAR(turn.z, 40 + 0.8f * 52 + 0.6f * 12, 1e-3f);
  EXPECT_NEAR(distance(racetrack_point(lane, 10 + p), racetrack_point(lane, 10)), 0, 1e-3f);
}

TEST(WingLanes, WingsOfALaneSpreadEvenlyAlongIt) {
  WingAxis axis;
  axis.lanes = {WingLane{.start = {0, 0}, .heading = {1, 0}, .side = {0, 1}, .length = 40, .radius = 12}};
  const f32 p = racetrack_perimeter(axis.lanes[0]);
  auto gap = [&](u32 a, u32 b) {
    const f32 d = lane_slot(axis, b, 1, 3.0f).second - lane_slot(axis, a, 1, 3.0f).second;
    return std::fmod(d + p, p);
  };
  axis.wing_ids = {11, 12};
  EXPECT_NEAR(gap(11, 12), p / 2, 1e-2f);
  axis.wing_ids = {11, 12, 13};
  EXPECT_NEAR(gap(11, 12), p / 3, 1e-2f);
  EXPECT_NEAR(gap(12, 13), p / 3, 1e-2f);
  // They circle at 20 tiles a second.
  const f32 later = lane_slot(axis, 11, 1, 3.5f).second - lane_slot(axis, 11, 1, 3.0f).second;
  EXPECT_NEAR(std::fmod(later + p, p), 10, 1e-2f);
}

TEST(WingMissiles, FromSamFireAtFlightsAndSatellites) {
  AirWar war;
  const u32 tile = 80 * WINGS_W + 150;
  war.frame({sam_at(tile, {120, 80}, false, sim::SamAim::Flight{}), sam_at(tile, {130, 70}, true, sim::SamAim::Satellite{}),
             sam_at(tile, {110, 60}, true, sim::SamAim::Nuke{})});
  ASSERT_EQ(war.wings.missiles.size(), 2u);
  const WingMissile& at_flight = war.wings.missiles[0];
  EXPECT_EQ(at_flight.homing, 0u);
  EXPECT_EQ(at_flight.aim, (Vec2{120, 80}));
  EXPECT_EQ(at_flight.from, (Vec2{150.5f, 80.5f}));
  EXPECT_EQ(at_flight.height, 7.5f);
  const WingMissile& at_satellite = war.wings.missiles[1];
  EXPECT_EQ(at_satellite.homing, 0u);
  EXPECT_EQ(at_satellite.height, 5.0f);
  EXPECT_EQ(at_satellite.hit, 1);

  // A missile lives 1.3 s of view time, and fewer than 20 ticks.
  war.run(1.1f);
  EXPECT_EQ(war.wings.missiles.size(), 2u);
  war.run(0.3f);
  EXPECT_TRUE(war.wings.missiles.empty());
  war.frame({sam_at(tile, {120, 80}, false, sim::SamAim::Flight{})});
  war.m.tick += 20;  // the 20th tick ends it within the same view second
  war.frame({}, false);
  EXPECT_TRUE(war.wings.missiles.empty());
}

TEST(WingMissiles, AHomingMissileLeadsTheJetNearTheShot) {
  AirWar war;
  const u32 id = war.wing(1, sim::FighterJob::Intercept{}, {120, 80}, {180, 80});
  war.frame();
  const Jet before = war.jet(id);
  war.frame({sam_at(80 * WINGS_W + 150, {121, 80}, true, sim::SamAim::Flight{}), downed_at({121, 80})}, true);
  ASSERT_EQ(war.wings.missiles.size(), 1u);
  const WingMissile& missile = war.wings.missiles[0];
  EXPECT_EQ(missile.homing, 1u);
  // The wreck takes the missile's aim and falls once the missile arrives.
  ASSERT_EQ(war.wings.wrecks.size(), 1u);
  const WingWreck& wreck = war.wings.wrecks[0];
  EXPECT_EQ(wreck.from_jet, 1u);
  EXPECT_EQ(wreck.at, missile.aim);
  EXPECT_FLOAT_EQ(wreck.start, war.now + 0.7f);
  EXPECT_EQ(wreck.owner, 1);
  EXPECT_GT(distance(missile.aim, before.position), 1.0f);
  // The downed jet is gone after its pass; the wing, still listed, gets a new one the pass after.
  EXPECT_FALSE(war.wings.jets.contains(id));
  war.frame();
  EXPECT_TRUE(war.wings.jets.contains(id));
}

TEST(WingWrecks, StartTheirFallByTheShotAndAgeOnBothClocks) {
  struct Case {
    const char* what;
    bool with_missile;
    f32 delay;
  };
  for (const Case& c : {Case{"shot by a missile of the step", true, 0.7f}, Case{"no missile", false, 0.0f}}) {
    AirWar war;
    std::vector<sim::Event> events;
    if (c.with_missile) events.push_back(sam_at(80 * WINGS_W + 150, {140.2f, 60}, true, sim::SamAim::Flight{}));
    events.push_back(downed_at({140, 60.3f}));
    war.frame(events);
    ASSERT_EQ(war.wings.wrecks.size(), 1u) << c.what;
    const WingWreck& w = war.wings.wrecks[0];
    EXPECT_EQ(w.from_jet, 0u) << c.what;
    EXPECT_FLOAT_EQ(w.start, war.now + c.delay) << c.what;
    EXPECT_GE(w.heading, 0) << c.what;
    EXPECT_LT(w.heading, 2 * WINGS_PI) << c.what;
    if (c.with_missile) {
      // No jet near: the heading drawn for the missile's hit.
      EXPECT_EQ(w.at, (Vec2{140.2f, 60}));
    }
  }

  AirWar war;
  war.frame({downed_at({10, 10})});
  war.m.tick += 79;
  war.frame({}, false);
  EXPECT_EQ(war.wings.wrecks.size(), 1u);
  war.m.tick += 1;  // the 80th tick ends it before 6.2 s have passed
  war.frame({}, false);
  EXPECT_TRUE(war.wings.wrecks.empty());
  // The view clock alone: 6.2 s, with no tick.
  war.frame({downed_at({10, 10})});
  for (u32 i = 0; i < 60; ++i) war.frame({}, false);
  EXPECT_EQ(war.wings.wrecks.size(), 1u);
  for (u32 i = 0; i < 3; ++i) war.frame({}, false);
  EXPECT_TRUE(war.wings.wrecks.empty());

  // The 121st removes the oldest.
  std::vector<sim::Event> many;
  for (u32 i = 0; i < 121; ++i) many.push_back(downed_at({static_cast<f32>(i % 200), 3}));
  war.frame(many);
  ASSERT_EQ(war.wings.wrecks.size(), MAX_WING_WRECKS);
  EXPECT_EQ(war.wings.wrecks.front().at, (Vec2{1, 3}));
}

TEST(WingAxes, SupportingWingsFlyLanesAcrossTheFront) {
  AirWar war;
  std::vector<u32> ids;
  auto support = [&](u32 n) {
    for (u32 i = 0; i < n; ++i)
      ids.push_back(war.wing(1, sim::FighterJob::Support{WINGS_ATTACK}, {60, 80}, {100.5f, 80.5f}));
  };
  support(2);
  war.frame();
  ASSERT_EQ(war.wings.axes.size(), 1u);
  const WingAxis& axis = war.wings.axes.at({WINGS_ATTACK, 1});
  EXPECT_EQ(axis.enemy, 2);
  EXPECT_EQ(axis.lanes.size(), 1u);  // ceil(2 / 4)
  EXPECT_EQ(axis.revision, 1u);
  // The front runs north-south; the normal points into the enemy's land (east).
  EXPECT_NEAR(std::abs(axis.direction.z), 1, 1e-4f);
  EXPECT_NEAR(axis.normal.x, 1, 1e-4f);
  EXPECT_NEAR(axis.anchor.x, 100.5f, 1e-4f);
  EXPECT_NEAR(axis.anchor.z, 80.5f, 1e-4f);
  const WingLane& lane = axis.lanes[0];
  EXPECT_EQ(lane.front_point, axis.anchor);
  if (lane.length == 40) {
    EXPECT_EQ(lane.start, (Vec2{axis.anchor.x - 26, axis.anchor.z}));
  } else {
    EXPECT_EQ(lane.length, 34);
  }

  // A third and a fourth wing keep the lanes (ceil stays 1); a fifth rebuilds them.
  support(2);
  war.frame();
  EXPECT_EQ(war.wings.axes.at({WINGS_ATTACK, 1}).revision, 1u);
  support(1);
  war.frame();
  EXPECT_EQ(war.wings.axes.at({WINGS_ATTACK, 1}).revision, 2u);
  // Nine wings give at most three lanes (and the 81-tile front no more than three).
  support(4);
  war.frame();
  EXPECT_LE(war.wings.axes.at({WINGS_ATTACK, 1}).lanes.size(), 3u);
  EXPECT_EQ(war.wings.axes.at({WINGS_ATTACK, 1}).wing_ids, ids);

  std::vector<std::pair<std::string, u64>> census;
  wing_census(war.wings, census);
  ASSERT_EQ(census.size(), 6u);
  EXPECT_EQ(census[3], (std::pair<std::string, u64>{"wing lanes", 9}));
  EXPECT_EQ(census[5], (std::pair<std::string, u64>{"wing jets", 9}));

  // A finished attack takes its axis away.
  war.m.attacks.front().finished = true;
  war.frame();
  EXPECT_TRUE(war.wings.axes.empty());
}

TEST(WingAxes, FrontPointsNearTheAnchorAreKept) {
  AirWar war;
  war.wing(1, sim::FighterJob::Support{WINGS_ATTACK}, {60, 80}, {100.5f, 80.5f});
  war.frame();
  gather_axis_fronts(war.wings, [](u16 enemy, u16 realm, std::vector<Vec2>& points) {
    EXPECT_EQ(enemy, 2);
    EXPECT_EQ(realm, 1);
    for (u32 i = 0; i < 80; ++i) points.push_back({100.5f, static_cast<f32>(i) * 2});
  });
  const std::vector<Vec2>& kept = war.wings.axes.at({WINGS_ATTACK, 1}).front_points;
  ASSERT_EQ(kept.size(), 48u);  // (18 + 40) tiles reach 58 points; the first 48 stay
  for (const Vec2 p : kept) EXPECT_LT(std::abs(p.z - 80.5f), 58);
}

// The fronts layer hands an axis the places of the enemy's guns facing the realm
// that are not leaving: other kinds, leaving squads and other pairs give nothing.
TEST(WingAxes, TheFrontPointsAreTheEnemysGunsFacingTheRealm) {
  FrontLayer layer;
  struct Squad {
    u16 realm, enemy;
    u8 kind;
    u32 state;
    f32 x;
  };
  for (const Squad& q : {Squad{2, 1, SQUAD_ARTILLERY, SQUAD_FIGHTING, 1}, Squad{2, 1, SQUAD_INFANTRY, SQUAD_FIGHTING, 2},
                         Squad{2, 1, SQUAD_TANKS, SQUAD_HOLDING, 3}, Squad{2, 1, SQUAD_ARTILLERY, SQUAD_LEAVING, 4},
                         Squad{1, 2, SQUAD_ARTILLERY, SQUAD_FIGHTING, 5}, Squad{2, 3, SQUAD_ARTILLERY, SQUAD_FIGHTING, 6},
                         Squad{2, 1, SQUAD_ARTILLERY, SQUAD_HOLDING, 7}}) {
    FrontSquad s;
    s.realm = q.realm, s.enemy = q.enemy, s.kind = q.kind, s.state = q.state, s.position = {q.x, 0};
    layer.squads.push_back(s);
  }
  std::vector<Vec2> points;
  front_points_between(layer, 2, 1, points);
  EXPECT_EQ(points, (std::vector<Vec2>{{1, 0}, {7, 0}}));
}

TEST(WingDuels, PairTheNearestEnemiesAtWar) {
  AirWar war;
  const u32 a = war.wing(1, sim::FighterJob::Engage{}, {100, 80}, {100, 80});
  const u32 b = war.wing(2, sim::FighterJob::Engage{}, {110, 80}, {100, 80});
  const u32 c = war.wing(2, sim::FighterJob::Engage{}, {105, 80}, {100, 80});
  war.frame();
  EXPECT_EQ(war.wings.duels, (std::map<u32, u32>{{a, c}, {c, a}}));
  EXPECT_FALSE(war.wings.duels.contains(b));
  EXPECT_EQ(war.jet(a).state, JET_DUEL);
  EXPECT_EQ(war.jet(b).state, JET_DUEL);

  // Realms neither at war nor embargoed never duel.
  war.m.attacks.clear();
  war.frame();
  EXPECT_TRUE(war.wings.duels.empty());
  war.m.diplomacy->blocked_pairs[{2, 1}] = 0;
  war.frame();
  EXPECT_EQ(war.wings.duels.size(), 2u);
}

TEST(WingDuels, TheAttackerAndEvaderSwapEverySevenSeconds) {
  AirWar war;
  const u32 a = war.wing(1, sim::FighterJob::Engage{}, {100, 80}, {100, 80});
  const u32 b = war.wing(2, sim::FighterJob::Engage{}, {106, 80}, {100, 80});
  war.frame();
  war.run(2.0f);
  // Within 7 s each jet chases the other's tail at least once: its strike is the partner.
  bool a_struck = false, b_struck = false;
  for (u32 i = 0; i < 150; ++i) {
    war.frame();
    a_struck |= war.jet(a).strike_kind == STRIKE_AIR;
    b_struck |= war.jet(b).strike_kind == STRIKE_AIR;
  }
  EXPECT_TRUE(a_struck);
  EXPECT_TRUE(b_struck);
  // They circle the duel's centre, not far from it.
  EXPECT_LT(distance(war.jet(a).position, {103, 80}), 25);
}

TEST(JetFlight, ModesByJobAndDistance) {
  struct Case {
    const char* what;
    sim::FighterJob job;
    Vec2 at;
    u32 state;
  };
  const Case cases[] = {
      {"support 17 tiles off with an axis", sim::FighterJob::Support{WINGS_ATTACK}, {83.5f, 80.5f}, JET_LANE},
      {"support 18 tiles off", sim::FighterJob::Support{WINGS_ATTACK}, {82.5f, 80.5f}, JET_FOLLOW},
      {"support of an attack without an axis", sim::FighterJob::Support{99}, {95, 80}, JET_FOLLOW},
      {"intercept near", sim::FighterJob::Intercept{}, {95, 80.5f}, JET_INTERCEPT},
      {"sweep near", sim::FighterJob::Sweep{2}, {95, 80.5f}, JET_CIRCLE},
      {"sweep far", sim::FighterJob::Sweep{2}, {50, 80.5f}, JET_FOLLOW},
      {"return near home", sim::FighterJob::Return{}, {30, 80.5f}, JET_APPROACH},
  };
  for (const Case& c : cases) {
    AirWar war;
    const u32 id = war.wing(1, c.job, c.at, {100.5f, 80.5f}, 80 * WINGS_W + 10);
    war.frame();
    EXPECT_EQ(war.jet(id).state, c.state) << c.what;
  }
}

TEST(JetFlight, ALaneJetStartsAtItsSlotLowOnTheFirstStraight) {
  AirWar war;
  const u32 id = war.wing(1, sim::FighterJob::Support{WINGS_ATTACK}, {83.5f, 80.5f}, {100.5f, 80.5f});
  // The first pass, with no time gone: the jet is placed and does not move yet.
  advance_wings(war.wings, war.m, war.now, {});
  const WingAxis& axis = war.wings.axes.at({WINGS_ATTACK, 1});
  const auto [lane, s] = lane_slot(axis, id, 1, war.now);
  fly_jets(war.wings, wings_flat, war.m, {}, war.now);
  const Jet& jet = war.jet(id);
  EXPECT_EQ(jet.position, racetrack_point(lane, s));
  EXPECT_EQ(jet.track, s);
  EXPECT_FLOAT_EQ(jet.altitude, s < lane.length ? 2.6f : jet.height_offset + 7.5f);
  // Flying on, it keeps to its racetrack and strafes the front on the first straight.
  bool strafed = false;
  for (u32 i = 0; i < 200; ++i) {
    war.frame();
    strafed |= war.jet(id).strike_kind == STRIKE_GROUND;
    const Jet& j = war.jet(id);
    EXPECT_LT(distance(j.position, racetrack_point(j.lane, j.track)), 6) << i;
  }
  EXPECT_TRUE(strafed);
}

TEST(JetFlight, ALoiteringWingIsCircledUntilItSpeedsUp) {
  AirWar war;
  const u32 id = war.wing(1, sim::FighterJob::Intercept{}, {50, 50}, {150, 50});
  war.run(10);
  EXPECT_EQ(war.jet(id).state, JET_CIRCLE);
  EXPECT_NEAR(distance(war.jet(id).position, {50, 50}), 9, 2.5f);
  // Slow drift keeps the circle; more than 8 tiles a second ends it.
  for (u32 i = 0; i < 20; ++i) {
    war.fighter(id).x += 0.5f;
    war.frame();
  }
  EXPECT_EQ(war.jet(id).state, JET_CIRCLE);
  for (u32 i = 0; i < 10; ++i) {
    war.fighter(id).x += 1.5f;
    war.frame();
  }
  EXPECT_NE(war.jet(id).state, JET_CIRCLE);
}

// A rejoining jet whose wing stands still goes to circle it from where it was
// shown, not from its hidden flight position.
TEST(JetFlight, ARejoinThatTurnsToCirclingStartsWhereTheJetWasShown) {
  AirWar war;
  const u32 id = war.wing(1, sim::FighterJob::Intercept{}, {50, 50}, {150, 50});
  war.frame();
  Jet& jet = war.wings.jets.at(id);
  jet.state = JET_REJOIN;
  jet.timer = 0.6f;
  jet.blend = 0.5f;
  jet.wing_speed = 0;
  jet.position = {70, 50};
  jet.shown_position = {56, 50};
  jet.shown_heading = 0;
  war.frame();
  EXPECT_EQ(war.jet(id).state, JET_CIRCLE);
  EXPECT_LT(distance(war.jet(id).position, {56, 50}), 3) << "flown on from the shown place";
}

TEST(JetFlight, AJetFarFromItsWingJumpsOntoIt) {
  AirWar war;
  const u32 id = war.wing(1, sim::FighterJob::Sweep{2}, {20, 50}, {22, 50});
  war.run(1);
  ASSERT_EQ(war.jet(id).state, JET_CIRCLE);
  war.fighter(id).x = 195;  // more than 150 tiles from the circling jet
  war.fighter(id).tx = 150;
  war.frame();
  EXPECT_EQ(war.jet(id).state, JET_FOLLOW);
  EXPECT_EQ(war.jet(id).position, (Vec2{195, 50}));
}

TEST(JetFlight, LandingRollsOutAndOutlivesItsWingBriefly) {
  AirWar war;
  const u32 home = 80 * WINGS_W + 10;
  const u32 id = war.wing(1, sim::FighterJob::Return{}, {40, 80.5f}, {10.5f, 80.5f}, home);
  f32 touched = -1;
  for (u32 i = 0; i < 120 && touched < 0; ++i) {
    war.frame();
    if (war.jet(id).state == JET_ROLLOUT) touched = war.now;
  }
  ASSERT_GT(touched, 0);
  EXPECT_LT(war.jet(id).altitude, 1.0f);
  // The wing lands and leaves the match: the jet stays 1.6 s after touch-down.
  war.m.units.back().alive = false;
  while (war.now < touched + 1.45f) {
    war.frame();
    ASSERT_TRUE(war.wings.jets.contains(id)) << war.now - touched;
  }
  war.run(0.3f);
  EXPECT_FALSE(war.wings.jets.contains(id));

  // A wing that vanishes in the air takes its jet at once.
  const u32 other = war.wing(1, sim::FighterJob::Intercept{}, {100, 100}, {150, 100});
  war.frame();
  war.m.units.back().alive = false;
  war.frame();
  EXPECT_FALSE(war.wings.jets.contains(other));
}

TEST(JetFlight, AWingParkedInItsHangarIsHiddenUntilItTakesOff) {
  AirWar war;
  const u32 home = 80 * WINGS_W + 10;
  const u32 id = war.wing(1, sim::FighterJob::Return{}, {40, 80.5f}, {10.5f, 80.5f}, home);
  f32 touched = -1;
  for (u32 i = 0; i < 120 && touched < 0; ++i) {
    war.frame();
    if (war.jet(id).state == JET_ROLLOUT) touched = war.now;
  }
  ASSERT_GT(touched, 0);
  // Rolling out and shrinking into the hangar it is still drawn; once stood it is not.
  while (war.now < touched + JET_STOWED_AFTER - 0.15f) {
    war.frame();
    ASSERT_EQ(war.jet(id).hidden & 1, 0) << war.now - touched;
  }
  war.run(0.3f);
  EXPECT_EQ(war.jet(id).hidden & 1, 1);
  war.run(5.0f);
  EXPECT_EQ(war.jet(id).hidden & 1, 1) << "a wing at home stays in its hangar";

  // Sent out again, it takes off and shows.
  war.fighter(id).job = sim::FighterJob::Intercept{};
  war.fighter(id).tx = 150.5f;
  war.frame();
  EXPECT_NE(war.jet(id).state, JET_ROLLOUT);
  EXPECT_EQ(war.jet(id).hidden & 1, 0);
}

TEST(JetFlight, TheSameSkyTwice) {
  auto fly = [] {
    AirWar war;
    war.wing(1, sim::FighterJob::Support{WINGS_ATTACK}, {83.5f, 80.5f}, {100.5f, 80.5f});
    war.wing(1, sim::FighterJob::Support{WINGS_ATTACK}, {84.5f, 70.5f}, {100.5f, 80.5f});
    war.wing(1, sim::FighterJob::Engage{}, {100, 100}, {100, 100});
    war.wing(2, sim::FighterJob::Engage{}, {108, 100}, {100, 100});
    war.wing(2, sim::FighterJob::Return{}, {150, 60}, {170.5f, 60.5f}, 60 * WINGS_W + 170);
    for (u32 i = 0; i < 100; ++i) {
      std::vector<sim::Event> events;
      if (i == 40) events = {sam_at(60 * WINGS_W + 160, {100, 100}, true, sim::SamAim::Flight{}), downed_at({100, 100})};
      war.frame(events);
    }
    return war.wings;
  };
  const Wings a = fly();
  EXPECT_EQ(a, fly());
  EXPECT_EQ(a.wrecks.size(), 1u);
  EXPECT_EQ(a.jets.size(), 5u);
}

// ---- drawing

u32 count_mesh(const std::vector<render::Instance>& out, render::Mesh mesh) {
  return static_cast<u32>(std::count_if(out.begin(), out.end(), [&](const render::Instance& i) {
    return i.mesh == render::mesh_number(mesh);
  }));
}

constexpr std::array<f32, 4> WINGS_RED{0.8f, 0.1f, 0.1f, 1};

TEST(WingDrawing, JetFormationsTrailsAndGunfire) {
  struct Case {
    u32 planes;
    u32 drawn;
  };
  for (const Case c : {Case{3, 1}, Case{4, 2}, Case{7, 2}, Case{8, 3}}) {
    Jet jet{.id = 5, .planes = c.planes, .altitude = 8, .shown_position = {50, 50}};
    std::vector<render::Instance> out;
    std::vector<render::WorldLine> lines;
    push_wing_jet(jet, wings_flat, 1.0f, 2.0f, WINGS_RED, true, out, lines);
    EXPECT_EQ(count_mesh(out, render::Mesh::Fighter), c.drawn) << c.planes;
    EXPECT_EQ(count_mesh(out, render::Mesh::Contrail), 2u) << c.planes;
    EXPECT_TRUE(lines.empty()) << "no target, no gunfire";
  }

  // Gunfire at a target comes in slots: over a second some slots fire, each a
  // tracer line; none without trails.
  Jet jet{.strike = {60, 8, 50}, .strike_kind = STRIKE_AIR, .id = 9, .planes = 8, .altitude = 8,
          .shown_position = {50, 50}};
  u32 fired = 0, quiet = 0;
  for (f32 t = 0; t < 1; t += 1.0f / 14) {
    std::vector<render::Instance> out;
    std::vector<render::WorldLine> lines;
    push_wing_jet(jet, wings_flat, t, 2.0f, WINGS_RED, true, out, lines);
    (lines.empty() ? quiet : fired) += 1;
    out.clear(), lines.clear();
    push_wing_jet(jet, wings_flat, t, 2.0f, WINGS_RED, false, out, lines);
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(count_mesh(out, render::Mesh::Flash), 0u);
  }
  EXPECT_GT(fired, 0u);
  EXPECT_GT(quiet, 0u);
}

TEST(WingDrawing, AParkedWingStandsInFileThenShrinksAway) {
  Jet jet{.state = JET_ROLLOUT, .blend = 1.1f, .id = 5, .planes = 8, .altitude = 3, .shown_position = {50, 50}};
  std::vector<render::Instance> out;
  std::vector<render::WorldLine> lines;
  push_wing_jet(jet, wings_flat, 1.0f, 2.0f, WINGS_RED, true, out, lines);
  ASSERT_EQ(out.size(), 3u);  // no exhaust or contrails on the ground
  for (u32 i = 0; i < 3; ++i) {
    EXPECT_NEAR(out[i].position.x, 50 - 2.0f * 3.3f * static_cast<f32>(i), 1e-4f);
    EXPECT_NEAR(out[i].position.y, 0.25f, 1e-6f);
  }
  jet.blend = 1.35f;
  out.clear();
  push_wing_jet(jet, wings_flat, 1.0f, 2.0f, WINGS_RED, true, out, lines);
  EXPECT_NEAR(out[0].scale, 1.0f, 1e-4f);  // half the size halfway through
  jet.blend = 1.6f;
  out.clear();
  push_wing_jet(jet, wings_flat, 1.0f, 2.0f, WINGS_RED, true, out, lines);
  EXPECT_TRUE(out.empty());
}

TEST(WingDrawing, MissilesAndWrecksByAge) {
  const auto colour = [](u16) { return WINGS_RED; };
  auto draw = [&](const Wings& w, f32 t) {
    std::vector<render::Instance> out;
    std::vector<render::WorldLine> lines;
    wing_effect_instances(w, wings_flat, t, 2.0f, colour, out, lines);
    return std::pair{out, lines};
  };
  struct Case {
    bool hit;
    f32 age;
    u32 lines, flashes, puffs;
    f32 flash_scale;  // of the head or the landed flash, × S
  };
  const Case cases[] = {
      {true, 0.35f, 1, 1, 3, 0.28f},  // in flight: trail, head and three puffs
      {true, 0.8f, 0, 1, 0, 1.4f - 0.9f * (0.1f / 0.7f / 0.6f)},
      {true, 1.25f, 0, 1, 0, 0.5f},   // landed long ago: the small flash stays
      {false, 1.25f, 0, 1, 0, 0.3f},
  };
  for (const Case& c : cases) {
    Wings w;
    w.missiles.push_back({.from = {10, 10}, .aim = {20, 10}, .height = 7.5f, .born = 1, .hit = c.hit});
    const auto [out, lines] = draw(w, 1 + c.age);
    EXPECT_EQ(lines.size(), c.lines) << c.age;
    EXPECT_EQ(count_mesh(out, render::Mesh::Flash), c.flashes) << c.age;
    EXPECT_EQ(count_mesh(out, render::Mesh::Smoke), c.puffs) << c.age;
    EXPECT_NEAR(out[0].scale, 2.0f * c.flash_scale, 1e-3f) << c.age;
  }

  // A wreck falls for 2.4 s, flashes and burns, and its last smoke is gone 7.4 s after its start.
  Wings w;
  w.wrecks.push_back({.at = {30, 30}, .heading = 0.3f, .start = 2, .owner = 1});
  EXPECT_TRUE(draw(w, 1.9f).first.empty());
  EXPECT_EQ(count_mesh(draw(w, 3).first, render::Mesh::Fighter), 1u);
  EXPECT_EQ(count_mesh(draw(w, 4.5f).first, render::Mesh::Blast), 1u);
  EXPECT_FALSE(draw(w, 2 + 7.35f).first.empty());
  EXPECT_TRUE(draw(w, 2 + 7.45f).first.empty());
}

}  // namespace
}  // namespace wq::view
