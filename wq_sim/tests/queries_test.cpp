#include "wq_sim/game/queries.h"

#include <gtest/gtest.h>

#include <array>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::attack_record;
using testing::drawn_match;
using testing::tile_at;

Match open_match(u32 w, u32 h, u16 realms) {
  std::vector<std::string> rows(h, std::string(w, '-'));
  return drawn_match(std::vector<std::string_view>(rows.begin(), rows.end()), realms);
}

u32 queries_place(Match& m, UnitKind kind, u16 owner, u32 tile, UnitData data = UnitData::Structure{}) {
  Unit u;
  u.kind = kind;
  u.owner = owner;
  u.tile = tile;
  u.index = static_cast<u32>(m.units.size());
  u.data = std::move(data);
  m.units.push_back(u);
  m.tile_unit[tile] = u.index + 1;
  return u.index;
}

TEST(AttackQueries, TroopsAtARealmAndTheStrongestAttack) {
  Match m = open_match(4, 1, 4);
  m.diplomacy->alliances.push_back(Alliance{.a = 2, .b = 1});
  m.attacks.push_back(attack_record(1, 2, 1, 10.0));  // an ally's attack counts
  m.attacks.push_back(attack_record(2, 3, 1, 5.0));
  m.attacks.push_back(attack_record(3, 4, 1, 100.0));
  m.attacks.back().finished = true;
  m.attacks.push_back(attack_record(4, 4, 1, 100.0));
  testing::call_off(m.attacks.back());
  EXPECT_DOUBLE_EQ(troops_at_realm(m, 1), 15.0);

  m.attacks.push_back(attack_record(9, 1, 3, 40.0));
  m.attacks.push_back(attack_record(6, 1, 2, 40.0));
  m.attacks.push_back(attack_record(5, 1, 0, 90.0));  // a claim of free land
  const AttackState* strongest = strongest_attack_of(m, 1);
  ASSERT_NE(strongest, nullptr);
  EXPECT_EQ(strongest->id, 6u);
  EXPECT_EQ(strongest_attack_of(m, 4), nullptr);  // finished or called off
}

TEST(NearBuildings, StrictDistancesAndFinishedPosts) {
  Match m = open_match(40, 10, 2);
  queries_place(m, UnitKind::City, 1, tile_at(m, 30, 0));
  EXPECT_FALSE(city_near_fortress(m, 1, tile_at(m, 0, 0)));  // exactly 30
  EXPECT_TRUE(city_near_fortress(m, 1, tile_at(m, 1, 7)));   // 29.83
  EXPECT_FALSE(city_near_fortress(m, 2, tile_at(m, 30, 0)));
  EXPECT_TRUE(city_near_fortress(m, 1, tile_at(m, 30, 0)));  // on the tile

  const u32 post = queries_place(m, UnitKind::DefensePost, 2, tile_at(m, 0, 0), unit_data::Structure{.pending = 1});
  EXPECT_TRUE(post_within_18(m, 2, tile_at(m, 17, 0)));
  EXPECT_FALSE(post_within_18(m, 2, tile_at(m, 18, 0)));
  EXPECT_TRUE(post_within(m, 2, tile_at(m, 4, 0), 5.0));
  EXPECT_FALSE(post_within(m, 2, tile_at(m, 5, 0), 5.0));

  const AttackState a = attack_record(1, 1, 2, 10.0, {tile_at(m, 5, 0)});
  EXPECT_FALSE(front_post_cover(m, a, 5.0));  // still being built
  m.units[post].data.get_if<UnitData::Structure>()->pending = 0;
  EXPECT_TRUE(front_post_cover(m, a, 5.0));
  EXPECT_FALSE(front_post_cover(m, a, 4.9));
}

TEST(RealmsWithLand, FiltersByModeAndStanding) {
  Match m = drawn_match({"1122334455"}, 5);
  m.players[2].kind = RealmKind::Tribe;
  m.players[3].withdrawn = true;
  m.players[4].outsider = true;
  m.players[5].seated = false;
  EXPECT_EQ(realms_with_land(m, 2), (std::vector<u16>{1, 2}));
  EXPECT_EQ(realms_with_land(m, 3), (std::vector<u16>{}));
  m.settings.mode = Mode::Doomsday;
  EXPECT_EQ(realms_with_land(m, 2), (std::vector<u16>{1}));
}

TEST(NearestSetTile, SmallerYThenSmallerXOnTies) {
  Match m = open_match(5, 5, 1);
  const TileSet tiles{tile_at(m, 2, 3), tile_at(m, 3, 2), tile_at(m, 1, 2)};
  EXPECT_EQ(nearest_set_tile(m, tiles, 2, 2), tile_at(m, 1, 2));
  EXPECT_EQ(nearest_set_tile(m, tiles, 2, 4), tile_at(m, 2, 3));
  EXPECT_EQ(nearest_set_tile(m, TileSet{}, 2, 4), std::nullopt);
}

TEST(RaidSite, NearestStructureWithALaunchTileInReach) {
  Match m = open_match(200, 3, 2);
  queries_place(m, UnitKind::City, 2, tile_at(m, 10, 1));
  queries_place(m, UnitKind::Stronghold, 2, tile_at(m, 5, 1), unit_data::Stronghold{.keep = KeepKind::Pass});
  queries_place(m, UnitKind::Factory, 2, tile_at(m, 30, 1));  // too far from the set
  queries_place(m, UnitKind::Warship, 2, tile_at(m, 6, 1), unit_data::Warship{});
  const std::set<u32> near{tile_at(m, 8, 0)};
  const std::array<u32, 2> launch{tile_at(m, 170, 1), tile_at(m, 150, 1)};
  const auto site = raid_site(m, 2, near, launch, 0.0, 1.5);
  ASSERT_TRUE(site.has_value());
  EXPECT_EQ(site->structure, tile_at(m, 10, 1));
  EXPECT_EQ(site->launch, tile_at(m, 150, 1));
  EXPECT_DOUBLE_EQ(site->distance_sq, 110.25);

  const std::array<u32, 1> far{tile_at(m, 170, 1)};  // 160 away: no launch tile
  EXPECT_EQ(raid_site(m, 2, near, far, 0.0, 1.5), std::nullopt);
}

TEST(AirHostile, WarEmbargoAndAirFocus) {
  Match m = open_match(2, 1, 4);
  EXPECT_FALSE(air_hostile(m, 1, 2));
  m.diplomacy->blocked_pairs[{2, 1}] = 50;
  EXPECT_TRUE(air_hostile(m, 1, 2));
  m.attacks.push_back(attack_record(1, 3, 1, 10.0));
  testing::call_off(m.attacks.back());  // ending still counts
  EXPECT_TRUE(air_hostile(m, 1, 3));
  m.players[4].air_focus = 1;
  EXPECT_TRUE(air_hostile(m, 1, 4));
  EXPECT_TRUE(air_hostile(m, 4, 1));
  m.players[1].alive = false;
  EXPECT_FALSE(air_hostile(m, 1, 4));
  m.players[1].alive = true;
  m.settings.part3_off.air_hostile = true;  // the focus no longer counts; war still does
  EXPECT_FALSE(air_hostile(m, 1, 4));
  EXPECT_TRUE(air_hostile(m, 1, 3));
}

}  // namespace
}  // namespace wq::sim
