#include "wq_sim/game/conquest.h"

#include <gtest/gtest.h>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

// A match over an all-land grid with `realms` seated players (none alive, no
// tiles) and the per-tile arrays sized.
Match land_match(u32 w, u32 h, u16 realms) {
  Match m = testing::hand_built_match(w, h, realms);
  std::vector<u8> bytes(usize{w} * h, LAND_BIT | 2);
  m.map = std::make_shared<const TileMap>(*build_tile_map("land", w, h, std::move(bytes), {}));
  for (usize id = 1; id < m.players.size(); ++id) m.players[id].alive = false;
  return m;
}

u32 conquest_at(const Match& m, u32 x, u32 y) { return y * m.map->width + x; }

std::vector<u32> border_of(const Match& m, u16 realm) {
  const std::span<const u32> tiles = border_tiles(m, realm);
  return {tiles.begin(), tiles.end()};
}

TEST(TileOwnerChange, CountsBordersRowsAndTheFlowLog) {
  Match m = land_match(10, 10, 2);
  m.flow_log_on = true;
  m.tick = 5;
  tile_owner_change(m, conquest_at(m, 0, 9), 1);
  EXPECT_EQ(m.players[1].tiles, 1u);
  EXPECT_EQ(border_of(m, 1), (std::vector<u32>{conquest_at(m, 0, 9)}));
  EXPECT_EQ(m.tile_owned_at[conquest_at(m, 0, 9)], 5u);
  EXPECT_TRUE(m.dirty_any);
  EXPECT_EQ(m.dirty_row_min, 9u);
  ASSERT_EQ(m.flow_log.size(), 1u);
  EXPECT_EQ(m.flow_log[0].kind, 1);
  EXPECT_EQ(m.flow_log[0].b, 1);

  // The same owner again: nothing at all.
  m.tick = 9;
  tile_owner_change(m, conquest_at(m, 0, 9), 1);
  EXPECT_EQ(m.flow_log.size(), 1u);
  EXPECT_EQ(m.tile_owned_at[conquest_at(m, 0, 9)], 5u);

  // A 3 × 3 block: its middle is no border tile.
  for (u32 y = 3; y < 6; ++y) {
    for (u32 x = 3; x < 6; ++x) tile_owner_change(m, conquest_at(m, x, y), 1);
  }
  EXPECT_FALSE(on_border(m, 1, conquest_at(m, 4, 4)));
  EXPECT_TRUE(on_border(m, 1, conquest_at(m, 3, 4)));
  tile_owner_change(m, conquest_at(m, 4, 4), 2);
  EXPECT_TRUE(on_border(m, 1, conquest_at(m, 4, 3)));
  EXPECT_EQ(border_of(m, 2), (std::vector<u32>{conquest_at(m, 4, 4)}));
  EXPECT_EQ(m.dirty_row_min, 3u);
  EXPECT_EQ(m.dirty_row_max, 9u);

  // A realm with no tiles stays at 0.
  m.players[2].tiles = 0;
  tile_owner_change(m, conquest_at(m, 4, 4), 0);
  EXPECT_EQ(m.players[2].tiles, 0u);
}

TEST(TileOwnerChange, ClosedWildAndFlagTiles) {
  Match m = land_match(10, 10, 2);
  m.closed_on = 1;
  m.closed_mask[conquest_at(m, 1, 1)] = 1;
  m.tile_owner[conquest_at(m, 1, 1)] = 2;
  tile_owner_change(m, conquest_at(m, 1, 1), 1);
  EXPECT_EQ(m.tile_owner[conquest_at(m, 1, 1)], 2);
  tile_owner_change(m, conquest_at(m, 1, 1), 0);
  EXPECT_EQ(m.tile_owner[conquest_at(m, 1, 1)], 0);

  m.scenario_state = ScenarioState{};
  m.scenario_state->wild = {WildCircle{7, 7, 1}};
  tile_owner_change(m, conquest_at(m, 8, 7), 1);
  EXPECT_EQ(m.tile_owner[conquest_at(m, 8, 7)], 0);
  tile_owner_change(m, conquest_at(m, 8, 8), 1);
  EXPECT_EQ(m.tile_owner[conquest_at(m, 8, 8)], 1);

  m.flag = FlagState{.tile = conquest_at(m, 5, 5)};
  tile_owner_change(m, conquest_at(m, 5, 5), 1);
  tile_owner_change(m, conquest_at(m, 5, 5), 0);
  EXPECT_EQ(m.tile_owner[conquest_at(m, 5, 5)], 1);
  tile_owner_change(m, conquest_at(m, 5, 5), 2);
  EXPECT_EQ(m.tile_owner[conquest_at(m, 5, 5)], 2);
}

