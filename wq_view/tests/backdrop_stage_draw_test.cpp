// The backdrop's stage as drawn each frame: the sites in their owners' colours,
// the fleets' circuit and their turn to fire, the lane ships' fades, the boats
// on and off the beach, shells and units with Quality::High and without, the
// wrecks and tracers, and the story beats' pieces switching on and off.
#include "wq_view/backdrop/stage_draw.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <map>
#include <numbers>

#include "wq_render/instances.h"
#include "wq_view/backdrop/sea.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

constexpr f32 STAGE_PI = std::numbers::pi_v<f32>;

// Four realms in four quarters of a 40 × 40 crop, each in a colour of its own.
BackdropWorld stage_quarters() {
  BackdropWorld w = test::blank_world(40, 40, LAND);
  test::give(w, 0, 0, 20, 20, 1);
  test::give(w, 20, 0, 40, 20, 2);
  test::give(w, 0, 20, 20, 40, 3);
  test::give(w, 20, 20, 40, 40, 4);
  for (u16 k = 1; k <= 4; ++k) w.realm(k).colour = {0.1f * k, 0.2f, 0.3f};
  return w;
}

struct StageDrawn {
  std::vector<render::Instance> instances;
  std::vector<render::WorldLine> lines;
  std::map<u32, usize> kinds() const {
    std::map<u32, usize> out;
    for (const render::Instance& i : instances) out[i.mesh] += 1;
    return out;
  }
  usize count(u32 kind) const {
    const auto k = kinds();
    const auto it = k.find(kind);
    return it == k.end() ? 0 : it->second;
  }
  const render::Instance* first(u32 kind) const {
    for (const render::Instance& i : instances)
      if (i.mesh == kind) return &i;
    return nullptr;
  }
};

StageDrawn stage_at(const BackdropWorld& w, f32 t, bool high) {
  StageDrawn d;
  push_stage_instances(w, t, StageParams{1.5f, 0.2f, high}, d.instances, d.lines);
  return d;
}

f32 stage_pitch(const render::Instance& i) { return std::bit_cast<f32>(i.attitude[0]); }

TEST(StageSites, ColoursSizesAndTurns) {
  BackdropWorld w = stage_quarters();
  w.realm(1).cities = {{5.5f, 5.5f, 1}, {10.5f, 5.5f, 0}, {25.5f, 5.5f, 2}};
  w.realm(1).camp = Point{3.5f, 3.5f};
  const StageDrawn d = stage_at(w, 0, true);
  ASSERT_GE(d.instances.size(), 4u);
  const render::Instance& capital = d.instances[0];
  EXPECT_EQ(capital.mesh, 0u);
  EXPECT_FLOAT_EQ(capital.scale, 1.1f * 1.5f) << "the capital is 10 % larger";
  EXPECT_EQ(d.instances[1].mesh, 18u);
  EXPECT_FLOAT_EQ(d.instances[1].scale, 1.5f);
  EXPECT_FLOAT_EQ(capital.colour[0], 0.1f);
  // The third city stands on realm 2's land: drawn in the taker's colour.
  EXPECT_EQ(d.instances[2].mesh, 15u);
  EXPECT_FLOAT_EQ(d.instances[2].colour[0], 0.2f);
  EXPECT_EQ(d.instances[3].mesh, 24u) << "the camp with Quality::High";
  EXPECT_EQ(stage_at(w, 0, false).instances[3].mesh, 2u) << "the camp without";

  // A city on nobody's tile keeps its own realm's colour.
  w.owner[test::tile_of(w, 5, 5)] = 0;
  EXPECT_FLOAT_EQ(stage_at(w, 0, true).instances[0].colour[0], 0.1f);

  // The same seed gives the same turns on every frame; another seed others.
  EXPECT_EQ(stage_at(w, 0, true).instances[0].yaw, stage_at(w, 7.3f, true).instances[0].yaw);
  const f32 before = stage_at(w, 0, true).instances[0].yaw;
  w.seed ^= 0x9E3779B9u;
  EXPECT_NE(stage_at(w, 0, true).instances[0].yaw, before);
  const f32 q = std::round(site_yaw(12345) / (STAGE_PI / 2));
  EXPECT_LE(std::abs(site_yaw(12345) - q * STAGE_PI / 2), 0.25f + 1e-5f) << "a quarter turn and at most 0.25 off it";
}

