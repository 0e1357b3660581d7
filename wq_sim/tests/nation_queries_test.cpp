// The read-only questions of the nations' turns and of the HUD about the realms
// around a realm: wrongdoers, war and strike targets, silos, aims, post spots,
// prices, contact, postures and the air relations.

#include "wq_sim/bots/nation_queries.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "wq_sim/bots/bots.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/prices.h"
#include "wq_sim/game/realm_queries.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::ally;
using testing::arms_match;
using testing::at;
using testing::attack_record;
using testing::claim_rect;
using testing::grant;
using testing::put_structure;

// Realm 1 (columns 0-9), realm 2 (10-19), realm 3 (20-29), on a 40 × 10 plain.
Match row_of_three() {
  Match m = arms_match(40, 10, 3);
  claim_rect(m, 1, 0, 0, 9, 9);
  claim_rect(m, 2, 10, 0, 19, 9);
  claim_rect(m, 3, 20, 0, 29, 9);
  return m;
}

TEST(NationQueries, RecentWrongdoerWindow) {
  struct Case {
    u32 age;
    bool found;
  };
  for (const Case& c : std::array{Case{30, false}, Case{31, true}, Case{599, true}, Case{600, false}}) {
    Match m = row_of_three();
    m.tick = 1000;
    m.players[1].last_nuked_by = LastAttacker{2, 1000 - c.age};
    EXPECT_EQ(recent_wrongdoer(m, 1).has_value(), c.found) << c.age;
  }
  Match m = row_of_three();
  m.tick = 1000;
  m.players[1].last_nuked_by = LastAttacker{2, 1001};  // ahead of the clock
  EXPECT_FALSE(recent_wrongdoer(m, 1));
  m.players[1].last_nuked_by = LastAttacker{2, 900};
  ally(m, 1, 2);
  EXPECT_FALSE(recent_wrongdoer(m, 1));
}

TEST(NationQueries, WarAndStrikeTargets) {
  Match m = row_of_three();
  // The lowest opponent of its unfinished attacks, whatever their size.
  m.attacks.push_back(attack_record(1, 3, 2, 1e6));
  m.attacks.push_back(attack_record(2, 2, 1, 1.0));
  m.attacks.push_back(attack_record(3, 2, 3, 1.0));
  EXPECT_EQ(war_target(m, 2), 1);
  // Without wars: the biggest hostile land neighbour.
  Match calm = row_of_three();
  claim_rect(calm, 3, 20, 0, 35, 9);
  EXPECT_EQ(war_target(calm, 2), 3);
  // An AirPeace realm spares the realm its air focuses on, even as wrongdoer.
  calm.settings.strategy_for = {{"R2", Strategy::AirPeace}};
  calm.players[2].air_focus = 3;
  calm.tick = 500;
  calm.players[2].last_nuked_by = LastAttacker{3, 400};
  EXPECT_EQ(war_target(calm, 2), 1);
  // The leader is the strike target only from a quarter of a win on.
  Match lead = row_of_three();
  lead.settings.win_percent = 100.0;  // 400 land tiles: a quarter of a win is 100 tiles
  claim_rect(lead, 3, 20, 0, 30, 9);  // 110 tiles
  ASSERT_GE(realm_win_share(lead, 3), 0.25);
  EXPECT_EQ(strike_target(lead, 1), (WarheadTarget{false, 3}));
  lead.settings.win_percent = 1000.0;
  EXPECT_EQ(strike_target(lead, 1), (WarheadTarget{false, 2}));  // the war target: its neighbour
}

// The bot stage's kept border regions give the walk's answer, while the
// alliances that decide whom a realm fears are read afresh in the same stage.
TEST(NationQueries, StageBorderRegionsAnswerAsTheWalk) {
  Match m = row_of_three();
  auto map = std::make_shared<TileMap>(*m.map);
  for (u32 y = 0; y < 10; ++y) {
    for (u32 x = 20; x < 40; ++x) map->land_labels[at(m, x, y)] = 7;  // realm 3's land lies apart
  }
  m.map = map;
  struct Case {
    bool allied_1_2;
    std::array<bool, 3> unwanted;  // for realms 1, 2, 3
  };
  for (const Case& c : {Case{false, {false, false, true}}, Case{true, {true, true, true}}}) {
    Match x = m;
    if (c.allied_1_2) ally(x, 1, 2);
    for (u16 realm = 1; realm <= 3; ++realm) {
      ASSERT_EQ(project_unwanted(x, realm, TechId::Wanderburg), c.unwanted[realm - 1]) << realm;
    }
    {
      const StageBorderRegions regions(x);
      for (u16 realm = 1; realm <= 3; ++realm) {
        EXPECT_EQ(project_unwanted(x, realm, TechId::Wanderburg), c.unwanted[realm - 1]) << realm;
      }
      if (!c.allied_1_2) {
        ally(x, 1, 2);
        EXPECT_TRUE(project_unwanted(x, 1, TechId::Wanderburg));
      }
    }
  }
}

