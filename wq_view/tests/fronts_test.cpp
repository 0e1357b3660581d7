// The front layer on a fixture war: two realms split along a straight line, one
// attack across it. Squads spawn in the numbers the front's length and the density
// ask for, follow the line, leave when it ends or march home in a column after a
// won attack; convoys, fallen men, burn marks, the census and the figures' poses
// and gunfire; the front trace over a whole war; and two layers stepped alike
// draw alike.
#include "wq_view/fronts/layer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/game_fixtures.h"
#include "wq_view/fronts/draw.h"
#include "wq_view/fronts/roads.h"
#include "wq_view/fronts/steps.h"

namespace wq::view {
namespace {

using sim::testing::hand_built_match;

constexpr u32 FRONTS_W = 200;
constexpr u32 FRONTS_H = 160;
constexpr u32 ATTACK = 7;

// Realm 1 holds the land west of column `line`, realm 2 the rest; realm 1 attacks
// realm 2 along the column, rows 40 to 120.
struct War {
  sim::Match m = hand_built_match(FRONTS_W, FRONTS_H, 2);
  u32 line = 100;
  std::map<u32, std::pair<f32, f32>> centres;

  War() {
    split();
    sim::AttackState a;
    a.id = ATTACK;
    a.attacker = 1;
    a.target = 2;
    a.troops = 1000;
    m.attacks.push_back(a);
    front();
    m.units.push_back({.tile = 80 * FRONTS_W + 40, .owner = 1, .alive = true});
    m.units.push_back({.tile = 80 * FRONTS_W + 160, .owner = 2, .alive = true});
  }
  void split() {
    for (u32 t = 0; t < FRONTS_W * FRONTS_H; ++t) {
      if (!m.map->is_land(t)) continue;
      const u16 owner = t % FRONTS_W < line ? 1 : 2;
      if (m.tile_owner[t] != owner) {
        if (m.tile_owner[t] != 0) m.players[m.tile_owner[t]].tiles -= 1;
        sim::testing::give_tile(m, t, owner);
      }
    }
  }
  void front() {
    sim::AttackState& a = m.attacks.front();
    a.front.clear();
    for (u32 z = 40; z <= 120; ++z) a.front.insert(z * FRONTS_W + line);
    centres[ATTACK] = {static_cast<f32>(line) + 0.5f, 80.5f};
  }
  // Moves the line east by `by` columns (the attacker takes them).
  void advance(u32 by) {
    line += by;
    split();
    m.attacks.front().taken += by * 81;
    front();
  }
};

FrontLayer layer_at(f32 distance, f32 density = 1.0f) {
  FrontLayer layer;
  layer.camera_distance = distance;
  layer.density = density;
  layer.focus_x = 100;
  layer.focus_z = 80;
  return layer;
}

void run(FrontLayer& layer, War& war, u32 ticks) {
  for (u32 i = 0; i < ticks; ++i) {
    war.m.tick += 1;
    advance_fronts(layer, war.m, war.centres);
  }
}

struct Census {
  u32 front = 0, back = 0;
};
Census census(const FrontLayer& layer, u16 realm) {
  Census c;
  for (const FrontSquad& q : layer.squads) {
    if (q.realm != realm || q.state != SQUAD_FIGHTING || q.burnt) continue;
    (squad_row(layer, q) == 0 ? c.front : c.back) += 1;
  }
  return c;
}

TEST(FrontLayer, TheFrontsLengthAndTheDensitySetHowManySquadsStand) {
  // s = 1.05 · sqrt(200 / 22), m = 2.6 s: the 81 front tiles span 11 buckets.
  struct Case {
    f32 density;
    u64 attacker_front, attacker_back, defender_front, defender_back;
  };
  for (const Case& c : {Case{0.3f, 3, 1, 2, 0}, Case{1.0f, 9, 4, 6, 3}, Case{1.6f, 14, 7, 10, 5}}) {
    War war;
    FrontLayer layer = layer_at(200, c.density);
    run(layer, war, 1);
    ASSERT_EQ(layer.visible.size(), 1u);
    EXPECT_EQ(layer.visible[0].buckets, 11u);
    const SpawnMap wants = spawn_map(layer, war.m);
    ASSERT_EQ(wants.size(), 2u);
    const SpawnWish& attacker = wants.at({1, 2, 1});
    const SpawnWish& defender = wants.at({2, 1, 0});
    EXPECT_EQ(attacker.front, c.attacker_front) << c.density;
    EXPECT_EQ(attacker.back, c.attacker_back) << c.density;
    EXPECT_EQ(defender.front, c.defender_front) << c.density;
    EXPECT_EQ(defender.back, c.defender_back) << c.density;
  }
  // At density 1 the layer fills both sides to those numbers, one squad a row a tick.
  War war;
  FrontLayer layer = layer_at(200);
  run(layer, war, 1);
  EXPECT_EQ(layer.squads.size(), 4u) << "two rows on each side, one squad each";
  run(layer, war, 30);
  EXPECT_EQ(census(layer, 1).front, 9u);
  EXPECT_EQ(census(layer, 1).back, 4u);
  EXPECT_EQ(census(layer, 2).front, 6u);
  EXPECT_EQ(census(layer, 2).back, 3u);
  for (const FrontSquad& q : layer.squads) {
    // Every squad stands on its own land facing the enemy's.
    const u32 tile = static_cast<u32>(q.position.z) * FRONTS_W + static_cast<u32>(q.position.x);
    EXPECT_EQ(war.m.tile_owner[tile], q.realm) << q.id;
    EXPECT_NEAR(q.front_normal.x, q.realm == 1 ? -1.0f : 1.0f, 0.1f);
  }
  std::vector<std::pair<std::string, u64>> counts;
  front_counts(layer, counts);
  ASSERT_EQ(counts.size(), 8u);
  EXPECT_EQ(counts[0], (std::pair<std::string, u64>{"front squads", 22}));
  EXPECT_EQ(counts[4], (std::pair<std::string, u64>{"front lines", 2}));
  EXPECT_EQ(counts[5], (std::pair<std::string, u64>{"front rates", 1}));
  EXPECT_EQ(counts[7], (std::pair<std::string, u64>{"front tracked", 1}));
  EXPECT_EQ(front_report(layer).substr(0, 33), "15 infantry, 0 tanks, 7 artillery");
}

TEST(FrontLayer, SquadsFollowTheLineAndLeaveWhenTheAttackEnds) {
  War war;
  FrontLayer layer = layer_at(200);
  run(layer, war, 30);
  const usize before = layer.squads.size();
  war.advance(6);
  run(layer, war, 40);
  f32 x = 0;
  for (const FrontSquad& q : layer.squads) x += q.front_point.x;
  EXPECT_NEAR(x / static_cast<f32>(layer.squads.size()), 106.5f, 1.0f) << "the front points moved with the line";
  EXPECT_GE(layer.squads.size(), before - 2);

  // The defender wins: its event tells of no survivors, so the attackers leave too.
  war.m.attacks.front().finished = true;
  war.m.events = {sim::events::AttackEnded{.attacker = 1, .target = 2, .survivors = 0}};
  run(layer, war, 1);
  war.m.events.clear();
  for (const FrontSquad& q : layer.squads) EXPECT_EQ(q.state, SQUAD_LEAVING) << q.id;
  EXPECT_EQ(layer.tracked.size(), 0u);
  EXPECT_EQ(layer.lines.size(), 0u) << "no attack joins the realms";
  run(layer, war, 19);
  EXPECT_FALSE(layer.squads.empty()) << "a leave of 20 ticks";
  run(layer, war, 1);
  EXPECT_TRUE(layer.squads.empty());
}

TEST(FrontLayer, AWonAttackMarchesHomeInAColumn) {
  War war;
  FrontLayer layer = layer_at(200);
  run(layer, war, 30);
  // The attack ends without an event of its end in the last tick: won.
  war.m.attacks.front().finished = true;
  run(layer, war, 1);
  u32 holding = 0;
  for (const FrontSquad& q : layer.squads) {
    if (q.state == SQUAD_HOLDING) {
      ++holding;
      EXPECT_EQ(q.kind, SQUAD_INFANTRY);
      EXPECT_EQ(q.realm, 1);
    }
  }
  EXPECT_GT(holding, 1u);
  run(layer, war, 1);
  ASSERT_FALSE(layer.convoys.empty());
  const FrontConvoy& column = layer.convoys.front();
  EXPECT_EQ(column.mode, CONVOY_MARCH);
  EXPECT_GE(column.trucks, 2u);
  EXPECT_LE(column.trucks, 4u);
  // The road ends at the realm's city, and every holding squad has its place.
  EXPECT_EQ(column.route.back(), (Vec2{40.5f, 80.5f}));
  for (const FrontSquad& q : layer.squads) {
    if (q.state == SQUAD_HOLDING) {
      EXPECT_EQ(q.in_column, 1u);
    }
  }
  // The squads board, the trucks drive the road and the column is gone at the city.
  run(layer, war, 40);
  EXPECT_TRUE(layer.squads.empty());
  const f32 length = column.route_lengths.back();
  run(layer, war, static_cast<u32>(length / 0.8f) + 2);
  EXPECT_TRUE(layer.convoys.empty());
}

TEST(FrontLayer, TheStepRunsOncePerTickAndFarCamerasKeepNoFigures) {
  War war;
  FrontLayer layer = layer_at(480);
  run(layer, war, 5);
  const std::vector<FrontSquad> squads = layer.squads;
  ASSERT_FALSE(squads.empty()) << "480 still animates";
  advance_fronts(layer, war.m, war.centres);
  EXPECT_EQ(layer.squads, squads) << "a second frame in the same tick changes nothing";
  layer.camera_distance = 480.5f;
  run(layer, war, 1);
  EXPECT_TRUE(layer.squads.empty());
  EXPECT_EQ(layer.rates.size(), 1u);
  // A NaN focus or distance gives an empty window, not an error.
  layer.camera_distance = 200;
  layer.focus_x = std::numeric_limits<f32>::quiet_NaN();
  run(layer, war, 3);
  layer.camera_distance = std::numeric_limits<f32>::quiet_NaN();
  run(layer, war, 3);
  EXPECT_TRUE(layer.squads.empty());
  // A front far from the map's corner is seen only round the focus the view writes.
  FrontLayer corner = layer_at(50);
  corner.focus_x = 0;
  corner.focus_z = 0;
  run(corner, war, 5);
  EXPECT_TRUE(corner.visible.empty());
}

TEST(FrontLayer, LevelsChangeAfterThirtyTicksOfOneClass) {
  War war;
  FrontLayer layer = layer_at(200);
  run(layer, war, 1);
  EXPECT_EQ(line_level(layer, 1, 2, 1), 0);
  // 81 front tiles, 20 gains: a gain of 13 a tick is 260 / 1620, fast.
  auto gain = [&](u32 ticks, u32 per_tick) {
    for (u32 i = 0; i < ticks; ++i) {
      war.m.attacks.front().taken += per_tick;
      run(layer, war, 1);
    }
  };
  gain(19, 13);
  gain(29, 13);
  EXPECT_EQ(line_level(layer, 1, 2, 1), 0) << "the class is fast, but not yet for 30 ticks";
  gain(1, 13);
  EXPECT_EQ(line_level(layer, 1, 2, 1), 2);
  EXPECT_EQ(line_level(layer, 2, 1, 0), 2);
  AttackRate r;
  r.gains[0] = 12;
  r.front_size = 10;
  EXPECT_EQ(rate_class(r), 1) << "12 / 200";
  r.front_size = 0;
  EXPECT_EQ(rate_class(r), 2) << "a front of 0 counts as 1";
}

TEST(FrontLayer, HelpersOfTheSteps) {
  War war;
  // The owner scan points from the enemy's land into the realm's.
  const Vec2 n = owner_scan(war.m, 1, 2, {100.5f, 80.5f});
  EXPECT_LT(n.x, -1.0f);
  EXPECT_NEAR(n.z, 0.0f, 1e-5f);
  // Behind the front on the realm's land, or halfway along the direction.
  EXPECT_EQ(place_behind_front(war.m, 1, {100, 80}, {-1, 0}, 4), (Vec2{96, 80}));
  EXPECT_EQ(place_behind_front(war.m, 1, {100, 80}, {1, 0}, 4), (Vec2{100.5f, 80}));
  // The square rings round a point, row by row.
  EXPECT_EQ(find_own_tile_near(war.m, 2, {99.5f, 80.5f}, 3), std::optional<u32>{79 * FRONTS_W + 100});
  EXPECT_EQ(find_own_tile_near(war.m, 2, {10.5f, 80.5f}, 3), std::nullopt);
  // Roads go round foreign land and are straightened on the realm's own.
  const auto road = find_city_road(war.m, 1, 80 * FRONTS_W + 90);
  ASSERT_TRUE(road);
  EXPECT_EQ(road->size(), 51u);
  const auto straight = straighten_road(war.m, 1, *road);
  EXPECT_LT(straight.size(), road->size());
  EXPECT_EQ(straight.back(), road->back());
  EXPECT_EQ(road_lengths(straight).back(), 50.0f);
  EXPECT_EQ(point_along_polyline(straight, road_lengths(straight), 100), road->back());
  EXPECT_EQ(find_city_road(war.m, 2, 80 * FRONTS_W + 90), std::nullopt) << "the start is not its land";
  // Angles wrap into (−π, π].
  EXPECT_NEAR(wrap_angle(3.5f), 3.5f - 6.2831853f, 1e-5f);
  EXPECT_NEAR(wrap_angle(-3.5f), 6.2831853f - 3.5f, 1e-5f);
  EXPECT_TRUE(front_trace_wanted("00"));
  EXPECT_TRUE(front_trace_wanted("1"));
  EXPECT_TRUE(front_trace_wanted(""));
  EXPECT_FALSE(front_trace_wanted("0"));
  EXPECT_FALSE(front_trace_wanted(nullptr));
  EXPECT_FALSE(front_trace_wanted("\xff\xfe")) << "bytes that are no text";
}

TEST(FrontLayer, BurnMarksAndTheBeamsBurnSquads) {
  War war;
  FrontLayer layer = layer_at(200);
  run(layer, war, 20);
  sim::Sweep sweep;
  sweep.victim = 1;
  for (u32 x = 80; x < 100; ++x) sweep.path.push_back(80 * FRONTS_W + x);
  sweep.step = 0;
  war.m.space->orbital_strikes = {sweep};
  run(layer, war, 1);
  ASSERT_EQ(layer.scorch.size(), 1u);
  EXPECT_EQ(layer.scorch[0].position, (Vec2{80.5f, 80.5f})) << "progress 0 marks the first tile";
  war.m.space->orbital_strikes[0].step = 61;
  run(layer, war, 1);
  EXPECT_EQ(layer.scorch.back().position, (Vec2{99.5f, 80.5f}));
  // The head at the last tile burns the fighting attackers (not artillery) within 3 tiles.
  u32 burnt = 0;
  for (const FrontSquad& q : layer.squads) {
    if (!q.burnt) continue;
    ++burnt;
    EXPECT_NE(q.kind, SQUAD_ARTILLERY);
    EXPECT_EQ(q.realm, 1);
    EXPECT_LE(dist2(q.position, {99.5f, 80.5f}), 9.0f);
  }
  EXPECT_EQ(front_burn_counts(layer).first, burnt);
  // A mark made at tick T is last seen in the step of tick T + 99.
  war.m.space->orbital_strikes.clear();
  run(layer, war, 98);
  EXPECT_EQ(layer.scorch.size(), 2u);
  run(layer, war, 1);
  EXPECT_EQ(layer.scorch.size(), 1u);
  run(layer, war, 1);
  EXPECT_TRUE(layer.scorch.empty());
}

// ---- the frame: poses, trucks and figures

FrontSquad fronts_squad(u8 kind, u32 state = SQUAD_FIGHTING) {
  FrontSquad q;
  q.kind = kind;
  q.state = state;
  q.id = 5;
  q.seed = lowbias32(5 ^ 0x9E3779B9u);
  q.position = q.previous_position = {50.5f, 80.5f};
  q.aim = q.previous_aim = {60.5f, 80.5f};
  q.realm = 1;
  return q;
}

TEST(FrontFrame, PosesFadeInAndOut) {
  FrontSquad q = fronts_squad(SQUAD_INFANTRY);
  q.birth_time = 10;
  EXPECT_FALSE(squad_pose(q, 10, 0, 1, 3));
  EXPECT_FLOAT_EQ(squad_pose(q, 18, 0, 1, 3)->opacity, 1.0f);
  q.state = SQUAD_LEAVING;
  q.leave_start = 20;
  q.leave_length = 10;
  EXPECT_TRUE(squad_pose(q, 29.8f, 0, 1, 3));
  EXPECT_FALSE(squad_pose(q, 29.95f, 0, 1, 3));
  // Yaw turns the short way round.
  EXPECT_NEAR(interpolated_yaw(3.0f, -3.0f, 0.5f), 3.0f + (6.2831853f - 6.0f) / 2, 1e-5f);
}

TEST(FrontFrame, TrucksStopOrDriveOffAtTheEndOfTheirRoad) {
  FrontConvoy c;
  c.route = {{0, 0}, {40, 0}};
  c.route_lengths = {0, 40};
  c.trucks = 3;
  c.spacing = 3.6f;
  c.mode = CONVOY_SUPPLY;
  const f32 arrive = (40 - 7.2f) / 0.8f;
  auto x_of = [&](u64 j, f32 now) { return truck_place(c, j, now)->position.x; };
  EXPECT_NEAR(x_of(0, arrive), 40, 1e-4f);
  EXPECT_NEAR(x_of(2, arrive), 32.8f, 1e-4f);
  EXPECT_NEAR(x_of(0, arrive + 4), 40, 1e-4f) << "the lead stops; the others close up";
  EXPECT_FALSE(truck_place(c, 0, arrive + 8.1f)) << "faded over 8 ticks";
  c.mode = CONVOY_MARCH;
  EXPECT_FALSE(truck_place(c, 0, arrive)) << "a march column's truck at the road's end is gone";
  c.route = {{5, 5}};
  c.route_lengths = {0};
  c.mode = CONVOY_SUPPLY;
  const auto one = truck_place(c, 1, 2);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->position, (Vec2{5, 5}));
  EXPECT_EQ(one->heading, 0.0f);
  c.mode = CONVOY_MARCH;
  EXPECT_FALSE(truck_place(c, 0, 2)) << "its road is 0 long";
  // A road of negative or no length is a broken invariant.
  for (const f32 broken : {-1.0f, std::numeric_limits<f32>::quiet_NaN()}) {
    c.route_lengths = {0, broken};
    c.route = {{0, 0}, {1, 0}};
    EXPECT_DEATH(truck_place(c, 0, 2), "a convoy's road is");
  }
}

struct FrontDrawn {
  std::vector<render::Instance> instances;
  std::vector<render::WorldLine> lines;
  usize of(render::Mesh kind) const {
    usize n = 0;
    for (const auto& i : instances) n += i.mesh == static_cast<u32>(kind) ? 1 : 0;
    return n;
  }
};

FrontDrawn draw(const FrontLayer& layer, const sim::Match& m, f32 clock, f32 alpha = 1) {
  FrontDrawn d;
  front_instances(
      layer, m, [](f32, f32) { return 0.0f; }, clock, alpha, 2.0f,
      [](u16) { return std::array<f32, 4>{0.2f, 0.4f, 0.8f, 1}; }, d.instances, d.lines);
  return d;
}

TEST(FrontFrame, GunfireFollowsEachSquadsRhythm) {
  War war;
  war.m.tick = 100;
  FrontLayer layer;
  // Infantry fires only above an opacity of 0.6 (now = 100): the fade-in left f³ = 0.4.
  FrontSquad inf = fronts_squad(SQUAD_INFANTRY);
  auto born_for = [](f32 f) { return 100.0f - (1.0f - f) / 0.125f; };
  inf.birth_time = born_for(0.7369f);
  layer.squads = {inf};
  const f32 period = 2.0f + 1.2f * unit_draw(inf.seed, 0xA1);
  const f32 phase = unit_draw(inf.seed, 0x51F1);
  // The clock at which the first shot of a cycle begins (t = 0.05, u = 0.5).
  const f32 shot = period * 3 - phase * period + 0.05f;
  EXPECT_TRUE(draw(layer, war.m, shot).lines.empty()) << "opacity 0.5998 does not fire";
  layer.squads[0].birth_time = born_for(0.736f);
  const FrontDrawn fired = draw(layer, war.m, shot);
  EXPECT_EQ(fired.lines.size(), 1u);
  EXPECT_EQ(fired.of(render::Mesh::Infantry), 1u);
  // The artillery's shell lands at 1.06 s into its cycle.
  FrontSquad gun = fronts_squad(SQUAD_ARTILLERY);
  layer.squads = {gun};
  const f32 gun_period = 4.5f + 2.0f * unit_draw(gun.seed, 0xC3);
  const f32 start = gun_period * 3 - unit_draw(gun.seed, 0x51F1) * gun_period;
  EXPECT_EQ(draw(layer, war.m, start + 1.05f).lines.size(), 2u) << "the shell in flight";
  const FrontDrawn landed = draw(layer, war.m, start + 1.07f);
  EXPECT_TRUE(landed.lines.empty());
  EXPECT_EQ(landed.of(render::Mesh::Flash), 1u) << "the impact flash";
}

TEST(FrontFrame, FallenMenBurntSquadsAndTrucksOnWater) {
  War war;
  war.m.tick = 100;
  FrontLayer layer;
  layer.fallen = {{{50.5f, 80.5f}, 0, 60, 1}, {{51.5f, 80.5f}, 0, 70, 1}};
  // now = 100: the first lies 40 ticks (gone), the second 30 (fully opaque).
  const FrontDrawn men = draw(layer, war.m, 0);
  ASSERT_EQ(men.of(render::Mesh::Soldier), 1u);
  EXPECT_FLOAT_EQ(men.instances[0].colour[3], 1.0f);
  // A burnt tank: the hull, its paint gone after 4 ticks, smoke until age 32.
  FrontSquad tank = fronts_squad(SQUAD_TANKS);
  tank.burnt = 1;
  tank.burn_time = 96;
  layer = {};
  layer.squads = {tank};
  const FrontDrawn wreck = draw(layer, war.m, 0);
  EXPECT_EQ(wreck.of(render::Mesh::TankHulk), 1u);
  EXPECT_EQ(wreck.of(render::Mesh::Tank), 0u);
  // A truck on the sea (the map's corner) is not drawn.
  FrontConvoy c;
  c.route = {{1.5f, 1.5f}, {3.5f, 1.5f}};
  c.route_lengths = {0, 2};
  c.trucks = 1;
  c.spacing = 3;
  c.mode = CONVOY_SUPPLY;
  c.birth_time = 90;
  c.start_time = 99;
  layer = {};
  layer.convoys = {c};
  EXPECT_TRUE(draw(layer, war.m, 0).instances.empty());
  layer.convoys[0].route = {{100.5f, 80.5f}, {102.5f, 80.5f}};
  EXPECT_EQ(draw(layer, war.m, 0).of(render::Mesh::Truck), 1u);
}

TEST(FrontFrame, TheSameWarDrawsTheSameFiguresTickByTick) {
  War a;
  War b;
  FrontLayer first = layer_at(200);
  FrontLayer second = layer_at(200);
  for (u32 t = 0; t < 60; ++t) {
    if (t == 30) {
      a.advance(3);
      b.advance(3);
    }
    run(first, a, 1);
    run(second, b, 1);
    const FrontDrawn da = draw(first, a.m, static_cast<f32>(t) * 0.1f, 0.5f);
    const FrontDrawn db = draw(second, b.m, static_cast<f32>(t) * 0.1f, 0.5f);
    ASSERT_EQ(da.instances.size(), db.instances.size()) << t;
    // No null pointer to memcmp when the list is empty.
    ASSERT_TRUE(da.instances.empty() ||
                std::memcmp(da.instances.data(), db.instances.data(), da.instances.size() * sizeof(render::Instance)) == 0)
        << t;
    ASSERT_EQ(da.lines.size(), db.lines.size()) << t;
  }
  EXPECT_FALSE(first.squads.empty());
}

// The trace watches the fixture war drawn four frames a tick, through a spawn,
// a moving line and the defender's win.
TEST(FrontFrame, TheTraceWatchesTheWarsFigures) {
  War war;
  FrontLayer layer = layer_at(200);
  layer.trace.emplace();
  f32 clock = 0;
  u64 shown = 0;
  for (u32 t = 0; t < 90; ++t) {
    if (t == 30) war.advance(3);
    if (t == 60) {
      war.m.attacks.front().finished = true;
      war.m.events = {sim::events::AttackEnded{.attacker = 1, .target = 2, .survivors = 0}};
    }
    run(layer, war, 1);
    war.m.events.clear();
    for (int k = 1; k <= 4; ++k) {
      clock += 0.025f;
      const f32 alpha = 0.25f * static_cast<f32>(k);
      feed_front_trace(layer, war.m, clock, alpha, 2.0f);
      for (const FrontSquad& q : layer.squads)
        shown += !q.burnt && squad_pose(q, front_frame_now(war.m.tick, alpha), clock, alpha, 2.1f) ? 1 : 0;
    }
  }
  const FrontTrace& trace = *layer.trace;
  EXPECT_EQ(trace.frames, 360u);
  EXPECT_EQ(trace.squad_frames, shown);
  // Every squad fades in where it spawns, walks with the line and fades out as
  // it leaves: nothing jumps, flips, pops or crowds another.
  EXPECT_GT(trace.spawned, 0u);
  EXPECT_EQ(trace.faded_in, trace.spawned);
  EXPECT_TRUE(layer.squads.empty());
  EXPECT_EQ(trace.faded_out, trace.spawned);
  EXPECT_EQ(trace.popped_in + trace.popped_out, 0u) << front_trace_summary(trace);
  EXPECT_EQ(trace.jumps + trace.fading_in + trace.facing_flips + trace.skirmish_shifts + trace.kit_swaps, 0u)
      << front_trace_summary(trace);
  EXPECT_EQ(trace.drawn_into_another, 0u);
  EXPECT_FALSE(trace.speeds.empty());
}


// What realm 1 could strike: structures of realms it is embargoed against, by
// laser anywhere, by its Wanderburg within 60 tiles; nothing without either.
TEST(StrikeTargets, ALaserReachesEveryTargetAWanderburgSixtyTiles) {
  sim::Match m = hand_built_match(FRONTS_W, FRONTS_H, 3);
  const auto put = [&](sim::UnitKind kind, u32 x, u32 z, u16 owner, sim::UnitData data = sim::UnitData::Structure{}) {
    sim::Unit u{.tile = z * FRONTS_W + x, .owner = owner, .alive = true, .kind = kind};
    u.index = static_cast<u32>(m.units.size());
    u.data = std::move(data);
    m.units.push_back(std::move(u));
    return static_cast<u32>(m.units.size() - 1);
  };
  put(sim::UnitKind::City, 100, 80, 2);         // 60 tiles east of the Wanderburg
  put(sim::UnitKind::Factory, 101, 80, 2);      // 61 tiles
  put(sim::UnitKind::Port, 50, 80, 3);          // realm 3: no embargo
  put(sim::UnitKind::Warship, 45, 80, 2);       // no structure
  const u32 dead = put(sim::UnitKind::SamLauncher, 42, 80, 2);
  m.units[dead].alive = false;
  put(sim::UnitKind::LaunchPad, 190, 150, 2);   // far away
  put(sim::UnitKind::Airport, 41, 81, 1);       // its own
  EXPECT_TRUE(strike_targets(m, 1).empty()) << "neither a laser nor a Wanderburg";

  m.diplomacy->blocked_pairs[{2, 1}] = 0;  // realm 2 embargoes realm 1: blocked either way
  const u32 fort = put(sim::UnitKind::Fortress, 40, 80, 1, sim::UnitData::Fortress{.health = 40000});
  EXPECT_EQ(strike_targets(m, 1), (std::vector<u32>{80 * FRONTS_W + 100}));
  EXPECT_TRUE(strike_targets(m, 3).empty());

  m.units[fort].alive = false;
  put(sim::UnitKind::Satellite, 0, 0, 1, sim::UnitData::Satellite{.kind = sim::SatKind::Laser, .x = 5, .y = 5});
  EXPECT_EQ(strike_targets(m, 1), (std::vector<u32>{80 * FRONTS_W + 100, 80 * FRONTS_W + 101, 150 * FRONTS_W + 190}));
}

}  // namespace
}  // namespace wq::view
