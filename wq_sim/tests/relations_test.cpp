#include "wq_sim/game/relations.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::attack_record;
using testing::drawn_match;
using testing::tile_at;

// Puts a unit on a tile (linking the tile to it) and gives its slot.
u32 relations_place(Match& m, UnitKind kind, u16 owner, u32 tile, UnitData data = UnitData::Structure{}) {
  Unit u;
  u.kind = kind;
  u.owner = owner;
  u.tile = tile;
  u.index = static_cast<u32>(m.units.size());
  u.data = std::move(data);
  m.units.push_back(u);
  if (kind != UnitKind::Fighter) m.tile_unit[tile] = u.index + 1;
  return u.index;
}

UnitData wing(u32 home, f64 x, f64 y, u32 planes, u32 fuel, FighterJob job) {
  unit_data::Fighter f;
  f.home = home;
  f.x = x;
  f.y = y;
  f.planes = planes;
  f.fuel = fuel;
  f.job = job;
  return f;
}

TEST(RealmsAreFriends, SameRealmAlliesAndTeammates) {
  Match m = drawn_match({"-"}, 6);
  m.diplomacy->alliances.push_back(Alliance{.a = 3, .b = 2});
  m.players[4].in_team = true;
  m.players[5].in_team = true;  // both in team 0
  m.players[6].team = 0;        // team number without a team
  struct Case {
    u16 a, b;
    bool friends;
  };
  for (const Case& c : std::array{Case{0, 0, true}, Case{0, 5, false}, Case{5, 5, true}, Case{2, 3, true},
                                  Case{3, 2, true}, Case{4, 5, true}, Case{4, 6, false}, Case{1, 2, false}}) {
    EXPECT_EQ(realms_are_friends(m, c.a, c.b), c.friends) << c.a << " " << c.b;
  }
  m.players[5].team = 1;
  EXPECT_FALSE(realms_are_friends(m, 4, 5));
}

TEST(TileTouchesRealm, NoWrapAcrossRows) {
  Match m = drawn_match({"---",
                         "1--"}, 1);
  EXPECT_FALSE(tile_touches_realm(m, 1, tile_at(m, 2, 0)));  // the row before, last column
  EXPECT_TRUE(tile_touches_realm(m, 1, tile_at(m, 0, 0)));
  EXPECT_TRUE(tile_touches_realm(m, 1, tile_at(m, 1, 1)));
}

TEST(LandShare, PercentDivisorAndTheNeighboursReserve) {
  Match m = drawn_match({"11--"}, 1);
  EXPECT_EQ(realm_land_percent(m, 1), (LandPercent{50.0, 4.0}));
  m.settings.win_percent = 80.0;
  EXPECT_DOUBLE_EQ(realm_win_share(m, 1), 0.625);
  m.settings.mode = Mode::Neighbours;
  m.land_reserve = 3;
  EXPECT_EQ(realm_land_percent(m, 1), (LandPercent{200.0, 1.0}));
  m.land_reserve = 9;  // never below nothing: the divisor is 1
  EXPECT_EQ(realm_land_percent(m, 1).divisor, 1.0);
}

TEST(StandingsRealmIds, MoreTilesFirstThenLowerId) {
  Match m = drawn_match({"1223344-"}, 5);
  m.players[5].alive = false;
  EXPECT_EQ(standings_realm_ids(m), (std::vector<u16>{2, 3, 4, 1}));
}

