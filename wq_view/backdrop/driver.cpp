#include "wq_view/backdrop/driver.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "wq_base/log.h"
#include "wq_view/backdrop/camera.h"
#include "wq_view/backdrop/random.h"
#include "wq_view/backdrop/stage.h"
#include "wq_view/backdrop/step.h"

namespace wq::view::backdrop {

struct SceneJob {
  std::atomic<bool> finished{false};
  bool failed = false;  // the build threw
  std::optional<Result<BuiltScene>> result;
};

bool BuildHandle::finished() const { return job && job->finished.load(std::memory_order_acquire); }

namespace {

// The body of the "backdrop" thread: builds the scene from its own copies of
// the maps folder, scene, seed and mode, and leaves the result in the job.
void scene_build_thread(SceneJob& job, const SceneBuilder& builder, const std::filesystem::path& maps, u64 scene,
                        u32 seed, game::BackdropMode mode) {
  try {
    job.result = builder(maps, scene, seed, mode);
  } catch (...) {
    job.failed = true;
  }
  job.finished.store(true, std::memory_order_release);
}

constexpr std::string_view DRIVER_LOG = "wq_app::backdrop";

f64 ms_since(BackdropClock::time_point t) {
  return std::chrono::duration<f64, std::milli>(BackdropClock::now() - t).count();
}

// The builds at work on their detached threads, counted so that the window's
// end can wait for them. Never destroyed: a thread still counts itself out
// while the process ends.
struct BuildThreads {
  std::mutex mutex;
  std::condition_variable idle;
  u32 running = 0;
};

BuildThreads& build_threads() {
  static BuildThreads* const threads = new BuildThreads;
  return *threads;
}

Result<void> spawn_named_thread(std::function<void()> job) {
  BuildThreads& threads = build_threads();
  {
    const std::lock_guard lock(threads.mutex);
    threads.running += 1;
  }
  try {
    std::thread t([job = std::move(job), &threads]() mutable {
      pthread_setname_np(pthread_self(), "backdrop");
      job();
      job = nullptr;  // what the job holds goes before the count says so
      const std::lock_guard lock(threads.mutex);
      threads.running -= 1;
      threads.idle.notify_all();
    });
    t.detach();
  } catch (const std::system_error& e) {
    const std::lock_guard lock(threads.mutex);
    threads.running -= 1;
    return fail(e.what());
  }
  return {};
}

void clear_scene(Backdrop& b) {
  b.world.reset();
  b.building.reset();
  b.next_scene.reset();
  b.page_turn = false;
  b.uploaded = false;
}

// The first build, when none runs and the menus show.
void start_first_build(Backdrop& b) {
  const u32 seed = b.seed_choice ? *b.seed_choice : mix32(clock_seed());
  const u64 scene = b.scene_choice ? *b.scene_choice : (seed & 1u);
  b.fade_in_len = 0.8f;
  Result<BuildHandle> h = spawn_scene_build(b, scene, seed);
  if (!h) {
    log::warn(DRIVER_LOG, "backdrop: no thread to build it on ({}); the menus' own ground instead", h.error().chained());
    b.state = SceneState::OwnGround;
    return;
  }
  b.building = std::move(*h);
  b.state = SceneState::Building;
}

void join_first_build(Backdrop& b) {
  if (!b.building || !b.building->finished()) return;
  const BuildHandle h = std::move(*b.building);
  b.building.reset();
  b.state = SceneState::OwnGround;
  if (h.job->failed || !h.job->result) {
    log::warn(DRIVER_LOG, "backdrop: its thread failed; the menus' own ground instead");
    return;
  }
  Result<BuiltScene>& r = *h.job->result;
  if (!r) {
    log::warn(DRIVER_LOG, "backdrop: not built ({}); the menus' own ground instead", r.error().chained());
    return;
  }
  log::info(DRIVER_LOG, "backdrop: {} built in {:.0f} ms (seed {}, {})", backdrop_scene(r->world.scene).title,
            ms_since(h.started), r->world.seed, backdrop_mode_name(b.mode));
  install_world(b, std::move(r->world), r->moment);
}

// The next scene's build, 60 world seconds before the scene ends (or at once when it ends early).
void start_next_build(Backdrop& b, bool over) {
  if (b.next_scene || !(over || b.scene_life >= b.life_limit - 60.0f)) return;
  const u64 current = b.world->scene;
  const u64 scene = b.scene_choice ? *b.scene_choice : (current ^ 1u);
  const u32 raw = b.seed_choice ? ((b.scenes_turned + 1) * 0x9E3779B9u) ^ *b.seed_choice : clock_seed();
  u32 candidate = mix32(raw);
  if (scene == current) {
    const std::array<u8, 4> now = cast_key(current, b.world->seed);
    while (cast_key(scene, candidate) == now) candidate = mix32(candidate + 1);
  }
  Result<BuildHandle> h = spawn_scene_build(b, scene, candidate);
  if (!h) {
    log::warn(DRIVER_LOG, "backdrop: no thread for the next scene ({}); this one runs on", h.error().chained());
    b.life_limit = b.scene_life + 120.0f;
    return;
  }
  b.next_scene = PendingScene{std::move(*h), scene, candidate};
}

void turn_page(Backdrop& b, f32 dt, f32 advance, bool over) {
  if (b.page_turn) {
    b.page_turn_progress = std::min(1.0f, b.page_turn_progress + dt / 1.2f);
    if (b.page_turn_progress < 1.0f) return;
    if (!b.next_scene) {
      b.page_turn = false;
      return;
    }
    PendingScene next = std::move(*b.next_scene);
    b.next_scene.reset();
    SceneJob& job = *next.handle.job;
    if (!job.failed && job.result && *job.result) {
      BuiltScene& built = **job.result;
      log::info(DRIVER_LOG, "backdrop: the page turns to {} (seed {}, built in {:.0f} ms)",
                backdrop_scene(built.world.scene).title, built.world.seed, ms_since(next.handle.started));
      b.scenes_turned += 1;
      install_world(b, std::move(built.world), built.moment);
      b.fade_in_len = 1.2f;
      return;
    }
    if (job.failed || !job.result)
      log::warn(DRIVER_LOG, "backdrop: the next scene's thread failed");
    else
      log::warn(DRIVER_LOG, "backdrop: scene {} seed {} not built ({})", next.scene, next.seed,
                job.result->error().chained());
    b.page_turn = false;
    b.life_limit = b.scene_life + 120.0f;
    return;
  }
  if (advance > 0 && b.pacing.paced == 1 && over && b.next_scene && b.next_scene->handle.finished()) {
    b.page_turn = true;
    b.page_turn_progress = 0;
  }
}

// Step 6 of the update: the cost window and the step-down.
void judge_costs(Backdrop& b, const BackdropInputs& in, f32 dt) {
  const bool counting = b.state == SceneState::Ready && b.pacing.paced == 1 && b.pacing.fps != 0 && in.transition == 0 &&
                        (in.machine == 2 || in.machine == 3) && in.visibility == 0;
  if (!counting) {
    b.gpu_ms_sum = b.cpu_ms_sum = 0;
    b.gpu_samples = b.cpu_samples = 0;
    b.window_time = 0;
    return;
  }
  b.window_time += dt;
  if (b.window_time < 4.0f) return;
  std::optional<std::string> reason;
  if (b.gpu_timed && b.gpu_samples > 0) {
    const f32 g = static_cast<f32>(b.gpu_ms_sum / b.gpu_samples);
    if (static_cast<f32>(b.pacing.fps) * g > 300.0f) reason = fmt::format("scene gpu {:.1f} ms", g);
  } else if (!b.gpu_timed && b.cpu_samples > 0) {
    const f64 c = b.cpu_ms_sum / b.cpu_samples;
    if (static_cast<f32>(c) > 45.0f) reason = fmt::format("frame cpu {:.1f} ms", c);
  }
  b.gpu_ms_sum = b.cpu_ms_sum = 0;
  b.gpu_samples = b.cpu_samples = 0;
  b.window_time = 0;
  if (!reason || b.step_downs >= 2) return;
  b.step_downs += 1;
  std::optional<BackdropPacing> again;
  if (b.last_inputs) {
    BackdropInputs i = *b.last_inputs;
    i.step_downs = b.step_downs;
    i.transition = 0;
    again = backdrop_pacing(i);
  }
  if (again && again->paced == 1)
    log::info(DRIVER_LOG, "backdrop: stepped to {} fps ({})", again->fps, *reason);
  else
    log::info(DRIVER_LOG, "backdrop: stepped to Still ({})", *reason);
}

}  // namespace

std::string_view backdrop_mode_name(game::BackdropMode mode) {
  switch (mode) {
    case game::BackdropMode::Live: return "Live";
    case game::BackdropMode::Calm: return "Calm";
    case game::BackdropMode::Still: return "Still";
    case game::BackdropMode::Off: return "Off";
  }
  return "Live";
}

u32 clock_seed() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  if (since.count() < 0) return 0;
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since);
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(since - secs);
  return static_cast<u32>(secs.count()) * 0x9E3779B9u ^ static_cast<u32>(nanos.count());
}

