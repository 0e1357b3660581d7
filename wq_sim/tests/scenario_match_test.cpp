// Matches built from a scenario: the realms, starts, start areas and starting
// equipment of its seats; the condition test, the effects, the firing of the
// beats and the seats' conditions in the running tick.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/scenario_seats.h"
#include "wq_sim/game/scenario_step.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/setup/starts.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::refusals;
using testing::tile_at;

const SeatRef PLAYER = SeatRef::Player{};
SeatRef seat(u16 i) { return SeatRef::Seat{i}; }

// An island of 120 × 80 tiles: land inside the ellipse around (60, 40) with
// half-axes 48 and 32; open sea elsewhere.
constexpr u32 SCENARIO_W = 120, SCENARIO_H = 80;

Settings settings_of(Scenario sc, u64 bots = 0) {
  Settings s;
  s.seed = 5;
  s.bots = bots;
  s.nations = 0;
  s.spawn_phase_ticks = 0;
  s.scenario = std::move(sc);
  return s;
}

Match scenario_match_build(const Settings& s, u32 w = SCENARIO_W, u32 h = SCENARIO_H) {
  Result<Match> m = build_match(std::make_shared<const TileMap>(synthetic_map(w, h)), s);
  EXPECT_TRUE(m.has_value()) << (m ? "" : m.error().chained());
  return std::move(*m);
}

// A human fixed at (30, 40) and two seats: a nation at (60, 40) and a tribe at (90, 40).
Scenario two_seats() {
  Scenario sc;
  sc.human = HumanSpec{.name = "Me", .at = Position{30, 40}};
  sc.seats = {SeatSpec{.name = "Mid", .kind = SeatKind::Nation, .at = {60, 40}},
              SeatSpec{.name = "East", .kind = SeatKind::Tribe, .at = {90, 40}}};
  return sc;
}

void step(Match& m, u32 ticks = 1) {
  for (u32 i = 0; i < ticks; ++i) step_match(m, {});
}

// ---------------------------------------------------------------- set-up

TEST(ScenarioMatch, RealmsComeFromTheHumanTheSeatsAndTheTribes) {
  Scenario sc;
  sc.human.name = "Me";
  for (const char* name : {"A", "B", "C"}) sc.seats.push_back(SeatSpec{.name = name, .at = {60, 40}});
  sc.seats[2].enter_when = Cond::Never{};
  sc.tribe_names = {"Named"};
  const Match m = scenario_match_build(settings_of(sc, 2));
  ASSERT_EQ(m.players.size(), 7u);
  EXPECT_EQ(m.players[0].name, "Nobody");
  EXPECT_EQ(m.players[1].name, "Me");
  EXPECT_EQ(m.players[1].kind, RealmKind::Player);
  EXPECT_EQ(m.players[2].name, "A");
  EXPECT_EQ(m.players[4].name, "C");
  EXPECT_EQ(m.players[5].name, "Named");
  EXPECT_EQ(m.players[5].kind, RealmKind::Tribe);
  EXPECT_TRUE(m.players[6].name.ends_with(" 2")) << m.players[6].name;
  EXPECT_EQ(m.scenario_state->seat_realms, (std::vector<u16>{2, 3, 4}));
  EXPECT_EQ(m.scenario_state->tribe_realms, (std::vector<u16>{5, 6}));
  // The settings' humans and nations play no part; with no bots the names are unused.
  Settings none = settings_of(sc, 0);
  none.nations = 5;
  none.humans = {"X", "Y"};
  EXPECT_EQ(scenario_match_build(none).players.size(), 5u);
  // The seats count toward the realm ids; the settings' humans and nations do not.
  Settings crowded = settings_of(sc, MAX_REALMS - 5);
  crowded.humans = {"X", "Y"};
  EXPECT_EQ(scenario_match_build(crowded).players.size(), MAX_REALMS);
  crowded.bots += 1;
  auto refused = build_match(std::make_shared<const TileMap>(synthetic_map(SCENARIO_W, SCENARIO_H)), crowded);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message(), fmt::format("{} bots do not fit in one match: with the scenario's 3 seats this "
                                                   "map takes at most {} bots",
                                                   MAX_REALMS - 4, MAX_REALMS - 5));
}

