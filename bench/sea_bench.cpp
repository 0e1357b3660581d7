// Sea routes and the naval stage: the first route of a match just set up on
// the world map; routes a second between random pairs of tiles of the world
// map's largest ocean, with the memo cold (forgotten before
// every search) and warm (a set of pairs it holds), and between pairs at most
// 200 tiles apart each way as patrols and merchants ask them (narrow and wide
// corridors, and open-sea searches that run out of their budget); and the cost of one naval
// tick with 100 and 1,000 patrolling warships on an open sea of 1000 x 500 and
// 4000 x 2000 tiles, which should grow with the ships and not with the map;
// and one naval tick of a crowded sea at war around the ports of many realms;
// and the open-sea search run to the end of its budget, alone and as the
// search of pairs without a route asked again; and one naval tick of
// warships ordered to points of their sea they have no route to, with the
// search's memo emptied each tick as the hunts empty it in a match, the pairs
// found to have none kept or forgotten each tick; and the ports of a world
// match sending trade ships, the routes found between ports kept or forgotten.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/bench_main.h"
#include "bench/realm_seats.h"
#include "bench/world_match.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/stage.h"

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

// Random pairs of tiles of the largest water body, the second within `reach`
// tiles of the first along each axis.
std::vector<std::pair<u32, u32>> near_ocean_pairs(const Match& m, usize n, u32 reach) {
  const auto& bodies = m.navy->sea_router.bodies;
  const auto wide = ocean_pairs(m, 1);
  const u32 ocean = bodies[wide.front().first];
  const u32 w = m.map->width, h = m.map->height;
  sim::MatchRng rng = sim::MatchRng::seeded(13);
  std::vector<std::pair<u32, u32>> pairs;
  while (pairs.size() < n) {
    const u32 a = static_cast<u32>(rng.below(m.map->tile_count()));
    if (bodies[a] != ocean) continue;
    const i64 x = i64{a % w} + static_cast<i64>(rng.below(2 * reach + 1)) - reach;
    const i64 y = i64{a / w} + static_cast<i64>(rng.below(2 * reach + 1)) - reach;
    if (x < 0 || y < 0 || x >= i64{w} || y >= i64{h}) continue;
    const u32 b = static_cast<u32>(y * w + x);
    if (bodies[b] == ocean) pairs.emplace_back(a, b);
  }
  return pairs;
}

// Routes the pairs in turn, each with an empty memo (of routes and of pairs without one).
void route_cold(benchmark::State& state, Match& m, const std::vector<std::pair<u32, u32>>& pairs) {
  usize i = 0;
  for (auto _ : state) {
    m.navy->sea_router.memo = {};
    if (m.navy->sea_router.misses.held != 0) m.navy->sea_router.misses = {};
    const auto& [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(sim::find_sea_path(m, a, b));
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()));
}

void BM_routes_near_pairs(benchmark::State& state) {
  Match m = sea_only_match(world_map());
  route_cold(state, m, near_ocean_pairs(m, 512, 200));
}
BENCHMARK(BM_routes_near_pairs)->Unit(benchmark::kMicrosecond);

