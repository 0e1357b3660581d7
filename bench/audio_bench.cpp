// Building the whole sound catalogue, as the engine does once when a sound
// device opens: the thirteen interface recipes with their takes, the 27
// generated clips and the decoded recording; and one pull of the mixer.

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_audio/audio.h"
#include "wq_audio/mixer.h"
#include "wq_audio/voices.h"

namespace {

void BM_build_catalogue(benchmark::State& state) {
  for (auto _ : state) {
    wq::audio::ClipCatalogue catalogue = wq::audio::build_catalogue(true);
    benchmark::DoNotOptimize(catalogue);
  }
}
BENCHMARK(BM_build_catalogue)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One device pull of 1024 frames through eight looping voices, the limiter and
// the meter, at 48,000 Hz stereo (every voice converted from 44,100 Hz).
void BM_mixer_pull(benchmark::State& state) {
  using namespace wq::audio;
  Mixer mixer(48'000, 2, std::make_shared<MeterShared>());
  auto buses = std::make_shared<BusRecord>();
  const Take take = std::make_shared<const std::vector<float>>(build_tracks_loop(0));
  for (int i = 0; i < 8; ++i) {
    auto control = std::make_shared<VoiceControl>();
    control->gain.store(0.5f);
    control->pan.store(-0.8f + 0.2f * static_cast<float>(i));
    mixer.add(std::make_unique<Voice>(take, SoundClip::Tracks, buses, control, 0.0, 1.0));
  }
  std::vector<float> out(2 * 1024);
  for (auto _ : state) {
    mixer.pull(out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_mixer_pull)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
