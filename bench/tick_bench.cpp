// Ticks per second of an idle-economy match: a 4000 × 2000 map whose land is
// shared by 100 realms in bands, each with 20 Cities (some carrying Garrison and
// Exchange paths) and a few buildings still going up, stepped with no orders.
// Every phase of the tick runs; the economy, construction and the win rules do
// the work. `BM_PickWalks` times the walks over the path map alone that the
// nations' turn and the picks stage make: each realm's troop cap (Garrisons and
// Pyramids) and Foundries, then the stage's pruning. `BM_ResearchStage` times
// the research stage of 100 realms with 12 Laboratories each over the same
// map, every third carrying an Observatory, among 3,000 other buildings: the
// labs stand as they were from one tick to the next. `BM_CityPathIndex` times
// the index of the Cities' paths the economy makes each tick.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/research.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u32 TICK_BENCH_W = 4000, TICK_BENCH_H = 2000;
constexpr u16 TICK_BENCH_REALMS = 100;
constexpr u32 CITIES = 20;

Match idle_match() {
  Match m;
  m.map = std::make_shared<const TileMap>(synthetic_map(TICK_BENCH_W, TICK_BENCH_H));
  size_tile_state(m);
  const TileMap& map = *m.map;
  const usize n = map.tile_count();
  m.rng = MatchRng::seeded(99);
  m.players.resize(TICK_BENCH_REALMS + 1);
  m.realm_rules.resize(TICK_BENCH_REALMS + 1);
  for (u16 r = 1; r <= TICK_BENCH_REALMS; ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.kind = r == 1 ? RealmKind::Player : (r % 2 == 0 ? RealmKind::Tribe : RealmKind::Nation);
    realm.seated = realm.alive = true;
    realm.troops = 20'000.0;
    realm.workers = 30'000.0;
    realm.troop_ratio = 0.5;
    realm.attack_ratio = 0.2;
  }
  // Vertical bands of land, 32 columns to a realm (wider than the 100 bands
  // need, so every realm holds land); the band's edge columns and its shores
  // are its border.
  std::vector<std::vector<u32>> land(TICK_BENCH_REALMS + 1);
  for (u32 t = 0; t < n; ++t) {
    if (!map.is_land(t)) continue;
    const u32 x = t % TICK_BENCH_W;
    const u16 r = static_cast<u16>(1 + (x / 32) % TICK_BENCH_REALMS);
    m.tile_owner[t] = r;
    m.players[r].tiles += 1;
    land[r].push_back(t);
  }
  rebuild_borders(m);
  for (u16 r = 1; r <= TICK_BENCH_REALMS; ++r) {
    const std::vector<u32>& tiles = land[r];
    for (u32 c = 0; c < CITIES && !tiles.empty(); ++c) {
      const u32 tile = tiles[(tiles.size() / CITIES) * c];
      UnitData::Structure s;
      s.level = 1 + c % 3;
      // One in five still has a level going up, due far in the future.
      if (c % 5 == 0) {
        s.pending = 1;
        s.ready_at = 1'000'000;
      }
      const u32 slot = create_unit(m, UnitKind::City, r, tile, s);
      if (c % 4 == 1 || c % 4 == 2) {
        PickEntry e;
        e.kind = c % 4 == 1 ? PickKind::Garrison : PickKind::Exchange;
        e.serial = unit_id_of(m, slot);
        m.picks[tile] = e;
      }
    }
  }
  return m;
}

void BM_IdleEconomyTick(benchmark::State& state) {
  Match m = idle_match();
  for (auto _ : state) {
    const std::vector<Event>& events = step_match(m, {});
    benchmark::DoNotOptimize(events.data());
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["ticks/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["units"] = static_cast<double>(m.units.size());
}
BENCHMARK(BM_IdleEconomyTick)->Unit(benchmark::kMicrosecond);

void BM_PickWalks(benchmark::State& state) {
  Match m = idle_match();
  for (auto _ : state) {
    f64 caps = 0.0;
    usize foundries = 0;
    for (u16 r = 1; r <= TICK_BENCH_REALMS; ++r) {
      caps += realm_troop_cap(m, r);
      foundries += foundry_tiles(m, r).size();
    }
    prune_picks(m);
    benchmark::DoNotOptimize(caps);
    benchmark::DoNotOptimize(foundries);
  }
  state.counters["picks"] = static_cast<double>(m.picks.size());
}
BENCHMARK(BM_PickWalks)->Unit(benchmark::kMicrosecond);

// The economy's index of the Cities' paths over the same match: one walk over
// the path map, then the keys put in (owner, path, fitting time, tile) order.
void BM_CityPathIndex(benchmark::State& state) {
  Match m = idle_match();
  for (auto _ : state) {
    const PickIndex index(m, {PickKind::Garrison, PickKind::Exchange});
    benchmark::DoNotOptimize(index.of(TICK_BENCH_REALMS, PickKind::Exchange).data());
  }
  state.counters["picks"] = static_cast<double>(m.picks.size());
}
BENCHMARK(BM_CityPathIndex)->Unit(benchmark::kMicrosecond);

void BM_ResearchStage(benchmark::State& state) {
  Match m;
  m.map = std::make_shared<const TileMap>(synthetic_map(TICK_BENCH_W, TICK_BENCH_H));
  size_tile_state(m);
  m.rng = MatchRng::seeded(5);
  for (u16 id = 0; id <= TICK_BENCH_REALMS; ++id) {
    Realm r;
    r.id = id;
    r.seated = id != 0;
    r.alive = id != 0;
    m.players.push_back(r);
  }
  m.realm_rules.resize(m.players.size());
  const auto building = [&m](u16 realm, UnitKind kind) {
    for (;;) {
      const u32 tile = static_cast<u32>(m.rng.below(m.map->tile_count()));
      if (m.tile_unit[tile] == 0) return create_unit(m, kind, realm, tile, UnitData::Structure{.level = 1});
    }
  };
  for (u16 r = 1; r <= TICK_BENCH_REALMS; ++r) m.realm_rules[r].research = 1u << (r % 20);
  for (u32 i = 0; i < 3000; ++i) building(static_cast<u16>(1 + i % TICK_BENCH_REALMS), UnitKind::City);
  for (u32 i = 0; i < 12u * TICK_BENCH_REALMS; ++i) {
    const u32 slot = building(static_cast<u16>(1 + i % TICK_BENCH_REALMS), UnitKind::Laboratory);
    if (i % 3 == 0) {
      PickEntry e;
      e.kind = PickKind::Observatory;
      e.serial = unit_id_of(m, slot);
      m.picks[m.units[slot].tile] = e;
    }
  }
  for (auto _ : state) {
    research_stage(m);
    m.tick += 1;
  }
  state.counters["realms seeing"] = static_cast<double>(observatory_sets(m).size());
}
BENCHMARK(BM_ResearchStage)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
