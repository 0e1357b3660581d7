// The staging kit's strike search of the air scenes: on the world map with every
// nation and 100 bots, 150 ticks in, the largest realm looks for a target of its
// nearest rival beyond 30 tiles of its land and within a reach of 60, nearest
// first from its own land's middle, at most 800 candidates; the same realm's
// water-gap pair about its middle, and its 16-heading chain of three posts
// inland from its border with that rival. One iteration, one search, whatever
// it answers.

#include <benchmark/benchmark.h>

#include <optional>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_app/captures/pickshot/kit.h"
#include "wq_app/captures/pickshot/sams.h"
#include "wq_app/captures/pickshot/trench.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace wq::bench {
namespace {

struct StrikeField {
  sim::Match match = world_match(100);
  u16 attacker = 0, target = 0;
  f32 x = 0, y = 0;

  StrikeField() {
    for (int i = 0; i < 150; ++i) sim::step_match(match, {});
    for (const sim::Realm& r : match.players)
      if (r.id != 0 && r.alive && (attacker == 0 || r.tiles > match.players[attacker].tiles)) attacker = r.id;
    f64 sx = 0, sy = 0, n = 0;
    for (u32 t = 0; t < match.tile_owner.size(); ++t)
      if (match.tile_owner[t] == attacker) sx += match.map->x_of(t) + 0.5, sy += match.map->y_of(t) + 0.5, n += 1;
    x = static_cast<f32>(sx / (n > 0 ? n : 1));
    y = static_cast<f32>(sy / (n > 0 ? n : 1));
    target = app::nearest_rival(match, attacker, x, y).value_or(0);
    if (target == 0) wq::panic("the strike bench found no rival");
  }
};

// One field for every search: the world match is built once.
const StrikeField& strike_field() {
  static const StrikeField field;
  return field;
}

void BM_StrikeTargetSearch(benchmark::State& state) {
  const StrikeField& field = strike_field();
  for (auto _ : state) {
    const std::optional<app::StrikeAnswer> answer =
        app::strike_target_search(field.match, field.attacker, field.target, field.x, field.y, false, 60);
    benchmark::DoNotOptimize(answer);
  }
}
BENCHMARK(BM_StrikeTargetSearch)->Unit(benchmark::kMillisecond);

void BM_FindWaterGapPair(benchmark::State& state) {
  const StrikeField& field = strike_field();
  for (auto _ : state)
    benchmark::DoNotOptimize(app::find_water_gap_pair(field.match, field.attacker, field.x, field.y));
}
BENCHMARK(BM_FindWaterGapPair)->Unit(benchmark::kMillisecond);

void BM_PlanPostChain(benchmark::State& state) {
  const StrikeField& field = strike_field();
  const app::MapXY origin =
      app::nearest_border_tile(field.match, field.attacker, field.target, {field.x, field.y}).value_or(app::MapXY{field.x, field.y});
  for (auto _ : state)
    benchmark::DoNotOptimize(
        app::plan_post_chain(field.match, field.attacker, field.target, origin.first, origin.second, 3));
}
BENCHMARK(BM_PlanPostChain)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
