// The sound-effect mixer per tick over a large match: 100 tribes on a
// 2000 × 1000 synthetic map, played for its first 100 ticks once, and every
// tick's events mixed again in turn by a listener who looks at the map's
// middle from a camera 500 map units away; and the same, from 400 away, with standing sounds
// staged in view: 40 Wanderburgs (a quarter of them charging, half on the
// march), 40 lit fuses and 40 nukes in flight.

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_audio/sfx.h"
#include "wq_base/panic.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;

struct MixedMatch {
  sim::Match match;
  std::vector<std::vector<sim::Event>> ticks;
};

MixedMatch hundred_tribes() {
  sim::Settings s;
  s.seed = 7;
  s.bots = 100;
  s.nations = 0;
  s.humans = {};
  s.spawn_phase_ticks = 0;
  Result<sim::Match> built = sim::build_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(2000, 1000)), s);
  if (!built) wq::panic(built.error().chained());
  MixedMatch out{std::move(*built), {}};
  for (int i = 0; i < 100; ++i) out.ticks.push_back(sim::step_match(out.match, {}));
  return out;
}

// Wanderburgs, fuses and nukes around the middle of the map, of realms 1 to 4.
void stage_standing_sounds(sim::Match& m) {
  const u32 w = m.map->width;
  for (u32 i = 0; i < 40; ++i) {
    const u32 tile = (480 + (i / 8) * 10) * w + 900 + (i % 8) * 25;
    sim::Unit u;
    sim::UnitData::Fortress f{.health = 30000};
    if (i % 2 == 0) f.path = {tile, tile + 1};
    if (i % 4 == 1) f.charge_from = m.tick;
    u.data = f;
    u.index = static_cast<u32>(m.units.size());
    u.tile = tile;
    u.owner = static_cast<u16>(1 + i % 4);
    u.kind = sim::UnitKind::Fortress;
    m.units.push_back(u);
    m.lit_charges[tile + 3 * w] = sim::LitCharge{.at = m.tick + 10'000 + i, .old = 2, .captor = 3};
    sim::Unit n;
    n.data = sim::UnitData::Nuke{.x = 900.0 + i * 5, .y = 520.0, .target = tile, .target_owner = 1};
    n.index = static_cast<u32>(m.units.size());
    n.tile = tile;
    n.owner = 2;
    n.kind = sim::UnitKind::Nuke;
    m.units.push_back(n);
  }
}

void mix_every_tick(benchmark::State& state, MixedMatch& mm, f32 camera_distance) {
  sim::Match& m = mm.match;
  audio::Listener listener{
      .screen_place = [](f32 x, f32 z) -> std::optional<std::pair<f32, f32>> {
        const f32 sx = (x - 1000.0f) / 400.0f, sy = (z - 500.0f) / 250.0f;
        return std::pair{std::max(std::abs(sx), std::abs(sy)), std::clamp(sx, -1.0f, 1.0f)};
      },
      .camera_distance = camera_distance,
      .player = 1};
  audio::SoundMixer mixer;
  usize at = 0, events = 0, commands = 0;
  for (auto _ : state) {
    const std::vector<sim::Event>& e = mm.ticks[at];
    at = (at + 1) % mm.ticks.size();
    ++m.tick;
    audio::sound_mixer_frame(mixer, m, e, listener);
    commands += audio::take_sound_commands(mixer).size();
    events += e.size();
  }
  state.counters["events/tick"] = static_cast<double>(events) / static_cast<double>(state.iterations());
  state.counters["commands/tick"] = static_cast<double>(commands) / static_cast<double>(state.iterations());
}

void BM_SoundMixerFrameHundredTribes(benchmark::State& state) {
  MixedMatch mm = hundred_tribes();
  mix_every_tick(state, mm, 500);
}

void BM_SoundMixerFrameStandingSounds(benchmark::State& state) {
  MixedMatch mm = hundred_tribes();
  stage_standing_sounds(mm.match);
  mix_every_tick(state, mm, 400);
}

}  // namespace

BENCHMARK(BM_SoundMixerFrameHundredTribes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SoundMixerFrameStandingSounds)->Unit(benchmark::kMicrosecond);

WQ_BENCH_MAIN();