TEST(NationQueries, SilosAimsAndUnwantedProjects) {
  Match m = row_of_three();
  const u32 low = put_structure(m, 1, UnitKind::MissileSilo, at(m, 1, 1), 1);
  const u32 raised = put_structure(m, 1, UnitKind::MissileSilo, at(m, 3, 3), 1, 1);
  const u32 high = put_structure(m, 1, UnitKind::MissileSilo, at(m, 5, 5), 2);
  m.ready_rounds[m.units[low].tile] = 9;
  EXPECT_EQ(mirv_silo(m, 1), m.units[raised].tile);  // equal stores: the lower id
  m.ready_rounds[m.units[high].tile] = 2;
  EXPECT_EQ(mirv_silo(m, 1), m.units[high].tile);
  {
    // The bot stage's list of silos gives the same one, the lower id on ties.
    const StageTallies tallies(m);
    EXPECT_EQ(mirv_silo(m, 1), m.units[high].tile);
    m.ready_rounds[m.units[raised].tile] = 2;
    EXPECT_EQ(mirv_silo(m, 1), m.units[raised].tile);
    m.ready_rounds[m.units[raised].tile] = 0;
  }

  EXPECT_FALSE(project_unwanted(m, 1, TechId::Wanderburg));  // realm 2 shares its region
  EXPECT_TRUE(project_unwanted(m, 1, TechId::WarningShots));  // no Warship
  ally(m, 1, 2);
  ally(m, 1, 3);
  EXPECT_TRUE(project_unwanted(m, 1, TechId::Wanderburg));
  EXPECT_FALSE(project_unwanted(m, 1, TechId::Rocketry));

  // The MIRV keeps clear of the nation's Wanderburg by more than 328 tiles.
  Match wide = arms_match(700, 3, 2);
  claim_rect(wide, 1, 0, 0, 9, 2);
  claim_rect(wide, 2, 10, 0, 699, 2);
  testing::put_wanderburg(wide, 1, at(wide, 0, 1));
  put_structure(wide, 2, UnitKind::City, at(wide, 328, 1));
  const u32 kept = put_structure(wide, 2, UnitKind::City, at(wide, 400, 1));
  const std::optional<u32> aim = nuke_aim_tile(wide, 1, 2);
  ASSERT_TRUE(aim);
  EXPECT_NE(*aim, at(wide, 328, 1));
  (void)kept;
  // The reach is a distance: 328 tiles along the row is within it, 328 along
  // and one across is past it.
  for (const auto& [x, y, clear] : {std::tuple{328u, 1u, false}, std::tuple{328u, 2u, true}, std::tuple{329u, 1u, true}}) {
    Match one = arms_match(700, 3, 2);
    claim_rect(one, 1, 0, 0, 9, 2);
    claim_rect(one, 2, 10, 0, 699, 2);
    testing::put_wanderburg(one, 1, at(one, 0, 1));
    put_structure(one, 2, UnitKind::City, at(one, x, y));
    EXPECT_EQ(nuke_aim_tile(one, 1, 2) == std::optional<u32>(at(one, x, y)), clear) << x << "," << y;
  }
}

TEST(NationQueries, LandLineAndPostSpots) {
  const Match m = row_of_three();
  EXPECT_EQ(land_line(*m.map, at(m, 0, 0), at(m, 2, 1)), (std::vector<u32>{at(m, 1, 0), at(m, 1, 1)}));
  EXPECT_EQ(land_line(*m.map, at(m, 0, 0), at(m, 1, 0)), std::vector<u32>{});
  EXPECT_EQ(land_line(*m.map, at(m, 4, 4), at(m, 4, 4)), std::vector<u32>{});

  // Without a picked post the spot is drawn from the match's stream.
  Match drawn = row_of_three();
  drawn.players[1].culture = Culture::Poland;  // plans Logistics first
  const std::vector<u32> candidates{at(drawn, 2, 2), at(drawn, 5, 5)};
  const MatchRng before = drawn.rng;
  const PostSpot spot = defence_post_spot(drawn, 1, candidates);
  EXPECT_NE(drawn.rng, before);
  EXPECT_NE(std::find(candidates.begin(), candidates.end(), spot.tile), candidates.end());
}

