#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "wq_sim/game/pick_rules.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/nukes/reactors.h"
#include "wq_sim/rails/rail.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::fit;
using testing::grant;
using testing::live_units;
using testing::put_structure;

// Realm 1 holds x 0-59 with a Reactor at (10, 20) and a silo 20 tiles east.
struct Reactors : ::testing::Test {
  Match m = arms_match(100, 40, 2);
  u32 reactor = 0;
  u32 silo = 0;
  void SetUp() override {
    claim_rect(m, 1, 0, 0, 59, 39);
    claim_rect(m, 2, 60, 0, 99, 39);
    reactor = put_structure(m, 1, UnitKind::Reactor, at(m, 10, 20));
    silo = put_structure(m, 1, UnitKind::MissileSilo, at(m, 30, 20));
  }
  // Runs the stage for `n` ticks; the events of every tick, in order.
  std::vector<Event> run(u32 n) {
    std::vector<Event> all;
    for (u32 i = 0; i < n; ++i) {
      m.tick += 1;
      m.events.clear();
      reactors_stage(m);
      all.insert(all.end(), m.events.begin(), m.events.end());
    }
    return all;
  }
};

TEST_F(Reactors, ANewReactorSendsAtOnceAndTheConvoyDeliversOnArrival) {
  run(1);
  ASSERT_EQ(collect<events::WarheadBuilt>(m),
            (std::vector<events::WarheadBuilt>{{.owner = 1, .tile = at(m, 10, 20)}}));
  const auto convoys = live_units(m, UnitKind::Convoy);
  ASSERT_EQ(convoys.size(), 1u);
  const auto& c = *m.units[convoys[0]].data.get_if<UnitData::Convoy>();
  EXPECT_EQ(c.path.size(), 21u);
  EXPECT_EQ(c.path.front(), at(m, 10, 20));
  EXPECT_EQ(c.path.back(), at(m, 30, 20));
  EXPECT_EQ(c.dest, at(m, 30, 20));
  EXPECT_EQ(c.step, 1u);  // it sets off in the same tick
  run(19);
  EXPECT_TRUE(collect<events::WarheadDelivered>(m).empty());
  run(1);
  EXPECT_EQ(collect<events::WarheadDelivered>(m),
            (std::vector<events::WarheadDelivered>{{.owner = 1, .tile = at(m, 30, 20), .stock = 1}}));
  EXPECT_EQ(ready_rounds_at(m, at(m, 30, 20)), 1u);
}

TEST_F(Reactors, TheClockCountsToItsIntervalThenWaitsForASilo) {
  const struct {
    const char* what;
    void (*change)(Match&);
    u32 interval;
  } cases[] = {
      {"plain", [](Match&) {}, 600},
      {"Enrichment in Doomsday",
       [](Match& x) {
         grant(x, 1, TechId::Enrichment);
         x.settings.mode = Mode::Doomsday;
       },
       150},
      {"and Fast Reload chosen for the silos",
       [](Match& x) {
         grant(x, 1, TechId::Enrichment);
         x.settings.mode = Mode::Doomsday;
         x.realm_rules[1].picks[5] = static_cast<u8>(PickKind::FastReload);
       },
       120},
      {"a level-2 reactor", [](Match& x) { x.units[0].data.get_if<UnitData::Structure>()->level = 2; }, 300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Match saved = m;
    c.change(m);
    std::vector<u32> built;
    for (u32 i = 0; i < 2 * c.interval + 5; ++i) {
      run(1);
      if (!collect<events::WarheadBuilt>(m).empty()) built.push_back(m.tick);
    }
    // Warheads come interval + 1 ticks apart: the clock counts 0 to the interval.
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[1] - built[0], c.interval + 1);
    EXPECT_EQ(built[2] - built[1], c.interval + 1);
    m = saved;
  }
}

TEST_F(Reactors, WithoutRoomOrRouteTheReactorWaits) {
  m.ready_rounds[at(m, 30, 20)] = 4;  // full at level 1
  run(3);
  EXPECT_TRUE(live_units(m, UnitKind::Convoy).empty());
  EXPECT_EQ(m.breeding.at(at(m, 10, 20)), 600u);  // due, and waiting
}

TEST_F(Reactors, StocksAreCutToTheSilosCapacity) {
  m.units[silo].data.get_if<UnitData::Structure>()->level = 3;
  m.ready_rounds[at(m, 30, 20)] = 30;
  fit(m, silo, PickKind::DeepMagazine);
  run(1);
  EXPECT_EQ(ready_rounds_at(m, at(m, 30, 20)), 24u);
  m.picks.erase(at(m, 30, 20));  // the Deep Magazine is replaced
  run(1);
  EXPECT_EQ(ready_rounds_at(m, at(m, 30, 20)), 12u);
  // A Deep Magazine still under a capture tarp keeps the stock from being cut.
  m.ready_rounds[at(m, 30, 20)] = 24;
  fit(m, silo, PickKind::DeepMagazine, true);
  m.picks[at(m, 30, 20)].active_at = m.tick + 100;
  run(1);
  EXPECT_EQ(ready_rounds_at(m, at(m, 30, 20)), 24u);
  // A lost silo loses its stock.
  m.units[silo].alive = false;
  run(1);
  EXPECT_FALSE(m.ready_rounds.contains(at(m, 30, 20)));
}

TEST_F(Reactors, ADeepMagazineIsServedFirstEvenWhenFarther) {
  const u32 far = put_structure(m, 1, UnitKind::MissileSilo, at(m, 50, 20));
  fit(m, far, PickKind::DeepMagazine);
  run(1);
  const auto convoys = live_units(m, UnitKind::Convoy);
  ASSERT_EQ(convoys.size(), 1u);
  EXPECT_EQ(m.units[convoys[0]].data.get_if<UnitData::Convoy>()->dest, at(m, 50, 20));
}

TEST_F(Reactors, DeepMagazinesAtEqualDistanceGoToTheLowerTile) {
  // Both 10 tiles from the reactor; the one on the higher tile comes first in the unit list.
  const u32 south = put_structure(m, 1, UnitKind::MissileSilo, at(m, 10, 30));
  const u32 north = put_structure(m, 1, UnitKind::MissileSilo, at(m, 10, 10));
  fit(m, south, PickKind::DeepMagazine);
  fit(m, north, PickKind::DeepMagazine);
  run(1);
  const auto convoys = live_units(m, UnitKind::Convoy);
  ASSERT_EQ(convoys.size(), 1u);
  EXPECT_EQ(m.units[convoys[0]].data.get_if<UnitData::Convoy>()->dest, at(m, 10, 10));
}