TEST(TileOwnerChange, BuildingsAreCapturedDestroyedOrFelled) {
  Match m = land_match(10, 10, 2);
  m.tick = 40;
  const auto place = [&](UnitKind kind, u32 tile, UnitData data) {
    Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.kind = kind;
    u.tile = tile;
    u.owner = 1;
    u.data = std::move(data);
    m.units.push_back(u);
    m.tile_unit[tile] = u.index + 1;
    m.tile_owner[tile] = 1;
    m.players[1].tiles += 1;
  };
  place(UnitKind::City, conquest_at(m, 1, 1), UnitData::Structure{});
  place(UnitKind::MissileSilo, conquest_at(m, 2, 1), UnitData::Structure{});
  place(UnitKind::Port, conquest_at(m, 3, 1), UnitData::Structure{});
  place(UnitKind::Stronghold, conquest_at(m, 4, 1), UnitData::Stronghold{.keep = KeepKind::Pass, .siege = 30, .told = 2});
  place(UnitKind::Stronghold, conquest_at(m, 5, 1), UnitData::Stronghold{.keep = KeepKind::Gotthard});
  place(UnitKind::DefensePost, conquest_at(m, 6, 1), UnitData::Structure{});
  m.air->airheads.push_back(Airhead{.owner = 1, .victim = 2, .tile = conquest_at(m, 6, 1), .post = 5});

  tile_owner_change(m, conquest_at(m, 1, 1), 2);
  EXPECT_EQ(m.units[0].owner, 2);
  EXPECT_EQ(m.units[0].data.get_if<UnitData::Structure>()->cooldown_until, 130u);
  EXPECT_EQ(m.events.back(), Event(events::UnitCaptured{.kind = UnitKind::City, .from = 1, .to = 2, .tile = conquest_at(m, 1, 1)}));
  tile_owner_change(m, conquest_at(m, 2, 1), 2);
  EXPECT_EQ(m.changed_silos, (std::vector<u32>{1}));
  tile_owner_change(m, conquest_at(m, 3, 1), 0);
  EXPECT_FALSE(m.units[2].alive);
  EXPECT_EQ(m.tile_unit[conquest_at(m, 3, 1)], 0u);
  EXPECT_EQ(m.events.back(), Event(events::UnitDestroyed{.owner = 1, .kind = UnitKind::Port, .tile = conquest_at(m, 3, 1)}));
  tile_owner_change(m, conquest_at(m, 4, 1), 2);
  EXPECT_EQ(m.units[3].owner, 2);
  EXPECT_EQ(m.units[3].data.get_if<UnitData::Stronghold>()->siege, 0u);
  EXPECT_EQ(m.events.back(), Event(events::PassTaken{.keep = conquest_at(m, 4, 1), .from = 1, .to = 2}));
  tile_owner_change(m, conquest_at(m, 5, 1), 2);
  EXPECT_FALSE(m.units[4].alive);
  EXPECT_TRUE(m.events.back().is<events::StrongholdFell>());
  tile_owner_change(m, conquest_at(m, 6, 1), 2);
  EXPECT_TRUE(m.air->airheads.empty());
  EXPECT_EQ(m.events.back(), Event(events::UnitDestroyed{.owner = 1, .kind = UnitKind::DefensePost, .tile = conquest_at(m, 6, 1)}));
}

