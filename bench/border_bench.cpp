// Realms' borders kept in tree sets (one std::set per realm, updated on every
// owner change, as the match once kept them) against the border lists of the
// match (notes settled by the next walk), side by side over the same owner
// changes: those of the first 3,000 ticks of the world match with 100 tribes,
// recorded once from the match's flow log and replayed tick by tick.
//   Changes/walks:0  every owner change, with the borders' inserts and erases;
//   Changes/walks:1  the same with an ascending walk of every border after
//                    each tick, as the state hash reads them;
//   Walk             one walk of every border at the end;
//   Contains         membership of a million owned tiles at the end.
//   LandNeighbours/every:N  the match's lists over the same changes, each
//                    realm asking for the land around its border every Nth
//                    tick (one realm in ten each tick for 10, as the computer
//                    players take their turns), the walk kept beside the
//                    border in part or whole where the changes since left it.

#include <memory>
#include <set>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/flow_record.h"

namespace {

using namespace wq;
using namespace wq::sim;

struct OwnerChange {
  u32 tile = 0;
  u16 owner = 0;
};

struct Recording {
  u16 realms = 0;  // realm ids 1 .. realms - 1
  std::vector<std::vector<OwnerChange>> ticks;
};

const Recording& recording() {
  static const Recording rec = [] {
    Recording r;
    Match m = bench::world_match(100);
    r.realms = static_cast<u16>(m.players.size());
    m.flow_log_on = true;
    while (m.tick < 3000 && !m.winner) {
      step_match(m, {});
      std::vector<OwnerChange>& tick = r.ticks.emplace_back();
      for (const FlowRecord& f : m.flow_log) {
        if (f.kind == 1) tick.push_back({f.words[1], f.b});
      }
    }
    return r;
  }();
  return rec;
}

// One tree set per realm, kept on every change.
struct TreeBorders {
  std::shared_ptr<const TileMap> map = bench::world_map();
  std::vector<u16> owner = std::vector<u16>(map->tile_count(), 0);
  std::vector<std::set<u32>> border = std::vector<std::set<u32>>(recording().realms);

  void update(u32 tile) {
    const u16 o = owner[tile];
    if (o == 0) return;
    const NeighbourList around = neighbour_list(*map, tile);
    bool edge = false;
    for (u32 n : neighbour_slice(around)) edge |= owner[n] != o;
    if (edge) {
      border[o].insert(tile);
    } else {
      border[o].erase(tile);
    }
  }
  void change(u32 tile, u16 to) {
    const u16 from = owner[tile];
    owner[tile] = to;
    if (from != 0) border[from].erase(tile);
    update(tile);
    const NeighbourList around = neighbour_list(*map, tile);
    for (u32 n : neighbour_slice(around)) update(n);
  }
  u64 walk(u16 realm) const {
    u64 sum = 0;
    for (u32 t : border[realm]) sum += t;
    return sum;
  }
  bool contains(u16 realm, u32 tile) const { return border[realm].contains(tile); }
};

// The match's own lists, on a match that holds nothing but the owner plane.
struct ListBorders {
  Match m;
  ListBorders() {
    m.map = bench::world_map();
    size_tile_state(m);
    m.players.resize(recording().realms);
  }
  void change(u32 tile, u16 to) {
    const u16 from = m.tile_owner[tile];
    m.tile_owner[tile] = to;
    update_border(m, tile, from);
  }
  u64 walk(u16 realm) const {
    u64 sum = 0;
    for (u32 t : border_tiles(m, realm)) sum += t;
    return sum;
  }
  bool contains(u16 realm, u32 tile) const { return on_border(m, realm, tile); }
};

template <class Borders>
void replay(Borders& b, bool walks) {
  for (const std::vector<OwnerChange>& tick : recording().ticks) {
    for (const OwnerChange& c : tick) b.change(c.tile, c.owner);
    if (!walks) continue;
    u64 sum = 0;
    for (u16 r = 1; r < recording().realms; ++r) sum += b.walk(r);
    benchmark::DoNotOptimize(sum);
  }
}

u64 changes() {
  u64 n = 0;
  for (const auto& tick : recording().ticks) n += tick.size();
  return n;
}

// Argument 0: the owner changes alone; 1: with the walks after each tick.
template <class Borders>
void BM_Changes(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<Borders>();
    state.ResumeTiming();
    replay(*b, state.range(0) != 0);
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  state.counters["changes"] = static_cast<f64>(changes());
}

template <class Borders>
const Borders& final_borders() {
  static const Borders b = [] {
    Borders x;
    replay(x, false);
    return x;
  }();
  return b;
}

template <class Borders>
void BM_Walk(benchmark::State& state) {
  const Borders& b = final_borders<Borders>();
  u64 tiles = 0;
  for (u16 r = 1; r < recording().realms; ++r) tiles += border_tiles(final_borders<ListBorders>().m, r).size();
  for (auto _ : state) {
    u64 sum = 0;
    for (u16 r = 1; r < recording().realms; ++r) sum += b.walk(r);
    benchmark::DoNotOptimize(sum);
  }
  state.counters["border tiles"] = static_cast<f64>(tiles);
}

template <class Borders>
void BM_Contains(benchmark::State& state) {
  const Borders& b = final_borders<Borders>();
  const Match& m = final_borders<ListBorders>().m;
  // A million owned tiles drawn from a fixed stream, each asked of its owner.
  std::vector<std::pair<u16, u32>> asks;
  MatchRng rng = MatchRng::seeded(3);
  while (asks.size() < 1'000'000) {
    const u32 t = static_cast<u32>(rng.below(m.tile_owner.size()));
    if (m.tile_owner[t] != 0) asks.emplace_back(m.tile_owner[t], t);
  }
  for (auto _ : state) {
    u64 hits = 0;
    for (const auto& [realm, tile] : asks) hits += b.contains(realm, tile) ? 1 : 0;
    benchmark::DoNotOptimize(hits);
  }
}

void BM_LandNeighbours(benchmark::State& state) {
  const auto every = static_cast<u32>(state.range(0));
  u64 asks = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto b = std::make_unique<ListBorders>();
    state.ResumeTiming();
    asks = 0;
    u64 sum = 0;
    u32 tick = 0;
    for (const std::vector<OwnerChange>& changes : recording().ticks) {
      for (const OwnerChange& c : changes) b->change(c.tile, c.owner);
      for (u16 r = 1; r < recording().realms; ++r) {
        if ((r + tick) % every != 0) continue;
        for (const LandNeighbour& e : land_neighbours(b->m, r)) sum += e.owner + e.contact;
        asks += 1;
      }
      tick += 1;
    }
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    b.reset();
    state.ResumeTiming();
  }
  state.counters["asks"] = static_cast<f64>(asks);
}

}  // namespace

BENCHMARK_TEMPLATE(BM_Changes, TreeBorders)->Arg(0)->ArgName("walks")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Changes, ListBorders)->Arg(0)->ArgName("walks")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Changes, TreeBorders)->Arg(1)->ArgName("walks")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Changes, ListBorders)->Arg(1)->ArgName("walks")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Walk, TreeBorders)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Walk, ListBorders)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_Contains, TreeBorders)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Contains, ListBorders)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LandNeighbours)->Arg(1)->Arg(10)->ArgName("every")->Unit(benchmark::kMillisecond);
WQ_BENCH_MAIN();
