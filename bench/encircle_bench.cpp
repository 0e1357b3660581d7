// The encirclement and trenches stages with 100 realms. The realms stand in a
// 10 × 10 grid of square blocks in a corner of a plain, each touching its
// neighbours, with a detached pocket of one realm inside the next (it passes
// to the encloser, and the match is set back outside the timing). Each realm
// holds Defense Posts carrying a Bastion in force, 20 tiles apart, so that every
// post has trench partners. One iteration runs the stage over 20 ticks, one
// full round of the realms' slots.
//   Encirclement/width/side: the same blocks on a 4000 × 2000 map and on a map
//     just large enough for them cost the same; larger blocks (longer borders)
//     cost more. The match set back is a copy, which keeps no chains: every
//     look traces the border.
//   EncirclementSettled/width/side: the same blocks once the pockets have
//     passed; no border moves, so every look takes the chains kept at the
//     last one.
//   EncirclementApart/side/moving: blocks two free tiles apart, so no realm
//     touches another and no look traces a border. Standing still (moving 0)
//     the finding is kept; with every realm taking or giving back a free tile
//     before each round (moving 1, outside the timing) each look scans its
//     border for another realm's tiles instead.
//   BorderChains/width/side: the border tracing alone, every realm once per
//     iteration; its lookups stay within each realm's list, so the map's
//     width does not show.
//   Trenches/width/posts: likewise for the posts' net; it grows with the posts,
//     as every link's two posts are looked at in every tick (the net itself is
//     unchanged after the first round, so nothing is dug again).

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/war/encircle.h"
#include "wq_sim/war/encircle_walks.h"
#include "wq_sim/war/trench.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u16 REALMS = 100;
constexpr u32 ENCIRCLE_BENCH_PER_ROW = 10;
constexpr u32 ROUND = 20;  // ticks in which every realm comes to its slot once

TileMap encircle_bench_plain(u32 width, u32 height) {
  std::vector<u8> bytes(usize{width} * height, LAND_BIT | 3);
  auto built = build_tile_map("plain", width, height, std::move(bytes), {});
  return std::move(*built);
}

void put_post(Match& m, u16 owner, u32 tile) {
  Unit post;
  post.index = static_cast<u32>(m.units.size());
  post.tile = tile;
  post.owner = owner;
  post.kind = UnitKind::DefensePost;
  post.data = UnitData::Structure{};
  m.units.push_back(post);
  m.tile_unit[tile] = post.index + 1;
  m.picks[tile] = PickEntry{.serial = unit_id_of(m, post.index), .kind = PickKind::Bastion};
}

// Blocks of side × side tiles, `gap` free tiles apart; `posts` posts per realm
// along its block's rows. Touching blocks hold a pocket each.
Match grid(u32 width, u32 height, u32 side, u32 posts, u32 gap = 0) {
  Match m;
  m.map = std::make_shared<const TileMap>(encircle_bench_plain(width, height));
  size_tile_state(m);
  m.rng = MatchRng::seeded(77);
  m.players.resize(REALMS + 1);
  m.realm_rules.resize(m.players.size());
  for (u16 r = 1; r < m.players.size(); ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.seated = realm.alive = true;
    realm.troops = 1e5;
  }
  for (u16 r = 1; r <= REALMS; ++r) {
    const u32 x0 = ((r - 1) % ENCIRCLE_BENCH_PER_ROW) * (side + gap), y0 = ((r - 1) / ENCIRCLE_BENCH_PER_ROW) * (side + gap);
    for (u32 y = y0; y < y0 + side; ++y) {
      for (u32 x = x0; x < x0 + side; ++x) tile_owner_change(m, y * width + x, r);
    }
    if (gap != 0) continue;
    // A 3 × 3 pocket of the previous realm in the middle of the block.
    const u16 pocket = r == 1 ? REALMS : static_cast<u16>(r - 1);
    for (u32 y = y0 + side / 2; y < y0 + side / 2 + 3; ++y) {
      for (u32 x = x0 + side / 2; x < x0 + side / 2 + 3; ++x) tile_owner_change(m, y * width + x, pocket);
    }
    for (u32 k = 0; k < posts; ++k) {
      const u32 per_row = (side - 4) / 20 + 1;
      const u32 px = x0 + 2 + 20 * (k % per_row), py = y0 + 2 + 20 * (k / per_row);
      if (py >= y0 + side - 2) break;
      put_post(m, r, py * width + px);
    }
  }
  return m;
}

void run_round(Match& m, void (*stage)(Match&)) {
  for (u32 i = 0; i < ROUND; ++i) {
    m.events.clear();
    stage(m);
    m.tick += 1;
  }
}

