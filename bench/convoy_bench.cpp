// A warhead convoy's route on the shipped world map (full resolution), with no
// rails and nothing closed: the land route first, then the route that may
// cross water, as a reactor sends its warhead to a silo.
//   ConvoyRoute/pair: one fresh route search of the pair, ConvoyRouteAgain/pair
//   the pair asked again with nothing changed:
//     0 France to Mongolia (one continent: the land route serves),
//     1 Brazil to France (across the Atlantic: no land route, the wet one),
//     2 Guatemala to Mongolia (across the Pacific's width of the map),
//     3 Alaska to Australia (a box of nearly the whole map, over the wet route).
//   ConvoyRoutesTogether: thirteen reactors of Europe, Africa and Asia ready in
//   one tick and sending to one silo in northern Canada, as a realm's warheads
//   go: each asked alone (0) or, past the land routes, the wet ones asked
//   together (1), where the silo's cost field serves every search; a rail laid and taken up each time, so that no
//   kept answer serves. (2) as (1), with 64 rails laid all over the region each time, as a realm's warheads
//   come every few hundred ticks while the realms build: the kept field mended where its steps fell. (3) as (1)
//   with the rail laid beside the silo, so that the land routes that find none are asked again each time.
//   ConvoyLandRoutesTogether: eight reactors of Europe and Asia sending over land to one silo in Siberia, each
//   asked alone (0) or together (1), a rail laid and taken up each time.
//   ConvoyLandRoutesCutOff: fourteen reactors of Asia sending over land to one silo in the north, as a realm's
//   warheads went in a world match: the silo's field over all their boxes reaches most of them, while the land
//   inside many a reactor's own box leads nowhere near it. Asked together on a fresh copy of the map each time,
//   so that no route kept on the map, found or none, serves, and after routes to another goal.

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/rails/rail.h"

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

