// Trains on a rail net and cargo planes under SAMs, on a 1000 × 500 and a
// 4000 × 2000 plain with the same stations, trains, planes and SAMs in the same
// corner: the phases walk the units and the rails, never the map, so the two
// sizes cost the same.
//   Trains/width: 1000 stations 20 tiles apart on a 40 × 25 grid (one in twenty
//     a Factory), 1935 rails between grid neighbours, 500 trains riding them.
//     One iteration runs 20 ticks of the trains phase; the units are set back
//     outside the timing.
//   Planes/width: 100 airports of ten realms and 300 SAMs of an eleventh realm
//     that embargoes them all, 500 planes in the air. 20 ticks an iteration.
//   ConnectRails/width: a new station linked to its four nearest of the grid:
//     four route searches inside their boxes (the rails laid are taken up again
//     outside the timing).

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/rails/trade_planes.h"
#include "wq_sim/rails/trains.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u32 GRID_W = 40;
constexpr u32 GRID_H = 25;
constexpr u32 SPACING = 20;
constexpr u32 RAIL_BENCH_ROUND = 20;

TileMap rail_bench_plain(u32 width, u32 height) {
  std::vector<u8> bytes(usize{width} * height, LAND_BIT | 3);
  auto built = build_tile_map("plain", width, height, std::move(bytes), {});
  return std::move(*built);
}

u32 width_of(const benchmark::State& state) { return static_cast<u32>(state.range(0)); }

Match open_match(u32 width, u16 realms) {
  Match m;
  m.map = std::make_shared<const TileMap>(rail_bench_plain(width, width / 2));
  size_tile_state(m);
  m.rng = MatchRng::seeded(33);
  m.players.resize(usize{realms} + 1);
  m.realm_rules.resize(m.players.size());
  for (u16 r = 1; r <= realms; ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.seated = realm.alive = true;
  }
  return m;
}

u32 put_structure(Match& m, u16 owner, UnitKind kind, u32 x, u32 y) {
  UnitData::Structure s;
  s.level = 1;
  return create_unit(m, kind, owner, y * m.map->width + x, s);
}

// Realm 1's stations on the grid in its corner and the rails between grid neighbours.
Match rail_net(u32 width) {
  Match m = open_match(width, 1);
  for (u32 y = 0; y < GRID_H * SPACING; ++y)
    for (u32 x = 0; x < GRID_W * SPACING; ++x) tile_owner_change(m, y * width + x, 1);
  std::vector<u32> slot(GRID_W * GRID_H);
  for (u32 gy = 0; gy < GRID_H; ++gy) {
    for (u32 gx = 0; gx < GRID_W; ++gx) {
      const u32 k = gy * GRID_W + gx;
      const UnitKind kind = k % 20 == 0 ? UnitKind::Factory : UnitKind::City;
      slot[k] = put_structure(m, 1, kind, gx * SPACING + 5, gy * SPACING + 5);
    }
  }
  m.rail_count.assign(m.map->tile_count(), 0);
  const auto lay = [&](u32 a, u32 b) {
    Rail r{.from = slot[a], .to = slot[b]};
    const u32 from = m.units[slot[a]].tile, to = m.units[slot[b]].tile;
    const u32 step = to - from < width ? 1 : width;
    for (u32 t = from; t <= to; t += step) {
      r.path.push_back(t);
      m.rail_count[t] += 1;
    }
    m.rails.push_back(std::move(r));
  };
  for (u32 gy = 0; gy < GRID_H; ++gy) {
    for (u32 gx = 0; gx < GRID_W; ++gx) {
      const u32 k = gy * GRID_W + gx;
      if (gx + 1 < GRID_W) lay(k, k + 1);
      if (gy + 1 < GRID_H) lay(k, k + GRID_W);
    }
  }
  for (u32 i = 0; i < 500; ++i) {
    const Rail& r = m.rails[(i * 7919) % m.rails.size()];
    UnitData::Train t;
    t.path = r.path;
    t.step = i % 10;
    t.dest = r.to;
    create_unit(m, UnitKind::Train, 1, r.path[t.step], t);
  }
  return m;
}

// Runs the phase ROUND ticks per iteration, from the same units, stream and
// tick each time.
template <typename Phase>
void run_rounds(benchmark::State& state, Match& m, Phase&& phase) {
  const std::vector<Unit> units = m.units;
  const std::vector<u32> ids = m.unit_ids;
  const MatchRng rng = m.rng;
  const u32 tick = m.tick;
  for (auto _ : state) {
    for (u32 i = 0; i < RAIL_BENCH_ROUND; ++i) {
      m.events.clear();
      phase(m);
      m.tick += 1;
    }
    state.PauseTiming();
    m.units = units;
    m.unit_ids = ids;
    m.rng = rng;
    m.air->sam_ready_at.clear();
    m.tick = tick;
    state.ResumeTiming();
  }
}

void BM_Trains(benchmark::State& state) {
  Match m = rail_net(width_of(state));
  run_rounds(state, m, [](Match& x) { trains_phase(x); });
  state.counters["rails"] = static_cast<f64>(m.rails.size());
}
BENCHMARK(BM_Trains)->ArgNames({"width"})->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

// Ten realms with ten airports each in a row at the top, SAMs of realm 11 in
// rows below; each realm's planes fly to the next realm's airports.
Match skies(u32 width) {
  Match m = open_match(width, 11);
  std::vector<u32> airports;
  for (u16 r = 1; r <= 10; ++r) {
    for (u32 k = 0; k < 10; ++k) airports.push_back(put_structure(m, r, UnitKind::Airport, (r - 1) * 90 + k * 9, 5));
    m.diplomacy->blocked_pairs[{11, r}] = 1u << 30;
  }
  for (u32 k = 0; k < 300; ++k) put_structure(m, 11, UnitKind::SamLauncher, (k % 30) * 30 + 5, 100 + (k / 30) * 30);
  for (u32 i = 0; i < 500; ++i) {
    const u32 from = airports[i % airports.size()];
    const u32 to = airports[(i % airports.size() + 10) % airports.size()];
    const TileMap& map = *m.map;
    UnitData::TradePlane p;
    p.x = map.x_of(m.units[from].tile) + 0.5;
    p.y = map.y_of(m.units[from].tile) + 0.5 + static_cast<f64>(i % 50) * 8.0;
    p.dest_airport = to;
    p.dest_owner = m.units[to].owner;
    p.route_len = 90.0;
    create_unit(m, UnitKind::TradePlane, m.units[from].owner, m.units[from].tile, p);
  }
  return m;
}

void BM_Planes(benchmark::State& state) {
  Match m = skies(width_of(state));
  run_rounds(state, m, [](Match& x) { trade_plane_phase(x); });
}
BENCHMARK(BM_Planes)->ArgNames({"width"})->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

void BM_ConnectRails(benchmark::State& state) {
  Match m = rail_net(width_of(state));
  m.rails.clear();
  m.rail_count.clear();
  const u32 station = put_structure(m, 1, UnitKind::City, 15, 15);
  for (auto _ : state) {
    connect_rails(m, station, 4);
    state.PauseTiming();
    clear_rail_stops(m, station);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ConnectRails)->ArgNames({"width"})->Arg(1000)->Arg(4000)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
