// Time to build the two mesh sets (a one-time cost when the renderer is made, and when high model
// detail is first wanted).

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_render/meshes.h"

namespace {

void BM_build_low_set(benchmark::State& state) {
  for (auto _ : state) {
    wq::render::MeshSet set = wq::render::build_all_meshes(false);
    benchmark::DoNotOptimize(set.vertices.data());
  }
}
BENCHMARK(BM_build_low_set)->Unit(benchmark::kMicrosecond);

void BM_build_high_set(benchmark::State& state) {
  for (auto _ : state) {
    wq::render::MeshSet set = wq::render::build_all_meshes(true);
    benchmark::DoNotOptimize(set.vertices.data());
  }
}
BENCHMARK(BM_build_high_set)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
