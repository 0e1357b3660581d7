// The named nations' building paths: the queries they ask and the pick they make.
#include <gtest/gtest.h>

#include "wq_sim/bots/pick_queries.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/detmath.h"
#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/research.h"
#include "wq_sim/tests/tick_fixtures.h"

namespace wq::sim {
namespace {

using testing::give_rect;
using testing::hand_built_match;
using testing::place;
using testing::tile_at;
using PickUpgrade = Action::PickUpgrade;

constexpr u32 ALL_RESEARCH = 0xFFFF;

// Realm 1 holds columns 0..79 of a 160 × 60 map, realm 2 the rest. Realm 1
// plans Aviation first (by its number), realm 2 Enrichment.
Match pair_of_realms() {
  Match m = hand_built_match(160, 60, 2);
  give_rect(m, 1, 0, 0, 79, 59);
  give_rect(m, 2, 80, 0, 159, 59);
  rebuild_borders(m);
  m.tick = 50;
  for (u16 r = 1; r <= 2; ++r) {
    m.players[r].kind = RealmKind::Nation;
    m.players[r].gold = 1e9;
  }
  return m;
}

TEST(PickQueries, ForeignRealmsNearAndEnemies) {
  Match m = pair_of_realms();
  EXPECT_TRUE(foreign_realms_near(m, 1, tile_at(m, 79, 5), 0).empty()) << "radius 0 sees the tile alone";
  EXPECT_EQ(foreign_realms_near(m, 1, tile_at(m, 79, 5), 1), std::vector<u16>{2}) << "a tile at the radius counts";
  EXPECT_EQ(foreign_realms_near(m, 2, tile_at(m, 159, 0), 3), std::vector<u16>{})
      << "realm 2's own corner, clipped";
  EXPECT_EQ(foreign_realms_near(m, 2, tile_at(m, 159, 0), 100), std::vector<u16>{1});
  m.diplomacy->alliances.push_back(Alliance{.until = 99'999, .a = 1, .b = 2});
  EXPECT_TRUE(foreign_realms_near(m, 1, tile_at(m, 79, 5), 5).empty()) << "an ally is no foreigner";
  EXPECT_EQ(foreign_realms_near(m, 0, tile_at(m, 79, 5), 1), (std::vector<u16>{1, 2}));
}

TEST(PickQueries, SiloPathsAndTheResearchFee) {
  Match m = pair_of_realms();
  const u32 far = place(m, 1, UnitKind::MissileSilo, tile_at(m, 2, 2));
  const u32 near = place(m, 1, UnitKind::MissileSilo, tile_at(m, 70, 30));
  EXPECT_EQ(silo_path_for(m, 1, m.units[near].tile), std::nullopt) << "no nuclear rival";
  m.realm_rules[2].research = 1u << static_cast<u32>(TechId::Enrichment);
  EXPECT_EQ(silo_path_for(m, 1, m.units[near].tile), PickKind::HardenedSilo);
  EXPECT_EQ(silo_path_for(m, 1, m.units[far].tile), std::nullopt);
  EXPECT_EQ(silo_path_for(m, 2, tile_at(m, 100, 5)), PickKind::FastReload) << "Enrichment planned first";
  m.realm_rules[2].research |= 1u << static_cast<u32>(TechId::Thermonuclear);
  EXPECT_EQ(silo_path_for(m, 2, tile_at(m, 100, 5)), PickKind::DeepMagazine);
  EXPECT_TRUE(nuclear_threat(m, 1)) << "realm 2 knows Enrichment";
  EXPECT_TRUE(nuclear_threat(m, 2)) << "realm 1 holds silos";
  m.diplomacy->alliances.push_back(Alliance{.until = 99'999, .a = 1, .b = 2});
  EXPECT_FALSE(nuclear_threat(m, 2)) << "an ally's silos threaten nobody";
  m.diplomacy->alliances.clear();
  // Realm 1 plans Aviation first: its fee is due before paths are bought.
  const f64 fee = research_project_info(TechId::Aviation).cost;
  EXPECT_FALSE(can_afford_with_research(m, 1, fee + 3 * 1000.0, 1000.0));
  EXPECT_TRUE(can_afford_with_research(m, 1, fee + 3 * 1000.0 + 1.0, 1000.0));
  m.settings.instant_research = true;
  EXPECT_TRUE(can_afford_with_research(m, 1, 3 * 1000.0 + 1.0, 1000.0));
}

std::optional<PickUpgrade> picked(const Match& m, u16 realm, f64 gold = 1e9) {
  const std::optional<BotPick> p = choose_bot_pick(m, realm, gold);
  if (!p) return std::nullopt;
  EXPECT_EQ(p->realm, realm);
  const auto* up = p->order.action.get_if<Action::PickUpgrade>();
  EXPECT_NE(up, nullptr);
  return *up;
}

TEST(PickQueries, AirThreatsAndWhereASamAnswersThem) {
  Match m = pair_of_realms();
  const u32 airport = m.units[place(m, 1, UnitKind::Airport, tile_at(m, 20, 30))].tile;
  // Realm 2 focuses its air on realm 1; its sweeping wing over realm 1's land
  // contests the airport 20 tiles away; a patrolling one only contests it.
  m.players[2].air_focus = 1;
  const auto wing = [&m](f64 x, FighterJob job) {
    create_unit(m, UnitKind::Fighter, 2, tile_at(m, static_cast<u32>(x), 30),
                UnitData::Fighter{.x = x + 0.5, .y = 30.5, .planes = 10, .job = job});
  };
  wing(40.0, FighterJob::Sweep{.target = 1});
  wing(45.0, FighterJob::Patrol{});
  EXPECT_EQ(air_threat_tiles(m, 1), (std::vector<u32>{airport, tile_at(m, 40, 30)}));
  // The bot stage reads them off its lists of the realm's units and of the
  // wings: the same threats, a wing fallen or without planes left out.
  const usize sweeper = m.units.size() - 2, patrol = m.units.size() - 1;
  for (const u32 variant : {0u, 1u, 2u}) {
    Match v = m;
    if (variant >= 1) v.units[sweeper].alive = false;
    if (variant >= 2) v.units[patrol].data.get_if<UnitData::Fighter>()->planes = 0;
    const std::vector<u32> walked = air_threat_tiles(v, 1);
    EXPECT_EQ(walked.empty(), variant == 2) << variant;
    const StageTallies tallies(v);
    EXPECT_EQ(air_threat_tiles(v, 1), walked) << variant;
  }
  // The nearest tile to the airport kept 4 tiles clear of it, the lower tile on equal distances.
  EXPECT_EQ(sam_site_choice(m, 1), tile_at(m, 20, 26));
  // A level-1 launcher (reach 90) covering both threats: no site.
  place(m, 1, UnitKind::SamLauncher, tile_at(m, 20, 59));
  EXPECT_EQ(sam_site_choice(m, 1), std::nullopt);
  m.settings.part3_off.contested = true;
  EXPECT_TRUE(air_threat_tiles(m, 1).empty());
}

// The bots' two draws take one output each: a remainder, and a chance that
// holds when the probability exceeds the uniform draw (never for 0, always
// for 1).
TEST(PickQueries, TheBotsDrawsTakeOneOutputEach) {
  MatchRng rng = MatchRng::seeded(41), twin = rng;
  for (u64 n : {1ull, 2ull, 7ull, 1000ull, 1ull << 40}) {
    EXPECT_EQ(random_below(rng, n), twin.next_u64() % n) << n;
  }
  for (f64 p : {0.0, 0.1, 0.5, 0.9, 1.0}) {
    const f64 u = static_cast<f64>(twin.next_u64() >> 11) * 0x1p-53;
    EXPECT_EQ(random_chance(rng, p), p > u) << p;
  }
  EXPECT_EQ(rng, twin);
  for (int i = 0; i < 64; ++i) {
    EXPECT_FALSE(random_chance(rng, 0.0));
    EXPECT_TRUE(random_chance(rng, 1.0));
  }
}

TEST(BotPicks, TheLayersInTheirOrder) {
  // Three Cities of levels 5, 4 and 3 far from the border: the two largest
  // take Exchange, the lower tile first; the third gets nothing.
  const auto cities = [](Match& m) {
    place(m, 1, UnitKind::City, tile_at(m, 1, 1), 3);
    place(m, 1, UnitKind::City, tile_at(m, 10, 20), 5);
    place(m, 1, UnitKind::City, tile_at(m, 5, 10), 4);
  };
  Match m = pair_of_realms();
  m.realm_rules[1].research = ALL_RESEARCH;
  cities(m);
  EXPECT_EQ(picked(m, 1), (PickUpgrade{.tile = tile_at(m, 5, 10), .pick = PickKind::Exchange}));

  const struct {
    const char* what;
    void (*change)(Match&);
  } none[] = {
      {"no bot picks", [](Match& x) { x.settings.no_bot_picks = true; }},
      {"picks frozen", [](Match& x) { x.bot_flag = 1; }},
      {"every kind fixed", [](Match& x) { x.realm_rules[1].picks.fill(0); }},
      {"too poor", [](Match& x) { x.players[1].gold = 0; }},
  };
  for (const auto& c : none) {
    Match x = pair_of_realms();
    x.realm_rules[1].research = ALL_RESEARCH;
    cities(x);
    c.change(x);
    EXPECT_EQ(picked(x, 1, x.players[1].gold), std::nullopt) << c.what;
  }

  // A Shield realm ranks its silos after its Cities and picks from its own list.
  Match shield = pair_of_realms();
  shield.realm_rules[1].research = ALL_RESEARCH;
  shield.settings.strategy_for = {{"R1", Strategy::Shield}};
  place(shield, 1, UnitKind::MissileSilo, tile_at(shield, 1, 1));
  place(shield, 1, UnitKind::City, tile_at(shield, 50, 50));
  EXPECT_EQ(picked(shield, 1), (PickUpgrade{.tile = tile_at(shield, 50, 50), .pick = PickKind::Shelter}));

  // A due heritage order comes before everything else.
  Match egypt = pair_of_realms();
  egypt.settings.cultures = true;
  set_realm_culture(egypt, 1, Culture::Egypt);
  egypt.realm_rules[1].research = ALL_RESEARCH;
  cities(egypt);
  EXPECT_EQ(picked(egypt, 1), (PickUpgrade{.tile = tile_at(egypt, 10, 20), .pick = PickKind::Pyramid}));
}

TEST(BotPicks, TheFrontDecidesAndTheKindRankBreaksTies) {
  Match m = pair_of_realms();
  m.realm_rules[1].research = ALL_RESEARCH;
  place(m, 1, UnitKind::City, tile_at(m, 5, 5), 5);
  place(m, 1, UnitKind::Airport, tile_at(m, 70, 30));
  // A war on the border: the Airport nearest the front gets its strip first.
  AttackState a;
  a.id = m.next_attack_id++;
  a.attacker = 1;
  a.target = 2;
  a.troops = 500.0;
  a.front.insert(tile_at(m, 80, 30));
  m.attacks.push_back(a);
  EXPECT_EQ(picked(m, 1), (PickUpgrade{.tile = tile_at(m, 70, 30), .pick = PickKind::ForwardStrip}));
}

// Realm 1 plans Aviation first and holds Jet Age: of two or more Airports
// the second by unit id gets the Airlift, whatever the tiles; a lone one gets
// nothing (no front, no nuclear threat).
TEST(BotPicks, TheAirliftGoesToTheSecondAirportByUnitId) {
  for (const bool two : {false, true}) {
    Match m = pair_of_realms();
    m.realm_rules[1].research = ALL_RESEARCH;
    place(m, 1, UnitKind::Airport, tile_at(m, 10, 10));
    if (two) place(m, 1, UnitKind::Airport, tile_at(m, 50, 50));
    const std::optional<PickUpgrade> got = picked(m, 1);
    if (two) {
      EXPECT_EQ(got, (PickUpgrade{.tile = tile_at(m, 50, 50), .pick = PickKind::Airlift}));
    } else {
      EXPECT_EQ(got, std::nullopt);
    }
  }
}

// With eight Exchanges in force on the realm's Cities, its two largest free
// Cities get none; with seven, the larger of them does.
TEST(BotPicks, EightExchangesInForceAreTheMost) {
  for (const u32 held : {7u, 8u}) {
    Match m = pair_of_realms();
    m.realm_rules[1].research = ALL_RESEARCH;
    place(m, 1, UnitKind::City, tile_at(m, 10, 40), 9);
    place(m, 1, UnitKind::City, tile_at(m, 12, 50), 8);
    for (u32 i = 0; i < held; ++i) testing::fit_pick(m, place(m, 1, UnitKind::City, tile_at(m, 2 + 4 * i, 2)), PickKind::Exchange);
    const std::optional<PickUpgrade> got = picked(m, 1);
    if (held == 8) {
      EXPECT_EQ(got, std::nullopt);
    } else {
      EXPECT_EQ(got, (PickUpgrade{.tile = tile_at(m, 10, 40), .pick = PickKind::Exchange}));
    }
  }
}

}  // namespace
}  // namespace wq::sim
