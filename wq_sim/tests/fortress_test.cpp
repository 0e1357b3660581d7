// The Wanderburg: its walk and path search, its orders, its lean and mending,
// its shots, its defeat and the hand-over of a conquered realm's Wanderburg.

#include <gtest/gtest.h>

#include <queue>
#include <optional>
#include <tuple>
#include <utility>
#include <algorithm>
#include <vector>
#include <functional>
#include <map>
#include <string>

#include "wq_sim/bots/wanderburg.h"
#include "wq_sim/endgame.h"
#include "wq_sim/fortress/fortress.h"
#include "wq_sim/game/builds.h"
#include "wq_sim/game/conquest.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/picks_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/game/tiles.h"
#include "wq_sim/rails/rail.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/war/attack.h"
#include "wq_sim/war/fronts.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::claim_rect;
using testing::collect;

// Realm 1 holds the west of a 160 x 80 plain, realm 2 the east.
struct World {
  Match m = testing::war_match(testing::open_map(160, 80), 3);

  World() {
    claim_rect(m, 1, 0, 0, 79, 79);
    claim_rect(m, 2, 80, 0, 159, 79);
  }
  UnitData::Fortress& hull(u32 slot) { return *m.units[slot].data.get_if<UnitData::Fortress>(); }
  u32 put(u16 owner, u32 x, u32 y) {
    const u32 slot = testing::put_wanderburg(m, owner, at(m, x, y));
    hull(slot).level = 1;
    m.units[slot].alive = true;
    return slot;
  }
  // Runs the stage up to and including `last`; the events are those of the last tick.
  void run_until(u32 last) {
    while (m.tick < last) {
      m.tick += 1;
      m.events.clear();
      run_fortress_stage(m);
    }
  }
  // Names of the events of every tick up to `last`.
  std::vector<std::string_view> names_until(u32 last) {
    std::vector<std::string_view> seen;
    while (m.tick < last) {
      run_until(m.tick + 1);
      for (const Event& e : m.events) seen.push_back(e.name());
    }
    return seen;
  }
  void war(u16 a, u16 b) { m.diplomacy->blocked_pairs[{a, b}] = 0; }
};

struct Burg : ::testing::Test, World {};

// ---------------------------------------------------------------- scripts

struct FortressScript {
  const char* name;
  std::function<void(World&)> run;
};

