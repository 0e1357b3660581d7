// The reactors stage at its dearest in a world match (`--map world --bots 100
// --seed 7`, late in the match): twenty reactors of one realm across Asia whose
// warheads are ready in one tick, all sent to one silo on the Arctic coast,
// every route across the water; railways a grid of lines over the land.
//   ReactorsStageWorst/0: the warheads asked again a few hundred ticks later,
//   with one rail of the region taken up since each time (as the realms' rails
//   come and go far from the routes), after another goal's routes put the
//   silo's field out.
//   ReactorsStageWorst/1: as (0) with a rail laid in the region instead, on a
//   tile inside every route's box: every route is searched again.
//   ReactorsStageWorst/2: the first time these warheads are sent to that silo:
//   on a fresh copy of the map each time (no route kept on the map serves),
//   after the routes to three other goals put the silo's field out.
//   ReactorsStageWorst/3: as (2) for eleven reactors of one realm from Africa to
//   the Indian Ocean whose warheads all go to one silo in the far north-west
//   (`--bots 400`, late in the match): routes across the water whose boxes
//   differ, several of them kept inside their box while the goal's cheapest
//   way leaves it through the others' boxes.

#include <memory>
#include <span>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_sim/game/match.h"
#include "wq_sim/nukes/reactors.h"
#include "wq_sim/rails/rail.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr std::pair<u32, u32> WORST_REACTORS[] = {
    {2274, 724}, {2034, 458}, {2112, 928}, {1716, 778}, {2010, 338}, {2157, 492}, {1873, 301},
    {1952, 357}, {1859, 353}, {2104, 600}, {1867, 479}, {2110, 851}, {2028, 889}, {2318, 611},
    {1746, 618}, {2283, 361}, {3009, 255}, {1978, 242}, {2020, 1148}, {1894, 821}};
constexpr std::pair<u32, u32> WORST_SILO = {2367, 19};
constexpr std::pair<u32, u32> FAR_REACTORS[] = {{1720, 659}, {2219, 694}, {2148, 709}, {1157, 890},
                                                {2100, 1032}, {1166, 1195}, {1265, 780}, {1981, 841},
                                                {2292, 762}, {2122, 637}, {2198, 937}};
constexpr std::pair<u32, u32> FAR_SILO = {164, 232};

struct WorstReactors {
  Match match;
  std::vector<u32> reactors;
  u32 silo = 0;
  std::vector<u32> railed;    // rail tiles of the region, one taken up each time
  std::vector<u32> unrailed;  // land without a rail inside every route's box
};

WorstReactors worst_reactors(std::span<const std::pair<u32, u32>> reactors, std::pair<u32, u32> silo) {
  WorstReactors w{.match = testing::war_match(sim::TileMap(*bench::world_map()), 1)};
  Match& m = w.match;
  const TileMap& map = *m.map;
  m.rail_count.assign(map.tile_count(), 0);
  for (u32 t = 0; t < map.tile_count(); ++t) {
    if (map.is_land(t) && (map.x_of(t) % 37 == 0 || map.y_of(t) % 31 == 0)) m.rail_count[t] = 1;
  }
  for (const auto& [x, y] : reactors) {
    const u32 tile = y * map.width + x;
    testing::put_structure(m, 1, UnitKind::Reactor, tile);
    w.reactors.push_back(tile);
  }
  w.silo = silo.second * map.width + silo.first;
  testing::put_structure(m, 1, UnitKind::MissileSilo, w.silo);
  for (u32 y = 40; y < 240; y += 3) {
    for (u32 x = 1720; x < 2340; x += 5) {
      const u32 t = y * map.width + x;
      if (!map.is_land(t)) continue;
      (m.rail_count[t] != 0 ? w.railed : w.unrailed).push_back(t);
    }
  }
  return w;
}

void ReactorsStageWorst(benchmark::State& state) {
  static const WorstReactors worst = worst_reactors(WORST_REACTORS, WORST_SILO);
  static const WorstReactors far = worst_reactors(FAR_REACTORS, FAR_SILO);
  const bool fresh = state.range(0) >= 2;
  const WorstReactors& prepared = state.range(0) == 3 ? far : worst;
  if (prepared.railed.empty() || prepared.unrailed.empty()) {
    state.SkipWithError("no land in the region");
    return;
  }
  Match base = prepared.match;
  const std::vector<u32> others{base.map->width * 700 + 1500, base.map->width * 800 + 2500};
  usize changed = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Another goal's routes put the silo's field out; the rails change.
    for (u32 goal = 0; goal < (fresh ? 3u : 1u); ++goal) {
      benchmark::DoNotOptimize(rail_routes_to(base, others, base.map->width * (600 + 7 * goal) + 2000, 9));
    }
    if (fresh) {
      base.map = std::make_shared<const TileMap>(*base.map);
    } else if (state.range(0) == 0) {
      base.rail_count[prepared.railed[changed++ % prepared.railed.size()]] = 0;
    } else {
      base.rail_count[prepared.unrailed[changed++ % prepared.unrailed.size()]] = 1;
    }
    Match m = base;
    for (const u32 r : prepared.reactors) m.breeding[r] = 1'000'000;
    m.events.clear();
    state.ResumeTiming();
    reactors_stage(m);
    benchmark::DoNotOptimize(m.units.size());
    state.PauseTiming();
    usize sent = 0;
    for (const Event& e : m.events) sent += e.get_if<events::WarheadBuilt>() != nullptr ? 1 : 0;
    if (sent != prepared.reactors.size()) state.SkipWithError("a reactor sent no warhead");
    {
      Match gone = std::move(m);
    }
    state.ResumeTiming();
  }
}
BENCHMARK(ReactorsStageWorst)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace

WQ_BENCH_MAIN();
