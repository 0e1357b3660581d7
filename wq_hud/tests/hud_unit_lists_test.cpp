// The list operations over the match and the view: ground points under touch
// points, unit ids of slots, the realm's live warships by id and by slot, and a
// structure's ready charges.

#include <gtest/gtest.h>

#include <cmath>

#include "wq_hud/orders/unit_lists.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_view/camera_gesture.h"

namespace wq::hud {
namespace {

using sim::UnitKind;
using sim::testing::put_unit;
using view::touch_ground_points;

TEST(UnitLists, GroundPointsUnderTouchPoints) {
  render::Camera cam;
  cam.target = {50, 0, 50};
  cam.distance = 100;
  using Points = std::vector<std::pair<f32, f32>>;
  EXPECT_EQ(touch_ground_points(Points{}, cam, 800, 600), Points{}) << "no points: an empty list, not nothing";
  const Points two{{400, 300}, {400, 500}};
  const auto got = touch_ground_points(two, cam, 800, 600);
  ASSERT_TRUE(got);
  ASSERT_EQ(got->size(), 2u);
  EXPECT_NEAR((*got)[0].first, 50, 0.01f) << "the screen's centre falls on the target";
  EXPECT_NEAR((*got)[0].second, 50, 0.01f);
  const render::Vec3 eye = cam.eye();
  const auto from_eye = [&](std::pair<f32, f32> p) { return std::hypot(p.first - eye.x, p.second - eye.z); };
  EXPECT_NEAR((*got)[1].first, 50, 0.01f) << "straight below the centre: on the line from the eye to the target";
  EXPECT_LT(from_eye((*got)[1]), from_eye((*got)[0]) - 1) << "lower on the screen is nearer the eye";
  // At the lowest pitch the top of the screen looks over the horizon: that
  // point, wherever it stands in the list, drops the points before it too.
  cam.pitch = 0.25f;
  for (const Points& sky : {Points{{400, 0}}, Points{{400, 300}, {400, 0}}, Points{{400, 0}, {400, 300}}})
    EXPECT_EQ(touch_ground_points(sky, cam, 800, 600), std::nullopt) << sky.size() << " points";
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
      {"level 3, only the reload ending at 120 still running at 100", 3, 0, {90, 100, 120}, 100, 2},
      {"cooling down, whatever the reloads", 3, 200, {}, 100, 0},
      {"the cooldown's own tick is ready", 2, 100, {}, 100, 2},
      {"more reloads running than charges", 1, 0, {150, 160}, 100, 0},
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
  EXPECT_EQ(structure_ready_count(ship, 0), 0u) << "no structure, no charges";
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

}  // namespace
}  // namespace wq::hud
