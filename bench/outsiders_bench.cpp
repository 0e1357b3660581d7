// The outsiders' clock on the world map of the Outside Threat: the map's
// invaders from its own mode data (Atlantis on its island, the aliens' landings
// and the moon pods' drop), all three landed, and then the clock of every tick
// (arrivals, the invaders' turns every 50 ticks, the beaten) over one whole turn
// cycle, at full and at quarter resolution. The clock walks the invaders'
// records and borders, not the map, so its cost per tick and invader border tile
// should stay close between the two resolutions. Times are the stepping
// thread's CPU time.
//   NeighboursWarning: switzerlandneighbours with every nation, the neighbours
//     due at tick 700: whole ticks 150 to 250, inside the minute of warning in
//     which every nation readies its posts against the zones coming in.
//   NeighboursArrival: the same match, the tick before the arrival and the
//     arrival's own (the zones claimed, the kits built): "slowest ms" is the
//     arrival's.
//   NeighboursSetup: the build of that match, the surveys of the zones walked
//     ahead of their arrival included.
//   NeighboursLateArrival: the neighbours due at tick 9000, as a headless
//     Neighbours match has them (the flow log on): the tick before, the
//     arrival's own (the last era's kits, a flow record for every zone tile)
//     and the tick after it; "slowest ms" is the arrival's.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_base/panic.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/modes/modes_data.h"
#include "wq_sim/outsiders/outsider_clock.h"

namespace {

using namespace wq;
using namespace wq::sim;

using bench::thread_seconds;

constexpr u32 ARRIVAL = 700;  // the first invader comes at this tick
constexpr u32 OUTSIDERS_BENCH_GAP = 100;      // and each later one this many ticks after the one before
constexpr u32 CYCLE = 50;     // ticks timed: one turn of every invader

std::shared_ptr<const TileMap> outsiders_bench_world_at(Resolution r) {
  Result<TileMap> loaded = load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "world", r);
  if (!loaded) wq::panic(loaded.error().chained());
  return std::make_shared<const TileMap>(std::move(*loaded));
}