TEST_F(Reactors, AConvoyAtAFullSiloMayGoOnToASiloStillBeingBuilt) {
  run(1);
  m.ready_rounds[at(m, 30, 20)] = 4;  // filled meanwhile
  const u32 young = put_structure(m, 1, UnitKind::MissileSilo, at(m, 30, 30));
  m.units[young].data.get_if<UnitData::Structure>()->pending = 1;
  run(20);
  EXPECT_TRUE(collect<events::WarheadLost>(m).empty());
  const auto convoys = live_units(m, UnitKind::Convoy);
  ASSERT_EQ(convoys.size(), 1u);
  EXPECT_EQ(m.units[convoys[0]].data.get_if<UnitData::Convoy>()->dest, at(m, 30, 30));
}

TEST_F(Reactors, TheBarredSilosListKeepsOnlyStandingSilos) {
  const u32 gone = put_structure(m, 1, UnitKind::MissileSilo, at(m, 40, 30));
  m.changed_silos = {unit_id_of(m, silo), unit_id_of(m, gone), unit_id_of(m, reactor), 99'999};
  std::sort(m.changed_silos.begin(), m.changed_silos.end());
  m.units[gone].alive = false;
  run(1);
  EXPECT_EQ(m.changed_silos, std::vector<u32>{unit_id_of(m, silo)});
}

TEST_F(Reactors, AConvoyAtAFullSiloGoesOnOrIsLost) {
  run(1);
  m.ready_rounds[at(m, 30, 20)] = 4;  // filled meanwhile
  put_structure(m, 1, UnitKind::MissileSilo, at(m, 30, 30));
  Match other = m;
  run(20);
  EXPECT_TRUE(collect<events::WarheadLost>(m).empty());
  const auto convoys = live_units(m, UnitKind::Convoy);
  ASSERT_EQ(convoys.size(), 1u);
  EXPECT_EQ(m.units[convoys[0]].data.get_if<UnitData::Convoy>()->dest, at(m, 30, 30));
  EXPECT_EQ(m.units[convoys[0]].data.get_if<UnitData::Convoy>()->path.front(), at(m, 30, 20));

  // Without another silo with room it is lost at the full one.
  other.ready_rounds[at(other, 30, 30)] = 4;
  other.ready_rounds[at(other, 30, 20)] = 4;
  const auto all = [&] {
    std::vector<events::WarheadLost> lost;
    for (u32 i = 0; i < 20; ++i) {
      other.tick += 1;
      other.events.clear();
      reactors_stage(other);
      for (const auto& e : collect<events::WarheadLost>(other)) lost.push_back(e);
    }
    return lost;
  }();
  EXPECT_EQ(all, (std::vector<events::WarheadLost>{{.owner = 1, .tile = at(other, 30, 20)}}));
}

TEST_F(Reactors, LogisticsDoublesTheConvoysPaceAndHostileGroundTakesIt) {
  grant(m, 1, TechId::Logistics);
  run(1);
  const u32 convoy = live_units(m, UnitKind::Convoy)[0];
  EXPECT_EQ(m.units[convoy].data.get_if<UnitData::Convoy>()->step, 2u);
  // A tile of its route falls to a realm at war with it.
  const u32 on_route = m.units[convoy].data.get_if<UnitData::Convoy>()->path[6];
  tile_owner_change(m, on_route, 2);
  testing::embargo(m, 2, 1);
  run(2);
  EXPECT_FALSE(m.units[convoy].alive);
  EXPECT_EQ(collect<events::WarheadLost>(m), (std::vector<events::WarheadLost>{{.owner = 1, .tile = on_route}}));
}

TEST_F(Reactors, AConvoyOfARealmOutOfTheMatchVanishes) {
  run(1);
  const u32 convoy = live_units(m, UnitKind::Convoy)[0];
  m.players[1].alive = false;
  run(1);
  EXPECT_FALSE(m.units[convoy].alive);
  EXPECT_TRUE(collect<events::WarheadLost>(m).empty());
}

TEST_F(Reactors, AReactorDestroyedByAnotherRealmMeltsDown) {
  for (const auto& [by, melts] : {std::pair<u16, bool>{2, true}, std::pair<u16, bool>{1, false}}) {
    SCOPED_TRACE(by);
    Match x = m;
    x.tick = 10;
    x.units[reactor].alive = false;
    x.events.push_back(events::UnitDestroyed{.owner = 1, .kind = UnitKind::Reactor, .tile = at(x, 10, 20), .by = by});
    reactors_stage(x);
    EXPECT_EQ(collect<events::Meltdown>(x).size(), melts ? 1u : 0u);
    EXPECT_EQ(x.fallout_tiles, melts ? tiles_within(*x.map, at(x, 10, 20), 18).size() : 0u);
    if (melts) {
      EXPECT_EQ(x.fallout_ends[at(x, 10, 2)], 510u);
    }
  }
}

TEST(RailRoute, OverLandOrWithWaterSteps) {
  Match m = testing::war_match(testing::map_from_rows({
                                   "..........",
                                   ".....~....",
                                   "..~~~~~~..",
                                   "....~.....",
                                   "....~.....",
                               }),
                               1);
  const u32 from = at(m, 0, 4), to = at(m, 9, 0);
  const auto land = rail_route(m, from, to, false, 0);
  ASSERT_TRUE(land);
  EXPECT_EQ(land->front(), from);
  EXPECT_EQ(land->back(), to);
  for (usize i = 1; i < land->size(); ++i) {
    EXPECT_TRUE(m.map->is_land((*land)[i]));
    EXPECT_EQ(sq_tile_distance(*m.map, (*land)[i - 1], (*land)[i]), 1u);
  }
  // An island cut off by water: no land route; water steps of cost 9 do.
  Match cut = testing::war_match(testing::map_from_rows({
                                     "......",
                                     ".~~~..",
                                     ".~.~..",
                                     ".~~~..",
                                 }),
                                 1);
  EXPECT_FALSE(rail_route(cut, at(cut, 0, 0), at(cut, 2, 2), false, 0));
  const auto wet = rail_route(cut, at(cut, 0, 0), at(cut, 2, 2), true, 9);
  ASSERT_TRUE(wet);
  EXPECT_EQ(wet->back(), at(cut, 2, 2));
  // Free water steps are taken as they come, still the lower tile first.
  const auto costless = rail_route(cut, at(cut, 0, 0), at(cut, 2, 2), true, 0);
  ASSERT_TRUE(costless);
  EXPECT_EQ(*costless, (std::vector<u32>{at(cut, 0, 0), at(cut, 1, 0), at(cut, 1, 1), at(cut, 2, 1), at(cut, 2, 2)}));
}

TEST(RailRoute, AmongRoutesOfOneCostTheLowerTilesLeadTheWay) {
  Match m = testing::war_match(testing::map_from_rows({
                                   ".....",
                                   ".....",
                                   ".....",
                               }),
                               1);
  const auto path = rail_route(m, at(m, 0, 0), at(m, 2, 2), false, 0);
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, (std::vector<u32>{at(m, 0, 0), at(m, 1, 0), at(m, 2, 0), at(m, 2, 1), at(m, 2, 2)}));
}