TEST(AttackBetween, UnfinishedAttacksBetweenTwoRealms) {
  Match m = land_match(4, 4, 3);
  m.attacks.push_back(AttackState{.attacker = 1, .target = 2});
  m.attacks.push_back(AttackState{.attacker = 3, .target = 1, .finished = true});
  EXPECT_TRUE(attack_between(m, 1, 2));
  EXPECT_TRUE(attack_between(m, 2, 1));
  EXPECT_FALSE(attack_between(m, 1, 3));
  EXPECT_FALSE(attack_between(m, 1, 1));
  EXPECT_FALSE(attack_between(m, 0, 2));
}

TEST(StandingsRealmView, OrderAndWhoIsLeftOut) {
  Match m = land_match(4, 4, 5);
  const u32 tiles[] = {0, 3, 7, 3, 1, 9};
  for (u16 id = 1; id <= 5; ++id) {
    m.players[id].alive = true;
    m.players[id].tiles = tiles[id];
  }
  m.players[5].outsider = true;
  m.players[4].surrendered_at = 3;
  EXPECT_EQ(standings_realm_view(m), (std::vector<u16>{2, 1, 3}));
  // A realm whose line of Leaders has ended leaves the standings.
  m.leaders.push_back(LeaderRecord{.realm = 2, .flag_b = true});
  EXPECT_EQ(standings_realm_view(m), (std::vector<u16>{1, 3}));
}

TEST(FreeRegionNear, FreeLandWithinSixTilesInVisitOrder) {
  Match m = land_match(20, 20, 1);
  const u32 centre = conquest_at(m, 10, 10);
  const std::vector<u32> open = free_region_near(m, centre);
  EXPECT_EQ(open.size(), 113u);  // the disc of radius 6, rim included
  ASSERT_GE(open.size(), 5u);
  // The tile first, then its neighbours left, right, up, down.
  EXPECT_EQ(std::vector<u32>(open.begin(), open.begin() + 5),
            (std::vector<u32>{centre, conquest_at(m, 9, 10), conquest_at(m, 11, 10), conquest_at(m, 10, 9),
                              conquest_at(m, 10, 11)}));
  for (u32 t : open) EXPECT_LE(tile_distance(*m.map, centre, t), 6.0);
  // At a corner the disc is clipped to its quarter: no wrap across the rows.
  EXPECT_EQ(free_region_near(m, conquest_at(m, 0, 0)).size(), 35u);

  struct Case {
    const char* what;
    void (*change)(Match&);
    usize size;  // of the walk from the centre
  };
  const Case cases[] = {
      {"an owned tile is left out", [](Match& x) { x.tile_owner[conquest_at(x, 11, 10)] = 1; }, 112},
      {"a closed tile is left out",
       [](Match& x) {
         x.closed_on = 1;
         x.closed_mask[conquest_at(x, 9, 10)] = 1;
       },
       112},
      {"a tile of a wild circle is left out",
       [](Match& x) {
         x.scenario_state = ScenarioState{};
         x.scenario_state->wild = {WildCircle{10, 14, 0}};
       },
       112},
      {"free land behind a wall is not reached",
       [](Match& x) {
         for (u32 y = 0; y < 20; ++y) x.tile_owner[conquest_at(x, 12, y)] = 1;
       },
       74},  // the disc's columns 4 to 11
      {"the tile itself owned", [](Match& x) { x.tile_owner[conquest_at(x, 10, 10)] = 1; }, 0},
      {"the tile itself closed",
       [](Match& x) {
         x.closed_on = 1;
         x.closed_mask[conquest_at(x, 10, 10)] = 1;
       },
       0},
      {"the tile itself in a wild circle",
       [](Match& x) {
         x.scenario_state = ScenarioState{};
         x.scenario_state->wild = {WildCircle{10, 10, 0}};
       },
       0},
  };
  for (const Case& c : cases) {
    Match x = land_match(20, 20, 1);
    c.change(x);
    const std::vector<u32> region = free_region_near(x, centre);
    EXPECT_EQ(region.size(), c.size) << c.what;
    for (u32 t : region) {
      EXPECT_EQ(x.tile_owner[t], 0) << c.what;
      EXPECT_FALSE(tile_closed(x, t) || in_closed_circle(x, t)) << c.what;
    }
  }
  EXPECT_TRUE(free_region_near(m, 20 * 20).empty()) << "off the map";
}

