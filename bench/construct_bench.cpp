// The match constructor on the shipped maps: settings to a match with every
// realm on the map (one human, the map's named nations, 30 tribes, no start
// phase), including the water routes and the seat balancing of the nations.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "bench/bench_main.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/map.h"

namespace {

using namespace wq::sim;

void build_on(benchmark::State& state, const char* map_name, Resolution res) {
  auto loaded = load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / map_name, res);
  if (!loaded) {
    state.SkipWithError(loaded.error().chained().c_str());
    return;
  }
  const auto map = std::make_shared<const TileMap>(std::move(*loaded));
  Settings s;
  s.seed = 7;
  s.bots = 30;
  s.spawn_phase_ticks = 0;
  wq::usize realms = 0;
  for (auto _ : state) {
    auto m = build_match(map, s);
    if (!m) {
      state.SkipWithError(m.error().chained().c_str());
      return;
    }
    realms = m->players.size();
    benchmark::DoNotOptimize(m->rng);
  }
  state.counters["realms"] = static_cast<double>(realms);
  state.counters["tiles"] = static_cast<double>(map->tile_count());
}

void BM_BuildMatchWorldFull(benchmark::State& s) { build_on(s, "world", Resolution::Full); }
void BM_BuildMatchWorldQuarter(benchmark::State& s) { build_on(s, "world", Resolution::Quarter); }
void BM_BuildMatchEuropeFull(benchmark::State& s) { build_on(s, "europe", Resolution::Full); }
BENCHMARK(BM_BuildMatchWorldFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMatchWorldQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMatchEuropeFull)->Unit(benchmark::kMillisecond);

}  // namespace

WQ_BENCH_MAIN();
