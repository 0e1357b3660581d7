// The Wanderburg's path search and the fortress stage.
//   FortressPath/width/span: a walk of `span` tiles along a plain row on a map
//     `width` tiles wide (half as high); the search works inside a box around
//     the two ends, so it grows with the span, not with the map.
//   FortressPathAroundLake/span: the same walk with a lake across it that only
//     the second box (120 tiles around) gets round.
//   FortressPathWorld/pair: a walk on the shipped world map (full resolution,
//     nothing closed) whose first box's flood fails, so the search runs in the
//     second box: 0 from southern Africa's east to Europe's west (a box of
//     749 x 1048 tiles, a path of about a thousand), 1 the same start to a goal
//     the first box reaches, 2 and 3 walks of over a thousand tiles across
//     northern Asia that the nations of the world match order, 4 a shorter
//     one it orders in western Africa.
//   FortressPathEurope/pair: walks on the shipped Europe map (full resolution,
//     nothing closed) round the Gulf of Bothnia: 0 from Russia to
//     northern Sweden, which takes Finland and much of Russia before it finds
//     the way round the gulf's head, 1 the same walk the other way, whose
//     search stays near the Swedish coast, 2 a shorter walk of the same kind
//     as 0.
//   FortressStage/width/burgs: one tick of the fortress stage with `burgs`
//     Wanderburgs standing on their realms' ground; it grows with the
//     Wanderburgs, not with the map.
//   FortressDisc/realms: the lean disc around Wanderburgs spread over a
//     world-sized map of `realms` realms in uneven strips, some of them under
//     attack along long fronts; each call takes the next of 1,024 centres, so
//     the disc's tiles are rarely still in the cache, as in a match.

#include <filesystem>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;
using namespace wq::sim;

TileMap fortress_bench_plain(u32 width, u32 height, u32 lake_x = 0, u32 lake_rows = 0) {
  std::vector<u8> bytes(usize{width} * height, LAND_BIT | 3);
  for (u32 y = height / 2 - lake_rows / 2; lake_rows != 0 && y < height / 2 + lake_rows / 2; ++y) {
    for (u32 x = lake_x; x < lake_x + 3; ++x) bytes[usize{y} * width + x] = 3;
  }
  auto built = build_tile_map("plain", width, height, std::move(bytes), {});
  return std::move(*built);
}

Match empty_match(TileMap map, u16 realms) {
  Match m;
  m.map = std::make_shared<const TileMap>(std::move(map));
  size_tile_state(m);
  m.rng = MatchRng::seeded(5);
  m.players.resize(realms + 1u);
  m.realm_rules.resize(m.players.size());
  for (u16 r = 1; r < m.players.size(); ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.seated = realm.alive = true;
    realm.troops = 1e5;
  }
  return m;
}

void FortressPath(benchmark::State& state) {
  const u32 width = static_cast<u32>(state.range(0)), span = static_cast<u32>(state.range(1));
  const Match m = empty_match(fortress_bench_plain(width, width / 2), 1);
  const u32 row = width / 4;
  const u32 from = row * width + 10, to = row * width + 10 + span;
  for (auto _ : state) benchmark::DoNotOptimize(fortress_path(m, from, to));
}
BENCHMARK(FortressPath)->Args({500, 200})->Args({4000, 200})->Args({4000, 800})->Args({4000, 3000});

void FortressPathAroundLake(benchmark::State& state) {
  const u32 span = static_cast<u32>(state.range(0));
  const u32 width = 4000;
  const Match m = empty_match(fortress_bench_plain(width, width / 2, 10 + span / 2, 160), 1);
  const u32 row = width / 4;
  const u32 from = row * width + 10, to = row * width + 10 + span;
  for (auto _ : state) benchmark::DoNotOptimize(fortress_path(m, from, to));
}
BENCHMARK(FortressPathAroundLake)->Arg(100)->Arg(400);

// Walks the pair `state.range(0)` of `from`/`goals` on a real map, as the
// nations' Wanderburg orders ask them there.
void walk_map_pair(benchmark::State& state, std::shared_ptr<const TileMap> map,
                   std::span<const std::pair<u32, u32>> from, std::span<const std::pair<u32, u32>> goals) {
  Match m;
  m.map = std::move(map);
  size_tile_state(m);
  m.rng = MatchRng::seeded(5);
  const u32 width = m.map->width;
  const auto [fx, fy] = from[static_cast<usize>(state.range(0))];
  const auto [gx, gy] = goals[static_cast<usize>(state.range(0))];
  const u32 start = fy * width + fx, goal = gy * width + gx;
  if (!fortress_path(m, start, goal)) state.SkipWithError("no walk between the pair");
  for (auto _ : state) benchmark::DoNotOptimize(fortress_path(m, start, goal));
}

void FortressPathWorld(benchmark::State& state) {
  constexpr std::pair<u32, u32> FROM[] = {{1401, 1009}, {1401, 1009}, {2347, 286}, {2279, 278}, {1047, 777}};
  constexpr std::pair<u32, u32> GOALS[] = {{893, 202}, {1301, 909}, {3391, 249}, {3366, 285}, {986, 556}};
  walk_map_pair(state, bench::world_map(), FROM, GOALS);
}
BENCHMARK(FortressPathWorld)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);

