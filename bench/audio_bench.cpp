// Building the whole sound catalogue, as the engine does once when a sound
// device opens: the thirteen interface recipes with their takes, the 27
// generated clips and the decoded recording.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_audio/audio.h"

namespace {

void BM_build_catalogue(benchmark::State& state) {
  for (auto _ : state) {
    wq::audio::ClipCatalogue catalogue = wq::audio::build_catalogue(true);
    benchmark::DoNotOptimize(catalogue);
  }
}
BENCHMARK(BM_build_catalogue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

WQ_BENCH_MAIN();
