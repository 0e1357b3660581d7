// Building a 4000 × 2000 map: counting land, the water blocks, the land masses,
// the water bodies and the water routes, on the synthetic island and on a
// broken coastline with many islands and lakes. Reports tiles per second.

#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_sim/detmath.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u32 MAP_BENCH_W = 4000, MAP_BENCH_H = 2000;

// Smooth random terrain: a coarse grid of random heights, interpolated
// bilinearly, land above a threshold. Gives coasts, islands and lakes of many sizes.
std::vector<u8> broken_coast() {
  constexpr u32 cell = 24;
  const u32 gw = MAP_BENCH_W / cell + 2, gh = MAP_BENCH_H / cell + 2;
  MatchRng rng = MatchRng::seeded(2024);
  std::vector<f64> grid(usize{gw} * gh);
  for (auto& g : grid) g = rng.uniform();
  std::vector<u8> bytes(usize{MAP_BENCH_W} * MAP_BENCH_H);
  for (u32 y = 0; y < MAP_BENCH_H; ++y) {
    for (u32 x = 0; x < MAP_BENCH_W; ++x) {
      const u32 gx = x / cell, gy = y / cell;
      const f64 fx = static_cast<f64>(x % cell) / cell, fy = static_cast<f64>(y % cell) / cell;
      const f64 a = grid[gy * gw + gx], b = grid[gy * gw + gx + 1];
      const f64 c = grid[(gy + 1) * gw + gx], d = grid[(gy + 1) * gw + gx + 1];
      const f64 top = a + (b - a) * fx, bottom = c + (d - c) * fx;
      const f64 h = top + (bottom - top) * fy;
      bytes[usize{y} * MAP_BENCH_W + x] = h > 0.5 ? static_cast<u8>(LAND_BIT | 4) : static_cast<u8>(OCEAN_BIT | 3);
    }
  }
  return bytes;
}

const std::vector<u8>& terrain(int which) {
  static const std::vector<u8> island = synthetic_map(MAP_BENCH_W, MAP_BENCH_H).terrain;
  static const std::vector<u8> coast = broken_coast();
  return which == 0 ? island : coast;
}

void report(benchmark::State& state, const TileMap& m, const WaterRoutes& r) {
  state.counters["tiles/s"] = benchmark::Counter(static_cast<f64>(usize{MAP_BENCH_W} * MAP_BENCH_H), benchmark::Counter::kIsIterationInvariantRate);
  state.counters["land masses"] = static_cast<f64>(m.land_sizes.size() - 1);
  state.counters["route nodes"] = r.node_count();
  state.counters["route edges"] = static_cast<f64>(r.edge_to.size());
}

// Everything a match set-up builds from the bytes.
void BM_build_map(benchmark::State& state) {
  const std::vector<u8>& bytes = terrain(static_cast<int>(state.range(0)));
  TileMap last;
  WaterRoutes routes;
  for (auto _ : state) {
    auto m = build_tile_map("bench", MAP_BENCH_W, MAP_BENCH_H, bytes, {});
    m->water_labels = label_components(MAP_BENCH_W, MAP_BENCH_H, m->terrain, false).labels;
    routes = build_water_routes(*m);
    benchmark::DoNotOptimize(routes.edge_to.data());
    last = std::move(*m);
  }
  report(state, last, routes);
  state.SetLabel(state.range(0) == 0 ? "synthetic island" : "broken coast");
}

// The steps alone, on the broken coast.
void BM_label_land(benchmark::State& state) {
  const std::vector<u8>& bytes = terrain(1);
  for (auto _ : state) benchmark::DoNotOptimize(label_components(MAP_BENCH_W, MAP_BENCH_H, bytes, true).sizes.size());
  state.counters["tiles/s"] = benchmark::Counter(static_cast<f64>(usize{MAP_BENCH_W} * MAP_BENCH_H), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_water_blocks(benchmark::State& state) {
  const std::vector<u8>& bytes = terrain(1);
  for (auto _ : state) benchmark::DoNotOptimize(build_water_blocks(MAP_BENCH_W, MAP_BENCH_H, bytes).water.data());
  state.counters["tiles/s"] = benchmark::Counter(static_cast<f64>(usize{MAP_BENCH_W} * MAP_BENCH_H), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_water_routes(benchmark::State& state) {
  auto m = build_tile_map("bench", MAP_BENCH_W, MAP_BENCH_H, terrain(1), {});
  for (auto _ : state) benchmark::DoNotOptimize(build_water_routes(*m).edge_to.data());
  state.counters["tiles/s"] = benchmark::Counter(static_cast<f64>(usize{MAP_BENCH_W} * MAP_BENCH_H), benchmark::Counter::kIsIterationInvariantRate);
}

// The sim's own mathematics, one call after another (each waits for the one
// before, as in a chain of weights): the logarithm and the square root over
// squared tile distances, the exponential over -20..20.
template <f64 (*F)(f64), bool SMALL>
void BM_det_chain(benchmark::State& state) {
  std::vector<f64> xs;
  for (u64 i = 1; i <= 4096; ++i) {
    xs.push_back(SMALL ? static_cast<f64>(i % 400) * 0.1 - 20.0 : static_cast<f64>(i * i + i * 37));
  }
  f64 carry = 0.0;
  for (auto _ : state) {
    for (f64 x : xs) carry = F(x + carry * 0x1p-60);
    benchmark::DoNotOptimize(carry);
  }
  state.counters["calls/s"] = benchmark::Counter(static_cast<f64>(xs.size()), benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_det_chain<det_ln, false>)->Name("BM_det_ln");
BENCHMARK(BM_det_chain<det_sqrt, false>)->Name("BM_det_sqrt");
BENCHMARK(BM_det_chain<det_exp, true>)->Name("BM_det_exp");
BENCHMARK(BM_build_map)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_label_land)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_water_blocks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_water_routes)->Unit(benchmark::kMillisecond);
WQ_BENCH_MAIN();
