// The attacks stage with 50 attacks running at once. Fifty pairs of realms
// stand in a corner of a plain: each attacker holds a strip 20 tiles wide, its
// target the 100 tiles beside it, both as tall as the front; four Defense Posts
// guard every target (and, in the last case, a post with a Battery stands by
// every attacker). One iteration is one run of the stage. The same fronts on
// a 4000 × 2000 map and on a map just large enough for them cost the same; a
// longer front costs more. Every 40 ticks (outside the timing) the match is set
// back to its start. `BM_PostList` times the list of posts the stage starts
// with, for 5,000 Defense Posts.

#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/bench_main.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/map.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/defence.h"

namespace {

using namespace wq;
using namespace wq::sim;

constexpr u16 PAIRS = 50;
constexpr u32 PER_ROW = 10;
constexpr u32 ATTACKER_W = 20, TARGET_W = 100, ATTACK_BENCH_GAP = 20;
constexpr u32 BLOCK_W = ATTACKER_W + TARGET_W + ATTACK_BENCH_GAP;
constexpr u32 RESET_EVERY = 40;

TileMap plain(u32 width, u32 height) {
  std::vector<u8> bytes(usize{width} * height, LAND_BIT | 3);
  auto built = build_tile_map("plain", width, height, std::move(bytes), {});
  return std::move(*built);
}

// With `batteries`, every attacker also holds a Defense Post with a Battery
// at the middle of its strip, within reach of the first 30 tiles of its
// target: each tile taken there asks whether a Battery of its owner covers it.
Match war(u32 width, u32 height, u32 front, bool batteries) {
  Match m;
  m.map = std::make_shared<const TileMap>(plain(width, height));
  size_tile_state(m);
  m.rng = MatchRng::seeded(77);
  m.settings.spawn_immunity_ticks = 0;
  m.settings.early_grace_ticks = 0;
  m.players.resize(2 * PAIRS + 1);
  m.realm_rules.resize(m.players.size());
  for (u16 r = 1; r < m.players.size(); ++r) {
    Realm& realm = m.players[r];
    realm.id = r;
    realm.seated = realm.alive = true;
    realm.troops = r % 2 == 1 ? 1e6 : 2e5;
  }
  for (u16 p = 0; p < PAIRS; ++p) {
    const u32 x0 = (p % PER_ROW) * BLOCK_W, y0 = (p / PER_ROW) * (front + 10);
    const u16 attacker = static_cast<u16>(2 * p + 1), target = static_cast<u16>(2 * p + 2);
    for (u32 y = y0; y < y0 + front; ++y) {
      for (u32 x = x0; x < x0 + ATTACKER_W + TARGET_W; ++x) {
        tile_owner_change(m, y * width + x, x < x0 + ATTACKER_W ? attacker : target);
      }
    }
    for (u32 k = 0; k < 4; ++k) {
      Unit post;
      post.index = static_cast<u32>(m.units.size());
      post.tile = (y0 + front / 2) * width + x0 + ATTACKER_W + 20 + 20 * k;
      post.owner = target;
      post.kind = UnitKind::DefensePost;
      post.data = UnitData::Structure{};
      m.units.push_back(post);
      m.tile_unit[post.tile] = post.index + 1;
    }
    if (batteries) {
      Unit post;
      post.index = static_cast<u32>(m.units.size());
      post.tile = (y0 + front / 2) * width + x0 + ATTACKER_W - 1;
      post.owner = attacker;
      post.kind = UnitKind::DefensePost;
      post.data = UnitData::Structure{};
      m.units.push_back(post);
      m.tile_unit[post.tile] = post.index + 1;
      m.picks[post.tile] = PickEntry{.serial = unit_id_of(m, post.index), .kind = PickKind::Battery};
    }
  }
  for (u16 p = 0; p < PAIRS; ++p) {
    const u16 attacker = static_cast<u16>(2 * p + 1);
    m.players[attacker].troops -= 5e5;
    (void)start_attack(m, attacker, static_cast<u16>(attacker + 1), 5e5, 0, 0, {});
  }
  return m;
}

void BM_AttacksStage(benchmark::State& state) {
  const auto width = static_cast<u32>(state.range(0));
  const auto height = static_cast<u32>(state.range(1));
  const auto front = static_cast<u32>(state.range(2));
  const Match start = war(width, height, front, state.range(3) != 0);
  Match m = start;
  u32 since_reset = 0;
  u64 taken_before = 0, taken = 0, fronts = 0;
  for (auto _ : state) {
    if (since_reset == RESET_EVERY) {
      state.PauseTiming();
      for (const AttackState& a : m.attacks) taken += a.taken;
      m = start;
      since_reset = 0;
      state.ResumeTiming();
    }
    m.events.clear();
    m.tick += 1;
    run_attacks_stage(m);
    since_reset += 1;
    for (const AttackState& a : m.attacks) fronts += a.front.size();
    benchmark::DoNotOptimize(m.attacks.data());
  }
  for (const AttackState& a : m.attacks) taken += a.taken;
  taken -= taken_before;
  state.counters["ticks/s"] = benchmark::Counter(static_cast<f64>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["tiles/tick"] = static_cast<f64>(taken) / static_cast<f64>(state.iterations());
  state.counters["front tiles"] = static_cast<f64>(fronts) / static_cast<f64>(state.iterations());
  state.counters["attacks"] = static_cast<f64>(m.attacks.size());
}

// The list of posts the attacks stage makes when it starts: 100 realms with
// 50 Defense Posts each spread over a 4000 × 2000 plain, in unit order a
// realm's after another's, most with a path (a Bastion or a Battery) and one
// realm's in ten a Supply Hub's post, and a Wanderburg for every realm.
void BM_PostList(benchmark::State& state) {
  Match m;
  m.map = std::make_shared<const TileMap>(plain(4000, 2000));
  size_tile_state(m);
  m.players.resize(101);
  m.realm_rules.resize(m.players.size());
  const auto place = [&](UnitKind kind, u16 owner, u32 tile) {
    Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.tile = tile;
    u.owner = owner;
    u.kind = kind;
    u.data = UnitData::Structure{};
    m.units.push_back(u);
    m.tile_unit[tile] = u.index + 1;
    return u.index;
  };
  for (u16 r = 1; r <= 100; ++r) {
    for (u32 k = 0; k < 50; ++k) {
      const u32 tile = ((r * 7919u + k * 104'729u) % 1999u) * 4000u + (r * 37u + k * 613u) % 4000u;
      if (m.tile_unit[tile] != 0) continue;
      const u32 slot = place(UnitKind::DefensePost, r, tile);
      if (k % 5 != 0) {
        m.picks[tile] = PickEntry{.serial = unit_id_of(m, slot), .kind = k % 5 == 1 ? PickKind::Battery : PickKind::Bastion};
      }
      if (r % 10 == 0 && k == 0) m.air->airheads.push_back({.owner = r, .tile = tile, .post = unit_id_of(m, slot)});
    }
    place(UnitKind::Fortress, r, 1999u * 4000u + r * 3u);
  }
  for (auto _ : state) {
    const PostList list = build_post_list(m);
    benchmark::DoNotOptimize(list.posts.data());
  }
  state.counters["posts"] = static_cast<f64>(m.units.size());
}
BENCHMARK(BM_PostList)->Unit(benchmark::kMicrosecond);

// (map width, map height, front length, Batteries)
BENCHMARK(BM_AttacksStage)
    ->Args({4000, 2000, 100, 0})
    ->Args({BLOCK_W * PER_ROW, 5 * 110, 100, 0})
    ->Args({4000, 2000, 50, 0})
    ->Args({4000, 2000, 200, 0})
    ->Args({4000, 2000, 100, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

WQ_BENCH_MAIN();
