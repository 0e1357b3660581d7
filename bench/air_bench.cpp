// The fighters stage: the cost of one tick with 50 and 500 wings of two
// realms at war over a crowded sky, their airports one for every ten wings,
// on maps of 1000 x 500 and 4000 x 2000 tiles, among 0 or 5,000 other units
// (Cities strewn over the map, first in the unit list). The cost should grow
// with the wings and the airports, not with the map or the other units.
//
// The sweep search: the first search of a stage for a realm sweeping its
// focus, which lists the focused realm's border tiles out of SAM cover, with
// 1,000 and 10,000 other units on the map and 16 SAMs along the border. The
// cost should grow with the border and the units, not with their product.
//
// The cargo planes' phase with 100 and 1,000 SAMs over the planes' sky.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_main.h"
#include "bench/realm_seats.h"
#include "wq_sim/air/air.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/rails/trade_planes.h"

namespace wq::bench {
namespace {

using sim::Match;

Match two_realms(u32 width, u32 height) {
  Match m;
  m.map = std::make_shared<const sim::TileMap>(sim::synthetic_map(width, height));
  sim::size_tile_state(m);
  m.rng = sim::MatchRng::seeded(7);
  seat_realms(m, 2);
  m.diplomacy->blocked_pairs[{1, 2}] = 1'000'000;
  return m;
}

// One fighters tick, always from the same sky: `wings` wings within 200 tiles
// of the map's middle, half of each realm, on their way to random points.
void BM_fighters_tick(benchmark::State& state) {
  const u32 width = static_cast<u32>(state.range(0)), height = width / 2;
  const u32 wings = static_cast<u32>(state.range(1));
  const u32 others = static_cast<u32>(state.range(2));
  Match m = two_realms(width, height);
  sim::MatchRng rng = sim::MatchRng::seeded(3);
  for (u32 i = 0; i < others; ++i) {
    const u32 t = static_cast<u32>(rng.below(u64{width} * height));
    sim::create_unit(m, sim::UnitKind::City, static_cast<u16>(1 + i % 2), t, sim::UnitData::Structure{});
  }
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
    m.air->airport_hangars[t].stock = 30;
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
                                            .job = sim::FighterJob::Engage{},
                                            .tx = tx + 0.5,
                                            .ty = ty + 0.5});
  }
  const std::vector<sim::Unit> units = m.units;
  const auto hangars = m.air->airport_hangars;
  const sim::MatchRng start = m.rng;
  for (auto _ : state) {
    state.PauseTiming();
    m.units = units;
    m.air->airport_hangars = hangars;
    m.rng = start;
    m.events.clear();
    m.tick += 1;
    state.ResumeTiming();
    sim::fighters_stage(m);
  }
}
BENCHMARK(BM_fighters_tick)
    ->Args({1000, 50, 0})
    ->Args({4000, 50, 0})
    ->Args({1000, 500, 0})
    ->Args({4000, 500, 0})
    ->Args({1000, 50, 5000})
    ->Args({1000, 500, 5000})
    ->Unit(benchmark::kMicrosecond);

void BM_sweep_search(benchmark::State& state) {
  const u32 width = 1000, height = 500;
  const u32 others = static_cast<u32>(state.range(0));
  Match m = two_realms(width, height);
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) sim::tile_owner_change(m, y * width + x, x < width / 2 ? 1 : 2);
  }
  sim::MatchRng rng = sim::MatchRng::seeded(5);
  for (u32 i = 0; i < others; ++i) {
    const u32 t = static_cast<u32>(rng.below(u64{width} * height));
    sim::create_unit(m, sim::UnitKind::DefensePost, m.tile_owner[t], t, sim::UnitData::Structure{});
  }
  for (u32 i = 0; i < 16; ++i) {
    sim::create_unit(m, sim::UnitKind::SamLauncher, 2, (10 + i * 30) * width + width / 2 + 40,
                     sim::UnitData::Structure{.level = 1 + i % 4});
  }
  const u32 airport = (height / 2) * width + width / 2 - 50;
  sim::create_unit(m, sim::UnitKind::Airport, 1, airport, sim::UnitData::Structure{});
  const sim::SweepLists sweeps;
  for (auto _ : state) {
    sim::AirCache cache;
    benchmark::DoNotOptimize(sim::sweep_search(m, 1, 2, airport, sweeps, cache));
  }
}
BENCHMARK(BM_sweep_search)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The cargo planes' phase: 2,000 planes of one realm strewn over a 4000 x 2000
// map, flying to its one Airport in a corner, and `sams` SAM Launchers of a
// realm at war with it strewn over the same map; each plane asks the SAMs in
// reach of it, the first of which fires. Always from the same sky.
void BM_cargo_planes(benchmark::State& state) {
  const u32 width = 4000, height = 2000;
  const u32 sams = static_cast<u32>(state.range(0));
  Match m = two_realms(width, height);
  sim::MatchRng rng = sim::MatchRng::seeded(11);
  const u32 airport = sim::create_unit(m, sim::UnitKind::Airport, 1, 0, sim::UnitData::Structure{});
  for (u32 i = 0; i < sams; ++i) {
    const u32 t = static_cast<u32>(rng.below(u64{width} * height));
    sim::create_unit(m, sim::UnitKind::SamLauncher, 2, t, sim::UnitData::Structure{.level = 1 + i % 4});
  }
  for (u32 i = 0; i < 2000; ++i) {
    const u32 x = static_cast<u32>(rng.below(width)), y = static_cast<u32>(rng.below(height));
    sim::create_unit(m, sim::UnitKind::TradePlane, 1, y * width + x,
                     sim::UnitData::TradePlane{.x = x + 0.5, .y = y + 0.5, .dest_airport = airport, .dest_owner = 1,
                                               .route_len = 3000.0});
  }
  const std::vector<sim::Unit> units = m.units;
  const sim::MatchRng start = m.rng;
  for (auto _ : state) {
    state.PauseTiming();
    m.units = units;
    m.air->sam_ready_at.clear();
    m.rng = start;
    m.events.clear();
    state.ResumeTiming();
    sim::trade_plane_phase(m);
  }
}
BENCHMARK(BM_cargo_planes)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