void BM_routes_memo_cold(benchmark::State& state) {
  Match m = sea_only_match(world_map());
  route_cold(state, m, ocean_pairs(m, 64));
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

// The open-sea search that a route tries last, between random pairs of the
// world map's largest ocean that it cannot join within its budget of 30,000
// tiles: in a match about half of all the tiles the sea searches take are
// taken by such searches, each to the end of its budget.
void BM_open_sea_budget_outs(benchmark::State& state) {
  Match m = sea_only_match(world_map());
  std::vector<std::pair<u32, u32>> pairs;
  for (const auto& [a, b] : ocean_pairs(m, 256)) {
    if (!sim::open_sea_route(m, a, b, 30000)) pairs.emplace_back(a, b);
    if (pairs.size() == 32) break;
  }
  usize i = 0;
  for (auto _ : state) {
    const auto& [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(sim::open_sea_route(m, a, b, 30000));
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()));
}
BENCHMARK(BM_open_sea_budget_outs)->Unit(benchmark::kMicrosecond);

// Pairs of the world map's largest ocean that find no route (the corridors
// fail and the open-sea search runs out of its budget), asked again and again
// with the memo of routes forgotten before each, as patrols ask them between
// the hunts that crowd that memo.
void BM_repeated_pairs_without_route(benchmark::State& state) {
  Match m = sea_only_match(world_map());
  std::vector<std::pair<u32, u32>> pairs;
  for (const auto& [a, b] : near_ocean_pairs(m, 4096, 200)) {
    if (!sim::find_sea_path(m, a, b)) pairs.emplace_back(a, b);
    if (pairs.size() == 32) break;
  }
  usize i = 0;
  for (auto _ : state) {
    m.navy->sea_router.memo = {};
    const auto& [a, b] = pairs[i++ % pairs.size()];
    benchmark::DoNotOptimize(sim::find_sea_path(m, a, b));
  }
  state.SetItemsProcessed(static_cast<i64>(state.iterations()));
}
BENCHMARK(BM_repeated_pairs_without_route)->Unit(benchmark::kMicrosecond);

// The first route of a match just set up on the world map (the setup itself
// not timed): it should cost a route, not a pass over the router's per-tile
// records.
void BM_first_route_after_setup(benchmark::State& state) {
  const auto map = world_map();
  Match probe = sea_only_match(map);
  const auto pair = near_ocean_pairs(probe, 1, 200).front();
  for (auto _ : state) {
    state.PauseTiming();
    Match m = sea_only_match(map);
    state.ResumeTiming();
    benchmark::DoNotOptimize(sim::find_sea_path(m, pair.first, pair.second));
    state.PauseTiming();
    m = Match{};
    state.ResumeTiming();
  }
}
BENCHMARK(BM_first_route_after_setup)->Unit(benchmark::kMillisecond)->Iterations(20);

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

// One naval tick of a crowded sea at war, taken from the same state each time:
// `realms` realms around the synthetic island, each at war with the next, 400
// ports on its shore and `ships` warships near them (the blockade pass weighs
// every port against the warships, every warship's aim looks over the others).
void BM_naval_tick_at_war(benchmark::State& state) {
  const u32 width = 1000, height = 500;
  const u16 realms = 40;
  const u32 ships = static_cast<u32>(state.range(0));
  Match base;
  base.map = std::make_shared<const sim::TileMap>(sim::synthetic_map(width, height));
  sim::size_tile_state(base);
  base.water_routes = sim::build_water_routes(*base.map);
  base.navy->sea_router = *sim::prepare_sea_router(*base.map);
  base.rng = sim::MatchRng::seeded(7);
  seat_realms(base, realms);
  std::vector<u32> shore;
  for (u32 t = 0; t < base.map->tile_count(); ++t) {
    if (base.map->is_land(t) && sim::water_neighbour(*base.map, t)) shore.push_back(t);
  }
  std::vector<u32> ports;
  for (usize i = 0; i < 400; ++i) {
    const u32 t = shore[i * shore.size() / 400];
    sim::UnitData::Structure s;
    s.level = 1;
    sim::create_unit(base, sim::UnitKind::Port, static_cast<u16>(1 + i % realms), t, s);
    ports.push_back(t);
  }
  for (u16 a = 1; a <= realms; ++a) {
    sim::AttackState at;
    at.id = a;
    at.attacker = a;
    at.target = static_cast<u16>(a % realms + 1);
    base.attacks.push_back(std::move(at));
  }
  sim::MatchRng rng = sim::MatchRng::seeded(3);
  for (u32 i = 0; i < ships;) {
    const u32 near = ports[rng.below(ports.size())];
    const i64 x = i64{near % width} + static_cast<i64>(rng.below(41)) - 20;
    const i64 y = i64{near / width} + static_cast<i64>(rng.below(41)) - 20;
    if (x < 0 || y < 0 || x >= i64{width} || y >= i64{height}) continue;
    const u32 t = static_cast<u32>(y * width + x);
    if (base.map->is_land(t)) continue;
    sim::create_unit(base, sim::UnitKind::Warship, static_cast<u16>(1 + i % realms), t,
                     sim::UnitData::Warship{.health = sim::WARSHIP_HEALTH, .patrol_center = t, .patrol_target = t});
    ++i;
  }
  base.tick = 1;
  sim::naval_phase(base);
  for (auto _ : state) {
    state.PauseTiming();
    Match m = base;
    m.tick += 1;
    m.events.clear();
    state.ResumeTiming();
    sim::naval_phase(m);
  }
}
BENCHMARK(BM_naval_tick_at_war)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// One naval tick of warships of two realms at peace, each ordered to a point of
// the world map's largest ocean it has no route to (the order stands, so it
// asks each tick). The search's memo is emptied before each tick, as the hunts
// of a match push such pairs out of it; the naval stage's kept pairs are kept
// (1) or forgotten before each tick (0).
void BM_naval_tick_orders_out_of_reach(benchmark::State& state) {
  const bool kept = state.range(0) != 0;
  Match m = sea_only_match(world_map());
  std::vector<std::pair<u32, u32>> none;
  for (const auto& [a, b] : ocean_pairs(m, 2048)) {
    m.navy->sea_router.memo = {};
    if (!sim::find_sea_path(m, a, b)) none.emplace_back(a, b);
    if (none.size() == 32) break;
  }
  for (usize i = 0; i < none.size(); ++i) {
    const auto& [from, to] = none[i];
    sim::create_unit(m, sim::UnitKind::Warship, static_cast<u16>(1 + i % 2), from,
                     sim::UnitData::Warship{
                         .health = sim::WARSHIP_HEALTH, .patrol_center = to, .patrol_target = to, .manual_until = 1});
  }
  m.tick = 10;
  for (auto _ : state) {
    m.tick += 1;
    m.events.clear();
    m.navy->sea_router.memo = {};
    if (!kept) sim::forget_kept_sea_routes();
    sim::naval_phase(m);
  }
  state.counters["ships"] = static_cast<f64>(none.size());
  sim::forget_kept_sea_routes();
}
BENCHMARK(BM_naval_tick_orders_out_of_reach)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Ports of 20 realms at peace on the world map's coasts send trade ships, 400
// ticks from the same state each time (the ships they send are sunk at once,
// so the ports keep sending): the routes found between ports are kept
// (1) or forgotten before each tick (0). The search's memo is emptied before
// each tick, as the hunts of a match push long routes out of it.
void BM_merchants_out_world(benchmark::State& state) {
  const bool kept = state.range(0) != 0;
  Match base = sea_only_match(world_map());
  seat_realms(base, 20);
  const auto pairs = ocean_pairs(base, 1);
  const u32 ocean = base.navy->sea_router.bodies[pairs.front().first];
  std::vector<u32> coast;
  for (u32 t = 0; t < base.map->tile_count(); t += 97) {
    if (!base.map->is_land(t)) continue;
    const auto w = sim::water_neighbour(*base.map, t);
    if (w && base.navy->sea_router.bodies[*w] == ocean) coast.push_back(t);
  }
  for (usize i = 0; i < 60; ++i) {
    sim::UnitData::Structure s;
    s.level = 3;
    sim::create_unit(base, sim::UnitKind::Port, static_cast<u16>(1 + i % 20), coast[i * coast.size() / 60], s);
  }
  const usize units = base.units.size();
  for (auto _ : state) {
    state.PauseTiming();
    Match m = base;
    if (!kept) sim::forget_kept_sea_routes();
    state.ResumeTiming();
    for (u32 t = 0; t < 400; ++t) {
      m.tick += 1;
      m.navy->sea_router.memo = {};
      if (!kept) sim::forget_kept_sea_routes();
      sim::merchants_out(m);
      for (usize i = units; i < m.units.size(); ++i) m.units[i].alive = false;
    }
  }
  sim::forget_kept_sea_routes();
}
BENCHMARK(BM_merchants_out_world)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