// A fleet of realm 1 anchored at (10, 30) in water, with a sortie of realm 2 sailing at it.
BackdropWorld stage_harbour() {
  BackdropWorld w = stage_quarters();
  w.fleets.push_back({{10, 30}, 0, 1});
  Warship ship;
  ship.points = {{30, 30}, {10, 30}};
  ship.lengths = cumulative_lengths(ship.points);
  ship.realm = 2;
  ship.target = 1;
  ship.fleet = 0;
  ship.meet = 12;
  w.warships.push_back(ship);
  return w;
}

TEST(StageFleets, CircuitAndTurnToFire) {
  BackdropWorld w = stage_harbour();
  for (const f32 t : {0.0f, 6.5f, 13.0f}) {
    const FleetPose p = fleet_pose(w, 0, t);
    EXPECT_NEAR(std::hypot(p.x - 10, p.z - 30), 1.5f, 1e-4f) << t;
  }
  const FleetPose a = fleet_pose(w, 0, 2), b = fleet_pose(w, 0, 28);
  EXPECT_NEAR(a.x, b.x, 1e-3f) << "one circuit every 26 s";
  EXPECT_NEAR(a.z, b.z, 1e-3f);

  // A sink at 10 s halts the patrol for 4.8 s and turns the fleet toward the sortie.
  w.stage.sinks.push_back({0, 10});
  BeatEvent e;
  e.kind = 3;
  e.payload = SinkBeat{0, 0, 0, 5, 10};
  w.stage.events.push_back(e);
  const FleetPose halted = fleet_pose(w, 0, 14.7f), later = fleet_pose(w, 0, 14.79f);
  EXPECT_NEAR(halted.x, later.x, 1e-4f) << "halted during the sink";
  const FleetPose firing = fleet_pose(w, 0, 12);
  const PathPoint sortie = path_point_at(w.warships[0], std::min(2.4f * (12 - 5.0f), 12 + 5.52f));
  const f32 aim = std::atan2(sortie.point.y - firing.z, sortie.point.x - firing.x);
  EXPECT_NEAR(std::remainder(firing.yaw - aim, 2 * STAGE_PI), 0, 1e-4f) << "fully turned to the sortie";
  // The rings brighten while it fires.
  const StageDrawn quiet = stage_at(stage_harbour(), 12, true), busy = stage_at(w, 12, true);
  ASSERT_TRUE(quiet.first(61) == nullptr);
  std::vector<f32> q, r;
  for (const render::Instance& i : quiet.instances)
    if (i.mesh == 53) q.push_back(i.colour[3]);
  for (const render::Instance& i : busy.instances)
    if (i.mesh == 53) r.push_back(i.colour[3]);
  ASSERT_EQ(q.size(), 3u);
  ASSERT_EQ(r.size(), 3u);
  EXPECT_FLOAT_EQ(q[2], 0.3f);
  EXPECT_GT(r[2], 0.6f);
}

TEST(StageSinkBeat, SortieHitAndGone) {
  BackdropWorld w = stage_harbour();
  BeatEvent e;
  e.kind = 3;
  e.payload = SinkBeat{0, 0, 0, 5, 10};
  w.stage.events.push_back(e);
  w.stage.sinks.push_back({0, 10});
  struct Case {
    f32 t;
    usize boats, balls, discs;
  };
  for (const Case c : {Case{4.9f, 0, 0, 0}, Case{5, 1, 0, 0}, Case{12.35f, 1, 1, 1}, Case{13.99f, 1, 0, 1},
                       Case{14.01f, 0, 0, 1}, Case{16.6f, 0, 0, 0}}) {
    const StageDrawn d = stage_at(w, c.t, false);
    EXPECT_EQ(d.count(6), c.boats) << c.t;
    EXPECT_EQ(d.count(9), c.balls) << c.t;
    EXPECT_EQ(d.count(60), c.discs) << c.t;
  }
  // Full strength at once without an offset; it tips as it goes down.
  const StageDrawn start = stage_at(w, 5, false);
  EXPECT_FLOAT_EQ(start.first(6)->colour[3], 1);
  EXPECT_GT(stage_pitch(*stage_at(w, 13.5f, false).first(6)), 0);
  std::get<SinkBeat>(w.stage.events[0].payload).start_offset = 2;
  EXPECT_NEAR(stage_at(w, 5.5f, false).first(6)->colour[3], 0.5f, 1e-5f) << "a positive offset fades in over a second";
}