std::array<u8, 4> cast_key(u64 scene, u32 seed) {
  u32 state = deal_state(scene, seed);
  const Deal d = deal_realms(state);
  std::array<u8, 4> key{};
  for (usize i = 0; i < 4; ++i) key[d.regions[i]] = d.cultures[i];
  return key;
}

Backdrop backdrop_new(std::filesystem::path maps, game::BackdropMode mode, std::optional<u64> scene,
                      std::optional<u32> seed) {
  Backdrop b;
  b.maps_dir = std::move(maps);
  b.mode = mode;
  b.scene_choice = scene;
  b.seed_choice = seed;
  b.state = mode == game::BackdropMode::Off ? SceneState::OwnGround : SceneState::NotStarted;
  b.spawner = spawn_named_thread;
  b.builder = build_scene;
  return b;
}

void backdrop_set_mode(Backdrop& b, game::BackdropMode mode) {
  if (mode == b.mode) return;
  log::info(DRIVER_LOG, "backdrop: {} (Settings)", backdrop_mode_name(mode));
  b.mode = mode;
  clear_scene(b);
  b.state = mode == game::BackdropMode::Off ? SceneState::OwnGround : SceneState::NotStarted;
  b.drawn = false;
  b.fade_in = 0;
  b.view.reset();
}

