// Airports under hostile wings.

#include <gtest/gtest.h>

#include "arms_fixtures.h"
#include "wq_sim/air_contest.h"
#include "wq_sim/game/queries.h"

namespace wq::sim {
namespace {

using namespace testing;

TEST(ContestedAirports, AHostileWingWithin35Tiles) {
  Match m = arms_match(200, 40, 3);
  const u32 airport = at(m, 50, 10);
  put_structure(m, 1, UnitKind::Airport, airport);
  UnitData::Fighter wing;
  wing.x = 50.5 + 35.0;
  wing.y = 10.5;
  wing.planes = 1;
  const u32 slot = put_unit(m, 3, UnitKind::Fighter, at(m, 85, 10), wing);
  auto& w = *m.units[slot].data.get_if<UnitData::Fighter>();
  EXPECT_FALSE(is_contested(m, airport));  // at peace
  m.players[3].air_focus = 1;
  EXPECT_TRUE(is_contested(m, airport));
  EXPECT_TRUE(air_hostile(m, 1, 3));
  m.players[1].alive = false;  // a focus on a fallen realm is no hostility
  EXPECT_FALSE(is_contested(m, airport));
  m.players[1].alive = true;
  m.settings.part3_off.air_hostile = true;  // a focus alone no longer counts
  EXPECT_FALSE(is_contested(m, airport));
  embargo(m, 1, 3);  // an embargo always does
  EXPECT_TRUE(is_contested(m, airport));
  w.x = 85.75;  // out of reach
  EXPECT_FALSE(is_contested(m, airport));
  w.x = 85.5;
  w.planes = 0;  // a wing without planes
  EXPECT_FALSE(is_contested(m, airport));
  w.planes = 1;
  m.units[0].data.get_if<UnitData::Structure>()->pending = 1;  // not in service
  EXPECT_FALSE(is_contested(m, airport));
  m.units[0].data.get_if<UnitData::Structure>()->pending = 0;
  EXPECT_TRUE(is_contested(m, airport));
  m.settings.part3_off.contested = true;
  EXPECT_FALSE(is_contested(m, airport));
}

}  // namespace
}  // namespace wq::sim
