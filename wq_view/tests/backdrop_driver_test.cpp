// The backdrop's driver with an injected builder and thread: the scene slot's
// states and their log lines, page turns with their seeds, the clamped frame;
// the pacing's rows, heat and step-downs, the stats line.
#include "wq_view/backdrop/driver.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <future>
#include <stdexcept>
#include <thread>

#include "wq_base/log.h"
#include "wq_base/testing/log_capture.h"
#include "wq_view/backdrop/overlay.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/render_frame.h"
#include "wq_view/tests/backdrop_fixtures.h"

namespace wq::view::backdrop {
namespace {

using std::chrono::milliseconds;

// A small world standing in for a built scene.
BackdropWorld stand_in(u64 scene, u32 seed) {
  BackdropWorld w = test::blank_world(300, 220, LAND);
  test::give(w, 0, 0, 150, 220, 1);
  test::give(w, 150, 0, 300, 220, 2);
  test::quiet_war(w);
  w.scene = scene;
  w.seed = seed;
  return w;
}

struct Rig {
  std::vector<std::pair<u64, u32>> builds;  // what was asked for
  bool no_thread = false;
  std::function<Result<BuiltScene>(u64, u32)> build = [](u64 scene, u32 seed) {
    return Result<BuiltScene>(BuiltScene{stand_in(scene, seed), 0});
  };
  std::vector<std::function<void()>> parked;  // jobs not run yet
  bool run_at_once = true;

