// The nukes and space stages with 200 warheads in flight, 50 SAM Launchers
// firing at them and 4 laser satellites sweeping. Realm 1 holds the west of a
// plain, realm 2 the east; realm 1's Atoms fly east from a row of silo tiles
// toward targets far out of reach, past realm 2's launchers standing near the
// silos; each laser runs a sweep over realm 2's land. One iteration is one tick
// of the two stages. The same set-up on a 4000 × 2000 map and on a 1200 × 400
// map costs the same; fewer warheads, launchers or lasers cost less. Every 40
// ticks (outside the timing) the match is set back to its start.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/space/space.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u32 NUKES_BENCH_RESET_EVERY = 40;
constexpr u32 WEST = 400;  // realm 1 holds x 0..399

TileMap nukes_bench_plain(u32 width, u32 height) {
  std::vector<u8> bytes(usize{width} * height, LAND_BIT | 3);
  auto built = build_tile_map("plain", width, height, std::move(bytes), {});
  return std::move(*built);
}

Match armed(u32 width, u32 height, u32 warheads, u32 sams, u32 lasers) {
  Match m;
  m.map = std::make_shared<const TileMap>(nukes_bench_plain(width, height));
  size_tile_state(m);
  m.rng = MatchRng::seeded(26);
  m.players.resize(3);
  m.realm_rules.resize(m.players.size());
  for (u16 r = 1; r < m.players.size(); ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.seated = realm.alive = true;
    realm.troops = 1e6;
  }
  // The land of the two realms: a band 300 rows tall.
  for (u32 y = 0; y < 300; ++y) {
    for (u32 x = 0; x < 1200; ++x) tile_owner_change(m, y * width + x, x < WEST ? 1 : 2);
  }
  m.diplomacy->blocked_pairs[{1, 2}] = 1'000'000;
  // Sized as in any match once its first ground has burnt.
  m.scorched.assign(m.map->tile_count(), 0);
  for (u32 k = 0; k < warheads; ++k) {
    const u32 row = 10 + (k % 140) * 2;
    const u32 col = 200 + (k / 140) * 5;
    UnitData::Nuke n;
    n.kind = k % 4 == 0 ? NukeKind::Hydrogen : NukeKind::Atom;
    n.x = static_cast<f64>(col) + 0.5;
    n.y = static_cast<f64>(row) + 0.5;
    n.target = row * width + 1190;
    n.target_owner = 2;
    n.from = row * width + col;
    create_unit(m, UnitKind::Nuke, 1, n.from, n);
  }
  for (u32 k = 0; k < sams; ++k) {
    UnitData::Structure s;
    s.level = 1 + k % 3;
    create_unit(m, UnitKind::SamLauncher, 2, (10 + (k % 25) * 11) * width + WEST + 10 + (k / 25) * 40, s);
  }
  for (u32 k = 0; k < lasers; ++k) {
    UnitData::Satellite sat;
    sat.kind = SatKind::Laser;
    sat.x = 600.5;
    sat.y = 30.5 + 60.0 * k;
    sat.next_act = 100'000;
    const u32 slot = create_unit(m, UnitKind::Satellite, 1, 600 + (30 + 60 * k) * width, sat);
    Sweep sweep;
    sweep.owner = 1;
    sweep.victim = 2;
    sweep.from_high = true;
    sweep.satellite = slot;
    sweep.planned = 30'000.0;
    for (u32 i = 0; i < 48; ++i) sweep.path.push_back((30 + 60 * k) * width + 600 + i);
    m.space->orbital_strikes.push_back(sweep);
  }
  return m;
}

void BM_NukesAndSpace(benchmark::State& state) {
  const Match start = armed(static_cast<u32>(state.range(0)), static_cast<u32>(state.range(1)),
                            static_cast<u32>(state.range(2)), static_cast<u32>(state.range(3)),
                            static_cast<u32>(state.range(4)));
  Match m = start;
  u32 since_reset = 0;
  u64 shots = 0;
  for (auto _ : state) {
    if (since_reset == NUKES_BENCH_RESET_EVERY) {
      state.PauseTiming();
      m = start;
      since_reset = 0;
      state.ResumeTiming();
    }
    m.events.clear();
    m.tick += 1;
    nukes_stage(m);
    space_stage(m);
    since_reset += 1;
    for (const Event& e : m.events) shots += e.is<events::SamFired>() ? 1 : 0;
    benchmark::DoNotOptimize(m.units.data());
  }
  state.counters["ticks/s"] = benchmark::Counter(static_cast<f64>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["shots/tick"] = static_cast<f64>(shots) / static_cast<f64>(state.iterations());
}

// (map width, map height, warheads, SAM Launchers, laser satellites)
BENCHMARK(BM_NukesAndSpace)
    ->Args({4000, 2000, 200, 50, 4})
    ->Args({1200, 400, 200, 50, 4})
    ->Args({4000, 2000, 50, 50, 4})
    ->Args({4000, 2000, 200, 0, 4})
    ->Args({4000, 2000, 200, 50, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