TEST(HostileFortressNear, ActiveWanderburgsOfHostileRealms) {
  Match m = land_match(80, 10, 3);
  Unit u;
  u.kind = UnitKind::Fortress;
  u.owner = 2;
  u.tile = conquest_at(m, 60, 0);
  u.data = UnitData::Fortress{};
  m.units.push_back(u);
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 0)), std::nullopt);  // no quarrel
  m.diplomacy->blocked_pairs[{2, 1}] = 0;
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 0)), conquest_at(m, 60, 0));  // 60 tiles: near enough
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 1)), std::nullopt);
  m.units[0].data.get_if<UnitData::Fortress>()->stunned_until = 5;
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 0)), std::nullopt);
  m.tick = 5;
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 0)), conquest_at(m, 60, 0));
  m.diplomacy->alliances.push_back(Alliance{.a = 2, .b = 1});
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 0)), std::nullopt);
  m.diplomacy->alliances.clear();
  m.diplomacy->blocked_pairs.clear();
  m.attacks.push_back(AttackState{.attacker = 1, .target = 2});
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 0)), conquest_at(m, 60, 0));
  for (u16 id : {1, 2}) {
    m.players[id].in_team = true;
    m.players[id].team = 1;
  }
  EXPECT_EQ(hostile_fortress_near(m, 1, conquest_at(m, 0, 0)), std::nullopt);
}

TEST(MatchLookups, TallySharesAndFoundLand) {
  const RealmTally tally[] = {{3.0, 1}, {1.0, 2}, {0.0, 4}};
  const struct {
    std::span<const RealmTally> list;
    u16 realm;
    f64 share;
  } shares[] = {
      {tally, 1, 0.75},
      {tally, 2, 0.25},
      {tally, 4, 0.0},
      {tally, 3, 0.0},                                 // no entry
      {std::span<const RealmTally>(tally + 2, 1), 4, 0.0},  // a sum of 0 divides nothing
      {{}, 1, 0.0},
  };
  for (const auto& c : shares) EXPECT_EQ(realm_tally_share(c.list, c.realm), c.share) << "realm " << c.realm;

  Match m = land_match(4, 4, 1);
  std::vector<u8> bytes(16, LAND_BIT | 2);
  bytes[5] = 0;  // water
  m.map = std::make_shared<const TileMap>(*build_tile_map("coast", 4, 4, std::move(bytes), {}));
  EXPECT_TRUE(found_is_land(m, true, 4));
  EXPECT_FALSE(found_is_land(m, true, 5));
  EXPECT_FALSE(found_is_land(m, false, 4));
  EXPECT_FALSE(found_is_land(m, true, 16));  // off the map
}

TEST(ClosedLandRefusal, Texts) {
  Match m = land_match(10, 10, 1);
  EXPECT_EQ(closed_land_refusal(m, 3), std::nullopt);
  m.closed_on = 1;
  m.closed_mask[3] = 2;
  m.closed_mask[4] = 1;
  m.closed_mask[5] = 1;
  EXPECT_EQ(closed_land_refusal(m, 3), "under snow");
  EXPECT_EQ(closed_land_refusal(m, 4), "under snow");
  m.settings.mode = Mode::Neighbours;
  m.closed_mountains = {5};
  EXPECT_EQ(closed_land_refusal(m, 4), "the neighbours' land");
  EXPECT_EQ(closed_land_refusal(m, 5), "closed mountains");
  m.scenario_state = ScenarioState{};
  m.scenario_state->wild = {WildCircle{8, 8, 1}};
  EXPECT_EQ(closed_land_refusal(m, conquest_at(m, 8, 7)), "nobody may take that land");
  EXPECT_EQ(closed_land_refusal(m, conquest_at(m, 6, 7)), std::nullopt);
}

