// The view's small match questions: the strike coast, the nearest owned tile,
// free land in a band, the warships' patrols, and the arc the shots fly along.
#include "wq_view/services/match_services.h"

#include <gtest/gtest.h>

#include "wq_sim/game/navy_record.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::view {
namespace {

using sim::testing::hand_built_match;
using sim::testing::tile_at;

// A match over all-land ground `width` x `height` whose listed columns are
// ocean.
sim::Match service_land_match(u32 width, u32 height, std::vector<u32> water_columns, u16 realms = 2) {
  sim::Match m = hand_built_match(width, height, realms);
  std::vector<u8> bytes(usize{width} * height, sim::LAND_BIT | 3);
  for (u32 y = 0; y < height; ++y)
    for (u32 x : water_columns) bytes[usize{y} * width + x] = sim::OCEAN_BIT | 5;
  m.map = std::make_shared<const sim::TileMap>(*sim::build_tile_map("land", width, height, std::move(bytes), {}));
  sim::size_tile_state(m);
  m.settings.spawn_immunity_ticks = 0;
  m.settings.early_grace_ticks = 0;
  return m;
}

TEST(ArcPoint, RisesByAParabolaOverTheStraightPath) {
  struct Case {
    f32 t;
    render::Vec3 want;
  };
  const render::Vec3 p{0, 1, 0}, q{10, 3, 20};
  const Case cases[] = {{0.0f, {0, 1, 0}}, {0.5f, {5, 2 + 8, 10}}, {1.0f, {10, 3, 20}}, {0.25f, {2.5f, 1.5f + 6, 5}}};
  for (const Case& c : cases) {
    const render::Vec3 got = arc_point(p, q, 8.0f, c.t);
    EXPECT_FLOAT_EQ(got.x, c.want.x) << c.t;
    EXPECT_FLOAT_EQ(got.y, c.want.y) << c.t;
    EXPECT_FLOAT_EQ(got.z, c.want.z) << c.t;
  }
}

TEST(ShoreTargets, DistanceBandOwnersAndShore) {
  // Columns 0..198 land, 199 ocean: the shore is column 198.
  sim::Match m = service_land_match(200, 2, {199});
  const u32 shore = tile_at(m, 198, 0);
  struct Case {
    const char* name;
    u32 reference_x;
    u16 owner;
    bool unowned_only;
    bool want;
  };
  const Case cases[] = {
      {"exactly 30 tiles is in", 168, 0, true, true},
      {"exactly 150 tiles is out", 48, 0, true, false},
      {"149 tiles is in", 49, 0, true, true},
      {"29 tiles is out", 169, 0, true, false},
      {"owned ground with the unowned flag is out", 100, 2, true, false},
      {"another realm's coast without the flag is in", 100, 2, false, true},
      {"unowned coast without the flag is out", 100, 0, false, false},
      {"the realm's own coast is out", 100, 1, false, false},
  };
  for (const Case& c : cases) {
    m.tile_owner[shore] = c.owner;
    EXPECT_EQ(shore_target_test(m, 1, tile_at(m, c.reference_x, 0), c.unowned_only, shore), c.want) << c.name;
  }
  m.tile_owner[shore] = 0;
  EXPECT_FALSE(shore_target_test(m, 1, tile_at(m, 100, 0), true, tile_at(m, 197, 0))) << "inland is no shore";
  EXPECT_EQ(shore_targets(m, 1, tile_at(m, 100, 0), true), (std::vector<u32>{shore, tile_at(m, 198, 1)}));

  const sim::Match dry = service_land_match(60, 4, {});
  EXPECT_TRUE(shore_targets(dry, 1, 0, true).empty()) << "a map with no shore";
}

TEST(NearestOwnedTile, NoTileTiesAndTheNearest) {
  sim::Match m = service_land_match(10, 10, {});
  EXPECT_EQ(nearest_owned_tile(m, m.players[1], 5, 5), std::nullopt);
  m.tile_owner[tile_at(m, 2, 4)] = 1;
  m.tile_owner[tile_at(m, 6, 4)] = 1;
  // (4.5, 4.5) lies halfway between the two centres: the lower tile is kept,
  // so the realm is found at distance 2² = 4.
  EXPECT_EQ(nearest_owned_tile(m, m.players[1], 4.5, 4.5), (NearestOwned{4.0, 1}));
  m.tile_owner[tile_at(m, 5, 4)] = 1;
  EXPECT_EQ(nearest_owned_tile(m, m.players[1], 5.0, 4.5), (NearestOwned{0.25, 1}));
}

TEST(FreeLandInBand, EndsOfTheBand) {
  sim::Match m = service_land_match(40, 3, {30});
  struct Case {
    const char* name;
    u32 x;
    bool excluded;
    bool want;
  };
  // The band is [5, 10] from column 0 of row 1.
  const Case cases[] = {
      {"the minimum is in", 5, true, true},          {"below the minimum is out", 4, true, false},
      {"an excluded maximum is out", 10, true, false}, {"an included maximum is in", 10, false, true},
      {"water is out", 30, false, false},
  };
  for (const Case& c : cases) {
    const DistanceBand band{5.0, c.excluded ? 10.0 : 10.0, c.excluded};
    EXPECT_EQ(free_land_in_band(m, tile_at(m, 0, 1), band, tile_at(m, c.x, 1)), c.want) << c.name;
  }
  sim::Unit u;
  u.tile = tile_at(m, 7, 1);
  u.kind = sim::UnitKind::Warship;
  u.data = sim::UnitData::Warship{};
  m.units.push_back(u);
  EXPECT_FALSE(free_land_in_band(m, tile_at(m, 0, 1), {5.0, 10.0, true}, tile_at(m, 7, 1))) << "a unit stands there";
}

TEST(WarshipPatrol, HeldMendingAndFar) {
  sim::Match m = service_land_match(500, 2, {});
  sim::UnitData::Warship w;
  w.patrol_center = tile_at(m, 10, 0);
  sim::Unit ship;
  ship.kind = sim::UnitKind::Warship;
  ship.owner = 1;
  ship.data = w;
  m.units = {ship, ship, ship};
  m.units[1].index = 1;
  m.units[2].index = 2;
  std::get<sim::UnitData::Warship>(m.units[1].data.value).mend = sim::ShipMend::Retreat{3};
  m.navy->held_ships.insert(2);

  const auto near = warship_patrol_near(m, tile_at(m, 410, 0), 0);
  ASSERT_TRUE(near.has_value());
  EXPECT_EQ(near->distance, 400.0);
  EXPECT_EQ(near->centre, w.patrol_center);
  EXPECT_EQ(near->radius, 150u);
  EXPECT_EQ(warship_patrol_near(m, tile_at(m, 411, 0), 0), std::nullopt) << "beyond 400 tiles";
  EXPECT_EQ(warship_patrol_near(m, tile_at(m, 20, 0), 1), std::nullopt) << "mending";
  EXPECT_EQ(warship_patrol_near(m, tile_at(m, 20, 0), 2), std::nullopt) << "held";
  EXPECT_EQ(warship_patrol_tile(m, 1), w.patrol_center) << "a mending ship still has its patrol tile";
  EXPECT_EQ(warship_patrol_tile(m, 2), std::nullopt);
}

// The sink drops what the seat's own rules refuse only under control 3, and
// the research the seat never takes under any control.
TEST(EmitSeatOrder, ControlRulesAndRefusedResearch) {
  const sim::Match m = service_land_match(8, 8, {});
  const sim::Action attack = sim::actions::Attack{.tile = 2};
  const sim::Action thermo = sim::actions::Research{sim::TechId::Thermonuclear};
  const sim::Action rocketry = sim::actions::Research{sim::TechId::Rocketry};
  const auto refuse_attacks = [](const sim::Match&, const sim::Action& a) {
    return a.get_if<sim::actions::Attack>() == nullptr;
  };
  struct Case {
    u8 control;
    bool rules;
    const sim::Action* action;
    bool kept;
  };
  const Case cases[] = {
      {3, true, &attack, false},   // the seat's rules refuse it
      {2, true, &attack, true},    // another control skips the rules
      {3, false, &attack, true},   // no rules: every order
      {3, true, &thermo, false},   // research the seat never takes
      {0, false, &thermo, false},  // ... under any control
      {3, true, &rocketry, true},
  };
  for (const Case& c : cases) {
    ScriptedSeat seat{.control = c.control, .refused_research = {sim::TechId::Thermonuclear}};
    if (c.rules) seat.allows = refuse_attacks;
    std::vector<sim::Intent> turn{sim::Intent{4, sim::actions::Research{sim::TechId::Aviation}}};
    EXPECT_EQ(emit_seat_order(seat, m, 3, *c.action, turn), c.kept) << int{c.control} << " " << c.rules;
    ASSERT_EQ(turn.size(), c.kept ? 2u : 1u);
    if (c.kept) {
      EXPECT_EQ(turn.back(), (sim::Intent{3, *c.action}));
    }
  }
}

TEST(FortressModeName, EveryMode) {
  struct Case {
    sim::FortressOrder mode;
    std::string_view want;
  };
  for (const Case& c : {Case{sim::FortressOrder::Sent, "Sent"}, Case{sim::FortressOrder::Home, "Home"},
                        Case{sim::FortressOrder::Follow, "Follow"}})
    EXPECT_EQ(fortress_mode_name(c.mode), c.want);
}

}  // namespace
}  // namespace wq::view
