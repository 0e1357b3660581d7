// Airports under hostile wings.

#include <limits>

#include <gtest/gtest.h>

#include "wq_sim/air/air_contest.h"
#include "wq_sim/game/queries.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using namespace testing;

// The wings of the match that can contest an airport, in unit order, as the
// stages gather them from their own lists.
std::vector<ContestWing> gathered_wings(const Match& m) {
  std::vector<ContestWing> out;
  for (const Unit& u : m.units) {
    if (const std::optional<ContestWing> w = contest_wing(u)) out.push_back(*w);
  }
  return out;
}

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
  EXPECT_FALSE(airport_contested(m, airport));  // at peace
  m.players[3].air_focus = 1;
  EXPECT_TRUE(airport_contested(m, airport));
  EXPECT_TRUE(air_hostile(m, 1, 3));
  m.players[1].alive = false;  // a focus on a fallen realm is no hostility
  EXPECT_FALSE(airport_contested(m, airport));
  m.players[1].alive = true;
  m.settings.part3_off.air_hostile = true;  // a focus alone no longer counts
  EXPECT_FALSE(airport_contested(m, airport));
  embargo(m, 1, 3);  // an embargo always does
  EXPECT_TRUE(airport_contested(m, airport));
  w.x = 85.75;  // out of reach
  EXPECT_FALSE(airport_contested(m, airport));
  w.x = 85.5;
  w.planes = 0;  // a wing without planes
  EXPECT_FALSE(airport_contested(m, airport));
  w.planes = 1;
  m.units[0].data.get_if<UnitData::Structure>()->pending = 1;  // not in service
  EXPECT_FALSE(airport_contested(m, airport));
  m.units[0].data.get_if<UnitData::Structure>()->pending = 0;
  EXPECT_TRUE(airport_contested(m, airport));
  m.settings.part3_off.contested = true;
  EXPECT_FALSE(airport_contested(m, airport));
}

// Wings gathered once answer for every airport as the walk over the units does,
// under each kind of hostility and with contests switched off.
TEST(ContestedAirports, GatheredWingsAnswerAsTheWalk) {
  Match m = arms_match(200, 40, 4);
  const u32 home1 = at(m, 50, 10), home2 = at(m, 120, 10), home3 = at(m, 150, 30), pending = at(m, 90, 30);
  put_structure(m, 1, UnitKind::Airport, home1);
  put_structure(m, 2, UnitKind::Airport, home2);
  put_structure(m, 3, UnitKind::Airport, home3);
  put_structure(m, 1, UnitKind::Airport, pending, 1, 4);
  struct Wing {
    u16 owner;
    f64 x, y;
    u32 planes;
    bool alive;
  };
  for (const Wing& w : {Wing{3, 85.5, 10.5, 1, true},       // exactly 35 tiles from the first airport
                        Wing{2, 50.5, 45.51, 10, true},     // just beyond it
                        Wing{4, 60.0, 12.0, 0, true},       // no planes left
                        Wing{4, 55.0, 10.0, 10, false},     // fallen
                        Wing{1, 130.0, 20.0, 10, true},     // over the second and third airports
                        Wing{2, 95.0, 31.0, 10, true}}) {   // over the one still being built
    UnitData::Fighter f;
    f.x = w.x;
    f.y = w.y;
    f.planes = w.planes;
    const u32 slot = put_unit(m, w.owner, UnitKind::Fighter, at(m, static_cast<u32>(w.x) % 200, 0), f);
    m.units[slot].alive = w.alive;
  }
  struct Case {
    const char* name;
    void (*set)(Match&);
    usize contested;
  };
  const Case cases[] = {
      {"at peace", [](Match&) {}, 0},
      {"embargo 1-3", [](Match& x) { embargo(x, 1, 3); }, 2},
      {"embargo 1-2 and 1-4", [](Match& x) {
         embargo(x, 1, 2);
         embargo(x, 1, 4);
       }, 1},
      {"focus of 3 on 1", [](Match& x) { x.players[3].air_focus = 1; }, 2},
      {"contests off", [](Match& x) {
         embargo(x, 1, 3);
         x.settings.part3_off.contested = true;
       }, 0},
  };
  for (const Case& c : cases) {
    Match run = m;
    c.set(run);
    const std::vector<ContestWing> wings = gathered_wings(run);
    const ContestSky sky(*run.map, wings);
    usize contested = 0;
    for (const u32 tile : {home1, home2, home3, pending, at(m, 85, 10)}) {
      EXPECT_EQ(airport_contested(run, tile, wings), airport_contested(run, tile)) << c.name << " " << tile;
      EXPECT_EQ(sky.contested(run, tile), airport_contested(run, tile)) << c.name << " " << tile;
      contested += airport_contested(run, tile) ? 1 : 0;
    }
    EXPECT_EQ(contested, c.contested) << c.name;
  }
}

// The wings sorted into squares answer as the list does for airports on the
// squares' edges and the map's, with wings on the rim of reach across a square's
// edge, in its corners, and at no place at all.
TEST(ContestedAirports, WingsInSquaresAnswerAsTheList) {
  Match m = arms_match(300, 200, 2);
  embargo(m, 1, 2);
  std::vector<u32> airports;
  for (const u32 x : {0u, 28u, 29u, 63u, 64u, 99u, 127u, 128u, 200u, 299u}) {
    for (const u32 y : {0u, 28u, 63u, 64u, 100u, 199u}) {
      airports.push_back(at(m, x, y));
      put_structure(m, 1, UnitKind::Airport, airports.back());
    }
  }
  const f64 nan = std::numeric_limits<f64>::quiet_NaN();
  for (const auto& [x, y] : {std::pair{63.5 + 35.0, 64.5}, std::pair{63.5 + 35.01, 100.5}, std::pair{0.2, 0.3},
                            std::pair{299.9, 199.9}, std::pair{64.0, 128.0}, std::pair{128.5, 28.5 - 35.0},
                            std::pair{29.5 - 24.75, 63.5 + 24.75}, std::pair{nan, 64.5}, std::pair{200.5, nan}}) {
    UnitData::Fighter f;
    f.x = x;
    f.y = y;
    f.planes = 1;
    put_unit(m, 2, UnitKind::Fighter, at(m, 150, 150), f);
  }
  const std::vector<ContestWing> wings = gathered_wings(m);
  const ContestSky sky(*m.map, wings);
  usize contested = 0;
  for (const u32 tile : airports) {
    EXPECT_EQ(sky.contested(m, tile), airport_contested(m, tile, wings)) << tile;
    contested += sky.contested(m, tile) ? 1 : 0;
  }
  EXPECT_GT(contested, 0u);
}

}  // namespace
}  // namespace wq::sim
