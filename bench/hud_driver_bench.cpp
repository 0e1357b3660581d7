// One tick of the HUD driver of a windowless run on a busy match: the world map
// with every nation and 100 bots, 600 ticks into the match; each iteration
// steps the match once (untimed), then times the driver's observation of that
// tick for the largest realm's seat: the event feed, the alarm rows, the goal
// gauge and its two sound mixers (the seat's and the all-hearing camera's).
#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_app/cli/parser.h"
#include "wq_app/hud_driver/hud_driver.h"
#include "wq_sim/game/step.h"

namespace {

using namespace wq;

void BM_HudDriverTick(benchmark::State& state) {
  sim::Match match = bench::world_match(100);
  for (int i = 0; i < 600; ++i) sim::step_match(match, {});
  u16 seat = 1;
  for (u16 r = 1; r < match.players.size(); ++r)
    if (match.players[r].tiles > match.players[seat].tiles) seat = r;
  auto line = app::parse_arguments({"--headless", "--hud-log", "h.txt"});
  if (!line) wq::panic(line.error().chained());
  auto made = app::new_hud_driver(std::get<app::Options>(*line), seat);
  if (!made) wq::panic(made.error().chained());
  app::HudDriver driver = std::move(*made);
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<sim::Event> events = sim::step_match(match, {});
    state.ResumeTiming();
    app::hud_driver_observe(driver, match, events);
    benchmark::DoNotOptimize(driver.log.size());
  }
}
BENCHMARK(BM_HudDriverTick)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

WQ_BENCH_MAIN();