TEST(NationQueries, BombsAndPrices) {
  Match m = row_of_three();
  m.players[2].tiles = 70'000;
  EXPECT_FALSE(hbomb_worth(m, 1, 2, std::nullopt));
  m.players[2].tiles = 70'001;
  EXPECT_FALSE(hbomb_worth(m, 1, 2, std::nullopt));  // no Thermonuclear yet
  grant(m, 1, TechId::Thermonuclear);
  EXPECT_TRUE(hbomb_worth(m, 1, 2, std::nullopt));
  EXPECT_FALSE(hbomb_worth(m, 1, 2, 2));  // the hegemony holder
  EXPECT_FALSE(cheapest_city_or_port_price(m, 1));
  put_structure(m, 1, UnitKind::City, at(m, 2, 2));
  EXPECT_EQ(cheapest_city_or_port_price(m, 1), build_price(m, 1, UnitKind::City));
}

TEST(NationQueries, ContactStrikePointsAndForeignNeighbours) {
  Match m = row_of_three();
  ally(m, 2, 3);
  const std::vector<u32> contact = foreign_contact_tiles(m, 2);
  ASSERT_EQ(contact.size(), 10u);  // realm 1's column 9 only: realm 3 is an ally
  EXPECT_EQ(contact.front(), at(m, 9, 0));
  // The distance to the nearest of them, 0 on one; none for a realm whose
  // only neighbours are an ally and free land.
  EXPECT_DOUBLE_EQ(*contact_distance(m, 2, at(m, 12, 0)), 3.0);
  EXPECT_DOUBLE_EQ(*contact_distance(m, 1, at(m, 0, 0)), 10.0);  // realm 2's column 10
  EXPECT_EQ(contact_distance(m, 2, at(m, 9, 5)), 0.0);
  EXPECT_EQ(contact_distance(m, 3, at(m, 25, 5)), std::nullopt);
  // A far Missile Silo before a near City; with neither, the nearest border tile.
  EXPECT_EQ(strike_point_near(m, 1, 0, 0), at(m, 9, 0));
  put_structure(m, 1, UnitKind::City, at(m, 1, 1));
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 8, 8));
  EXPECT_EQ(strike_point_near(m, 1, 0, 0), at(m, 8, 8));
  // Fewer than 1,500 tiles: no foreign land neighbour, whatever the neighbours.
  const std::vector<LandNeighbour> around = land_neighbours(m, 1);
  EXPECT_FALSE(has_foreign_land_neighbour(m, 1, around));
  m.players[1].tiles = 1500;
  EXPECT_TRUE(has_foreign_land_neighbour(m, 1, around));
  m.players[1].tiles = 1499;
  EXPECT_FALSE(has_foreign_land_neighbour(m, 1, around));
}

TEST(NationQueries, PosturesOfTheRealmsAround) {
  // Realm 2 is the viewer; realm 1 a human, realm 3 a nation.
  Match m = row_of_three();
  m.players[3].kind = RealmKind::Nation;
  m.players[2].troops = 1000.0;
  struct Case {
    f64 troops;
    u32 other_wars;
    bool attacking;
    u8 level;
  };
  for (const Case& c : std::array{Case{2000.0, 0, false, 2}, Case{2000.0, 1, false, 1}, Case{400.0, 0, false, 0},
                                  Case{400.0, 0, true, 3}}) {
    Match h = m;
    h.players[1].troops = c.troops;
    for (u32 i = 0; i < c.other_wars; ++i) h.attacks.push_back(attack_record(10 + i, 1, 0, 5.0));
    if (c.attacking) {
      h.attacks.push_back(attack_record(1, 1, 2, 5.0));
      ally(h, 1, 2);  // an attacker is listed even as an ally
    }
    const std::vector<HumanPosture> p = human_postures(h, 2);
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].realm, 1);
    EXPECT_EQ(p[0].level, c.level) << c.troops << " " << c.other_wars;
  }
  // The nation that picked realm 2 (a tribe, its only neighbour) shows posture
  // 2 even with a negative margin.
  Match n = m;
  claim_rect(n, 3, 20, 0, 39, 9);
  n.players[3].troops = realm_troop_cap(n, 3);
  n.players[2].kind = RealmKind::Tribe;
  n.players[2].troops = 1e9;
  n.settings.win_percent = 1000.0;
  const std::vector<BotPosture> bots = bot_postures(n, 2);
  ASSERT_EQ(bots.size(), 1u);
  EXPECT_EQ(bots[0].realm, 3);
  EXPECT_EQ(bots[0].posture, 2);
  EXPECT_TRUE(bots[0].has_score);
  EXPECT_LT(bots[0].margin, 0.0);
  EXPECT_GT(bots[0].next_turn, 0u);
  EXPECT_TRUE(nation_turn_due(n, 3, 91));  // (91 + 9) mod 100 = 0
  EXPECT_FALSE(nation_turn_due(n, 3, 81));
  EXPECT_FALSE(nation_turn_due(n, 2, 94));  // a tribe
}

