// Seat balancing of many named nations on the world map at its full size: one
// human's start, 30 tribes, and the nations' first tiles either spread over the
// land or all on one point (a map folder whose nations share a place).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "bench/bench_main.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/match.h"
#include "wq_sim/map.h"
#include "wq_sim/seating.h"

namespace {

using namespace wq::sim;

std::shared_ptr<const TileMap> world() {
  static const std::shared_ptr<const TileMap> map = [] {
    auto loaded = load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "world", Resolution::Full);
    return loaded ? std::make_shared<const TileMap>(std::move(*loaded)) : nullptr;
  }();
  return map;
}

// `n` land tiles drawn from a fixed stream.
std::vector<wq::u32> land_tiles(const TileMap& map, wq::usize n, wq::u64 seed) {
  MatchRng rng = MatchRng::seeded(seed);
  std::vector<wq::u32> out;
  while (out.size() < n) {
    const auto t = static_cast<wq::u32>(rng.below(map.tile_count()));
    if (map.is_land(t)) out.push_back(t);
  }
  return out;
}

void seat(benchmark::State& state, bool spread) {
  const std::shared_ptr<const TileMap> map = world();
  if (!map) {
    state.SkipWithError("the world map cannot be loaded");
    return;
  }
  Match m;
  m.map = map;
  const SeatBalanceParams params = seat_balance_params(m);
  const auto nations = static_cast<wq::usize>(state.range(0));
  const std::vector<wq::u32> anchors = land_tiles(*map, 1, 1);
  const std::vector<wq::u32> tribes = land_tiles(*map, 30, 2);
  const std::vector<wq::u32> seats =
      spread ? land_tiles(*map, nations, 3) : std::vector<wq::u32>(nations, land_tiles(*map, 1, 4)[0]);
  std::vector<wq::u32> seated;
  for (auto _ : state) {
    SeatBalance b = new_seat_balance(map, params, anchors, tribes, seats, landmass_filter());
    balance_seats(b);
    seated = std::move(b.tiles);
  }
  state.counters["nations"] = static_cast<double>(nations);
  // A fingerprint of the seats found, to show that a faster seating finds the same ones.
  wq::u64 h = 0xcbf29ce484222325ull;
  for (wq::u32 t : seated) h = (h ^ t) * 0x100000001b3ull;
  state.counters["seats"] = static_cast<double>(h & 0xFFFFFFFFu);
}

void BM_SeatSpreadNations(benchmark::State& s) { seat(s, true); }
void BM_SeatNationsOfOnePoint(benchmark::State& s) { seat(s, false); }
BENCHMARK(BM_SeatSpreadNations)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeatNationsOfOnePoint)->Arg(250)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace

WQ_BENCH_MAIN();
