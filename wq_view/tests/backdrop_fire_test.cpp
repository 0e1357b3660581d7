// The tanks' fire in the backdrop's war: the cone, the missed turn, kills
// apart in time and never on fresh arrivals, the calm, the unclaimed land, and
// the staged hit with its warning and its log line.
#include "wq_view/backdrop/fire.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wq_base/log.h"
#include "wq_base/testing/log_capture.h"
#include "wq_view/backdrop/attacks.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

// A fight without units yet: realm 1 west of column 20 attacking realm 2 (or
// unclaimed land) east of it, the world at 10 s.
BackdropWorld fight(u16 defender = 2) {
  BackdropWorld w = test::blank_world(40, 20, LAND);
  test::give(w, 0, 0, 20, 20, 1);
  if (defender != 0) test::give(w, 20, 0, 40, 20, defender);
  EXPECT_TRUE(launch_attack(w, 1, defender, {1, {20, 10}, 100}, AttackKind::Bot));
  test::quiet_war(w);
  w.tick = 80;
  return w;
}

FrontUnit soldier(u32 id, u16 realm, UnitRole role, Point pos, f32 heading, u32 fire_key = 1) {
  FrontUnit u;
  u.id = id;
  u.realm = realm;
  u.role = static_cast<u8>(role);
  u.pos = u.prev_pos = u.goal = pos;
  u.heading = heading;
  u.fire_key = fire_key;
  u.arrived_at = -100;
  u.active_from = -100;
  u.next_fire = 10.0f;
  return u;
}

// A fire key whose first shot's kill draw lies below (or not below) 0.2.
u32 key_for(bool kills) {
  for (u32 k = 1;; ++k)
    if ((jitter(k ^ TAG_HIT) < 0.2f) == kills) return k;
}

// Steps fire alone through `steps` ticks; the tracers that killed.
std::vector<Tracer> fire_for(BackdropWorld& w, int steps) {
  std::vector<Tracer> kills;
  for (int i = 0; i < steps; ++i) {
    w.tick += 1;
    StepFire f = fire_units(w);
    for (const Tracer& t : f.tracers)
      if (t.kill) kills.push_back(t);
    upkeep_effects(w, std::move(f));
  }
  return kills;
}

TEST(BackdropFire, TheCone) {
  const FrontUnit s = soldier(1, 1, UnitRole::Tank, {0, 0}, 0);
  const struct {
    Point at;
    bool in;
  } cases[] = {{{10, 0}, true}, {{16, 0}, true}, {{16.1f, 0}, false}, {{5, 8.6f}, true},
               {{5, 8.7f}, false}, {{-5, 0}, false}, {{0.00005f, 0}, false}};
  for (const auto& c : cases) EXPECT_EQ(in_cone(s, soldier(2, 2, UnitRole::Squad, c.at, 0)), c.in) << c.at.x << "," << c.at.y;
}

TEST(BackdropFire, NoBurstAfterAMissedTurn) {
  BackdropWorld w = fight();
  FrontUnit tank = soldier(1, 1, UnitRole::Tank, {18, 10}, 0);
  tank.next_fire = -50;  // its turn long gone while it waited
  w.attacks[0].units = {tank, soldier(2, 2, UnitRole::Squad, {23, 10}, 3.14f)};
  w.tick += 1;
  const StepFire f = fire_units(w);
  EXPECT_LE(f.tracers.size(), 1u);
  const FrontUnit& after = w.attacks[0].units[0];
  EXPECT_LE(after.next_fire, w.now() + 1.25f + 2.875f);
  if (f.tracers.empty()) {
    EXPECT_LE(after.next_fire, w.now() + 1.25f);
  }
}

TEST(BackdropFire, KillsApartAndNeverOnFreshArrivals) {
  BackdropWorld w = fight();
  std::vector<FrontUnit> units;
  for (u32 i = 0; i < 3; ++i) units.push_back(soldier(1 + i, 1, UnitRole::Tank, {17.5f, 8.0f + 2.0f * i}, 0, 7 + i));
  for (u32 i = 0; i < 12; ++i) {
    FrontUnit s = soldier(10 + i, 2, UnitRole::Squad, {22.5f + (i % 3), 6.0f + i * 0.8f}, 3.14f);
    s.arrived_at = w.now() + 2.0f;  // landed: no kill before 3 s after this
    units.push_back(s);
  }
  w.attacks[0].units = units;
  const std::vector<Tracer> kills = fire_for(w, 200);
  ASSERT_GE(kills.size(), 3u);
  for (usize i = 1; i < kills.size(); ++i) EXPECT_GE(kills[i].at - kills[i - 1].at, 4.0f - 1e-4f);
  EXPECT_GE(kills[0].at, 10.0f + 2.0f + 3.0f);
  EXPECT_EQ(w.attacks[0].last_kill, kills.back().at);
  // Each kill left a wreck, 0.15 s after the shot, for 6 s.
  for (const Wreck& wr : w.wrecks) {
    EXPECT_EQ(wr.unit.vel, (Point{0, 0}));
    EXPECT_GT(wr.died_at, w.now() - 6.0f);
  }
}

