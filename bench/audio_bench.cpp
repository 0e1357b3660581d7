// Building the whole sound catalogue, as the engine does once when a sound
// device opens: the thirteen interface recipes with their takes, the 27
// generated clips and the decoded recording; one pull of the mixer; and the
// score player's render of each built-in piece, the closing song's render and
// the sound board's whole render-and-check (nothing written).

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_audio/audio.h"
#include "wq_audio/campaign_music.h"
#include "wq_audio/mixer.h"
#include "wq_audio/music_pieces.h"
#include "wq_audio/music_player.h"
#include "wq_audio/soundboard.h"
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

// A whole piece, as a music thread renders it: the band demo, and each
// instrument's demo by its place in the demo order.
void BM_play_score_band(benchmark::State& state) {
  const wq::audio::Score score = wq::audio::demo_band();
  for (auto _ : state) benchmark::DoNotOptimize(wq::audio::play_score(score));
}
BENCHMARK(BM_play_score_band)->Unit(benchmark::kMillisecond);

void BM_play_score_demo(benchmark::State& state) {
  const auto instrument = wq::audio::demo_instrument_order()[static_cast<std::size_t>(state.range(0))];
  const wq::audio::Score score = wq::audio::demo_piece(instrument);
  state.SetLabel(score.name);
  for (auto _ : state) benchmark::DoNotOptimize(wq::audio::play_score(score));
}
BENCHMARK(BM_play_score_demo)->DenseRange(0, 20)->Unit(benchmark::kMillisecond);

// The campaign's closing song, 85 s of sixteen parts.
void BM_play_party_of_one(benchmark::State& state) {
  const wq::audio::Score score = wq::audio::party_of_one();
  for (auto _ : state) benchmark::DoNotOptimize(wq::audio::play_score(score));
}
BENCHMARK(BM_play_party_of_one)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every rendering and check of the sound board, held in memory.
void BM_sound_board(benchmark::State& state) {
  for (auto _ : state) {
    wq::audio::SoundBoard board = wq::audio::sound_board();
    benchmark::DoNotOptimize(board);
  }
}
BENCHMARK(BM_sound_board)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

WQ_BENCH_MAIN();
