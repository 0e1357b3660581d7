// The state hash allocates nothing: every allocation of the test binary is
// counted while the hash of a match with something in every table runs. The
// plain and the nothrow forms of new and delete are replaced together (all on
// malloc and free), so that every pointer goes back to the allocator that made
// it, sanitizers included; the aligned forms stay the library's.

// The replaced operators pair malloc with free; g++ cannot see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif

#include <atomic>
#include <cstdlib>
#include <new>

#include <gtest/gtest.h>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/game_fixtures.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace wq::sim {
namespace {

TEST(MatchStateHash, AllocatesNothing) {
  Match m = testing::hand_built_match(70, 40, 4);
  for (u32 t = 0; t < 500; t += 3) testing::give_tile(m, t, static_cast<u16>(1 + t % 4));
  rebuild_borders(m);
  // Owner changes since the last walk: the hash settles the lists itself.
  for (u32 t = 600; t < 640; ++t) tile_owner_change(m, t, 2);
  m.players[2].bought[1] = 2;
  m.players[3].culture = Culture::Poland;
  m.fallout[7] = 1;
  m.fallout_tiles = 1;
  m.fallout_queue = {{40, 7}};
  // Pairs added since the queue was last read: the hash settles them itself.
  for (u32 t = 30; t > 10; --t) m.fallout_queue.insert({45, t});
  m.fallout_queue.insert({40, 7});
  m.blast_scorch_ticks = {{9, 1}};
  m.blast_scorch_queue = {{9, 1}};
  m.closed_on = 1;
  m.closed_mask[100] = 1;
  Unit u;
  u.data = UnitData::Warship{.boat_waits = {1, 2}};
  u.kind = UnitKind::Warship;
  m.units.push_back(u);
  AttackState a;
  a.front = {1, 2};
  a.queue = {{1, 2}};
  m.attacks.push_back(a);
  m.diplomacy->alliances.push_back({});
  m.diplomacy->opinion[{1, 2}] = 0.5;
  m.picks[4] = PickEntry{.paid = 1.0};
  m.air->airport_hangars[5] = Hangar{.losses = {{1, 2}}};
  m.space->breaches.push_back(Breach{.tiles = {1}});
  m.space->satellite_aims.push_back(StrikeWarning{.path = {1}});
  m.release_queues[2] = ReleaseQueue{.batch = 1, .tiles = {4, 5}};
  m.leaders.push_back({});
  m.scenario_state = ScenarioState{.seat_realms = {2}, .wild = {WildCircle{}}};
  m.gate = GateState{.loaded = {1}};
  m.unit_id_base = 3;
  m.unit_ids = {0};

  counting = true;
  const u64 h = match_state_hash(m);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
  EXPECT_NE(h, 0u);
}

}  // namespace
}  // namespace wq::sim