// Closed land bars a land route: with closed regions on, a land route is
// asked only where open land joins the two ends; with them off, the same
// tiles carry a route.
TEST(RailRoute, ClosedLandBarsTheLandRoute) {
  Match m = testing::war_match(testing::open_map(12, 4), 1);
  const u32 from = at(m, 1, 1), to = at(m, 10, 2);
  m.closed_mask.assign(m.map->tile_count(), 0);
  for (u32 y = 0; y < 4; ++y) m.closed_mask[at(m, 6, y)] = 1;
  ASSERT_TRUE(rail_route(m, from, to, false, 0));
  m.closed_on = 1;
  EXPECT_FALSE(rail_route(m, from, to, false, 0));
  // A gap in the closed column: open land joins the ends again.
  m.closed_mask[at(m, 6, 3)] = 0;
  const auto through = rail_route(m, from, to, false, 0);
  ASSERT_TRUE(through);
  EXPECT_EQ(through->back(), to);
}

// The cheapest route as a plain Dijkstra over (cost, tile) would find it: the
// cheaper tile first, then the lower; a tile's way in is fixed by the first
// strictly cheaper offer; land only or with water steps of `water_cost`.
// The costs and ways in are kept in flat arrays over the box, and the open
// tiles in a heap ordered by (cost, tile) whose outdated entries are passed
// over when they come up, which takes the tiles in the same order as an
// ordered set of (cost, tile) that drops them.
std::optional<std::vector<u32>> plain_route(const Match& m, u32 from, u32 to, bool water, u32 water_cost) {
  const TileMap& map = *m.map;
  if (!water && (!map.is_land(from) || !map.is_land(to))) return std::nullopt;
  const i64 x0 = std::max<i64>(std::min(map.x_of(from), map.x_of(to)) - i64{25}, 0);
  const i64 x1 = std::min<i64>(std::max(map.x_of(from), map.x_of(to)) + i64{25}, map.width - 1);
  const i64 y0 = std::max<i64>(std::min(map.y_of(from), map.y_of(to)) - i64{25}, 0);
  const i64 y1 = std::min<i64>(std::max(map.y_of(from), map.y_of(to)) + i64{25}, map.height - 1);
  const i64 bw = x1 - x0 + 1;
  const auto slot = [&](u32 t) { return static_cast<usize>((i64{map.y_of(t)} - y0) * bw + (i64{map.x_of(t)} - x0)); };
  constexpr u32 UNKNOWN = ~u32{0};
  std::vector<u32> cost(static_cast<usize>(bw * (y1 - y0 + 1)), UNKNOWN);
  std::vector<u32> parent(cost.size(), UNKNOWN);
  using Entry = std::pair<u32, u32>;
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> open;
  cost[slot(from)] = 0;
  open.push({0, from});
  while (!open.empty()) {
    const auto [c, t] = open.top();
    open.pop();
    if (c != cost[slot(t)]) continue;  // an offer since bettered
    if (t == to) {
      std::vector<u32> path{to};
      for (u32 at_tile = to; at_tile != from;) path.push_back(at_tile = parent[slot(at_tile)]);
      std::reverse(path.begin(), path.end());
      return path;
    }
    const i64 x = map.x_of(t), y = map.y_of(t);
    for (const auto& [nx, ny] : {std::pair{x - 1, y}, std::pair{x + 1, y}, std::pair{x, y - 1}, std::pair{x, y + 1}}) {
      if (nx < x0 || nx > x1 || ny < y0 || ny > y1) continue;
      const u32 n = static_cast<u32>(ny * map.width + nx);
      u32 step = water_cost;
      if (map.is_land(n)) {
        step = m.rail_count[n] != 0 ? 1 : 3 + (map.terrain[n] & MAGNITUDE_MASK) / 12;
      } else if (!water) {
        continue;
      }
      u32& known = cost[slot(n)];
      if (known != UNKNOWN && c + step >= known) continue;
      known = c + step;
      parent[slot(n)] = t;
      open.push({c + step, n});
    }
  }
  return std::nullopt;
}

// An answer asked again is the search's for the steps of its box as they are
// now: a rail laid on the way, or taken up, or the same ends with water steps.
TEST(RailRoute, AnAnswerAskedAgainFollowsTheStepsAsTheyAreNow) {
  Match m = testing::war_match(testing::map_from_rows({
                                   "........................................",
                                   "..^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^..",
                                   "..^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^^..",
                                   "..~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~..",
                                   "........................................",
                               }),
                               1);
  m.rail_count.assign(m.map->tile_count(), 0);
  const u32 from = at(m, 0, 2), to = at(m, 39, 2);
  const auto first = rail_route(m, from, to, false, 0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first, plain_route(m, from, to, false, 0));
  for (u32 x = 0; x < 40; ++x) m.rail_count[at(m, x, 2)] = 1;
  const auto railed = rail_route(m, from, to, false, 0);
  EXPECT_EQ(railed, plain_route(m, from, to, false, 0));
  EXPECT_NE(railed, first);
  EXPECT_EQ(rail_route(m, from, to, true, 9), plain_route(m, from, to, true, 9));
  for (u32 x = 0; x < 40; ++x) m.rail_count[at(m, x, 2)] = 0;
  EXPECT_EQ(rail_route(m, from, to, false, 0), first);
  // The same box with the same steps on a wider map: the same way, in that
  // map's tiles.
  Match wide = testing::war_match(testing::map_from_rows({std::string(70, '.'), std::string(70, '.')}), 1);
  Match narrow = testing::war_match(testing::map_from_rows({std::string(50, '.'), std::string(50, '.')}), 1);
  for (Match* x : {&narrow, &wide}) {
    x->rail_count.assign(x->map->tile_count(), 0);
    const auto path = rail_route(*x, at(*x, 0, 0), at(*x, 6, 1), false, 0);
    ASSERT_TRUE(path);
    EXPECT_EQ(path, plain_route(*x, at(*x, 0, 0), at(*x, 6, 1), false, 0)) << x->map->width;
  }
}

// A repeatable stream of small numbers for the drawn maps.
struct Roll {
  u64 seed;
  u32 operator()(u32 below) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<u32>((seed >> 33) % below);
  }
};