TEST(BackdropFire, CalmAndUnclaimedLandKillNothing) {
  BackdropWorld calm = fight();
  calm.calm = true;
  calm.attacks[0].units = {soldier(1, 1, UnitRole::Tank, {18, 10}, 0, key_for(true)),
                           soldier(2, 2, UnitRole::Squad, {22, 10}, 3.14f)};
  EXPECT_TRUE(fire_for(calm, 100).empty());
  EXPECT_GT(calm.attacks[0].units[0].shots, 0u) << "it fires all the same";

  BackdropWorld open = fight(0);
  open.attacks[0].units = {soldier(1, 1, UnitRole::Tank, {18, 10}, 0.5f, key_for(true))};
  open.attacks[0].units[0].next_fire = 10.25f;
  open.tick += 1;
  const StepFire f = fire_units(open);
  ASSERT_EQ(f.tracers.size(), 1u);
  EXPECT_FALSE(f.tracers[0].kill);
  EXPECT_NEAR(f.tracers[0].to.x, 18 + 6 * std::cos(0.5f), 1e-4f);
  EXPECT_NEAR(f.tracers[0].to.y, 10 + 6 * std::sin(0.5f), 1e-4f);
}

TEST(BackdropFire, TheStagedHit) {
  log::set_filter(log::Filter::defaults());
  // "A tank is hit" with only squads in reach falls on a squad, even in calm.
  BackdropWorld w = fight();
  w.calm = true;
  w.input = {1, {19, 10}, 60};
  w.attacks[0].units = {soldier(1, 1, UnitRole::Tank, {18, 10}, 0, key_for(false)),
                        soldier(2, 2, UnitRole::Squad, {22, 10}, 3.14f), soldier(3, 2, UnitRole::Squad, {25, 11}, 3.14f)};
  w.tick += 1;
  w.stage.hit_kind = 1;
  w.stage.hit_at = w.now() + 0.1f;
  {
    test_support::LogCapture log;
    const StepFire f = fire_units(w);
    ASSERT_EQ(f.tracers.size(), 1u);
    EXPECT_TRUE(f.tracers[0].kill);
    EXPECT_FLOAT_EQ(f.tracers[0].at, w.stage.hit_at - 0.15f);
    ASSERT_EQ(f.wrecks.size(), 1u);
    EXPECT_EQ(f.wrecks[0].unit.id, 2u);
    EXPECT_FLOAT_EQ(f.wrecks[0].died_at, w.stage.hit_at);
    EXPECT_EQ(w.stage.hit_kind, 2);
    EXPECT_NE(log.text().find("INFO  wq_app::backdrop_world] backdrop: staged hit at 10.15 s on push 1: tank 1 at (18.00, "
                              "10.00) on (22.00, 10.00), the camera at (19.00, 10.00)"),
              std::string::npos)
        << log.text();
  }
  // No tank with a target: the warning comes once a second has passed after hit_at.
  BackdropWorld none = fight();
  none.attacks[0].units = {soldier(2, 2, UnitRole::Squad, {22, 10}, 3.14f)};
  none.stage.hit_kind = 0;
  none.stage.hit_at = none.now() + 0.05f;
  test_support::LogCapture log;
  fire_for(none, 5);
  EXPECT_EQ(none.stage.hit_kind, 0) << "0.95 s past its second";
  EXPECT_EQ(log.text(), "");
  fire_for(none, 1);
  EXPECT_EQ(none.stage.hit_kind, 2);
  EXPECT_NE(log.text().find("WARN  wq_app::backdrop_world] backdrop: no tank in reach of a squad for the staged hit"),
            std::string::npos)
      << log.text();
}

TEST(BackdropFire, TheStagedShotIsLoggedWhenItsTargetIsGone) {
  log::set_filter(log::Filter::defaults());
  // Tank 5 is nearest to squad 20 and staged to hit it; tank 4, first in the
  // list, kills squad 20 first, so tank 5 fires at squad 21 and misses.
  BackdropWorld w = fight();
  w.attacks[0].units = {soldier(4, 1, UnitRole::Tank, {17, 10}, 0, key_for(true)),
                        soldier(5, 1, UnitRole::Tank, {19, 11}, 0, key_for(false)),
                        soldier(20, 2, UnitRole::Squad, {22, 10}, 3.14f), soldier(21, 2, UnitRole::Squad, {23, 12}, 3.14f)};
  w.attacks[0].units[0].next_fire = 10.25f;
  w.tick += 1;
  w.stage.hit_kind = 0;
  w.stage.hit_at = w.now() + 0.1f;
  test_support::LogCapture log;
  const StepFire f = fire_units(w);
  ASSERT_EQ(f.tracers.size(), 2u);
  EXPECT_TRUE(f.tracers[0].kill);
  EXPECT_EQ(f.tracers[1].shooter, 5u);
  EXPECT_FALSE(f.tracers[1].kill);
  EXPECT_NE(log.text().find("tank 5 at (19.00, 11.00) on (23.00, 12.00)"), std::string::npos) << log.text();
  EXPECT_EQ(w.stage.hit_kind, 2);
}

}  // namespace
}  // namespace wq::view::backdrop