  Backdrop make(std::optional<u64> scene, std::optional<u32> seed, game::BackdropMode mode = game::BackdropMode::Live) {
    Backdrop b = backdrop_new("/nowhere", mode, scene, seed);
    b.spawner = [this](std::function<void()> job) -> Result<void> {
      if (no_thread) return fail("no more threads");
      if (run_at_once) job();
      else parked.push_back(std::move(job));
      return {};
    };
    b.builder = [this](const std::filesystem::path&, u64 asked_scene, u32 asked_seed, game::BackdropMode) {
      builds.emplace_back(asked_scene, asked_seed);
      return build(asked_scene, asked_seed);
    };
    return b;
  }
};

BackdropInputs home_page(u8 machine = 0) {
  BackdropInputs in;
  in.machine = machine;
  in.wake_flag = 1;
  return in;
}

TEST(BackdropDriver, SlotStatesAndTheirLines) {
  log::set_filter(log::Filter::defaults());
  Rig rig;
  Backdrop b = rig.make(0, 7);
  EXPECT_EQ(b.state, SceneState::NotStarted);
  // A match in the window starts nothing.
  BackdropInputs match = home_page();
  match.visibility = 2;
  backdrop_update(b, match, 0.016f);
  EXPECT_EQ(b.state, SceneState::NotStarted);
  EXPECT_TRUE(rig.builds.empty());
  test_support::LogCapture log;
  backdrop_update(b, home_page(), 0.016f);
  EXPECT_EQ(b.state, SceneState::Building);
  EXPECT_EQ(rig.builds, (std::vector<std::pair<u64, u32>>{{0, 7}}));
  backdrop_update(b, home_page(), 0.016f);
  EXPECT_EQ(b.state, SceneState::Ready);
  EXPECT_NE(log.text().find("INFO  wq_app::backdrop] backdrop: THE GULF OF CORINTH built in "), std::string::npos);
  EXPECT_NE(log.text().find(" ms (seed 7, Live)"), std::string::npos);
  EXPECT_GE(b.life_limit, 300.0f);
  EXPECT_LT(b.life_limit, 420.0f);

  const struct {
    const char* name;
    bool no_thread;
    std::function<Result<BuiltScene>(u64, u32)> build;
    const char* line;
  } failures[] = {
      {"no thread", true, nullptr, "backdrop: no thread to build it on (no more threads); the menus' own ground instead"},
      {"a build that throws", false, [](u64, u32) -> Result<BuiltScene> { throw std::runtime_error("boom"); },
       "backdrop: its thread failed; the menus' own ground instead"},
      {"a build error", false,
       [](u64, u32) -> Result<BuiltScene> { return tl::unexpected(Error("no grid").context("reading greece")); },
       "backdrop: not built (reading greece: no grid); the menus' own ground instead"},
  };
  for (const auto& f : failures) {
    Rig r;
    r.no_thread = f.no_thread;
    if (f.build) r.build = f.build;
    Backdrop fb = r.make(std::nullopt, 3);
    log.clear();
    for (int i = 0; i < 3; ++i) backdrop_update(fb, home_page(), 0.016f);
    EXPECT_EQ(fb.state, SceneState::OwnGround) << f.name;
    EXPECT_NE(log.text().find(std::string("WARN  wq_app::backdrop] ") + f.line), std::string::npos) << log.text();
  }
}

// The window's end waits for a build still at work on its own thread, so that
// the build never outlives what the process's end frees.
TEST(BackdropDriver, TheWindowsEndWaitsForABuildOnItsThread) {
  std::promise<void> release;
  const std::shared_future<void> go = release.get_future().share();
  std::atomic<bool> built{false};
  Backdrop b = backdrop_new("/nowhere", game::BackdropMode::Live, 0, 7);  // the named thread
  b.builder = [go, &built](const std::filesystem::path&, u64 scene, u32 seed, game::BackdropMode) {
    go.wait();
    built = true;
    return Result<BuiltScene>(BuiltScene{stand_in(scene, seed), 0});
  };
  backdrop_update(b, home_page(), 0.016f);
  ASSERT_EQ(b.state, SceneState::Building);
  std::thread releaser([&release] {
    std::this_thread::sleep_for(milliseconds(50));
    release.set_value();
  });
  backdrop_join_builds();
  EXPECT_TRUE(built);
  releaser.join();
  // None at work: nothing to wait for, nothing said.
  test_support::LogCapture log;
  backdrop_join_builds();
  EXPECT_EQ(log.text(), "");
}

TEST(BackdropDriver, PageTurnsAndTheirSeeds) {
  // With seed 7 on the Gulf, the k-th page turn starts from mix32((k + 1) ×
  // 0x9e3779b9 ^ 7) and moves on while its cast equals the scene before's.
  Rig rig;
  Backdrop b = rig.make(0, 7);
  backdrop_update(b, home_page(), 0.016f);
  backdrop_update(b, home_page(), 0.016f);
  ASSERT_EQ(b.state, SceneState::Ready);
  u32 previous = 7;
  for (u32 k = 0; k < 3; ++k) {
    b.drawn = true;
    b.life_limit = b.scene_life + 0.05f;  // the scene is over
    for (int i = 0; i < 40 && b.world->seed == previous; ++i) backdrop_update(b, home_page(), 0.05f);
    ASSERT_NE(b.world->seed, previous) << k;
    u32 want = mix32(((k + 1) * 0x9E3779B9u) ^ 7u);
    while (cast_key(0, want) == cast_key(0, previous)) want = mix32(want + 1);
    EXPECT_EQ(b.world->seed, want);
    EXPECT_EQ(b.world->scene, 0u);
    EXPECT_NE(cast_key(0, b.world->seed), cast_key(0, previous));
    EXPECT_EQ(b.scenes_turned, k + 1);
    EXPECT_EQ(b.fade_in_len, 1.2f);
    previous = b.world->seed;
  }
  // Without a chosen scene the scenes alternate, from seed & 1.
  Rig alt;
  Backdrop a = alt.make(std::nullopt, 4);
  backdrop_update(a, home_page(), 0.016f);
  backdrop_update(a, home_page(), 0.016f);
  EXPECT_EQ(a.world->scene, 0u);
  a.drawn = true;
  a.life_limit = 0.01f;
  for (int i = 0; i < 40 && a.scenes_turned == 0; ++i) backdrop_update(a, home_page(), 0.05f);
  EXPECT_EQ(a.world->scene, 1u);
}

TEST(BackdropDriver, FramesAndFailedNextScenes) {
  log::set_filter(log::Filter::defaults());
  Rig rig;
  Backdrop b = rig.make(1, 9);
  backdrop_update(b, home_page(), 0.016f);
  backdrop_update(b, home_page(), 0.016f);
  ASSERT_EQ(b.state, SceneState::Ready);
  // A 5-s frame counts as 0.1 s: at most one step here, never more than three.
  const u32 tick = b.world->tick;
  const f32 clock = b.world_time;
  backdrop_update(b, home_page(), 5.0f);
  EXPECT_LE(b.world->tick - tick, 3u);
  EXPECT_LE(b.world_time - clock, 0.1f + 1e-5f);
  // The next scene fails: this one runs 120 world seconds more.
  rig.build = [](u64, u32) -> Result<BuiltScene> { return tl::unexpected(Error("no room")); };
  b.drawn = true;
  b.life_limit = b.scene_life + 0.05f;
  test_support::LogCapture log;
  for (int i = 0; i < 40 && b.life_limit < 100; ++i) backdrop_update(b, home_page(), 0.05f);
  EXPECT_NEAR(b.life_limit - b.scene_life, 120.0f, 2.0f);
  EXPECT_NE(log.text().find("WARN  wq_app::backdrop] backdrop: scene 1 seed "), std::string::npos) << log.text();
  EXPECT_NE(log.text().find(" not built (no room)"), std::string::npos);
  EXPECT_EQ(b.world->seed, 9u);
  // A mode from Settings restarts it; Off leaves the menus their own ground.
  log.clear();
  backdrop_set_mode(b, game::BackdropMode::Off);
  EXPECT_EQ(b.state, SceneState::OwnGround);
  EXPECT_FALSE(b.world);
  EXPECT_NE(log.text().find("backdrop: Off (Settings)"), std::string::npos);
  backdrop_set_mode(b, game::BackdropMode::Calm);
  EXPECT_EQ(b.state, SceneState::NotStarted);
  backdrop_reset(b);
  EXPECT_EQ(b.state, SceneState::NotStarted);
}

// A Still scene is one picture: on every machine, frame after frame, its clock
// (the shaders' clock, with the shore's surf and the glints on it), its world
// and its camera stay at the moment it was built at, and the next scene is
// never built.
TEST(BackdropDriver, AStillSceneHoldsItsMoment) {
  for (const u8 machine : {u8{0}, u8{1}, u8{2}, u8{3}}) {
    SCOPED_TRACE(machine);
    Rig rig;
    rig.build = [](u64 scene, u32 seed) { return Result<BuiltScene>(BuiltScene{stand_in(scene, seed), 12}); };
    Backdrop b = rig.make(0, 4, game::BackdropMode::Still);
    backdrop_update(b, home_page(machine), 0.016f);
    backdrop_update(b, home_page(machine), 0.016f);
    ASSERT_EQ(b.state, SceneState::Ready);
    b.drawn = true;
    backdrop_update(b, home_page(machine), 0.016f);
    ASSERT_TRUE(b.view);
    const BackdropWorld world = *b.world;
    const render::Camera camera = *b.view;
    const u32 frame_tick = backdrop_frame_tick(b.world_time, b.world->tick);
    // Two minutes of frames, the fade-in among them.
    for (int i = 0; i < 1200; ++i) backdrop_update(b, home_page(machine), 0.1f);
    EXPECT_EQ(b.fade_in, 1.0f);
    EXPECT_EQ(b.world_time, 12.0f);
    EXPECT_EQ(backdrop_frame(b).time, 12.0f);
    EXPECT_EQ(backdrop_frame_tick(b.world_time, b.world->tick), frame_tick);
    EXPECT_TRUE(*b.world == world);
    ASSERT_TRUE(b.view);
    EXPECT_EQ(b.view->target.x, camera.target.x);
    EXPECT_EQ(b.view->target.z, camera.target.z);
    EXPECT_EQ(b.view->distance, camera.distance);
    EXPECT_EQ(b.view->yaw, camera.yaw);
    EXPECT_EQ(b.view->pitch, camera.pitch);
    EXPECT_FALSE(b.next_scene);
    EXPECT_EQ(rig.builds.size(), 1u);
  }
}

// A bomb of the stage that falls fires the launch shot at the viewer: the
// driver's launch-shot phase runs while the shot's clock does, from 3.6 s after
// the bomb's launch until 2.4 s later, and stands at no shot before and after.
TEST(BackdropDriver, AFallingBombFiresTheLaunchShot) {
  Rig rig;
  Backdrop b = rig.make(0, 4);
  backdrop_update(b, home_page(), 0.016f);
  backdrop_update(b, home_page(), 0.016f);
  ASSERT_EQ(b.state, SceneState::Ready);
  const f32 launch = b.world_time + 1.0f;
  const BombBeat bomb{.silo = {40, 60}, .target = {200, 100}, .launch = launch};
  b.world->stage.events.push_back(
      BeatEvent{.kind = 0, .id = 99, .shown_from = launch - 4.5f, .shown_until = launch + 7.2f, .payload = bomb});
  bool fired = false;
  for (int i = 0; i < 2000 && b.world_time < launch + 8.0f; ++i) {
    backdrop_update(b, home_page(), 0.05f);
    const f32 clock = b.world_time - (launch + 3.6f);
    if (std::abs(clock) < 0.01f || std::abs(clock - 2.4f) < 0.01f) continue;
    const bool running = clock > 0.0f && clock < 2.4f;
    ASSERT_EQ(b.launch_kind, running ? 1u : 0u) << b.world_time;
    if (running) {
      fired = true;
      EXPECT_NEAR(b.launch_seconds, clock, 1e-3f) << b.world_time;
    }
  }
  EXPECT_TRUE(fired);
  EXPECT_GE(b.world_time, launch + 8.0f);
}

TEST(BackdropPacing, TheRows) {
  const auto still = BackdropPacing{0, 0, std::nullopt, std::nullopt, 0};
  auto pace = [](u8 machine, f32 clock, auto&& more) {
    BackdropInputs in;
    in.machine = machine;
    in.clock = clock;
    more(in);
    return backdrop_pacing(in);
  };
  auto plain = [](BackdropInputs&) {};
  // Budget, no heat: 15 fps for 30 s, the motion fading to 31.5 s, then still.
  EXPECT_EQ(pace(3, 10, plain), (BackdropPacing{1, 15, milliseconds(66), std::nullopt, 1}));
  EXPECT_FLOAT_EQ(pace(3, 30.75f, plain).motion, 0.5f);
  EXPECT_EQ(pace(3, 31.5f, plain), still);
  // Light heat: 10 fps; with a step-down as well: still.
  EXPECT_EQ(pace(3, 10, [](BackdropInputs& i) { i.heat_known = 1, i.heat_level = 1; }).fps, 10u);
  EXPECT_EQ(pace(3, 10, [](BackdropInputs& i) { i.heat_known = 1, i.heat_level = 1, i.step_downs = 1; }), still);
  // Mobile capped at 30: 15 fps, live for 30 s; uncapped 30 fps for 45 s.
  EXPECT_EQ(pace(2, 10, [](BackdropInputs& i) { i.capped_30 = 1; }).fps, 15u);
  EXPECT_EQ(pace(2, 31.6f, [](BackdropInputs& i) { i.capped_30 = 1; }), still);
  EXPECT_EQ(pace(2, 40, plain).fps, 30u);
  // Moderate heat holds; a fade still gets 30 fps, frozen.
  EXPECT_EQ(pace(2, 10, [](BackdropInputs& i) { i.heat_known = 1, i.heat_level = 2; }), still);
  EXPECT_EQ(pace(2, 10, [](BackdropInputs& i) { i.heat_known = 1, i.heat_level = 2, i.transition = 1; }),
            (BackdropPacing{1, 30, milliseconds(33), std::nullopt, 0}));
  // Touching the menus holds the scene; other pages and Off hold it too.
  EXPECT_EQ(pace(2, 10, [](BackdropInputs& i) { i.recent_input = 1; }), (BackdropPacing{0, 0, milliseconds(33), std::nullopt, 0}));
  EXPECT_EQ(pace(2, 10, [](BackdropInputs& i) { i.visibility = 1; }), still);
  // A pc: every frame; Still is redrawn with motion 0; the wake by machine.
  EXPECT_EQ(pace(0, 100, [](BackdropInputs& i) { i.wake_flag = 1; }), (BackdropPacing{1, 0, std::nullopt, std::nullopt, 1}));
  EXPECT_EQ(pace(0, 100, [](BackdropInputs& i) { i.mode = 2; }), (BackdropPacing{1, 0, std::nullopt, milliseconds(66), 0}));
  EXPECT_EQ(pace(1, 100, [](BackdropInputs& i) { i.wake_flag = 1; }).wake, milliseconds(33));
  EXPECT_EQ(pace(0, 100, [](BackdropInputs& i) { i.mode = 3; }), (BackdropPacing{0, 0, std::nullopt, milliseconds(66), 0}));
}

TEST(BackdropPacing, HeatStepDownsAndTheStatsLine) {
  log::set_filter(log::Filter::defaults());
  Rig rig;
  Backdrop b = rig.make(0, 5);
  test_support::LogCapture log;
  backdrop_heat(b, true, 3);
  backdrop_heat(b, true, 2);
  EXPECT_TRUE(b.hot);
  b.heat_clock = 10;
  backdrop_heat(b, true, 0);
  b.heat_clock = 39;
  backdrop_heat(b, true, 0);
  EXPECT_TRUE(b.hot);
  b.heat_clock = 40;
  backdrop_heat(b, true, 0);
  EXPECT_FALSE(b.hot);
  const std::string text = log.text();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << text;
  EXPECT_NE(text.find("backdrop: heat 3, still until it cools"), std::string::npos);
  EXPECT_NE(text.find("backdrop: cool for 30 s, live again"), std::string::npos);

  // A mobile machine over its GPU budget steps down: 15 fps, then still, then nothing.
  Backdrop m = rig.make(0, 5);
  backdrop_update(m, home_page(2), 0.016f);
  backdrop_update(m, home_page(2), 0.016f);
  ASSERT_EQ(m.state, SceneState::Ready);
  m.drawn = true;
  m.fade_in = 1;
  m.gpu_timed = true;
  log.clear();
  for (int window = 0; window < 3; ++window) {
    for (int i = 0; i < 45; ++i) {
      m.gpu_ms_sum += 25;
      m.gpu_samples += 1;
      backdrop_update(m, home_page(2), 0.1f);
      if (m.clock > 40) m.clock = 5;  // keep the live window open
    }
  }
  EXPECT_EQ(m.step_downs, 2);
  EXPECT_NE(log.text().find("backdrop: stepped to 15 fps (scene gpu 25.0 ms)"), std::string::npos) << log.text();
  EXPECT_NE(log.text().find("backdrop: stepped to Still (scene gpu 25.0 ms)"), std::string::npos);
  // The stats line: none in the first 10 s, "-" without GPU samples.
  Backdrop s = rig.make(0, 5);
  s.held_time = 9.9f;
  EXPECT_FALSE(backdrop_stats_line(s));
  s.held_time = 12;
  s.scene_draws = 700;
  s.held_frames = 20;
  EXPECT_EQ(backdrop_stats_line(s), "backdrop: 700 scenes / 20 held in 12 s, scene gpu - ms, step 0.00 ms, heat -, mode Live");
  EXPECT_EQ(s.scene_draws, 0u);
  EXPECT_FALSE(backdrop_stats_line(s));
}

}  // namespace
}  // namespace wq::view::backdrop