TEST(ScenarioMatch, StartsOfTheHumanTheSeatsAndTheTribes) {
  Scenario sc = two_seats();
  sc.seats.push_back(SeatSpec{.name = "Late", .at = {20, 20}, .enter_when = Cond::Never{}});
  sc.wild = {Ring{{60, 20}, 6}};
  const Match m = scenario_match_build(settings_of(sc, 3));
  EXPECT_EQ(m.players[1].start, tile_at(m, 30, 40));
  EXPECT_EQ(m.players[2].start, tile_at(m, 60, 40));
  EXPECT_EQ(m.players[3].start, tile_at(m, 90, 40));
  EXPECT_FALSE(m.players[4].start);  // waits to enter
  EXPECT_FALSE(m.players[4].alive);
  for (u16 id = 1; id <= 3; ++id) EXPECT_TRUE(m.players[id].alive) << id;
  const TileMap& map = *m.map;
  const u32 late = *seat_start_tile(m, {20, 20});
  ASSERT_TRUE(m.players[m.scenario_state->tribe_realms[0]].start);
  for (u16 tribe : m.scenario_state->tribe_realms) {
    if (!m.players[tribe].start) continue;  // no room left within 200 draws
    const u32 t = *m.players[tribe].start;
    EXPECT_TRUE(map.is_land(t));
    EXPECT_FALSE(in_closed_circle(m, t));
    for (u32 other : {*m.players[1].start, *m.players[2].start, *m.players[3].start, late}) {
      if (other == t) continue;
      EXPECT_GE(tile_distance(map, t, other), 30.0) << tribe;
    }
  }
  // The human's fixed start is not its own choice.
  EXPECT_EQ(start_refusal(m, 1, tile_at(m, 40, 40)), "your place is already set");
}

TEST(ScenarioMatch, ScaledPointsAndPointsOffTheMapOrFarFromLand) {
  Scenario sc;
  sc.res = Resolution::Quarter;
  sc.human.name = "Me";
  sc.human.spawn_ring = Ring{{120, 80}, 10};
  sc.seats = {SeatSpec{.name = "Off", .at = {7, -3}},      // (3, -1): off the map
              SeatSpec{.name = "Sea", .at = {4, 4}},       // (2, 2): open sea, land farther than 40
              SeatSpec{.name = "Coast", .at = {40, 80}}};  // (20, 40): sea next to the coast
  const Match m = scenario_match_build(settings_of(sc), 240, 160);
  EXPECT_FALSE(m.players[2].start);
  EXPECT_FALSE(m.players[3].start);
  const std::optional<u32> coast = m.players[4].start;
  ASSERT_TRUE(coast);
  EXPECT_TRUE(m.map->is_land(*coast));
  EXPECT_EQ(coast, seat_start_tile(m, {40, 80}));
  // The human without a fixed start takes the land at the ring's centre (60, 40).
  EXPECT_EQ(m.players[1].start, tile_at(m, 60, 40));
  EXPECT_EQ(start_refusal(m, 1, tile_at(m, 60, 51)), "choose inside the ring");
  EXPECT_NE(start_refusal(m, 1, tile_at(m, 60, 45)), "choose inside the ring");
  // A ring of any size is searched only as far as the map reaches.
  sc.human.spawn_ring = Ring{{4, 4}, 4294967295u};
  EXPECT_EQ(scenario_match_build(settings_of(sc), 240, 160).players[1].start.has_value(), true);
}

TEST(ScenarioMatch, StartAreasGrowTogetherRingByRing) {
  // Two realms on fresh land: the same seed tile goes to the lower realm, and
  // each grows its own number of rings.
  Match m = testing::hand_built_match(SCENARIO_W, SCENARIO_H, 3);
  const u32 centre = tile_at(m, 60, 20);
  const StartSeed seeds[] = {{centre, 3}, {centre, 2}, {tile_at(m, 70, 20), 3}};
  std::vector<u32> budgets(m.players.size(), 0);
  budgets[2] = 2;
  budgets[3] = 1;
  const std::vector<u8> placed = claim_start_areas(m, seeds, budgets);
  EXPECT_EQ(placed[2], 1);
  EXPECT_EQ(placed[3], 1);
  EXPECT_EQ(m.tile_owner[centre], 2);
  EXPECT_EQ(m.players[2].tiles, 13u);  // a diamond of two rings
  EXPECT_EQ(m.players[3].tiles, 5u);   // one ring around its second seed
  // A wild circle is never taken.
  Scenario sc = two_seats();
  sc.res = Resolution::Sixteenth;
  sc.human.at = Position{120, 160};
  sc.human.start.reach = 3;  // 3 / 4 is still one ring
  sc.wild = {Ring{{124, 160}, 0}};
  sc.seats.clear();
  const Match scaled = scenario_match_build(settings_of(sc));
  EXPECT_EQ(scaled.players[1].tiles, 4u);  // a diamond of one ring without its wild tile
  EXPECT_EQ(scaled.tile_owner[tile_at(scaled, 31, 40)], 0);
}

