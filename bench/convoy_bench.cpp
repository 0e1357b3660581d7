// A warhead convoy's route on the shipped world map (full resolution), with no
// rails and nothing closed: the land route first, then the route that may
// cross water, as a reactor sends its warhead to a silo.
//   ConvoyRoute/pair: one route search of the pair:
//     0 France to Mongolia (one continent: the land route serves),
//     1 Brazil to France (across the Atlantic: no land route, the wet one),
//     2 Guatemala to Mongolia (across the Pacific's width of the map),
//     3 Alaska to Australia (a box of nearly the whole map, over the wet route).

#include <algorithm>
#include <memory>
#include <utility>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/rail.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u32 CONVOY_BENCH_WATER_COST = 9;

struct ConvoyPair {
  u32 fx, fy, tx, ty;
};
constexpr ConvoyPair CONVOY_PAIRS[] = {{1823, 344, 2868, 353}, {1320, 990, 1823, 344}, {894, 686, 2868, 353}, {300, 166, 3150, 1092}};

Match convoy_bench_match() {
  Match m;
  m.map = bench::world_map();
  size_tile_state(m);
  m.rng = MatchRng::seeded(3);
  m.players.resize(2);
  m.realm_rules.resize(m.players.size());
  m.players[1].id = 1;
  m.players[1].seated = m.players[1].alive = true;
  return m;
}

void ConvoyRoute(benchmark::State& state) {
  const Match m = convoy_bench_match();
  const ConvoyPair p = CONVOY_PAIRS[state.range(0)];
  const TileMap& map = *m.map;
  const u32 from = p.fy * map.width + p.fx, to = p.ty * map.width + p.tx;
  for (auto _ : state) {
    auto path = rail_route(m, from, to, false, 0);
    if (!path) path = rail_route(m, from, to, true, CONVOY_BENCH_WATER_COST);
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(ConvoyRoute)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The land route's flood alone, in the box of the pair.
void ConvoyLandFlood(benchmark::State& state) {
  const Match m = convoy_bench_match();
  const ConvoyPair p = CONVOY_PAIRS[state.range(0)];
  const TileMap& map = *m.map;
  const u32 from = p.fy * map.width + p.fx, to = p.ty * map.width + p.tx;
  const SearchBox box{i64{std::min(p.fx, p.tx)} - 25, i64{std::max(p.fx, p.tx)} + 25, i64{std::min(p.fy, p.ty)} - 25,
                      i64{std::max(p.fy, p.ty)} + 25};
  for (auto _ : state) benchmark::DoNotOptimize(land_reachable(m, from, to, box));
}
BENCHMARK(ConvoyLandFlood)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

WQ_BENCH_MAIN();
