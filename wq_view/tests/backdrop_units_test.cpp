// The backdrop's unit motion and formation geometry, and the upkeep of its
// boats and fallout marks.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "wq_view/backdrop/boats.h"
#include "wq_view/backdrop/units.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

constexpr f32 HALF_TURN = std::numbers::pi_v<f32>;

FrontUnit unit_at(Point pos, UnitRole role, f32 heading = 0) {
  FrontUnit u;
  u.pos = pos;
  u.goal = pos;
  u.heading = heading;
  u.role = static_cast<u8>(role);
  return u;
}

f32 speed_of(const FrontUnit& u) { return std::hypot(u.vel.x, u.vel.y); }

TEST(BackdropDrive, TurningSpeedingAndBraking) {
  // At its goal and still: it stays, and the start of the tick is kept.
  FrontUnit idle = unit_at({4, 5}, UnitRole::Tank, 1.0f);
  idle.prev_pos = {9, 9};
  idle.prev_heading = -2;
  EXPECT_FALSE(drive(idle, 1.0f));
  EXPECT_EQ(idle.pos, (Point{4, 5}));
  EXPECT_EQ(idle.prev_pos, (Point{4, 5}));
  EXPECT_EQ(idle.prev_heading, 1.0f);

  // A tank ten tiles from its goal, facing away: 0.44 rad of turn, a third of
  // its speed, and the change of velocity capped at 0.84 tiles/s.
  FrontUnit tank = unit_at({0, 0}, UnitRole::Tank, HALF_TURN);
  tank.goal = {10, 0};
  EXPECT_TRUE(drive(tank, 0.0f));
  EXPECT_NEAR(tank.heading, HALF_TURN - 0.44f, 1e-5f);
  EXPECT_NEAR(speed_of(tank), 0.84f, 1e-5f);
  EXPECT_NEAR(tank.pos.x, 0.168f, 1e-5f);

  // A squad turns 0.7 rad a tick toward its wanted heading and reaches 2 rad in the third.
  FrontUnit squad = unit_at({0, 0}, UnitRole::Squad, 0.0f);
  const f32 turns[] = {0.7f, 1.4f, 2.0f};
  for (f32 want : turns) {
    drive(squad, 2.0f);
    EXPECT_NEAR(squad.heading, want, 1e-5f);
  }

  // Across ±π the short way: from 3.0 to −3.0 is a turn of +0.283.
  FrontUnit across = unit_at({0, 0}, UnitRole::Squad, 3.0f);
  drive(across, -3.0f);
  EXPECT_NEAR(across.heading, -3.0f, 1e-5f);
  EXPECT_NEAR(wrap_angle(across.heading - 3.0f), 2 * HALF_TURN - 6.0f, 1e-5f);

  // 0.1 tile from the goal the wanted velocity is zero.
  FrontUnit near = unit_at({0, 0}, UnitRole::Squad);
  near.goal = {0.1f, 0};
  near.vel = {1.0f, 0};
  EXPECT_FALSE(drive(near, 0.0f));
  EXPECT_EQ(near.vel, (Point{0, 0}));
  EXPECT_EQ(near.pos, (Point{0, 0}));
}

TEST(BackdropDrive, NoUnitPassesItsTopSpeed) {
  const std::pair<UnitRole, f32> roles[] = {{UnitRole::Squad, 2.8f}, {UnitRole::Tank, 4.2f}, {UnitRole::Artillery, 2.2f}};
  for (const auto& [role, top] : roles) {
    FrontUnit u = unit_at({0, 0}, role, 2.0f);
    u.goal = {60, 25};
    f32 fastest = 0;
    for (int tick = 0; tick < 60; ++tick) {
      drive(u, 0.3f);
      fastest = std::max(fastest, speed_of(u));
      ASSERT_LE(speed_of(u), top + 1e-5f) << static_cast<int>(role) << " tick " << tick;
    }
    EXPECT_GT(fastest, top * 0.99f) << "it reaches its top speed on a long way";
  }
}

