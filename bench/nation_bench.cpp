// The named nations on the world map: ticks per second of the match that
// `velmora --headless --map world --bots 20` plays (every nation of the map),
// and the CPU cost of one nation turn per border tile of the nation, at full
// and at quarter resolution. A turn walks the nation's border and the lists of
// the match, not the map, so the cost per turn and border tile should stay
// close between the two resolutions, and the building stage's share of the
// nation turns (from the tick profile). Also the pick lookups that every turn
// and the research stage make in the late game: each nation's troop cap (its
// Garrison and Pyramid paths), its own Foundry and Garrison lists, the
// Observatory sets of the research stage, each nation's airlift readiness, and
// the trench stage, which looks at every post's path each tick; and the bot
// stage of ten late ticks (every nation's turn once, with the tribes' turns),
// whose turns ask each realm's unit tally, troop cap and Foundries. Times are
// the stepping thread's CPU time.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_base/panic.h"
#include "wq_sim/airlift.h"
#include "wq_sim/bots/bots.h"
#include "wq_sim/bots/nation.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/prof.h"
#include "wq_sim/research.h"
#include "wq_sim/war/trench.h"

namespace {

using namespace wq;
using namespace wq::sim;

using bench::thread_seconds;

std::shared_ptr<const TileMap> world_at(Resolution r) {
  Result<TileMap> loaded = load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "world", r);
  if (!loaded) wq::panic(loaded.error().chained());
  return std::make_shared<const TileMap>(std::move(*loaded));
}

// The share in per cent that the profile report gives a stage, or -1.
f64 stage_share(const std::string& report, std::string_view stage) {
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    if (!line.starts_with(stage)) continue;
    std::istringstream fields(line.substr(stage.size()));
    f64 total = 0.0, per_tick = 0.0, most = 0.0, share = -1.0;
    fields >> total >> per_tick >> most >> share;
    return share;
  }
  return -1.0;
}

// Ticks 0 to 2,000 of the world match.
void BM_NationsWorldTicks(benchmark::State& state) {
  u64 ticks = 0;
  f64 seconds = 0.0;
  for (auto _ : state) {
    Match m = bench::world_match(20);
    const f64 start = thread_seconds();
    bench::step_to(m, 2000);
    const f64 took = thread_seconds() - start;
    state.SetIterationTime(took);
    seconds += took;
    ticks += m.tick;
  }
  state.counters["ticks/s"] = static_cast<f64>(ticks) / seconds;
}

// Every nation's turn over ten ticks (one turn each) of the match at tick 1,500,
// in nanoseconds per turn and border tile.
void nation_turn_cost(benchmark::State& state, Resolution resolution) {
  const std::shared_ptr<const TileMap> map = world_at(resolution);
  Match played = bench::world_match(20, map);
  bench::step_to(played, 1500);
  f64 seconds = 0.0;
  u64 turns = 0, border = 0;
  set_tick_profile(true);
  (void)tick_profile_report();
  for (auto _ : state) {
    Match m = played;
    m.unit_id_index.rebuild(m.unit_ids);  // as the match has it from its next tick on
    std::vector<Intent> orders;
    const f64 start = thread_seconds();
    for (u32 t = played.tick; t < played.tick + 10; ++t) {
      const auto tick_start = std::chrono::steady_clock::now();
      m.tick = t;
      for (usize i = 1; i < m.players.size(); ++i) {
        const u16 r = static_cast<u16>(i);
        const Realm& realm = m.players[r];
        if (realm.kind != RealmKind::Nation || !realm.alive || !nation_turn_due(t, r)) continue;
        nation_turn(m, r, orders);
        ++turns;
        border += border_tiles(m, r).size();
      }
      const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - tick_start);
      end_tick_profile(t, static_cast<u64>(nanos.count()));
    }
    const f64 took = thread_seconds() - start;
    state.SetIterationTime(took);
    seconds += took;
    benchmark::DoNotOptimize(orders.data());
  }
  state.counters["turns"] = static_cast<f64>(turns) / static_cast<f64>(state.iterations());
  state.counters["ns/turn/border tile"] = seconds * 1e9 / static_cast<f64>(std::max<u64>(border, 1));
  state.counters["building %"] = stage_share(tick_profile_report(), "  of it: building");
  set_tick_profile(false);
}

// The world match at tick 3,000, when every nation holds paths: made once for
// the pick lookups below, which only read it.
const Match& late_match() {
  static const Match m = [] {
    Match played = bench::world_match(20);
    bench::step_to(played, 3000);
    return played;
  }();
  return m;
}

