// SAM fire at nukes on a staged sky: realm 1's Atom bomb flies west along row 60
// towards realm 2's land, realm 2's SAM launcher stands at (50, 60), realm 3
// looks on. The units are placed directly in the match, the SAM and kill events
// are staged, and the drawn nuke's flight is handed over frame by frame as the
// world instance builder would. The view clock runs in 0.1 s frames.
#include "wq_view/air/intercepts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "wq_render/meshes.h"
#include "wq_render/meshes_high/shared_parts.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::view {
namespace {

using render::Vec3;
using sim::testing::hand_built_match;

constexpr u32 VIEW_INTERCEPTS_W = 200;
constexpr u32 VIEW_INTERCEPTS_H = 160;
constexpr u32 SAM_TILE = 60 * VIEW_INTERCEPTS_W + 50;
constexpr u32 TARGET_TILE = 60 * VIEW_INTERCEPTS_W + 20;
constexpr f32 FRAME = 0.1f;
constexpr f32 GROUND = 2;

const HeightSampler view_intercepts_flat = [](f32, f32) { return GROUND; };

std::array<f32, 3> bytes(f32 r, f32 g, f32 b) { return {r / 255, g / 255, b / 255}; }
const std::array<f32, 3> VIEW_INTERCEPTS_RED = bytes(255, 92, 92), GREEN = bytes(94, 227, 111), VIEW_INTERCEPTS_BLUE = bytes(92, 196, 255);

struct Sky {
  sim::Match m = hand_built_match(VIEW_INTERCEPTS_W, VIEW_INTERCEPTS_H, 3);
  InterceptLayer layer;
  std::optional<u16> viewer;
  std::vector<SplitPoint> splits;
  std::vector<FlightPose> poses;
  f32 t = 10;
  u32 sam = 0;