void FortressPathEurope(benchmark::State& state) {
  static const std::shared_ptr<const TileMap> europe = [] {
    Result<TileMap> loaded = load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "europe", Resolution::Full);
    if (!loaded) wq::panic(loaded.error().chained());
    return std::make_shared<const TileMap>(std::move(*loaded));
  }();
  constexpr std::pair<u32, u32> FROM[] = {{1944, 693}, {1403, 345}, {1873, 622}};
  constexpr std::pair<u32, u32> GOALS[] = {{1403, 345}, {1944, 693}, {1453, 273}};
  walk_map_pair(state, europe, FROM, GOALS);
}
BENCHMARK(FortressPathEurope)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

void FortressStage(benchmark::State& state) {
  const u32 width = static_cast<u32>(state.range(0));
  const u16 burgs = static_cast<u16>(state.range(1));
  Match m = empty_match(fortress_bench_plain(width, width / 2), burgs);
  // Each realm holds a 40 × 40 block in rows of ten; its Wanderburg stands in the middle.
  for (u16 r = 1; r <= burgs; ++r) {
    const u32 x0 = ((r - 1u) % 10u) * 40, y0 = ((r - 1u) / 10u) * 40;
    for (u32 y = y0; y < y0 + 40; ++y) {
      for (u32 x = x0; x < x0 + 40; ++x) tile_owner_change(m, y * width + x, r);
    }
    Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.tile = (y0 + 20) * width + x0 + 20;
    u.owner = r;
    u.alive = true;
    u.kind = UnitKind::Fortress;
    UnitData::Fortress f;
    f.health = 30'000.0;
    f.level = 1;
    u.data = f;
    m.units.push_back(u);
  }
  // Other units in the list (a late match holds tens of thousands: ships,
  // planes, buildings), each realm's in turn, so that the walks for the
  // Wanderburgs pass them as they would there.
  const usize others = state.range(2);
  for (usize i = 0; i < others; ++i) {
    Unit o;
    o.index = static_cast<u32>(m.units.size());
    o.owner = static_cast<u16>(1 + i % burgs);
    o.tile = (i * 7919) % (usize{width} * (width / 2));
    o.alive = true;
    o.kind = UnitKind::Warship;
    m.units.push_back(o);
  }
  const Match start = m;
  u32 ticks = 0;
  for (auto _ : state) {
    m.tick += 1;
    m.events.clear();
    run_fortress_stage(m);
    if (++ticks == 1000) {
      state.PauseTiming();
      m = start;
      ticks = 0;
      state.ResumeTiming();
    }
  }
}
BENCHMARK(FortressStage)
    ->Args({1000, 25, 0})
    ->Args({4000, 25, 0})
    ->Args({4000, 100, 0})
    ->Args({4000, 25, 20'000})
    ->Args({4000, 100, 20'000});

void FortressDisc(benchmark::State& state) {
  const u16 realms = static_cast<u16>(state.range(0));
  const u32 width = 3600, height = 1632;
  std::vector<u8> bytes(usize{width} * height, LAND_BIT | 3);
  // Water in every seventh block of 50 tiles, so that runs hold land and sea.
  for (u32 t = 0; t < bytes.size(); ++t) {
    if ((t % width / 50 + t / width / 50) % 7 == 0) bytes[t] = 3;
  }
  Match m = empty_match(std::move(*build_tile_map("strips", width, height, std::move(bytes), {})), realms);
  // Strips a few tiles to a few dozen wide, each shifted per row band.
  for (u32 y = 0; y < height; ++y) {
    for (u32 x = 0; x < width; ++x) {
      const u32 band = x / (5 + (x / 97) % 23) + y / 40;
      m.tile_owner[usize{y} * width + x] = static_cast<u16>(band % (realms + 1u));
    }
  }
  for (u16 r = 1; r <= realms; ++r) m.players[r].tiles = 4000;
  // Each of a few dozen attacks presses a realm along a front of every fifth tile of a band of rows.
  for (u32 i = 0; i < 40; ++i) {
    AttackState a;
    a.id = i + 1;
    a.attacker = static_cast<u16>(1 + i % realms);
    a.target = static_cast<u16>(1 + (i * 7 + 3) % realms);
    a.troops = 20'000.0 + 100.0 * i;
    const u32 y0 = (i * 37) % (height - 80);
    for (u32 y = y0; y < y0 + 80; ++y) {
      for (u32 x = (i * 5) % 5; x < width; x += 5) a.front.insert(y * width + x);
    }
    m.attacks.push_back(std::move(a));
  }
  std::vector<std::pair<u16, u32>> centres;
  for (u32 i = 0; i < 1024; ++i) {
    const u32 x = (i * 2654435761u) % width, y = (i * 40503u) % height;
    centres.emplace_back(static_cast<u16>(1 + i % realms), y * width + x);
  }
  usize next = 0;
  for (auto _ : state) {
    const auto [realm, tile] = centres[next];
    next = (next + 1) % centres.size();
    benchmark::DoNotOptimize(fortress_disc(m, realm, tile));
  }
}
BENCHMARK(FortressDisc)->Arg(40)->Arg(250);

}  // namespace

WQ_BENCH_MAIN();
