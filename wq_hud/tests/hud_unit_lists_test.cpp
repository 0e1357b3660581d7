// The list operations over the match: unit ids of slots and the realm's live
// warships by id and by slot.

#include <gtest/gtest.h>

#include "wq_hud/orders/unit_lists.h"
#include "wq_hud/tests/three_realms.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
using sim::testing::put_unit;

struct UnitListsMatch : ::testing::Test {
  sim::Match m = test_support::three_realms_in_a_row();
  u32 ship = 0, other_realm = 0, transport = 0, sunk = 0;
  void SetUp() override {
    ship = put_unit(m, 1, UnitKind::Warship, 10, sim::UnitData::Warship{});
    other_realm = put_unit(m, 2, UnitKind::Warship, 110, sim::UnitData::Warship{});
    transport = put_unit(m, 1, UnitKind::Transport, 11, sim::UnitData::Transport{});
    sunk = put_unit(m, 1, UnitKind::Warship, 12, sim::UnitData::Warship{});
    m.units[sunk].alive = false;
  }
};

TEST_F(UnitListsMatch, IdsOfSlotsSkipSlotsPastTheUnits) {
  const u32 slots[] = {ship, 7000, other_realm};
  EXPECT_EQ(slot_unit_ids(slots, m), (std::vector<u32>{sim::unit_id_of(m, ship), sim::unit_id_of(m, other_realm)}));
  sim::Match ids = m;
  ids.units.resize(6, ids.units.back());
  ids.unit_ids = {10, 20, 30};
  ids.unit_id_base = 100;
  const u32 four[] = {4, 1};
  EXPECT_EQ(slot_unit_ids(four, ids), (std::vector<u32>{101, 20}));
}

TEST_F(UnitListsMatch, WarshipsOfTheRealmKeepOrderAndRepeats) {
  const std::vector<u32> slots{sunk, ship, other_realm, transport, ship, 9999};
  EXPECT_EQ(warship_slots(slots, m, 1), (std::vector<u32>{ship, ship}));
  std::vector<u32> ids;
  for (const u32 s : slots)
    if (s < m.units.size()) ids.push_back(sim::unit_id_of(m, s));
  ids.push_back(424242);  // no unit has it
  EXPECT_EQ(warship_slots_for_ids(ids, m, 1), (std::vector<u32>{ship, ship}));
  EXPECT_EQ(warship_slots_for_ids(ids, m, 2), (std::vector<u32>{other_realm}));
}

}  // namespace
}  // namespace wq::hud