// A fresh search each time: rails laid one by one on land tiles of the box's
// upper margin, then taken up one by one, give a grid of steps that no kept
// answer was asked with (more of them than answers are kept).
void ConvoyRoute(benchmark::State& state) {
  Match m = convoy_bench_match();
  const ConvoyPair p = CONVOY_PAIRS[state.range(0)];
  const TileMap& map = *m.map;
  const u32 from = p.fy * map.width + p.fx, to = p.ty * map.width + p.tx;
  std::vector<u32> margin;
  for (u32 y = std::min(p.fy, p.ty) - 24; y < std::min(p.fy, p.ty) && margin.size() < 97; ++y) {
    for (u32 x = std::min(p.fx, p.tx) - 24; x <= std::max(p.fx, p.tx) + 24 && margin.size() < 97; ++x) {
      if (map.is_land(y * map.width + x)) margin.push_back(y * map.width + x);
    }
  }
  if (margin.size() < 97) state.SkipWithError("too little land in the box's margin");
  m.rail_count.assign(map.tile_count(), 0);
  usize laid = 0;
  for (auto _ : state) {
    m.rail_count[margin[laid]] ^= 1;
    laid = (laid + 1) % margin.size();
    auto path = rail_route(m, from, to, false, 0);
    if (!path) path = rail_route(m, from, to, true, CONVOY_BENCH_WATER_COST);
    benchmark::DoNotOptimize(path);
  }
}
BENCHMARK(ConvoyRoute)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The same question again with nothing changed on the way, as a reactor's
// warheads ask it: the kept answer, after its grid of steps is read again.
void ConvoyRouteAgain(benchmark::State& state) {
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
BENCHMARK(ConvoyRouteAgain)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void ConvoyRoutesTogether(benchmark::State& state) {
  Match m = convoy_bench_match();
  const TileMap& map = *m.map;
  constexpr std::pair<u32, u32> REACTORS[] = {{1774, 571}, {2100, 940}, {2222, 697}, {1312, 868}, {2157, 764},
                                              {2149, 655}, {1277, 858}, {1652, 582}, {1695, 546}, {2129, 1094},
                                              {2180, 1001}, {2188, 771}, {2309, 716}};
  std::vector<u32> froms;
  for (const auto& [x, y] : REACTORS) froms.push_back(y * map.width + x);
  const u32 silo = 121 * map.width + 865;
  std::vector<u32> land;
  // (3) as (1) with the rail beside the silo, inside every route's box, as a
  // realm builds around its own silo: no kept answer serves the land routes
  // that find none either.
  for (u32 t = state.range(0) == 3 ? 118 * map.width + 850 : 600 * map.width + 1800; land.size() < 64; ++t) {
    if (map.is_land(t)) land.push_back(t);
  }
  // Land tiles all over the region, laid with rails 64 at a time and, once
  // all are, taken up together.
  std::vector<u32> spread;
  for (u32 y = 100; y < 1150; y += 7) {
    for (u32 x = 850; x < 2350; x += 11) {
      if (map.is_land(y * map.width + x)) spread.push_back(y * map.width + x);
    }
  }
  m.rail_count.assign(map.tile_count(), 0);
  usize laid = 0, spread_laid = 0;
  for (auto _ : state) {
    m.rail_count[land[laid]] ^= 1;
    laid = (laid + 1) % land.size();
    if (state.range(0) == 2) {
      if (spread_laid + 64 > spread.size()) {
        for (u32 t : spread) m.rail_count[t] = 0;
        spread_laid = 0;
      }
      for (usize k = 0; k < 64; ++k) m.rail_count[spread[spread_laid++]] = 1;
    }
    if (state.range(0) == 0) {
      for (u32 from : froms) {
        auto path = rail_route(m, from, silo, false, 0);
        if (!path) path = rail_route(m, from, silo, true, CONVOY_BENCH_WATER_COST);
        benchmark::DoNotOptimize(path);
      }
    } else {
      std::vector<u32> wet;
      for (u32 from : froms) {
        auto path = rail_route(m, from, silo, false, 0);
        if (!path) wet.push_back(from);
        benchmark::DoNotOptimize(path);
      }
      benchmark::DoNotOptimize(rail_routes_to(m, wet, silo, CONVOY_BENCH_WATER_COST));
    }
  }
}
BENCHMARK(ConvoyRoutesTogether)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void ConvoyLandRoutesTogether(benchmark::State& state) {
  Match m = convoy_bench_match();
  const TileMap& map = *m.map;
  constexpr std::pair<u32, u32> REACTORS[] = {{1823, 344}, {1900, 420}, {2050, 380}, {2200, 330},
                                              {2400, 450}, {1750, 400}, {2600, 300}, {2300, 250}};
  std::vector<u32> froms;
  for (const auto& [x, y] : REACTORS) froms.push_back(y * map.width + x);
  const u32 silo = 353 * map.width + 2868;
  std::vector<u32> land;
  for (u32 t = 380 * map.width + 2100; land.size() < 64; ++t) {
    if (map.is_land(t)) land.push_back(t);
  }
  m.rail_count.assign(map.tile_count(), 0);
  usize laid = 0;
  for (auto _ : state) {
    m.rail_count[land[laid]] ^= 1;
    laid = (laid + 1) % land.size();
    if (state.range(0) == 0) {
      for (u32 from : froms) benchmark::DoNotOptimize(rail_route(m, from, silo, false, 0));
    } else {
      benchmark::DoNotOptimize(rail_land_routes_to(m, froms, silo));
    }
  }
}
BENCHMARK(ConvoyLandRoutesTogether)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void ConvoyLandRoutesCutOff(benchmark::State& state) {
  Match m = convoy_bench_match();
  const std::shared_ptr<const TileMap> shipped = m.map;
  const TileMap& map = *shipped;
  constexpr std::pair<u32, u32> REACTORS[] = {{2350, 614}, {1886, 289}, {2145, 540}, {2399, 508}, {1969, 324},
                                              {2469, 243}, {2405, 363}, {2385, 623}, {2708, 610}, {2058, 208},
                                              {2574, 645}, {2544, 124}, {2050, 222}, {2293, 685}};
  std::vector<u32> froms;
  for (const auto& [x, y] : REACTORS) froms.push_back(y * map.width + x);
  const u32 silo = 259 * map.width + 1923;
  m.rail_count.assign(map.tile_count(), 0);
  usize none = 0;
  for (auto _ : state) {
    state.PauseTiming();
    m.map = std::make_shared<const TileMap>(*shipped);
    // Routes to another goal put the silo's kept field out.
    benchmark::DoNotOptimize(rail_land_routes_to(m, std::vector<u32>{froms[0], froms[2]}, froms[1]));
    state.ResumeTiming();
    const auto routes = rail_land_routes_to(m, froms, silo);
    none = static_cast<usize>(std::count(routes.begin(), routes.end(), std::nullopt));
    benchmark::DoNotOptimize(routes);
  }
  state.counters["none"] = static_cast<double>(none);
}
BENCHMARK(ConvoyLandRoutesCutOff)->Unit(benchmark::kMillisecond);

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
