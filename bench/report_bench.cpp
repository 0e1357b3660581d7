// The headless run's statistics and report block.
//   ReportStepAndTally/width: one step of a match of 100 realms in bands holding
//     10,000 units among them (Cities, Defense Posts, SAM Launchers, Airports,
//     Warships and Fighter Wings), each realm attacking its neighbour (an attack
//     that ends is sent again before the next step), then `run_stats_update`
//     with the step's events; the counter "tally/step" is the tally's thread
//     time over the step's, "attacks" the mean attack list a step saw.
//   RunStatsUpdate/width: the update alone on that match, with a tick's worth of
//     hand-made events (an AttackTick per attack, SAM shots, flights hit,
//     buildings, beams, bursts) on top of the step's own.
//   ReportBlock/width: the report block's lines of that match.
//   WorldReportBlock: the report block of the world map's bot match (400 bots,
//     seed 7) after 30,000 ticks, its statistics gathered the whole way.
//   ModeAiCensus/width: one step of that match, then the mode-AI census of the
//     step; the counter "census/step" is the census's thread time over the
//     step's. The realms play in two teams, so every 600th tick also takes the
//     teams' minute sample.
//   WanderburgTally/width: the Wanderburg tally's two calls of a tick on that
//     match with a Wanderburg in the middle of every realm's land (100 hulls),
//     with the step's and the hand-made events.
//   NeighboursTally/res: the world map in the Neighbours mode (0 full, 1 a
//     quarter, 2 a sixteenth of its tiles) with its nations and 50 tribes, three
//     invaders that each land on four realms at tick 100; from the first step
//     after their landings on, the neighbours tally's two calls around every
//     step; "tally/step" is their thread time over the step's.
// The map is 1000 × 500 or 4000 × 2000 with equal units: the tally's cost grows
// with units, attacks and events, not with the map.

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_report/headless_modeai.h"
#include "wq_report/neighbours_tally.h"
#include "wq_report/report.h"
#include "wq_report/run_stats.h"
#include "wq_report/wanderburg_tally.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u16 REPORT_BENCH_REALMS = 100;
constexpr u32 REPORT_BENCH_UNITS = 10'000;
constexpr u32 WORLD_REPORT_BOTS = 400;
constexpr u32 WORLD_REPORT_TICKS = 30'000;

struct Fixture {
  Match match;
  std::vector<Event> extra;                    // hand-made events of a busy tick
  std::vector<std::pair<u16, u16>> fronts;     // every realm against its neighbour to the east
};

