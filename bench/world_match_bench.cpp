// Ticks per second of the world match that `velmora --headless --map world`
// plays, with 100 and with 400 tribes: the expansion (the first 3,000 ticks)
// and the wars after it (ticks 6,000 to 12,000, reached untimed); and, with 100
// tribes, every 1,000-tick stretch of the first 12,000 ticks with the slowest
// of them. Each comes twice: with every nation of the map (the default match)
// and with the tribes alone (`--nations 0`), the match the world map played
// before it had named nations, so its figures compare with the older ones. Each run builds its match anew and is timed by hand, so building and
// the untimed lead-in stay out of the figures. The time is the stepping
// thread's CPU time: on a shared machine the wall clock also counts the time
// the thread waited for a core. Then the warships' looks of the world match
// with every nation at tick 11,000 (reached untimed): every warship's plan over
// the naval stage's lists of sea units, as its step takes it.
//
// The skies: with 100 tribes and every nation, the space, fighters and cargo
// plane stages of ticks 11,000 to 11,500 (reached untimed), in milliseconds
// a tick from the tick profile, when satellites and wings fly in numbers.

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <string_view>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_sim/game/navy_record.h"
#include "wq_sim/navy/navy.h"
#include "wq_sim/navy/stage.h"
#include "wq_sim/prof.h"

namespace {

using namespace wq;
using namespace wq::sim;
using bench::thread_seconds;

constexpr u32 EVERY_NATION = 999;

// Ticks `from` to `to` of the match with `state.range(0)` tribes and `nations`
// named nations.
void ticks_between(benchmark::State& state, u32 from, u32 to, u32 nations) {
  const u32 bots = static_cast<u32>(state.range(0));
  u64 ticks = 0;
  f64 seconds = 0.0;
  for (auto _ : state) {
    Match m = bench::world_match(bots, bench::world_map(), nations);
    bench::step_to(m, from);
    const u32 start_tick = m.tick;
    const f64 start = thread_seconds();
    bench::step_to(m, to);
    const f64 took = thread_seconds() - start;
    state.SetIterationTime(took);
    seconds += took;
    ticks += m.tick - start_tick;
  }
  // The rate over the timed stretches alone (a rate counter would divide by
  // the CPU time of the whole run, building included).
  state.counters["ticks/s"] = static_cast<f64>(ticks) / seconds;
}

void BM_WorldExpansion(benchmark::State& state) { ticks_between(state, 0, 3000, EVERY_NATION); }
void BM_WorldWars(benchmark::State& state) { ticks_between(state, 6000, 12000, EVERY_NATION); }
void BM_TribesExpansion(benchmark::State& state) { ticks_between(state, 0, 3000, 0); }
void BM_TribesWars(benchmark::State& state) { ticks_between(state, 6000, 12000, 0); }

// Every 1,000-tick stretch of 12,000 ticks with 100 tribes and `nations` named
// nations, in ticks per second.
void stretches(benchmark::State& state, u32 nations) {
  constexpr u32 STRETCH = 1000, STRETCHES = 12;
  std::array<f64, STRETCHES> rate{};
  for (auto _ : state) {
    Match m = bench::world_match(100, bench::world_map(), nations);
    f64 total = 0.0;
    for (u32 s = 0; s < STRETCHES; ++s) {
      const u32 start_tick = m.tick;
      const f64 start = thread_seconds();
      bench::step_to(m, (s + 1) * STRETCH);
      const f64 took = thread_seconds() - start;
      total += took;
      rate[s] = static_cast<f64>(m.tick - start_tick) / took;
    }
    state.SetIterationTime(total);
  }
  for (u32 s = 0; s < STRETCHES; ++s) {
    state.counters["to " + std::to_string((s + 1) * STRETCH / 1000) + "k"] = rate[s];
  }
  state.counters["slowest"] = *std::min_element(rate.begin(), rate.end());
}

void BM_WorldStretches(benchmark::State& state) { stretches(state, EVERY_NATION); }

// The milliseconds a tick that the profile report gives a stage, or -1.
f64 stage_ms_per_tick(const std::string& report, std::string_view stage) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(stage) || line.size() <= stage.size() || line[stage.size()] != ' ') continue;
    std::istringstream fields(line.substr(stage.size()));
    f64 total = 0.0, per_tick = -1.0;
    fields >> total >> per_tick;
    return per_tick;
  }
  return -1.0;
}

void BM_WorldSkies(benchmark::State& state) {
  constexpr u32 FROM = 11'000, TO = 11'500;
  f64 space = 0.0, fighters = 0.0, planes = 0.0;
  for (auto _ : state) {
    Match m = bench::world_match(100, bench::world_map(), EVERY_NATION);
    bench::step_to(m, FROM);
    set_tick_profile(true);
    (void)tick_profile_report();
    bench::step_to(m, TO);
    const std::string report = tick_profile_report();
    set_tick_profile(false);
    space = stage_ms_per_tick(report, "space");
    fighters = stage_ms_per_tick(report, "fighters");
    planes = stage_ms_per_tick(report, "air (trade planes)");
    state.SetIterationTime((space + fighters + planes) * 1e-3 * (TO - FROM));
  }
  state.counters["space ms"] = space;
  state.counters["fighters ms"] = fighters;
  state.counters["planes ms"] = planes;
}
void BM_TribesStretches(benchmark::State& state) { stretches(state, 0); }

// Every warship's plan at tick 11,000 of the match with 100 tribes, over the
// lists the naval stage takes (the same state each time: a plan changes
// nothing); with `near` 0 the lists alone, without the ships by cell and the
// shells by owner, so that every look walks all the sea units.
void BM_WorldWarshipLooks(benchmark::State& state) {
  static Match m = [] {
    Match fresh = bench::world_match(100, bench::world_map(), EVERY_NATION);
    bench::step_to(fresh, 11000);
    return fresh;
  }();
  const std::vector<DockPort> ports = dock_ports(m);
  SeaUnits sea = sea_units(m);
  const Positions positions = sea_positions(m, sea);
  if (state.range(0) == 0) {
    sea.cell_start.clear();
    sea.shells_start.clear();
  }
  std::vector<u32> ships;
  for (const u32 slot : sea.ships) {
    if (m.units[slot].alive && m.units[slot].kind == UnitKind::Warship) ships.push_back(slot);
  }
  u64 found = 0;
  for (auto _ : state) {
    for (const u32 slot : ships) {
      const bool chasing = warship_on_station(m, slot);
      const WarshipPlan plan = warship_plan(m, slot, ports, true, chasing, &positions, &sea);
      found += plan.combat_found || plan.chase_found || plan.merchant_found ? 1 : 0;
    }
  }
  benchmark::DoNotOptimize(found);
  state.counters["warships"] = static_cast<f64>(ships.size());
  state.counters["sea units"] = static_cast<f64>(sea.ships.size());
}

}  // namespace

BENCHMARK(BM_WorldExpansion)->Arg(100)->Arg(400)->ArgName("bots")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WorldWars)->Arg(100)->Arg(400)->ArgName("bots")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WorldStretches)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WorldSkies)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TribesExpansion)->Arg(100)->Arg(400)->ArgName("bots")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TribesWars)->Arg(100)->Arg(400)->ArgName("bots")->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_TribesStretches)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_WorldWarshipLooks)->Arg(0)->Arg(1)->ArgName("near")->Unit(benchmark::kMicrosecond);
WQ_BENCH_MAIN();