// A drawn map of `w` by `h`, each tile picked from `palette` by `roll`, with no rails.
Match drawn_rail_match(Roll& roll, u32 w, u32 h, std::string_view palette) {
  std::vector<std::string> rows(h, std::string(w, '.'));
  for (std::string& row : rows) {
    for (char& c : row) c = palette[roll(static_cast<u32>(palette.size()))];
  }
  Match m = testing::war_match(testing::map_from_rows(rows), 1);
  m.rail_count.assign(m.map->tile_count(), 0);
  return m;
}

// Drawn maps of lakes, hills and rails: every route agrees with the plain
// search, land only (when the flood proves the goal reachable) and with water.
// Rails on a quarter of the land, on none (every land step 3 or dearer) and on
// a few tiles; maps wider than a route's box.
TEST(RailRoute, AgreesWithAPlainSearchOnDrawnMaps) {
  Roll roll{0x9e3779b97f4a7c15ull};
  for (u32 round = 0; round < 12; ++round) {
    const u32 w = 40 + roll(round < 6 ? 60 : 140), h = 20 + roll(40);
    Match m = drawn_rail_match(roll, w, h, round % 2 == 0 ? ".^M" : ".^M~~");
    const u32 rail_odds = round % 3 == 0 ? 4 : round % 3 == 1 ? 0 : 200;
    for (u32 t = 0; t < m.map->tile_count(); ++t) m.rail_count[t] = rail_odds != 0 && roll(rail_odds) == 0 ? 1 : 0;
    const u32 tiles = static_cast<u32>(m.map->tile_count());
    for (u32 pair = 0; pair < 40; ++pair) {
      const u32 from = roll(tiles), to = pair == 0 ? from : roll(tiles);
      for (const auto& [water, cost] : {std::pair{false, 0u}, std::pair{true, 9u}, std::pair{true, 0u}}) {
        const auto fast = rail_route(m, from, to, water, cost);
        const TileMap& map = *m.map;
        const SearchBox box{i64{std::min(map.x_of(from), map.x_of(to))} - 25, i64{std::max(map.x_of(from), map.x_of(to))} + 25,
                            i64{std::min(map.y_of(from), map.y_of(to))} - 25, i64{std::max(map.y_of(from), map.y_of(to))} + 25};
        const bool reachable = !water && map.is_land(from) && land_reachable(m, from, to, box);
        if (!water && !reachable) {
          EXPECT_FALSE(fast) << round << " " << from << " " << to;
          continue;
        }
        EXPECT_EQ(fast, plain_route(m, from, to, water, cost)) << round << " " << from << " " << to << " " << water << cost;
      }
    }
  }
}

// Routes asked together to one goal share its cost field: each is still the
// plain search's, also when the field kept from an earlier question is asked
// again over a part of its region (taking its search further for starts it had
// not reached), when the same question comes again over the same steps, and
// after rails change the steps under it.
TEST(RailRoute, RoutesAskedTogetherAgreeWithAPlainSearch) {
  Roll roll{0x2545f4914f6cdd1dull};
  for (u32 round = 0; round < 8; ++round) {
    const u32 w = 60 + roll(120), h = 30 + roll(50);
    Match m = drawn_rail_match(roll, w, h, ".^M~~~");
    const TileMap& map = *m.map;
    const u32 tiles = static_cast<u32>(map.tile_count());
    const u32 goal = roll(tiles);
    std::vector<u32> froms;
    for (u32 k = 0; k < 5; ++k) froms.push_back(roll(tiles));
    froms.push_back(goal);
    // Tiles inside the rectangle of the first question's ends, whose boxes
    // lie inside its region.
    u32 x0 = map.x_of(goal), x1 = x0, y0 = map.y_of(goal), y1 = y0;
    for (u32 f : froms) {
      x0 = std::min(x0, map.x_of(f)), x1 = std::max(x1, map.x_of(f));
      y0 = std::min(y0, map.y_of(f)), y1 = std::max(y1, map.y_of(f));
    }
    std::vector<u32> inner;
    for (u32 k = 0; k < 3; ++k) inner.push_back((y0 + roll(y1 - y0 + 1)) * map.width + x0 + roll(x1 - x0 + 1));
    for (u32 rails = 0; rails < 3; ++rails) {
      for (const std::vector<u32>* asked : {&froms, &inner, &froms}) {
        const auto together = rail_routes_to(m, *asked, goal, 9);
        ASSERT_EQ(together.size(), asked->size());
        for (usize k = 0; k < asked->size(); ++k) {
          EXPECT_EQ(together[k], plain_route(m, (*asked)[k], goal, true, 9))
              << round << " " << rails << " " << (*asked)[k] << " " << goal;
        }
      }
      // Rails laid and taken up under the kept field.
      for (u32 t = 0; t < tiles; ++t) {
        if (roll(5) == 0) m.rail_count[t] ^= 1;
      }
    }
  }
}

// The fields of several goals are kept side by side, and a kept field whose
// steps have changed is mended rather than made again: every route is still
// the plain search's (and every route over land asked together the one asked
// alone) when goals take turns (more of them than are kept, so
// the longest unused go and their memory serves new ones), when one rail is
// laid (its fall mended through the costs already taken) or taken up (the
// field keeps the lower step), when many are laid or turned over at once, when
// land rises from the water (a field over land only is made again), and when
// the field's search had already taken every tile of its region.
TEST(RailRoute, KeptFieldsOfSeveralGoalsAgreeWithAPlainSearchAsRailsChange) {
  Roll roll{0x5851f42d4c957f2dull};
  for (u32 round = 0; round < 4; ++round) {
    const u32 w = 70 + roll(90), h = 40 + roll(40);
    Match m = drawn_rail_match(roll, w, h, ".^M~~~");
    const u32 tiles = static_cast<u32>(m.map->tile_count());
    std::vector<u32> goals;
    for (u32 g = 0; g < 9; ++g) goals.push_back(roll(tiles));
    // The map's corners too: the farthest starts take the field's search over
    // its whole region.
    const std::vector<u32> corners{0, w - 1, (h - 1) * w, tiles - 1};
    enum class Change { None, LayOne, LiftOne, LayMany, Many, Rise };
    const Change changes[] = {Change::None, Change::LayOne, Change::LayOne, Change::LiftOne, Change::LayMany,
                              Change::Many, Change::Rise,   Change::None,   Change::LayOne, Change::LiftOne};
    for (Change change : changes) {
      const TileMap& map = *m.map;
      if (change == Change::LayOne || change == Change::LiftOne) {
        // A land tile with (or without) a rail, turned over.
        const u8 had = change == Change::LayOne ? 0 : 1;
        for (u32 tries = 0; tries < 1000; ++tries) {
          const u32 t = roll(tiles);
          if (map.is_land(t) && m.rail_count[t] == had) {
            m.rail_count[t] = had ^ 1;
            break;
          }
        }
      } else if (change == Change::Rise) {
        // A few water tiles become low land (the map's land mass labels,
        // joined by it, go with the change).
        auto risen = std::make_shared<TileMap>(map);
        for (u32 k = 0; k < 6; ++k) {
          const u32 t = roll(tiles);
          if (!risen->is_land(t)) risen->terrain[t] = static_cast<u8>(LAND_BIT | 4);
        }
        risen->land_labels.clear();
        m.map = risen;
      } else if (change == Change::LayMany || change == Change::Many) {
        for (u32 t = 0; t < tiles; ++t) {
          if (roll(7) == 0) m.rail_count[t] = change == Change::LayMany ? 1 : m.rail_count[t] ^ 1;
        }
      }
      for (usize g = 0; g < goals.size(); ++g) {
        std::vector<u32> froms;
        for (u32 k = 0; k < 3; ++k) froms.push_back(roll(tiles));
        if (g % 3 == 0) froms.insert(froms.end(), corners.begin(), corners.end());
        const auto together = rail_routes_to(m, froms, goals[g], 9);
        ASSERT_EQ(together.size(), froms.size());
        const auto over_land = rail_land_routes_to(m, froms, goals[g]);
        ASSERT_EQ(over_land.size(), froms.size());
        for (usize k = 0; k < froms.size(); ++k) {
          EXPECT_EQ(together[k], plain_route(m, froms[k], goals[g], true, 9))
              << round << " " << static_cast<int>(change) << " " << froms[k] << " " << goals[g];
          EXPECT_EQ(over_land[k], rail_route(m, froms[k], goals[g], false, 0))
              << round << " " << static_cast<int>(change) << " " << froms[k] << " " << goals[g];
        }
      }
    }
  }
}