// Sends a fresh attack along every front whose attack has ended, so that the
// timed steps always see a realm's worth of fights.
void keep_fronts_busy(Fixture& f) {
  for (const auto& [attacker, target] : f.fronts) {
    const bool running = std::any_of(f.match.attacks.begin(), f.match.attacks.end(), [&](const AttackState& a) {
      return !a.finished && a.attacker == attacker && a.target == target;
    });
    if (!running) (void)send_attack(f.match, attacker, target, 50'000.0);
  }
}

Fixture banded_match(u32 width) {
  const u32 height = width / 2;
  Fixture f;
  Match& m = f.match;
  m.map = std::make_shared<const TileMap>(synthetic_map(width, height));
  size_tile_state(m);
  m.rng = MatchRng::seeded(11);
  m.players.resize(REPORT_BENCH_REALMS + 1);
  m.realm_rules.resize(REPORT_BENCH_REALMS + 1);
  for (u16 r = 1; r <= REPORT_BENCH_REALMS; ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.name = "Realm " + std::to_string(r);
    realm.kind = r % 3 == 0 ? RealmKind::Tribe : RealmKind::Nation;
    realm.seated = realm.alive = true;
    realm.troops = 200'000.0;
    realm.workers = 50'000.0;
    realm.gold = 1e6 * r;
    realm.troop_ratio = 0.5;
    realm.attack_ratio = 0.2;
  }
  const u32 band = width / REPORT_BENCH_REALMS;
  std::vector<std::vector<u32>> land(REPORT_BENCH_REALMS + 1);
  for (u32 t = 0; t < m.map->tile_count(); ++t) {
    if (!m.map->is_land(t)) continue;
    const u16 r = static_cast<u16>(1 + std::min<u32>((t % width) / band, REPORT_BENCH_REALMS - 1));
    m.tile_owner[t] = r;
    m.players[r].tiles += 1;
    land[r].push_back(t);
  }
  rebuild_borders(m);
  constexpr UnitKind KINDS[] = {UnitKind::City, UnitKind::DefensePost, UnitKind::SamLauncher, UnitKind::Airport};
  // The units, shared among the realms that hold land.
  u32 holders = 0;
  for (u16 r = 1; r <= REPORT_BENCH_REALMS; ++r) holders += land[r].empty() ? 0 : 1;
  const u32 per_realm = (REPORT_BENCH_UNITS + holders - 1) / holders;
  for (u16 r = 1; r <= REPORT_BENCH_REALMS; ++r) {
    const std::vector<u32>& tiles = land[r];
    if (tiles.empty()) continue;
    const usize step = tiles.size() / (per_realm + 1);
    for (u32 i = 0; i < per_realm; ++i) {
      const u32 tile = tiles[step * (i + 1)];
      if (i % 10 == 9) {
        UnitData::Fighter wing;
        wing.home = tile;
        wing.x = static_cast<f64>(tile % width) + 0.5;
        wing.y = static_cast<f64>(tile / width) + 0.5;
        wing.planes = 5;
        wing.job = FighterJob::Support{r};
        wing.tx = wing.x + 3.0;
        wing.ty = wing.y;
        create_unit(m, UnitKind::Fighter, r, tile, wing);
        continue;
      }
      if (i % 10 == 8) {
        UnitData::Warship ship;
        ship.patrol_center = tile;
        create_unit(m, UnitKind::Warship, r, tile, ship);
        continue;
      }
      UnitData::Structure s;
      s.level = 1 + i % 3;
      create_unit(m, KINDS[i % 4], r, tile, s);
    }
  }
  // Every realm attacks its neighbour to the east.
  for (u16 r = 1; r < REPORT_BENCH_REALMS; ++r) {
    if (!land[r].empty() && !land[r + 1].empty()) f.fronts.emplace_back(r, static_cast<u16>(r + 1));
  }
  keep_fronts_busy(f);
  for (int i = 0; i < 20; ++i) step_match(m, {});

  for (const AttackState& a : m.attacks) {
    f.extra.push_back(events::AttackTick{.attacker = a.attacker, .target = a.target, .width = 40.0, .swing_capped = 2,
                                         .air_pace = 1.2, .air_focused = a.attacker % 2 == 0});
  }
  for (u16 r = 1; r <= REPORT_BENCH_REALMS; ++r) {
    f.extra.push_back(events::SamFired{.owner = r, .target_owner = static_cast<u16>(r % REPORT_BENCH_REALMS + 1), .hit = true,
                                       .aim = SamAim::Flight{}});
    f.extra.push_back(events::FlightHit{.owner = static_cast<u16>(r % REPORT_BENCH_REALMS + 1), .lost = 1, .by = r});
    if (!land[r].empty())
      f.extra.push_back(events::UnitBuilt{.owner = r, .kind = UnitKind::DefensePost, .tile = land[r].front()});
    f.extra.push_back(events::Beamed{.owner = r, .victim = static_cast<u16>(r % REPORT_BENCH_REALMS + 1)});
  }
  f.extra.push_back(events::NukeExploded{.owner = 1, .kind = NukeKind::Atom, .tile = land[2].empty() ? 0 : land[2].front(), .radius = 30,
                                         .killed = 1000, .troops_before = 5000,
                                         .aimed = {.realm = 2, .tiles_before = 900, .tiles_lost = 50,
                                                   .troops_before = 5000, .killed = 1000}});
  return f;
}

void ReportStepAndTally(benchmark::State& state) {
  Fixture f = banded_match(static_cast<u32>(state.range(0)));
  report::RunStats stats;
  f64 step_s = 0.0, tally_s = 0.0, attacks = 0.0;
  for (auto _ : state) {
    keep_fronts_busy(f);
    attacks += static_cast<f64>(f.match.attacks.size());
    const f64 t0 = bench::thread_seconds();
    const std::vector<Event>& events = step_match(f.match, {});
    const f64 t1 = bench::thread_seconds();
    report::run_stats_update(stats, f.match, events);
    const f64 t2 = bench::thread_seconds();
    step_s += t1 - t0;
    tally_s += t2 - t1;
  }
  state.counters["tally/step"] = step_s > 0.0 ? tally_s / step_s : 0.0;
  state.counters["units"] = static_cast<double>(f.match.units.size());
  state.counters["attacks"] = state.iterations() > 0 ? attacks / static_cast<f64>(state.iterations()) : 0.0;
}
BENCHMARK(ReportStepAndTally)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void RunStatsUpdate(benchmark::State& state) {
  Fixture f = banded_match(static_cast<u32>(state.range(0)));
  std::vector<Event> events = f.match.events;
  events.insert(events.end(), f.extra.begin(), f.extra.end());
  report::RunStats stats;
  for (auto _ : state) {
    f.match.tick += 1;
    report::run_stats_update(stats, f.match, events);
  }
  state.counters["events"] = static_cast<double>(events.size());
}
BENCHMARK(RunStatsUpdate)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void ReportBlock(benchmark::State& state) {
  Fixture f = banded_match(static_cast<u32>(state.range(0)));
  report::RunStats stats;
  report::run_stats_update(stats, f.match, f.extra);
  const report::WanderburgTally wanderburgs;
  for (auto _ : state) {
    std::string block;
    report::write_report_block(block, f.match, stats, wanderburgs);
    benchmark::DoNotOptimize(block.data());
  }
}
BENCHMARK(ReportBlock)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

// The world map's bot match after 30,000 ticks (50 minutes of play), its run
// statistics and Wanderburg tally kept the whole way as a headless run with
// --dev-report keeps them; the match is played once for every run of the
// benchmark.
struct WorldReportRun {
  Match match;
  report::RunStats stats;
  report::WanderburgTally wanderburgs;
};

const WorldReportRun& world_report_run() {
  static const WorldReportRun run = [] {
    WorldReportRun r{.match = bench::world_match(WORLD_REPORT_BOTS)};
    for (u32 t = 0; t < WORLD_REPORT_TICKS && !r.match.winner; ++t) {
      report::wanderburg_tally_pre_step(r.wanderburgs, r.match);
      const usize units_before = r.match.units.size();
      const std::vector<Event> events = step_match(r.match, {});
      report::run_stats_update(r.stats, r.match, events);
      report::wanderburg_tally_update(r.wanderburgs, r.match, events, units_before);
    }
    return r;
  }();
  return run;
}

void WorldReportBlock(benchmark::State& state) {
  const WorldReportRun& run = world_report_run();
  usize bytes = 0;
  for (auto _ : state) {
    std::string block;
    report::write_report_block(block, run.match, run.stats, run.wanderburgs);
    bytes = block.size();
    benchmark::DoNotOptimize(block.data());
  }
  state.counters["tick"] = static_cast<double>(run.match.tick);
  state.counters["units"] = static_cast<double>(run.match.units.size());
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(WorldReportBlock)->Unit(benchmark::kMillisecond);

void ModeAiCensus(benchmark::State& state) {
  Fixture f = banded_match(static_cast<u32>(state.range(0)));
  Match& m = f.match;
  m.settings.teams = 2;
  for (u16 r = 1; r < m.players.size(); ++r) {
    m.players[r].in_team = true;
    m.players[r].team = static_cast<u8>(r % 2);
  }
  report::ModeAiCensus census;
  f64 step_s = 0.0, census_s = 0.0;
  for (auto _ : state) {
    const f64 t0 = bench::thread_seconds();
    const std::vector<Event>& events = step_match(m, {});
    const f64 t1 = bench::thread_seconds();
    report::record_runner_up_share(census, m);
    report::mode_ai_census_tick(census, m, events);
    const f64 t2 = bench::thread_seconds();
    step_s += t1 - t0;
    census_s += t2 - t1;
  }
  state.counters["census/step"] = step_s > 0.0 ? census_s / step_s : 0.0;
  state.counters["pushes"] = static_cast<double>(census.wars.size());
}
BENCHMARK(ModeAiCensus)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void WanderburgTally(benchmark::State& state) {
  Fixture f = banded_match(static_cast<u32>(state.range(0)));
  Match& m = f.match;
  std::vector<std::vector<u32>> land(m.players.size());
  for (u32 t = 0; t < m.tile_owner.size(); ++t) {
    if (m.tile_owner[t] != 0 && m.tile_unit[t] == 0) land[m.tile_owner[t]].push_back(t);
  }
  for (u16 r = 1; r < m.players.size(); ++r) {
    if (land[r].empty()) continue;
    UnitData::Fortress hull;
    hull.health = 40'000.0;
    create_unit(m, UnitKind::Fortress, r, land[r][land[r].size() / 2], hull);
  }
  std::vector<Event> events = m.events;
  events.insert(events.end(), f.extra.begin(), f.extra.end());
  report::WanderburgTally tally;
  for (auto _ : state) {
    m.tick += 1;
    report::wanderburg_tally_pre_step(tally, m);
    report::wanderburg_tally_update(tally, m, events, m.units.size());
  }
  state.counters["hulls"] = static_cast<double>(tally.hulls.size());
}
BENCHMARK(WanderburgTally)->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

Match invaded_world(Resolution res) {
  Result<TileMap> loaded = load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "world", res);
  if (!loaded) wq::panic(loaded.error().chained());
  Settings s = bench::neighbours_settings(50);
  s.match_ticks = 36'000;
  Outsiders outsiders;
  outsiders.arrival_ticks = 100;
  for (const char* name : {"North Folk", "East Folk", "South Folk"})
    outsiders.cast.push_back(Outsider{.name = name, .how = Entry::Landings{4, 8}});
  s.outsiders = outsiders;
  Result<Match> built = build_match(std::make_shared<const TileMap>(std::move(*loaded)), s);
  if (!built) wq::panic(built.error().chained());
  return std::move(*built);
}

void NeighboursTally(benchmark::State& state) {
  Match m = invaded_world(static_cast<Resolution>(state.range(0)));
  report::NeighboursTally tally;
  std::string lines;
  while (m.tick <= 110) {
    report::playtest_probe(tally, m);
    const std::vector<Event>& events = step_match(m, {});
    report::neighbours_headless_run(tally, m, events, lines);
  }
  f64 step_s = 0.0, tally_s = 0.0;
  for (auto _ : state) {
    lines.clear();
    const f64 t0 = bench::thread_seconds();
    report::playtest_probe(tally, m);
    const f64 t1 = bench::thread_seconds();
    const std::vector<Event>& events = step_match(m, {});
    const f64 t2 = bench::thread_seconds();
    report::neighbours_headless_run(tally, m, events, lines);
    const f64 t3 = bench::thread_seconds();
    step_s += t2 - t1;
    tally_s += (t1 - t0) + (t3 - t2);
  }
  state.counters["tally/step"] = step_s > 0.0 ? tally_s / step_s : 0.0;
  state.counters["landings"] = static_cast<double>(tally.landings);
  state.counters["units"] = static_cast<double>(m.units.size());
}
BENCHMARK(NeighboursTally)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

WQ_BENCH_MAIN();