TEST(BackdropUnits, LeavingAndFormation) {
  FrontUnit a = unit_at({10, 10}, UnitRole::Squad);
  a.push_dir = {1, 0};
  a.realm = 1;
  a.rejoin_at = 5;
  FrontUnit d = a;
  d.realm = 2;
  const LeavingUnit la = leave(a, 1, 3.5f), ld = leave(d, 1, 3.5f);
  EXPECT_EQ(la.unit.goal, (Point{7, 10}));
  EXPECT_EQ(ld.unit.goal, (Point{13, 10}));
  EXPECT_EQ(la.unit.rejoin_at, 0.0f);
  EXPECT_EQ(la.left_at, 3.5f);

  BackdropWorld w = test::blank_world(30, 30, LAND);
  test::give(w, 0, 0, 30, 30, 1);
  const std::vector<Point> fan = formation_points({10.5f, 10.5f}, {1, 0}, {0, 1}, 4, 0, 4, 1, 2, w);
  ASSERT_EQ(fan.size(), 4u);
  const f32 across[] = {-2.4f, -0.8f, 0.8f, 2.4f};
  for (u32 i = 0; i < 4; ++i) {
    EXPECT_NEAR(fan[i].y - 10.5f, across[i], 1e-5f) << i;
    EXPECT_NEAR(fan[i].x - 10.5f, 2.0f + 0.6f * static_cast<f32>(i), 1e-5f) << i;
  }
  // A sub-range keeps the indices of the whole fan.
  const std::vector<Point> tail = formation_points({10.5f, 10.5f}, {1, 0}, {0, 1}, 4, 2, 4, 1, 2, w);
  EXPECT_EQ(tail, (std::vector<Point>{fan[2], fan[3]}));
  // Off the realms' land: the nearest tile of theirs within three, else the base.
  BackdropWorld strip = test::blank_world(30, 30, LAND);
  test::give(strip, 14, 0, 15, 30, 2);
  const std::vector<Point> snapped = formation_points({10.5f, 10.5f}, {1, 0}, {0, 1}, 1, 0, 1, 1, 2, strip);
  // (12.5, 10.5) is off their land; the rim of radius 2 around (12, 10) meets
  // realm 2's column first in its top row.
  EXPECT_EQ(snapped[0], (Point{14.5f, 8.5f}));
  const std::vector<Point> lost = formation_points({3.5f, 3.5f}, {1, 0}, {0, 1}, 1, 0, 1, 3, 4, strip);
  EXPECT_EQ(lost[0], (Point{3.5f, 3.5f}));
}

TEST(BackdropUnits, SmoothLineIsAWindowOfFive) {
  const std::vector<FrontSample> one{{3, 4, 7, 11}};
  EXPECT_EQ(smooth_line(one), one);
  const std::vector<FrontSample> three{{0, 0, 1, 1}, {3, 6, 2, 2}, {6, 3, 3, 3}};
  for (const FrontSample& s : smooth_line(three)) {
    EXPECT_FLOAT_EQ(s.x, 3.0f);
    EXPECT_FLOAT_EQ(s.y, 3.0f);
  }
  EXPECT_EQ(smooth_line(three)[2].tile, 3u);
  std::vector<FrontSample> seven;
  for (u32 i = 0; i < 7; ++i) seven.push_back({static_cast<f32>(i * i), 0, static_cast<f32>(i), i});
  const std::vector<FrontSample> s = smooth_line(seven);
  EXPECT_FLOAT_EQ(s[0].x, (0 + 1 + 4) / 3.0f);
  EXPECT_FLOAT_EQ(s[3].x, (1 + 4 + 9 + 16 + 25) / 5.0f);
  EXPECT_FLOAT_EQ(s[6].x, (16 + 25 + 36) / 3.0f);
  EXPECT_EQ(s[3].lateral, 3.0f);
}

