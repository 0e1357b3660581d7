// The outsiders on the map: their land from rings, their set-up, the clock's
// warnings and arrivals, landings, zone claims and the end of a beaten outsider.
#include "wq_sim/outsiders/outsider_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

#include "wq_sim/game/border.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/game/outsider_log_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/step.h"
#include "wq_sim/game/tile_claims.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/outsiders/outsider_land.h"
#include "wq_sim/outsiders/outsiders.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;
using testing::owner_rows;

using Rings = std::vector<std::vector<Position>>;

std::vector<Position> box(i32 x0, i32 y0, i32 x1, i32 y1) { return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}; }

template <typename T>
std::vector<T> of(const std::vector<Event>& events) {
  std::vector<T> out;
  for (const Event& e : events) {
    if (const T* v = e.get_if<T>()) out.push_back(*v);
  }
  return out;
}

TEST(OutsiderLand, RingsFillTheTilesWhoseCentresTheyEnclose) {
  struct Case {
    const char* name;
    Rings rings;
    i32 divisor;
    std::vector<u32> tiles;  // on a 6 x 6 grid
  };
  const Case cases[] = {
      {"square, one unit a tile", {box(0, 0, 4, 4)}, 1, {0, 1, 2, 3, 6, 7, 8, 9, 12, 13, 14, 15, 18, 19, 20, 21}},
      {"square, two units a tile", {box(0, 0, 4, 4)}, 2, {0, 1, 6, 7}},
      {"divisor below 2 counts as 1", {box(1, 1, 2, 3)}, 0, {7, 13}},
      {"the same ring twice", {box(0, 0, 4, 4), box(0, 0, 4, 4)}, 1, {}},
      {"a hole", {box(0, 0, 3, 3), box(1, 1, 2, 2)}, 1, {0, 1, 2, 6, 8, 12, 13, 14}},
      {"two vertices", {{{0, 0}, {4, 4}}}, 1, {}},
      {"off the map to the left", {box(-5, 0, 2, 1)}, 1, {0, 1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(rasterise_rings(c.rings, 6, 6, c.divisor), c.tiles) << c.name;
    for (u32 t = 0; t < 36; ++t) {
      const bool listed = std::find(c.tiles.begin(), c.tiles.end(), t) != c.tiles.end();
      EXPECT_EQ(tile_in_rings(c.rings, c.divisor, t % 6, t / 6), listed) << c.name << " tile " << t;
    }
  }
  // A slanted ring: the inside test agrees with the rows tile by tile.
  const Rings slant{{{1, 0}, {11, 3}, {4, 11}, {0, 7}}};
  const std::vector<u32> rows = rasterise_rings(slant, 12, 12, 1);
  EXPECT_FALSE(rows.empty());
  for (u32 t = 0; t < 144; ++t) {
    EXPECT_EQ(tile_in_rings(slant, 1, t % 12, t / 12), std::binary_search(rows.begin(), rows.end(), t)) << t;
  }
}

TEST(OutsiderLand, DoorsTakeLandOnlyAndNationsMakeRoom) {
  Match m = drawn_realms({"..~~", "..~~", "....", "...."}, 1);
  const Entry door = Entry::Door{{box(0, 0, 4, 2)}, 1};
  EXPECT_EQ(entry_tiles(door, *m.map), (std::vector<u32>{0, 1, 4, 5}));
  EXPECT_TRUE(entry_tiles(Entry::Landings{2, 3}, *m.map).empty());

  std::vector<NationInfo> nations{{"Walled", "", {3, 3}}, {"Behind the door", "", {1, 0}},
                                  {"Off the map", "", {9, 0}}, {"Free", "", {0, 3}}};
  clear_nations(*m.map, std::vector<std::vector<u32>>{{0, 1, 4, 5}}, std::vector<u32>{15}, nations);
  ASSERT_EQ(nations.size(), 2u);
  EXPECT_EQ(nations[0].name, "Off the map");
  EXPECT_EQ(nations[1].name, "Free");
}

// An island entry's tiles are the ones its island rose on, as the rising kept
// them (in the order they were drawn); with no such list it has none, even
// where the island would stand on land.
TEST(OutsiderLand, IslandEntriesTakeTheRisenTiles) {
  Match m = drawn_realms({"..~~", "..~~", "....", "...."}, 1);
  Settings s;
  s.mode = Mode::Neighbours;
  s.outsiders.emplace();
  s.outsiders->cast = {
      Outsider{.name = "Risen", .how = Entry{Entry::Island{.at = {3, 0}, .r = 1, .seed = 1, .divisor = 1}}},
      Outsider{.name = "Door", .how = Entry{Entry::Door{{box(0, 0, 4, 2)}, 1}}},
      Outsider{.name = "Unlisted", .how = Entry{Entry::Island{.at = {1, 3}, .r = 2, .seed = 1, .divisor = 1}}},
  };
  const std::vector<std::vector<u32>> risen{{7, 3, 2}};
  EXPECT_EQ(outsider_entry_tiles(*m.map, s, risen),
            (std::vector<std::vector<u32>>{{7, 3, 2}, {0, 1, 4, 5}, {}}));
  s.mode = Mode::Classic;
  EXPECT_TRUE(outsider_entry_tiles(*m.map, s, risen).empty());
}

// Widened circles keep their centres, lose their names and take half as much
// radius again, truncated toward zero; radii past the range stay at its ends.
TEST(OutsiderLand, WidenedCircles) {
  const modes::Named named[] = {{"five", {3, -4}, 5},   {"minus three", {0, 0}, -3}, {"none", {7, 7}, 0},
                                {"one", {1, 1}, 1},     {"huge", {0, 0}, std::numeric_limits<i32>::max()},
                                {"far below", {0, 0}, std::numeric_limits<i32>::min()}};
  const std::vector<Circle> wide = widen_circles(named);
  EXPECT_EQ(wide, (std::vector<Circle>{{3, -4, 7},
                                      {0, 0, -4},
                                      {7, 7, 0},
                                      {1, 1, 1},
                                      {0, 0, std::numeric_limits<i32>::max()},
                                      {0, 0, std::numeric_limits<i32>::min()}}));
  EXPECT_TRUE(widen_circles({}).empty());
}

TEST(OutsiderLand, FreeLandNearAPointAndTheLargestPiece) {
  Match m = drawn_realms({"aa~~~", "~~~aa", "~~~~a", "~~~~~", "~~~.."}, 1);
  // Two pieces of two and three tiles: the larger one.
  EXPECT_EQ(largest_tile_group(m, 1), (std::vector<u32>{8, 9, 14}));
  m.players.push_back(Realm{});
  EXPECT_TRUE(largest_tile_group(m, 2).empty());

  // (2,2) with r 0 searches radius 2: (3,1) at distance² 2 and (4,2) at 4 → tile 8.
  EXPECT_EQ(nearest_free_land(m, 2, 2, 0), 8u);
  // From (2,0): (1,0) at distance² 1 before (3,1) at 2.
  EXPECT_EQ(nearest_free_land(m, 2, 0, 1), 1u);
  // From (4,3) with r 1: (4,2) d²=1 and (4,4) d²=1 tie → the lower index 14.
  EXPECT_EQ(nearest_free_land(m, 4, 3, 1), 14u);
  // Off the map: with r 3 the search reaches six tiles, (0,0) at distance² 20
  // before (3,4) at 25.
  EXPECT_EQ(nearest_free_land(m, -2, 4, 3), 0u);
  EXPECT_EQ(nearest_free_land(m, -3, 4, 1), std::nullopt);
  // A closed tile is no landing.
  m.closed_mask[14] = 1;
  m.closed_on = 1;
  EXPECT_EQ(nearest_free_land(m, 4, 3, 1), 24u);
}

// Realm 1 (a player) holds a 4 x 4 block, realm 2 (a nation) another; the
// neighbours' door is the left three columns and a wall the column between.
const std::vector<std::string> NEIGHBOURS_MAP{
    "...aaaa.bbbb",
    "...aaaa.bbbb",
    "...aaaa.bbbb",
    "...aaaa.bbbb",
    "~~~~~~~~~~~~",
};

Match neighbours_match(std::vector<Outsider> cast, u32 arrival_ticks = 600) {
  Match m = drawn_realms(NEIGHBOURS_MAP, 2);
  m.players[2].kind = RealmKind::Nation;
  m.settings.mode = Mode::Neighbours;
  m.settings.outsiders = Outsiders{.arrival_ticks = arrival_ticks, .strength = Strength::Scaled, .cast = std::move(cast),
                                   .walls = {box(7, 0, 8, 4)}, .wall_divisor = 1};
  add_outsiders(m);
  return m;
}

Outsider door_outsider() { return Outsider{"Nordland", "no", 0, Entry::Door{{box(0, 0, 3, 4)}, 1}, {}}; }

TEST(OutsiderSetUp, RealmsRecordsAndClosedLand) {
  Match m = neighbours_match({door_outsider(), Outsider{"Aliens", "al", 300, Entry::Landings{2, 1}, {}}});
  ASSERT_EQ(m.players.size(), 5u);
  const Realm& door = m.players[3];
  EXPECT_TRUE(door.outsider);
  EXPECT_FALSE(door.seated);
  EXPECT_EQ(door.kind, RealmKind::Nation);
  EXPECT_EQ(door.outsider_group, 0);
  EXPECT_EQ(door.flag_name, "no");
  EXPECT_EQ(m.players[4].outsider_group, 1);
  EXPECT_GT(m.players[4].slot, door.slot);
  EXPECT_EQ(m.realm_rules.size(), 5u);
  EXPECT_EQ(m.culture_requests.size(), 5u);

  ASSERT_EQ(m.modes->outsider_state.size(), 2u);
  const LiveOutsider& d = m.modes->outsider_state[0];
  EXPECT_EQ(d.realm, 3);
  EXPECT_EQ(d.arrival_tick, 600u);
  EXPECT_EQ(m.modes->outsider_state[1].arrival_tick, 900u);
  EXPECT_EQ(outsider_home_tiles(d), (std::vector<u32>{0, 1, 2, 12, 13, 14, 24, 25, 26, 36, 37, 38}));
  EXPECT_EQ(d.centre, at(m, 1, 1));
  EXPECT_EQ(outsider_sites(d), std::vector<u32>{at(m, 1, 1)});
  EXPECT_TRUE(outsider_home_tiles(m.modes->outsider_state[1]).empty());
  EXPECT_EQ(m.modes->outsider_state[1].centre, std::nullopt);

  // The door's land and the wall are closed; only the wall for the whole match.
  EXPECT_EQ(m.closed_mountains, (std::vector<u32>{7, 19, 31, 43}));
  EXPECT_EQ(m.closed_on, 16u);
  EXPECT_TRUE(tile_closed(m, 0));
  EXPECT_EQ(m.land_reserve, 12u);

  // Nothing in another mode.
  Match classic = drawn_realms(NEIGHBOURS_MAP, 2);
  classic.settings.outsiders = m.settings.outsiders;
  add_outsiders(classic);
  EXPECT_TRUE(classic.modes->outsider_state.empty());
  EXPECT_EQ(classic.closed_on, 0u);
}

TEST(OutsiderClock, WarnsAMinuteAheadAndPlacesOnTheTick) {
  struct Case {
    u32 arrival;
    u32 warned_at;
  };
  for (const Case c : {Case{600, 0}, Case{601, 1}, Case{0, 0}}) {
    Match m = neighbours_match({door_outsider()}, c.arrival);
    for (u32 t = 0; t <= c.arrival; ++t) {
      m.tick = t;
      m.events.clear();
      outsiders_clock(m);
      const auto warned = of<events::OutsidersWarned>(m.events);
      EXPECT_EQ(warned.size(), t == c.warned_at ? 1u : 0u) << c.arrival << " at " << t;
      if (!warned.empty()) {
        EXPECT_EQ(warned[0].at, c.arrival);
        EXPECT_EQ(warned[0].sites, std::vector<u32>{13});
        EXPECT_TRUE(warned[0].victims.empty());
      }
      EXPECT_EQ(m.players[3].alive, t == c.arrival) << c.arrival << " at " << t;
    }
    // Warned before it arrived, within one tick's events too.
    if (c.arrival == 0) {
      EXPECT_TRUE(m.events.front().is<events::OutsidersWarned>());
    }
    const auto arrived = of<events::OutsidersArrived>(m.events);
    ASSERT_EQ(arrived.size(), 1u);
    EXPECT_EQ(arrived[0].tiles, 12u);
    m.tick += 1;
    m.events.clear();
    outsiders_clock(m);
    EXPECT_TRUE(of<events::OutsidersArrived>(m.events).empty());
  }
}

// An outsider that has come and was beaten (taken by a realm, or its land set
// free) stays gone: the clock never places it a second time.
TEST(OutsiderClock, ABeatenOutsiderDoesNotComeBack) {
  struct Case {
    const char* name;
    Entry how;
    bool conquered;  // else its land is set free and it leaves
  };
  const Case cases[] = {
      {"a door outsider taken by a realm", door_outsider().how, true},
      {"a door outsider whose land was set free", door_outsider().how, false},
      {"a landing outsider taken by a realm", Entry::Landings{1, 1}, true},
  };
  for (const Case& c : cases) {
    Match m = neighbours_match({Outsider{"Nordland", "no", 0, c.how, {}}}, 0);
    outsiders_clock(m);
    const u16 me = m.modes->outsider_state[0].realm;
    ASSERT_TRUE(m.players[me].alive) << c.name;
    if (c.conquered) {
      conquer_realm(m, me, 1);
    } else {
      for (u32 t = 0; t < m.tile_owner.size(); ++t) {
        if (m.tile_owner[t] == me) tile_owner_change(m, t, 0);
      }
      eliminate_realm(m, me);
    }
    m.players[me].alive = false;
    const std::vector<u16> owners = m.tile_owner;
    for (u32 t = 1; t <= 3; ++t) {
      m.tick = t;
      m.events.clear();
      outsiders_clock(m);
      EXPECT_TRUE(of<events::OutsidersArrived>(m.events).empty()) << c.name << " at " << t;
      EXPECT_TRUE(of<events::OutsidersWarned>(m.events).empty()) << c.name << " at " << t;
    }
    EXPECT_FALSE(m.players[me].alive || m.players[me].seated) << c.name;
    EXPECT_EQ(m.tile_owner, owners) << c.name;
  }
}

// Two outsiders due on the same tick both come in one pass, in list order; the
// second lands on what the first has left, and both get their arrival kit.
TEST(OutsiderClock, OutsidersDueTogetherComeInListOrder) {
  Match m = neighbours_match({Outsider{"Aliens", "al", 0, Entry::Landings{1, 1}, {}},
                              Outsider{"Raiders", "ra", 0, Entry::Landings{1, 1}, {}}},
                             0);
  outsiders_clock(m);
  const auto arrived = of<events::OutsidersArrived>(m.events);
  ASSERT_EQ(arrived.size(), 2u);
  EXPECT_EQ(arrived[0].who, 3);
  EXPECT_EQ(arrived[1].who, 4);
  const LiveOutsider& first = m.modes->outsider_state[0];
  const LiveOutsider& second = m.modes->outsider_state[1];
  ASSERT_FALSE(first.home_tiles.empty());
  for (u32 t : second.home_tiles) {
    EXPECT_FALSE(std::binary_search(first.home_tiles.begin(), first.home_tiles.end(), t)) << t;
    EXPECT_EQ(m.tile_owner[t], 4) << t;
  }
  for (u32 t : first.home_tiles) EXPECT_EQ(m.tile_owner[t], 3) << t;
  EXPECT_GT(first.troops_at_arrival, 0.0);
  EXPECT_GT(second.troops_at_arrival, 0.0);
}

TEST(OutsiderClock, ZoneTroopsFollowTheGridTheDifficultyAndTheStrength) {
  struct Case {
    Resolution grid;
    Difficulty difficulty;
    Strength strength;
    u32 arrival_ticks;
    f64 troops;  // for 1000 tiles
  };
  const Case cases[] = {
      {Resolution::Full, Difficulty::Medium, Strength::Scaled, 3000, 30'000.0},
      {Resolution::Full, Difficulty::Medium, Strength::Brutal, 3000, 60'000.0},
      {Resolution::Full, Difficulty::Medium, Strength::Brutal, 3600, 45'000.0},
      {Resolution::Sixteenth, Difficulty::Easy, Strength::Scaled, 3000, 360'000.0},
      {Resolution::Quarter, Difficulty::Impossible, Strength::Scaled, 3000, 180'000.0},
  };
  for (const Case& c : cases) {
    Match m = neighbours_match({door_outsider()}, c.arrival_ticks);
    TileMap grid = *m.map;
    grid.resolution = c.grid;
    m.map = std::make_shared<const TileMap>(std::move(grid));
    m.settings.difficulty = c.difficulty;
    m.settings.outsiders->strength = c.strength;
    EXPECT_DOUBLE_EQ(outsider_zone_troops(m, 1000), c.troops) << static_cast<int>(c.grid) << " " << c.arrival_ticks;
  }
}

TEST(OutsiderClock, TheZoneOpensAndIsClaimed) {
  Match m = neighbours_match({door_outsider()});
  // A zone tile that realm 1 holds stays its own; one closed for the whole
  // match stays closed.
  m.closed_mask[1] = 0;
  tile_owner_change(m, 1, 1);
  m.closed_mask[1] = 1;
  m.closed_mountains.insert(m.closed_mountains.begin(), 2);
  // Realm 1, the strongest, has Rocketry: the outsider gets it, and drops it
  // from its own research list.
  const u32 rocketry = u32{1} << static_cast<u32>(TechId::Rocketry);
  m.realm_rules[1].research = rocketry;
  m.realm_rules[3].current = static_cast<u8>(TechId::Rocketry);
  m.realm_rules[3].progress = 40;
  m.realm_rules[3].queue = {static_cast<u8>(TechId::Rocketry), static_cast<u8>(TechId::Aviation)};
  m.players[1].troops = 1.0;
  m.players[2].troops = 0.0;
  m.tick = 600;
  claim_outsider_zone(m, 0);
  const Realm& r = m.players[3];
  EXPECT_TRUE(r.seated && r.alive);
  EXPECT_EQ(r.entered_at, 600u);
  EXPECT_EQ(r.start, 13u);
  EXPECT_DOUBLE_EQ(r.troops, 10'000.0);  // the floor beats 12 tiles' worth
  EXPECT_EQ(m.realm_rules[3].research & rocketry, rocketry);
  EXPECT_EQ(m.realm_rules[3].current, NO_BYTE);
  EXPECT_EQ(m.realm_rules[3].progress, 0u);
  EXPECT_EQ(m.realm_rules[3].queue, std::vector<u8>{static_cast<u8>(TechId::Aviation)});
  EXPECT_EQ(m.tile_owner[1], 1);
  EXPECT_TRUE(tile_closed(m, 2));
  EXPECT_EQ(m.tile_owner[2], 0);
  EXPECT_FALSE(tile_closed(m, 0));
  EXPECT_EQ(r.tiles, 10u);
  const auto arrived = of<events::OutsidersArrived>(m.events);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].tiles, 10u);
  EXPECT_EQ(m.closed_on, 5u);  // the wall and tile 2
  // The border runs where the zone meets realm 1.
  EXPECT_TRUE(on_border(m, 3, 0));
  EXPECT_FALSE(on_border(m, 3, 24));
}

// An empty zone: seated with no start tile, the baseline troops and no land.
TEST(OutsiderClock, AnEmptyZoneSeatsTheOutsiderWithNoLand) {
  Match m = neighbours_match({door_outsider()});
  LiveOutsider& rec = m.modes->outsider_state[0];
  rec.home_tiles.clear();
  rec.centre.reset();
  m.tick = 600;
  claim_outsider_zone(m, 0);
  const Realm& r = m.players[rec.realm];
  EXPECT_TRUE(r.seated && r.alive);
  EXPECT_EQ(r.start, std::nullopt);
  EXPECT_EQ(r.tiles, 0u);
  EXPECT_DOUBLE_EQ(r.troops, outsider_arrival_troops(m, 600));
  const auto arrived = of<events::OutsidersArrived>(m.events);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].tiles, 0u);
}

// Free land handed over all at once leaves what the tile-by-tile changes
// leave: owners and their ticks, counts, every realm's border, the row marks,
// the flow records and the events, and the count of tiles that changed hands.
TEST(ClaimFreeTiles, LeavesWhatTheChangesOneByOneLeave) {
  const std::vector<std::string> rows = {
      "....aa.......",
      "....aa...~~..",
      ".............",
      "..bb.........",
      ".............",
  };
  const u32 w = 13;
  const auto block = [w](u32 x0, u32 y0, u32 x1, u32 y1) {
    std::vector<u32> tiles;
    for (u32 y = y0; y <= y1; ++y) {
      for (u32 x = x0; x <= x1; ++x) tiles.push_back(y * w + x);
    }
    return tiles;
  };
  struct Case {
    const char* name;
    std::vector<u32> tiles;
    u16 taker;
    bool flow = false;
    std::function<void(Match&)> setup = [](Match&) {};
  };
  std::vector<u32> shuffled = block(0, 0, 12, 4);
  std::reverse(shuffled.begin(), shuffled.end());
  std::rotate(shuffled.begin(), shuffled.begin() + 17, shuffled.end());
  shuffled.push_back(30);
  shuffled.push_back(999);  // off the map
  const std::vector<Case> cases = {
      {"a block in free land", block(7, 2, 11, 4), 3, true},
      {"a block around both realms and the sea", block(2, 0, 10, 4), 3, true},
      {"the corner and the edges", block(0, 0, 3, 2), 3},
      {"the whole map, out of order, with repeats", shuffled, 3, true},
      {"the whole map, row by row", block(0, 0, 12, 4), 3, true},
      {"a closed tile and a wild circle", block(6, 0, 12, 4), 3, true,
       [](Match& m) {
         m.closed_on = 1;
         m.closed_mask[8] = 1;
         m.scenario_state.emplace();
         m.scenario_state->wild.push_back(WildCircle{.x = 11, .y = 3, .radius = 1});
       }},
      {"a building on free land", block(6, 0, 12, 4), 3, true,
       [](Match& m) { create_unit(m, UnitKind::City, 0, 3 * 13 + 9, UnitData::Structure{}); }},
      {"a taker that holds land already", block(2, 0, 12, 2), 1, true},
  };
  for (const Case& c : cases) {
    Match start = drawn_realms(rows, 3);
    start.tick = 77;
    start.flow_log_on = c.flow;
    c.setup(start);
    Match one_by_one = start;
    u32 changed = 0;
    for (u32 t : c.tiles) {
      if (t >= one_by_one.tile_owner.size() || one_by_one.tile_owner[t] != 0) continue;
      tile_owner_change(one_by_one, t, c.taker);
      changed += one_by_one.tile_owner[t] == c.taker ? 1 : 0;
    }
    Match at_once = start;
    EXPECT_EQ(claim_free_tiles(at_once, c.tiles, c.taker), changed) << c.name;
    // A tile further in changes hands afterwards: the tiles around it join the
    // border the same way in both.
    tile_owner_change(one_by_one, 3 * w + 9, 2);
    tile_owner_change(at_once, 3 * w + 9, 2);
    EXPECT_EQ(at_once.tile_owner, one_by_one.tile_owner) << c.name;
    EXPECT_EQ(at_once.tile_owned_at, one_by_one.tile_owned_at) << c.name;
    EXPECT_EQ(at_once.tile_unit, one_by_one.tile_unit) << c.name;
    for (u16 r = 0; r < at_once.players.size(); ++r) {
      EXPECT_EQ(at_once.players[r].tiles, one_by_one.players[r].tiles) << c.name << ", realm " << r;
      const std::span<const u32> a = border_tiles(at_once, r), b = border_tiles(one_by_one, r);
      EXPECT_EQ(std::vector<u32>(a.begin(), a.end()), std::vector<u32>(b.begin(), b.end())) << c.name << ", realm " << r;
    }
    EXPECT_EQ(at_once.dirty_rows, one_by_one.dirty_rows) << c.name;
    EXPECT_EQ(at_once.dirty_any, one_by_one.dirty_any) << c.name;
    EXPECT_EQ(at_once.dirty_row_min, one_by_one.dirty_row_min) << c.name;
    EXPECT_EQ(at_once.dirty_row_max, one_by_one.dirty_row_max) << c.name;
    EXPECT_EQ(at_once.flow_log, one_by_one.flow_log) << c.name;
    EXPECT_EQ(at_once.events, one_by_one.events) << c.name;
  }
}

// A claim larger than the flow log's blocks of records written in place keeps
// every record, in order, as the changes one by one do.
TEST(ClaimFreeTiles, ALargeClaimLogsEveryTileInOrder) {
  const std::vector<std::string> rows(40, std::string(60, '.'));
  Match start = drawn_realms(rows, 3);
  start.tick = 12;
  start.flow_log_on = true;
  std::vector<u32> tiles;
  for (u32 t = 0; t < 60 * 40; ++t) {
    if (t % 60 != 17) tiles.push_back(t);  // a column left free cuts every row's run
  }
  Match one_by_one = start;
  for (u32 t : tiles) tile_owner_change(one_by_one, t, 3);
  Match at_once = start;
  EXPECT_EQ(claim_free_tiles(at_once, tiles, 3), tiles.size());
  EXPECT_EQ(at_once.flow_log.tile_changes(), tiles.size());
  EXPECT_EQ(at_once.flow_log, one_by_one.flow_log);
  EXPECT_EQ(at_once.tile_owner, one_by_one.tile_owner);
  const std::span<const u32> a = border_tiles(at_once, 3), b = border_tiles(one_by_one, 3);
  EXPECT_EQ(std::vector<u32>(a.begin(), a.end()), std::vector<u32>(b.begin(), b.end()));
}

// The zone opens the same, wall tiles excepted, whatever order its list runs in.
TEST(OutsiderClock, TheZoneOpensTheSameInAnyOrder) {
  struct Case {
    const char* name;
    bool reversed;
    bool repeats;
  };
  const std::vector<Case> cases = {{"ascending", false, false}, {"descending", true, false}, {"with repeats", false, true}};
  std::optional<Match> first;
  for (const Case& c : cases) {
    Match m = neighbours_match({door_outsider()});
    // Two zone tiles are walls for the whole match.
    m.closed_mountains.push_back(2);
    m.closed_mountains.push_back(25);
    std::sort(m.closed_mountains.begin(), m.closed_mountains.end());
    std::vector<u32>& zone = m.modes->outsider_state[0].home_tiles;
    if (c.reversed) std::reverse(zone.begin(), zone.end());
    if (c.repeats) zone.insert(zone.end(), zone.begin(), zone.begin() + 3);
    m.tick = 600;
    claim_outsider_zone(m, 0);
    EXPECT_TRUE(tile_closed(m, 2) && tile_closed(m, 25)) << c.name;
    EXPECT_FALSE(tile_closed(m, 0)) << c.name;
    EXPECT_EQ(m.players[3].tiles, 10u) << c.name;
    if (!first) {
      first = m;
      continue;
    }
    EXPECT_EQ(m.closed_mask, first->closed_mask) << c.name;
    EXPECT_EQ(m.closed_on, first->closed_on) << c.name;
    EXPECT_EQ(m.closed_land_count, first->closed_land_count) << c.name;
    EXPECT_EQ(m.changed_rows, first->changed_rows) << c.name;
    EXPECT_EQ(m.changed_row_min, first->changed_row_min) << c.name;
    EXPECT_EQ(m.changed_row_max, first->changed_row_max) << c.name;
    EXPECT_EQ(m.tile_owner, first->tile_owner) << c.name;
    const std::span<const u32> a = border_tiles(m, 3), b = border_tiles(*first, 3);
    EXPECT_EQ(std::vector<u32>(a.begin(), a.end()), std::vector<u32>(b.begin(), b.end())) << c.name;
  }
}

// The tick notes each realm's tile count before its first phase, so a realm
// that a landing takes whole is listed with the land it held; a match without
// outsiders notes nothing.
TEST(OutsiderClock, ARealmALandingTakesWholeFallsWithTheLandItHeld) {
  Match m = neighbours_match({Outsider{"Aliens", "al", 0, Entry::Landings{1, 3}, {}}});
  LiveOutsider& rec = m.modes->outsider_state[0];
  rec.warned = true;
  rec.victims = {1};
  rec.sites = {at(m, 5, 2)};
  rec.arrival_tick = m.tick + 1;
  ASSERT_EQ(m.players[1].tiles, 16u);
  step_match(m, {});
  EXPECT_EQ(m.players[1].tiles, 0u);
  EXPECT_FALSE(m.players[1].seated);
  EXPECT_EQ(m.modes->outsider_events, (std::vector<OutsiderEvent>{{.tick = rec.arrival_tick, .tiles = 16, .realm = 1}}));
  EXPECT_EQ(last_fallen_realm(m), 1);
  ASSERT_EQ(m.tick_start_tiles.size(), m.players.size());
  EXPECT_EQ(m.tick_start_tiles[1], 16u);

  Match classic = drawn_realms(NEIGHBOURS_MAP, 2);
  step_match(classic, {});
  EXPECT_TRUE(classic.tick_start_tiles.empty());
}

// Realms for the warning's choice: humans a (6 tiles) and b (8), nations c
// and d, a tribe e, and f that gave up.
const std::vector<std::string> VICTIMS_MAP{
    "aaa.bbbb.cc.dd.ee.ff",
    "aaa.bbbb.cc.dd.ee.ff",
};

Match victims_match() {
  Match m = drawn_realms(VICTIMS_MAP, 6);
  m.players[3].kind = RealmKind::Nation;
  m.players[4].kind = RealmKind::Nation;
  m.players[5].kind = RealmKind::Tribe;
  m.players[6].surrendered_at = 1;
  return m;
}

TEST(OutsiderWarning, VictimsAndSitesComeFromTheMatchStream) {
  struct Case {
    const char* name;
    Entry how;
    bool no_humans;
    std::vector<u16> victims;  // 0: a nation drawn from the stream
  };
  const Case cases[] = {
      {"three landings, two humans: most land first, one nation drawn", Entry::Landings{3, 1}, false, {2, 1, 0}},
      {"more landings than realms: all of them", Entry::Landings{9, 1}, false, {2, 1, 0, 0}},
      {"no landing", Entry::Landings{0, 1}, false, {}},
      {"a drop on the largest human", Entry::Drop{1, 1, 4}, false, {2}},
      {"a drop with no human: the most land", Entry::Drop{1, 1, 4}, true, {2}},
  };
  for (const Case& c : cases) {
    Match m = victims_match();
    if (c.no_humans) {
      m.players[1].kind = RealmKind::Nation;
      m.players[2].kind = RealmKind::Nation;
    }
    MatchRng before = m.rng;
    const LandingChoice choice = choose_landing_sites(m, c.how);
    ASSERT_EQ(choice.victims.size(), c.victims.size()) << c.name;
    std::vector<u16> drawn;
    for (usize k = 0; k < c.victims.size(); ++k) {
      if (c.victims[k] != 0) {
        EXPECT_EQ(choice.victims[k], c.victims[k]) << c.name;
      } else {
        drawn.push_back(choice.victims[k]);
      }
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_TRUE(std::includes(std::vector<u16>{3, 4}.begin(), std::vector<u16>{3, 4}.end(), drawn.begin(), drawn.end()))
        << c.name;
    if (std::holds_alternative<Entry::Landings>(c.how.value)) {
      ASSERT_EQ(choice.sites.size(), choice.victims.size()) << c.name;
      for (usize k = 0; k < choice.sites.size(); ++k) EXPECT_EQ(m.tile_owner[choice.sites[k]], choice.victims[k]) << c.name;
    } else {
      // One pod: only the centre, and no draw.
      EXPECT_EQ(choice.sites, std::vector<u32>{at(m, 5, 0)}) << c.name;
      EXPECT_EQ(m.rng, before) << c.name;
    }
  }
  // The nation of the first case is the one draw below two predicts.
  Match m = victims_match();
  MatchRng copy = m.rng;
  const u16 nation = copy.below(2) == 0 ? 3 : 4;
  EXPECT_EQ(choose_landing_sites(m, Entry::Landings{3, 1}).victims.back(), nation);

  // Nobody to land on.
  Match empty = drawn_realms({"....", "...."}, 1);
  EXPECT_EQ(choose_landing_sites(empty, Entry::Landings{2, 1}), LandingChoice{});
  EXPECT_EQ(choose_landing_sites(empty, Entry::Drop{3, 1, 2}), LandingChoice{});
}

TEST(OutsiderWarning, SitesKeepAwayFromTheBorderAndFromEachOther) {
  // Away from the border where there is room: a's only tile two steps in.
  Match m = drawn_realms({"aaa.", "aaa.", "aaa.", "...."}, 1);
  EXPECT_EQ(choose_landing_sites(m, Entry::Landings{1, 2}).sites, std::vector<u32>{0});
  // Two one-tile humans side by side: every pick of the second is too near, so
  // it takes eight compared picks and a ninth kept as it is.
  Match pair = drawn_realms({"ab..", "...."}, 2);
  MatchRng expected = pair.rng;
  for (int draw = 0; draw < 10; ++draw) expected.next_u64();
  const LandingChoice choice = choose_landing_sites(pair, Entry::Landings{2, 2});
  EXPECT_EQ(choice.sites, (std::vector<u32>{0, 1}));
  EXPECT_EQ(pair.rng, expected);
}

TEST(OutsiderWarning, ADropAimsItsPodsRoundTheCentre) {
  Match m = drawn_realms(std::vector<std::string>(21, std::string(21, 'a')), 1);
  MatchRng copy = m.rng;
  const u64 a = copy.below(36);
  const LandingChoice choice = choose_landing_sites(m, Entry::Drop{4, 2, 10});
  ASSERT_EQ(choice.sites.size(), 4u);
  EXPECT_EQ(choice.sites[0], at(m, 10, 10));
  for (usize i = 1; i < 4; ++i) {
    // Each pod ten tiles from the centre, 120 degrees after the one before.
    const i64 dx = i64{m.map->x_of(choice.sites[i])} - 10, dy = i64{m.map->y_of(choice.sites[i])} - 10;
    EXPECT_NEAR(static_cast<f64>(dx * dx + dy * dy), 100.0, 20.0) << i << " from direction " << a;
  }
  // A pod aimed off the land is left out.
  Match small = drawn_realms({"aaa~~~~~~~~~~~~", "aaa~~~~~~~~~~~~", "aaa~~~~~~~~~~~~"}, 1);
  const LandingChoice off = choose_landing_sites(small, Entry::Drop{4, 1, 10});
  EXPECT_EQ(off.sites, std::vector<u32>{at(small, 1, 1)});
}

// a and b hold land, c one tile, d is another outsider; the landing outsider
// is e.
const std::vector<std::string> LANDING_MAP{
    "aaaaa.bbbc",
    "aaaaa.bbbb",
    "aaaaa.bbbd",
    "~~~~~~~~~~",
    "~~~~~~~~~~",
};

TEST(OutsiderLanding, DiscsTakeWhatMayBeTakenAndTheLosersShrink) {
  Match m = drawn_realms(LANDING_MAP, 4);
  m.players[4].outsider = true;
  m.settings.mode = Mode::Neighbours;
  m.settings.outsiders = Outsiders{.arrival_ticks = 600, .strength = Strength::Scaled,
                                   .cast = {Outsider{"Aliens", "al", 0, Entry::Landings{5, 1}, {}}}};
  add_outsiders(m);
  ASSERT_EQ(m.modes->outsider_state.size(), 1u);
  m.flag = FlagState{.tile = at(m, 7, 0)};
  m.closed_mask[at(m, 3, 1)] = 1;
  m.closed_on = 1;
  LiveOutsider& rec = m.modes->outsider_state[0];
  rec.sites = {at(m, 1, 1), at(m, 2, 1), at(m, 8, 0), at(m, 2, 4), at(m, 5, 1)};
  rec.victims = {1, 2};
  m.tick = 600;
  land_outsider(m, 0);

  EXPECT_EQ(owner_rows(m), (std::vector<std::string>{
                               "aeeaaebbee",
                               "eeeaeeebeb",
                               "aeeaaebbbd",
                               "~~~~~~~~~~",
                               "~~~~~~~~~~",
                           }));
  const Realm& e = m.players[5];
  EXPECT_TRUE(e.seated && e.alive);
  EXPECT_EQ(e.start, at(m, 1, 1));
  EXPECT_EQ(rec.struck, (std::vector<u16>{1, 2, 3}));
  EXPECT_TRUE(std::is_sorted(rec.home_tiles.begin(), rec.home_tiles.end()));
  EXPECT_EQ(rec.home_tiles.size(), e.tiles);
  EXPECT_NEAR(m.players[1].troops, 10'000.0 * 10 / 15 * 8 / 10 * 7 / 8, 1e-6);
  EXPECT_EQ(m.players[1].last_attacker, (LastAttacker{5, 600}));
  // c lost its only tile and falls to the outsider.
  EXPECT_FALSE(m.players[3].alive);
  EXPECT_EQ(m.players[3].conquered_by, 5);
  EXPECT_DOUBLE_EQ(e.troops, outsider_arrival_troops(m, 600));

  const auto landed = of<events::OutsidersLanded>(m.events);
  ASSERT_EQ(landed.size(), 5u);
  EXPECT_EQ(landed[0].tiles.size(), 5u);
  EXPECT_EQ(landed[1].tiles, (std::vector<u32>{at(m, 2, 0), at(m, 2, 2)}));  // the shared tiles stay with the first
  EXPECT_EQ(landed[2].from, (std::vector<std::pair<u16, u32>>{{2, 2}, {3, 1}}));
  EXPECT_TRUE(landed[3].tiles.empty());  // on the open sea
  EXPECT_TRUE(landed[3].from.empty());
  EXPECT_EQ(landed[3].troops, 0.0);
  EXPECT_EQ(landed[4].from, (std::vector<std::pair<u16, u32>>{{1, 1}, {2, 1}}));  // no pair for free land
  const auto arrived = of<events::OutsidersArrived>(m.events);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].tiles, e.tiles);
  EXPECT_TRUE(m.events.back().is<events::OutsidersArrived>());
}

TEST(OutsiderLanding, ADropWritesItsAuditWhenAsked) {
  Match m = drawn_realms({"aaaa", "aaaa", "bbbb"}, 2);
  m.settings.mode = Mode::Neighbours;
  m.settings.outsiders = Outsiders{.arrival_ticks = 0, .strength = Strength::Scaled,
                                   .cast = {Outsider{"Moon", "mo", 0, Entry::Drop{1, 1, 2}, {}}}};
  add_outsiders(m);
  set_outsider_log(m, true);
  outsiders_clock(m);
  const std::vector<OutsiderLogEntry>& log = outsider_log_entries(m);
  ASSERT_FALSE(log.empty());
  // The drop, its victim, its site, the realms within reach and their tiles.
  EXPECT_EQ(log[0], (OutsiderLogEntry{7, {3, 0, 1, 1, 1}, {}}));
  EXPECT_EQ(log[1], (OutsiderLogEntry{8, {3, 1, 0, 0}, {}}));
  EXPECT_EQ(log[2], (OutsiderLogEntry{9, {3, 1, 0, 0, 1}, {}}));
  EXPECT_EQ(log[3], (OutsiderLogEntry{10, {1, 3, 1, 0, 8}, {}}));
  EXPECT_EQ(log.size(), 4u + 8u);  // and one line per tile of a
  // A landing writes none.
  Match quiet = drawn_realms({"aaaa"}, 1);
  quiet.settings = m.settings;
  quiet.settings.outsiders->cast[0].how = Entry::Landings{1, 1};
  add_outsiders(quiet);
  set_outsider_log(quiet, true);
  outsiders_clock(quiet);
  EXPECT_TRUE(outsider_log_entries(quiet).empty());
}

// A drop that found no centre still comes: seated with no start tile, no land.
TEST(OutsiderLanding, ADropWithoutSitesComesWithNoLand) {
  Match m = neighbours_match({Outsider{"Moon", "mo", 0, Entry::Drop{3, 1, 2}, {}}}, 0);
  LiveOutsider& rec = m.modes->outsider_state[0];
  rec.warned = true;
  rec.sites.clear();
  land_outsider(m, 0);
  const Realm& me = m.players[rec.realm];
  EXPECT_TRUE(me.seated && me.alive);
  EXPECT_EQ(me.start, std::nullopt);
  EXPECT_EQ(me.tiles, 0u);
  EXPECT_TRUE(rec.home_tiles.empty());
  EXPECT_TRUE(of<events::OutsidersLanded>(m.events).empty());
  const auto arrived = of<events::OutsidersArrived>(m.events);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_EQ(arrived[0].tiles, 0u);
}

TEST(OutsiderReceipts, AWarheadInTheAirWritesItsLaunchLine) {
  struct Case {
    const char* name;
    Mode mode;
    bool log_on;
    bool closed;
    std::vector<OutsiderLogEntry> log;
  };
  const std::vector<Case> cases = {
      {"neighbours", Mode::Neighbours, true, false, {{15, {0, 1, 40, 0, 5}, {}}}},
      {"closed target", Mode::Neighbours, true, true, {{15, {1, 1, 40, 0, 5}, {}}}},
      {"log off", Mode::Neighbours, false, false, {}},
      {"another mode", Mode::Classic, true, false, {}},
  };
  for (const Case& c : cases) {
    Match m = drawn_realms({"aabb", "aabb"}, 2);
    m.settings.mode = c.mode;
    m.tick = 40;
    if (c.closed) {
      m.closed_mask.assign(m.tile_owner.size(), 0);
      m.closed_mask[5] = 1;
      m.closed_on = 1;
    }
    set_outsider_log(m, c.log_on);
    UnitData::Nuke nuke;
    nuke.target = 5;
    create_unit(m, UnitKind::Nuke, 1, 0, nuke);
    create_unit(m, UnitKind::City, 1, 1, UnitData::Structure{});
    EXPECT_EQ(outsider_log_entries(m), c.log) << c.name;
  }
}

TEST(BeatenOutsiders, AForceGoneForThirtySecondsLeavesTheMatch) {
  struct Case {
    const char* name;
    f64 running_attack;  // troops of an attack of the outsider's still running
    std::optional<u32> hit_back;  // ticks before the end of the wait that a human last took its land
    u16 owner_after;             // of the outsider's land
  };
  const Case cases[] = {
      {"an attack still running", 500.0, std::nullopt, 2},
      {"taken by the human that just hit it", 0.0, 100, 1},
      {"hit too long ago: its land is set free", 0.0, 700, 0},
  };
  for (const Case& c : cases) {
    Match m = drawn_realms({"aabb"}, 2);
    m.players[2].outsider = true;
    m.modes->outsider_state.push_back(LiveOutsider{.realm = 2});
    set_outsider_log(m, true);
    m.players[2].troops = 0.0;
    if (c.running_attack > 0.0) {
      AttackState a;
      a.attacker = 2;
      a.target = 1;
      a.troops = c.running_attack;
      m.attacks.push_back(a);
    }
    m.tick = 1000;
    beaten_outsiders(m);
    if (c.running_attack > 0.0) {
      EXPECT_EQ(m.modes->outsider_state[0].beaten_since, std::nullopt) << c.name;
    } else {
      EXPECT_EQ(m.modes->outsider_state[0].beaten_since, 1000u) << c.name;
    }
    if (c.hit_back) m.players[2].last_attacker = LastAttacker{1, 1300 - *c.hit_back};
    m.tick = 1299;
    beaten_outsiders(m);
    EXPECT_TRUE(m.players[2].alive) << c.name;
    m.tick = 1300;
    beaten_outsiders(m);
    EXPECT_EQ(m.tile_owner[2], c.owner_after) << c.name;
    EXPECT_EQ(m.players[2].alive, c.owner_after == 2) << c.name;
    EXPECT_EQ(m.players[2].conquered_by, c.owner_after == 1 ? std::optional<u16>(1) : std::nullopt) << c.name;
    const bool logged = c.owner_after == 1;
    EXPECT_EQ(outsider_log_entries(m).size(), logged ? 1u : 0u) << c.name;
    if (logged) {
      EXPECT_EQ(outsider_log_entries(m).front(), (OutsiderLogEntry{3, {2, 1, 1300}, {0.0}}));
    }
  }
  // Back to one troop before the wait ends clears the mark; a new fall waits anew.
  Match m = drawn_realms({"aabb"}, 2);
  m.players[2].outsider = true;
  m.modes->outsider_state.push_back(LiveOutsider{.realm = 2});
  m.players[2].troops = 0.0;
  m.tick = 10;
  beaten_outsiders(m);
  m.players[2].troops = 1.0;
  m.tick = 309;
  beaten_outsiders(m);
  EXPECT_EQ(m.modes->outsider_state[0].beaten_since, std::nullopt);
  m.players[2].troops = 0.5;
  m.tick = 400;
  beaten_outsiders(m);
  EXPECT_EQ(m.modes->outsider_state[0].beaten_since, 400u);
}

}  // namespace
}  // namespace wq::sim