const std::vector<FortressScript>& scripts() {
  static const std::vector<FortressScript> table{
      {"a Wanderburg is built and rolls off its yard after 400 ticks",
       [](World& b) {
         Match& m = b.m;
         m.realm_rules[1].research |= 1u << static_cast<u32>(TechId::Wanderburg);
         m.players[1].gold = 5'000'000.0;
         ASSERT_EQ(apply_build(m, 1, UnitKind::Fortress, at(m, 20, 20)), std::nullopt);
         const u32 slot = static_cast<u32>(m.units.size() - 1);
         EXPECT_EQ(b.hull(slot).ready_at, 400u);
         b.run_until(399);
         EXPECT_TRUE(collect<events::FortressReady>(m).empty());
         b.run_until(400);
         EXPECT_EQ(collect<events::FortressReady>(m),
                   (std::vector<events::FortressReady>{{.owner = 1, .unit = slot, .tile = at(m, 20, 20)}}));
       }},
      {"a straight step takes two ticks, a diagonal three leaving 86",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 20, 20);
         b.hull(slot).path = {at(m, 20, 20), at(m, 21, 20), at(m, 22, 21)};
         b.run_until(1);
         EXPECT_EQ(m.units[slot].tile, at(m, 20, 20));
         b.run_until(2);
         EXPECT_EQ(m.units[slot].tile, at(m, 21, 20));
         EXPECT_EQ(b.hull(slot).gait, 0u);
         b.run_until(4);
         EXPECT_EQ(m.units[slot].tile, at(m, 21, 20));
         b.run_until(5);
         EXPECT_EQ(m.units[slot].tile, at(m, 22, 21));
         EXPECT_EQ(b.hull(slot).gait, 86u);
         b.run_until(6);
         EXPECT_EQ(collect<events::FortressArrived>(m).size(), 1u);
         EXPECT_TRUE(b.hull(slot).path.empty());
       }},
      {"another Wanderburg within 24 tiles of the next tile blocks, at 24 it does not",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 20, 20);
         const u32 other = b.put(2, 45, 20);  // 24 tiles from (21, 20)
         b.hull(slot).path = {at(m, 20, 20), at(m, 21, 20), at(m, 22, 20)};
         b.run_until(2);
         EXPECT_EQ(m.units[slot].tile, at(m, 21, 20));
         m.units[other].tile = at(m, 45, 26);  // 565 from (22, 20), and nearer than to (21, 20)
         b.run_until(4);
         EXPECT_EQ(m.units[slot].tile, at(m, 21, 20));
         EXPECT_EQ(collect<events::FortressBlocked>(m),
                   (std::vector<events::FortressBlocked>{
                       {.owner = 1, .unit = slot, .tile = at(m, 21, 20), .by = 2, .blocker = other}}));
         EXPECT_EQ(b.hull(slot).halted_by, other);
       }},
      {"a Wanderburg that mended for 150 ticks refits to level 2",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 20, 20);
         m.players[1].gold = 3'000'000.0;
         b.hull(slot).quiet = 149;
         EXPECT_EQ(refit_fortress(m, 1, slot), "only while it mends: on your ground, nothing pressing it for 15 s");
         b.hull(slot).quiet = 150;
         ASSERT_EQ(refit_fortress(m, 1, slot), std::nullopt);
         EXPECT_EQ(m.players[1].gold, 500'000.0);
         EXPECT_EQ(b.hull(slot).refit_until, 300u);
         b.run_until(300);
         EXPECT_EQ(collect<events::FortressRefitted>(m),
                   (std::vector<events::FortressRefitted>{{.owner = 1, .unit = slot, .tile = at(m, 20, 20), .level = 2}}));
         EXPECT_EQ(b.hull(slot).health, 55'000.0);
       }},
      {"it charges on even ticks and fires at a front, whose attacks take the breach in",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 60, 40);
         ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
         m.tick = 1;
         const std::vector<std::string_view> seen = b.names_until(32);
         EXPECT_EQ(std::count(seen.begin(), seen.end(), "FortressCharging"), 1);
         EXPECT_EQ(std::count(seen.begin(), seen.end(), "SweepStarted"), 1);
         const auto breached = collect<events::Breached>(m);
         ASSERT_EQ(breached.size(), 1u);
         EXPECT_EQ(m.tick, 32u);  // charged at 2, fired 30 ticks later
         EXPECT_EQ(breached[0].owner, 1);
         EXPECT_EQ(breached[0].victim, 2);
         ASSERT_EQ(m.space->breaches.size(), 1u);
         EXPECT_EQ(m.space->breaches[0].ends, 32u + 350);
         EXPECT_EQ(b.hull(slot).next_shot, 32u + fortress_reload(1));
         // The attack's front tiles in the breach were queued again.
         const PairContext context = pair_entries(fortresses_ready_by_realm(m), 1, 2);
         EXPECT_TRUE(in_breaches(m.space->breaches, context.breaches, at(m, 80, 40)));
         EXPECT_FALSE(in_breaches(m.space->breaches, context.breaches, at(m, 100, 40)));  // 20 tiles off the front
         EXPECT_GT(m.attacks[0].queue.size(), m.attacks[0].front.size());
       }},
      {"it duels an enemy Wanderburg within 60 tiles",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 40, 40);
         const u32 foe = b.put(2, 90, 40);
         b.war(1, 2);
         m.tick = 1;
         b.names_until(32);
         const auto hits = collect<events::FortressHit>(m);
         ASSERT_EQ(hits.size(), 2u);  // both fire at once
         EXPECT_EQ(hits[0].unit, foe);
         EXPECT_EQ(hits[0].damage, 6000.0);
         EXPECT_EQ(hits[0].cause, FortressHitCause{FortressHitCause::Gun{}});
         EXPECT_EQ(b.hull(foe).struck_until, 32u + fortress_reload(1));
         EXPECT_EQ(hits[1].unit, slot);
       }},
      {"leaned on to nothing it is captured, then retaken",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 75, 40);
         b.hull(slot).health = 10.0;
         ASSERT_EQ(send_attack(m, 2, 1, 9'000.0), std::nullopt);
         b.run_until(1);
         EXPECT_EQ(collect<events::UnitCaptured>(m),
                   (std::vector<events::UnitCaptured>{
                       {.kind = UnitKind::Fortress, .from = 1, .to = 2, .tile = at(m, 75, 40)}}));
         EXPECT_EQ(m.units[slot].owner, 2);
         EXPECT_EQ(b.hull(slot).health, 16'000.0);
         EXPECT_EQ(b.hull(slot).stunned_until, 201u);
         EXPECT_EQ(b.hull(slot).claim.taken_from, 1);
         // Realm 1 presses back at better than two to one for 50 ticks.
         m.attacks.clear();
         m.players[1].troops = 1'000'000.0;
         ASSERT_EQ(send_attack(m, 1, 2, 900'000.0), std::nullopt);
         std::vector<std::string_view> seen = b.names_until(51);
         EXPECT_EQ(std::count(seen.begin(), seen.end(), "FortressRetaken"), 1);
         EXPECT_EQ(m.units[slot].owner, 1);
         EXPECT_EQ(b.hull(slot).claim, HullClaim{});
       }},
      {"a realm that has a Wanderburg dooms the one it beats; its fuse blows",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 75, 40);
         b.put(2, 150, 10);
         b.hull(slot).health = 10.0;
         ASSERT_EQ(send_attack(m, 2, 1, 9'000.0), std::nullopt);
         b.run_until(1);
         EXPECT_EQ(collect<events::FortressDoomed>(m).at(0).blows_at, 151u);
         m.attacks.clear();
         claim_rect(m, 2, 40, 10, 79, 70);  // no ground of realm 1 within 30: no douse
         const std::vector<std::string_view> seen = b.names_until(151);
         EXPECT_EQ(std::count(seen.begin(), seen.end(), "FortressWrecked"), 1);
         EXPECT_FALSE(m.units[slot].alive);
       }},
      {"a doomed Wanderburg its owner holds ground around is doused after 50 ticks",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 40, 40);
         doom_fortress(m, slot, 2);
         const std::vector<std::string_view> seen = b.names_until(50);
         EXPECT_EQ(std::count(seen.begin(), seen.end(), "FortressDoused"), 1);
         EXPECT_EQ(b.hull(slot).health, 8'000.0);
         EXPECT_FALSE(b.hull(slot).scuttle_at);
         EXPECT_EQ(b.hull(slot).stunned_until, 250u);
       }},
      {"a scuttled Wanderburg blows after 150 ticks",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 40, 40);
         ASSERT_EQ(scuttle_fortress(m, 1, slot), std::nullopt);
         EXPECT_EQ(scuttle_fortress(m, 1, slot), "its fuse is already lit");
         EXPECT_EQ(aim_fortress(m, 1, slot, at(m, 90, 40)), "its guns are off for good");
         b.run_until(150);
         EXPECT_EQ(collect<events::FortressScuttled>(m).size(), 1u);
         EXPECT_EQ(collect<events::UnitDestroyed>(m).at(0).by, 1);
       }},
      {"a following Wanderburg walks toward its realm's front",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(1, 20, 40);
         ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
         ASSERT_EQ(fortress_follow(m, 1, slot, true), std::nullopt);
         EXPECT_EQ(fortress_follow(m, 1, slot, true), "it is already following");
         ASSERT_FALSE(b.hull(slot).path.empty());
         // Its border tile nearest the front's centre, whose mean row 39.5 truncates to 39.
         EXPECT_EQ(b.hull(slot).path.back(), at(m, 79, 39));
         b.run_until(20);
         EXPECT_GT(m.units[slot].tile % 160, 20u);
       }},
      {"a realm conquered whole hands its Wanderburg over",
       [](World& b) {
         Match& m = b.m;
         const u32 slot = b.put(2, 120, 40);
         conquer_realm(m, 2, 1);
         EXPECT_EQ(m.units[slot].owner, 1);
         EXPECT_TRUE(m.units[slot].alive);
         EXPECT_EQ(collect<events::UnitCaptured>(m).size(), 1u);
         EXPECT_TRUE(collect<events::UnitDestroyed>(m).empty());
       }},
  };
  return table;
}

// The walk to a tile: diagonal steps of 1414, then straight ones of 1000, at
// 500 a tick with the gait carried over, after the hull may move again.
TEST(FortressEta, StepsGaitAndTheWaitToMove) {
  const struct {
    const char* what;
    u32 to_x, to_y;
    u32 gait;
    u32 stunned_until;
    u32 ticks;
  } cases[] = {
      {"its own tile", 20, 20, 0, 0, 0},
      {"one diagonal step", 21, 21, 0, 0, 3},
      {"one straight step", 21, 20, 0, 0, 2},
      {"a straight step on a gait of 600", 20, 19, 600, 0, 1},
      {"two diagonal then one straight", 22, 17, 0, 0, 8},  // 3, gait 86: 3, gait 172: 2
      {"stunned until 10 ticks from now", 21, 20, 0, 110, 11},
  };
  for (const auto& c : cases) {
    World w;
    w.m.tick = 100;
    const u32 slot = w.put(1, 20, 20);
    w.hull(slot).gait = c.gait;
    w.hull(slot).stunned_until = c.stunned_until;
    EXPECT_EQ(fortress_eta(w.m, slot, at(w.m, c.to_x, c.to_y)), c.ticks) << c.what;
  }
  World w;
  EXPECT_EQ(fortress_eta(w.m, 99, at(w.m, 1, 1)), 0u);  // no such unit
}

TEST_F(Burg, Scripts) {
  for (const FortressScript& s : scripts()) {
    SCOPED_TRACE(s.name);
    World fresh;
    s.run(fresh);
  }
}