TEST(ClaimStart, DiscOverLandWithinFourTiles) {
  Match m = land_match(20, 20, 1);
  claim_start(m, 1, conquest_at(m, 10, 10));
  EXPECT_EQ(m.tile_owner[conquest_at(m, 14, 10)], 1);  // 4 tiles in a line
  EXPECT_EQ(m.tile_owner[conquest_at(m, 13, 13)], 0);  // (3, 3) is about 4.24 away
  EXPECT_EQ(m.tile_owner[conquest_at(m, 13, 12)], 1);
  EXPECT_EQ(m.players[1].tiles, 49u);
  EXPECT_TRUE(m.players[1].alive);
  EXPECT_EQ(m.players[1].troops, 20'000.0);
  EXPECT_EQ(m.players[1].workers, 5'000.0);
}

TEST(ClaimStart, ALakeSplitsTheDiscOnlyWhereTheFloodCannotGoRound) {
  Match m = land_match(20, 20, 1);
  std::vector<u8> bytes(400, LAND_BIT | 2);
  for (u32 y = 0; y < 20; ++y) bytes[y * 20 + 12] = OCEAN_BIT;  // a channel at x = 12
  m.map = std::make_shared<const TileMap>(*build_tile_map("channel", 20, 20, std::move(bytes), {}));
  claim_start(m, 1, conquest_at(m, 10, 10));
  EXPECT_EQ(m.tile_owner[conquest_at(m, 13, 10)], 0);
  EXPECT_EQ(m.tile_owner[conquest_at(m, 11, 10)], 1);
}

TEST(ClaimStart, RelocatesOutOfClosedLandByteOne) {
  Match m = land_match(30, 30, 2);
  m.closed_on = 1;
  for (u32 x = 8; x <= 12; ++x) {
    for (u32 y = 8; y <= 12; ++y) m.closed_mask[conquest_at(m, x, y)] = 1;
  }
  m.closed_mask[conquest_at(m, 20, 20)] = 2;
  m.players[1].start = conquest_at(m, 10, 10);
  claim_start(m, 1, conquest_at(m, 10, 10));
  // Four free tiles at distance 3; the lowest index wins.
  EXPECT_EQ(m.players[1].start, conquest_at(m, 10, 7));
  EXPECT_EQ(m.tile_owner[conquest_at(m, 10, 7)], 1);

  // Byte 2 does not relocate; the closed start claims nothing but still spawns.
  m.players[2].start = conquest_at(m, 20, 20);
  claim_start(m, 2, conquest_at(m, 20, 20));
  EXPECT_EQ(m.players[2].start, conquest_at(m, 20, 20));
  EXPECT_EQ(m.players[2].tiles, 0u);
  EXPECT_TRUE(m.players[2].alive);
}

TEST(SpawnRealm, OpeningPeopleByKindAndDifficulty) {
  EXPECT_EQ(opening_people(RealmKind::Player, Difficulty::Easy), 25'000.0);
  EXPECT_EQ(opening_people(RealmKind::Tribe, Difficulty::Hard), 10'000.0);
  const f64 nations[] = {12'500.0, 18'750.0, 25'000.0, 31'250.0};
  for (u8 d = 0; d < 4; ++d) EXPECT_EQ(opening_people(RealmKind::Nation, static_cast<Difficulty>(d)), nations[d]);
  Match m = land_match(4, 4, 1);
  m.players[1].kind = RealmKind::Nation;
  m.players[1].troop_ratio = 0.5;
  m.players[1].gold = 99.0;
  m.settings.difficulty = Difficulty::Hard;
  m.tick = 12;
  EXPECT_EQ(spawn_realm(m, 1), 12'500.0);
  EXPECT_EQ(m.players[1].troops, 12'500.0);
  EXPECT_EQ(m.players[1].gold, 0.0);
  EXPECT_EQ(m.players[1].entered_at, 12u);
}

TEST(NearestLandTile, ItselfOrTheNearestInTheSquare) {
  std::vector<u8> bytes(100, OCEAN_BIT);
  bytes[2 * 10 + 8] = LAND_BIT;  // (8, 2): distance 3 from (5, 2)
  bytes[5 * 10 + 5] = LAND_BIT;  // (5, 5): distance 3 from (5, 2), found first? no: row 5 comes later
  bytes[0 * 10 + 9] = LAND_BIT;
  const TileMap map = *build_tile_map("dots", 10, 10, std::move(bytes), {});
  EXPECT_EQ(nearest_land_tile(map, 55, 3), 55u);
  EXPECT_EQ(nearest_land_tile(map, 25, 3), 28u);  // the first found on an equal distance
  EXPECT_EQ(nearest_land_tile(map, 25, 2), std::nullopt);
}

TEST(ConquerRealm, GoldTilesAndElimination) {
  Match m = land_match(6, 6, 4);
  for (u16 id = 1; id <= 4; ++id) {
    m.players[id].alive = true;
    m.players[id].gold = 1000.0;
  }
  m.players[2].kind = RealmKind::Tribe;
  m.players[3].kind = RealmKind::Nation;
  m.players[4].outsider = true;
  tile_owner_change(m, 7, 2);
  tile_owner_change(m, 20, 2);
  conquer_realm(m, 2, 1);
  EXPECT_EQ(m.players[1].gold, 2000.0);  // all of a tribe's gold
  EXPECT_EQ(m.players[1].tiles, 2u);
  EXPECT_EQ(m.players[2].conquered_by, 1);
  EXPECT_FALSE(m.players[2].seated);
  conquer_realm(m, 3, 1);
  EXPECT_EQ(m.players[1].gold, 2500.0);  // half of a nation's
  EXPECT_EQ(m.players[3].gold, 0.0);
  conquer_realm(m, 4, 1);
  EXPECT_EQ(m.players[1].gold, 2500.0);  // nothing from an outsider
  EXPECT_EQ(m.players[4].gold, 0.0);
  const Event conquered(events::PlayerConquered{.victim = 3, .by = 1, .gold = 500.0});
  EXPECT_NE(std::find(m.events.begin(), m.events.end(), conquered), m.events.end());
  // Not seated any more: nothing happens a second time.
  const usize events_before = m.events.size();
  conquer_realm(m, 2, 1);
  EXPECT_EQ(m.events.size(), events_before);
}

// The fallen realm's tiles pass in ascending order, every piece of its land:
// one enclosed by the conqueror, one apart, one in a corner; and a realm that
// holds the whole map, whose border is empty.
TEST(ConquerRealm, EveryPieceInTileOrder) {
  Match m = land_match(9, 7, 3);
  for (u32 y = 1; y < 6; ++y) {
    for (u32 x = 1; x < 6; ++x) tile_owner_change(m, conquest_at(m, x, y), 1);
  }
  for (u32 t : {conquest_at(m, 3, 3), conquest_at(m, 7, 2), conquest_at(m, 7, 3), conquest_at(m, 8, 3), conquest_at(m, 0, 0), conquest_at(m, 8, 6)}) {
    tile_owner_change(m, t, 2);
  }
  m.flow_log_on = true;
  conquer_realm(m, 2, 1);
  std::vector<u32> moved;
  for (const FlowRecord& r : m.flow_log) {
    if (r.kind == 1) moved.push_back(r.words[1]);  // owner changes
  }
  EXPECT_EQ(moved, (std::vector<u32>{conquest_at(m, 0, 0), conquest_at(m, 7, 2), conquest_at(m, 3, 3), conquest_at(m, 7, 3), conquest_at(m, 8, 3), conquest_at(m, 8, 6)}));
  EXPECT_EQ(m.players[1].tiles, 30u);
  EXPECT_EQ(m.players[2].tiles, 0u);
  EXPECT_TRUE(border_of(m, 2).empty());

  Match whole = land_match(3, 2, 2);
  for (u32 t = 0; t < 6; ++t) tile_owner_change(whole, t, 2);
  ASSERT_TRUE(border_of(whole, 2).empty());
  conquer_realm(whole, 2, 1);
  EXPECT_EQ(whole.players[1].tiles, 6u);
  EXPECT_EQ(std::count(whole.tile_owner.begin(), whole.tile_owner.end(), u16{1}), 6);
}

TEST(ConquerRealm, TheFlagHolderCannotBeConquered) {
  Match m = land_match(6, 6, 2);
  tile_owner_change(m, 8, 2);
  m.flag = FlagState{.tile = 8};
  conquer_realm(m, 2, 1);
  EXPECT_TRUE(m.players[2].seated);
  EXPECT_EQ(m.tile_owner[8], 2);
}

TEST(EliminateRealm, UnitsAlliancesAndEvents) {
  Match m = land_match(6, 6, 3);
  const auto add = [&](UnitKind kind, UnitData data) {
    Unit u;
    u.index = static_cast<u32>(m.units.size());
    u.kind = kind;
    u.owner = 2;
    u.tile = u.index;
    u.data = std::move(data);
    m.units.push_back(u);
    if (kind == UnitKind::City || kind == UnitKind::Stronghold) m.tile_unit[u.tile] = u.index + 1;
  };
  add(UnitKind::Nuke, UnitData::Nuke{});
  add(UnitKind::Stronghold, UnitData::Stronghold{.keep = KeepKind::Pass});
  add(UnitKind::City, UnitData::Structure{});
  add(UnitKind::Fortress, UnitData::Fortress{});
  add(UnitKind::Stronghold, UnitData::Stronghold{.keep = KeepKind::Bunker});
  m.diplomacy->alliances = {Alliance{.a = 1, .b = 2}, Alliance{.a = 1, .b = 3}};
  m.diplomacy->alliance_requests = {AllianceRequest{.asking = 3, .asked = 2}};
  m.attacks = {AttackState{.attacker = 2, .target = 1}, AttackState{.attacker = 1, .target = 2}};
  m.players[2].troops = 50.0;
  eliminate_realm(m, 2);
  EXPECT_TRUE(m.units[0].alive);  // an eliminated realm's nuke still lands
  EXPECT_TRUE(m.units[1].alive);  // and its Pass stays
  EXPECT_FALSE(m.units[2].alive);
  EXPECT_EQ(m.tile_unit[2], 0u);
  EXPECT_FALSE(m.units[4].alive);
  EXPECT_EQ(m.tile_unit[4], 0u);
  EXPECT_EQ(m.diplomacy->alliances.size(), 1u);
  EXPECT_TRUE(m.diplomacy->alliance_requests.empty());
  EXPECT_TRUE(m.attacks[0].finished);
  EXPECT_FALSE(m.attacks[1].finished);
  EXPECT_EQ(m.players[2].troops, 0.0);
  ASSERT_EQ(m.events.size(), 3u);
  EXPECT_EQ(m.events[0], Event(events::PlayerDied{.player = 2}));
  EXPECT_EQ(m.events[1], Event(events::UnitDestroyed{.owner = 2, .kind = UnitKind::Fortress, .tile = 3}));
  EXPECT_TRUE(m.events[2].is<events::StrongholdFell>());
}

TEST(RealmHold, TheHoldThatEndsLast) {
  Match m = land_match(4, 4, 1);
  EXPECT_EQ(realm_hold(m, 1, 0), std::nullopt);
  m.players[1].last_stand_at = 1000;
  EXPECT_EQ(realm_hold(m, 1, 1599), (RealmHold{HoldKind::LastStand, 1600}));
  EXPECT_EQ(realm_hold(m, 1, 1600), std::nullopt);
  m.martial_law_ends[1] = 1600;
  EXPECT_EQ(realm_hold(m, 1, 1500), (RealmHold{HoldKind::LastStand, 1600}));  // martial law only when strictly later
  m.martial_law_ends[1] = 1700;
  EXPECT_EQ(realm_hold(m, 1, 1500), (RealmHold{HoldKind::MartialLaw, 1700}));
  EXPECT_EQ(realm_hold(m, 1, 1650), (RealmHold{HoldKind::MartialLaw, 1700}));
  m.leaders.push_back(LeaderRecord{.mourning_until = 1800, .realm = 1});
  EXPECT_EQ(realm_hold(m, 1, 1500), (RealmHold{HoldKind::Mourning, 1800}));
  m.tick = 1798;
  EXPECT_EQ(realm_hold_next_tick(m, 1), (RealmHold{HoldKind::Mourning, 1800}));
}

TEST(SeatBalanceParams, ByResolutionAndMode) {
  Match m = land_match(4, 4, 1);
  TileMap full = *m.map;
  full.resolution = Resolution::Full;
  m.map = std::make_shared<const TileMap>(full);
  SeatBalanceParams p = seat_balance_params(m);
  EXPECT_EQ(p, (SeatBalanceParams{90.0, 240.0, 360.0, 30.0, 11.0, 12, 16}));
  full.resolution = Resolution::Sixteenth;
  m.map = std::make_shared<const TileMap>(full);
  m.settings.mode = Mode::Doomsday;
  p = seat_balance_params(m);
  EXPECT_EQ(p, (SeatBalanceParams{60.0, 60.0, 90.0, 60.0, 60.0, 3, 16}));
  m.settings.mode = Mode::Neighbours;
  m.land_reserve = 20;
  EXPECT_EQ(seat_balance_params(m).land_tiles, 0u);
}

// In a match with outsiders, a realm that falls is recorded with the tick and
// its tile count at the start of that tick (0 without one); tribes (the
// Wardens among them), outsiders, withdrawn realms and a realm already out are
// not. Without outsiders nothing is recorded.
TEST(EliminateRealm, AFallInAMatchWithOutsidersIsRecordedWithItsTilesAtTheTicksStart) {
  struct Case {
    const char* name;
    bool outsiders;
    std::vector<OutsiderEvent> recorded;
  };
  const Case cases[] = {
      {"with outsiders",
       true,
       {{.tick = 40, .tiles = 7, .realm = 1}, {.tick = 40, .tiles = 9, .realm = 2}, {.tick = 40, .tiles = 0, .realm = 7}}},
      {"without outsiders", false, {}},
  };
  for (const Case& c : cases) {
    Match m = land_match(6, 6, 7);
    m.players[1].kind = RealmKind::Player;
    for (u16 id : {2, 4, 5, 6, 7}) m.players[id].kind = RealmKind::Nation;
    m.players[3].kind = RealmKind::Tribe;
    m.players[4].outsider = true;
    m.players[5].withdrawn = true;
    m.players[6].kind = RealmKind::Tribe;
    m.flag = FlagState{.tile = 30, .wardens = 6};
    if (c.outsiders) m.modes->outsider_state.push_back(LiveOutsider{.realm = 4});
    m.tick_start_tiles = {0, 7, 9, 3, 4, 2, 5};  // realm 7 has no count
    m.tick = 40;
    for (u16 id = 1; id <= 7; ++id) eliminate_realm(m, id);
    m.tick = 41;
    eliminate_realm(m, 1);
    EXPECT_EQ(m.modes->outsider_events, c.recorded) << c.name;
  }
}

// A realm conquered in a match with outsiders falls through the same step.
TEST(ConquerRealm, TheConqueredRealmIsRecordedAsFallen) {
  Match m = land_match(6, 6, 3);
  m.players[1].kind = RealmKind::Player;
  m.players[2].kind = RealmKind::Nation;
  m.players[3].outsider = true;
  m.modes->outsider_state.push_back(LiveOutsider{.realm = 3});
  m.tick_start_tiles = {0, 5, 4, 0};
  m.tick = 12;
  conquer_realm(m, 2, 3);
  EXPECT_EQ(m.modes->outsider_events, (std::vector<OutsiderEvent>{{.tick = 12, .tiles = 4, .realm = 2}}));
  EXPECT_EQ(m.players[2].conquered_by, 3);
}

}  // namespace
}  // namespace wq::sim
