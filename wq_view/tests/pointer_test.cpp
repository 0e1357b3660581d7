#include "wq_view/picking/pointer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_view/view.h"

namespace wq::view {
namespace {

using sim::UnitData;
using sim::UnitKind;
using sim::testing::at;
using sim::testing::put_unit;

sim::Match open_match() { return sim::testing::war_match(sim::testing::open_map(20, 10), 2); }

u32 put_structure(sim::Match& m, u16 owner, UnitKind kind, u32 tile, u32 level = 1) {
  UnitData::Structure s;
  s.level = level;
  return put_unit(m, owner, kind, tile, s);
}

TEST(AttackRatioStep, RoundsToHundredthsWithinItsRange) {
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const f32 inf = std::numeric_limits<f32>::infinity();
  struct Case {
    f32 share, step;
    std::optional<f32> want;
  };
  const Case cases[] = {
      {0.05f, -0.1f, 0.01f},     {0.97f, 0.05f, 1.0f},      {0.3f, 0.1f, 0.4f},
      {0.5f, nan, std::nullopt}, {0.5f, inf, std::nullopt}, {nan, 0.1f, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(next_attack_ratio(c.share, c.step), c.want) << c.share << " " << c.step;
}

TEST(UiSizePoints, NeverZeroAndDividedByTheRightScale) {
  EXPECT_EQ(ui_size_points(1600, 900, 2.0f, 1.0f, 1.5f), (PointSize{800, 450}));
  EXPECT_EQ(ui_size_points(1600, 900, 2.0f, 1.25f, 1.5f), (PointSize{1067, 600}));  // the window's scale
  EXPECT_EQ(ui_size_points(0, 0, 2.0f, 1.0f, 1.0f), (PointSize{1, 1}));             // minimised
  EXPECT_EQ(ui_size_points(100, 50, 0.0f, 1.0f, 1.0f), (PointSize{1000, 500}));     // at least 0.1
}

TEST(UnitNearPointer, StructuresAndWarshipsFirstThenTradeShips) {
  sim::Match m = open_match();
  const u32 pointer = at(m, 10, 5);
  const u32 ship = put_unit(m, 2, UnitKind::Warship, at(m, 13, 5), UnitData::Warship{});
  const u32 city = put_structure(m, 2, UnitKind::City, at(m, 10, 7));
  EXPECT_EQ(unit_near_pointer(m, false, 1, pointer), sim::unit_id_of(m, city));  // 2 tiles beats 3
  m.units[city].alive = false;
  EXPECT_EQ(unit_near_pointer(m, false, 1, pointer), sim::unit_id_of(m, ship));
  EXPECT_EQ(unit_near_pointer(m, true, 2, pointer),
            std::nullopt);  // only the realm's own
  m.units[ship].alive = false;
  const u32 trader = put_unit(m, 1, UnitKind::TradeShip, at(m, 7, 5), UnitData::TradeShip{});
  EXPECT_EQ(unit_near_pointer(m, false, 2, pointer), sim::unit_id_of(m, trader));
  put_structure(m, 0, UnitKind::City, pointer);       // Nobody's never counts
  put_structure(m, 2, UnitKind::City, at(m, 10, 8));  // 3 tiles: out of a structure's reach
  EXPECT_EQ(unit_near_pointer(m, false, 2, pointer), sim::unit_id_of(m, trader));
}

TEST(OwnWarshipNear, TheNearestOfTheRealmsWithinFour) {
  sim::Match m = open_match();
  put_unit(m, 2, UnitKind::Warship, at(m, 11, 5), UnitData::Warship{});
  const u32 far = put_unit(m, 1, UnitKind::Warship, at(m, 14, 5), UnitData::Warship{});
  const u32 near = put_unit(m, 1, UnitKind::Warship, at(m, 12, 5), UnitData::Warship{});
  const u32 twin = put_unit(m, 1, UnitKind::Warship, at(m, 8, 5), UnitData::Warship{});
  EXPECT_EQ(own_warship_near(m, 1, at(m, 10, 5)), sim::unit_id_of(m, near));  // the first of equals
  m.units[near].alive = false;
  EXPECT_EQ(own_warship_near(m, 1, at(m, 10, 5)), sim::unit_id_of(m, twin));
  m.units[twin].alive = false;
  EXPECT_EQ(own_warship_near(m, 1, at(m, 10, 5)), sim::unit_id_of(m, far));  // exactly 4
  EXPECT_EQ(own_warship_near(m, 1, at(m, 9, 5)), std::nullopt);
}

TEST(BuildKindFromMode, TheKindInAnyCaseAfterALowerCasePrefix) {
  const std::pair<const char*, std::optional<UnitKind>> cases[] = {
      {"build:City", UnitKind::City}, {"build:city", UnitKind::City}, {"build:SAMLAUNCHER", UnitKind::SamLauncher},
      {"Build:City", std::nullopt},   {"build:", std::nullopt},       {"build:Warship", std::nullopt},
      {"city", std::nullopt},
  };
  for (const auto& [mode, want] : cases) EXPECT_EQ(build_kind_from_mode(mode), want) << mode;
}

TEST(OwnBuildingAt, OnlyTheRealmsBuildingsWithinTwoAndAHalf) {
  sim::Match m = open_match();
  const u32 clicked = at(m, 10, 5);
  put_unit(m, 1, UnitKind::Fortress, clicked, UnitData::Fortress{});
  put_unit(m, 1, UnitKind::Train, clicked, UnitData::Train{});
  put_structure(m, 2, UnitKind::City, clicked);
  EXPECT_EQ(own_building_at(m, 1, clicked, clicked), std::nullopt);
  const u32 edge = put_structure(m, 1, UnitKind::Port, at(m, 12, 6));  // √5 ≈ 2.24
  const u32 post = put_structure(m, 1, UnitKind::DefensePost, at(m, 8, 4));
  EXPECT_EQ(own_building_at(m, 1, clicked, at(m, 12, 6)), edge);
  EXPECT_EQ(own_building_at(m, 1, clicked, at(m, 7, 4)), post);
  put_structure(m, 1, UnitKind::City, at(m, 13, 5));  // 3: too far
  EXPECT_EQ(own_building_at(m, 1, clicked, at(m, 13, 5)), edge);
}

TEST(KindUnitNear, CloserThanFourAndBuilt) {
  sim::Match m = open_match();
  const u32 tile = at(m, 10, 5);
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 14, 5));     // exactly 4
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 11, 5), 0);  // level 0
  EXPECT_EQ(kind_unit_near(m, UnitKind::MissileSilo, tile, tile), std::nullopt);
  const u32 silo = put_structure(m, 2, UnitKind::MissileSilo, at(m, 7, 5));
  EXPECT_EQ(kind_unit_near(m, UnitKind::MissileSilo, tile, tile), silo);
  EXPECT_EQ(kind_unit_near(m, UnitKind::City, tile, tile), std::nullopt);
}

