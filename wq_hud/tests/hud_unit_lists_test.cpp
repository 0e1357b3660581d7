// The list operations over the match and the view: ground points under touch
// points, unit ids of slots, the realm's live warships by id and by slot, and a
// structure's ready charges.

#include <gtest/gtest.h>

#include "wq_hud/orders/unit_lists.h"
#include "wq_hud/tests/three_realms.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
using sim::testing::put_unit;

TEST(UnitLists, GroundPointsUnderTouchPoints) {
  render::Camera cam;
  cam.target = {50, 0, 50};
  cam.distance = 100;
  using Points = std::vector<std::pair<f32, f32>>;
  const Points none;
  EXPECT_EQ(touch_ground_points(none, cam, 800, 600), Points{}) << "no points: an empty list, not nothing";
  const Points centre{{400, 300}};
  const auto got = touch_ground_points(centre, cam, 800, 600);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 1u);
  EXPECT_NEAR((*got)[0].first, 50, 0.01f) << "the screen's centre falls on the target";
  EXPECT_NEAR((*got)[0].second, 50, 0.01f);
  cam.pitch = 0.25f;
  const Points sky{{400, 300}, {400, 0}};
  EXPECT_EQ(touch_ground_points(sky, cam, 800, 600), std::nullopt) << "a ray above the horizon drops the whole list";
}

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

TEST(UnitLists, ReadyChargesOfAStructure) {
  struct Case {
    const char* what;
    u32 level, cooldown;
    std::vector<u32> reloads;
    u32 tick, want;
  };
  const Case cases[] = {
      {"level 0, no reloads", 0, 0, {}, 5, 1},
      {"level 3, one reload still running", 3, 0, {90, 100, 120}, 100, 2},
      {"cooling down", 3, 200, {}, 100, 0},
      {"more reloads than charges", 1, 0, {150, 160}, 100, 0},
  };
  for (const Case& c : cases) {
    sim::UnitData::Structure s;
    s.level = c.level;
    s.cooldown_until = c.cooldown;
    s.reloads = c.reloads;
    sim::Unit u;
    u.kind = UnitKind::MissileSilo;
    u.data = s;
    EXPECT_EQ(structure_ready_count(u, c.tick), c.want) << c.what;
  }
  sim::Unit ship;
  ship.kind = UnitKind::Warship;
  ship.data = sim::UnitData::Warship{};
  EXPECT_EQ(structure_ready_count(ship, 0), 0u);
}

}  // namespace
}  // namespace wq::hud
