#include <gtest/gtest.h>

#include <algorithm>

#include "wq_base/numeric.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_sim/war/defence.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {
namespace {

using namespace testing;

AttackState attack_of(u16 attacker, u16 target, u64 seed = 1) {
  AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.rng = MatchRng::seeded(seed).s;
  return a;
}

TEST(AttackFronts, QueueKey) {
  // R1 holds column 0 and (1, 0).
  Match m = war_match(map_from_rows({"...", ".^.", "..M"}), 2);
  claim_rect(m, 1, 0, 0, 0, 2);
  claim_rect(m, 1, 1, 0, 1, 0);
  m.tick = 30;
  AttackState a = attack_of(1, 0, 5);
  MatchRng own = MatchRng::seeded(5);

  struct Case {
    u32 x, y;
    f64 g, h;
  };
  // (1, 1): R1 to the left and above, highland. (2, 2): no neighbour of R1, mountain.
  for (const Case& c : {Case{1, 1, 2.0, 0.75}, Case{2, 2, 0.0, 1.0}, Case{1, 2, 1.0, 0.5}}) {
    const u64 r = own.next_u64() % 7;
    const f64 key = (30.0 + (1.0 - 0.5 * c.g + c.h) * (10.0 + static_cast<f64>(r)) - 0.0) * 1024.0;
    const usize before = a.queue.size();
    queue_attack_tile(m, a, at(m, c.x, c.y), PairContext{});
    EXPECT_EQ(a.queue.size(), before + 1);
    EXPECT_TRUE(std::find(a.queue.begin(), a.queue.end(), std::pair{sat_cast<i64>(key), at(m, c.x, c.y)}) !=
                a.queue.end())
        << c.x << "," << c.y;
  }
  EXPECT_EQ(a.rng, own.s);
  EXPECT_EQ(a.front, (TileSet{at(m, 1, 1), at(m, 2, 2), at(m, 1, 2)}));
}

TEST(AttackFronts, QueueOrdersByKeyThenTile) {
  AttackState a;
  // Pushed in this order, popped by key, equal keys by the smaller tile.
  for (const auto& [key, tile] : std::vector<std::pair<i64, u32>>{
           {50, 9}, {-3, 4}, {50, 2}, {7, 7}, {50, 1}, {-3, 8}, {0, 0}, {50, 3}}) {
    a.queue.emplace_back(key, tile);
    // Keep it a heap by pushing through the same rule as the queue.
    std::push_heap(a.queue.begin(), a.queue.end(), [](const auto& x, const auto& y) { return y < x; });
  }
  std::vector<std::pair<i64, u32>> popped;
  while (const auto next = pop_attack_tile(a)) popped.push_back(*next);
  EXPECT_EQ(popped, (std::vector<std::pair<i64, u32>>{
                        {-3, 4}, {-3, 8}, {0, 0}, {7, 7}, {50, 1}, {50, 2}, {50, 3}, {50, 9}}));
  EXPECT_EQ(pop_attack_tile(a), std::nullopt);
}

TEST(AttackFronts, ABreachQueuesAgainTheTargetsFrontTilesInIt) {
  // R1 holds row 1 between R2's rows 0 and 2. The breach holds two front tiles
  // of R2, a front tile that R1 has taken meanwhile and a tile of R1 off the
  // front: only R2's two are queued again, once each.
  Match m = war_match(open_map(10, 3), 2);
  claim_rect(m, 1, 0, 1, 9, 1);
  claim_rect(m, 2, 0, 0, 9, 0);
  claim_rect(m, 2, 0, 2, 9, 2);
  AttackState a = attack_of(1, 2);
  build_plain_front(m, a);
  claim_rect(m, 1, 3, 0, 3, 0);
  const std::vector<std::pair<i64, u32>> before = a.queue;
  std::vector<u32> tiles{at(m, 2, 0), at(m, 3, 0), at(m, 5, 1), at(m, 4, 2)};
  std::sort(tiles.begin(), tiles.end());
  breach_front_tiles(m, a, tiles, PairContext{});
  const auto queued = [&](u32 tile) {
    return std::count_if(a.queue.begin(), a.queue.end(), [tile](const auto& e) { return e.second == tile; }) -
           std::count_if(before.begin(), before.end(), [tile](const auto& e) { return e.second == tile; });
  };
  EXPECT_EQ(a.queue.size(), before.size() + 2);
  EXPECT_EQ(queued(at(m, 2, 0)), 1);
  EXPECT_EQ(queued(at(m, 4, 2)), 1);
  EXPECT_EQ(queued(at(m, 3, 0)), 0);
  EXPECT_EQ(queued(at(m, 5, 1)), 0);
}

TEST(AttackFronts, EqualKeysLeaveInTileOrder) {
  // Two tiles with the same neighbours and height: with draws giving the same
  // remainder their keys are equal and the smaller tile comes first.
  Match m = war_match(open_map(40, 3), 2);
  claim_rect(m, 1, 0, 1, 39, 1);
  claim_rect(m, 2, 0, 0, 39, 0);
  claim_rect(m, 2, 0, 2, 39, 2);
  AttackState a = attack_of(1, 2);
  build_plain_front(m, a);
  std::vector<std::pair<i64, u32>> popped;
  while (const auto next = pop_attack_tile(a)) popped.push_back(*next);
  ASSERT_EQ(popped.size(), 80u);  // every tile of rows 0 and 2, once
  for (usize i = 1; i < popped.size(); ++i) {
    EXPECT_TRUE(popped[i - 1].first < popped[i].first ||
                (popped[i - 1].first == popped[i].first && popped[i - 1].second < popped[i].second));
  }
}

// The queue's layout is part of the match's state, so a pop and a drop must
// leave the array exactly as a sink that stops at the first child not before
// the item does.
using QueueItem = std::pair<i64, u32>;

void sink_stepwise(std::vector<QueueItem>& heap, usize at, QueueItem item) {
  const auto before = [](const QueueItem& x, const QueueItem& y) {
    return x.first < y.first || (x.first == y.first && x.second < y.second);
  };
  while (2 * at + 1 < heap.size()) {
    usize child = 2 * at + 1;
    if (child + 1 < heap.size() && before(heap[child + 1], heap[child])) child += 1;
    if (!before(heap[child], item)) break;
    heap[at] = heap[child];
    at = child;
  }
  heap[at] = item;
}

TEST(AttackFronts, QueueLayoutAfterPopsAndDrops) {
  struct Case {
    const char* name;
    u32 items;
    u32 keys;   // keys drawn below this: few keys give many equal keys
    u32 tiles;  // tiles drawn below this: few tiles give equal pairs
  };
  const std::vector<Case> cases = {
      {"distinct pairs", 200, 1'000'000, 1'000'000},
      {"equal keys", 150, 3, 500},
      {"equal pairs", 150, 2, 4},
      {"one item", 1, 10, 10},
      {"two items", 2, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MatchRng rng = MatchRng::seeded(c.items);
    AttackState a;
    for (u32 i = 0; i < c.items; ++i) {
      const QueueItem item{static_cast<i64>(rng.next_u64() % c.keys) - 1, static_cast<u32>(rng.next_u64() % c.tiles)};
      a.queue.push_back(item);
      std::push_heap(a.queue.begin(), a.queue.end(), [](const auto& x, const auto& y) { return y < x; });
    }
    // Drop a few tiles, then pop everything, checking the array at each step.
    std::vector<u32> dropped{0, 1, 7};
    std::vector<QueueItem> expected = a.queue;
    std::erase_if(expected, [&](const QueueItem& q) { return q.second == 0 || q.second == 1 || q.second == 7; });
    for (usize parent = expected.size() / 2; parent-- > 0;) sink_stepwise(expected, parent, expected[parent]);
    drop_front_tiles(a, dropped);
    ASSERT_EQ(a.queue, expected);
    while (!expected.empty()) {
      const QueueItem top = expected.front();
      const QueueItem last = expected.back();
      expected.pop_back();
      if (!expected.empty()) sink_stepwise(expected, 0, last);
      ASSERT_EQ(pop_attack_tile(a), top);
      ASSERT_EQ(a.queue, expected);
    }
  }
}

TEST(AttackFronts, NeighboursThatAreNeverQueued) {
  // R1 in the middle; around it water, closed land, a third realm, free land
  // and R2.
  Match m = war_match(map_from_rows({".....", "..-..", ".....", "....."}), 3);
  tile_owner_change(m, at(m, 2, 2), 1);  // below the lake
  tile_owner_change(m, at(m, 1, 2), 3);  // left: a third realm
  tile_owner_change(m, at(m, 3, 2), 2);  // right: the target
  tile_owner_change(m, at(m, 2, 3), 2);  // below: the target, closed
  m.closed_on = 1;
  m.closed_mask[at(m, 2, 3)] = 1;
  AttackState a = attack_of(1, 2);
  push_neighbours(m, a, at(m, 2, 2), PairContext{});
  EXPECT_EQ(a.front, (TileSet{at(m, 3, 2)}));
  // A claim queues the free land only.
  AttackState claim = attack_of(1, 0);
  push_neighbours(m, claim, at(m, 2, 2), PairContext{});
  EXPECT_TRUE(claim.front.empty());  // the lake is not land
  tile_owner_change(m, at(m, 3, 2), 0);
  push_neighbours(m, claim, at(m, 2, 2), PairContext{});
  EXPECT_EQ(claim.front, (TileSet{at(m, 3, 2)}));
}

TEST(AttackFronts, PlainFrontAcrossWaterIsEmpty) {
  Match m = war_match(map_from_rows({"..~..", "..~.."}), 2);
  claim_rect(m, 1, 0, 0, 1, 1);
  claim_rect(m, 2, 3, 0, 4, 1);
  AttackState a = attack_of(1, 2);
  build_plain_front(m, a);
  EXPECT_TRUE(a.front.empty());
  EXPECT_TRUE(a.queue.empty());
}

TEST(AttackFronts, LedFrontKeepsToTheRing) {
  // R1 holds columns 0..40, R2 the rest.
  Match m = war_match(open_map(60, 60), 2);
  claim_rect(m, 1, 0, 0, 40, 59);
  claim_rect(m, 2, 41, 0, 59, 59);
  AttackState a = attack_of(1, 2);
  a.lead = LEAD_OWN;
  a.lead_tile = at(m, 9, 20);
  rebuild_led_front(m, a, PairContext{});
  // R1's last column is 31 tiles away: nothing within reach.
  EXPECT_TRUE(a.front.empty());
  a.lead_tile = at(m, 11, 20);  // (41, 20) is 30 tiles away: on the rim
  rebuild_led_front(m, a, PairContext{});
  EXPECT_EQ(a.front, (TileSet{at(m, 41, 20)}));
  // A plain attack keeps an empty front here.
  a.lead = LEAD_PLAIN;
  rebuild_led_front(m, a, PairContext{});
  EXPECT_TRUE(a.front.empty());
}

TEST(AttackFronts, RingIsClippedAtTheCorner) {
  Match m = war_match(open_map(8, 8), 2);
  claim_rect(m, 1, 0, 0, 3, 7);
  claim_rect(m, 2, 4, 0, 7, 7);
  const std::vector<u32> ring = ring_border_tiles(m, 1, 2, at(m, 0, 0));
  std::vector<u32> want;
  for (u32 y = 0; y < 8; ++y) want.push_back(at(m, 3, y));
  EXPECT_EQ(ring, want);
}

TEST(AttackFronts, ReadyWanderburgsAndBreaches) {
  Match m = war_match(open_map(100, 10), 3);
  const u32 w1 = put_wanderburg(m, 1, at(m, 10, 5));
  const u32 w2 = put_wanderburg(m, 2, at(m, 50, 5));
  put_wanderburg(m, 3, at(m, 90, 5));
  m.units[w2].data.get_if<UnitData::Fortress>()->health = 8'000.0;  // a fifth: not ready to act
  m.units[2].data.get_if<UnitData::Fortress>()->ready_at = 1;       // on its yard
  m.space->breaches.push_back(Breach{.unit = w1, .ends = 10, .realm = 1, .victim = 2, .tiles = {at(m, 60, 5)}});
  m.space->breaches.push_back(Breach{.unit = w2, .ends = 10, .realm = 2, .victim = 1, .tiles = {at(m, 12, 5)}});
  m.space->breaches.push_back(Breach{.unit = w1, .ends = 10, .realm = 1, .victim = 3, .tiles = {at(m, 61, 5)}});
  m.space->breaches.push_back(Breach{.unit = 2, .ends = 10, .realm = 3, .victim = 1, .tiles = {at(m, 13, 5)}});

  // Exactly a fifth of the full health is too weak to lead; stunned, or its
  // yard time still ahead, it waits.
  struct Case {
    const char* name;
    f64 health;
    u32 stunned_until, ready_at;
    bool ready;
  };
  const Case cases[] = {{"whole", 40'000.0, 0, 0, true},   {"a fifth", 8'000.0, 0, 0, false},
                        {"above a fifth", 8'000.5, 0, 0, true}, {"stunned", 40'000.0, 1, 0, false},
                        {"on its yard", 40'000.0, 0, 1, false}};
  for (const Case& c : cases) {
    Unit u = m.units[w1];
    auto* f = u.data.get_if<UnitData::Fortress>();
    f->health = c.health;
    f->stunned_until = c.stunned_until;
    f->ready_at = c.ready_at;
    EXPECT_EQ(fortress_battle_ready(m, u), c.ready) << c.name;
  }
  EXPECT_FALSE(fortress_battle_ready(m, m.units[w2]));

  ReadyList ready = fortresses_ready_by_realm(m);
  // Read from a post list's Wanderburgs, the list is the same.
  const ReadyList listed = fortresses_ready_by_realm(m, build_post_list(m).wanderburgs);
  EXPECT_EQ(listed.tiles, ready.tiles);
  EXPECT_EQ(listed.breaches, ready.breaches);
  EXPECT_EQ(ready.tiles[1], at(m, 10, 5));
  EXPECT_EQ(ready.tiles[2], std::nullopt);
  EXPECT_EQ(ready.tiles[3], std::nullopt);
  // The weak Wanderburg's breach still counts; the one on its yard does not.
  EXPECT_EQ(ready.breaches, (std::vector<BreachItem>{{1, 2, 0}, {2, 1, 1}, {1, 3, 2}}));
  const PairContext context = pair_entries(ready, 1, 2);
  EXPECT_EQ(context, (PairContext{at(m, 10, 5), {0}}));
  EXPECT_TRUE(pair_entries(ready, 1, 2, false).breaches.empty());
  EXPECT_FALSE(fortress_command_ready(m, m.space->breaches[3]));

  // Breaches of R1 on R2 never speed R1's attacks on R3.
  EXPECT_EQ(fortress_speedup(m, context, at(m, 60, 5)), 60u);
  EXPECT_EQ(fortress_speedup(m, context, at(m, 61, 5)), 0u);
  EXPECT_EQ(fortress_speedup(m, context, at(m, 40, 5)), 40u);  // 30 along the row
  EXPECT_EQ(fortress_speedup(m, context, at(m, 41, 5)), 0u);
  // In a breach and near the Wanderburg: 60, not 100.
  m.space->breaches[0].tiles = {at(m, 15, 5)};
  EXPECT_EQ(fortress_speedup(m, context, at(m, 15, 5)), 60u);

  // Past their end breaches drop out.
  m.tick = 11;
  EXPECT_TRUE(fortresses_ready_by_realm(m).breaches.empty());
  EXPECT_FALSE(fortress_command_ready(m, m.space->breaches[0]));
  m.tick = 10;
  EXPECT_TRUE(fortress_command_ready(m, m.space->breaches[0]));
}

TEST(AttackFronts, CostShiftAndEffects) {
  Match m = war_match(open_map(100, 10), 2);
  const TileMap& map = *m.map;
  const u32 a = at(m, 10, 5), d = at(m, 50, 5);
  EXPECT_EQ(fortress_cost_shift(map, true, a, false, d, at(m, 40, 5)), 0.3);
  EXPECT_EQ(fortress_cost_shift(map, true, a, true, d, at(m, 40, 5)), 0.0);
  EXPECT_EQ(fortress_cost_shift(map, false, a, true, d, at(m, 40, 5)), -0.3);
  EXPECT_EQ(fortress_cost_shift(map, true, a, true, d, at(m, 41, 5)), -0.3);  // 31 from R1's
  EXPECT_EQ(fortress_cost_shift(map, false, a, false, d, at(m, 40, 5)), 0.0);
  // 30² + 1 = 901 is out of reach.
  EXPECT_EQ(fortress_cost_shift(map, true, a, false, d, at(m, 39, 6)), 0.3);
  EXPECT_EQ(fortress_cost_shift(map, true, a, false, d, at(m, 40, 6)), 0.0);

  const u32 w1 = put_wanderburg(m, 1, a);
  put_wanderburg(m, 2, d);
  m.space->breaches.push_back(Breach{.unit = w1, .ends = 20, .realm = 1, .victim = 2, .tiles = {at(m, 35, 5)}});
  m.space->breaches.push_back(Breach{.unit = w1, .ends = 30, .realm = 1, .victim = 2, .tiles = {at(m, 35, 5)}});
  EXPECT_EQ(fortress_effects_at(m, at(m, 35, 5), 1, 2),
            (FortressEffects{.in_breach = true, .latest_end = 30, .cost_shift = 0.0, .speedup = 40}));
  EXPECT_EQ(fortress_effects_at(m, at(m, 35, 5), 1, 0),
            (FortressEffects{.in_breach = false, .latest_end = 0, .cost_shift = 0.0, .speedup = 40}));
}

}  // namespace
}  // namespace wq::sim