sim::AttackState pointer_attack(u32 id, u16 a, u16 b, f64 troops, bool retreating = false, bool finished = false) {
  sim::AttackState s;
  s.id = id;
  s.attacker = a;
  s.target = b;
  s.troops = troops;
  s.retreating = retreating;
  s.finished = finished;
  return s;
}

// R1's attacks 10 (on R2), 11 (on R2, ended), 12 (on R2, pulling back), 13 (on
// Nobody) and R2's attack 14 (on R1).
sim::Match match_with_attacks() {
  sim::Match m = open_match();
  m.attacks = {pointer_attack(10, 1, 2, 100), pointer_attack(11, 1, 2, 50, false, true), pointer_attack(12, 1, 2, 200, true),
               pointer_attack(13, 1, 0, 70), pointer_attack(14, 2, 1, 400)};
  return m;
}

// The staged scenes' lookups: distances at their bounds, ties and readiness.
TEST(UnitLookups, DistancesTiesAndReadiness) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(500, 10), 3);
  const u32 burg = put_unit(m, 1, UnitKind::Fortress, at(m, 12, 5), UnitData::Fortress{});
  EXPECT_EQ(fortress_near(m, at(m, 10, 5)), burg) << "exactly 2 away";
  EXPECT_FALSE(fortress_near(m, at(m, 9, 5)));
  EXPECT_EQ(nearest_fortress_near(m, at(m, 11, 5), at(m, 40, 5)), burg);

  // A structure is ready once its cooldown has ended; the owner's friends are passed over.
  const u32 ship = put_unit(m, 1, UnitKind::Warship, at(m, 30, 5), UnitData{});
  UnitData::Structure cooling;
  cooling.cooldown_until = 100;
  const u32 cool = put_unit(m, 2, UnitKind::SamLauncher, at(m, 50, 5), cooling);
  m.tick = 99;
  EXPECT_FALSE(enemy_sam_for(m, ship, m.tick));
  EXPECT_EQ(enemy_sam_for(m, ship, 100), cool) << "a cooldown ending on the tick is ready";
  m.diplomacy->alliances.push_back({.a = 1, .b = 2});
  EXPECT_FALSE(enemy_sam_for(m, ship, 100)) << "an ally's";
  m.diplomacy->alliances.clear();

  // The nearest SAM closer than 40 to the point's tile.
  EXPECT_FALSE(nearest_sam_to_point(m, 10.9f, 5.2f)) << "the tile (10, 5), 40 away: too far";
  ASSERT_TRUE(nearest_sam_to_point(m, 11.0f, 5.0f));
  EXPECT_EQ(nearest_sam_to_point(m, 11.0f, 5.0f)->second, at(m, 50, 5));

  // Foreign airports closer than 400: the farthest from the second tile, the last of equals.
  const u32 near_port = put_structure(m, 2, UnitKind::Airport, at(m, 100, 5));
  const u32 other = put_structure(m, 3, UnitKind::Airport, at(m, 140, 5));
  put_structure(m, 3, UnitKind::Airport, at(m, 420, 5));  // 400 or more from the tile
  put_structure(m, 1, UnitKind::Airport, at(m, 200, 5));  // the realm's own
  EXPECT_EQ(farthest_foreign_airport(m, 1, at(m, 20, 5), at(m, 120, 5)), other) << "both 20 away: the last";
  EXPECT_EQ(farthest_foreign_airport(m, 1, at(m, 20, 5), at(m, 0, 5)), other);
  EXPECT_EQ(farthest_foreign_airport(m, 1, at(m, 20, 5), at(m, 300, 5)), near_port);
  EXPECT_EQ(nearest_foreign_warship(m, 2, at(m, 0, 5)), ship);
  EXPECT_FALSE(nearest_foreign_warship(m, 1, at(m, 0, 5)));
}