// A route asked of a goal's field is kept apart from the field: asked again
// once other goals' fields have put that one out, it is the plain search's for
// its box as it is then, over land and across the water, when nothing changed,
// when rails are laid round the lake inside its box and taken up again, when
// the match plays on a map with water across the way, and back on the first.
TEST(RailRoute, AKeptRouteFollowsTheRailsAndTheMapOfItsBox) {
  std::vector<std::string> rows(14, std::string(60, '.'));
  for (u32 y = 3; y <= 7; ++y) {
    for (u32 x = 20; x <= 40; ++x) rows[y][x] = '~';
  }
  Match m = testing::war_match(testing::map_from_rows(rows), 1);
  m.rail_count.assign(m.map->tile_count(), 0);
  const std::shared_ptr<const TileMap> first_map = m.map;
  // Water across the land's way but for its top row.
  for (u32 y = 1; y < rows.size(); ++y) rows[y][45] = '~';
  const std::shared_ptr<const TileMap> crossed = std::make_shared<const TileMap>(testing::map_from_rows(rows));
  const u32 goal = at(m, 57, 5);
  const std::vector<u32> froms{at(m, 2, 5), at(m, 3, 9)};
  const std::vector<u32> others{at(m, 2, 1), at(m, 2, 12)};
  const auto railed_round = [&](u8 rail) {
    for (u32 x = 1; x <= 58; ++x) m.rail_count[at(m, x, 12)] = rail;
    for (u32 y = 5; y <= 12; ++y) m.rail_count[at(m, 1, y)] = m.rail_count[at(m, 58, y)] = rail;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"nothing", [] {}},
      {"rails laid", [&] { railed_round(1); }},
      {"rails taken up", [&] { railed_round(0); }},
      {"water across", [&] { m.map = crossed; }},
      {"the first map", [&] { m.map = first_map; }},
  };
  for (const auto& [what, change] : changes) {
    change();
    // Another goal's fields put this goal's out.
    (void)rail_routes_to(m, others, at(m, 57, 12), 9);
    (void)rail_land_routes_to(m, others, at(m, 57, 12));
    const auto wet = rail_routes_to(m, froms, goal, 9);
    const auto dry = rail_land_routes_to(m, froms, goal);
    for (usize k = 0; k < froms.size(); ++k) {
      EXPECT_EQ(wet[k], plain_route(m, froms[k], goal, true, 9)) << what << " " << k;
      EXPECT_EQ(dry[k], plain_route(m, froms[k], goal, false, 0)) << what << " " << k;
    }
  }
}

// The fields of two goals asked in turn are both kept, and each is mended or
// made again as the rails change between questions: a rail laid far from the
// goal (a few costs fall: mended), a railway laid across the map beside the
// goal (most costs fall: made again), rails taken up (steps rise: the field
// keeps the lower), water risen to land. Every answer, across the water and
// over land, is the plain search's for the rails as they are then.
TEST(RailRoute, KeptFieldsOfGoalsAskedInTurnAreMendedOrMadeAgain) {
  struct Change {
    const char* name;
    std::function<void(Match&, Roll&)> apply;
  };
  const auto railway_row = [](Match& m, u32 y, u8 rail) {
    for (u32 x = 0; x < m.map->width; ++x) m.rail_count[at(m, x, y)] = rail;
  };
  const Change changes[] = {
      {"nothing", [](Match&, Roll&) {}},
      {"a rail laid far from the goals", [](Match& m, Roll&) { m.rail_count[at(m, m.map->width - 3, m.map->height - 3)] = 1; }},
      {"a railway beside the goals", [&](Match& m, Roll&) { railway_row(m, 3, 1); }},
      {"the railway taken up", [&](Match& m, Roll&) { railway_row(m, 3, 0); }},
      {"rails laid all over",
       [](Match& m, Roll& roll) {
         for (u32 t = 0; t < m.map->tile_count(); ++t) {
           if (roll(9) == 0) m.rail_count[t] = 1;
         }
       }},
      {"water risen to land",
       [](Match& m, Roll& roll) {
         auto risen = std::make_shared<TileMap>(*m.map);
         for (u32 k = 0; k < 8; ++k) {
           const u32 t = roll(static_cast<u32>(risen->tile_count()));
           if (!risen->is_land(t)) risen->terrain[t] = static_cast<u8>(LAND_BIT | 4);
         }
         risen->land_labels.clear();
         m.map = risen;
       }},
  };
  Roll roll{0x1f83d9abfb41bd6bull};
  for (u32 round = 0; round < 4; ++round) {
    Match m = drawn_rail_match(roll, 90 + roll(40), 50 + roll(20), round % 2 == 0 ? ".^M" : ".^M~~");
    const u32 w = m.map->width, h = m.map->height;
    const std::vector<u32> goals{at(m, 10, 4), at(m, w - 12, 5)};
    const std::vector<u32> froms{at(m, 2, h - 2), at(m, w / 2, h - 5), at(m, w - 2, h - 1), at(m, w / 3, h / 2)};
    for (const Change& c : changes) {
      c.apply(m, roll);
      for (u32 turn = 0; turn < 2; ++turn) {
        for (const u32 goal : goals) {
          const auto wet = rail_routes_to(m, froms, goal, 9);
          const auto dry = rail_land_routes_to(m, froms, goal);
          for (usize k = 0; k < froms.size(); ++k) {
            EXPECT_EQ(wet[k], plain_route(m, froms[k], goal, true, 9)) << round << " " << c.name << " " << k;
            EXPECT_EQ(dry[k], plain_route(m, froms[k], goal, false, 0)) << round << " " << c.name << " " << k;
          }
        }
      }
    }
  }
}

