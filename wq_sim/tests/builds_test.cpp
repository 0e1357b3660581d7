#include "wq_sim/game/builds.h"

#include <gtest/gtest.h>

#include "wq_sim/detmath.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/fortifications_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::events_of;
using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::tile_at;

Match builds_island() {
  Match m = hand_built_match(100, 80, 2);
  give_rect(m, 1, 30, 25, 69, 54);
  m.players[1].gold = 1e8;
  return m;
}

const UnitData::Structure& structure(const Match& m, u32 slot) { return *m.units[slot].data.get_if<UnitData::Structure>(); }

TEST(ApplyBuild, NewBuildingChargesAndWaits) {
  Match m = builds_island();
  m.tick = 7;
  const u32 t = tile_at(m, 50, 40);
  EXPECT_EQ(apply_build(m, 1, UnitKind::City, t), std::nullopt);
  EXPECT_DOUBLE_EQ(m.players[1].gold, 1e8 - 125'000.0);
  EXPECT_EQ(m.players[1].bought[0], 1u);
  ASSERT_EQ(m.units.size(), 1u);
  EXPECT_EQ(m.tile_unit[t], 1u);
  EXPECT_EQ(structure(m, 0).level, 0u);
  EXPECT_EQ(structure(m, 0).pending, 1u);
  EXPECT_EQ(structure(m, 0).ready_at, 27u);
  const auto built = events_of<events::UnitBuilt>(m);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0], (events::UnitBuilt{.owner = 1, .kind = UnitKind::City, .tile = t, .unit = 0}));
  // A refusal changes nothing.
  EXPECT_EQ(apply_build(m, 1, UnitKind::City, tile_at(m, 51, 40)), "too close to another structure");
  EXPECT_EQ(m.units.size(), 1u);

  Match n = builds_island();
  n.settings.instant_build = true;
  n.tick = 7;
  ASSERT_EQ(apply_build(n, 1, UnitKind::Factory, tile_at(n, 50, 40)), std::nullopt);
  EXPECT_EQ(structure(n, 0).level, 1u);
  EXPECT_EQ(structure(n, 0).pending, 0u);
  EXPECT_EQ(structure(n, 0).ready_at, 7u);
}

