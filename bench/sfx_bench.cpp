// The sound-effect mixer per tick over a large match: 100 tribes on a
// 2000 × 1000 synthetic map, played for its first 100 ticks once, and every
// tick's events mixed again in turn by a listener who looks at the map's
// middle from a camera 500 map units away.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_audio/sfx.h"
#include "wq_base/panic.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;

void BM_SoundMixerFrameHundredTribes(benchmark::State& state) {
  sim::Settings s;
  s.seed = 7;
  s.bots = 100;
  s.nations = 0;
  s.humans = {};
  s.spawn_phase_ticks = 0;
  Result<sim::Match> built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(2000, 1000)), s);
  if (!built) wq::panic(built.error().chained());
  sim::Match m = std::move(*built);
  std::vector<std::vector<sim::Event>> ticks;
  for (int i = 0; i < 100; ++i) ticks.push_back(sim::step_match(m, {}));

  audio::Listener listener{
      .screen_place = [](f32 x, f32 z) -> std::optional<std::pair<f32, f32>> {
        const f32 sx = (x - 1000.0f) / 400.0f, sy = (z - 500.0f) / 250.0f;
        return std::pair{std::max(std::abs(sx), std::abs(sy)), std::clamp(sx, -1.0f, 1.0f)};
      },
      .camera_distance = 500,
      .player = 1};
  audio::SoundMixer mixer;
  usize at = 0, events = 0, commands = 0;
  for (auto _ : state) {
    const std::vector<sim::Event>& e = ticks[at];
    at = (at + 1) % ticks.size();
    ++m.tick;
    audio::sound_mixer_frame(mixer, m, e, listener);
    commands += audio::take_sound_commands(mixer).size();
    events += e.size();
  }
  state.counters["events/tick"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  state.counters["commands/tick"] = static_cast<double>(commands) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(BM_SoundMixerFrameHundredTribes)->Unit(benchmark::kMicrosecond);

WQ_BENCH_MAIN();