TEST(UnitLookups, BuildingsByNameLeadersAndRealms) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(60, 10), 3);
  const u32 big = put_structure(m, 1, UnitKind::City, at(m, 5, 5), 3);
  const u32 small = put_structure(m, 2, UnitKind::City, at(m, 15, 5), 1);
  put_structure(m, 2, UnitKind::City, at(m, 25, 5), 1);
  const u32 sam = put_structure(m, 1, UnitKind::SamLauncher, at(m, 35, 5), 2);
  EXPECT_EQ(pick_building_by_name(m, std::nullopt, false), small) << "the lowest level, then the lower id";
  EXPECT_EQ(pick_building_by_name(m, "sam launcher", false), sam) << "the display name in any case";
  EXPECT_FALSE(pick_building_by_name(m, "Castle", false));
  (void)big;

  UnitData::Leader inside;
  inside.inside = true;
  put_unit(m, 1, UnitKind::Leader, at(m, 40, 5), inside);
  const u32 keep = put_unit(m, 2, UnitKind::Stronghold, at(m, 43, 5), UnitData{});
  EXPECT_EQ(leader_or_stronghold_at(m, at(m, 40, 5)), sim::unit_id_of(m, keep)) << "the leader is inside";
  put_unit(m, 3, UnitKind::Leader, at(m, 42, 5), UnitData::Leader{});
  EXPECT_EQ(leader_or_stronghold_at(m, at(m, 40, 5)), sim::unit_id_of(m, static_cast<u32>(m.units.size() - 1)));

  EXPECT_EQ(next_placed_realm(m, 0), 2) << "realm 1 left out";
  EXPECT_EQ(next_placed_realm(m, 1), 3);
  EXPECT_FALSE(next_placed_realm(m, 2));
  EXPECT_EQ(placed_realm_other_than(m, 2, 1), 3);
  m.spawn_phase = true;
  EXPECT_FALSE(local_realm_in_play(m, 1));
  m.spawn_phase = false;
  EXPECT_TRUE(local_realm_in_play(m, 1));
  m.players[1].surrendered_at = 10;
  EXPECT_FALSE(local_realm_in_play(m, 1));
  EXPECT_FALSE(local_realm_in_play(m, std::nullopt));
}

