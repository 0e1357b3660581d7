// The airlift tool's frame: working out a click at the pointer (the order's
// checks and the flight flown tick by tick against every working SAM) and the
// world view's drawing of the drops in the air, with 0, 50 and 500 hostile SAM
// Launchers on a 2000 x 1000 map. The aim's cost grows with the flight's ticks
// times the SAMs; it runs once a frame while the tool is armed.

#include <benchmark/benchmark.h>

#include <memory>

#include "bench/bench_main.h"
#include "bench/realm_seats.h"
#include "wq_hud/air/airlift.h"
#include "wq_hud/hud.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_view/air/airlift_flights.h"

namespace wq::bench {
namespace {

using sim::Match;

u32 airlift_put(Match& m, u16 owner, sim::UnitKind kind, u32 tile) {
  sim::Unit u;
  u.index = static_cast<u32>(m.units.size());
  u.tile = tile;
  u.owner = owner;
  u.kind = kind;
  u.data = sim::UnitData::Structure{};
  m.units.push_back(std::move(u));
  m.tile_unit[tile] = static_cast<u32>(m.units.size());
  return static_cast<u32>(m.units.size() - 1);
}

// Realm 1 holds the west half and realm 2 the east half, at war; realm 1's
// Airlift airport stands on the border; realm 2's SAMs stand in a grid east of it.
Match airlift_field(u32 sams) {
  Match m;
  m.map = std::make_shared<const sim::TileMap>(sim::synthetic_map(2000, 1000));
  sim::size_tile_state(m);
  m.rng = sim::MatchRng::seeded(7);
  seat_realms(m, 2);
  m.diplomacy->blocked_pairs[{1, 2}] = 1'000'000;
  m.settings.spawn_immunity_ticks = 0;
  const u32 w = m.map->width;
  for (u32 y = 0; y < 1000; ++y)
    for (u32 x = 0; x < 2000; ++x) sim::tile_owner_change(m, y * w + x, x < 1000 ? 1 : 2);
  m.players[1].troops = 1'000'000.0;
  const u32 airport = 500 * w + 999;
  const u32 slot = airlift_put(m, 1, sim::UnitKind::Airport, airport);
  sim::PickEntry e;
  e.kind = sim::PickKind::Airlift;
  e.serial = sim::unit_id_of(m, slot);
  m.picks[airport] = e;
  for (u32 i = 0; i < sams; ++i) airlift_put(m, 2, sim::UnitKind::SamLauncher, (300 + (i / 25) * 20) * w + 1020 + (i % 25) * 7);
  m.tick = 1000;
  return m;
}

void BM_airlift_aim(benchmark::State& state) {
  const Match m = airlift_field(static_cast<u32>(state.range(0)));
  hud::Hud hud = hud::new_hud({}, {}, false);
  hud.aim_mode = hud::AIRLIFT_MODE;
  view::AirliftOverlay overlay;
  const u32 target = 500 * m.map->width + 1180;
  for (auto _ : state) {
    hud::airlift_aim(hud, overlay, m, 1, target);
    benchmark::DoNotOptimize(hud.airlift_preview);
  }
}
BENCHMARK(BM_airlift_aim)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// The drawing of a frame with one drop in the air over the field.
void BM_airlift_flights_drawn(benchmark::State& state) {
  Match m = airlift_field(static_cast<u32>(state.range(0)));
  const u32 w = m.map->width;
  m.air->drop_records.push_back(sim::AirliftFlight{.troops = 40'000, .from = 500 * w + 999, .to = 500 * w + 1180,
                                                   .launched = 900, .leave = 940, .arrive = 1030, .owner = 1, .victim = 2});
  view::AirliftView v;
  advance_airlift_view(v, m, {});
  const view::AirliftDrawContext ctx{.ground = [](f32, f32) { return 0.0f; },
                                     .colour = [](u16) { return std::array<f32, 4>{0.2f, 0.4f, 0.8f, 1.0f}; },
                                     .figure_scale = 2};
  std::vector<render::Instance> instances;
  std::vector<render::WorldLine> lines;
  for (auto _ : state) {
    instances.clear();
    lines.clear();
    view::draw_airlift_flights(m, ctx, v, instances, lines);
    benchmark::DoNotOptimize(instances.data());
  }
}
BENCHMARK(BM_airlift_flights_drawn)->Arg(0)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace wq::bench

WQ_BENCH_MAIN();
