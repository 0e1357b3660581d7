// Two per-frame questions of the window over the world map with every nation:
// the SAM threat of an armed Atom bomb with 100 hostile SAM launchers standing
// on the other realms' land, and the incoming strike markers with 200 nukes in
// flight (a third of them warheads of MIRVs). One iteration is one frame's call.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <variant>
#include <vector>

#include "bench/bench_main.h"
#include "bench/world_match.h"
#include "wq_app/frame_helpers/frame_helpers.h"
#include "wq_hud/marks/sam_threat.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/tiles.h"

namespace {

using namespace wq;

// The realm with the most land, the one the frame is drawn for.
u16 frame_helpers_bench_largest(const sim::Match& m) {
  u16 best = 1;
  for (u16 r = 1; r < m.players.size(); ++r)
    if (m.players[r].tiles > m.players[best].tiles) best = r;
  return best;
}

sim::Unit frame_helpers_bench_unit(const sim::Match& m, u16 owner, sim::UnitKind kind, u32 tile, sim::UnitData data) {
  sim::Unit u;
  u.index = static_cast<u32>(m.units.size());
  u.owner = owner;
  u.kind = kind;
  u.tile = tile;
  u.data = std::move(data);
  return u;
}

// Up to `n` owned tiles of realms other than `realm`, spread evenly over the
// tile order.
std::vector<u32> frame_helpers_bench_foreign_tiles(const sim::Match& m, u16 realm, usize n) {
  std::vector<u32> all;
  for (u32 t = 0; t < m.tile_owner.size(); ++t)
    if (m.tile_owner[t] != 0 && m.tile_owner[t] != realm) all.push_back(t);
  std::vector<u32> out;
  const usize step = std::max<usize>(all.size() / n, 1);
  for (usize i = 0; i < all.size() && out.size() < n; i += step) out.push_back(all[i]);
  return out;
}

struct FrameHelpersStage {
  sim::Match m = bench::world_match(20);
  u16 realm = 0;
  u32 target = 0;
  FrameHelpersStage() {
    bench::step_to(m, 12);
    realm = frame_helpers_bench_largest(m);
    m.players[realm].gold = 1e12;
    // Its silos, stocked, on its own land.
    u32 silos = 0;
    for (u32 t = 0; t < m.tile_owner.size() && silos < 4; t += 97) {
      if (m.tile_owner[t] != realm) continue;
      m.units.push_back(frame_helpers_bench_unit(m, realm, sim::UnitKind::MissileSilo, t, sim::UnitData::Structure{}));
      m.ready_rounds[t] = 10;
      ++silos;
    }
    const std::vector<u32> foreign = frame_helpers_bench_foreign_tiles(m, realm, 400);
    for (usize i = 0; i < 100 && i < foreign.size(); ++i) {
      sim::UnitData::Structure s;
      s.level = 1 + static_cast<u32>(i % 3);
      m.units.push_back(frame_helpers_bench_unit(m, m.tile_owner[foreign[i]], sim::UnitKind::SamLauncher, foreign[i], s));
    }
    target = foreign.size() > 200 ? foreign[200] : foreign.back();
    // 200 nukes of other realms in flight at the realm's land and elsewhere.
    const u32 width = m.map->width;
    for (usize i = 0; i < 200 && i < foreign.size(); ++i) {
      sim::UnitData::Nuke n;
      n.kind = i % 3 == 0 ? sim::NukeKind::Warhead : sim::NukeKind::Atom;
      n.target = i % 2 == 0 ? silos_target(i) : foreign[(i + 50) % foreign.size()];
      n.target_owner = m.tile_owner[n.target];
      n.x = static_cast<f64>(foreign[i] % width);
      n.y = static_cast<f64>(foreign[i] / width);
      m.units.push_back(frame_helpers_bench_unit(m, m.tile_owner[foreign[i]], sim::UnitKind::Nuke, foreign[i], n));
    }
  }
  u32 silos_target(usize i) const {
    u32 seen = 0;
    for (u32 t = static_cast<u32>(i) * 131; t < m.tile_owner.size(); ++t)
      if (m.tile_owner[t] == realm && ++seen > 3) return t;
    return 0;
  }
};

FrameHelpersStage& frame_helpers_stage() {
  static FrameHelpersStage stage;
  return stage;
}

void BM_SamThreatEstimate(benchmark::State& state) {
  const FrameHelpersStage& s = frame_helpers_stage();
  for (auto _ : state) benchmark::DoNotOptimize(hud::sam_threat_estimate(s.m, s.realm, sim::NukeKind::Atom, s.target));
  const hud::SamThreatEstimate e = hud::sam_threat_estimate(s.m, s.realm, sim::NukeKind::Atom, s.target);
  state.counters["discs"] = static_cast<f64>(e.discs.size());
  state.counters["accepted"] = std::holds_alternative<hud::AcceptedLaunch>(e.verdict) ? 1 : 0;
}
BENCHMARK(BM_SamThreatEstimate)->Unit(benchmark::kMicrosecond);

void BM_IncomingStrikeMarkers(benchmark::State& state) {
  const FrameHelpersStage& s = frame_helpers_stage();
  for (auto _ : state) benchmark::DoNotOptimize(app::incoming_strike_markers(s.m, s.realm, true));
  u32 nukes = 0;
  for (const sim::Unit& u : s.m.units) nukes += u.alive && u.kind == sim::UnitKind::Nuke ? 1 : 0;
  state.counters["nukes"] = nukes;
}
BENCHMARK(BM_IncomingStrikeMarkers)->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