// The ready silo holding enough warheads, the next realm blocked with one,
// and a realm's colour.
TEST(UnitLookups, StockedSilosAndBlockedRealms) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(60, 10), 4);
  UnitData::Structure cooling;
  cooling.cooldown_until = 100;
  const u32 early = put_unit(m, 1, UnitKind::MissileSilo, at(m, 5, 5), cooling);
  const u32 ready = put_structure(m, 2, UnitKind::MissileSilo, at(m, 15, 5));
  m.ready_rounds[at(m, 5, 5)] = 3;
  m.ready_rounds[at(m, 15, 5)] = 1;
  struct Case {
    u32 tick, warheads;
    std::optional<u32> silo;
  };
  const Case cases[] = {{99, 1, ready}, {100, 1, early}, {100, 2, early}, {99, 2, std::nullopt}, {100, 4, std::nullopt},
                        {100, 0, early}};
  for (const Case& c : cases) EXPECT_EQ(ready_silo_with_stock(m, c.tick, c.warheads), c.silo) << c.tick << " " << c.warheads;
  m.units[early].alive = false;
  EXPECT_EQ(ready_silo_with_stock(m, 100, 1), ready);

  m.diplomacy->blocked_pairs[{1, 3}] = 0;
  m.diplomacy->blocked_pairs[{4, 1}] = 0;
  EXPECT_EQ(realm_blocked_with(m, 1, 0), 3);
  EXPECT_EQ(realm_blocked_with(m, 1, 1), 4) << "blocked either way";
  EXPECT_FALSE(realm_blocked_with(m, 1, 2));
  EXPECT_EQ(realm_blocked_with(m, 3, 0), 1);
  EXPECT_FALSE(realm_blocked_with(m, 2, 0));
  m.players[3].alive = false;
  EXPECT_EQ(realm_blocked_with(m, 1, 0), 4);

  EXPECT_EQ(realm_colour_of(m, 2), ui::realm_colour(m.players[2]));
}

// The attack most wings are on station for (the larger id of equals), the
// sweeps a realm started one after another, and a search step over tile sets.
TEST(AttackQueries, AirStationsSweepsAndListedTiles) {
  sim::Match m = open_match();
  EXPECT_FALSE(busiest_air_station(m));
  const auto wing = [&m](u32 attack, f64 tx, f64 ty) {
    UnitData::Fighter f;
    f.job = sim::FighterJob::Support{attack};
    f.tx = tx;
    f.ty = ty;
    return put_unit(m, 1, UnitKind::Fighter, at(m, 1, 1), f);
  };
  wing(4, 1.0, 2.0);
  wing(7, 3.0, 4.0);
  wing(4, 9.0, 9.0);
  const u32 gone = wing(7, 5.0, 6.0);
  EXPECT_EQ(busiest_air_station(m), (AirStation{.attack = 7, .wings = 2, .x = 3.0, .y = 4.0}));
  m.units[gone].alive = false;
  EXPECT_EQ(busiest_air_station(m), (AirStation{.attack = 4, .wings = 2, .x = 1.0, .y = 2.0}));

  const std::vector<sim::Event> events{
      sim::events::SweepStarted{.owner = 2, .victim = 1, .tiles = 3, .total = 5.0},
      sim::events::SweepStarted{.owner = 1, .victim = 2, .tiles = 4, .total = 6.0},
      sim::events::Refused{.player = 1, .reason = "no"},
      sim::events::SweepStarted{.owner = 1, .victim = 3, .tiles = 8, .total = 9.0},
  };
  usize next = 0;
  EXPECT_EQ(next_sweep_of(events, 1, next), (SweepSeen{.tiles = 4, .victim = 2, .total = 6.0}));
  EXPECT_EQ(next_sweep_of(events, 1, next), (SweepSeen{.tiles = 8, .victim = 3, .total = 9.0}));
  EXPECT_EQ(next_sweep_of(events, 1, next), std::nullopt);
  EXPECT_EQ(next, events.size());

  std::vector<sim::TileSet> sets(2);
  for (u32 t : {9u, 3u, 6u, 12u}) sets[1].insert(t);
  const auto lower_third = [](u32 a, u32 b) { return a % 3 < b % 3; };  // every tile ties: the first stays
  const auto larger = [](u32 a, u32 b) { return a > b; };
  EXPECT_EQ(best_listed_tile(sets, 1, larger, std::nullopt), 12u);
  EXPECT_EQ(best_listed_tile(sets, 1, lower_third, std::nullopt), 3u);
  EXPECT_EQ(best_listed_tile(sets, 1, larger, 5u), 5u) << "a tile found before stays";
  EXPECT_EQ(best_listed_tile(sets, 0, larger, std::nullopt), std::nullopt) << "an empty set";
  EXPECT_EQ(best_listed_tile(sets, 2, larger, std::nullopt), std::nullopt) << "no such set";
}