// A kept answer stands while no step of its box has fallen and none of its
// route's own has changed; every other change is searched again. On drawn maps
// of hills, lakes and rails, routes asked alone (over land and across the
// water) and together to one goal are asked, a rail is laid or taken up on a
// route or beside the routes (inside their boxes), and every answer asked
// again is the plain search's for the rails as they are then, also after a
// rail taken up is laid again.
TEST(RailRoute, AKeptAnswerStandsOnlyWhileNoStepOfItsBoxFell) {
  enum class Where { OnRoute, BesideRoutes };
  struct Change {
    const char* name;
    u8 rail;  // the rail count the change leaves
    Where where;
  };
  const Change changes[] = {
      {"rail taken up beside the routes", 0, Where::BesideRoutes},
      {"rail taken up on a route", 0, Where::OnRoute},
      {"rail laid beside the routes", 1, Where::BesideRoutes},
      {"rail laid on a route", 1, Where::OnRoute},
  };
  Roll roll{0x510e527fade682d1ull};
  bool answer_moved = false;
  for (u32 round = 0; round < 6; ++round) {
    Match m = drawn_rail_match(roll, 70 + roll(40), 40 + roll(20), round % 2 == 0 ? ".^M" : ".^M~");
    const TileMap& map = *m.map;
    const u32 tiles = static_cast<u32>(map.tile_count());
    for (u32 t = 0; t < tiles; ++t) m.rail_count[t] = roll(4) == 0 ? 1 : 0;
    const auto land_tile = [&] {
      u32 t = roll(tiles);
      while (!map.is_land(t)) t = roll(tiles);
      return t;
    };
    const u32 goal = land_tile();
    const std::vector<u32> froms{land_tile(), land_tile(), land_tile()};
    // Every answer of the three ways of asking, each checked against the
    // plain search; the routes found, for the tiles to change.
    std::vector<std::optional<std::vector<u32>>> last;
    const auto ask = [&](const char* when) {
      std::vector<std::optional<std::vector<u32>>> all;
      const auto wet = rail_routes_to(m, froms, goal, 9);
      const auto dry = rail_land_routes_to(m, froms, goal);
      for (usize k = 0; k < froms.size(); ++k) {
        const auto plain_wet = plain_route(m, froms[k], goal, true, 9);
        const auto plain_dry = plain_route(m, froms[k], goal, false, 0);
        EXPECT_EQ(wet[k], plain_wet) << round << " " << when << " " << k;
        EXPECT_EQ(dry[k], plain_dry) << round << " " << when << " " << k;
        EXPECT_EQ(rail_route(m, froms[k], goal, true, 9), plain_wet) << round << " " << when << " " << k;
        EXPECT_EQ(rail_route(m, froms[k], goal, false, 0), plain_dry) << round << " " << when << " " << k;
        all.push_back(plain_wet);
        all.push_back(plain_dry);
      }
      if (!last.empty() && last != all) answer_moved = true;
      last = all;
    };
    ask("first");
    for (const Change& c : changes) {
      // A land tile with the other rail count, on a route or beside them all
      // inside the first start's box.
      std::vector<u32> on_routes;
      for (const auto& path : last) {
        if (path) on_routes.insert(on_routes.end(), path->begin() + 1, path->end() - 1);
      }
      std::sort(on_routes.begin(), on_routes.end());
      const auto fits = [&](u32 t) { return map.is_land(t) && m.rail_count[t] != c.rail; };
      std::optional<u32> picked;
      if (c.where == Where::OnRoute) {
        for (const u32 t : on_routes) {
          if (fits(t)) picked = t;
        }
      } else {
        const i64 x0 = std::min(map.x_of(froms[0]), map.x_of(goal)), x1 = std::max(map.x_of(froms[0]), map.x_of(goal));
        const i64 y0 = std::min(map.y_of(froms[0]), map.y_of(goal)), y1 = std::max(map.y_of(froms[0]), map.y_of(goal));
        for (u32 tries = 0; tries < 200 && !picked; ++tries) {
          const u32 t = static_cast<u32>((y0 + roll(static_cast<u32>(y1 - y0 + 1))) * map.width + x0 +
                                         roll(static_cast<u32>(x1 - x0 + 1)));
          if (fits(t) && !std::binary_search(on_routes.begin(), on_routes.end(), t)) picked = t;
        }
      }
      if (!picked) continue;
      m.rail_count[*picked] = c.rail;
      ask(c.name);
      // Back as it was, then changed again: the answers of the first rails
      // and of the changed ones, kept side by side, each stand only for its own.
      m.rail_count[*picked] = static_cast<u8>(1 - c.rail);
      ask(c.name);
      m.rail_count[*picked] = c.rail;
      ask(c.name);
    }
  }
  EXPECT_TRUE(answer_moved);
}

// A goal's field is searched over its routes' boxes alone, and serves a later
// question only where those hold the new boxes: here the first question's
// boxes leave out the lower left corner of their region, and the later starts
// there (whose boxes fill the region) get the plain search's routes, over land
// and across the water, as do those asked again inside the first boxes.
TEST(RailRoute, AFieldServesOnlyTheBoxesItWasSearchedOver) {
  Roll roll{0x3c6ef372fe94f82bull};
  for (u32 round = 0; round < 4; ++round) {
    Match m = drawn_rail_match(roll, 80, 60, round % 2 == 0 ? ".^M" : ".^M~~");
    for (u32 t = 0; t < m.map->tile_count(); ++t) m.rail_count[t] = roll(6) == 0 ? 1 : 0;
    const u32 goal = at(m, 40, 5);
    const std::vector<std::vector<u32>> asked{{at(m, 10, 5), at(m, 40, 50)},
                                              {at(m, 5, 40), at(m, 12, 55)},
                                              {at(m, 20, 8), at(m, 45, 40)}};
    for (const std::vector<u32>& froms : asked) {
      const auto wet = rail_routes_to(m, froms, goal, 9);
      const auto dry = rail_land_routes_to(m, froms, goal);
      for (usize k = 0; k < froms.size(); ++k) {
        EXPECT_EQ(wet[k], plain_route(m, froms[k], goal, true, 9)) << round << " " << froms[k];
        EXPECT_EQ(dry[k], rail_route(m, froms[k], goal, false, 0)) << round << " " << froms[k];
      }
    }
  }
}