// A Wanderburg still on its yard is scrapped where a finished one would be
// destroyed, captured or simply stand: `by` names who ended it, 0 for its own
// realm's fall.
TEST(FortressYard, AHullOnItsYardIsScrappedAndNamesWhoEndedIt) {
  struct Case {
    const char* what;
    u32 ready_at;
    std::function<void(World&, u32 slot)> change;
    std::optional<u16> scrapped_by;  // none: it still stands
  };
  const Case cases[] = {
      {"another realm takes its yard", 500, [](World& b, u32) { claim_rect(b.m, 2, 75, 40, 75, 40); }, 2},
      {"its realm falls", 500, [](World& b, u32) { b.m.players[1].alive = false; }, 0},
      {"leaned on to nothing", 500,
       [](World& b, u32 slot) {
         b.hull(slot).health = 10.0;
         ASSERT_EQ(send_attack(b.m, 2, 1, 9'000.0), std::nullopt);
       },
       2},
      {"captured", 500, [](World& b, u32 slot) { capture_fortress(b.m, slot, 2); }, 2},
      {"off its yard its ground may change hands", 0, [](World& b, u32) { claim_rect(b.m, 2, 75, 40, 75, 40); },
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World b;
    const u32 slot = b.put(1, 75, 40);
    b.hull(slot).ready_at = c.ready_at;
    c.change(b, slot);
    const u32 tile = at(b.m, 75, 40);
    // A capture scraps at once; the stage's own scrapping comes in its tick.
    std::vector<events::FortressScrapped> got = collect<events::FortressScrapped>(b.m);
    std::vector<events::UnitCaptured> captured = collect<events::UnitCaptured>(b.m);
    b.run_until(1);
    for (const auto& e : collect<events::FortressScrapped>(b.m)) got.push_back(e);
    for (const auto& e : collect<events::UnitCaptured>(b.m)) captured.push_back(e);
    if (c.scrapped_by) {
      EXPECT_EQ(got, (std::vector<events::FortressScrapped>{{.owner = 1, .tile = tile, .by = *c.scrapped_by}}));
      EXPECT_FALSE(b.m.units[slot].alive);
      EXPECT_TRUE(captured.empty());
      EXPECT_TRUE(collect<events::UnitDestroyed>(b.m).empty());
    } else {
      EXPECT_TRUE(got.empty());
      EXPECT_TRUE(b.m.units[slot].alive);
    }
  }
}

// ---------------------------------------------------------------- path search

TEST(FortressPath, KeepsToLandAndCutsNoWaterCorner) {
  Match m = testing::war_match(testing::map_from_rows({
                                   ".......",
                                   "..~....",
                                   ".~.....",
                                   ".......",
                               }),
                               1);
  // (1, 1) to (2, 2) would cut between two water tiles.
  const auto path = fortress_path(m, at(m, 1, 1), at(m, 2, 2));
  ASSERT_TRUE(path);
  EXPECT_GT(path->size(), 2u);
  EXPECT_EQ(fortress_path(m, at(m, 0, 0), at(m, 0, 0)), (std::vector<u32>{at(m, 0, 0)}));
  EXPECT_FALSE(fortress_path(m, at(m, 0, 0), at(m, 2, 1)));  // water
}

TEST(FortressPath, AWideLakeWidensTheBoxAndOpenLandKeepsToTheLine) {
  // A lake from row 1 to row 58 between columns 10 and 12: the way round lies
  // more than 25 tiles beyond the two tiles' box.
  std::vector<std::string> rows(60, std::string(30, '.'));
  for (usize y = 1; y < 59; ++y) rows[y].replace(10, 3, "~~~");
  Match m = testing::war_match(testing::map_from_rows(rows), 1);
  const auto around = fortress_path(m, at(m, 5, 30), at(m, 20, 30));
  ASSERT_TRUE(around);
  EXPECT_EQ(around->front(), at(m, 5, 30));
  EXPECT_EQ(around->back(), at(m, 20, 30));
  // On open land the walk is the straight row.
  const auto straight = fortress_path(m, at(m, 14, 10), at(m, 24, 10));
  ASSERT_TRUE(straight);
  EXPECT_EQ(straight->size(), 11u);
  for (u32 t : *straight) EXPECT_EQ(t / 30, 10u);
}

TEST(FortressPath, NeverEntersAProtectedCircle) {
  Match m = testing::war_match(testing::open_map(40, 20), 1);
  m.scenario_state = ScenarioState{};
  m.scenario_state->wild.push_back({.x = 20, .y = 10, .radius = 3});
  const auto path = fortress_path(m, at(m, 10, 10), at(m, 30, 10));
  ASSERT_TRUE(path);
  for (u32 t : *path) {
    const i64 dx = i64{t % 40} - 20, dy = i64{t / 40} - 10;
    EXPECT_GT(dx * dx + dy * dy, 9) << t;
  }
}

// The search keeps its cells between calls: no answer may depend on the
// searches before it, nor miss land barred since the last one.
TEST(FortressPath, AnswersAlikeWhateverWasSearchedBefore) {
  std::vector<std::string> rows(40, std::string(60, '.'));
  for (usize y = 3; y < 37; ++y) rows[y].replace(25, 3, "~~~");
  Match m = testing::war_match(testing::map_from_rows(rows), 1);
  const std::vector<std::pair<u32, u32>> pairs{
      {at(m, 5, 20), at(m, 50, 20)}, {at(m, 30, 5), at(m, 55, 35)}, {at(m, 2, 2), at(m, 3, 38)},
      {at(m, 20, 20), at(m, 35, 21)}, {at(m, 40, 10), at(m, 41, 10)}};
  std::vector<std::optional<std::vector<u32>>> first;
  for (const auto& [a, b] : pairs) first.push_back(fortress_path(m, a, b));
  for (usize i = pairs.size(); i-- > 0;) {
    EXPECT_EQ(fortress_path(m, pairs[i].first, pairs[i].second), first[i]) << i;
  }
  // A circle barred after the walk was found: the next search keeps out of it.
  ASSERT_TRUE(first[0]);
  m.scenario_state = ScenarioState{};
  m.scenario_state->wild.push_back({.x = 17, .y = 30, .radius = 3});
  const auto around = fortress_path(m, pairs[0].first, pairs[0].second);
  ASSERT_TRUE(around);
  EXPECT_NE(*around, *first[0]);
  for (u32 t : *around) {
    const i64 dx = i64{t % 60} - 17, dy = i64{t / 60} - 30;
    EXPECT_GT(dx * dx + dy * dy, 9) << t;
  }
}

// The walk in its plainest form: the box widens by the margins while the
// goal is out of its flood, and inside it A* takes the least (f, deviation, h,
// tile) of one open list; a tile is reached from the first one taken that
// gives it its cost.
std::optional<std::vector<u32>> plain_walk(const Match& m, u32 start, u32 goal) {
  const TileMap& map = *m.map;
  if (start >= map.tile_count() || goal >= map.tile_count() || !map.is_land(start) || !map.is_land(goal)) {
    return std::nullopt;
  }
  const i64 w = map.width, sx = start % w, sy = start / w, gx = goal % w, gy = goal / w;
  for (const i64 margin : {i64{25}, i64{120}, i64{400}, i64{536'870'911}}) {
    const i64 x0 = std::max<i64>(std::min(sx, gx) - margin, 0), x1 = std::min<i64>(std::max(sx, gx) + margin, w - 1);
    const i64 y0 = std::max<i64>(std::min(sy, gy) - margin, 0);
    const i64 y1 = std::min<i64>(std::max(sy, gy) + margin, i64{map.height} - 1);
    const auto open = [&](i64 x, i64 y) {
      if (x < x0 || x > x1 || y < y0 || y > y1) return false;
      const u32 t = static_cast<u32>(y * w + x);
      return map.is_land(t) && !route_barred(m, t);
    };
    if (!open(sx, sy)) continue;
    std::vector<bool> seen(map.tile_count());
    std::vector<u32> todo{start};
    seen[start] = true;
    while (!todo.empty()) {
      const u32 t = todo.back();
      todo.pop_back();
      for (const auto& [dx, dy] : {std::pair{0, -1}, std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, 1}}) {
        const i64 x = t % w + dx, y = t / w + dy;
        if (!open(x, y) || seen[static_cast<usize>(y * w + x)]) continue;
        seen[static_cast<usize>(y * w + x)] = true;
        todo.push_back(static_cast<u32>(y * w + x));
      }
    }
    if (!seen[goal]) continue;
    using Item = std::tuple<u32, i64, u32, u32, u32>;  // f, deviation, h, tile, g
    std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
    std::map<u32, u32> best, from;
    const auto offer = [&](u32 t, u32 g, u32 parent) {
      const i64 x = t % w, y = t / w;
      const i64 ax = std::abs(gx - x), ay = std::abs(gy - y);
      const u32 h = static_cast<u32>(10 * std::max(ax, ay) + 4 * std::min(ax, ay));
      const i64 dev = std::abs((gx - sx) * (y - sy) - (gy - sy) * (x - sx));
      best[t] = g;
      from[t] = parent;
      queue.emplace(g + h, dev, h, t, g);
    };
    offer(start, 0, start);
    while (!queue.empty()) {
      const auto [f, dev, h, t, g] = queue.top();
      queue.pop();
      if (g > best[t]) continue;
      if (t == goal) {
        std::vector<u32> path{goal};
        while (path.back() != start) path.push_back(from[path.back()]);
        std::reverse(path.begin(), path.end());
        return path;
      }
      const i64 x = t % w, y = t / w;
      for (i64 dy = -1; dy <= 1; ++dy) {
        for (i64 dx = -1; dx <= 1; ++dx) {
          if ((dx == 0 && dy == 0) || !open(x + dx, y + dy)) continue;
          if (dx != 0 && dy != 0 && (!open(x + dx, y) || !open(x, y + dy))) continue;
          const u32 n = static_cast<u32>((y + dy) * w + x + dx), ng = g + (dx != 0 && dy != 0 ? 14 : 10);
          if (const auto it = best.find(n); it != best.end() && it->second <= ng) continue;
          offer(n, ng, t);
        }
      }
    }
  }
  return std::nullopt;
}

// Lakes, walls that send the walk round beyond the first boxes, the map's
// edges and barred circles: the walk is the plain search's, step for step.
TEST(FortressPath, IsThePlainSearchsWalk) {
  struct Case {
    const char* name;
    u32 width, height;
    u32 lakes;
    bool wall;    // a wall of water from the top row nearly to the bottom
    bool circle;  // a protected circle in the middle
    // A cup of water open to the east in the middle: a walk out of it to the
    // west takes the cup's land and more before it finds the way round, long
    // enough for the search back from the goal to help.
    bool cup = false;
  };
  const Case cases[] = {
      {"open land", 90, 60, 0, false, false},
      {"many lakes", 140, 90, 60, false, false},
      {"a long wall", 80, 300, 20, true, false},
      {"lakes and a barred circle", 120, 80, 40, false, true},
      {"a cup open to the east", 240, 160, 30, false, false, true},
      {"a cup and a barred circle", 240, 160, 0, false, true, true},
      // Boxes that fill their cells' blocks of eight only in part, one way or the other.
      {"a narrow strip upright", 7, 260, 12, false, false},
      {"a narrow strip across", 300, 5, 8, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> rows(c.height, std::string(c.width, '.'));
    u64 seed = 0x9E3779B97F4A7C15ull ^ c.lakes;
    const auto next = [&seed](u64 below) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      return (seed >> 33) % below;
    };
    for (u32 i = 0; i < c.lakes; ++i) {
      const u64 lx = next(c.width), ly = next(c.height), r = 1 + next(6);
      for (u64 y = ly > r ? ly - r : 0; y <= std::min<u64>(ly + r, c.height - 1); ++y) {
        for (u64 x = lx > r ? lx - r : 0; x <= std::min<u64>(lx + r, c.width - 1); ++x) {
          if ((x - lx) * (x - lx) + (y - ly) * (y - ly) <= r * r) rows[y][x] = '~';
        }
      }
    }
    if (c.wall) {
      for (u32 y = 0; y + 2 < c.height; ++y) rows[y][c.width / 2] = '~';
    }
    if (c.cup) {
      const u32 x0 = c.width / 5, x1 = c.width * 4 / 5, y0 = c.height / 6, y1 = c.height * 5 / 6;
      for (u32 x = x0; x <= x1; ++x) rows[y0][x] = rows[y1][x] = '~';
      for (u32 y = y0; y <= y1; ++y) rows[y][x0] = '~';
    }
    Match m = testing::war_match(testing::map_from_rows(rows), 1);
    if (c.circle) {
      m.scenario_state = ScenarioState{};
      m.scenario_state->wild.push_back({.x = static_cast<i32>(c.width / 2), .y = static_cast<i32>(c.height / 2), .radius = 6});
    }
    usize walks = 0;
    for (u32 i = 0; i < 60; ++i) {
      const u32 a = static_cast<u32>(next(m.map->tile_count())), b = static_cast<u32>(next(m.map->tile_count()));
      const auto want = plain_walk(m, a, b);
      ASSERT_EQ(fortress_path(m, a, b), want) << a << " to " << b;
      walks += want.has_value() ? 1 : 0;
    }
    EXPECT_GT(walks, 0u);
  }
  // A square lake across the line: the ways above and below cost the same and
  // deviate alike, so the tiles' order decides between them.
  std::vector<std::string> rows(21, std::string(41, '.'));
  for (usize y = 7; y <= 13; ++y) rows[y].replace(17, 7, "~~~~~~~");
  const Match m = testing::war_match(testing::map_from_rows(rows), 1);
  for (const auto& [a, b] : {std::pair{at(m, 5, 10), at(m, 35, 10)}, std::pair{at(m, 35, 10), at(m, 5, 10)},
                             std::pair{at(m, 20, 2), at(m, 20, 18)}}) {
    const auto want = plain_walk(m, a, b);
    ASSERT_TRUE(want);
    EXPECT_EQ(fortress_path(m, a, b), want) << a << " to " << b;
  }
}

// ---------------------------------------------------------------- orders

TEST_F(Burg, OrderRefusals) {
  const u32 slot = put(1, 20, 20);
  const u32 theirs = put(2, 120, 20);
  struct Case {
    const char* what;
    std::function<Refusal()> order;
    Refusal refusal;
  };
  const std::vector<Case> cases{
      {"no unit", [&] { return move_fortress(m, 1, 999, NO_TILE); }, "no such unit"},
      {"theirs", [&] { return move_fortress(m, 1, theirs, at(m, 21, 20)); }, "not your fortress"},
      {"water", [&] { return move_fortress(m, 1, slot, NO_TILE - 1); }, "it cannot swim"},
      {"its own tile", [&] { return move_fortress(m, 1, slot, at(m, 20, 20)); }, "it is already there"},
      {"standing still", [&] { return move_fortress(m, 1, slot, NO_TILE); }, "it is not on the move"},
      {"not following", [&] { return fortress_follow(m, 1, slot, false); }, "it is not following"},
      {"top level",
       [&] {
         hull(slot).level = 3;
         const Refusal r = refit_fortress(m, 1, slot);
         hull(slot).level = 1;
         return r;
       },
       "it is at the top level"},
      {"an aim at its own land", [&] { return aim_fortress(m, 1, slot, at(m, 5, 5)); }, "that is your own land"},
      {"an aim far from their border",
       [&] {
         war(1, 2);
         return aim_fortress(m, 1, slot, at(m, 150, 40));
       },
       "none of their border within 30 tiles"},
      {"theirs to aim", [&] { return aim_fortress(m, 1, theirs, at(m, 90, 5)); }, "not your Wanderburg"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.order(), c.refusal) << c.what;
}

TEST_F(Burg, ARefitCostsWhatItsLevelAsks) {
  struct Case {
    u32 level;
    f64 price;
  };
  for (const Case& c : {Case{0, 0.0}, Case{1, 2'500'000.0}, Case{2, 5'000'000.0}}) {
    const u32 slot = put(1, 20, 20);
    hull(slot).level = c.level;
    hull(slot).quiet = 150;
    if (c.price > 0.0) {
      m.players[1].gold = c.price - 1.0;
      EXPECT_EQ(fortress_refit_check(m, 1, slot), "not enough gold") << c.level;
    }
    m.players[1].gold = c.price;
    ASSERT_EQ(refit_fortress(m, 1, slot), std::nullopt) << c.level;
    EXPECT_EQ(m.players[1].gold, 0.0) << c.level;
    m.units[slot].alive = false;
  }
}

TEST_F(Burg, MovingAFollowerStopsItsFollowingFirst) {
  const u32 slot = put(1, 20, 20);
  hull(slot).order = FortressOrder::Follow;
  ASSERT_EQ(move_fortress(m, 1, slot, at(m, 30, 20)), std::nullopt);
  EXPECT_EQ(testing::event_names(m), (std::vector<std::string_view>{"FortressFollowing", "FortressOrdered"}));
  EXPECT_EQ(hull(slot).path.size(), 11u);
  EXPECT_EQ(hull(slot).order, FortressOrder::Sent);
  // A halt order now stops it.
  ASSERT_EQ(move_fortress(m, 1, slot, NO_TILE), std::nullopt);
  EXPECT_TRUE(hull(slot).path.empty());
}

TEST_F(Burg, AnAimNearAnOwnFrontAimsAtTheFront) {
  const u32 slot = put(1, 60, 40);
  ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
  // The front runs along column 80; 6 tiles off it is the front, 7 is the tile.
  ASSERT_EQ(aim_fortress(m, 1, slot, at(m, 86, 40)), std::nullopt);
  EXPECT_TRUE(hull(slot).aim_front.has_value());
  ASSERT_EQ(aim_fortress(m, 1, slot, at(m, 87, 40)), std::nullopt);
  EXPECT_FALSE(hull(slot).aim_front.has_value());
  EXPECT_EQ(hull(slot).aim, (std::pair<u32, u32>{at(m, 87, 40), 1500}));
  ASSERT_EQ(aim_fortress(m, 1, slot, NO_TILE), std::nullopt);
  EXPECT_FALSE(hull(slot).aim);
}

TEST_F(Burg, HoldingFireDropsTheChargeAndTheAim) {
  const u32 slot = put(1, 20, 20);
  hull(slot).charge_from = 4;
  hull(slot).aim = std::pair{at(m, 90, 20), 1500u};
  ASSERT_EQ(hold_fire(m, 1, slot, true), std::nullopt);
  EXPECT_FALSE(hull(slot).charge_from);
  EXPECT_FALSE(hull(slot).aim);
  EXPECT_TRUE(m.events.empty());
}

// ---------------------------------------------------------------- lean and shot

TEST_F(Burg, LeanMendingAndStatus) {
  const u32 slot = put(1, 20, 20);
  // With no land of its owner around, the strength is still 300 tiles' worth.
  Match bare = m;
  claim_rect(bare, 3, 0, 0, 60, 60);
  EXPECT_DOUBLE_EQ(fortress_disc(bare, 1, at(bare, 20, 20)).own,
                   300.0 * bare.players[1].troops / bare.players[1].tiles);
  // Nobody's land is foreign: no mending there.
  hull(slot).health = 30'000.0;
  hull(slot).quiet = 150;
  tile_owner_change(m, at(m, 20, 20), 0);
  EXPECT_EQ(wanderburg_state(m, slot)->state, 0u);
  tile_owner_change(m, at(m, 20, 20), 1);
  EXPECT_EQ(wanderburg_state(m, slot)->state, 4u);
  EXPECT_EQ(wanderburg_state(m, slot)->rate, 8.0);
  // An own City closer than 30 tiles mends faster.
  const u32 city = testing::put_unit(m, 1, UnitKind::City, at(m, 20, 49), UnitData::Structure{});
  m.units[city].alive = true;
  EXPECT_EQ(wanderburg_state(m, slot)->rate, 20.0);
  EXPECT_EQ(wanderburg_state(m, slot)->tick, 1u);
  m.units[city].tile = at(m, 20, 50);  // 30 tiles: not closer than 30
  EXPECT_EQ(wanderburg_state(m, slot)->rate, 8.0);
  // Waiting to mend until 150 quiet ticks have passed.
  hull(slot).quiet = 100;
  EXPECT_EQ(wanderburg_state(m, slot)->state, 1u);
  EXPECT_EQ(wanderburg_state(m, slot)->tick, m.tick + 50);
}

// With nothing leaning on it, the first state that holds wins: stunned or
// doomed, full (by its level), on its yard, waiting to mend, mending.
TEST_F(Burg, TheStateFollowsItsOrderWithNothingPressing) {
  struct Case {
    const char* name;
    std::function<void(UnitData::Fortress&)> set;
    u32 state;
    u32 tick;
    f64 rate;
  };
  const u32 now = 1000;
  const std::vector<Case> cases = {
      {"stunned, even at full health", [](auto& f) { f.stunned_until = now + 10; }, 7, now + 10, 0.0},
      {"doomed by a realm", [](auto& f) { f.claim.doomed_by = 2; f.health = 1000.0; }, 7, 0, 0.0},
      {"exactly full", [](auto&) {}, 6, 0, 0.0},
      {"exactly full at level 2", [](auto& f) { f.level = 2; f.health = 55'000.0; }, 6, 0, 0.0},
      {"short of full at level 3", [](auto& f) { f.level = 3; f.health = 55'000.0; }, 4, 0, 8.0},
      {"on its yard", [](auto& f) { f.health = 1000.0; f.ready_at = now + 5; }, 2, now + 5, 0.0},
      {"struck a moment ago", [](auto& f) { f.health = 1000.0; f.struck_until = now + 7; }, 1, now + 7, 0.0},
      {"mending the last few points", [](auto& f) { f.health = 39'995.0; }, 4, 0, 5.0},
  };
  const u32 slot = put(1, 20, 20);
  const UnitData::Fortress fresh = hull(slot);
  m.tick = now;
  for (const Case& c : cases) {
    hull(slot) = fresh;
    hull(slot).health = 40'000.0;
    hull(slot).quiet = 150;
    c.set(hull(slot));
    const std::optional<WanderburgCard> s = wanderburg_state(m, slot);
    ASSERT_TRUE(s) << c.name;
    EXPECT_EQ(s->state, c.state) << c.name;
    EXPECT_EQ(s->tick, c.tick) << c.name;
    EXPECT_EQ(s->rate, c.rate) << c.name;
    EXPECT_EQ(s->refit_pending, now < hull(slot).ready_at) << c.name;
  }
  m.units[slot].alive = false;
  EXPECT_EQ(wanderburg_state(m, slot), std::nullopt) << "a lost hull has no state";
  EXPECT_EQ(wanderburg_state(m, static_cast<u32>(m.units.size())), std::nullopt) << "a slot beyond the units";
}

// An attack on the owner presses on the Wanderburg with the share of its front
// within 30 tiles (dx² + dy² ≤ 900): front tiles on the disc's first and last
// rows count, those a row beyond do not, and the disc stops at the map's edge.
TEST_F(Burg, PressureCountsTheFrontOnTheDiscOnly) {
  struct Case {
    const char* name;
    u32 x, y;  // the Wanderburg
    std::vector<std::pair<u32, u32>> front;
    usize near;  // front tiles within 30 tiles
  };
  const std::vector<Case> cases = {
      {"the disc's first and last rows", 40, 40, {{40, 9}, {40, 10}, {40, 70}, {40, 71}}, 2},
      {"the ends of its middle row", 40, 40, {{9, 40}, {10, 40}, {70, 40}, {71, 40}}, 2},
      {"on and beyond the rim off the axes", 40, 40, {{58, 64}, {59, 64}, {22, 16}, {21, 16}}, 2},
      {"cut at the top edge", 40, 5, {{40, 0}, {41, 0}, {40, 35}, {40, 36}}, 3},
      {"cut at the bottom edge", 40, 75, {{40, 79}, {40, 45}, {40, 44}}, 2},
      {"cut at the left edge, the row above ending far right", 3, 40, {{159, 39}, {0, 40}, {33, 40}, {34, 40}, {0, 41}}, 3},
      {"cut at the right edge, the row below starting far left", 157, 40, {{159, 39}, {127, 40}, {126, 40}, {159, 40}, {0, 41}}, 3},
      {"rows apart, some empty between", 40, 40, {{40, 12}, {40, 25}, {69, 40}, {70, 41}, {41, 69}}, 4},
      {"no front tile near", 40, 40, {{0, 0}, {79, 79}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match g = m;
    AttackState a{.troops = 600.0, .id = 9};
    for (const auto& [x, y] : c.front) a.front.insert(at(g, x, y));
    a.attacker = 2;
    a.target = 1;
    g.attacks.push_back(a);
    const FortressDisc disc = fortress_disc(g, 1, at(g, c.x, c.y));
    const f64 pressure = disc.entries.empty() ? 0.0 : disc.entries[0].pressure;
    EXPECT_EQ(pressure, static_cast<f64>(c.near) * 600.0 / static_cast<f64>(c.front.size()));
    if (c.near > 0) {
      ASSERT_EQ(disc.entries.size(), 1u);
      EXPECT_EQ(disc.entries[0].realm, 2);
    }
  }
}

// The land shares of the disc against a count of its tiles one by one, on a
// map with a lake, Nobody's land and four realms, around Wanderburgs in the
// middle, on boundaries and in the corners.
TEST(FortressDisc, LandSharesMatchATileByTileCount) {
  std::vector<std::string> rows(70, std::string(100, '.'));
  for (u32 y = 20; y < 30; ++y) rows[y].replace(38, 20, std::string(20, '~'));
  Match m = testing::war_match(testing::map_from_rows(rows), 4);
  const auto claim_land = [&m](u16 realm, u32 x0, u32 y0, u32 x1, u32 y1) {
    for (u32 y = y0; y <= y1; ++y) {
      for (u32 x = x0; x <= x1; ++x) {
        if (m.map->is_land(at(m, x, y))) tile_owner_change(m, at(m, x, y), realm);
      }
    }
  };
  claim_land(1, 0, 0, 49, 54);  // rows 55-69 of the west stay Nobody's
  claim_land(2, 50, 0, 99, 39);
  claim_land(3, 50, 40, 99, 69);
  claim_land(4, 10, 5, 14, 9);  // a patch of a realm at peace with 1
  for (u16 foe : {2, 3}) {
    AttackState a{.troops = 100.0, .id = foe};
    a.attacker = 1;
    a.target = foe;
    m.attacks.push_back(a);
  }
  struct Case {
    const char* name;
    u32 x, y;
  };
  const std::vector<Case> cases = {
      {"on the shore of the lake at the boundary", 45, 25}, {"where three realms meet", 50, 40},
      {"by the realm at peace", 12, 12},                    {"over Nobody's land", 30, 62},
      {"in the top left corner", 0, 0},                     {"in the bottom right corner", 99, 69},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const u32 tile = at(m, c.x, c.y);
    u64 land = 0, own = 0;
    std::map<u16, u64> held;
    for (u32 t = 0; t < m.map->tile_count(); ++t) {
      if (sq_tile_distance(*m.map, t, tile) > 900 || !m.map->is_land(t)) continue;
      land += 1;
      const u16 o = m.tile_owner[t];
      if (o == 1) {
        own += 1;
      } else if (o != 0) {
        held[o] += 1;
      }
    }
    const FortressDisc disc = fortress_disc(m, 1, tile);
    const Realm& r = m.players[1];
    EXPECT_EQ(disc.own, std::max(static_cast<f64>(std::max<u64>(own, 300)) * r.troops / r.tiles, 1.0));
    std::vector<std::pair<u16, f64>> expected, got;
    for (const auto& [realm, n] : held) {
      if (realm != 4) expected.emplace_back(realm, static_cast<f64>(n) / static_cast<f64>(land));
    }
    for (const DiscEntry& e : disc.entries) got.emplace_back(e.realm, e.share);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(Burg, AHugeLeanIsCappedAtThree) {
  const u32 slot = put(1, 75, 40);
  m.players[2].troops = 1e9;
  ASSERT_EQ(send_attack(m, 2, 1, 5e8), std::nullopt);
  const auto s = wanderburg_state(m, slot);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->state, 3u);
  EXPECT_EQ(s->pressure, 3.0);
  EXPECT_EQ(s->rate, -75.0);
  EXPECT_EQ(s->top, 2);
}

TEST_F(Burg, AFarAimIsPassedOverForTheBestFront) {
  const u32 slot = put(1, 20, 40);
  ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
  hull(slot).aim = std::pair{at(m, 81, 40), 1500u};  // 61 tiles off: beyond its reach
  EXPECT_FALSE(plan_fortress_shot(m, slot, true).aimed);
  m.units[slot].tile = at(m, 60, 40);  // 21 tiles off: the aim holds
  EXPECT_TRUE(plan_fortress_shot(m, slot, true).aimed);
}

// The stage's list of Wanderburg slots: the shot read off it is the shot a
// walk over the whole unit list finds, for hulls listed, gone since, and
// added after the list was taken.
TEST_F(Burg, TheStageListPicksTheShotAFullWalkPicks) {
  struct Case {
    const char* name;
    std::vector<std::pair<u32, u32>> listed;  // foes placed before the list is taken
    std::vector<std::pair<u32, u32>> added;   // foes placed after
    bool kill_first = false;                  // the first listed foe dies after the list
    std::optional<usize> duel;                // the foe dueled, in placing order
  };
  const std::vector<Case> cases = {
      {"one foe in reach", {{90, 40}}, {}, false, 0},
      {"the nearer of two", {{95, 40}, {88, 40}}, {}, false, 1},
      {"a foe gone since", {{88, 40}, {95, 40}}, {}, true, 1},
      {"a foe added since", {{99, 40}}, {{90, 40}}, false, 1},
      {"only foes out of reach", {{130, 40}}, {{140, 40}}, false, std::nullopt},
  };
  for (const Case& c : cases) {
    World w;
    const u32 slot = w.put(1, 40, 40);
    w.war(1, 2);
    w.m.tick = 2;
    std::vector<u32> foes;
    for (const auto& [x, y] : c.listed) foes.push_back(w.put(2, x, y));
    const FortressSlots list = fortress_slots(w.m);
    for (const auto& [x, y] : c.added) foes.push_back(w.put(2, x, y));
    if (c.kill_first) w.m.units[foes[0]].alive = false;
    const ShotPlan fresh = plan_fortress_shot(w.m, slot, true);
    EXPECT_EQ(plan_fortress_shot(w.m, slot, true, list), fresh) << c.name;
    EXPECT_EQ(fresh.gun, c.duel.has_value()) << c.name;
    if (c.duel) {
      EXPECT_EQ(fresh.unit, foes[*c.duel]) << c.name;
    }
  }
}

// The mending's own City read off the stage's list: Cities listed, gone since,
// too far, and added after the list was taken, against a fresh walk.
TEST_F(Burg, TheStageListFindsTheMendingCityAFullWalkFinds) {
  struct Case {
    const char* name;
    std::optional<std::pair<u32, u32>> listed;  // a City placed before the list is taken
    std::optional<std::pair<u32, u32>> added;   // one placed after
    bool kill_listed = false;
    f64 rate;
  };
  const std::vector<Case> cases = {
      {"no City", std::nullopt, std::nullopt, false, 8.0},
      {"a listed City near", std::pair{20u, 49u}, std::nullopt, false, 20.0},
      {"a listed City gone since", std::pair{20u, 49u}, std::nullopt, true, 8.0},
      {"a listed City 30 tiles off", std::pair{20u, 50u}, std::nullopt, false, 8.0},
      {"a City added since", std::pair{20u, 50u}, std::pair{25u, 45u}, false, 20.0},
  };
  for (const Case& c : cases) {
    World w;
    const u32 slot = w.put(1, 20, 20);
    w.hull(slot).health = 30'000.0;
    w.hull(slot).quiet = QUIET_TICKS;
    const auto city = [&](std::pair<u32, u32> p) {
      const u32 s = testing::put_unit(w.m, 1, UnitKind::City, at(w.m, p.first, p.second), UnitData::Structure{});
      w.m.units[s].alive = true;
      return s;
    };
    std::optional<u32> first;
    if (c.listed) first = city(*c.listed);
    const FortressSlots list = fortress_slots(w.m);
    if (c.added) city(*c.added);
    if (c.kill_listed) w.m.units[*first].alive = false;
    const std::optional<WanderburgCard> fresh = wanderburg_state(w.m, slot);
    ASSERT_TRUE(fresh) << c.name;
    EXPECT_EQ(wanderburg_state(w.m, slot, list), fresh) << c.name;
    EXPECT_EQ(fresh->state, 4u) << c.name;
    EXPECT_EQ(fresh->rate, c.rate) << c.name;
  }
}

// ---------------------------------------------------------------- forecast

TEST_F(Burg, ForecastOfTheNextShot) {
  const u32 slot = put(1, 60, 40);
  ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
  struct Case {
    u32 tick, next_shot, fire_tick;
    bool ready_now;
  };
  for (const Case c : {Case{900, 1000, 1000, false}, Case{900, 0, 932, true}, Case{901, 0, 932, true}}) {
    m.tick = c.tick;
    hull(slot).next_shot = c.next_shot;
    const auto brief = fortress_forecast_brief(m, slot);
    ASSERT_TRUE(brief) << c.tick;
    EXPECT_EQ(brief->fire_tick, c.fire_tick) << c.tick << " " << c.next_shot;
    EXPECT_EQ(brief->ready_now, c.ready_now);
    EXPECT_EQ(brief->plan.target.kind, TARGET_FRONT);
    EXPECT_EQ(brief->defends, 0u);  // it attacks on that front
  }
  // A lit fuse: no brief, and the full forecast shows no plan.
  hull(slot).scuttle_at = 2000;
  EXPECT_FALSE(fortress_forecast_brief(m, slot));
  EXPECT_EQ(fortress_forecast(m, slot)->brief.defends, 2u);
}

TEST_F(Burg, ArrivalAndMending) {
  const u32 slot = put(1, 20, 20);
  // Two straight steps and a diagonal: 2 + 2 + 3 ticks.
  hull(slot).path = {at(m, 20, 20), at(m, 21, 20), at(m, 22, 20), at(m, 23, 21)};
  EXPECT_EQ(fortress_arrival_ticks(m, slot), 7u);
  hull(slot).path.clear();
  hull(slot).health = 39'000.0;
  hull(slot).quiet = 150;
  const FortressEta eta = fortress_eta(m, slot);
  EXPECT_EQ(eta.arrival, 0u);
  EXPECT_EQ(eta.to_90, 0u);
  EXPECT_EQ(eta.to_full, 125u);  // 1000 at 8 a tick, no delay
  EXPECT_EQ(eta.near_city, 0);
  EXPECT_EQ(fortress_eta(m, 9999).near_city, 2);
}

TEST_F(Burg, AnAimedFrontOutOfReachStillShowsItsNearestTile) {
  const u32 slot = put(1, 10, 40);
  ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
  const AimPreview p = aim_preview(m, slot, at(m, 82, 40), true, m.attacks[0].id);
  EXPECT_EQ(p.struck, at(m, 80, 40));
  EXPECT_DOUBLE_EQ(p.distance, 70.0);
  EXPECT_FALSE(p.within_reach);
  EXPECT_EQ(p.aim_end, AIM_TICKS);
}

TEST_F(Burg, TheFrontTileNearATileAndAPoint) {
  ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
  const TileSet& front = m.attacks[0].front;  // column 80, every row
  using Point = std::optional<std::pair<f64, f64>>;
  const struct {
    const char* what;
    u32 t;
    Point point;
    std::optional<u32> near;
  } cases[] = {
      {"no point: the nearest front tile", at(m, 100, 10), std::nullopt, at(m, 80, 10)},
      {"a point 60 away holds its one tile", at(m, 100, 10), Point{{20.5, 40.5}}, at(m, 80, 40)},
      {"a point 61 away holds none", at(m, 100, 10), Point{{19.5, 40.5}}, std::nullopt},
      {"rows 19 and below lie within 60", at(m, 100, 0), Point{{50.5, 70.5}}, at(m, 80, 19)},
  };
  for (const auto& c : cases) EXPECT_EQ(front_tile_near(*m.map, front, c.t, c.point), c.near) << c.what;
  EXPECT_EQ(front_tile_near(*m.map, TileSet{}, at(m, 100, 10), std::nullopt), std::nullopt);
}

// ---------------------------------------------------------------- footprints, bombs and landmasses

TEST_F(Burg, FootprintsOfAnAimAStrikeAndAPlannedShot) {
  const u32 slot = put(1, 60, 40);
  ASSERT_EQ(send_attack(m, 1, 2, 5'000.0), std::nullopt);
  // An aim 6 tiles past the front strikes the front from its tile nearest the aim.
  const std::vector<u32> aimed = aim_preview_tiles(m, 1, at(m, 86, 40));
  ASSERT_FALSE(aimed.empty());
  EXPECT_EQ(aimed.front(), at(m, 80, 40));
  EXPECT_LE(aimed.size(), 48u);
  // Refused aims and a realm without a Wanderburg show nothing.
  EXPECT_TRUE(aim_preview_tiles(m, 1, at(m, 120, 40)).empty());  // no border within 30
  EXPECT_TRUE(aim_preview_tiles(m, 2, at(m, 60, 40)).empty());
  // A strike runs along the border, or from the tile itself over all the land.
  EXPECT_EQ(strike_footprint_preview(m, 1, at(m, 100, 40), false).front(), at(m, 80, 40));
  EXPECT_EQ(strike_footprint_preview(m, 1, at(m, 100, 40), true).front(), at(m, 100, 40));
  EXPECT_TRUE(strike_footprint_preview(m, 1, at(m, 20, 40), false).empty());  // its own land
  // The planned front shot burns the front; a gun duel burns no land.
  const auto brief = fortress_forecast_brief(m, slot);
  ASSERT_TRUE(brief);
  const std::vector<u32> shot = shot_footprint(m, *brief);
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(m.tile_owner[shot.front()], 2);
  FortressBrief duel = *brief;
  duel.plan.gun = true;
  EXPECT_TRUE(shot_footprint(m, duel).empty());
}

TEST_F(Burg, WhereAWalkingWanderburgStandsWhenABombLands) {
  const u32 slot = put(2, 100, 40);
  hull(slot).gait = 300;
  std::vector<u32> west;
  for (u32 x = 100; x >= 70; --x) west.push_back(at(m, x, 40));
  const std::vector<u32> diagonal{at(m, 100, 40), at(m, 99, 41), at(m, 98, 42), at(m, 97, 43), at(m, 96, 44)};
  const struct {
    const char* what;
    std::vector<u32> path;
    NukeKind kind;
    u32 stunned_until;
    LeadTile lead;
  } cases[] = {
      {"standing", {}, NukeKind::Atom, 0, {at(m, 100, 40), 0}},
      {"a warhead from 200 tiles: 10 ticks, 5300 thousandths", west, NukeKind::Warhead, 0, {at(m, 95, 40), 5}},
      {"a bomb from 200 tiles: 20 ticks", west, NukeKind::Atom, 0, {at(m, 90, 40), 10}},
      {"stunned for 4 of them", west, NukeKind::Atom, 4, {at(m, 92, 40), 8}},
      {"diagonal steps of 1414", diagonal, NukeKind::Warhead, 0, {at(m, 97, 43), 3}},
  };
  for (const auto& c : cases) {
    hull(slot).path = c.path;
    hull(slot).step = 0;
    hull(slot).stunned_until = c.stunned_until;
    EXPECT_EQ(fortress_lead_tile(m, slot, c.kind, 200.0), c.lead) << c.what;
  }
}

TEST_F(Burg, ABombIsLedOntoAWalkingWanderburgOverHostileGround) {
  m.players[1].gold = 100'000'000.0;
  testing::put_structure(m, 1, UnitKind::MissileSilo, at(m, 10, 10));
  m.ready_rounds[at(m, 10, 10)] = 8;
  m.tick = 100;
  const u32 slot = put(2, 82, 40);
  std::vector<u32> west;
  for (u32 x = 82; x >= 50; --x) west.push_back(at(m, x, 40));
  hull(slot).path = west;
  // 78 tiles from the silo: 7 ticks, 3 steps onto (79, 40), realm 1's own
  // land; the bomb goes to the nearest hostile tile of the walk, (80, 40).
  EXPECT_EQ(fortress_lead_tile(m, slot, NukeKind::Atom, 78.0), (LeadTile{at(m, 79, 40), 3}));
  EXPECT_EQ(nuke_fortress_plan(m, 1, slot, NukeKind::Atom), (LeadTile{at(m, 80, 40), 3}));
  // Standing on hostile ground it is aimed at where it stands.
  hull(slot).path.clear();
  EXPECT_EQ(nuke_fortress_plan(m, 1, slot, NukeKind::Atom), (LeadTile{at(m, 82, 40), 0}));
  // No hostile tile left on its walk, an ally, no launch: no plan.
  hull(slot).path = west;
  hull(slot).step = 3;
  m.units[slot].tile = at(m, 79, 40);
  EXPECT_FALSE(nuke_fortress_plan(m, 1, slot, NukeKind::Atom));
  hull(slot).step = 0;
  m.units[slot].tile = at(m, 82, 40);
  Match allied = m;
  testing::ally(allied, 1, 2);
  EXPECT_FALSE(nuke_fortress_plan(allied, 1, slot, NukeKind::Atom));
  EXPECT_FALSE(nuke_fortress_plan(m, 1, slot, NukeKind::Hydrogen));  // needs research
  EXPECT_FALSE(nuke_fortress_plan(m, 3, slot, NukeKind::Atom));      // no silo
}

TEST_F(Burg, RealmsBorderingALandmass) {
  const u32 land = m.map->land_labels[at(m, 10, 10)];
  EXPECT_EQ(realms_on_landmass(m, 1, land), 1u);
  claim_rect(m, 3, 40, 40, 45, 45);
  EXPECT_EQ(realms_on_landmass(m, 1, land), 2u);
  EXPECT_EQ(realms_on_landmass(m, 1, land + 1), 0u);
  m.players[3].alive = false;
  EXPECT_EQ(realms_on_landmass(m, 1, land), 1u);
}

TEST(FortressNearTile, TheFirstLiveWanderburgWithin24Tiles) {
  Match m = testing::war_match(testing::open_map(100, 60), 2);
  const u32 centre = at(m, 50, 30);
  struct Case {
    const char* what;
    u32 x, y;
    bool found;
  };
  const Case cases[] = {
      {"24 tiles straight", 74, 30, true},      {"25 tiles straight", 25, 30, false},
      {"(16, 17) askew: 545", 66, 47, true},    {"(17, 17) askew: 578", 33, 13, false},
      {"on the tile itself", 50, 30, true},
  };
  for (const Case& c : cases) {
    Match x = m;
    const u32 slot = testing::put_wanderburg(x, 1, at(x, c.x, c.y));
    EXPECT_EQ(fortress_near_tile(x, centre, false, 0), c.found ? std::optional<u32>(slot) : std::nullopt) << c.what;
  }
  // Any owner's; the first by slot, a dead one passed over, the given one left out.
  const u32 far = testing::put_wanderburg(m, 2, at(m, 70, 30));
  const u32 near = testing::put_wanderburg(m, 1, at(m, 51, 30));
  EXPECT_EQ(fortress_near_tile(m, centre, false, 0), far);
  EXPECT_EQ(fortress_near_tile(m, centre, true, far), near);
  EXPECT_EQ(fortress_near_tile(m, centre, false, far), far) << "the flag decides";
  m.units[far].alive = false;
  EXPECT_EQ(fortress_near_tile(m, centre, false, 0), near);
  EXPECT_EQ(fortress_near_tile(m, centre, true, near), std::nullopt);
}

}  // namespace
}  // namespace wq::sim
