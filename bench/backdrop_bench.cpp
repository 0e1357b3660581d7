// The menu backdrop's world: building each scene (its crop loaded, the world
// built and checked in Live; built, searched for its still moment and built
// again in Still), 300 steps of a built Gulf of Corinth world from 0 s, and
// one step of that world 60 s in with its war running (landings, coalitions,
// front units, fire and the story beats); one menu frame's backdrop work (the
// driver's update, the overlay and the stage's instances) on a Gulf world
// 90 s in, and the shot framing's full grid search.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_view/backdrop/build.h"
#include "wq_view/backdrop/capture.h"
#include "wq_view/backdrop/framing.h"
#include "wq_view/backdrop/overlay.h"
#include "wq_view/backdrop/stage_draw.h"
#include "wq_view/backdrop/step.h"

namespace wq::bench {
namespace {

using namespace wq::view::backdrop;

void BM_backdrop_build_scene(benchmark::State& state) {
  const u64 scene = static_cast<u64>(state.range(0));
  const auto mode = static_cast<game::BackdropMode>(state.range(1));
  for (auto _ : state) {
    Result<BuiltScene> built = build_scene(WQ_MAPS_DIR, scene, 7, mode);
    if (!built) state.SkipWithError(built.error().chained().c_str());
    benchmark::DoNotOptimize(built);
  }
}
BENCHMARK(BM_backdrop_build_scene)
    ->ArgNames({"scene", "mode"})
    ->Args({0, static_cast<int>(game::BackdropMode::Live)})
    ->Args({1, static_cast<int>(game::BackdropMode::Live)})
    ->Args({0, static_cast<int>(game::BackdropMode::Still)})
    ->Args({1, static_cast<int>(game::BackdropMode::Still)})
    ->Unit(benchmark::kMillisecond);

void BM_backdrop_step_world_300(benchmark::State& state) {
  Result<BuiltScene> built = build_scene(WQ_MAPS_DIR, 0, 7, game::BackdropMode::Live);
  if (!built) {
    state.SkipWithError(built.error().chained().c_str());
    return;
  }
  const StepInput input{1, backdrop_scene(0).focus, 60.0f};
  for (auto _ : state) {
    state.PauseTiming();
    BackdropWorld world = built->world;
    state.ResumeTiming();
    for (int i = 0; i < 300; ++i) step_world(world, input);
    benchmark::DoNotOptimize(world.tick);
  }
}
BENCHMARK(BM_backdrop_step_world_300)->Unit(benchmark::kMillisecond);

void BM_backdrop_step_world_at_60s(benchmark::State& state) {
  Result<BuiltScene> built = build_scene(WQ_MAPS_DIR, 0, 7, game::BackdropMode::Live);
  if (!built) {
    state.SkipWithError(built.error().chained().c_str());
    return;
  }
  const StepInput input{1, backdrop_scene(0).focus, 60.0f};
  step_to(built->world, 60.0f, input);
  // A run of steps from 60 s, a fresh copy every 100 steps so that the war stays about a minute in.
  BackdropWorld world = built->world;
  int steps = 0;
  for (auto _ : state) {
    if (steps++ == 100) {
      state.PauseTiming();
      world = built->world;
      steps = 1;
      state.ResumeTiming();
    }
    step_world(world, input);
    benchmark::DoNotOptimize(world.tick);
  }
}
BENCHMARK(BM_backdrop_step_world_at_60s)->Unit(benchmark::kMicrosecond);

void BM_backdrop_menu_frame(benchmark::State& state) {
  Result<Backdrop> made = backdrop_for_capture(WQ_MAPS_DIR, game::BackdropMode::Live, 0, 7, 0, 0, std::nullopt);
  if (!made) {
    state.SkipWithError(made.error().chained().c_str());
    return;
  }
  Backdrop& b = *made;
  b.free_rect = ScreenRect{560, 0, 1600, 900};
  b.panel_rects = {{1180, 110, 1490, 200}, {1180, 220, 1490, 410}};
  backdrop_advance_to(b, 90.0f);
  BackdropInputs inputs;
  inputs.wake_flag = 1;
  std::vector<render::Instance> instances;
  std::vector<render::WorldLine> lines;
  for (auto _ : state) {
    backdrop_update(b, inputs, 1.0f / 60.0f);
    const BackdropOverlay overlay = backdrop_frame(b);
    benchmark::DoNotOptimize(overlay.halos.data());
    // The render frame's instances, at Quality::High.
    instances.clear();
    lines.clear();
    push_stage_instances(*b.world, b.world_time, StageParams{1.5f, 0.2f, true}, instances, lines);
    benchmark::DoNotOptimize(instances.data());
  }
  state.counters["instances"] = static_cast<f64>(instances.size());
}
BENCHMARK(BM_backdrop_menu_frame)->Unit(benchmark::kMicrosecond);

void BM_backdrop_place_shot_box_full_grid(benchmark::State& state) {
  // A box that fits nowhere: every one of the 51 × 29 candidates is tried.
  const ScreenRect free{0, 0, 1600, 900};
  const std::vector<ScreenRect> panels{{0, 0, 900, 900}, {1200, 0, 1600, 300}, {1200, 600, 1600, 900}};
  const ScreenRect box{-500, -400, 500, 400};
  for (auto _ : state) benchmark::DoNotOptimize(place_shot_box(free, panels, box, {800, 450}));
}
BENCHMARK(BM_backdrop_place_shot_box_full_grid)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
