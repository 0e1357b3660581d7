#include "wq_sim/war/closed.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/testing/drawn_realms.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::collect;
using testing::drawn_realms;
using testing::event_names;
using testing::put_unit;

TEST(CloseTiles, CountsEachTileOnceAndHandsItToNobody) {
  Match m = drawn_realms({"aaaa~~", "....~~", "......"}, 1);
  const u32 land = at(m, 1, 0), sea = at(m, 4, 0);
  const std::vector<u32> first{land, sea, land, 999'999};
  close_tiles(m, first);
  EXPECT_EQ(m.closed_on, 2u);
  EXPECT_EQ(m.closed_land_count, 1u);
  EXPECT_EQ(m.tile_owner[land], 0);
  EXPECT_EQ(m.players[1].tiles, 3u);
  EXPECT_TRUE(m.changed_any);
  EXPECT_EQ(collect<events::TilesClosed>(m), (std::vector<events::TilesClosed>{{.count = 2, .killed = 0.0}}));
  // Closed land is taken by nobody.
  tile_owner_change(m, land, 1);
  EXPECT_EQ(m.tile_owner[land], 0);

  // Tiles already closed count no more; an empty call records nothing.
  m.events.clear();
  const std::vector<u32> second{sea, at(m, 0, 2)};
  close_tiles(m, second);
  EXPECT_EQ(collect<events::TilesClosed>(m), (std::vector<events::TilesClosed>{{.count = 1, .killed = 0.0}}));
  EXPECT_EQ(m.closed_on, 3u);
  m.events.clear();
  close_tiles(m, second);
  EXPECT_TRUE(m.events.empty());
}

TEST(CloseTiles, NeverTheFlagTile) {
  Match m = drawn_realms({"aa..", "...."}, 1);
  m.flag = FlagState{.tile = at(m, 0, 0)};
  const std::vector<u32> tiles{at(m, 0, 0), at(m, 3, 1)};
  close_tiles(m, tiles);
  EXPECT_EQ(m.closed_mask[at(m, 0, 0)], 0);
  EXPECT_EQ(m.tile_owner[at(m, 0, 0)], 1);
  EXPECT_EQ(m.closed_on, 1u);
}

TEST(CloseTiles, DestroysWhatStandsThereButSparesFlyersKeepsAndTheLeader) {
  Match m = drawn_realms({"...~~", "....."}, 2);
  const u32 land = at(m, 0, 0), hill = at(m, 1, 0), sea = at(m, 3, 0), open = at(m, 4, 1);
  UnitData::Transport boat;
  boat.troops = 30.0;
  const u32 boat_slot = put_unit(m, 1, UnitKind::Transport, sea, boat);
  const u32 ship = put_unit(m, 1, UnitKind::Warship, sea, UnitData::Warship{});
  const u32 city = put_unit(m, 2, UnitKind::City, land, UnitData::Structure{});
  const u32 keep = put_unit(m, 2, UnitKind::Stronghold, hill, UnitData::Stronghold{});
  std::vector<u32> spared;
  for (UnitKind k : {UnitKind::TradePlane, UnitKind::Nuke, UnitKind::Shell, UnitKind::Fighter, UnitKind::Satellite,
                     UnitKind::Leader}) {
    spared.push_back(put_unit(m, 1, k, sea, UnitData::Structure{}));
  }
  const u32 elsewhere = put_unit(m, 1, UnitKind::Warship, open, UnitData::Warship{});
  const std::vector<u32> tiles{land, hill, sea};
  close_tiles(m, tiles);
  EXPECT_FALSE(m.units[boat_slot].alive);
  EXPECT_FALSE(m.units[ship].alive);
  EXPECT_FALSE(m.units[city].alive);
  EXPECT_EQ(m.tile_unit[land], 0u);
  EXPECT_TRUE(m.units[keep].alive);
  EXPECT_EQ(m.tile_unit[hill], keep + 1);
  for (u32 slot : spared) EXPECT_TRUE(m.units[slot].alive);
  EXPECT_TRUE(m.units[elsewhere].alive);
  const auto destroyed = collect<events::UnitDestroyed>(m);
  ASSERT_EQ(destroyed.size(), 3u);
  EXPECT_EQ(destroyed[0], (events::UnitDestroyed{.owner = 1, .kind = UnitKind::Transport, .tile = sea, .troops = 30.0}));
  EXPECT_EQ(destroyed[2].kind, UnitKind::City);
  EXPECT_EQ(collect<events::TilesClosed>(m), (std::vector<events::TilesClosed>{{.count = 3, .killed = 30.0}}));
}

TEST(CloseTiles, AStationUnderSnowTakesItsRailsAndTheTrainsBoundForIt) {
  Match m = drawn_realms({"aaaaaa", "......"}, 1);
  const u32 lost = put_unit(m, 1, UnitKind::City, at(m, 0, 0), UnitData::Structure{});
  const u32 kept = put_unit(m, 1, UnitKind::Factory, at(m, 5, 0), UnitData::Structure{});
  const u32 other = put_unit(m, 1, UnitKind::City, at(m, 5, 1), UnitData::Structure{});
  m.rails.push_back(Rail{.path = {at(m, 0, 0), at(m, 1, 0), at(m, 5, 0)}, .from = lost, .to = kept});
  m.rails.push_back(Rail{.path = {at(m, 5, 0), at(m, 5, 1)}, .from = kept, .to = other});
  UnitData::Train bound;
  bound.dest = lost;
  const u32 train = put_unit(m, 1, UnitKind::Train, at(m, 3, 0), bound);
  UnitData::Train away;
  away.dest = other;
  const u32 stays = put_unit(m, 1, UnitKind::Train, at(m, 5, 0), away);
  const std::vector<u32> tiles{at(m, 0, 0)};
  close_tiles(m, tiles);
  ASSERT_EQ(m.rails.size(), 1u);
  EXPECT_EQ(m.rails[0].from, kept);
  EXPECT_FALSE(m.units[train].alive);
  EXPECT_TRUE(m.units[stays].alive);
}

TEST(CloseTiles, TrimsFrontsHubsAndWanderburgPaths) {
  Match m = drawn_realms({"aaaaaa", "bbbbbb", "......"}, 2);
  // An attack of realm 1 on realm 2 along row 1.
  AttackState a;
  a.attacker = 1;
  a.target = 2;
  a.troops = 100.0;
  const PairContext none;
  for (u32 x = 0; x < 6; ++x) queue_attack_tile(m, a, at(m, x, 1), none);
  m.attacks.push_back(a);
  // A Wanderburg walking along row 2, and one standing on a tile to be closed.
  UnitData::Fortress walk;
  walk.health = 40'000.0;
  walk.path = {at(m, 0, 2), at(m, 1, 2), at(m, 2, 2), at(m, 3, 2), at(m, 4, 2)};
  walk.step = 1;
  const u32 walker = put_unit(m, 1, UnitKind::Fortress, at(m, 1, 2), walk);
  const u32 standing = put_unit(m, 1, UnitKind::Fortress, at(m, 5, 2), UnitData::Fortress{});
  // A Supply Hub whose landing tile is closed; its post stands elsewhere.
  m.air->airheads.push_back(Airhead{.owner = 1, .victim = 2, .tile = at(m, 2, 1), .post = 99});

  const std::vector<u32> tiles{at(m, 3, 2), at(m, 2, 1), at(m, 5, 2), at(m, 4, 1)};
  close_tiles(m, tiles);
  const AttackState& after = m.attacks[0];
  EXPECT_EQ(after.front, (TileSet{at(m, 0, 1), at(m, 1, 1), at(m, 3, 1), at(m, 5, 1)}));
  ASSERT_EQ(after.queue.size(), 4u);
  // Still a valid queue: it gives its items in order.
  AttackState drained = after;
  std::vector<std::pair<i64, u32>> popped;
  while (const auto item = pop_attack_tile(drained)) popped.push_back(*item);
  EXPECT_TRUE(std::is_sorted(popped.begin(), popped.end()));
  std::vector<u32> tiles_left;
  for (const auto& [key, tile] : popped) tiles_left.push_back(tile);
  std::sort(tiles_left.begin(), tiles_left.end());
  EXPECT_EQ(tiles_left, (std::vector<u32>{at(m, 0, 1), at(m, 1, 1), at(m, 3, 1), at(m, 5, 1)}));

  // The walker stops just before the first closed tile ahead of it.
  EXPECT_EQ(m.units[walker].data.get_if<UnitData::Fortress>()->path,
            (std::vector<u32>{at(m, 0, 2), at(m, 1, 2), at(m, 2, 2)}));
  EXPECT_FALSE(m.units[standing].alive);
  EXPECT_TRUE(m.air->airheads.empty());
  EXPECT_EQ(collect<events::AirheadLost>(m),
            (std::vector<events::AirheadLost>{
                {.owner = 1, .victim = 2, .tile = at(m, 2, 1), .cause = AirheadLossCause::Closed}}));
}

TEST(CloseTiles, ARealmWhoseLastTileClosesDiesAfterwards) {
  Match m = drawn_realms({"a.b", "..."}, 2);
  const std::vector<u32> tiles{at(m, 0, 0)};
  close_tiles(m, tiles);
  const auto names = event_names(m);
  const auto closed = std::find(names.begin(), names.end(), "TilesClosed");
  const auto died = std::find(names.begin(), names.end(), "PlayerDied");
  ASSERT_NE(died, names.end());
  EXPECT_LT(closed, died);
  EXPECT_FALSE(m.players[1].seated);
  EXPECT_TRUE(m.players[2].seated);
}

TEST(ClosedTileText, NamesTheNeighboursLandInItsModeOnly) {
  Match m = drawn_realms({"....", "...."}, 1);
  m.closed_mountains = {at(m, 1, 0)};
  const std::vector<u32> tiles{at(m, 0, 0), at(m, 1, 0)};
  close_tiles(m, tiles);
  EXPECT_EQ(closed_tile_text(m, at(m, 0, 0)), std::nullopt);
  m.settings.mode = Mode::Neighbours;
  EXPECT_EQ(closed_tile_text(m, at(m, 0, 0)), "the neighbours' land");
  EXPECT_EQ(closed_tile_text(m, at(m, 1, 0)), "closed mountains");
  EXPECT_EQ(closed_tile_text(m, at(m, 2, 0)), std::nullopt);
  EXPECT_TRUE(is_neighbours_mountain(m, at(m, 1, 0)));
  EXPECT_FALSE(is_neighbours_mountain(m, at(m, 0, 0)));
}

}  // namespace
}  // namespace wq::sim