// A route stays inside its own box when a cheaper way to the goal runs outside
// it: here a railed causeway from the near start runs below its box and back
// up to the goal, inside the box of the far start. Asked alone, with the far
// start (whose box takes the goal's field over the causeway) before or after
// it, and again over the kept field, every route is the plain search's, and
// the near one crosses the water.
TEST(RailRoute, ARouteKeepsToItsBoxWhenTheGoalsFieldGoesRoundIt) {
  std::vector<std::string> rows(60, std::string(120, '~'));
  for (u32 y = 5; y <= 36; ++y) rows[y][60] = rows[y][5] = '.';
  for (u32 x = 5; x <= 60; ++x) rows[36][x] = '.';
  rows[55][110] = '.';
  Match m = testing::war_match(testing::map_from_rows(rows), 1);
  m.rail_count.assign(m.map->tile_count(), 0);
  for (u32 t = 0; t < m.map->tile_count(); ++t) m.rail_count[t] = m.map->is_land(t) ? 1 : 0;
  const u32 goal = at(m, 5, 5), near = at(m, 60, 5), far = at(m, 110, 55);
  const auto plain_near = plain_route(m, near, goal, true, 9);
  ASSERT_TRUE(plain_near);
  EXPECT_FALSE(m.map->is_land((*plain_near)[1]));
  const std::vector<std::vector<u32>> asked{{near}, {far, near}, {near, far}, {near}, {far, near}};
  for (usize k = 0; k < asked.size(); ++k) {
    const auto routes = rail_routes_to(m, asked[k], goal, 9);
    ASSERT_EQ(routes.size(), asked[k].size());
    for (usize i = 0; i < routes.size(); ++i) {
      EXPECT_EQ(routes[i], plain_route(m, asked[k][i], goal, true, 9)) << k << " " << i;
    }
  }
}

// A start whose box holds only part of a rail loop to the goal (the rest runs
// through another start's box) is searched inside its own box, over water or
// over mountains: each start gets the plain search's route, with the boxes
// against every edge of the map and of the region in turn (the drawing
// mirrored each way).
TEST(RailRoute, ARouteSearchedInsideItsBoxAgreesWithAPlainSearchAgainstEveryEdge) {
  constexpr u32 W = 200, H = 80;
  struct Case {
    const char* name;
    char ground;  // the tiles off the loop
    bool flip_x, flip_y;
  };
  const Case cases[] = {
      {"water", '~', false, false}, {"water, mirrored", '~', true, false}, {"water, upside down", '~', false, true},
      {"water, both", '~', true, true}, {"mountains", 'M', false, false}, {"mountains, both", 'M', true, true},
      {"mountains, mirrored", 'M', true, false}, {"mountains, upside down", 'M', false, true},
  };
  for (const Case& c : cases) {
    const auto place = [&](u32 x, u32 y) {
      return std::pair{c.flip_x ? W - 1 - x : x, c.flip_y ? H - 1 - y : y};
    };
    std::vector<std::string> rows(H, std::string(W, c.ground));
    std::vector<std::pair<u32, u32>> loop;
    for (u32 x = 10; x <= 140; ++x) loop.push_back(place(x, 55));
    for (u32 y = 25; y <= 55; ++y) loop.push_back(place(140, y));
    for (u32 x = 100; x <= 140; ++x) loop.push_back(place(x, 25));
    for (const auto& [x, y] : loop) rows[y][x] = '.';
    Match m = testing::war_match(testing::map_from_rows(rows), 1);
    m.rail_count.assign(m.map->tile_count(), 0);
    for (const auto& [x, y] : loop) m.rail_count[at(m, x, y)] = 1;
    const auto [gx, gy] = place(100, 25);
    const auto [ax, ay] = place(10, 55);
    const auto [bx, by] = place(170, 45);
    const u32 goal = at(m, gx, gy);
    const std::vector<u32> froms{at(m, ax, ay), at(m, bx, by)};
    const bool water = c.ground == '~';
    for (u32 round = 0; round < 2; ++round) {
      const auto together = water ? rail_routes_to(m, froms, goal, 9) : rail_land_routes_to(m, froms, goal);
      ASSERT_EQ(together.size(), froms.size());
      for (usize k = 0; k < froms.size(); ++k) {
        const auto plain = plain_route(m, froms[k], goal, water, water ? 9 : 0);
        ASSERT_TRUE(plain) << c.name << " " << k;
        EXPECT_EQ(together[k], plain) << c.name << " " << k << " " << round;
      }
      // The route of the first start stays inside its box, off the loop's far side.
      for (const u32 t : *together[0]) EXPECT_NE(m.map->x_of(t), place(140, 0).first) << c.name;
      // Another question over the kept field, with a rail laid off every route.
      m.rail_count[at(m, place(60, 70).first, place(60, 70).second)] = 1;
    }
  }
}

// No route over land, once found, stays none while the match plays on that map
// whatever rails are laid (alone or asked together with others to one goal),
// and is searched again on another map: here the land joins the two ends only
// below the route's box until a tile of the channel rises; on the first map
// again the answer is none once more.
TEST(RailRoute, NoLandRouteStaysNoneOnItsMapAndIsAskedAgainOnAnother) {
  std::vector<std::string> rows(30, std::string(16, '.'));
  for (u32 y = 0; y + 1 < rows.size(); ++y) rows[y][6] = '~';
  Match m = testing::war_match(testing::map_from_rows(rows), 1);
  m.rail_count.assign(m.map->tile_count(), 0);
  const std::shared_ptr<const TileMap> split = m.map;
  auto joined = std::make_shared<TileMap>(*split);
  joined->terrain[at(m, 6, 5)] = static_cast<u8>(LAND_BIT | 4);
  joined->land_labels.clear();
  const u32 to = at(m, 12, 2);
  const std::vector<u32> froms{at(m, 2, 2), at(m, 1, 0), at(m, 14, 3)};
  enum class Change { None, Rails, Joined, Split, ClosedOn };
  for (Change change : {Change::None, Change::None, Change::Rails, Change::Joined, Change::Rails, Change::Split,
                        Change::ClosedOn}) {
    if (change == Change::Rails) {
      for (u32 t = 0; t < m.map->tile_count(); t += 3) m.rail_count[t] ^= 1;
    } else if (change == Change::Joined) {
      m.map = joined;
    } else if (change == Change::Split) {
      m.map = split;
    } else if (change == Change::ClosedOn) {
      m.closed_mask.assign(m.map->tile_count(), 0);
      m.closed_on = 1;
    }
    const auto together = rail_land_routes_to(m, froms, to);
    ASSERT_EQ(together.size(), froms.size());
    for (usize k = 0; k < froms.size(); ++k) {
      const auto alone = rail_route(m, froms[k], to, false, 0);
      const auto plain = plain_route(m, froms[k], to, false, 0);
      EXPECT_EQ(alone, plain) << static_cast<int>(change) << " " << k;
      EXPECT_EQ(together[k], plain) << static_cast<int>(change) << " " << k;
      EXPECT_EQ(plain.has_value(), m.map == joined || k == 2) << static_cast<int>(change) << " " << k;
    }
  }
}