TEST(AirFocus, RefusalsInOrderAndChangesWithTheirEvent) {
  Match m = drawn_match({"-"}, 4);
  m.diplomacy->alliances.push_back(Alliance{.a = 1, .b = 3});
  m.players[4].seated = false;
  struct Case {
    u16 realm;
    bool set;
    u16 target;
    std::optional<std::string_view> refusal;
  };
  for (const Case& c : std::array{
           Case{0, true, 2, "no such realm"}, Case{9, false, 0, "no such realm"}, Case{1, false, 0, std::nullopt},
           Case{1, true, 1, "you cannot focus your air on yourself"}, Case{1, true, 0, "no such realm"},
           Case{1, true, 4, "no such realm"}, Case{1, true, 3, "you cannot focus on an ally"},
           Case{1, true, 2, std::nullopt}}) {
    EXPECT_EQ(air_focus_refusal(m, c.realm, c.set, c.target), c.refusal) << c.realm << " " << c.target;
  }

  EXPECT_EQ(set_air_focus(m, 1, std::nullopt), std::nullopt);  // nothing to clear
  EXPECT_TRUE(m.events.empty());
  EXPECT_EQ(set_air_focus(m, 1, 3), std::optional<std::string_view>("you cannot focus on an ally"));
  EXPECT_EQ(set_air_focus(m, 1, 2), std::nullopt);
  EXPECT_EQ(m.players[1].air_focus, std::optional<u16>(2));
  ASSERT_EQ(m.events.size(), 1u);
  EXPECT_EQ(*m.events[0].get_if<events::AirFocused>(), (events::AirFocused{1, 2, std::nullopt}));
  EXPECT_EQ(set_air_focus(m, 1, 2), std::nullopt);  // already there
  EXPECT_EQ(m.events.size(), 1u);
  EXPECT_EQ(set_air_focus(m, 1, std::nullopt), std::nullopt);
  EXPECT_EQ(*m.events[1].get_if<events::AirFocused>(), (events::AirFocused{1, std::nullopt, 2}));
}

TEST(AirFocusFighting, NeedsARunningAttackOfOneTroopEitherWay) {
  Match m = drawn_match({"-"}, 3);
  m.players[1].air_focus = 2;
  m.attacks.push_back(attack_record(1, 2, 1, 0.5));
  m.attacks.push_back(attack_record(2, 1, 3, 50.0));
  EXPECT_EQ(air_focus_fighting(m, 1), std::nullopt);
  m.attacks.push_back(attack_record(3, 2, 1, 1.0));
  EXPECT_EQ(air_focus_fighting(m, 1), std::optional<u16>(2));
  m.attacks.back().finished = true;
  EXPECT_EQ(air_focus_fighting(m, 1), std::nullopt);
}

TEST(AttackFrontCentre, FirstSixtyFourTilesOnly) {
  std::vector<std::string> rows(2, std::string(100, '-'));
  Match m = drawn_match({rows[0], rows[1]}, 1);
  TileSet front;
  for (u32 x = 0; x < 100; ++x) front.insert(tile_at(m, x, 1));
  EXPECT_EQ(attack_front_centre(m, attack_record(1, 1, 0, 5.0, front)), (FrontCentre{32.0, 1.5}));
  EXPECT_EQ(attack_front_centre(m, attack_record(1, 1, 0, 5.0)), std::nullopt);
}

TEST(Airports, PlaneCapsHomedWingsAndParkedPlanes) {
  Match m = drawn_match({"-----"}, 2);
  EXPECT_EQ(airport_plane_cap(m, 0), 0u);
  relations_place(m, UnitKind::Airport, 1, 0, unit_data::Structure{.level = 12});
  EXPECT_EQ(airport_plane_cap(m, 0), 150u);
  m.players[1].culture = Culture::Usa;
  EXPECT_EQ(airport_plane_cap(m, 0), 225u);
  relations_place(m, UnitKind::Airport, 2, 1, unit_data::Structure{.level = 0});
  EXPECT_EQ(airport_plane_cap(m, 1), 15u);
  relations_place(m, UnitKind::Airport, 2, 2, UnitData::Leader{});
  EXPECT_EQ(airport_plane_cap(m, 2), 15u);  // an Airport outside the structure state

  relations_place(m, UnitKind::Fighter, 1, 0, wing(1, 0, 0, 4, 0, FighterJob::Patrol{}));
  relations_place(m, UnitKind::Fighter, 2, 0, wing(1, 0, 0, 3, 0, FighterJob::Patrol{}));
  const u32 dead = relations_place(m, UnitKind::Fighter, 2, 0, wing(1, 0, 0, 50, 0, FighterJob::Patrol{}));
  m.units[dead].alive = false;
  EXPECT_EQ(planes_homed_at(m, 1), 7u);
  airport_capacity_changed(m, 1, 11);  // past the top level: nothing
  EXPECT_FALSE(m.air->airport_hangars.contains(1));
  airport_capacity_changed(m, 1, 1);
  EXPECT_EQ(m.air->airport_hangars[1].stock, 8u);
  EXPECT_EQ(airport_fighters(m, 2, 1), 11u);
  EXPECT_EQ(airport_fighters(m, 1, 4), 0u);
  m.air->airport_hangars[1].stock = 1;
  airport_capacity_changed(m, 1, 1);
  EXPECT_EQ(m.air->airport_hangars[1].stock, 8u);
}

