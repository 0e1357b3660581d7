// The menu backdrop's world: building each scene (its crop loaded, the world
// built and checked in Live; built, searched for its still moment and built
// again in Still), 300 steps of a built Gulf of Corinth world from 0 s, and
// one step of that world 60 s in with its war running (landings, coalitions,
// front units, fire and the story beats).

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_view/backdrop/build.h"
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

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
