// The fighters stage: the cost of one tick with 50 and 500 wings of two
// realms at war over a crowded sky, their airports one for every ten wings,
// on maps of 1000 x 500 and 4000 x 2000 tiles. The cost should grow with the
// wings and the airports, not with the map.

#include <benchmark/benchmark.h>

#include <memory>

#include "wq_sim/air.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/map.h"
#include "realm_seats.h"

namespace wq::bench {
namespace {

using sim::Match;

Match two_realms(u32 width, u32 height) {
  Match m;
  m.map = std::make_shared<const sim::TileMap>(sim::synthetic_map(width, height));
  sim::size_tile_state(m);
  m.rng = sim::MatchRng::seeded(7);
  seat_realms(m, 2);
  m.blocked_pairs[{1, 2}] = 1'000'000;
  return m;
}

// One fighters tick, always from the same sky: `wings` wings within 200 tiles
// of the map's middle, half of each realm, on their way to random points.
void BM_fighters_tick(benchmark::State& state) {
  const u32 width = static_cast<u32>(state.range(0)), height = width / 2;
  const u32 wings = static_cast<u32>(state.range(1));
  Match m = two_realms(width, height);
  sim::MatchRng rng = sim::MatchRng::seeded(3);
  const auto spot = [&] {
    const u32 x = width / 2 - 100 + static_cast<u32>(rng.below(200));
    const u32 y = height / 2 - 100 + static_cast<u32>(rng.below(200));
    return std::pair{x, y};
  };
  std::vector<u32> airports;
  for (u32 i = 0; i < wings / 10; ++i) {
    const auto [x, y] = spot();
    const u32 t = y * width + x;
    sim::create_unit(m, sim::UnitKind::Airport, static_cast<u16>(1 + i % 2), t, sim::UnitData::Structure{});
    m.airport_hangars[t].stock = 30;
    airports.push_back(t);
  }
  for (u32 i = 0; i < wings; ++i) {
    const auto [x, y] = spot();
    const auto [tx, ty] = spot();
    const u16 owner = static_cast<u16>(1 + i % 2);
    sim::create_unit(m, sim::UnitKind::Fighter, owner, y * width + x,
                     sim::UnitData::Fighter{.home = airports[i % airports.size()],
                                            .x = x + 0.5,
                                            .y = y + 0.5,
                                            .planes = sim::WING_PLANES,
                                            .fuel = sim::WING_FUEL,
                                            .job = sim::WingJob::Engage{},
                                            .tx = tx + 0.5,
                                            .ty = ty + 0.5});
  }
  const std::vector<sim::Unit> units = m.units;
  const auto hangars = m.airport_hangars;
  const sim::MatchRng start = m.rng;
  for (auto _ : state) {
    state.PauseTiming();
    m.units = units;
    m.airport_hangars = hangars;
    m.rng = start;
    m.events.clear();
    m.tick += 1;
    state.ResumeTiming();
    sim::fighters_stage(m);
  }
}
BENCHMARK(BM_fighters_tick)
    ->Args({1000, 50})
    ->Args({4000, 50})
    ->Args({1000, 500})
    ->Args({4000, 500})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wq::bench

BENCHMARK_MAIN();