// Over land, a start whose box the goal's cheapest way leaves gets the plain
// search's answer: none when the land inside its box does not lead to the
// goal (a channel crossed only at its end, below the box), and the dear way
// inside the box when there is one (a gap in the channel among mountains,
// while rails run round the channel's end). The start lower down holds that
// end in its box, so the goal's field over both boxes reaches the first start.
TEST(RailRoute, OverLandARouteInsideItsBoxOrNoneWhenTheFieldGoesRoundIt) {
  struct Case {
    const char* name;
    bool gap;  // the channel has a gap among mountains beside the first start
  };
  for (const Case c : {Case{"no way inside the box", false}, Case{"the dear way inside the box", true}}) {
    std::vector<std::string> rows(30, std::string(16, '.'));
    for (u32 y = 0; y + 1 < rows.size(); ++y) rows[y][6] = '~';
    for (u32 y = 10; y <= 24; ++y) {
      for (u32 x = 1; x <= 11; ++x) {
        if (x != 6) rows[y][x] = 'M';
      }
    }
    if (c.gap) rows[17][6] = 'M';
    Match m = testing::war_match(testing::map_from_rows(rows), 1);
    m.rail_count.assign(m.map->tile_count(), 0);
    for (u32 t = 0; t < m.map->tile_count(); ++t) {
      if (m.map->is_land(t) && rows[t / 16][t % 16] == '.') m.rail_count[t] = 1;
    }
    const u32 to = at(m, 12, 2);
    const std::vector<u32> froms{at(m, 2, 2), at(m, 1, 28)};
    const auto together = rail_land_routes_to(m, froms, to);
    ASSERT_EQ(together.size(), froms.size()) << c.name;
    for (usize k = 0; k < froms.size(); ++k) {
      EXPECT_EQ(together[k], plain_route(m, froms[k], to, false, 0)) << c.name << " " << k;
    }
    EXPECT_EQ(together[0].has_value(), c.gap) << c.name;
    EXPECT_TRUE(together[1].has_value()) << c.name;
  }
}

// Over land, routes asked together on drawn maps of land broken by water and
// crossed by railways, where the goal's cheapest way, or the only land joining
// a start to it, often leaves the start's box: each is the plain search's, a
// route inside the box or none, also for a start on the goal itself.
TEST(RailRoute, OverLandRoutesAskedTogetherAreNoneExactlyWhereTheirBoxLeadsNowhere) {
  Roll roll{0x6a09e667f3bcc909ull};
  for (u32 round = 0; round < 10; ++round) {
    Match m = drawn_rail_match(roll, 160 + roll(60), 110 + roll(40), round % 2 == 0 ? "..~" : "...~~");
    const TileMap& map = *m.map;
    const u32 tiles = static_cast<u32>(map.tile_count());
    // Railways a grid of lines apart: the goal's cheapest ways often run
    // along one outside a start's box.
    for (u32 t = 0; t < tiles; ++t) m.rail_count[t] = map.x_of(t) % 37 == 0 || map.y_of(t) % 31 == 0 ? 1 : 0;
    u32 goal = roll(tiles);
    while (!map.is_land(goal)) goal = roll(tiles);
    std::vector<u32> froms{goal};
    while (froms.size() < 12) {
      const u32 from = roll(tiles);
      if (map.is_land(from)) froms.push_back(from);
    }
    const auto together = rail_land_routes_to(m, froms, goal);
    ASSERT_EQ(together.size(), froms.size()) << round;
    for (usize k = 0; k < froms.size(); ++k) {
      EXPECT_EQ(together[k], plain_route(m, froms[k], goal, false, 0)) << round << " " << froms[k] << " " << goal;
    }
  }
}

// Reactors whose warheads are ready in the same tick send them in their order,
// each by its own route: over land where it can, else across the water.
TEST(ReactorBatch, ReactorsReadyTogetherSendByTheirOwnRoutesInOrder) {
  Match m = testing::war_match(testing::map_from_rows({
                                   "..............~~~~~~~~~~~~~~~~.........",
                                   "..............~~~~~~~~~~~~~~~~.........",
                                   "..............~~~~~~~~~~~~~~~~.........",
                                   "..............~~~~~~~~~~~~~~~~.........",
                                   "..............~~~~~~~~~~~~~~~~.........",
                                   "..............~~~~~~~~~~~~~~~~.........",
                               }),
                               2);
  for (Realm& r : m.players) r.gold = 100'000'000.0;
  m.rail_count.assign(m.map->tile_count(), 0);
  claim_rect(m, 1, 0, 0, 38, 5);
  const std::vector<u32> reactors{at(m, 1, 0), at(m, 5, 3), at(m, 36, 5), at(m, 12, 5)};
  for (u32 t : reactors) put_structure(m, 1, UnitKind::Reactor, t);
  const u32 silo = at(m, 34, 2);
  put_structure(m, 1, UnitKind::MissileSilo, silo);
  m.tick = 1;
  reactors_stage(m);
  std::vector<events::WarheadBuilt> sent;
  for (u32 t : reactors) sent.push_back({.owner = 1, .tile = t});
  EXPECT_EQ(collect<events::WarheadBuilt>(m), sent);
  const auto convoys = live_units(m, UnitKind::Convoy);
  ASSERT_EQ(convoys.size(), reactors.size());
  for (usize k = 0; k < convoys.size(); ++k) {
    const Unit& u = m.units[convoys[k]];
    const auto& c = *u.data.get_if<UnitData::Convoy>();
    auto want = rail_route(m, reactors[k], silo, false, 0);
    if (!want) want = rail_route(m, reactors[k], silo, true, 9);
    ASSERT_TRUE(want);
    EXPECT_EQ(c.path, *want) << k;
    EXPECT_EQ(c.dest, silo);
    EXPECT_EQ(c.path, plain_route(m, reactors[k], silo, k != 2, 9).value_or(std::vector<u32>{})) << k;
  }
}

}  // namespace
}  // namespace wq::sim