TEST(StageShips, LaneShipFadesAndTurns) {
  BackdropWorld w = stage_quarters();
  SeaRoute lane;
  lane.points = {{0, 30}, {16, 30}};
  lane.lengths = cumulative_lengths(lane.points);
  lane.from = 1;
  lane.to = 2;
  w.lanes.push_back(lane);
  w.lane_ships.push_back({0, 0});
  struct Case {
    f32 t;
    std::optional<f32> alpha;
    f32 red;  // the realm's colour: 0.1 outward, 0.2 homeward
  };
  // 1.6 tiles a second along a lane of 16: out for 10 s, back for 10 s.
  for (const Case c : {Case{0, std::nullopt, 0}, Case{0.5f, 0.5f, 0.1f}, Case{5, 1, 0.1f}, Case{9.5f, 0.5f, 0.1f},
                       Case{10.5f, 0.5f, 0.2f}, Case{15, 1, 0.2f}}) {
    const StageDrawn d = stage_at(w, c.t, true);
    const render::Instance* ship = d.first(7);
    ASSERT_EQ(ship != nullptr, c.alpha.has_value()) << c.t;
    if (!ship) continue;
    EXPECT_NEAR(ship->colour[3], *c.alpha, 1e-4f) << c.t;
    EXPECT_FLOAT_EQ(ship->colour[0], c.red) << c.t;
    EXPECT_NEAR(std::cos(ship->yaw), c.red < 0.15f ? 1 : -1, 1e-4f) << "heading with its direction at " << c.t;
  }
  // Without Quality::High ships sit at height 0 and leave no wake.
  EXPECT_EQ(stage_at(w, 5, false).first(7)->position.y, 0);
  EXPECT_EQ(stage_at(w, 5, false).count(29), 0u);
  EXPECT_EQ(stage_at(w, 5, true).count(29), 1u);
}

TEST(StageShips, BoatsUnderWayAndOnTheBeach) {
  BackdropWorld w = stage_quarters();
  SeaRoute crossing;
  crossing.points = {{0, 30}, {12, 30}};
  crossing.lengths = cumulative_lengths(crossing.points);
  crossing.from = 3;
  w.crossings.push_back(crossing);
  w.boats.push_back({0, 0, 2});  // lands at 2 + 12 / 2.4 = 7 s
  struct Case {
    f32 t;
    usize boats;
    std::optional<f32> alpha;
  };
  for (const Case c : {Case{1.9f, 0, std::nullopt}, Case{3, 1, 1.0f}, Case{7.1f, 1, 1.0f}, Case{10.9f, 1, 0.5f},
                       Case{11.41f, 0, std::nullopt}}) {
    const StageDrawn d = stage_at(w, c.t, false);
    EXPECT_EQ(d.count(6), c.boats) << c.t;
    if (c.alpha) {
      EXPECT_NEAR(d.first(6)->colour[3], *c.alpha, 1e-3f) << c.t;
    }
  }
  // A landing mark puts a beached boat for 4.4 s, backing off after 2.4 s.
  w.boats.clear();
  w.landings.push_back({{20, 30}, 0, 0, 1, 0, 4});
  EXPECT_EQ(stage_at(w, 0.99f, false).count(6), 0u);
  EXPECT_NEAR(stage_at(w, 2, false).first(6)->position.x, 20.6f, 1e-4f);
  EXPECT_LT(stage_at(w, 5, false).first(6)->position.x, 20.0f);
  EXPECT_EQ(stage_at(w, 5.41f, false).count(6), 0u);
}

// A running attack of realm 1 on realm 2 with one squad, one tank and one gun.
BackdropWorld stage_front() {
  BackdropWorld w = stage_quarters();
  Attack a;
  a.id = 7;
  a.attacker = 1;
  a.defender = 2;
  for (u8 role = 0; role < 3; ++role) {
    FrontUnit u;
    u.id = 100 + role;
    u.role = role;
    u.realm = 1;
    u.pos = u.prev_pos = {15, 5.0f + 3 * role};
    u.active_from = -10;
    u.fire_key = 3;
    a.units.push_back(u);
  }
  w.attacks.push_back(a);
  w.tick = 80;  // 10 s
  return w;
}