void backdrop_reset(Backdrop& b) {
  if (b.mode != game::BackdropMode::Off) {
    clear_scene(b);
    b.state = SceneState::NotStarted;
  }
  b.uploaded = false;
  b.next_scene.reset();
  b.page_turn = false;
  b.step_downs = 0;
  b.gpu_ms_sum = b.cpu_ms_sum = 0;
  b.gpu_samples = b.cpu_samples = 0;
  b.window_time = 0;
}

void backdrop_join_builds() {
  BuildThreads& threads = build_threads();
  std::unique_lock lock(threads.mutex);
  if (threads.running == 0) return;
  const BackdropClock::time_point began = BackdropClock::now();
  threads.idle.wait(lock, [&] { return threads.running == 0; });
  log::info(DRIVER_LOG, "backdrop: the window's end waited {:.0f} ms for a build", ms_since(began));
}

Result<BuildHandle> spawn_scene_build(Backdrop& b, u64 scene, u32 seed) {
  auto job = std::make_shared<SceneJob>();
  SceneBuilder builder = b.builder ? b.builder : SceneBuilder(build_scene);
  auto run = [job, builder, maps = b.maps_dir, scene, seed, mode = b.mode] {
    scene_build_thread(*job, builder, maps, scene, seed, mode);
  };
  const ThreadSpawner& spawn = b.spawner ? b.spawner : ThreadSpawner(spawn_named_thread);
  const BackdropClock::time_point started = BackdropClock::now();
  if (Result<void> r = spawn(std::move(run)); !r) return tl::unexpected(std::move(r).error());
  return BuildHandle{job, started};
}