TEST(AttackQueries, TheWidestRunningAttackIsTheLastOfEquals) {
  sim::Match m = sim::testing::war_match(sim::testing::open_map(20, 10), 3);
  const auto add = [&](u32 id, u16 target, f64 troops, std::initializer_list<u32> front, bool finished = false) {
    sim::AttackState a;
    a.id = id;
    a.attacker = 1;
    a.target = target;
    a.troops = troops;
    a.front = sim::TileSet(front);
    a.finished = finished;
    m.attacks.push_back(std::move(a));
  };
  add(1, 2, 100, {1, 2});
  add(2, 3, 100, {4, 5});
  add(3, 0, 100, {6, 7, 8});          // free land
  add(4, 2, 1, {9, 10, 11});          // one troop
  add(5, 2, 100, {12, 13, 14}, true);  // ended
  EXPECT_EQ(widest_running_attack(m), 2u);
  EXPECT_FALSE(widest_running_attack(sim::testing::war_match(sim::testing::open_map(4, 4), 1)));
}

TEST(AttackQueries, RunningAttacksAndTheirTroops) {
  const sim::Match m = match_with_attacks();
  EXPECT_DOUBLE_EQ(troops_sent_against(m, 1, 2),
                   300.0);  // the ended one left out, the pulling-back one in
  EXPECT_DOUBLE_EQ(troops_sent_against(m, 2, 2), 0.0);
  EXPECT_EQ(running_attack_ids(m, 1), (std::vector<u32>{10, 13})) << "neither ended nor pulling back, in list order";
  EXPECT_TRUE(running_attack_ids(m, 3).empty());
}

TEST(AttackByFrontLabel, TheNearestHitLabelOfTheRealmNamesItsAttack) {
  sim::Match m = match_with_attacks();
  m.attacks.push_back(pointer_attack(15, 1, 3, 10));
  const AttackLabel labels[] = {
      {130, 100, 2, 1},  // another realm's
      {100, 100, 1, 0},  // on Nobody
      {120, 110, 1, 3},
      {110, 105, 1, 2},  // nearer
  };
  EXPECT_EQ(attack_by_front_label(m, labels, 1, on_label, 105, 103), 10u);
  EXPECT_EQ(attack_by_front_label(m, labels, 1, on_label, 135, 112), 15u);
  EXPECT_EQ(attack_by_front_label(m, labels, 1, on_label, 105, 140), std::nullopt);
  EXPECT_EQ(attack_by_front_label(m, labels, 1, near_label, 105, 140), 15u);
  EXPECT_EQ(attack_by_front_label(m, labels, 2, near_label, 500, 500), std::nullopt);
  m.attacks[0].retreating = true;  // R1's only running attack on R2 pulls back
  EXPECT_EQ(attack_by_front_label(m, labels, 1, on_label, 105, 103), std::nullopt);
}

TEST(LabelHits, TheBoxAndTheDisc) {
  EXPECT_TRUE(on_label(0, 0, 35.9f, -15.9f));
  EXPECT_FALSE(on_label(0, 0, 36, 0));
  EXPECT_FALSE(on_label(0, 0, 0, 16));
  EXPECT_TRUE(near_label(0, 0, 139.9f, 0));
  EXPECT_FALSE(near_label(0, 0, 84, 112));  // exactly 140
}