TEST(ScenarioMatch, SeatStartsHandOutGoldTroopsAndBuildings) {
  Scenario sc = two_seats();
  sc.human.start = Start{.troops = 0};
  sc.seats[0].start = Start{.reach = 3,
                            .gold = 1000,
                            .troops = 5000,
                            .structures = {{UnitKind::City, {60, 40}, 0},
                                           {UnitKind::Warship, {61, 40}, 1},
                                           {UnitKind::Airport, {62, 40}, 3},
                                           {UnitKind::Port, {30, 40}, 1},  // the human's land
                                           {UnitKind::Factory, {60, 40}, 1},  // the City stands there
                                           {UnitKind::Factory, {-5, 40}, 1}}};
  const Match m = scenario_match_build(settings_of(sc));
  const Realm& human = m.players[1];
  EXPECT_EQ(human.gold, 0.0);
  EXPECT_EQ(human.troops + human.workers, 25'000.0);  // the ordinary start
  const Realm& mid = m.players[2];
  EXPECT_EQ(mid.tiles, 25u);  // three rings
  EXPECT_EQ(mid.gold, 1000.0);
  EXPECT_EQ(mid.troops, 2500.0);  // its troop ratio of 0.5
  EXPECT_EQ(mid.workers, 2500.0);
  std::vector<std::pair<UnitKind, u32>> built;
  for (const Unit& u : m.units) {
    if (u.owner == 2) built.push_back({u.kind, u.data.get_if<UnitData::Structure>()->level});
  }
  EXPECT_EQ(built, (std::vector<std::pair<UnitKind, u32>>{{UnitKind::City, 1}, {UnitKind::Airport, 3}}));
  EXPECT_EQ(mid.bought[static_cast<u8>(UnitKind::Airport)], 3u);
  EXPECT_TRUE(m.air->airport_hangars.contains(tile_at(m, 62, 40)));
}

TEST(ScenarioMatch, PlacedStationsJoinTheRailNet) {
  Scenario sc = two_seats();
  // A City and a Factory 16 tiles apart, and a Defense Post, which is no station.
  sc.seats[0].start = Start{.reach = 12,
                            .structures = {{UnitKind::City, {52, 40}, 1},
                                           {UnitKind::DefensePost, {60, 46}, 1},
                                           {UnitKind::Factory, {68, 40}, 1}}};
  const Match m = scenario_match_build(settings_of(sc));
  const u32 city = m.tile_unit[tile_at(m, 52, 40)] - 1, factory = m.tile_unit[tile_at(m, 68, 40)] - 1;
  ASSERT_EQ(m.rails.size(), 1u);
  EXPECT_EQ(m.rails[0].from, factory);
  EXPECT_EQ(m.rails[0].to, city);
}

// ---------------------------------------------------------------- conditions

TEST(ScenarioMatch, Conditions) {
  using C = Cond;
  struct Case {
    const char* what;
    Cond cond;
    bool holds;
    std::function<void(Match&)> change = nullptr;
  };
  const u32 water_x = 2;
  const Case cases[] = {
      {"tick 0", C::Tick{0}, true},
      {"tick 5 at 4", C::Tick{5}, false, [](Match& m) { m.tick = 4; }},
      {"tick 5 at 5", C::Tick{5}, true, [](Match& m) { m.tick = 5; }},
      {"land 0 permille", C::LandPermille{PLAYER, 0, false}, true},
      {"land 0 permille below", C::LandPermille{PLAYER, 0, true}, false},
      {"land 1000 permille below", C::LandPermille{seat(0), 1000, true}, true},
      {"seat past the table", C::LandPermille{seat(2), 0, false}, false},
      {"not of a seat past the table", C::Not{C::LandPermille{seat(2), 0, false}}, true},
      {"owns its start", C::Owns{PLAYER, {30, 40}}, true},
      {"owns another's start", C::Owns{PLAYER, {60, 40}}, false},
      {"owns off the map", C::Owns{PLAYER, {-1, 40}}, false},
      {"region of radius 0 on its land", C::RegionPermille{seat(0), {60, 40}, 0, 1000}, true},
      {"region of radius 0 on water", C::RegionPermille{seat(0), {water_x, 2}, 0, 1}, false},
      {"region of radius 0 on another's land", C::RegionPermille{PLAYER, {60, 40}, 0, 1}, false},
      {"region share of half", C::RegionPermille{PLAYER, {30, 40}, 40, 1}, true},
      {"built", C::Built{PLAYER, UnitKind::City, 1, 0}, true,
       [](Match& m) { testing::place(m, 1, UnitKind::City, tile_at(m, 30, 40), 2); }},
      {"built at level 3", C::Built{PLAYER, UnitKind::City, 1, 3}, false,
       [](Match& m) { testing::place(m, 1, UnitKind::City, tile_at(m, 30, 40), 2); }},
      {"built counts only structures above level 1", C::Built{PLAYER, UnitKind::Warship, 1, 2}, false,
       [](Match& m) { create_unit(m, UnitKind::Warship, 1, 0, UnitData::Warship{}); }},
      {"built none of none", C::Built{PLAYER, UnitKind::Nuke, 0, 0}, true},
      {"built none by a seat past the realms", C::Built{seat(1), UnitKind::Nuke, 0, 0}, false,
       [](Match& m) { m.scenario_state->seat_realms[1] = 200; }},
      {"a region of a seat past the realms", C::RegionPermille{seat(1), {60, 40}, 0, 0}, false,
       [](Match& m) { m.scenario_state->seat_realms[1] = 200; }},
      {"gold", C::Gold{PLAYER, 100}, true, [](Match& m) { m.players[1].gold = 100.0; }},
      {"gold short", C::Gold{PLAYER, 101}, false, [](Match& m) { m.players[1].gold = 100.0; }},
      {"gold not a number", C::Gold{PLAYER, std::numeric_limits<i64>::min()}, false,
       [](Match& m) { m.players[1].gold = std::nan(""); }},
      {"researched nothing", C::Researched{PLAYER, std::nullopt}, false},
      {"researched something", C::Researched{PLAYER, std::nullopt}, true,
       [](Match& m) { m.realm_rules[1].research = 1u << 9; }},
      {"researched that", C::Researched{PLAYER, TechId::Mirv}, true,
       [](Match& m) { m.realm_rules[1].research = 1u << 9; }},
      {"researched another", C::Researched{PLAYER, TechId::Rocketry}, false,
       [](Match& m) { m.realm_rules[1].research = 1u << 9; }},
      {"alive", C::Alive{seat(1)}, true},
      {"dead", C::Dead{seat(1)}, true, [](Match& m) { m.players[3].alive = false; }},
      {"dead after its conquest", C::Dead{seat(1)}, true,
       [](Match& m) {
         conquer_realm(m, 3, 1);
         m.players[3].alive = false;
       }},
      {"dead after its fall", C::Dead{seat(1)}, true, [](Match& m) { eliminate_realm(m, 3); }},
      {"conquered is not alive", C::Alive{seat(1)}, false, [](Match& m) { conquer_realm(m, 3, 1); }},
      {"never seated is not dead", C::Dead{seat(1)}, false,
       [](Match& m) {
         m.players[3].alive = m.players[3].seated = false;
         m.players[3].start.reset();
       }},
      {"waiting for the spawn is not dead", C::Dead{seat(1)}, false,
       [](Match& m) {
         m.spawn_phase = true;
         m.players[3].alive = false;
       }},
      {"never seated is not alive", C::Alive{seat(1)}, false, [](Match& m) { m.players[3].seated = false; }},
      {"at war with itself", C::AtWar{PLAYER, PLAYER}, false},
      {"allied in either order", C::Allied{seat(1), PLAYER}, true,
       [](Match& m) { m.diplomacy->alliances.push_back(Alliance{.a = 1, .b = 3}); }},
      {"not allied", C::Allied{seat(0), PLAYER}, false,
       [](Match& m) { m.diplomacy->alliances.push_back(Alliance{.a = 1, .b = 3}); }},
      {"fired: no such beat", C::Fired{"nope"}, false},
      {"fired: the first of two with the id", C::Fired{"twin"}, false,
       [](Match& m) { m.scenario_state->beat_counts_a[1] = 1; }},
      {"fired: the first has fired", C::Fired{"twin"}, true,
       [](Match& m) { m.scenario_state->beat_counts_a[0] = 1; }},
      {"all of none", C::All{}, true},
      {"any of none", C::Any{}, false},
      {"never", C::Never{}, false},
  };
  Scenario sc = two_seats();
  sc.beats = {Beat{"twin", C::Never{}}, Beat{"twin", C::Never{}}};
  const Match base = scenario_match_build(settings_of(sc));
  for (const Case& c : cases) {
    Match m = base;
    if (c.change) c.change(m);
    EXPECT_EQ(cond_holds(c.cond, m), c.holds) << c.what;
  }
}

TEST(ScenarioMatch, ConditionsScalePositionsAndNeedASeatTable) {
  Scenario sc = two_seats();
  sc.res = Resolution::Sixteenth;
  sc.human.at = Position{0, 160};  // (0, 40): water on the left edge
  sc.seats.clear();
  Match m = scenario_match_build(settings_of(sc));
  m.tile_owner[tile_at(m, 0, 40)] = 1;
  EXPECT_TRUE(cond_holds(Cond::Owns{PLAYER, {-3, 160}}, m));  // -3 / 4 is column 0
  m.scenario_state->scale = 1;
  EXPECT_FALSE(cond_holds(Cond::Owns{PLAYER, {-1, 40}}, m));

  const Match plain = testing::hand_built_match(20, 20, 1);
  EXPECT_FALSE(cond_holds(Cond::Gold{PLAYER, 0}, plain));
  EXPECT_TRUE(cond_holds(Cond::Not{Cond::Gold{PLAYER, 0}}, plain));
  EXPECT_TRUE(cond_holds(Cond::Tick{0}, plain));
}

// A beat that waits for a seat's death fires once the seat has been conquered.
TEST(ScenarioMatch, ABeatOnADeadSeatFiresAfterItsConquest) {
  Scenario sc = two_seats();
  sc.beats = {Beat{"mid gone", Cond::Dead{seat(0)}}};
  Match m = scenario_match_build(settings_of(sc));
  step(m);
  ASSERT_TRUE(m.players[2].alive);
  EXPECT_EQ(m.scenario_state->beat_counts_a[0], 0u);
  conquer_realm(m, 2, 1);
  m.players[2].alive = false;
  step(m);
  EXPECT_EQ(m.scenario_state->beat_counts_a[0], 1u);
}

TEST(ScenarioMatch, RegionSharesAreKeptFromTicksOfTen) {
  Scenario sc = two_seats();
  const Cond region = Cond::RegionPermille{seat(0), {60, 40}, 0, 1000};
  sc.beats = {Beat{"held", Cond::Not{region}}, Beat{"again", region}};
  Match m = scenario_match_build(settings_of(sc));
  step(m, 10);
  ASSERT_EQ(m.scenario_state->marks.size(), 1u);
  EXPECT_EQ(m.scenario_state->marks[0], (ScenarioMark{tile_at(m, 60, 40), 0, 1000, 2}));
  // The tile changes hands after tick 10: the kept share answers until tick 20.
  m.tile_owner[tile_at(m, 60, 40)] = 3;
  step(m, 9);
  EXPECT_FALSE(cond_holds(Cond::Not{region}, m));
  EXPECT_EQ(m.scenario_state->beat_counts_a[0], 0u);
  step(m);
  EXPECT_EQ(m.tick, 20u);
  EXPECT_EQ(m.scenario_state->marks[0].c, 0u);
  EXPECT_EQ(m.scenario_state->beat_counts_a[0], 1u);
  // A question that no condition of the scenario asks is answered at once.
  EXPECT_TRUE(cond_holds(Cond::RegionPermille{seat(1), {60, 40}, 0, 1000}, m));
}

// A 9 × 9 land grid with one sea tile at (4, 2), two realms and a stray owner
// id 9 past the realm list: the census of the disc of radius 2 around (4, 4)
// (13 tiles, one of them sea) counts each realm's land and leaves the stray
// owner out of the per-realm counts; the shares follow from those counts.
TEST(LandInDisc, CountsTheLandAndEveryRealmsTiles) {
  Match m = testing::hand_built_match(9, 9, 2);
  std::vector<u8> terrain(81, LAND_BIT);
  terrain[4 + 2 * 9] = OCEAN_BIT;
  auto map = build_tile_map("disc", 9, 9, std::move(terrain), {});
  ASSERT_TRUE(map.has_value());
  m.map = std::make_shared<const TileMap>(std::move(*map));
  for (const u32 x : {3u, 4u, 5u}) m.tile_owner[tile_at(m, x, 4)] = 1;
  m.tile_owner[tile_at(m, 4, 5)] = 2;
  m.tile_owner[tile_at(m, 4, 1)] = 2;  // outside the disc
  m.tile_owner[tile_at(m, 4, 6)] = 9;
  const u32 centre = tile_at(m, 4, 4);

  const DiscCensus c = land_in_disc(m, 4, 4, 2);
  EXPECT_EQ(c.land, 12u);
  EXPECT_EQ(c.owned, (std::vector<u32>{7, 3, 1}));
  // Clipped at the map's corner: (0, 0) and its two neighbours inside the map.
  EXPECT_EQ(land_in_disc(m, 0, 0, 1).land, 3u);

  struct Case {
    u16 realm;
    u32 radius;
    u32 permille;
  };
  for (const Case& k : {Case{1, 2, 250}, Case{2, 2, 83}, Case{0, 2, 583}, Case{5, 2, 0}, Case{1, 0, 1000}}) {
    EXPECT_EQ(realm_permille_in_disc(m, k.realm, centre, k.radius), k.permille) << k.realm << " r" << k.radius;
  }
  // A disc of sea alone holds no land: 0 for every realm.
  EXPECT_EQ(realm_permille_in_disc(m, 0, tile_at(m, 4, 2), 0), 0u);
}

// ---------------------------------------------------------------- effects

TEST(ScenarioMatch, Effects) {
  using E = Effect;
  struct Case {
    const char* what;
    std::vector<Effect> effects;
    std::function<void(Match&)> before;
    std::function<void(const Match&)> check;
  };
  const auto nothing = [](Match&) {};
  const Case cases[] = {
      {"gold below 0 stops at 0", {E::Gold{PLAYER, -1'000'000}},
       [](Match& m) { m.players[1].gold = 500.0; }, [](const Match& m) { EXPECT_EQ(m.players[1].gold, 0.0); }},
      {"gold added", {E::Gold{seat(0), 250}}, nothing, [](const Match& m) { EXPECT_EQ(m.players[2].gold, 250.0); }},
      {"troops above the room keep them", {E::Troops{PLAYER, 1000}},
       [](Match& m) { m.players[1].troops = 1e9; }, [](const Match& m) { EXPECT_EQ(m.players[1].troops, 1e9); }},
      {"troops taken stop at 0", {E::Troops{PLAYER, -30'000'000'000}},
       [](Match& m) { m.players[1].troops = 1e9; }, [](const Match& m) { EXPECT_EQ(m.players[1].troops, 0.0); }},
      {"troops up to the room",
       {E::Troops{PLAYER, std::numeric_limits<i64>::max()}}, nothing,
       [](const Match& m) {
         EXPECT_EQ(m.players[1].troops, realm_troop_cap(m, 1) - m.players[1].workers);
       }},
      {"troops of a seat past the table", {E::Troops{seat(2), 1000}},
       [](Match& m) { m.players[1].troops = 7.0; }, [](const Match& m) { EXPECT_EQ(m.players[1].troops, 7.0); }},
      {"wake of the player", {E::Wake{PLAYER}},
       [](Match& m) { m.scenario_state->seat_flags[0] = SeatFlags{true, true, false, true, true}; },
       [](const Match& m) { EXPECT_EQ(m.scenario_state->seat_flags[0], (SeatFlags{true, true, false, true, true})); }},
      {"wake clears all but waiting", {E::Wake{seat(0)}},
       [](Match& m) { m.scenario_state->seat_flags[0] = SeatFlags{true, true, true, true, true}; },
       [](const Match& m) { EXPECT_EQ(m.scenario_state->seat_flags[0], (SeatFlags{false, false, true, false, false})); }},
      {"calm after wake", {E::Wake{seat(0)}, E::Calm{seat(0)}},
       [](Match& m) { m.scenario_state->seat_flags[0] = SeatFlags{true, true, false, true, true}; },
       [](const Match& m) { EXPECT_EQ(m.scenario_state->seat_flags[0], (SeatFlags{false, true, false, false, false})); }},
      {"enter a seat that has entered", {E::Enter{seat(0)}}, nothing,
       [](const Match& m) { EXPECT_TRUE(m.events.empty()); }},
      {"lock twice, one entry", {E::Lock{UnitKind::City}, E::Lock{UnitKind::City}}, nothing,
       [](const Match& m) {
         EXPECT_EQ(m.scenario_state->locked, (std::vector<u8>{static_cast<u8>(UnitKind::City)}));
         EXPECT_EQ(build_refusal(m, 1, UnitKind::City, tile_at(m, 30, 40)), "locked for now");
       }},
      {"one unlock frees", {E::Lock{UnitKind::Port}, E::Unlock{UnitKind::Port}},
       [](Match& m) { m.scenario_state->locked = {1, 0, 1}; },
       [](const Match& m) { EXPECT_EQ(m.scenario_state->locked, (std::vector<u8>{0})); }},
      {"grant at level 0 places level 1", {E::Grant{PLAYER, UnitKind::Port, {31, 40}, 0}}, nothing,
       [](const Match& m) {
         const u32 link = m.tile_unit[tile_at(m, 31, 40)];
         ASSERT_NE(link, 0u);
         EXPECT_EQ(m.units[link - 1].kind, UnitKind::Port);
         EXPECT_EQ(m.units[link - 1].data.get_if<UnitData::Structure>()->level, 1u);
         EXPECT_EQ(events_of<events::UnitBuilt>(m).size(), 1u);
       }},
      {"grant on another's tile, an occupied tile, or of a Warship",
       {E::Grant{PLAYER, UnitKind::City, {60, 40}, 1}, E::Grant{PLAYER, UnitKind::City, {31, 40}, 1},
        E::Grant{PLAYER, UnitKind::Warship, {32, 40}, 1}},
       [](Match& m) { testing::place(m, 1, UnitKind::City, tile_at(m, 31, 40)); },
       [](const Match& m) { EXPECT_EQ(m.units.size(), 1u); }},
      {"act: a build over water aims at the nearest land",
       {E::Act{PLAYER, Action::Build{UnitKind::City, 0}, Spot::Tile{{5, 40}}}},
       [](Match& m) {
         m.players[1].gold = 1e9;
         m.tile_owner[tile_at(m, 13, 40)] = 1;
       },
       [](const Match& m) {
         EXPECT_EQ(refusals(m), std::vector<std::string_view>{});
         EXPECT_NE(m.tile_unit[tile_at(m, 13, 40)], 0u);
       }},
      {"act: a tile off the map", {E::Act{PLAYER, Action::Build{UnitKind::City, 0}, Spot::Tile{{2000, 40}}}},
       [](Match& m) { m.players[1].gold = 1e9; }, [](const Match& m) { EXPECT_TRUE(m.events.empty()); }},
      {"act: an order without a tile is given unchanged", {E::Act{PLAYER, Action::Retreat{77}, Spot::Tile{{5, 40}}}},
       nothing, [](const Match& m) { EXPECT_EQ(refusals(m).size(), 1u); }},
      {"act: home of a seat without a start", {E::Act{PLAYER, Action::Attack{0}, Spot::Home{seat(1)}}},
       [](Match& m) { m.players[3].start.reset(); }, [](const Match& m) { EXPECT_TRUE(m.events.empty()); }},
      {"ally pair: a request and its acceptance", {E::AllyPair{PLAYER, seat(0)}}, nothing,
       [](const Match& m) {
         EXPECT_TRUE(events_of<events::Refused>(m).empty());
         EXPECT_EQ(events_of<events::AllianceFormed>(m),
                   (std::vector{events::AllianceFormed{.a = 1, .b = 2}}));
       }},
      {"break with a seat past the table", {E::Break{PLAYER, seat(9)}}, nothing,
       [](const Match& m) { EXPECT_TRUE(m.events.empty()); }},
      {"tell", {E::Tell{}}, nothing, [](const Match& m) { EXPECT_TRUE(m.events.empty()); }},
  };
  const Match base = scenario_match_build(settings_of(two_seats()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Match m = base;
    m.events.clear();
    c.before(m);
    for (const Effect& e : c.effects) apply_effect(m, e);
    c.check(m);
  }
}

TEST(ScenarioMatch, GrantScalesWithoutLookingForLand) {
  Scenario sc = two_seats();
  sc.res = Resolution::Quarter;
  sc.human.at = Position{0, 80};
  sc.seats.clear();
  Match m = scenario_match_build(settings_of(sc));
  m.tile_owner[tile_at(m, 0, 40)] = 1;
  apply_effect(m, Effect::Grant{PLAYER, UnitKind::City, {-2, 80}, 1});  // -2 / 2 is -1: off the map
  EXPECT_EQ(m.tile_unit[tile_at(m, 0, 40)], 0u);
  apply_effect(m, Effect::Grant{PLAYER, UnitKind::City, {-1, 80}, 1});  // -1 / 2 is column 0
  EXPECT_NE(m.tile_unit[tile_at(m, 0, 40)], 0u);
}

TEST(ScenarioMatch, DisabledComesBeforeLocked) {
  Settings s = settings_of(two_seats());
  s.disabled = {UnitKind::City};
  Match m = scenario_match_build(s);
  apply_effect(m, Effect::Lock{UnitKind::City});
  EXPECT_EQ(build_refusal(m, 1, UnitKind::City, tile_at(m, 30, 40)), "disabled in this match");
}

// ---------------------------------------------------------------- beats

// The ticks in which the beat fired, over the first `ticks` ticks.
std::vector<u32> firings(Beat beat, u32 ticks) {
  Scenario sc = two_seats();
  sc.beats = {std::move(beat)};
  Match m = scenario_match_build(settings_of(sc));
  std::vector<u32> out;
  for (u32 i = 0; i < ticks; ++i) {
    step(m);
    if (!events_of<events::ScenarioBeat>(m).empty()) out.push_back(m.tick);
  }
  return out;
}

TEST(ScenarioMatch, WhenBeatsFire) {
  struct Case {
    const char* what;
    Beat beat;
    std::vector<u32> ticks;
  };
  const Cond always = Cond::Tick{0};
  const Case cases[] = {
      {"once", Beat{"b", always}, {1}},
      {"every tenth tick", Beat{"b", always, 10}, {1, 11, 21}},
      {"three times", Beat{"b", always, 10, 3}, {1, 11, 21}},
      {"three times, not a fourth", Beat{"b", always, 5, 3}, {1, 6, 11}},
      {"max 5 without repeat: once", Beat{"b", always, std::nullopt, 5}, {1}},
      {"max 0: never", Beat{"b", always, 1, 0}, {}},
      {"repeat 0: every tick", Beat{"b", Cond::Tick{3}, 0, 4}, {3, 4, 5, 6}},
      {"first when its condition holds", Beat{"b", Cond::Tick{7}, 10}, {7, 17}},
  };
  for (const Case& c : cases) EXPECT_EQ(firings(c.beat, 25), c.ticks) << c.what;
}

TEST(ScenarioMatch, ABeatSeesTheBeatsBeforeItInTheSameTick) {
  Scenario sc = two_seats();
  sc.beats = {Beat{"late", Cond::Fired{"first"}, std::nullopt, std::nullopt, {Effect::Gold{PLAYER, 1}}},
              Beat{"first", Cond::Tick{5}, std::nullopt, std::nullopt, {Effect::Gold{PLAYER, 10}}},
              Beat{"same", Cond::Fired{"first"}, std::nullopt, std::nullopt, {Effect::Gold{PLAYER, 100}}}};
  Match m = scenario_match_build(settings_of(sc));
  step(m, 5);
  const auto beats = events_of<events::ScenarioBeat>(m);
  ASSERT_EQ(beats.size(), 2u);
  EXPECT_EQ(beats[0].beat, 1);
  EXPECT_EQ(beats[1].beat, 2);
  step(m);
  ASSERT_EQ(events_of<events::ScenarioBeat>(m).size(), 1u);
  EXPECT_EQ(events_of<events::ScenarioBeat>(m)[0].beat, 0);
  EXPECT_EQ(m.scenario_state->beat_counts_b, (std::vector<u32>{6, 5, 5}));
}

// ---------------------------------------------------------------- seats in the tick

TEST(ScenarioMatch, AnAsleepTribeWaitsAndAWaitingSeatEnters) {
  Scenario sc = two_seats();
  sc.seats[1].ai.asleep_until = Cond::Tick{50};
  sc.seats.push_back(SeatSpec{.name = "Late",
                              .kind = SeatKind::Tribe,
                              .at = {60, 15},
                              .start = Start{.reach = 2, .gold = 700, .structures = {{UnitKind::City, {60, 15}, 2}}},
                              .enter_when = Cond::Tick{20}});
  Match m = scenario_match_build(settings_of(sc));
  const u32 east_tiles = m.players[3].tiles;
  for (u32 t = 1; t < 50; ++t) {
    step(m);
    ASSERT_EQ(m.players[3].tiles, east_tiles) << "tick " << t;
    EXPECT_EQ(m.players[4].alive, t >= 20) << "tick " << t;
    if (t != 20) continue;
    EXPECT_FALSE(m.scenario_state->seat_flags[2].waiting);
    EXPECT_EQ(m.players[4].start, tile_at(m, 60, 15));
    EXPECT_EQ(m.players[4].entered_at, 20u);
    EXPECT_EQ(m.players[4].tiles, 13u);
    EXPECT_GE(m.players[4].gold, 700.0);  // its start's gold, then the income of one tick
    EXPECT_LT(m.players[4].gold, 800.0);
    EXPECT_NE(m.tile_unit[tile_at(m, 60, 15)], 0u);
  }
  step(m, 300);
  EXPECT_FALSE(m.scenario_state->seat_flags[1].asleep);
  EXPECT_GT(m.players[3].tiles, east_tiles);  // awake, the tribe takes land
}

TEST(ScenarioMatch, PeaceEndsWhenItsConditionHoldsAndCalmBringsItBack) {
  Scenario sc = two_seats();
  sc.seats[0].ai.peaceful_until = Cond::Tick{3};
  sc.seats[1].enter_when = Cond::Never{};
  sc.beats = {Beat{"calm", Cond::Tick{5}, std::nullopt, std::nullopt, {Effect::Calm{seat(0)}}},
              Beat{"in", Cond::Tick{6}, std::nullopt, std::nullopt, {Effect::Enter{seat(1)}, Effect::Enter{seat(1)}}}};
  Match m = scenario_match_build(settings_of(sc));
  EXPECT_FALSE(m.players[3].start);
  step(m, 2);
  EXPECT_TRUE(m.scenario_state->seat_flags[0].peaceful);
  step(m);
  EXPECT_EQ(m.scenario_state->seat_flags[0], SeatFlags{});
  step(m, 2);
  EXPECT_TRUE(m.scenario_state->seat_flags[0].peaceful);
  step(m, 20);
  EXPECT_TRUE(m.scenario_state->seat_flags[0].peaceful);  // until a Wake
  EXPECT_EQ(m.players[3].entered_at, 6u);
  EXPECT_TRUE(m.players[3].alive);
}

TEST(ScenarioMatch, ASeatFarFromLandNeverEnters) {
  Scenario sc = two_seats();
  sc.seats[1].at = {2, 2};  // more than 40 tiles of sea from the island
  sc.seats[1].enter_when = Cond::Tick{1};
  Match m = scenario_match_build(settings_of(sc), 2 * SCENARIO_W, 2 * SCENARIO_H);
  step(m, 3);
  EXPECT_FALSE(m.scenario_state->seat_flags[1].waiting);
  EXPECT_FALSE(m.players[3].start);
  EXPECT_FALSE(m.players[3].alive);
}

TEST(ScenarioMatch, TwoRunsGiveTheSameHashSequence) {
  Scenario sc = two_seats();
  sc.seats[0].ai.asleep_until = Cond::RegionPermille{PLAYER, {30, 40}, 10, 900};
  sc.seats.push_back(SeatSpec{.name = "Late", .at = {60, 15}, .enter_when = Cond::Tick{30}});
  sc.beats = {Beat{"gold", Cond::Tick{10}, 20, 3, {Effect::Gold{PLAYER, 5000}}}};
  const Settings s = settings_of(sc, 3);
  const auto run = [&s] {
    Match m = scenario_match_build(s);
    std::vector<u64> hashes;
    for (int i = 0; i < 120; ++i) {
      step(m);
      hashes.push_back(match_state_hash(m));
    }
    return hashes;
  };
  EXPECT_EQ(run(), run());
}

}  // namespace
}  // namespace wq::sim