void install_world(Backdrop& b, BackdropWorld world, f32 start) {
  b.life_limit = 300.0f + 120.0f * unit_of(mix32(world.seed ^ 0x7475726Eu));
  b.scene_life = 0;
  b.dominance_time = 0;
  b.page_turn = false;
  b.world_time = start;
  b.camera = CameraState{};
  camera_director(b.camera, world, b.world_time, 0, false);
  b.world = std::make_unique<BackdropWorld>(std::move(world));
  b.state = SceneState::Ready;
  b.drawn = false;
  b.uploaded = false;
  b.speed = 1;
  b.fade_in = 0;
  b.leader_share.reset();
  b.markers = {};
  b.cards_seen.clear();
  b.cards_offscreen.clear();
  b.beat = 4;
  b.beat_time = 10;
  b.prev_beat = 255;
  camera_upkeep(b, 0);
}

void note_launch_shot(Backdrop& b) {
  const LaunchShot shot = b.world ? bomb_launch_shot(b.world->stage.events, b.world_time) : LaunchShot{};
  b.launch_kind = shot.kind;
  b.launch_seconds = shot.seconds;
}

BackdropPacing backdrop_update(Backdrop& b, BackdropInputs inputs, f32 frame_seconds) {
  const f32 dt = std::clamp(frame_seconds, 0.0f, 0.1f);
  b.machine = inputs.machine;
  b.visibility = inputs.visibility;
  b.clock += dt;
  // 2. The first build, or its join.
  if (b.state == SceneState::NotStarted && inputs.visibility != 2 && b.mode != game::BackdropMode::Off)
    start_first_build(b);
  else if (b.state == SceneState::Building)
    join_first_build(b);
  // 3. The pacing.
  b.heat_clock += dt;
  b.input_hold = std::max(0.0f, b.input_hold - dt);
  inputs.clock = b.clock;
  inputs.step_downs = b.step_downs;
  inputs.heat_known = b.hot ? 1 : (b.heat_known ? 1 : 0);
  inputs.heat_level = b.hot ? 2 : b.heat_level;
  inputs.recent_input = b.input_hold > 0 && (inputs.machine == 2 || inputs.machine == 3) ? 1 : 0;
  inputs.transition = b.state == SceneState::Ready && (!b.drawn || b.fade_in < 1.0f || b.page_turn) ? 1 : 0;
  b.pacing = backdrop_pacing(inputs);
  b.last_inputs = inputs;
  b.since_scene_draw += dt;
  f32 advance = 0;
  const bool still = b.mode == game::BackdropMode::Still;
  // 4. The world.
  if (b.state == SceneState::Ready) {
    const f32 m = b.pacing.motion;
    b.speed = b.speed < m ? std::min(b.speed + dt / 0.4f, m) : m;
    advance = b.speed * dt;
    b.world->stage.long_bomb_gap = inputs.machine == 3 || inputs.capped_30 != 0;
    if (advance > 0 && !still) {
      b.world_time += advance;
      const StepInput input{1, b.camera.look, 60.0f};
      const BackdropClock::time_point t0 = BackdropClock::now();
      u32 ran = 0;
      while (ran < 3 && b.world_time + 0.0001f >= b.world->now() + 0.2f) {
        step_world(*b.world, input);
        ++ran;
      }
      if (ran > 0) {
        b.step_time += BackdropClock::now() - t0;
        b.steps += ran;
      }
      camera_director(b.camera, *b.world, b.world_time, advance,
                      b.mode == game::BackdropMode::Calm || inputs.capped_30 != 0);
    }
    note_launch_shot(b);
    if (b.drawn) b.fade_in = std::min(1.0f, b.fade_in + dt / b.fade_in_len);
  }
  // 5. The scene's end and the next scene.
  if (b.state == SceneState::Ready && !still) {
    b.scene_life += advance;
    u32 most = 0, sum = 0;
    for (const BackdropRealm& r : b.world->realms) {
      most = std::max(most, r.tile_count);
      sum += r.tile_count;
    }
    const bool dominant = 2 * most > sum;
    b.dominance_time = dominant ? b.dominance_time + advance : 0;
    const bool over = b.scene_life >= b.life_limit || (dominant && b.dominance_time >= 20.0f);
    start_next_build(b, over);
    turn_page(b, dt, advance, over);
  }
  // 6-8.
  judge_costs(b, inputs, dt);
  camera_upkeep(b, dt);
  b.held_time += dt;
  return b.pacing;
}