TEST(StageUnits, OnlyWithQualityHigh) {
  BackdropWorld w = stage_front();
  w.shells.push_back({0, 0, 0, {15, 5}, {25, 5}, 10, 1});
  w.tracers.push_back({10, 101, {15, 8}, 0, {25, 8}, 1, false});
  const StageDrawn high = stage_at(w, 10.2f, true), low = stage_at(w, 10.2f, false);
  for (const u32 kind : {31u, 32u, 33u}) {
    EXPECT_EQ(high.count(kind), 1u) << kind;
    EXPECT_EQ(low.count(kind), 0u) << kind;
  }
  EXPECT_EQ(low.count(8), 1u) << "shells at every quality";
  EXPECT_EQ(low.count(35), 0u) << "no trails without Quality::High";
  EXPECT_TRUE(low.lines.empty());
  EXPECT_EQ(high.count(37), 1u) << "the tracer's miss raises dust";
  // The shell lands at 11.4 s: its light, and with Quality::High its flash and smoke.
  const StageDrawn impact = stage_at(w, 11.45f, true);
  EXPECT_EQ(impact.count(9), 1u);
  EXPECT_EQ(impact.count(37), 1u);
  EXPECT_EQ(stage_at(w, 11.45f, false).count(37), 0u);
}

TEST(StageUnits, FadesRecoilAndStreaks) {
  BackdropWorld w = stage_front();
  w.attacks[0].units[0].active_from = 10;
  EXPECT_FLOAT_EQ(stage_at(w, 10, true).first(31)->colour[3], 0) << "spawned this frame: fully transparent";
  EXPECT_FLOAT_EQ(stage_at(w, 10.5f, true).first(31)->colour[3], 1);
  // A tank that fired 0.02 s ago sits 0.035 × size behind; 0.18 s after, back in place.
  w.tracers.push_back({10, 101, {15, 8}, 0, {25, 8}, 1, true});
  w.tracers.push_back({10.05f, 101, {15, 8}, 0, {25, 8}, 1, true});
  EXPECT_NEAR(stage_at(w, 10.07f, true).first(32)->position.x, 15 - 0.035f * 1.5f, 1e-4f);
  EXPECT_NEAR(stage_at(w, 10.23f, true).first(32)->position.x, 15, 1e-5f);
  // Two tracers of one tank within 0.15 s: one streak, from the tank's muzzle.
  const StageDrawn d = stage_at(w, 10.07f, true);
  ASSERT_EQ(d.lines.size(), 1u);
  const f32 muzzle = 15 - 0.035f * 1.5f + 1.3f * 1.5f;
  EXPECT_NEAR(d.lines[0].to.x, muzzle + (25 - muzzle) * 0.02f / 0.15f, 1e-3f);
  // A kill gives a hit light but no dust.
  const StageDrawn hit = stage_at(w, 10.3f, true);
  EXPECT_EQ(hit.count(37), 0u);
  EXPECT_EQ(hit.count(9), 2u);
  // A leaving unit fades out over its last second.
  w.leaving.push_back({w.attacks[0].units[1], 10});
  w.attacks.clear();
  EXPECT_NEAR(stage_at(w, 10.5f, true).first(32)->colour[3], 0.5f, 1e-5f);
  // The world step drops it only at the first step a second after it left, so a frame
  // between steps may draw it past its second: its fade is below 0 there, and it stays
  // invisible instead of turning into a glow (a negative alpha).
  const StageDrawn late = stage_at(w, 11.15f, true);
  ASSERT_NE(late.first(32), nullptr);
  EXPECT_EQ(late.first(32)->colour[3], 0.0f);
  EXPECT_EQ(render::instance_pass(late.first(32)->colour[3]), render::InstancePass::Translucent);
}

TEST(StageUnits, WreckAfterTheShot) {
  BackdropWorld w = stage_front();
  FrontUnit tank = w.attacks[0].units[1];
  w.attacks.clear();
  w.wrecks.push_back({tank, 10.15f});
  EXPECT_EQ(stage_at(w, 10.1f, true).count(32), 1u) << "still alive until the kill lands";
  const StageDrawn burning = stage_at(w, 11, true);
  EXPECT_GE(burning.count(50), 1u) << "the hulk";
  EXPECT_EQ(burning.count(9), 1u) << "the fire";
  EXPECT_EQ(stage_at(w, 14.2f, true).count(9), 0u) << "burnt out after 4 s";
}