TEST(Airports, ReachAndSupportStrength) {
  Match m = drawn_match({"----", "----", "----"}, 1);
  const u32 slot = relations_place(m, UnitKind::Airport, 1, 5);
  EXPECT_EQ(structure_reach(m, 5), 150.0);
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Aviation);
  EXPECT_EQ(structure_reach(m, 5), 6.0);  // the diagonal 5, plus one

  EXPECT_EQ(air_support_strength(m, 5), (AirSupport{1, 1}));
  PickEntry strip;
  strip.kind = PickKind::ForwardStrip;
  strip.serial = unit_id_of(m, slot);
  strip.active_at = 10;
  m.picks[5] = strip;
  EXPECT_EQ(air_support_strength(m, 5), (AirSupport{1, 1}));  // not in force yet
  m.tick = 10;
  EXPECT_EQ(air_support_strength(m, 5), (AirSupport{7, 4}));
  m.players[1].culture = Culture::Usa;
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Heritage);
  EXPECT_EQ(air_support_strength(m, 5), (AirSupport{21, 8}));
  m.settings.part3_off.heritage = true;
  EXPECT_EQ(air_support_strength(m, 5), (AirSupport{7, 4}));
}

TEST(FighterWings, FuelledHome) {
  Match m = drawn_match({std::string(40, '-')}, 3);
  m.attacks.push_back(attack_record(7, 1, 2, 10.0));
  // 10 tiles out from the airport on tile 0 (centre 0.5): needs fuel above 2 at speed 5.
  relations_place(m, UnitKind::Fighter, 1, 0, wing(0, 10.5, 0.5, 1, 3, FighterJob::Support{7}));
  relations_place(m, UnitKind::Fighter, 1, 0, wing(0, 10.5, 0.5, 1, 2, FighterJob::Patrol{}));
  relations_place(m, UnitKind::Fighter, 1, 0, wing(0, 10.5, 0.5, 1, 99, FighterJob::Return{}));
  EXPECT_EQ(wings_fuelled_home(m), (std::map<u32, u32>{{0, 1}}));
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::JetAge);
  EXPECT_EQ(wings_fuelled_home(m), (std::map<u32, u32>{{0, 2}}));
}

