// Sea routes and the naval stage: routes a second between random pairs of
// tiles of the world map's largest ocean, with the memo cold (forgotten before
// every search) and warm (a set of pairs it holds); and the cost of one naval
// tick with 100 and 1,000 patrolling warships on an open sea of 1000 x 500 and
// 4000 x 2000 tiles, which should grow with the ships and not with the map.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_main.h"
#include "bench/realm_seats.h"
#include "bench/world_match.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy.h"

namespace wq::bench {
namespace {

using sim::Match;

// A match over the map with realms 1 and 2 and nothing else.
Match sea_only_match(std::shared_ptr<const sim::TileMap> map) {
  Match m;
  m.map = std::move(map);
  sim::size_tile_state(m);
  m.water_routes = sim::build_water_routes(*m.map);
  m.navy->sea_router = *sim::prepare_sea_router(*m.map);
  m.rng = sim::MatchRng::seeded(7);
  seat_realms(m, 2);
  return m;
}

// Random pairs of tiles of the largest water body.
std::vector<std::pair<u32, u32>> ocean_pairs(const Match& m, usize n) {
  std::vector<u32> sizes;
  for (u32 b : m.navy->sea_router.bodies) {
    if (b >= sizes.size()) sizes.resize(b + 1, 0);
    sizes[b] += b != 0 ? 1 : 0;
  }
  const u32 ocean = static_cast<u32>(std::max_element(sizes.begin(), sizes.end()) - sizes.begin());
  sim::MatchRng rng = sim::MatchRng::seeded(11);
  std::vector<std::pair<u32, u32>> pairs;
  const auto pick = [&] {
    while (true) {
      const u32 t = static_cast<u32>(rng.below(m.map->tile_count()));
      if (m.navy->sea_router.bodies[t] == ocean) return t;
    }
  };
  while (pairs.size() < n) {
    const u32 a = pick();
    pairs.emplace_back(a, pick());
  }
  return pairs;
}

void BM_routes_memo_cold(benchmark::State& state) {
  Match m = sea_only_match(world_map());
  const auto pairs = ocean_pairs(m, 64);
  usize i = 0;
  for (auto _ : state) {
    m.navy->sea_router.memo = {};
    const auto& [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(sim::find_sea_path(m, a, b));
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()));
}
BENCHMARK(BM_routes_memo_cold)->Unit(benchmark::kMillisecond);

void BM_routes_memo_warm(benchmark::State& state) {
  Match m = sea_only_match(world_map());
  const auto pairs = ocean_pairs(m, 64);
  for (const auto& [a, b] : pairs) sim::find_sea_path(m, a, b);
  usize i = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(sim::find_sea_path(m, a, b));
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()));
}
BENCHMARK(BM_routes_memo_warm);

// One naval tick with `ships` warships of two realms at peace patrolling an open sea.
void BM_naval_tick(benchmark::State& state) {
  const u32 width = static_cast<u32>(state.range(0)), height = width / 2;
  const u32 ships = static_cast<u32>(state.range(1));
  Match m = sea_only_match(std::make_shared<const sim::TileMap>(sim::synthetic_map(width, height)));
  sim::MatchRng rng = sim::MatchRng::seeded(3);
  for (u32 i = 0; i < ships;) {
    const u32 x = static_cast<u32>(rng.below(width / 5)), y = static_cast<u32>(rng.below(height));
    const u32 t = y * width + x;
    if (m.map->is_land(t)) continue;
    sim::create_unit(m, sim::UnitKind::Warship, static_cast<u16>(1 + i % 2), t,
                     sim::UnitData::Warship{.health = sim::WARSHIP_HEALTH, .patrol_center = t, .patrol_target = t});
    ++i;
  }
  for (int warm = 0; warm < 20; ++warm) {
    m.tick += 1;
    sim::naval_phase(m);
  }
  for (auto _ : state) {
    m.tick += 1;
    m.events.clear();
    sim::naval_phase(m);
  }
}
BENCHMARK(BM_naval_tick)->Args({1000, 100})->Args({4000, 100})->Args({1000, 1000})->Args({4000, 1000})->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