void BM_Encirclement(benchmark::State& state) {
  const auto side = static_cast<u32>(state.range(1));
  const u32 width = state.range(0) != 0 ? static_cast<u32>(state.range(0)) : ENCIRCLE_BENCH_PER_ROW * side;
  const u32 height = state.range(0) != 0 ? 2000 : (REALMS / ENCIRCLE_BENCH_PER_ROW) * side;
  const Match start = grid(width, height, side, 0);
  Match m = start;
  for (auto _ : state) {
    run_round(m, run_encirclement_stage);
    state.PauseTiming();
    m = start;
    state.ResumeTiming();
  }
  state.counters["border_tiles"] = static_cast<f64>(REALMS) * 4 * side;
}
BENCHMARK(BM_Encirclement)
    ->ArgNames({"width", "side"})
    ->Args({4000, 100})
    ->Args({0, 100})
    ->Args({4000, 190})
    ->Unit(benchmark::kMicrosecond);

void BM_EncirclementSettled(benchmark::State& state) {
  const auto side = static_cast<u32>(state.range(1));
  const u32 width = state.range(0) != 0 ? static_cast<u32>(state.range(0)) : ENCIRCLE_BENCH_PER_ROW * side;
  const u32 height = state.range(0) != 0 ? 2000 : (REALMS / ENCIRCLE_BENCH_PER_ROW) * side;
  Match m = grid(width, height, side, 0);
  run_round(m, run_encirclement_stage);  // the pockets pass; the chains are kept
  for (auto _ : state) run_round(m, run_encirclement_stage);
  state.counters["border_tiles"] = static_cast<f64>(REALMS) * 4 * side;
}
BENCHMARK(BM_EncirclementSettled)
    ->ArgNames({"width", "side"})
    ->Args({4000, 100})
    ->Args({4000, 190})
    ->Unit(benchmark::kMicrosecond);

void BM_EncirclementApart(benchmark::State& state) {
  const auto side = static_cast<u32>(state.range(0));
  const bool moving = state.range(1) != 0;
  constexpr u32 GAP = 2;
  Match m = grid(4000, 2000, side, 0, GAP);
  run_round(m, run_encirclement_stage);
  u16 next_owner = 0;
  for (auto _ : state) {
    if (moving) {
      state.PauseTiming();
      // Each realm takes (or gives back) the free tile right of its block's
      // top row: its border moves, and the tile stays a free tile away from
      // the next block.
      next_owner = next_owner == 0 ? 1 : 0;
      for (u16 r = 1; r <= REALMS; ++r) {
        const u32 x = ((r - 1) % ENCIRCLE_BENCH_PER_ROW) * (side + GAP) + side, y = ((r - 1) / ENCIRCLE_BENCH_PER_ROW) * (side + GAP);
        tile_owner_change(m, y * 4000 + x, next_owner == 0 ? 0 : r);
      }
      state.ResumeTiming();
    }
    run_round(m, run_encirclement_stage);
  }
  state.counters["border_tiles"] = static_cast<f64>(REALMS) * 4 * side;
}
BENCHMARK(BM_EncirclementApart)
    ->ArgNames({"side", "moving"})
    ->Args({100, 0})
    ->Args({100, 1})
    ->Args({190, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_BorderChains(benchmark::State& state) {
  const auto side = static_cast<u32>(state.range(1));
  const u32 width = state.range(0) != 0 ? static_cast<u32>(state.range(0)) : ENCIRCLE_BENCH_PER_ROW * side;
  const u32 height = state.range(0) != 0 ? 2000 : (REALMS / ENCIRCLE_BENCH_PER_ROW) * side;
  Match m = grid(width, height, side, 0);
  usize traced = 0;
  for (auto _ : state) {
    for (u16 r = 1; r <= REALMS; ++r) {
      border_chains(m.encircle_scratch, m, r);
      traced += m.encircle_scratch.chain_tiles.size();
    }
    benchmark::DoNotOptimize(traced);
  }
  state.counters["tiles/s"] =
      benchmark::Counter(static_cast<f64>(traced), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BorderChains)
    ->ArgNames({"width", "side"})
    ->Args({4000, 100})
    ->Args({0, 100})
    ->Args({4000, 190})
    ->Unit(benchmark::kMicrosecond);

void BM_Trenches(benchmark::State& state) {
  const auto posts = static_cast<u32>(state.range(1));
  const u32 side = 190;
  const u32 width = state.range(0) != 0 ? static_cast<u32>(state.range(0)) : ENCIRCLE_BENCH_PER_ROW * side;
  const u32 height = state.range(0) != 0 ? 2000 : (REALMS / ENCIRCLE_BENCH_PER_ROW) * side;
  Match m = grid(width, height, side, posts);
  run_round(m, run_trenches_stage);  // the first round digs; later ones find the net unchanged
  for (auto _ : state) run_round(m, run_trenches_stage);
  state.counters["trenches"] = static_cast<f64>(m.trenches.size());
}
BENCHMARK(BM_Trenches)
    ->ArgNames({"width", "posts"})
    ->Args({4000, 20})
    ->Args({0, 20})
    ->Args({4000, 80})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