TEST(RealmRelations, StrangersAirFoesAndPeacePartners) {
  Match m = row_of_three();
  EXPECT_TRUE(peaceful_stranger(m, 1, m.players[2]));
  m.attacks.push_back(attack_record(1, 2, 1, 5.0));
  EXPECT_FALSE(peaceful_stranger(m, 1, m.players[2]));
  EXPECT_FALSE(peaceful_stranger(m, 1, m.players[1]));
  EXPECT_TRUE(air_foe(m, 0, 7, 7));
  EXPECT_FALSE(air_foe(m, 0, 7, 5));
  EXPECT_TRUE(air_foe(m, 1, 2, 2));
  ally(m, 1, 3);
  EXPECT_FALSE(air_foe(m, 1, 3, 3));
  EXPECT_EQ(alliance_askers(m, 1), std::set<u16>{});
  m.diplomacy->alliance_requests.push_back({.tick = 1, .asking = 2, .asked = 1});
  m.diplomacy->alliance_requests.push_back({.tick = 2, .asking = 2, .asked = 1});
  EXPECT_EQ(alliance_askers(m, 1), std::set<u16>{2});
  EXPECT_EQ(air_front_tiles(m, 2, 3).size(), 10u);
  EXPECT_TRUE(air_front_tiles(m, 1, 3).empty());

  // An AirPeace realm's partner is the stranger whose finished Airport is nearest its own.
  Match p = row_of_three();
  EXPECT_FALSE(air_peace_target(p, 2));
  p.settings.strategy_for = {{"R2", Strategy::AirPeace}};
  EXPECT_FALSE(air_peace_target(p, 2));  // no Airport
  put_structure(p, 2, UnitKind::Airport, at(p, 15, 5));
  put_structure(p, 1, UnitKind::Airport, at(p, 2, 5));
  put_structure(p, 3, UnitKind::Airport, at(p, 25, 5));
  EXPECT_EQ(air_peace_target(p, 2), 3);
  EXPECT_TRUE(air_peace_spares(p, 2, 3));
}

TEST(RealmRelations, TheFightersOfAHoldersHangarsAndLiveWings) {
  Match m = row_of_three();
  const u32 own = at(m, 2, 2), theirs = at(m, 12, 2);
  put_structure(m, 1, UnitKind::Airport, own);
  put_structure(m, 2, UnitKind::Airport, theirs);
  m.air->airport_hangars[own].stock = 20;
  m.air->airport_hangars[theirs].stock = 7;
  m.air->airport_hangars[at(m, 5, 5)].stock = 99;  // no airport stands there
  EXPECT_EQ(realm_fighter_count(m, 1), 20u);
  const auto add_wing = [&](u16 owner, u32 planes) {
    UnitData::Fighter f;
    f.home = own;
    f.planes = planes;
    return testing::put_unit(m, owner, UnitKind::Fighter, own, f);
  };
  add_wing(1, 5);
  const u32 lost = add_wing(1, 40);
  add_wing(2, 3);  // another realm's, homed at the realm's airport
  m.units[lost].alive = false;
  EXPECT_EQ(realm_fighter_count(m, 1), 25u);
  EXPECT_EQ(realm_fighter_count(m, 2), 10u);
  // The hangar of an airport that changed hands counts for its new holder.
  tile_owner_change(m, theirs, 1);
  EXPECT_EQ(realm_fighter_count(m, 1), 32u);
  EXPECT_EQ(realm_fighter_count(m, 3), 0u);
}

}  // namespace
}  // namespace wq::sim