TEST(ApplyBuild, Upgrades) {
  Match m = builds_island();
  m.tick = 100;
  const u32 city = place(m, 1, UnitKind::City, tile_at(m, 40, 40));
  m.players[1].bought[0] = 1;
  EXPECT_EQ(apply_build(m, 1, UnitKind::City, tile_at(m, 40, 40)), std::nullopt);
  EXPECT_EQ(structure(m, city).level, 2u);
  EXPECT_DOUBLE_EQ(m.players[1].gold, 1e8 - 262'500.0);
  EXPECT_EQ(events_of<events::UnitUpgraded>(m).back().level, 2u);

  const u32 reactor = place(m, 1, UnitKind::Reactor, tile_at(m, 50, 40));
  m.players[1].bought[static_cast<u8>(UnitKind::Reactor)] = 1;
  apply_build(m, 1, UnitKind::Reactor, tile_at(m, 50, 40));
  EXPECT_EQ(structure(m, reactor).level, 1u);
  EXPECT_EQ(structure(m, reactor).pending, 1u);
  EXPECT_EQ(structure(m, reactor).ready_at, 400u);
  m.tick = 150;
  apply_build(m, 1, UnitKind::Reactor, tile_at(m, 50, 40));
  EXPECT_EQ(structure(m, reactor).pending, 2u);
  EXPECT_EQ(structure(m, reactor).ready_at, 400u);
  EXPECT_EQ(events_of<events::UnitUpgraded>(m).back().level, 3u);

  const u32 silo = place(m, 1, UnitKind::MissileSilo, tile_at(m, 60, 40));
  m.players[1].bought[static_cast<u8>(UnitKind::MissileSilo)] = 1;
  apply_build(m, 1, UnitKind::MissileSilo, tile_at(m, 60, 40));
  EXPECT_EQ(structure(m, silo).level, 2u);
  EXPECT_EQ(structure(m, silo).reloads, std::vector<u32>{240});

  // An upgraded Airport's hangar is filled to the cap of its new level.
  const u32 field = tile_at(m, 40, 50);
  const u32 airport = place(m, 1, UnitKind::Airport, field);
  m.players[1].bought[static_cast<u8>(UnitKind::Airport)] = 1;
  m.air->airport_hangars[field].stock = 4;
  ASSERT_EQ(apply_build(m, 1, UnitKind::Airport, field), std::nullopt);
  EXPECT_EQ(structure(m, airport).level, 2u);
  EXPECT_EQ(m.air->airport_hangars.at(field).stock, 30u);
}

TEST(ApplyBuild, Wanderburg) {
  Match m = builds_island();
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Wanderburg);
  m.tick = 5;
  EXPECT_EQ(apply_build(m, 1, UnitKind::Fortress, tile_at(m, 50, 40)), std::nullopt);
  EXPECT_DOUBLE_EQ(m.players[1].gold, 1e8 - 5e6);
  const auto* hull = m.units[0].data.get_if<UnitData::Fortress>();
  ASSERT_NE(hull, nullptr);
  EXPECT_DOUBLE_EQ(hull->health, 40'000.0);
  EXPECT_EQ(hull->ready_at, 405u);
  EXPECT_EQ(m.tile_unit[tile_at(m, 50, 40)], 0u);
}

TEST(Demolish, RefusalsAndEffect) {
  Match m = builds_island();
  const u32 city = place(m, 1, UnitKind::City, tile_at(m, 40, 40));
  const u32 other = place(m, 2, UnitKind::City, tile_at(m, 70, 40));
  const u32 hull = create_unit(m, UnitKind::Fortress, 1, tile_at(m, 45, 45), UnitData::Fortress{});
  const u32 keep = create_unit(m, UnitKind::Stronghold, 1, tile_at(m, 60, 30), UnitData::Stronghold{});
  const u32 leader = create_unit(m, UnitKind::Leader, 1, tile_at(m, 35, 30), UnitData::Leader{});
  const u32 post = place(m, 1, UnitKind::DefensePost, tile_at(m, 50, 50));
  m.air->airheads.push_back(Airhead{.owner = 1, .post = unit_id_of(m, post)});
  const u32 charged = place(m, 1, UnitKind::DefensePost, tile_at(m, 65, 50));
  m.lit_charges[tile_at(m, 65, 50)] = LitCharge{};
  struct Case {
    u32 slot;
    std::string_view refusal;
  };
  const Case cases[] = {
      {99, "no such unit"},
      {other, "not yours"},
      {hull, "scuttle it instead: it goes up after a fuse"},
      {leader, "the Supreme Leader does not retire"},
      {keep, "a fortress of the rules cannot be pulled down"},
      {post, "a Supply Hub cannot be pulled down"},
      {charged, "its charge is lit"},
  };
  for (const Case& c : cases) EXPECT_EQ(demolish(m, 1, c.slot), c.refusal) << c.slot;
  EXPECT_EQ(demolish(m, 1, city), std::nullopt);
  EXPECT_FALSE(m.units[city].alive);
  EXPECT_EQ(m.tile_unit[tile_at(m, 40, 40)], 0u);
  EXPECT_EQ(events_of<events::UnitDestroyed>(m).size(), 1u);
  EXPECT_EQ(demolish(m, 1, city), "not yours");
}

TEST(PopulationGrowth, CapHoldsAndCultures) {
  Match m = builds_island();
  Realm& r = m.players[1];
  const f64 cap = realm_troop_cap(m, 1);
  r.troops = cap;
  EXPECT_DOUBLE_EQ(population_growth(m, 1), 0.0);
  r.troops = 0.0;
  EXPECT_DOUBLE_EQ(population_growth(m, 1), 10.0);
  r.troops = 1000.0;
  const f64 plain = population_growth(m, 1);
  EXPECT_DOUBLE_EQ(plain, ((1.0 - 1000.0 / cap) * (det_exp(det_ln(1000.0) * 0.73) * 0.25 + 10.0)) * 1.0);
  r.culture = Culture::NorthKorea;
  m.tick = 2998;
  EXPECT_DOUBLE_EQ(population_growth(m, 1), plain * 1.15);
  m.tick = 2999;  // the coming tick is 3000
  EXPECT_DOUBLE_EQ(population_growth(m, 1), plain);
  r.culture = Culture::Poland;
  r.troops = cap - 1.0;  // the factor never lifts it past the room
  EXPECT_LE(population_growth(m, 1), 1.0);
  r.last_stand_at = m.tick;
  EXPECT_DOUBLE_EQ(population_growth(m, 1), 0.0);
}

TEST(RearmStructure, FullMagazineCoolsDown) {
  Unit silo;
  silo.data = UnitData::Structure{.level = 2, .reloads = {130, 120}};
  rearm_structure(silo, 100, 90, 0);
  const auto& s = *silo.data.get_if<UnitData::Structure>();
  EXPECT_EQ(s.reloads, (std::vector<u32>{130, 120, 190}));
  EXPECT_EQ(s.cooldown_until, 120u);
}

TEST(AffordableKind, TheKindWhenAllowedAndCoveredElseNone) {
  const u8 city = static_cast<u8>(UnitKind::City);
  const f64 price = build_price(builds_island(), 1, UnitKind::City);
  ASSERT_GT(price, 0.0);
  struct Case {
    const char* what;
    u8 kind;
    f64 gold;
    void (*change)(Match&);
    u8 answer;
  };
  const Case cases[] = {
      {"gold equal to the price", city, price, [](Match&) {}, city},
      {"gold short of the price", city, price - 1.0, [](Match&) {}, NO_KIND},
      {"no kind", NO_KIND, 1e12, [](Match&) {}, NO_KIND},
      {"past the kinds", 200, 1e12, [](Match&) {}, NO_KIND},
      {"switched off for the match", city, 1e12, [](Match& m) { m.settings.disabled = {UnitKind::City}; }, NO_KIND},
      {"locked by the scenario", city, 1e12,
       [](Match& m) {
         m.scenario_state.emplace();
         m.scenario_state->locked = {static_cast<u8>(UnitKind::City)};
       },
       NO_KIND},
      {"another kind locked", city, 1e12,
       [](Match& m) {
         m.scenario_state.emplace();
         m.scenario_state->locked = {static_cast<u8>(UnitKind::Port)};
       },
       city},
  };
  for (const Case& c : cases) {
    Match m = builds_island();
    c.change(m);
    EXPECT_EQ(affordable_kind(m, 1, c.kind, c.gold), c.answer) << c.what;
  }
}

}  // namespace
}  // namespace wq::sim