BackdropPacing backdrop_pacing(const BackdropInputs& in) {
  using std::chrono::milliseconds;
  const BackdropPacing still{0, 0, std::nullopt, std::nullopt, 0};
  const auto mode = static_cast<game::BackdropMode>(in.mode);
  if (in.machine <= 1) {
    const bool laptop = in.machine == 1;
    if (mode == game::BackdropMode::Off || in.visibility == 2)
      return {0, 0, std::nullopt, in.wake_flag ? std::nullopt : std::optional(milliseconds(66)), 0};
    std::optional<milliseconds> wake = milliseconds(66);
    if (in.wake_flag) wake = laptop ? std::optional(milliseconds(33)) : std::nullopt;
    return {1, 0, std::nullopt, wake, mode == game::BackdropMode::Still ? 0.0f : 1.0f};
  }
  const BackdropPacing fade{1, 30, milliseconds(33), std::nullopt, 1};
  if (mode == game::BackdropMode::Off || in.visibility != 0) return still;
  if (mode == game::BackdropMode::Still) return in.transition ? BackdropPacing{1, 30, milliseconds(33), std::nullopt, 0} : still;
  if (in.heat_known) {
    if (in.transition) return {1, 30, milliseconds(33), std::nullopt, in.heat_level <= 1 ? 1.0f : 0.0f};
    if (in.heat_level > 1) return still;
  } else if (in.transition) {
    return fade;
  }
  if (in.recent_input) return {0, 0, milliseconds(33), std::nullopt, 0};
  const bool budget = in.machine == 3;
  const f32 live = budget || in.capped_30 ? 30.0f : 45.0f;
  const f32 x = in.clock - live;
  if (x >= 1.5f) return still;
  u32 index = in.step_downs + in.capped_30;
  if (budget && in.heat_known && in.heat_level == 1) index += 1;
  if (index >= 2) return still;
  const u32 fps = budget ? std::array<u32, 2>{15, 10}[index] : std::array<u32, 2>{30, 15}[index];
  return {1, fps, milliseconds(1000 / fps), std::nullopt, x > 0 ? 1.0f - x / 1.5f : 1.0f};
}

void backdrop_heat(Backdrop& b, bool has_status, u8 status) {
  b.heat_sampled = true;
  b.heat_sampled_at = b.heat_clock;
  const u8 s = has_status ? status : 0;
  if (s >= 2) {
    if (!b.hot) log::info(DRIVER_LOG, "backdrop: heat {}, still until it cools", s);
    b.hot = true;
    b.cool_timing = false;
  } else if (b.hot) {
    if (s == 1) {
      b.cool_timing = false;
    } else if (!b.cool_timing) {
      b.cool_timing = true;
      b.cool_since = b.heat_clock;
    } else if (b.heat_clock - b.cool_since >= 30.0f) {
      log::info(DRIVER_LOG, "backdrop: cool for {:.0f} s, live again", 30.0f);
      b.hot = false;
      b.cool_timing = false;
    }
  }
  b.heat_known = has_status;
  b.heat_level = s;
}

std::optional<std::string> backdrop_stats_line(Backdrop& b) {
  if (b.held_time < 10.0f) return std::nullopt;
  const std::string gpu = b.gpu_total_samples > 0 ? fmt::format("{:.2f}", b.gpu_ms_total / b.gpu_total_samples) : "-";
  const f64 step = b.steps > 0 ? std::chrono::duration<f64, std::milli>(b.step_time).count() / b.steps : 0.0;
  const std::string heat = b.hot ? "2" : (b.heat_known ? fmt::format("{}", b.heat_level) : "-");
  const std::string down = b.step_downs > 0 ? fmt::format(", stepped down {}", b.step_downs) : "";
  std::string line = fmt::format("backdrop: {} scenes / {} held in {:.0f} s, scene gpu {} ms, step {:.2f} ms, heat {}, mode {}{}",
                                 b.scene_draws, b.held_frames, b.held_time, gpu, step, heat,
                                 backdrop_mode_name(b.mode), down);
  b.scene_draws = b.held_frames = 0;
  b.gpu_ms_total = 0;
  b.gpu_total_samples = 0;
  b.step_time = std::chrono::nanoseconds{0};
  b.steps = 0;
  b.held_time = 0;
  return line;
}

}  // namespace wq::view::backdrop
