// Britannia in the Doomsday mode with every nation of the map (96) and 30 bots,
// seed 7: every realm opens with gold, a silo and a SAM, and the nations' bombs
// stage weighs warheads against the SAMs of all the others each turn.
//   DoomsdayBritannia: ticks 0 to 1,500 (the first salvos), in the stepping
//     thread's CPU time; the counters give the mean and the slowest tick in ms.

#include <algorithm>
#include <filesystem>
#include <memory>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_base/panic.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u32 DOOMSDAY_BENCH_TICKS = 1500;

void DoomsdayBritannia(benchmark::State& state) {
  Result<TileMap> loaded = load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "britannia", Resolution::Full);
  if (!loaded) wq::panic(loaded.error().chained());
  const std::shared_ptr<const TileMap> map = std::make_shared<const TileMap>(std::move(*loaded));
  f64 seconds = 0.0, slowest = 0.0;
  u64 ticks = 0;
  for (auto _ : state) {
    Settings s = default_settings();
    s.seed = 7;
    s.bots = 30;
    s.humans.clear();
    s.spawn_phase_ticks = 3;
    s.mode = Mode::Doomsday;
    Result<Match> built = build_match(map, s);
    if (!built) wq::panic(built.error().chained());
    Match m = std::move(*built);
    f64 took = 0.0;
    while (m.tick < DOOMSDAY_BENCH_TICKS && !m.winner) {
      const f64 start = bench::thread_seconds();
      step_match(m, {});
      const f64 one = bench::thread_seconds() - start;
      took += one;
      slowest = std::max(slowest, one);
    }
    state.SetIterationTime(took);
    seconds += took;
    ticks += m.tick;
  }
  state.counters["ms/tick"] = seconds * 1000.0 / static_cast<f64>(std::max<u64>(ticks, 1));
  state.counters["slowest ms"] = slowest * 1000.0;
}
BENCHMARK(DoomsdayBritannia)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

WQ_BENCH_MAIN();
