#include "wq_sim/game/prices.h"

#include <gtest/gtest.h>

#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/checks.h"
#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/picks/picks_index.h"
#include "wq_sim/research.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::fit_pick;
using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::tile_at;

// Buys n levels of the kind for realm 1: `bought` counts them and the realm
// holds them as separate level-1 buildings in a row.
void hold_paid(Match& m, UnitKind kind, u32 n) {
  for (u32 i = 0; i < n; ++i) place(m, 1, kind, tile_at(m, 10 + 5 * i, 10));
  m.players[1].bought[static_cast<u8>(kind)] = n;
}

TEST(Prices, CitiesClimbFivePercentALevelOnTopOfTheDoubling) {
  const f64 expected[] = {125'000.0, 262'500.0, 550'000.0, 1'150'000.0, 1'200'000.0};
  for (u32 n = 0; n < 5; ++n) {
    Match m = hand_built_match(60, 40, 1);
    hold_paid(m, UnitKind::City, n);
    EXPECT_DOUBLE_EQ(build_price(m, 1, UnitKind::City), expected[n]) << n;
    EXPECT_DOUBLE_EQ(price_for_count(UnitKind::City, n), expected[n]) << n;
  }
}

TEST(Prices, BaseTable) {
  struct Case {
    UnitKind kind;
    u32 n;
    f64 price;
  };
  const Case cases[] = {
      {UnitKind::Port, 3, 1'000'000.0},      {UnitKind::Port, 9, 1'000'000.0},
      {UnitKind::DefensePost, 0, 50'000.0},  {UnitKind::DefensePost, 7, 250'000.0},
      {UnitKind::MissileSilo, 5, 1'000'000.0}, {UnitKind::SamLauncher, 1, 1'500'000.0},
      {UnitKind::SamLauncher, 2, 2'000'000.0}, {UnitKind::Airport, 3, 2'000'000.0},
      {UnitKind::Laboratory, 3, 1'500'000.0}, {UnitKind::Reactor, 3, 8'000'000.0},
      {UnitKind::LaunchPad, 2, 4'800'000.0}, {UnitKind::LaunchPad, 3, 6'000'000.0},
      {UnitKind::Warship, 5, 1'000'000.0},   {UnitKind::Fortress, 3, 5'000'000.0},
      {UnitKind::Train, 0, 0.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(unit_cost(c.kind, c.n), c.price) << static_cast<int>(c.kind) << " " << c.n;
}

TEST(Prices, CulturesModesAndCapturedLevels) {
  Match m = hand_built_match(60, 40, 1);
  m.players[1].culture = Culture::Usa;
  EXPECT_DOUBLE_EQ(build_price(m, 1, UnitKind::DefensePost), 75'000.0);
  EXPECT_DOUBLE_EQ(build_price(m, 1, UnitKind::Port), 125'000.0);
  m.settings.mode = Mode::Doomsday;
  EXPECT_DOUBLE_EQ(build_price(m, 1, UnitKind::MissileSilo), 500'000.0);
  EXPECT_DOUBLE_EQ(build_price(m, 1, UnitKind::SamLauncher), 75'000.0);
  // Two captured Ports were never bought: the first own Port is at the first price.
  Match c = hand_built_match(60, 40, 1);
  place(c, 1, UnitKind::Port, tile_at(c, 10, 10));
  place(c, 1, UnitKind::Port, tile_at(c, 20, 10));
  EXPECT_DOUBLE_EQ(build_price(c, 1, UnitKind::Port), 125'000.0);
}

TEST(Prices, OneTallyOfARealmAnswersAsTheWalksPerKind) {
  Match m = hand_built_match(120, 60, 2);
  m.players[1].culture = Culture::Usa;
  place(m, 1, UnitKind::City, tile_at(m, 5, 5), 3, 1);
  place(m, 1, UnitKind::City, tile_at(m, 15, 5), 2);
  m.units[place(m, 1, UnitKind::City, tile_at(m, 25, 5), 4)].alive = false;
  place(m, 2, UnitKind::City, tile_at(m, 35, 5), 5);
  place(m, 1, UnitKind::Port, tile_at(m, 45, 5));  // taken, never bought
  place(m, 1, UnitKind::DefensePost, tile_at(m, 55, 5));
  place(m, 1, UnitKind::Warship, tile_at(m, 65, 5));
  place(m, 1, UnitKind::Warship, tile_at(m, 75, 5));
  place(m, 2, UnitKind::Warship, tile_at(m, 85, 5));
  m.players[1].bought[static_cast<u8>(UnitKind::City)] = 9;  // more than it holds now
  m.players[1].bought[static_cast<u8>(UnitKind::DefensePost)] = 1;
  // Labs: realm 1 one finished at level 2, one going up, one raised from 1 to 2;
  // realm 2 more finished levels than research counts.
  place(m, 1, UnitKind::Laboratory, tile_at(m, 5, 25), 2);
  place(m, 1, UnitKind::Laboratory, tile_at(m, 15, 25), 0, 1);
  place(m, 1, UnitKind::Laboratory, tile_at(m, 25, 25), 1, 1);
  place(m, 2, UnitKind::Laboratory, tile_at(m, 35, 25), 3);
  place(m, 2, UnitKind::Laboratory, tile_at(m, 45, 25), 2);
  give_rect(m, 2, 0, 40, 49, 59);
  for (const Mode mode : {Mode::Classic, Mode::Doomsday}) {
    m.settings.mode = mode;
    for (const u16 realm : {u16{1}, u16{2}}) {
      const RealmUnitTally tally = tally_realm_units(m, realm);
      for (usize k = 0; k < UNIT_KIND_COUNT; ++k) {
        const auto kind = static_cast<UnitKind>(k);
        EXPECT_EQ(paid_levels(m, tally, kind), paid_levels(m, realm, kind)) << realm << " " << k;
        EXPECT_EQ(tally.live[k], count_realm_units(m, realm, kind)) << realm << " " << k;
        EXPECT_EQ(build_price(m, tally, kind), build_price(m, realm, kind)) << realm << " " << k;
      }
      EXPECT_EQ(realm_troop_cap(m, tally), realm_troop_cap(m, realm)) << realm;
      EXPECT_EQ(tally.labs, count_labs(m, realm)) << realm;
      EXPECT_EQ(tally.lab_levels, realm_lab_levels(m, realm)) << realm;
      // The listed slots are those a walk over the unit list stops at for the
      // realm's live units (the dead City left out), in slot order.
      std::vector<u32> walked;
      for (u32 slot = 0; slot < m.units.size(); ++slot) {
        if (m.units[slot].alive && m.units[slot].owner == realm) walked.push_back(slot);
      }
      EXPECT_EQ(tally.slots, walked) << realm;
    }
  }
  const RealmUnitTally one = tally_realm_units(m, 1);
  EXPECT_EQ(paid_levels(m, one, UnitKind::City), 6u);
  EXPECT_EQ(one.city_levels, 5u);  // the City going up adds its finished level only
  EXPECT_EQ(one.labs, 2u);         // a lab with a level going up adds nothing yet
  EXPECT_EQ(one.lab_levels, 5u);
  EXPECT_EQ(tally_realm_units(m, 2).labs, 4u);
}

// While a bot stage's tallies stand, every realm's tally, troop cap and
// Foundry discount read off them equal a fresh walk's; a copy of the match
// changed meanwhile is answered from its own units.
TEST(Prices, StageTalliesAnswerAsFreshWalksAndOnlyForTheirMatch) {
  Match m = hand_built_match(240, 80, 3);
  m.players[1].culture = Culture::Egypt;
  give_rect(m, 1, 0, 0, 59, 39);
  give_rect(m, 2, 60, 0, 119, 39);
  const u32 pyramid = place(m, 1, UnitKind::City, tile_at(m, 5, 5), 4);
  fit_pick(m, pyramid, PickKind::Pyramid);
  fit_pick(m, place(m, 1, UnitKind::City, tile_at(m, 15, 5), 3), PickKind::Garrison);
  fit_pick(m, place(m, 1, UnitKind::City, tile_at(m, 25, 5), 2), PickKind::Garrison, 10);  // under its tarp
  m.units[place(m, 1, UnitKind::City, tile_at(m, 35, 5), 5)].alive = false;
  fit_pick(m, place(m, 2, UnitKind::City, tile_at(m, 65, 5), 6), PickKind::Garrison);
  const u32 replaced = place(m, 2, UnitKind::City, tile_at(m, 75, 5), 2);
  fit_pick(m, replaced, PickKind::Garrison);
  m.picks[m.units[replaced].tile].serial = 999;  // the path's building is gone
  std::vector<u32> foundries;
  for (u32 i = 0; i < 4; ++i) {
    foundries.push_back(place(m, 2, UnitKind::Factory, tile_at(m, 65 + 12 * i, 30)));
    fit_pick(m, foundries.back(), PickKind::Foundry);
  }
  place(m, 1, UnitKind::Laboratory, tile_at(m, 5, 25), 2);
  place(m, 1, UnitKind::Laboratory, tile_at(m, 15, 25), 0, 1);
  place(m, 2, UnitKind::Warship, tile_at(m, 150, 60));
  const std::vector<u32> tiles = {tile_at(m, 12, 12), tile_at(m, 70, 33), tile_at(m, 110, 33), tile_at(m, 200, 70)};

  struct Fresh {
    RealmUnitTally tally;
    f64 cap = 0.0;
    std::vector<f64> prices;
  };
  const auto answers = [&](const Match& x, u16 realm) {
    Fresh f{.tally = tally_realm_units(x, realm), .cap = realm_troop_cap(x, realm), .prices = {}};
    for (const u32 t : tiles) {
      for (const UnitKind kind : {UnitKind::Port, UnitKind::City}) {
        f.prices.push_back(discounted_build_price(x, f.tally, kind, t, false));
        f.prices.push_back(discounted_build_price(x, realm, kind, t, true));
      }
    }
    return f;
  };
  const auto expect_same = [](const Fresh& a, const Fresh& b, u16 realm) {
    EXPECT_EQ(a.tally.realm, b.tally.realm) << realm;
    EXPECT_EQ(a.tally.held, b.tally.held) << realm;
    EXPECT_EQ(a.tally.live, b.tally.live) << realm;
    EXPECT_EQ(a.tally.city_levels, b.tally.city_levels) << realm;
    EXPECT_EQ(a.tally.labs, b.tally.labs) << realm;
    EXPECT_EQ(a.tally.lab_levels, b.tally.lab_levels) << realm;
    EXPECT_EQ(a.tally.slots, b.tally.slots) << realm;
    EXPECT_EQ(a.cap, b.cap) << realm;
    EXPECT_EQ(a.prices, b.prices) << realm;
  };
  for (const u32 tick : {0u, 10u}) {
    m.tick = tick;
    std::vector<Fresh> fresh;
    for (u16 realm = 0; realm < 3; ++realm) fresh.push_back(answers(m, realm));
    Match copy = m;
    {
      const StageTallies tallies(m);
      for (u16 realm = 0; realm < 3; ++realm) {
        expect_same(answers(m, realm), fresh[realm], realm);
        EXPECT_EQ(realm_troop_cap(m, tally_realm_units(m, realm)), fresh[realm].cap) << realm;
      }
      // The copy loses its Pyramid's City and a Foundry: its own walks answer.
      copy.units[pyramid].alive = false;
      copy.units[foundries[0]].alive = false;
      const StageTallies ignored(copy);  // one stands already: this one does nothing
      for (u16 realm = 0; realm < 3; ++realm) {
        for (const UnitKind kind : {UnitKind::City, UnitKind::Factory}) {
          EXPECT_EQ(tally_realm_units(copy, realm).live[static_cast<u8>(kind)], count_realm_units(copy, realm, kind))
              << realm;
        }
      }
      EXPECT_LT(realm_troop_cap(copy, 1), fresh[1].cap);
      EXPECT_FALSE(foundry_discount(copy, 2, UnitKind::Port, tile_at(m, 30, 30), false));
      EXPECT_TRUE(foundry_discount(m, 2, UnitKind::Port, tile_at(m, 30, 30), false));
    }
  }
  // Gone with its scope: the match's own changes are seen again.
  const f64 cap = realm_troop_cap(m, 1);
  {
    const StageTallies tallies(m);
    EXPECT_EQ(realm_troop_cap(m, 1), cap);
  }
  m.units[pyramid].alive = false;
  EXPECT_LT(realm_troop_cap(m, 1), cap);
}

TEST(Prices, FoundryDiscountReachesFortyTilesAndNeverACityUpgrade) {
  Match m = hand_built_match(120, 100, 1);
  const u32 foundry = place(m, 1, UnitKind::Factory, tile_at(m, 10, 10));
  fit_pick(m, foundry, PickKind::Foundry);
  EXPECT_DOUBLE_EQ(discounted_build_price(m, 1, UnitKind::Port, tile_at(m, 34, 42), false), 106'250.0);
  EXPECT_DOUBLE_EQ(discounted_build_price(m, 1, UnitKind::Port, tile_at(m, 34, 43), false), 125'000.0);
  EXPECT_TRUE(foundry_discount(m, 1, UnitKind::City, tile_at(m, 12, 12), false));
  EXPECT_FALSE(foundry_discount(m, 1, UnitKind::City, tile_at(m, 12, 12), true));
  EXPECT_FALSE(foundry_discount(m, 1, UnitKind::Reactor, tile_at(m, 12, 12), false));
  // Under its tarp the path does not count yet.
  m.picks[tile_at(m, 10, 10)].active_at = 50;
  EXPECT_FALSE(foundry_discount(m, 1, UnitKind::Port, tile_at(m, 12, 12), false));
}

TEST(Prices, OnlyTheFirstThreeLiveFoundriesCount) {
  Match m = hand_built_match(200, 60, 1);
  for (u32 i = 0; i < 4; ++i) {
    const u32 f = place(m, 1, UnitKind::Factory, tile_at(m, 10 + 50 * i, 10));
    fit_pick(m, f, PickKind::Foundry);
  }
  EXPECT_EQ(foundry_tiles(m, 1).size(), 3u);
  EXPECT_TRUE(foundry_discount(m, 1, UnitKind::Port, tile_at(m, 110, 12), false));
  EXPECT_FALSE(foundry_discount(m, 1, UnitKind::Port, tile_at(m, 160, 12), false));
}

TEST(TroopCap, Formula) {
  Match m = hand_built_match(60, 40, 3);
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 1), 100'000.0);
  m.players[2].kind = RealmKind::Tribe;
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 2), 100'000.0 / 3.0);
  give_rect(m, 1, 0, 0, 9, 9);  // 100 tiles: 100^0.6 = 15.85
  const f64 land = (det_exp(det_ln(100.0) * 0.6) * 1'000.0 + 50'000.0) * 2.0;
  EXPECT_NEAR(land, 131'697.9, 0.1);
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 1), land);
  // Two City levels add 500,000, an Egyptian realm's 550,000.
  place(m, 1, UnitKind::City, tile_at(m, 2, 2), 2);
  place(m, 1, UnitKind::City, tile_at(m, 8, 8), 0, 1);  // still going up: adds nothing
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 1), land + 500'000.0);
  m.players[1].culture = Culture::Egypt;
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 1), land + 550'000.0);
}

TEST(TroopCap, PyramidAddsHalfItsCityLevelsUpToSix) {
  Match m = hand_built_match(120, 60, 2);
  m.players[1].culture = Culture::Egypt;
  const u32 other = place(m, 2, UnitKind::City, tile_at(m, 5, 5), 2);
  fit_pick(m, other, PickKind::Pyramid, 99);  // still under its tarp
  const u32 city = place(m, 1, UnitKind::City, tile_at(m, 20, 5), 8);
  fit_pick(m, city, PickKind::Pyramid);
  EXPECT_DOUBLE_EQ(pyramid_bonus(m, 1), 6 * 275'000.0 * 0.5);
  EXPECT_DOUBLE_EQ(pyramid_bonus(m, 2), 0.0);
  EXPECT_EQ(pyramid_bonuses(m), (std::vector<f64>{0.0, 825'000.0, 0.0}));
  m.tick = 99;
  EXPECT_EQ(pyramid_bonuses(m), (std::vector<f64>{0.0, 825'000.0, 2 * 250'000.0 * 0.5}));
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 1), 825'000.0 + 100'000.0 + 8 * 275'000.0);
  m.settings.part3_off.heritage = true;
  EXPECT_EQ(pyramid_bonuses(m), (std::vector<f64>{0.0, 0.0, 0.0}));
  EXPECT_DOUBLE_EQ(pyramid_bonus(m, 1), 0.0);
}

TEST(TroopCap, NationsInVsAiScaleWithDifficulty) {
  Match m = hand_built_match(60, 40, 1);
  m.players[1].kind = RealmKind::Nation;
  m.settings.difficulty = Difficulty::Impossible;
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 1), 100'000.0);
  m.settings.vs_ai = true;
  EXPECT_DOUBLE_EQ(realm_troop_cap(m, 1), 150'000.0);
}

TEST(PickRules, CityPathLevelsCountLiveCitiesUpToEight) {
  // The Garrison's and the Exchange's levels, asked of the realm alone (the
  // Garrison) and off an index of both paths, as the economy asks them.
  const auto levels = [](const Match& m, PickKind kind) {
    const PickIndex paths(m, {PickKind::Garrison, PickKind::Exchange});
    const u32 indexed = kind == PickKind::Garrison ? garrison_levels(m, paths, 1) : exchange_levels(m, paths, 1);
    if (kind == PickKind::Garrison) {
      EXPECT_EQ(garrison_levels(m, 1), indexed);
    }
    return indexed;
  };
  for (const PickKind kind : {PickKind::Garrison, PickKind::Exchange}) {
    const PickKind other = kind == PickKind::Garrison ? PickKind::Exchange : PickKind::Garrison;
    Match m = hand_built_match(120, 60, 2);
    const u32 a = place(m, 1, UnitKind::City, tile_at(m, 5, 5), 3);
    const u32 b = place(m, 1, UnitKind::City, tile_at(m, 15, 5), 2);
    fit_pick(m, a, kind);
    fit_pick(m, b, kind, 10);                                              // not yet in force
    fit_pick(m, place(m, 1, UnitKind::City, tile_at(m, 25, 5), 4), other);  // the other path
    fit_pick(m, place(m, 2, UnitKind::City, tile_at(m, 35, 5), 5), kind);   // another realm's
    EXPECT_EQ(levels(m, kind), 3u);
    // A pick whose building was replaced does not count.
    m.picks[tile_at(m, 5, 5)].serial = 999;
    EXPECT_EQ(levels(m, kind), 0u);

    Match n = hand_built_match(120, 60, 1);
    for (u32 i = 0; i < 9; ++i) fit_pick(n, place(n, 1, UnitKind::City, tile_at(n, 5 + 6 * i, 5)), kind);
    EXPECT_EQ(count_running_picks(n, 1, kind), 9u);
    EXPECT_EQ(levels(n, kind), 8u);
  }
}

TEST(PickRules, WarheadBreedTicksFollowTheLevelTheHalvingsTheModeAndTheReduction) {
  struct Case {
    const char* name;
    Mode mode;
    u32 level;
    u32 halvings;
    bool reduced;
    u32 ticks;
  };
  const Case cases[] = {
      {"level 1", Mode::Classic, 1, 0, false, 600},
      {"level 0 counts as 1", Mode::Classic, 0, 0, false, 600},
      {"level 7, integer division", Mode::Classic, 7, 0, false, 85},
      {"halved once", Mode::Classic, 1, 1, false, 300},
      {"doomsday halves once more", Mode::Doomsday, 1, 1, false, 150},
      {"doomsday alone", Mode::Doomsday, 1, 0, false, 300},
      {"reduced to four fifths", Mode::Classic, 1, 1, true, 240},
      {"reduced, rounded down", Mode::Classic, 7, 0, true, 68},
  };
  for (const Case& c : cases) {
    Match m = hand_built_match(40, 20, 1);
    m.settings.mode = c.mode;
    EXPECT_EQ(warhead_breed_ticks(m, c.level, c.halvings, c.reduced), c.ticks) << c.name;
  }
  EXPECT_EQ(base_breed_ticks(0), 600u);
  EXPECT_EQ(base_breed_ticks(7), 85u);
}

TEST(PickRules, SilosReactorsAndSams) {
  Match m = hand_built_match(120, 60, 1);
  const u32 silo = place(m, 1, UnitKind::MissileSilo, tile_at(m, 5, 5), 2);
  EXPECT_EQ(silo_stock_cap(m, tile_at(m, 5, 5), 2), 8u);
  fit_pick(m, silo, PickKind::DeepMagazine);
  EXPECT_EQ(silo_stock_cap(m, tile_at(m, 5, 5), 2), 16u);

  const u32 small = place(m, 1, UnitKind::MissileSilo, tile_at(m, 15, 5), 1);
  fit_pick(m, small, PickKind::FastReload);
  m.ready_rounds[tile_at(m, 15, 5)] = 3;
  stock_ready_rounds(m, tile_at(m, 15, 5), 20);
  EXPECT_EQ(ready_rounds_at(m, tile_at(m, 15, 5)), 4u);
  ASSERT_EQ(testing::events_of<events::ReadyRounds>(m).size(), 1u);
  EXPECT_EQ(testing::events_of<events::ReadyRounds>(m)[0].warheads, 1u);

  m.settings.mode = Mode::Doomsday;
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Enrichment);
  EXPECT_EQ(reactor_breed_ticks(m, 1, 3).ticks, 50u);
  m.realm_rules[1].picks[5] = static_cast<u8>(PickKind::FastReload);
  EXPECT_EQ(reactor_breed_ticks(m, 1, 3).ticks, 40u);

  const u32 sam = place(m, 1, UnitKind::SamLauncher, tile_at(m, 30, 5), 2);
  fit_pick(m, sam, PickKind::Autoloader);
  EXPECT_EQ(sam_shot_capacity(m, m.units[sam]), 3u);
  EXPECT_EQ(sam_reload_ticks(m, m.units[sam]), 50u);
  for (u32 t = 100; t < 103; ++t) {
    m.tick = t;
    ASSERT_TRUE(sam_can_fire(m, m.units[sam])) << t;
    sam_fire(m, sam);
    EXPECT_FALSE(sam_can_fire(m, m.units[sam]));
  }
  m.tick = 103;
  EXPECT_EQ(m.units[sam].data.get_if<UnitData::Structure>()->cooldown_until, 150u);
  EXPECT_FALSE(sam_can_fire(m, m.units[sam]));
  m.tick = 150;
  EXPECT_TRUE(sam_can_fire(m, m.units[sam]));

  const u32 big = place(m, 1, UnitKind::SamLauncher, tile_at(m, 40, 5), 6);
  EXPECT_DOUBLE_EQ(sam_hit_chance(m, m.units[big]), 0.85);
  fit_pick(m, big, PickKind::Flak);
  EXPECT_DOUBLE_EQ(sam_hit_chance(m, m.units[big]), 0.95);
  EXPECT_DOUBLE_EQ(sam_reach(m, m.units[place(m, 1, UnitKind::SamLauncher, tile_at(m, 50, 5), 3)]), 110.0);
}

TEST(PickRules, TheAntiSatelliteSamIsTheNearestOfLevelTwoThatReaches) {
  Match m = hand_built_match(300, 40, 2);
  const u32 target = tile_at(m, 150, 20);
  place(m, 1, UnitKind::SamLauncher, tile_at(m, 150, 22), 1);     // level 1: never
  place(m, 1, UnitKind::SamLauncher, tile_at(m, 151, 20), 2, 1);  // a level still going up
  place(m, 2, UnitKind::SamLauncher, tile_at(m, 150, 21), 3);     // another realm's
  place(m, 1, UnitKind::City, tile_at(m, 150, 19), 5);            // not a SAM
  const u32 south = place(m, 1, UnitKind::SamLauncher, tile_at(m, 150, 30), 2);
  const u32 east = place(m, 1, UnitKind::SamLauncher, tile_at(m, 160, 20), 3);
  // Both 10 tiles off: the lower id.
  EXPECT_EQ(anti_satellite_sam(m, 1, target), unit_id_of(m, south));
  m.units[south].alive = false;
  EXPECT_EQ(anti_satellite_sam(m, 1, target), unit_id_of(m, east));
  // A Wanderburg of level 2 nearer still answers too; one of level 1 does not.
  UnitData::Fortress hull;
  hull.level = 1;
  const u32 low_hull = create_unit(m, UnitKind::Fortress, 1, tile_at(m, 148, 20), hull);
  EXPECT_EQ(anti_satellite_sam(m, 1, target), unit_id_of(m, east));
  m.units[low_hull].data.get_if<UnitData::Fortress>()->level = 2;
  EXPECT_EQ(anti_satellite_sam(m, 1, target), unit_id_of(m, low_hull));
  // Out of every reach (110 for the level-3 SAM, about 101.4 at level 2).
  m.units[low_hull].alive = false;
  EXPECT_EQ(anti_satellite_sam(m, 1, tile_at(m, 270, 20)), unit_id_of(m, east));  // exactly 110
  EXPECT_EQ(anti_satellite_sam(m, 1, tile_at(m, 271, 20)), std::nullopt);
  EXPECT_EQ(anti_satellite_sam(m, 2, tile_at(m, 271, 20)), std::nullopt);
}

TEST(PickRules, Heritage) {
  Match m = hand_built_match(60, 40, 3);
  m.players[1].culture = Culture::Poland;
  m.realm_rules[1].research = 1u << static_cast<u32>(TechId::Logistics);
  EXPECT_EQ(heritage_refusal(m, 1), "needs a project of your own");
  m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Rocketry);
  EXPECT_EQ(heritage_refusal(m, 1), std::nullopt);
  m.players[2].culture = Culture::Greece;
  EXPECT_EQ(heritage_refusal(m, 2), "needs Rocketry");
  EXPECT_EQ(heritage_refusal(m, 3), "needs a culture");
  EXPECT_EQ(landing_boat_limit(m, 2), 5u);
  EXPECT_EQ(landing_boat_limit(m, 1), 3u);
  for (u16 realm : {u16{1}, u16{2}}) EXPECT_EQ(landing_boat_limit_of(m, realm), landing_boat_limit(m, realm)) << realm;
}

}  // namespace
}  // namespace wq::sim
