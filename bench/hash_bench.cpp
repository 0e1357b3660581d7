// The match state hash of a 4000 × 2000 map with 100 realms and 10,000 units:
// every land tile owned, each realm with a border, a mix of structures and
// ships; and the same map with nobody's land, where the owner walk passes over
// whole blocks. Reports the time per tile.
//
// Then the hash of the world match (100 tribes and every nation, as velmora
// --headless plays it, and the tribes alone) after 3,000 and after 12,000
// ticks, beside its floor: a bare FNV fold of as many words as the hash writes,
// read from memory.

#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/map.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u32 W = 4000, H = 2000;
constexpr u16 HASH_BENCH_REALMS = 100;
constexpr u32 UNITS = 10'000;

Match big_match(bool owned) {
  Match m;
  m.map = std::make_shared<const TileMap>(synthetic_map(W, H));
  size_tile_state(m);
  const TileMap& map = *m.map;
  const usize n = map.tile_count();
  m.rng = MatchRng::seeded(99);
  m.players.resize(HASH_BENCH_REALMS + 1);
  m.realm_rules.resize(HASH_BENCH_REALMS + 1);
  for (u16 r = 1; r <= HASH_BENCH_REALMS; ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.seated = realm.alive = true;
    realm.troops = 1000.0 * r;
    realm.gold = 250.5 * r;
    realm.troop_ratio = 0.5;
    realm.attack_ratio = 0.2;
  }
  // Vertical bands of land, 40 columns to a realm; the tiles at a band's edge
  // and along the water are its border.
  std::vector<u32> land;
  for (u32 t = 0; t < n; ++t) {
    if (!map.is_land(t)) continue;
    land.push_back(t);
    if (!owned) continue;
    const u32 x = map.x_of(t);
    const u16 r = static_cast<u16>(1 + (x / 40) % HASH_BENCH_REALMS);
    m.tile_owner[t] = r;
    m.players[r].tiles += 1;
  }
  rebuild_borders(m);
  MatchRng rng = MatchRng::seeded(5);
  for (u32 i = 0; i < UNITS; ++i) {
    Unit u;
    u.index = i;
    const u64 pick = rng.below(land.size());
    u.tile = land[pick];
    u.owner = static_cast<u16>(1 + i % HASH_BENCH_REALMS);
    if (i % 10 == 9) {
      u.kind = UnitKind::Warship;
      UnitData::Warship ship;
      ship.health = 1000.0;
      ship.path.assign(20, u.tile);
      u.data = ship;
    } else {
      u.kind = static_cast<UnitKind>(i % 7);
      u.data = UnitData::Structure{.level = 1 + i % 3};
    }
    m.units.push_back(u);
  }
  return m;
}

void hash_match(benchmark::State& state, bool owned) {
  const Match m = big_match(owned);
  for (auto _ : state) benchmark::DoNotOptimize(match_state_hash(m));
  // Seconds per tile, printed with its SI prefix ("5.8n" is 5.8 ns a tile).
  state.counters["per tile"] = benchmark::Counter(
      static_cast<f64>(usize{W} * H), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_hash_owned_world(benchmark::State& state) { hash_match(state, true); }
void BM_hash_unowned_world(benchmark::State& state) { hash_match(state, false); }

using Clock = std::chrono::steady_clock;

// The hash of the world match with 100 tribes and `nations` named nations at
// tick `state.range(0)`, beside its floor.
void hash_world_match(benchmark::State& state, u32 nations) {
  Match m = bench::world_match(100, bench::world_map(), nations);
  bench::step_to(m, static_cast<u32>(state.range(0)));
  WordLog log;
  write_match_state(m, log);

  const Clock::time_point hash_start = Clock::now();
  for (auto _ : state) benchmark::DoNotOptimize(match_state_hash(m));
  const f64 hash_s = std::chrono::duration<f64>(Clock::now() - hash_start).count();

  const Clock::time_point floor_start = Clock::now();
  for (benchmark::IterationCount i = 0; i < state.iterations(); ++i) {
    u64 folded = FNV64_OFFSET_BASIS;
    for (u64 w : log.words) fnv_fold_u64(folded, w);
    benchmark::DoNotOptimize(folded);
  }
  const f64 floor_s = std::chrono::duration<f64>(Clock::now() - floor_start).count();

  const auto n = static_cast<f64>(state.iterations());
  state.counters["words"] = static_cast<f64>(log.words.size());
  state.counters["floor ms"] = floor_s / n * 1e3;
  state.counters["x floor"] = hash_s / floor_s;
}

void BM_hash_world_match(benchmark::State& state) { hash_world_match(state, 999); }
// The tribes alone, the match the world map played before it had named nations.
void BM_hash_tribes_match(benchmark::State& state) { hash_world_match(state, 0); }

}  // namespace

BENCHMARK(BM_hash_owned_world)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hash_unowned_world)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hash_world_match)->Arg(3000)->Arg(12000)->ArgName("tick")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_hash_tribes_match)->Arg(3000)->Arg(12000)->ArgName("tick")->Unit(benchmark::kMillisecond);
WQ_BENCH_MAIN();
