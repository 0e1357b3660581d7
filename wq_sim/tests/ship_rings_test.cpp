// The circles round a warship: held, on patrol, away from its patrol, and the
// longer reach that Rocketry gives.

#include <gtest/gtest.h>

#include "wq_sim/game/navy_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/navy/rings.h"
#include "wq_sim/testing/navy_fixtures.h"

namespace wq::sim::testing {
namespace {

constexpr RingStyle PATROL{{1.0f, 0.85f, 0.35f}, 0.5f};
constexpr RingStyle SHIP{{1, 1, 1}, 0.25f};
constexpr RingStyle LONE{{1.0f, 0.85f, 0.35f}, 0.45f};

// A sea 120 tiles wide, realm 1's coast on the west.
Match open_sea() { return sea_match(std::vector<std::string>(8, "aa" + std::string(118, '~')), 1); }

TEST(ShipRings, PatrolAndShipRingsByHowFarTheShipStrays) {
  Match m = open_sea();
  const u32 centre = at(m, 5, 3);
  struct Case {
    const char* what;
    u32 x;  // the ship's column; its patrol centre is column 5
    bool chasing;
    f32 patrol_width;
  };
  // The ship's tile centre lies the column difference away from the centre's.
  const Case cases[] = {
      {"at its centre", 5, false, 0.5f},
      {"exactly at the limit", 105, false, 0.5f},
      {"beyond the limit", 106, false, 0.3f},
      {"chasing a target", 6, true, 0.3f},
  };
  for (const Case& c : cases) {
    Match s = m;
    const u32 slot = put_warship(s, 1, at(s, c.x, 3));
    auto& w = *s.units[slot].data.get_if<UnitData::Warship>();
    w.patrol_center = centre;
    if (c.chasing) w.target = at(s, 7, 3);
    const std::vector<ShipRing> rings = warship_rings(s, slot, PATROL, SHIP, LONE);
    ASSERT_EQ(rings.size(), 2u) << c.what;
    EXPECT_EQ(rings[0], (ShipRing{5.5f, 3.5f, 150, PATROL.colour, c.patrol_width, 0})) << c.what;
    EXPECT_EQ(rings[1], (ShipRing{static_cast<f32>(c.x) + 0.5f, 3.5f, 80, SHIP.colour, SHIP.width, 1})) << c.what;
  }
}

TEST(ShipRings, AHeldShipHasItsLoneRingAndRocketryLengthensEveryReach) {
  Match m = open_sea();
  const u32 slot = put_warship(m, 1, at(m, 40, 2));
  m.navy->held_ships.insert(slot);
  EXPECT_EQ(warship_rings(m, slot, PATROL, SHIP, LONE),
            (std::vector<ShipRing>{{40.5f, 2.5f, 80, LONE.colour, LONE.width, 1}}));

  m.realm_rules.resize(2);
  m.realm_rules[1].research = 1u << static_cast<u32>(TechId::Rocketry);
  EXPECT_EQ(warship_rings(m, slot, PATROL, SHIP, LONE)[0].radius, 120);
  m.navy->held_ships.clear();
  auto& w = *m.units[slot].data.get_if<UnitData::Warship>();
  w.patrol_center = at(m, 2, 2);  // 38 tiles away
  const std::vector<ShipRing> rings = warship_rings(m, slot, PATROL, SHIP, LONE);
  ASSERT_EQ(rings.size(), 2u);
  EXPECT_EQ(rings[0].radius, 225);
  EXPECT_EQ(rings[1].radius, 120);
  EXPECT_EQ(ship_reach(m, 1).limit, 150);
}

TEST(ShipRings, OnlyWarshipsHaveRings) {
  Match m = open_sea();
  const u32 port = put_port(m, 1, at(m, 1, 1));
  EXPECT_TRUE(warship_rings(m, port, PATROL, SHIP, LONE).empty());
  EXPECT_TRUE(warship_rings(m, 99, PATROL, SHIP, LONE).empty());
}

}  // namespace
}  // namespace wq::sim::testing
