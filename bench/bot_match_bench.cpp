// Ticks per second of matches that play themselves: tribes and no humans on a
// synthetic map, built once and stepped with no orders, so the bot stage, the
// tribes' attacks and every other phase of the tick do the work. The first
// benchmark is the 20-tribe match of the determinism check (400 × 300); the
// second has 100 tribes on 2000 × 1000. Each runs a fixed number of ticks from
// the opening, so the figure covers the tribes' growth and their first wars.

#include <memory>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_base/panic.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;
using namespace wq::sim;

Match tribes_match(u32 width, u32 height, u32 tribes) {
  Settings s;
  s.seed = 7;
  s.bots = tribes;
  s.nations = 0;
  s.humans = {};
  s.spawn_phase_ticks = 0;
  Result<Match> built = build_match(std::make_shared<const TileMap>(synthetic_map(width, height)), s);
  if (!built) wq::panic(built.error().chained());
  return std::move(*built);
}

void run(benchmark::State& state, u32 width, u32 height, u32 tribes) {
  Match m = tribes_match(width, height, tribes);
  for (auto _ : state) {
    benchmark::DoNotOptimize(step_match(m, {}).size());
  }
  u32 alive = 0;
  for (const Realm& r : m.players) alive += r.id != 0 && r.alive ? 1 : 0;
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["alive"] = alive;
  state.counters["tick"] = m.tick;
}

void BM_TwentyTribes400x300(benchmark::State& state) { run(state, 400, 300, 20); }
void BM_HundredTribes2000x1000(benchmark::State& state) { run(state, 2000, 1000, 100); }

BENCHMARK(BM_TwentyTribes400x300)->Iterations(5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HundredTribes2000x1000)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