// The invaders of the world map's own mode data, spaced by `GAP` ticks.
Outsiders world_invaders(Resolution r) {
  std::ifstream file(std::filesystem::path(WQ_MAPS_DIR) / "world" / "modes.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const modes::ModesData data = modes::read_map_modes(text, "world");
  if (!data.neighbours) wq::panic("the world map has no neighbours section");
  std::optional<Outsiders> plan = modes::outsiders_plan(*data.neighbours, ARRIVAL, false, static_cast<u32>(r));
  if (!plan) wq::panic("the world map's neighbours section gives no invaders");
  for (Outsider& o : plan->cast) o.after_ticks = o.after_ticks / 3000 * OUTSIDERS_BENCH_GAP;
  return *plan;
}

// The match with every invader landed: stepped to one tick past the last arrival.
Match landed_match(Resolution r) {
  Settings s = bench::neighbours_settings(20);
  s.outsiders = world_invaders(r);
  u32 last = 0;
  for (const Outsider& o : s.outsiders->cast) last = std::max(last, ARRIVAL + o.after_ticks);
  Result<Match> built = build_match(outsiders_bench_world_at(r), std::move(s));
  if (!built) wq::panic(built.error().chained());
  Match m = std::move(*built);
  bench::step_to(m, last + 1);
  return m;
}

void clock_cost(benchmark::State& state, Resolution r) {
  const Match landed = landed_match(r);
  u64 border = 0, ticks = 0;
  f64 seconds = 0.0;
  for (auto _ : state) {
    Match m = landed;
    f64 took = 0.0;
    for (u32 t = 0; t < CYCLE; ++t) {
      for (const LiveOutsider& o : m.modes->outsider_state) border += border_tiles(m, o.realm).size();
      m.tick += 1;
      const f64 start = thread_seconds();
      outsiders_clock(m);
      took += thread_seconds() - start;
      ++ticks;
    }
    state.SetIterationTime(took);
    seconds += took;
    benchmark::DoNotOptimize(m.attacks.data());
  }
  u32 alive = 0;
  for (const LiveOutsider& o : landed.modes->outsider_state) alive += landed.players[o.realm].alive ? 1 : 0;
  state.counters["invaders alive"] = alive;
  state.counters["map tiles"] = static_cast<f64>(landed.map->tile_count());
  state.counters["invader border"] = static_cast<f64>(border) / static_cast<f64>(std::max<u64>(ticks, 1));
  state.counters["us/tick"] = seconds * 1e6 / static_cast<f64>(std::max<u64>(ticks, 1));
  state.counters["ns/tick/border tile"] = seconds * 1e9 / static_cast<f64>(std::max<u64>(border, 1));
}

// switzerlandneighbours with its own neighbours, due at tick `arrival`, and every nation.
Match swiss_neighbours(u32 arrival = ARRIVAL) {
  const std::filesystem::path dir = std::filesystem::path(WQ_MAPS_DIR) / "switzerlandneighbours";
  Result<TileMap> loaded = load_map_grid(dir, Resolution::Full);
  if (!loaded) wq::panic(loaded.error().chained());
  std::ifstream file(dir / "modes.json", std::ios::binary);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  const modes::ModesData data = modes::read_map_modes(text, "switzerlandneighbours");
  if (!data.neighbours) wq::panic("switzerlandneighbours has no neighbours section");
  Settings s = bench::neighbours_settings(30);
  s.outsiders = modes::outsiders_plan(*data.neighbours, arrival, false, static_cast<u32>(Resolution::Full));
  if (!s.outsiders) wq::panic("switzerlandneighbours gives no neighbours");
  Result<Match> built = build_match(std::make_shared<const TileMap>(std::move(*loaded)), std::move(s));
  if (!built) wq::panic(built.error().chained());
  return std::move(*built);
}

// Whole ticks [from, to) of copies of the match stepped to `from`.
void swiss_ticks(benchmark::State& state, u32 from, u32 to, u32 arrival = ARRIVAL, bool flow_log = false) {
  Match start = swiss_neighbours(arrival);
  if (flow_log) set_flow_log(start, true);
  bench::step_to(start, from);
  f64 seconds = 0.0, slowest = 0.0;
  u64 ticks = 0;
  usize records = 0;
  for (auto _ : state) {
    Match m = start;
    f64 took = 0.0;
    while (m.tick < to && !m.winner) {
      const f64 begin = thread_seconds();
      step_match(m, {});
      const f64 one = thread_seconds() - begin;
      took += one;
      slowest = std::max(slowest, one);
      records = std::max(records, m.flow_log.size());
      ++ticks;
    }
    state.SetIterationTime(took);
    seconds += took;
  }
  state.counters["ms/tick"] = seconds * 1000.0 / static_cast<f64>(std::max<u64>(ticks, 1));
  state.counters["slowest ms"] = slowest * 1000.0;
  if (flow_log) state.counters["most log records"] = static_cast<f64>(records);
}

void BM_NeighboursSetup(benchmark::State& state) {
  for (auto _ : state) {
    const f64 begin = thread_seconds();
    Match m = swiss_neighbours(9000);
    state.SetIterationTime(thread_seconds() - begin);
    benchmark::DoNotOptimize(m.tile_owner.data());
  }
}
void BM_NeighboursWarning(benchmark::State& state) { swiss_ticks(state, 150, 250); }
void BM_NeighboursArrival(benchmark::State& state) { swiss_ticks(state, ARRIVAL - 1, ARRIVAL + 1); }
constexpr u32 LATE_ARRIVAL = 9000;
void BM_NeighboursLateArrival(benchmark::State& state) {
  swiss_ticks(state, LATE_ARRIVAL - 1, LATE_ARRIVAL + 2, LATE_ARRIVAL, true);
}
// The same ticks with the flow log off: what the log adds is the difference.
void BM_NeighboursLateArrivalNoLog(benchmark::State& state) {
  swiss_ticks(state, LATE_ARRIVAL - 1, LATE_ARRIVAL + 2, LATE_ARRIVAL, false);
}

void BM_OutsidersClockFull(benchmark::State& state) { clock_cost(state, Resolution::Full); }
void BM_OutsidersClockQuarter(benchmark::State& state) { clock_cost(state, Resolution::Quarter); }

}  // namespace

BENCHMARK(BM_OutsidersClockFull)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_OutsidersClockQuarter)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(5);
BENCHMARK(BM_NeighboursSetup)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NeighboursWarning)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_NeighboursArrival)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NeighboursLateArrival)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_NeighboursLateArrivalNoLog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
WQ_BENCH_MAIN();