// Realm 1's missile (its own colour) and what stands at the target point.
usize stage_missiles(const StageDrawn& d) {
  usize n = 0;
  for (const render::Instance& i : d.instances) n += i.mesh == 8 && i.colour[0] == 0.1f && i.colour[1] == 0.2f ? 1 : 0;
  return n;
}
usize stage_at_target(const StageDrawn& d, u32 kind, f32 within = 0.01f) {
  usize n = 0;
  for (const render::Instance& i : d.instances)
    n += i.mesh == kind && std::hypot(i.position.x - 30, i.position.z - 30) < within ? 1 : 0;
  return n;
}
// The blast's shock ring (the target's own rings are in the mark's colour).
usize stage_shock_rings(const StageDrawn& d) {
  usize n = 0;
  for (const render::Instance& i : d.instances) n += i.mesh == 61 && i.colour[1] == 0.85f && i.colour[2] == 0.6f ? 1 : 0;
  return n;
}

TEST(StageBombBeat, InterceptedAndNot) {
  BackdropWorld w = stage_quarters();
  BeatEvent e;
  e.kind = 0;
  e.payload = BombBeat{{5, 5}, {30, 30}, {28, 28}, 10, 77, 1, 4, true};
  w.stage.events.push_back(e);
  EXPECT_TRUE(stage_at(w, 9.9f, true).instances.empty()) << "nothing before the launch";
  EXPECT_EQ(stage_at(w, 10, true).count(10), 1u) << "the silo marker";
  EXPECT_EQ(stage_at(w, 11.8f, true).count(10), 0u) << "gone half a second after the launch";
  EXPECT_EQ(stage_missiles(stage_at(w, 13.7f, true)), 1u);
  EXPECT_EQ(stage_missiles(stage_at(w, 13.81f, true)), 0u) << "an intercepted missile is gone at L + 3.8";
  for (const f32 t : {15.25f, 15.6f, 16.5f}) {
    const StageDrawn d = stage_at(w, t, true);
    EXPECT_EQ(stage_at_target(d, 9) + stage_shock_rings(d) + stage_at_target(d, 37, 5), 0u) << "no blast at " << t;
  }
  // Not intercepted: it hits at L + 5.2 with its flash, fireball, shock ring and smoke.
  std::get<BombBeat>(w.stage.events[0].payload).intercepted = false;
  EXPECT_EQ(stage_missiles(stage_at(w, 15.1f, true)), 1u);
  const StageDrawn blast = stage_at(w, 15.3f, true);
  EXPECT_EQ(stage_missiles(blast), 0u);
  EXPECT_EQ(stage_at_target(blast, 9), 2u) << "the flash and the fireball";
  EXPECT_EQ(stage_shock_rings(blast), 1u) << "the shock ring";
  EXPECT_GE(stage_at_target(blast, 37, 5), 1u) << "smoke columns";
  const StageDrawn low = stage_at(w, 15.3f, false);
  EXPECT_EQ(stage_at_target(low, 37, 5), 0u);
  EXPECT_EQ(stage_at_target(low, 9), 3u) << "one cloud instead of smoke columns";
  // Silo and target at one point: straight up and down, pitch 0.
  std::get<BombBeat>(w.stage.events[0].payload).target = {5, 5};
  const StageDrawn straight = stage_at(w, 12, true);
  ASSERT_EQ(stage_missiles(straight), 1u);
  for (const render::Instance& i : straight.instances)
    if (i.mesh == 8 && i.colour[0] == 0.1f) {
      EXPECT_EQ(stage_pitch(i), 0);
    }
}

TEST(StageFighterBeat, FlightAndRounds) {
  BackdropWorld w = stage_quarters();
  BeatEvent e;
  e.kind = 4;
  e.shown_from = 10;
  e.payload = FightersBeat{{20, 20}, {1, 0}, 2};
  w.stage.events.push_back(e);
  const StageDrawn high = stage_at(w, 15.2f, true), low = stage_at(w, 15.2f, false);
  EXPECT_GT(high.count(36), 0u);
  EXPECT_EQ(low.count(36), high.count(36));
  EXPECT_EQ(low.instances.size(), low.count(36) + low.count(9)) << "the aircraft only, and the rounds' hits";
  EXPECT_FALSE(high.lines.empty()) << "the rounds' streaks";
  w.calm = true;
  EXPECT_TRUE(stage_at(w, 15.2f, true).lines.empty()) << "calm: no rounds";
  EXPECT_EQ(stage_at(w, 20.1f, true).count(36), 0u) << "gone after 10 s";
}

}  // namespace
}  // namespace wq::view::backdrop