TEST(FighterWings, FoesByJob) {
  Match m = drawn_match({std::string(40, '-')}, 3);
  m.attacks.push_back(attack_record(7, 1, 2, 10.0));
  m.attacks.push_back(attack_record(8, 1, 2, 0.5));  // below one troop
  AttackState over = attack_record(9, 2, 1, 50.0);
  over.finished = true;
  m.attacks.push_back(over);
  // Support: the other side of the attack, from either side; nothing for a
  // bystander, a spent or finished attack, or an attack that is not there.
  const u32 support = relations_place(m, UnitKind::Fighter, 1, 0, wing(0, 10.5, 0.5, 1, 3, FighterJob::Support{7}));
  EXPECT_EQ(wing_foe(m, support), std::optional<u16>(2));
  EXPECT_EQ(wing_foe(m, relations_place(m, UnitKind::Fighter, 2, 0, wing(0, 0, 0, 1, 9, FighterJob::Support{7}))),
            std::optional<u16>(1));
  for (const u32 attack : {8u, 9u, 99u}) {
    EXPECT_EQ(wing_foe(m, relations_place(m, UnitKind::Fighter, 1, 0, wing(0, 0, 0, 1, 9, FighterJob::Support{attack}))),
              std::nullopt)
        << attack;
  }
  EXPECT_EQ(wing_foe(m, relations_place(m, UnitKind::Fighter, 3, 0, wing(0, 0, 0, 1, 9, FighterJob::Support{7}))),
            std::nullopt);
  // Sweep: its target. Intercept: the owner's air focus while that realm plays,
  // unless the cargo focus is switched off.
  const u32 sweep = relations_place(m, UnitKind::Fighter, 3, 0, wing(0, 0, 0, 1, 9, FighterJob::Sweep{1}));
  EXPECT_EQ(wing_foe(m, sweep), std::optional<u16>(1));
  const u32 intercept = relations_place(m, UnitKind::Fighter, 3, 0, wing(0, 0, 0, 1, 9, FighterJob::Intercept{}));
  EXPECT_EQ(wing_foe(m, intercept), std::nullopt);
  m.players[3].air_focus = 2;
  EXPECT_EQ(wing_foe(m, intercept), std::optional<u16>(2));
  m.players[2].alive = false;
  EXPECT_EQ(wing_foe(m, intercept), std::nullopt);
  m.players[2].alive = true;
  m.settings.part3_off.focus_cargo = true;
  EXPECT_EQ(wing_foe(m, intercept), std::nullopt);
  // Patrol and Return fight nobody; a dead wing or a slot past the units neither.
  EXPECT_EQ(wing_foe(m, relations_place(m, UnitKind::Fighter, 1, 0, wing(0, 0, 0, 1, 9, FighterJob::Patrol{}))), std::nullopt);
  EXPECT_EQ(wing_foe(m, relations_place(m, UnitKind::Fighter, 1, 0, wing(0, 0, 0, 1, 9, FighterJob::Return{}))), std::nullopt);
  m.units[sweep].alive = false;
  EXPECT_EQ(wing_foe(m, sweep), std::nullopt);
  EXPECT_EQ(wing_foe(m, static_cast<u32>(m.units.size())), std::nullopt);

  // Engage: the nearest hostile wing within 35 tiles. Realm 2 is at war with 1.
  const u32 engage = relations_place(m, UnitKind::Fighter, 2, 0, wing(0, 40.0, 0.5, 1, 9, FighterJob::Engage{}));
  EXPECT_EQ(wing_foe(m, engage), std::optional<u16>(1));
  m.units[engage].data.get_if<UnitData::Fighter>()->x = 46.0;  // 35.5 from the nearest
  EXPECT_EQ(wing_foe(m, engage), std::nullopt);
}

TEST(WithinRange, QuickTestThenTheStraightLine) {
  Match m = drawn_match({std::string(10, '-'), std::string(10, '-'), std::string(10, '-'), std::string(10, '-'),
                         std::string(10, '-')},
                        1);
  const u32 a = tile_at(m, 0, 0), b = tile_at(m, 3, 4);
  struct Case {
    u32 from, to;
    f64 reach;
    bool within;
  };
  const Case cases[] = {
      {a, a, 0.0, true},   {a, b, 5.0, true},    {b, a, 5.0, true},  {a, b, 4.99, false},
      {a, b, 3.0, false},  {a, b, 1e300, true},  {a, a, -1.0, false}, {a, b, std::numeric_limits<f64>::quiet_NaN(), false},
      {a, tile_at(m, 9, 4), 9.84, false}, {a, tile_at(m, 9, 4), 9.85, true},  // the root of 97 is 9.849
  };
  for (const Case& c : cases) EXPECT_EQ(within_range(m, c.from, c.to, c.reach), c.within) << c.to << " " << c.reach;
}

}  // namespace
}  // namespace wq::sim