  Sky() {
    sim::Unit u;
    u.kind = sim::UnitKind::SamLauncher;
    u.owner = 2;
    u.tile = SAM_TILE;
    u.index = 0;
    u.data = sim::UnitData::Structure{};
    m.units.push_back(u);
    m.tile_unit[SAM_TILE] = 1;
    m.tick = 100;
  }
  // A nuke of realm 1 at (x, 60.5), aimed at realm 2's tile; its unit id.
  u32 nuke(f64 x, sim::NukeKind kind = sim::NukeKind::Atom, std::vector<u32> rolled = {0}) {
    sim::Unit u;
    u.kind = sim::UnitKind::Nuke;
    u.owner = 1;
    u.index = static_cast<u32>(m.units.size());
    u.tile = 60 * VIEW_INTERCEPTS_W + static_cast<u32>(x);
    u.data = sim::UnitData::Nuke{.kind = kind, .x = x, .y = 60.5, .target = TARGET_TILE, .target_owner = 2,
                                 .from = 60 * VIEW_INTERCEPTS_W + 190, .rolled = std::move(rolled)};
    m.units.push_back(u);
    return sim::unit_id_of(m, u.index);
  }
  sim::Unit& unit(u32 id) { return m.units[sim::unit_slot_index(m, id).slot]; }
  static sim::Event fired(f64 x, bool hit, sim::NukeKind kind = sim::NukeKind::Atom, u32 ticks = 12) {
    return sim::events::SamFired{.tile = SAM_TILE, .owner = 2, .target_owner = 1, .x = x, .y = 60.5, .hit = hit,
                                 .aim = sim::SamAim::Nuke{kind}, .ticks = ticks};
  }
  void advance(std::vector<sim::Event> events) {
    advance_intercepts(layer, m, events,
                       {.t = t, .tick_length = 0.1f, .viewer = viewer, .splits = splits, .poses = poses, .ground = view_intercepts_flat});
  }
  // The nuke's drawn flight at a progress along its path from (190.5, 60.5) to the target.
  static NukeFlight flight_at(f32 progress) {
    NukeFlight f{.colour = {0.8f, 0.2f, 0.2f, 1}, .progress = progress, .scale = 1.3f, .from = {190.5f, 60.5f},
                 .to = {20.5f, 60.5f}, .from_height = GROUND, .to_height = GROUND, .arc_height = 42.5f, .speed = 1,
                 .mark_colour = {1, 0.36f, 0.36f, 1}, .mark_strength = 1, .kind = 0};
    f.position = flight_path_point(f, progress);
    return f;
  }
  // One frame: a tick, the flight handed over while drawn, then the settle-and-burst step.
  void frame(std::optional<f32> drawn_progress) {
    t += FRAME;
    ++m.tick;
    if (drawn_progress && wants_nuke_flight(layer, 1)) feed_nuke_flight(layer, 1, flight_at(*drawn_progress), t, 0.1f);
    update_intercepts(layer, t, view_intercepts_flat);
  }
};

TEST(InterceptRecords, SamShotsAtNukesMakeTheirRecords) {
  struct Case {
    const char* what;
    sim::NukeKind aim;
    u32 ticks;
    std::vector<u32> rolled;  // the nuke's launchers
    f64 event_x;              // the point shot at
    bool record;
    f32 duration;
  };
  const Case cases[] = {
      {"an Atom bomb", sim::NukeKind::Atom, 12, {0}, 80.25, true, 1.2f},
      {"a Hydrogen bomb", sim::NukeKind::Hydrogen, 3, {0}, 80.25, true, 0.35f},
      {"a shot of 0 ticks", sim::NukeKind::Atom, 0, {0}, 80.25, true, 0.35f},
      {"a MIRV", sim::NukeKind::Mirv, 12, {0}, 80.25, false, 0},
      {"a point beside the nuke", sim::NukeKind::Atom, 12, {0}, 80.250001, false, 0},
      {"a nuke whose last shot came from another launcher", sim::NukeKind::Atom, 12, {0, 7}, 80.25, false, 0},
      {"a nuke nobody fired at", sim::NukeKind::Atom, 12, {}, 80.25, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sky sky;
    const u32 id = sky.nuke(80.25, c.aim, c.rolled);
    sky.advance({sky.fired(c.event_x, true, c.aim, c.ticks)});
    ASSERT_EQ(sky.layer.shots.size(), c.record ? 1u : 0u);
    EXPECT_TRUE(sky.layer.warhead_shots.empty());
    if (!c.record) continue;
    const InterceptShot& s = sky.layer.shots[0];
    EXPECT_EQ(s.nuke, id);
    EXPECT_EQ(s.launch, (Vec3{50.5f, GROUND + 1, 60.5f}));
    EXPECT_FLOAT_EQ(s.reach, 90) << "a level 1 launcher";
    EXPECT_FLOAT_EQ(s.duration, c.duration);
    EXPECT_EQ(s.start, sky.t);
    EXPECT_EQ(s.tick, 100u);
    EXPECT_EQ(s.seed, intercept_seed(100, SAM_TILE, id));
    EXPECT_EQ(s.nuke_kind, static_cast<u8>(c.aim));
    EXPECT_FALSE(s.settled || s.burst || s.flight);
  }
  Sky sky;
  sky.nuke(80.25);
  sky.m.tile_unit[SAM_TILE] = 0;
  sky.advance({sky.fired(80.25, true)});
  EXPECT_TRUE(sky.layer.shots.empty()) << "no launcher on the tile";
  EXPECT_DEATH(sky.advance({sim::events::SamFired{.tile = VIEW_INTERCEPTS_W * VIEW_INTERCEPTS_H, .aim = sim::SamAim::Nuke{}}}), "beyond the map");
}

TEST(InterceptRecords, ColoursAndRelationsFollowTheViewer) {
  struct Case {
    std::optional<u16> viewer;
    std::array<f32, 3> colour;
    u8 relation;
  };
  const Case cases[] = {
      {std::nullopt, VIEW_INTERCEPTS_RED, 2},
      {2, GREEN, 0},  // the SAM's owner and the nuke's target
      {1, VIEW_INTERCEPTS_RED, 1},    // the nuke's owner
      {3, VIEW_INTERCEPTS_RED, 2},
  };
  for (const Case& c : cases) {
    Sky sky;
    sky.viewer = c.viewer;
    sky.nuke(80.25);
    sky.advance({sky.fired(80.25, true)});
    ASSERT_EQ(sky.layer.shots.size(), 1u);
    EXPECT_EQ(sky.layer.shots[0].colour, c.colour) << c.viewer.value_or(0);
    EXPECT_EQ(sky.layer.shots[0].relation, c.relation) << c.viewer.value_or(0);
  }
  Sky sky;
  sky.viewer = 3;
  sky.m.diplomacy->alliances.push_back({.a = 2, .b = 3});
  sky.nuke(80.25);
  sky.advance({sky.fired(80.25, true)});
  EXPECT_EQ(sky.layer.shots[0].colour, VIEW_INTERCEPTS_BLUE) << "a friend of the SAM's owner";
  EXPECT_EQ(sky.layer.shots[0].relation, 0);
}

TEST(InterceptRecords, VolleysAtWarheadsAimAtTheNearestSplit) {
  Sky sky;
  sky.advance({sky.fired(50.5, true, sim::NukeKind::Warhead, 0)});
  ASSERT_EQ(sky.layer.warhead_shots.size(), 1u);
  EXPECT_TRUE(sky.layer.shots.empty());
  const WarheadShot& w = sky.layer.warhead_shots[0];
  EXPECT_EQ(w.launch, (Vec3{50.5f, GROUND + 1, 60.5f}));
  EXPECT_FLOAT_EQ(w.burst_height, 40) << "no split: max(40, ground + 8)";
  EXPECT_EQ(w.seed, intercept_seed(100, SAM_TILE, 2));
  EXPECT_EQ(w.colour, VIEW_INTERCEPTS_RED);

  // Two splits at the same distance: the first is taken; a low one is lifted to ground + 8.
  sky.splits = {{60 * VIEW_INTERCEPTS_W + 40, 30}, {60 * VIEW_INTERCEPTS_W + 60, 90}, {0, 200}};
  sky.advance({sky.fired(50.5, true, sim::NukeKind::Warhead, 0)});
  EXPECT_FLOAT_EQ(sky.layer.warhead_shots[1].burst_height, 21);
  sky.splits = {{60 * VIEW_INTERCEPTS_W + 52, 5}};
  sky.advance({sky.fired(50.5, true, sim::NukeKind::Warhead, 0)});
  EXPECT_FLOAT_EQ(sky.layer.warhead_shots[2].burst_height, GROUND + 8);
}

TEST(InterceptRecords, AFedHitWaitsForItsNukeAndBurstsOnItsPath) {
  Sky sky;
  const u32 id = sky.nuke(80.25);
  ASSERT_EQ(id, 1u);
  sky.advance({sky.fired(80.25, true)});
  // The nuke is drawn for 2 s, 0.06 of its path a second; the shot's 1.2 s run out on the way.
  f32 p = 0.6f;
  sky.frame(p);
  const InterceptShot& s = sky.layer.shots[0];
  EXPECT_NEAR(s.progress_rate, 10.0f / (0.1f * 170), 1e-5f) << "the first estimate from the pace";
  for (u32 i = 0; i < 19; ++i) sky.frame(p += 0.006f);
  EXPECT_NEAR(s.progress_rate, 0.06f, 1e-3f) << "measured, averaged";
  EXPECT_FALSE(s.settled);
  EXPECT_FALSE(s.burst) << "an unconfirmed hit does not burst while its nuke is drawn";
  const std::optional<InterceptCurve> curve = intercept_curve(s, sky.t);
  ASSERT_TRUE(curve);
  EXPECT_EQ(curve->p2, Sky::flight_at(p).position) << "a hit ends on the nuke";
  const InterceptProbe waiting = probe_first_intercept(sky.layer.shots, sky.t);
  EXPECT_EQ(waiting.state, 1u);
  EXPECT_EQ(waiting.head, curve->p2) << "the interceptor waits at the nuke";

  // The nuke is no longer drawn: the record settles in the next frame and bursts.
  sky.frame(std::nullopt);
  ASSERT_TRUE(s.settled);
  EXPECT_FLOAT_EQ(s.settled->time, sky.t);
  EXPECT_FLOAT_EQ(s.settled->progress, p);
  ASSERT_TRUE(s.burst);
  const std::optional<NukeFlight> pose = nuke_flight_pose(s, sky.t);
  ASSERT_TRUE(pose);
  EXPECT_EQ(s.burst->point, pose->position);
  EXPECT_NEAR(pose->position.y, Sky::flight_at(p).position.y, 1e-4f) << "where it was last drawn";
  const Vec3 ahead = flight_path_point(*s.flight, s.progress_rate * 0.05f + p);
  EXPECT_NEAR(s.burst->velocity.x, (ahead.x - pose->position.x) / 0.05f, 1e-3f);
  EXPECT_NEAR(s.burst->velocity.y, (ahead.y - pose->position.y) / 0.05f, 1e-3f);
  EXPECT_FLOAT_EQ(s.burst->ground, GROUND);

  // Once settled the nuke drawn from the record creeps on, at most halfway onward.
  InterceptShot ghost = s;
  ghost.burst.reset();
  EXPECT_GT(nuke_flight_pose(ghost, sky.t + 1)->progress, p);
  EXPECT_LE(nuke_flight_pose(ghost, sky.t + 1000)->progress, p + (1 - p) / 2 + 1e-6f);
}

TEST(InterceptRecords, AMissDriftsAsideAndBurstsWhenItsTimeIsUp) {
  Sky sky;
  sky.nuke(80.25);
  sky.advance({sky.fired(80.25, false, sim::NukeKind::Atom, 5)});
  f32 p = 0.6f;
  const InterceptShot& s = sky.layer.shots[0];
  for (u32 i = 0; i < 4; ++i) sky.frame(p += 0.006f);
  EXPECT_FALSE(s.burst);
  // Its 0.5 s run out while the nuke still flies.
  for (u32 i = 0; i < 2 && !s.burst; ++i) sky.frame(p += 0.006f);
  ASSERT_TRUE(s.burst);
  EXPECT_FALSE(s.settled);
  const Vec3 nuke = Sky::flight_at(p).position;
  const f32 aside = std::abs(s.burst->point.z - nuke.z);
  EXPECT_GE(aside, 3 - 1e-4f);
  EXPECT_LE(aside, 5 + 1e-4f);
  EXPECT_FLOAT_EQ(s.burst->point.y, nuke.y + 2);
  const InterceptCurve c = *intercept_curve(s, sky.t);
  EXPECT_NEAR(s.burst->velocity.x, 2.7f / 0.5f * (c.p2.x - c.p1.x), 1e-3f);
}

TEST(InterceptRecords, KillsConfirmAHitOrBreakTheNukeUpWhereItWasDrawn) {
  Sky sky;
  const u32 id = sky.nuke(80.25);
  sky.advance({sky.fired(80.25, true), sky.fired(80.25, true)});
  ASSERT_EQ(sky.layer.shots.size(), 2u);
  sim::Unit& nuke = sky.unit(id);
  nuke.alive = false;
  auto& data = *nuke.data.get_if<sim::UnitData::Nuke>();
  data.doomed_at = sky.m.tick;
  data.doomed_by = 2;
  const sim::Event killed = sim::events::NukeIntercepted{.owner = 1, .by = 2, .tile = nuke.tile};
  sky.advance({killed});
  EXPECT_EQ(sky.layer.shots[0].confirmed, 1) << "the first waiting hit";
  EXPECT_EQ(sky.layer.shots[1].confirmed, 0);
  EXPECT_EQ(sky.layer.shots.size(), 2u);

  // With no waiting hit: the break-up at the last drawn pose, or nothing without one.
  sky.layer.shots.clear();
  sky.advance({killed});
  EXPECT_TRUE(sky.layer.shots.empty()) << "no pose";
  sky.viewer = 2;
  sky.poses = {{.unit = id + 5, .position = {1, 1, 1}}, {.unit = id, .position = {80.25f, 30, 60.5f}, .yaw = 3, .pitch = -0.2f}};
  sky.advance({killed});
  ASSERT_EQ(sky.layer.shots.size(), 1u);
  const InterceptShot& s = sky.layer.shots[0];
  EXPECT_EQ(s.settled, (InterceptSettled{sky.t, 0}));
  ASSERT_TRUE(s.burst);
  EXPECT_EQ(s.burst->point, (Vec3{80.25f, 30, 60.5f}));
  EXPECT_EQ(s.burst->velocity, Vec3{});
  EXPECT_FLOAT_EQ(s.start, sky.t - 0.35f);
  EXPECT_EQ(s.reach, 0);
  EXPECT_EQ(s.colour, (std::array<f32, 3>{1, 1, 1}));
  EXPECT_EQ(s.hit, 1);
  EXPECT_EQ(s.confirmed, 1);
  EXPECT_EQ(s.relation, 0) << "the viewer is the target";
  ASSERT_TRUE(s.flight);
  EXPECT_EQ(s.flight->to, (std::array<f32, 2>{20.5f, 60.5f}));
  EXPECT_EQ(s.flight->yaw, 3);
  EXPECT_EQ(s.flight->targets_viewer, 1);
  EXPECT_FLOAT_EQ(s.flight->scale, 1.3f);

  // A kill stamped at another tick, by another realm or on another tile is some other nuke's.
  sky.layer.shots.clear();
  sky.advance({sim::events::NukeIntercepted{.owner = 1, .by = 3, .tile = nuke.tile}});
  ++sky.m.tick;
  sky.advance({killed});
  EXPECT_TRUE(sky.layer.shots.empty());
}

TEST(InterceptRecords, RecordsExpireByViewTimeAndByTicks) {
  InterceptShot flying{.start = 0, .tick = 100, .duration = 1};
  InterceptShot missed = flying, hit = flying;
  missed.burst = InterceptBurst{.time = 1.01f};
  hit.burst = InterceptBurst{.time = 1.01f};
  hit.hit = 1;
  struct Case {
    const char* what;
    InterceptShot shot;
    f32 lifetime;
    u32 ticks;  // ceil(80 × lifetime)
  };
  const Case cases[] = {{"not burst", flying, 11, 880}, {"a miss", missed, 2.66f, 213}, {"a hit", hit, 4.01f, 321}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto kept = [&](f32 t, u32 tick, bool time_only) {
      std::vector<InterceptShot> shots{c.shot};
      prune_intercept_shots(shots, t, tick, time_only);
      return shots.size() == 1;
    };
    EXPECT_TRUE(kept(c.lifetime - 0.01f, 100 + c.ticks, false));
    EXPECT_FALSE(kept(c.lifetime + 0.01f, 100, false));
    EXPECT_FALSE(kept(c.lifetime - 0.01f, 101 + c.ticks, false)) << "the match ran far ahead";
    EXPECT_TRUE(kept(c.lifetime - 0.01f, 101 + c.ticks, true)) << "the nuke trace ages by time only";
  }
  std::vector<WarheadShot> volleys{{.start = 0, .tick = 100}, {.start = 1, .tick = 100}};
  prune_warhead_shots(volleys, 2.6f, 308, 2.6f, false);
  ASSERT_EQ(volleys.size(), 1u);
  EXPECT_EQ(volleys[0].start, 1);
  prune_warhead_shots(volleys, 2.6f, 309, 2.6f, false);
  EXPECT_TRUE(volleys.empty());
}

TEST(InterceptRecords, TheProbeSummarisesTheFirstRecord) {
  EXPECT_EQ(probe_first_intercept({}, 3).state, 2u);
  Sky sky;
  sky.nuke(80.25);
  sky.advance({sky.fired(80.25, true)});
  const std::vector<InterceptShot>& shots = sky.layer.shots;
  InterceptProbe r = probe_first_intercept(shots, sky.t);
  EXPECT_EQ(r.state, 0u) << "no flight yet: no curve";
  sky.frame(0.6f);
  r = probe_first_intercept(shots, sky.t);
  EXPECT_EQ(r.state, 1u);
  EXPECT_EQ(r.bomb_shown, 1u);
  EXPECT_EQ(r.measured, 1u);
  EXPECT_NEAR(r.shot_progress, 0.1f / 1.2f, 1e-5f);
  EXPECT_EQ(r.burst_age, sky.t);
  for (u32 i = 0; i < 12; ++i) sky.frame(0.6f);
  sky.frame(std::nullopt);
  r = probe_first_intercept(shots, sky.t);
  EXPECT_EQ(r.burst, 1u);
  EXPECT_EQ(r.burst_age, 0);
  EXPECT_EQ(r.bomb_shown, 1u) << "shown in the frame of its burst";
  EXPECT_EQ(r.measured, 1u);
  EXPECT_NEAR(r.distance, 0, 1e-4f);
  EXPECT_EQ(r.debris_shown, 1u);
  EXPECT_EQ(r.pieces_in_air, 2u);
  EXPECT_FALSE(r.ghost);
  r = probe_first_intercept(shots, sky.t + 5);
  EXPECT_EQ(r.bomb_shown, 0u);
  EXPECT_EQ(r.debris_shown, 0u);
  EXPECT_EQ(r.pieces_in_air, 0u);
}

TEST(InterceptRecords, TheSameStoryTwiceGivesTheSameRecords) {
  auto story = [] {
    Sky sky;
    sky.nuke(80.25);
    sky.advance({sky.fired(80.25, true), sky.fired(80.25, false)});
    f32 p = 0.6f;
    for (u32 i = 0; i < 30; ++i) sky.frame(p += 0.006f);
    for (u32 i = 0; i < 70; ++i) sky.frame(std::nullopt);
    return sky.layer.shots;
  };
  const std::vector<InterceptShot> a = story();
  EXPECT_EQ(a, story());
  ASSERT_EQ(a.size(), 2u);
  EXPECT_TRUE(a[0].burst && a[1].burst);
}

// ---- drawing

constexpr u32 BLAST = 9, NUKE = 8, SMOKE = 17, SOOT = 37, RING = 61, DISC = 60, FLASH = 35;

InterceptPass pass_at(f32 t, u8 effects = 0, u8 trails = 0) {
  return {.ground = view_intercepts_flat, .t = t, .figure_scale = 2, .ring_unit = 0, .effects = effects, .trails = trails};
}
std::vector<render::Instance> drawn(const InterceptShot& s, const InterceptPass& pass) {
  std::vector<render::Instance> out;
  push_intercept_shot(s, out, pass);
  return out;
}
usize count(const std::vector<render::Instance>& out, u32 mesh) {
  return static_cast<usize>(std::count_if(out.begin(), out.end(), [&](const render::Instance& i) { return i.mesh == mesh; }));
}
f32 radius(const render::Instance& ring) { return ring.scale; }

// A hit record of realm 1's bomb, burst at (80, 30, 60) at view time 20.
InterceptShot burst_hit(u8 kind = 0) {
  InterceptShot s{.nuke = 1, .launch = {50.5f, 3, 60.5f}, .reach = 90, .colour = VIEW_INTERCEPTS_RED, .seed = 1234, .start = 18.8f,
                  .duration = 1.2f, .progress_rate = 0.06f, .hit = 1, .confirmed = 1, .nuke_kind = kind};
  s.flight = Sky::flight_at(0.65f);
  s.flight->kind = kind;
  s.settled = InterceptSettled{20, 0.65f};
  s.burst = InterceptBurst{.time = 20, .point = {80, 30, 60}, .velocity = {-18, -2, 0}, .ground = GROUND};
  return s;
}

TEST(InterceptDrawing, ARecordDrawsByItsPhase) {
  InterceptShot launch_only{.launch = {50.5f, 3, 60.5f}, .reach = 90, .colour = GREEN, .start = 10, .duration = 1.2f};
  EXPECT_TRUE(drawn(launch_only, pass_at(9.9f)).empty()) << "a start in the future";
  std::vector<render::Instance> out = drawn(launch_only, pass_at(10.1f));
  ASSERT_EQ(out.size(), 3u) << "no curve: the flash, the launch ring and the reach ring";
  EXPECT_EQ(out[0].mesh, BLAST);
  EXPECT_LT(out[0].colour[3], 0) << "a glow";
  EXPECT_EQ(count(out, RING), 2u);
  EXPECT_FLOAT_EQ(radius(out[2]), 90);
  EXPECT_EQ(out[2].position, (Vec3{50.5f, 2, 60.5f})) << "on the ground under the launcher";
  InterceptShot no_launcher = launch_only;
  no_launcher.reach = 0;
  EXPECT_TRUE(drawn(no_launcher, pass_at(10.1f)).empty());

  // In flight: the head glows at its eased point of the curve; the rich pass adds its body and the smoke.
  InterceptShot flying = launch_only;
  flying.flight = Sky::flight_at(0.6f);
  flying.hit = 1;
  const f32 t = 10.6f;
  const InterceptCurve curve = *intercept_curve(flying, t);
  const Vec3 head = bezier_point(curve, std::pow(0.6f / 1.2f, 1.35f));
  out = drawn(flying, pass_at(t));
  const auto glow = std::find_if(out.begin(), out.end(), [](const render::Instance& i) { return i.colour[3] == -1.6f; });
  ASSERT_NE(glow, out.end());
  EXPECT_NEAR(glow->position.x, head.x, 1e-3f);
  EXPECT_NEAR(glow->position.y, head.y, 1e-3f);
  EXPECT_EQ(count(out, FLASH), 0u);
  EXPECT_EQ(count(out, NUKE), 0u) << "its nuke is drawn by its unit";
  const std::vector<render::Instance> rich = drawn(flying, pass_at(t, 1, 1));
  EXPECT_EQ(count(rich, FLASH), 1u);
  EXPECT_GT(count(rich, SMOKE), 0u);

  // A hit whose nuke is gone and that is not confirmed yet: the record draws the nuke and its target marks.
  flying.settled = InterceptSettled{t, 0.6f};
  out = drawn(flying, pass_at(t + 0.5f));
  ASSERT_EQ(count(out, NUKE), 1u);
  const NukeFlight pose = *nuke_flight_pose(flying, t + 0.5f);
  EXPECT_EQ(std::find_if(out.begin(), out.end(), [](const render::Instance& i) { return i.mesh == NUKE; })->position,
            pose.position);
  EXPECT_GT(count(out, DISC), 0u);
  EXPECT_TRUE(probe_first_intercept(std::vector{flying}, t + 0.5f).ghost);
}

TEST(InterceptDrawing, AirBurstsByKindAndEffects) {
  struct Case {
    const char* what;
    u8 kind, effects;
    f32 tau;
    u32 smoke_mesh;
    usize puffs;
  };
  const Case cases[] = {
      {"plain smoke", 0, 0, 1.4f, BLAST, 2},  {"plain smoke is gone at 1.5 s", 0, 0, 1.5f, BLAST, 0},
      {"rich smoke", 0, 1, 2.4f, SOOT, 5},    {"rich smoke is gone at 2.5 s", 0, 1, 2.5f, SOOT, 0},
      {"nothing from 3 s on", 0, 1, 3.0f, SOOT, 0},
  };
  const Vec3 at{40, 25, 40};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<render::Instance> out;
    push_air_burst(c.kind, 99, 10, at, 1, out, pass_at(10 + c.tau, c.effects));
    EXPECT_EQ(out.size(), c.puffs);
    EXPECT_EQ(count(out, c.smoke_mesh), c.puffs);
  }
  // The ground ring near the end of its growth: 14 tiles for Hydrogen, 10 for the others, times the factor.
  const std::pair<u8, f32> rings[] = {{0, 10}, {1, 14}, {2, 10}, {3, 10}};
  for (const auto& [kind, full] : rings) {
    for (f32 factor : {1.0f, 0.5f}) {
      std::vector<render::Instance> out;
      push_air_burst(kind, 99, 10, at, factor, out, pass_at(10.599f));
      ASSERT_EQ(count(out, RING), 1u);
      const auto ring = std::find_if(out.begin(), out.end(), [](const render::Instance& i) { return i.mesh == RING; });
      EXPECT_NEAR(radius(*ring), full * factor, 1e-3f) << int{kind};
      EXPECT_EQ(ring->position.y, GROUND);
    }
  }
}

TEST(InterceptDrawing, AShotDownNukeBreaksUpFallsAndSparesItsTarget) {
  const InterceptShot s = burst_hit();
  const std::array<DebrisPiece, 6> pieces = debris_pieces(*s.burst, s.seed);
  const f32 fall = std::min(pieces[0].fall_time, pieces[1].fall_time), last = std::max(pieces[0].fall_time, pieces[1].fall_time);
  EXPECT_EQ(count(drawn(s, pass_at(20.1f)), NUKE), 2u) << "both halves";
  EXPECT_EQ(count(drawn(s, pass_at(20 + fall + 0.01f)), NUKE), pieces[0].fall_time == pieces[1].fall_time ? 0u : 1u);
  EXPECT_EQ(count(drawn(s, pass_at(20 + last + 0.01f)), NUKE), 0u);
  auto puff_at = [&](f32 t, const DebrisPiece& piece) {
    const std::vector<render::Instance> out = drawn(s, pass_at(t));
    return std::any_of(out.begin(), out.end(), [&](const render::Instance& i) {
      return i.mesh == RING && i.colour[0] == 0.62f && i.position == piece.at(piece.fall_time);
    });
  };
  EXPECT_TRUE(puff_at(20 + pieces[0].fall_time + 0.39f, pieces[0])) << "the landing puff";
  EXPECT_FALSE(puff_at(20 + pieces[0].fall_time + 0.41f, pieces[0]));

  // The spared blast ring at the target grows to the outer zone of the kind.
  const std::pair<u8, f32> zones[] = {{0, 30}, {1, 100}, {2, 300}, {3, 18}};
  for (const auto& [kind, outer] : zones) {
    const std::vector<render::Instance> out = drawn(burst_hit(kind), pass_at(20.4999f));
    const auto spared = std::find_if(out.begin(), out.end(), [](const render::Instance& i) {
      return i.mesh == RING && i.colour[0] == 0.95f;
    });
    ASSERT_NE(spared, out.end()) << int{kind};
    EXPECT_NEAR(radius(*spared), outer, 1e-3f * outer);
    EXPECT_EQ(spared->position, (Vec3{20.5f, GROUND + 0.15f, 60.5f}));
  }
}

TEST(InterceptDrawing, DebrisFallsToTheGroundAtItsFallTime) {
  struct Case {
    const char* what;
    InterceptBurst burst;
  };
  const Case cases[] = {
      {"high over the ground", {.point = {80, 30, 60}, .velocity = {-18, -2, 0}, .ground = GROUND}},
      {"straight up", {.point = {80, 30, 60}, .velocity = {0, 40, 0}, .ground = GROUND}},
      {"already below the ground", {.point = {80, -30, 60}, .velocity = {0, 0, 0}, .ground = GROUND}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::array<DebrisPiece, 6> pieces = debris_pieces(c.burst, 4321);
    for (const DebrisPiece& p : pieces) {
      EXPECT_EQ(p.start, c.burst.point);
      EXPECT_GE(p.fall_time, 0.6f);
      EXPECT_EQ(p.at(-1), p.start);
      EXPECT_EQ(p.at(p.fall_time + 5), p.at(p.fall_time));
      if (p.gravity != 9.8f) {
        EXPECT_NEAR(p.at(p.fall_time).y, GROUND, 1e-3f);
      }
    }
  }
  const std::array<DebrisPiece, 6> pushed = debris_pieces(cases[0].burst, 4321);
  EXPECT_NE(pushed[0].velocity, pushed[1].velocity) << "pushed apart across the burst";
  // Below the ground the gravity rule gives up: the pieces fall at 9.8 for at least 0.6 s.
  const DebrisPiece low = debris_pieces(cases[2].burst, 4321)[0];
  EXPECT_EQ(low.gravity, 9.8f);
  EXPECT_NEAR(low.fall_time, 8.0f / 9.8f, 1e-5f);
}

TEST(InterceptDrawing, AMissFliesOnAndDestroysItself) {
  InterceptShot s = burst_hit();
  s.hit = 0;
  s.settled.reset();
  std::vector<render::Instance> out = drawn(s, pass_at(20.1f));
  const auto head = std::find_if(out.begin(), out.end(), [](const render::Instance& i) { return i.colour[3] == -1.6f; });
  ASSERT_NE(head, out.end());
  EXPECT_NEAR(head->position.x, 80 - 1.8f, 1e-4f);
  out = drawn(s, pass_at(20.3f));
  EXPECT_EQ(count(out, NUKE), 0u);
  EXPECT_EQ(std::count_if(out.begin(), out.end(), [](const render::Instance& i) { return i.colour[3] == -0.8f; }), 1)
      << "the self-destruct flash";
  EXPECT_EQ(count(drawn(s, pass_at(20.3f, 1)), SOOT), 1u);
  EXPECT_EQ(count(drawn(s, pass_at(21.1f, 1)), SOOT), 0u);
}

TEST(InterceptDrawing, VolleysAtWarheadsFireThreeFragmentsThatBurstSmall) {
  const WarheadShot w{.launch = {50.5f, 3, 60.5f}, .colour = VIEW_INTERCEPTS_RED, .seed = 777, .start = 10, .burst_height = 40};
  auto at = [&](f32 t) {
    std::vector<render::Instance> out;
    push_warhead_shot(w, out, pass_at(t));
    return out;
  };
  EXPECT_TRUE(at(9.9f).empty());
  auto heads = [](const std::vector<render::Instance>& out) {
    return std::count_if(out.begin(), out.end(), [](const render::Instance& i) { return i.colour[3] == -1.4f; });
  };
  EXPECT_EQ(heads(at(10.1f)), 2) << "the third leaves at 0.16 s";
  EXPECT_EQ(heads(at(10.3f)), 3);
  const std::vector<render::Instance> late = at(10.75f);
  EXPECT_EQ(heads(late), 0);
  EXPECT_EQ(count(late, DISC), 1u) << "the zone";
  // Each fragment bursts at half size, at the burst height within 20 tiles of the launcher.
  usize bursts = 0;
  for (const render::Instance& i : late) {
    if (i.mesh != BLAST || i.colour[0] != 1 || i.colour[1] != 0.55f) continue;
    ++bursts;
    EXPECT_EQ(i.position.y, 40);
    EXPECT_LE(std::abs(i.position.x - 50.5f), 20);
    EXPECT_LT(i.scale, (2 + 1.5f) * 2 * 0.5f + 1e-4f);
  }
  EXPECT_EQ(bursts, 3u);
  EXPECT_TRUE(at(12.6f).empty());
}

TEST(InterceptDrawing, AStagedInterceptionPlaysWithoutAMatch) {
  StagedIntercept st{.launch = {50.5f, 3, 60.5f}, .reach = 90, .colour = GREEN, .seed = 5, .start = 10,
                     .duration = 1, .hit = true, .flight = Sky::flight_at(0.6f), .progress_rate = 0.05f};
  const InterceptShot before = staged_intercept_shot(st, 10.5f, view_intercepts_flat);
  EXPECT_FALSE(before.burst || before.settled);
  EXPECT_NEAR(before.flight->progress, 0.575f, 1e-6f);
  EXPECT_EQ(before.flight->position, flight_path_point(*before.flight, before.flight->progress));
  const InterceptShot after = staged_intercept_shot(st, 11.5f, view_intercepts_flat);
  ASSERT_TRUE(after.burst && after.settled);
  EXPECT_EQ(after.burst->time, 11);
  EXPECT_EQ(after.settled->progress, 0.6f);
  EXPECT_EQ(after.burst->point, st.flight.position);
  st.hit = false;
  EXPECT_FALSE(staged_intercept_shot(st, 11.5f, view_intercepts_flat).settled);
  std::vector<render::Instance> a, b;
  push_staged_intercept(st, 11.5f, a, pass_at(11.5f, 1, 1));
  push_staged_intercept(st, 11.5f, b, pass_at(11.5f, 1, 1));
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(render::Instance)), 0);
}

}  // namespace
}  // namespace wq::view