// Every nation's troop cap, as each nation turn asks it, in microseconds per nation.
void BM_NationTroopCaps(benchmark::State& state) {
  const Match& m = late_match();
  u64 asked = 0;
  for (auto _ : state) {
    f64 sum = 0.0;
    for (usize i = 1; i < m.players.size(); ++i) {
      if (m.players[i].kind != RealmKind::Nation || !m.players[i].alive) continue;
      sum += realm_troop_cap(m, static_cast<u16>(i));
      ++asked;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["nations"] = static_cast<f64>(asked) / static_cast<f64>(state.iterations());
  state.counters["paths"] = static_cast<f64>(m.picks.size());
}

// The Observatory sets of one research stage.
void BM_ObservatorySets(benchmark::State& state) {
  const Match& m = late_match();
  usize linked = 0;
  for (auto _ : state) {
    const ObservatorySets sets = observatory_sets(m);
    linked = sets.size();
    benchmark::DoNotOptimize(linked);
  }
  state.counters["realms linked"] = static_cast<f64>(linked);
}

// Each nation's own path lists as its turn and the rails ask them: its
// Foundries (the price discounts) and its running Garrison levels, walks of
// the whole pick map for one realm, in microseconds for every nation.
void BM_NationPathLists(benchmark::State& state) {
  const Match& m = late_match();
  for (auto _ : state) {
    u64 sum = 0;
    for (usize i = 1; i < m.players.size(); ++i) {
      if (m.players[i].kind != RealmKind::Nation || !m.players[i].alive) continue;
      const auto realm = static_cast<u16>(i);
      sum += foundry_tiles(m, realm).size() + count_running_picks(m, realm, PickKind::Garrison);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.counters["paths"] = static_cast<f64>(m.picks.size());
}

// Each nation's airlift readiness, as its turn asks it, in microseconds for
// every nation: the Airports with an Airlift path in force.
void BM_NationAirliftReadiness(benchmark::State& state) {
  Match m = late_match();
  m.unit_id_index.rebuild(m.unit_ids);
  for (Realm& r : m.players) r.troops = std::max(r.troops, 1'000'000.0);  // past the fewest troops for a drop
  for (auto _ : state) {
    usize ready = 0;
    for (usize i = 1; i < m.players.size(); ++i) {
      if (m.players[i].kind != RealmKind::Nation || !m.players[i].alive) continue;
      ready += airlift_readiness(m, static_cast<u16>(i)) ? 1 : 0;
    }
    benchmark::DoNotOptimize(ready);
  }
  state.counters["units"] = static_cast<f64>(m.units.size());
}

// The trench stage over twenty ticks (every team's slot once), on a copy of
// the late match, in microseconds per tick.
void BM_TrenchStage(benchmark::State& state) {
  const Match& late = late_match();
  for (auto _ : state) {
    Match m = late;
    m.unit_id_index.rebuild(m.unit_ids);
    const f64 start = thread_seconds();
    for (u32 t = late.tick; t < late.tick + 20; ++t) {
      m.tick = t;
      run_trenches_stage(m);
    }
    state.SetIterationTime((thread_seconds() - start) / 20.0);
    benchmark::DoNotOptimize(m.trenches.data());
  }
  state.counters["paths"] = static_cast<f64>(late.picks.size());
}

// The bot stage of ten ticks of the late match (every nation's turn once), on
// a copy of it, in microseconds per tick.
void BM_BotStageLate(benchmark::State& state) {
  const Match& late = late_match();
  usize orders = 0;
  for (auto _ : state) {
    Match m = late;
    m.unit_id_index.rebuild(m.unit_ids);
    const f64 start = thread_seconds();
    for (u32 t = late.tick; t < late.tick + 10; ++t) {
      m.tick = t;
      orders += bot_stage(m).size();
    }
    state.SetIterationTime((thread_seconds() - start) / 10.0);
  }
  state.counters["orders/tick"] = static_cast<f64>(orders) / static_cast<f64>(10 * state.iterations());
}

void BM_NationTurnFull(benchmark::State& state) { nation_turn_cost(state, Resolution::Full); }
void BM_NationTurnQuarter(benchmark::State& state) { nation_turn_cost(state, Resolution::Quarter); }

}  // namespace

BENCHMARK(BM_NationsWorldTicks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_NationTurnFull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NationTurnQuarter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_NationTroopCaps)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObservatorySets)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NationPathLists)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NationAirliftReadiness)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TrenchStage)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_BotStageLate)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(10);
WQ_BENCH_MAIN();
