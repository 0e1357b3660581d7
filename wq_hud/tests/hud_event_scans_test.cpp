// The scans over a tick's events and the match's attacks.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "wq_hud/feed/event_scans.h"
#include "wq_hud/labels/count_labels.h"
#include "wq_sim/event.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::hud::event_scans_test {
namespace {

namespace ev = sim::events;

sim::AttackState scan_attack(u16 attacker, u16 target, bool finished = false) {
  sim::AttackState a;
  a.attacker = attacker;
  a.target = target;
  a.finished = finished;
  return a;
}

TEST(EventScans, BeamFlattenedTilesInEventOrder) {
  const std::vector<sim::Event> events{ev::BeamFlattened{.tile = 9}, ev::SpawnPhaseEnded{},
                                       ev::BeamFlattened{.tile = 3}, ev::BeamFlattened{.tile = 9}};
  EXPECT_EQ(beam_flattened_tiles(events), (std::vector<u32>{9, 3, 9}));
  EXPECT_TRUE(beam_flattened_tiles({}).empty());
  // Their set: each tile once, ascending.
  EXPECT_EQ(flattened_tiles(events), (std::set<u32>{3, 9}));
  EXPECT_TRUE(flattened_tiles({}).empty());
}

TEST(EventScans, RealmsFightingTargetsFirstThenAttackers) {
  struct Row {
    const char* name;
    std::vector<sim::AttackState> attacks;
    std::vector<u16> want;
  };
  const std::vector<Row> rows{
      {"only unclaimed land", {scan_attack(1, 0)}, {}},
      {"one each way: twice", {scan_attack(2, 1), scan_attack(1, 2)}, {2, 2}},
      {"a finished attack is not counted", {scan_attack(1, 3, true), scan_attack(4, 1, true)}, {}},
      {"targets before attackers",
       {scan_attack(5, 1), scan_attack(1, 3), scan_attack(2, 4), scan_attack(1, 6)},
       {3, 6, 5}},
  };
  for (const Row& r : rows) EXPECT_EQ(realms_fighting(r.attacks, 1), r.want) << r.name;
}

}  // namespace
}  // namespace wq::hud::event_scans_test