TEST(RepeatClick, SameBombWithinThreeTilesAndSixSeconds) {
  const sim::Match m = open_match();
  const BombAim aim{at(m, 10, 5), 1, 100.0};
  EXPECT_TRUE(repeat_click(m, aim, 1, at(m, 13, 5), 105.9));   // exactly 3 tiles
  EXPECT_FALSE(repeat_click(m, aim, 1, at(m, 10, 5), 106.0));  // exactly 6 s
  EXPECT_FALSE(repeat_click(m, aim, 2, at(m, 10, 5), 101.0));
  EXPECT_FALSE(repeat_click(m, aim, 1, at(m, 14, 5), 101.0));
  EXPECT_FALSE(repeat_click(m, std::nullopt, 1, at(m, 10, 5), 101.0));
  // The aim is held (and its tile marked) by the same rule.
  EXPECT_EQ(held_bomb_aim(aim, 1, 105.9), at(m, 10, 5));
  EXPECT_EQ(held_bomb_aim(aim, 1, 106.0), std::nullopt);
  EXPECT_EQ(held_bomb_aim(aim, 2, 101.0), std::nullopt);
}


TEST(BuildPreview, TheGhostAndTheRingOfEachPlacement) {
  sim::Match m = open_match();
  const std::array<f32, 4> green{0.4f, 1.0f, 0.5f, 0.5f}, amber{1.0f, 0.82f, 0.25f, 0.55f}, red{1.0f, 0.35f, 0.3f, 0.5f};
  const u32 city = put_structure(m, 1, UnitKind::City, at(m, 3, 3));
  const u32 post = put_structure(m, 1, UnitKind::DefensePost, at(m, 15, 3), 2);
  const u32 pointer = at(m, 10, 5);
  struct Case {
    const char* what;
    UnitKind kind;
    BuildPlacement placement;
    std::optional<std::pair<u32, std::array<f32, 4>>> ghost;  // tile, colour
    u32 ring_x, ring_z;
    f32 radius;
    std::array<f32, 4> ring;
  };
  const Case cases[] = {
      {"a new City", UnitKind::City, NewBuilding{at(m, 12, 6), true}, std::pair{at(m, 12, 6), green}, 12, 6, 1.6f, green},
      {"refused", UnitKind::City, NewBuilding{at(m, 12, 6), false}, std::pair{at(m, 12, 6), red}, 12, 6, 1.6f, red},
      {"an upgrade", UnitKind::City, BuildUpgrade{city, true}, std::nullopt, 3, 3, 1.8f, amber},
      {"an upgrade refused", UnitKind::City, BuildUpgrade{city, false}, std::nullopt, 3, 3, 1.8f, red},
      {"nothing possible", UnitKind::Port, NothingToBuild{}, std::pair{pointer, red}, 10, 5, 1.6f, red},
      {"a SAM launcher's reach", UnitKind::SamLauncher, NewBuilding{pointer, true}, std::pair{pointer, green}, 10, 5, 90,
       green},
      {"a new post's reach", UnitKind::DefensePost, NewBuilding{pointer, true}, std::pair{pointer, green}, 10, 5, 30,
       green},
      {"a post's reach at its next level", UnitKind::DefensePost, BuildUpgrade{post, true}, std::nullopt, 15, 3, 46,
       amber},
  };
  for (const Case& c : cases) {
    View view;
    view.viewer = 1;
    view.marks.build_ghost = WorldMarks::Ghost{};  // an old preview is replaced
    set_build_preview(view, m, c.kind, pointer, c.placement);
    const WorldMarks& k = view.marks;
    ASSERT_EQ(k.build_ghost.has_value(), c.ghost.has_value()) << c.what;
    if (c.ghost) {
      EXPECT_EQ(k.build_ghost->kind, static_cast<u8>(c.kind)) << c.what;
      EXPECT_EQ(k.build_ghost->tile, c.ghost->first) << c.what;
      EXPECT_EQ(k.build_ghost->colour, c.ghost->second) << c.what;
    }
    ASSERT_TRUE(k.build_ring) << c.what;
    EXPECT_EQ(k.build_ring->x, static_cast<f32>(c.ring_x) + 0.5f) << c.what;
    EXPECT_EQ(k.build_ring->z, static_cast<f32>(c.ring_z) + 0.5f) << c.what;
    EXPECT_EQ(k.build_ring->radius, c.radius) << c.what;
    EXPECT_EQ(k.build_ring->colour, c.ring) << c.what;
  }
}

}  // namespace
}  // namespace wq::view
