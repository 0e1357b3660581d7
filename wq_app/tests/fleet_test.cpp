// The fleet selection, its orders to the sea, and the rings of hostile SAM
// launchers and the attack chip that the pointer shows.
#include "wq_app/window/fleet.h"

#include <gtest/gtest.h>

#include "wq_app/window/map_orders.h"
#include "wq_sim/testing/attack_fixtures.h"

namespace wq::app {
namespace {

namespace act = sim::actions;
using sim::UnitKind;

class Fleet : public ::testing::Test {
 protected:
  // Sea in the west half; realm 1's warships in slots 0..2, realm 2's in 3, a
  // City of realm 1 in 4.
  void SetUp() override {
    sim::testing::claim_rect(m_, 1, 10, 0, 19, 4);
    for (u32 x : {1u, 2u, 3u}) sim::testing::put_unit(m_, 1, UnitKind::Warship, x, sim::UnitData::Warship{});
    sim::testing::put_unit(m_, 2, UnitKind::Warship, 4, sim::UnitData::Warship{});
    sim::testing::put_unit(m_, 1, UnitKind::City, 12, sim::UnitData::Structure{.level = 1});
  }
  void select(std::vector<u32> slots, FleetMode mode) { select_fleet(fleet_, selected_, m_, 1, slots, mode); }
  std::vector<u32> fleet() const { return selected_fleet(fleet_, selected_, m_, local_); }

  sim::Match m_ = sim::testing::war_match(
      sim::testing::map_from_rows(std::vector<std::string>(5, "~~~~~~~~~~..........")), 2);
  FleetSelection fleet_;
  std::optional<u32> selected_;
  std::optional<u16> local_ = 1;
};

TEST_F(Fleet, SelectionModesKeepOnlyTheRealmsLiveWarships) {
  select({2, 0}, FleetMode::Replace);
  EXPECT_EQ(fleet(), (std::vector<u32>{0, 2}));
  EXPECT_EQ(selected_, 0u) << "the lowest slot becomes the selected unit";
  select({2}, FleetMode::Toggle);
  EXPECT_EQ(fleet(), (std::vector<u32>{0}));
  select({2}, FleetMode::Toggle);
  EXPECT_EQ(fleet(), (std::vector<u32>{0, 2}));
  select({1}, FleetMode::Add);
  EXPECT_EQ(fleet(), (std::vector<u32>{0, 1, 2}));

  // Another realm's warship and a City are stored, never answered.
  select({3, 4}, FleetMode::Add);
  EXPECT_EQ(fleet_.fleet_slots, (std::vector<u32>{0, 1, 2, 3, 4}));
  EXPECT_EQ(fleet(), (std::vector<u32>{0, 1, 2}));

  // A ship that sinks or changes hands drops out; the stored lists stay.
  m_.units[1].alive = false;
  m_.units[2].owner = 2;
  EXPECT_EQ(fleet(), (std::vector<u32>{0}));
  EXPECT_EQ(fleet_.fleet_slots.size(), 5u);

  select({}, FleetMode::Replace);
  EXPECT_TRUE(fleet().empty());
  EXPECT_FALSE(selected_);
}

TEST_F(Fleet, AnotherSelectedUnitReplacesTheFleet) {
  select({0, 1, 2}, FleetMode::Replace);
  selected_ = 2;  // a click on one ship of the fleet
  EXPECT_EQ(fleet(), (std::vector<u32>{2}));
  selected_ = 3;  // another realm's unit
  EXPECT_TRUE(fleet().empty());
  selected_ = 4;  // the realm's City
  EXPECT_TRUE(fleet().empty());
  selected_.reset();
  EXPECT_TRUE(fleet().empty()) << "the fleet went with its lead";
  local_.reset();
  selected_ = 0;
  EXPECT_TRUE(fleet().empty()) << "no fleet without a local realm";
}

TEST_F(Fleet, OneShipMovesAndMoreSailInGroupsOfSixtyFour) {
  EXPECT_EQ(fleet_orders(m_, std::vector<u32>{7}, 5), (std::vector<sim::Action>{act::MoveWarship{7, 5}}));
  std::vector<u32> ids(65);
  for (u32 i = 0; i < ids.size(); ++i) ids[i] = 100 + i;
  const std::vector<sim::Action> orders = fleet_orders(m_, ids, 5);
  ASSERT_EQ(orders.size(), 2u);
  EXPECT_EQ(std::get<act::SendFleet>(orders[0].value).units, std::vector<u32>(ids.begin(), ids.begin() + 64));
  EXPECT_EQ(std::get<act::SendFleet>(orders[1].value).units, std::vector<u32>{164});
  EXPECT_TRUE(fleet_orders(m_, ids, 12).empty()) << "land";
  EXPECT_TRUE(fleet_orders(m_, {}, 5).empty());
}

TEST_F(Fleet, HostileLaunchersAboveTheFirstLevelAreRinged) {
  sim::testing::claim_rect(m_, 2, 10, 3, 19, 4);
  const u32 strong = sim::testing::put_unit(m_, 2, UnitKind::SamLauncher, sim::testing::at(m_, 15, 3),
                                            sim::UnitData::Structure{.level = 2});
  sim::testing::put_unit(m_, 2, UnitKind::SamLauncher, sim::testing::at(m_, 17, 3), sim::UnitData::Structure{.level = 1});
  sim::testing::put_unit(m_, 1, UnitKind::SamLauncher, sim::testing::at(m_, 12, 1), sim::UnitData::Structure{.level = 3});
  const std::vector<view::WorldMarks::RangeRing> rings = hostile_sam_rings(m_, 1);
  ASSERT_EQ(rings.size(), 2u) << "the band and its rim";
  for (const view::WorldMarks::RangeRing& r : rings) {
    EXPECT_EQ(r.x, 15.5f);
    EXPECT_EQ(r.z, 3.5f);
    EXPECT_EQ(r.radius, 90.0f);
  }
  EXPECT_EQ(rings[0].colour[3], 0.22f);
  EXPECT_EQ(rings[1].colour[3], 0.55f);
  m_.units[strong].alive = false;
  EXPECT_TRUE(hostile_sam_rings(m_, 1).empty());
}

}  // namespace
}  // namespace wq::app