SeaRoute straight_crossing(f32 length, u32 end_tile, u16 from) {
  SeaRoute r;
  r.points = {{0, 0}, {length, 0}};
  r.lengths = {0, length};
  r.end_tile = end_tile;
  r.from = from;
  return r;
}

TEST(BackdropBoats, ArrivalsBecomeLandingOrders) {
  const std::vector<SeaRoute> crossings{straight_crossing(30, 77, 2), SeaRoute{}, straight_crossing(12, 5, 3)};
  std::vector<Boat> boats{{0, 10.5f, 0.0f}};
  std::vector<LandingOrder> out;
  advance_boats(boats, crossings, 8.0f, out);
  EXPECT_TRUE(out.empty()) << "10.5 + 8.0 × 2.4 = 29.7 < 30";
  advance_boats(boats, crossings, 8.2f, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_TRUE(boats.empty());
  EXPECT_NEAR(out[0].at, 8.125f, 1e-4f);
  EXPECT_EQ(out[0].point, (Point{30, 0}));
  EXPECT_EQ(out[0].tile, 77u);
  EXPECT_EQ(out[0].realm, 2);
  EXPECT_EQ(out[0].heading, 0.0f);

  // A crossing without lengths lands at its start time; two arrivals keep
  // the boats' order, and a boat still under way keeps its place.
  boats = {{2, 11.0f, 1.0f}, {0, 0.0f, 0.0f}, {1, 0.0f, 3.0f}, {2, 0.0f, 4.0f}};
  out.clear();
  advance_boats(boats, crossings, 2.8f, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].realm, 3);
  EXPECT_NEAR(out[0].at, 1.0f + 1.0f / 2.4f, 1e-5f);
  out.clear();
  advance_boats(boats, crossings, 3.0f, out);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].at, 3.0f) << "the crossing without lengths";
  EXPECT_EQ(boats, (std::vector<Boat>{{0, 0.0f, 0.0f}, {2, 0.0f, 4.0f}}));
  out.clear();
  advance_boats(boats, crossings, 14.0f, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].realm, 2);
  EXPECT_EQ(out[1].realm, 3);
}

TEST(BackdropFallout, QuartersThenTheClearing) {
  std::vector<u32> marks(4, 0x00050080u);  // a stamp and a crater bit, kept throughout
  std::vector<Fallout> fallout{{1, 100, 200}};
  auto age_at = [&](u32 tick) {
    std::vector<MarkUpdate> out;
    decay_fallout(fallout, marks, tick, out);
    for (const MarkUpdate& u : out) marks[u.tile] = u.word;
    return out.size();
  };
  const std::pair<u32, u32> quarters[] = {{100, 0}, {124, 0}, {125, 1}, {149, 1}, {150, 2}, {175, 3}, {199, 3}};
  for (const auto& [tick, q] : quarters) {
    age_at(tick);
    EXPECT_EQ(marks[1], 0x00050080u | 1u | (q << 5)) << "tick " << tick;
  }
  EXPECT_EQ(age_at(199), 0u) << "no change of quarter, no update";
  EXPECT_EQ(age_at(200), 1u);
  EXPECT_EQ(marks[1], 0x00050080u);
  EXPECT_TRUE(fallout.empty());

  // A mark already past its end clears its tile even while another runs there;
  // the running one sets the bits again at the next call.
  fallout = {{2, 0, 10}, {2, 5, 100}};
  marks[2] = 0x00050080u | 1u | (2u << 5);
  std::vector<MarkUpdate> out;
  decay_fallout(fallout, marks, 20, out);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].word, 0x00050080u);
  EXPECT_EQ(out[1].word, 0x00050080u | 1u) << "computed from the word before the call";
  for (const MarkUpdate& u : out) marks[u.tile] = u.word;
  EXPECT_EQ(fallout.size(), 1u);
}

}  // namespace
}  // namespace wq::view::backdrop
