#include <gtest/gtest.h>

#include "wq_sim/nukes/nukes.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::live_units;
using testing::nuke_of;
using testing::put_structure;
using testing::put_unit;

// A bomb of realm 1 placed by hand at the centre of `from`, aimed at `target`.
u32 put_bomb(Match& m, NukeKind kind, u32 from, u32 target, u32 launch_at, u16 owner = 1) {
  UnitData::Nuke n;
  n.kind = kind;
  n.x = static_cast<f64>(from % m.map->width) + 0.5;
  n.y = static_cast<f64>(from / m.map->width) + 0.5;
  n.target = target;
  n.target_owner = m.tile_owner[target];
  n.from = from;
  n.launch_at = launch_at;
  return put_unit(m, owner, UnitKind::Nuke, from, n);
}

// One tick of the stage at the next tick.
void tick(Match& m) {
  m.tick += 1;
  m.events.clear();
  nukes_stage(m);
}

// Realm 1 holds the west with its silo at (5, 50); realm 2 the land from x 60.
struct Flight : ::testing::Test {
  Match m = arms_match(800, 100, 2);
  u32 silo_tile = 0;
  void SetUp() override {
    claim_rect(m, 1, 0, 0, 40, 99);
    claim_rect(m, 2, 60, 0, 799, 99);
    silo_tile = at(m, 5, 50);
    put_structure(m, 1, UnitKind::MissileSilo, silo_tile);
  }
};

TEST_F(Flight, AnAtomNinetyFiveTilesAwayLandsOnItsTenthFlightTick) {
  const u32 bomb = put_bomb(m, NukeKind::Atom, silo_tile, at(m, 100, 50), 20);
  for (u32 t = 1; t < 20; ++t) tick(m);
  EXPECT_EQ(nuke_of(m, bomb).x, 5.5);  // waits in its silo
  for (u32 flight = 1; flight <= 9; ++flight) {
    tick(m);
    ASSERT_TRUE(m.units[bomb].alive) << flight;
  }
  EXPECT_EQ(nuke_of(m, bomb).x, 95.5);
  EXPECT_EQ(m.units[bomb].tile, at(m, 95, 50));
  tick(m);
  EXPECT_FALSE(m.units[bomb].alive);
  const auto blast = collect<events::NukeExploded>(m);
  ASSERT_EQ(blast.size(), 1u);
  EXPECT_EQ(blast[0].tile, at(m, 100, 50));
  EXPECT_EQ(m.tick, 29u);
}

TEST_F(Flight, ABombWhoseSiloIsLostBeforeItLeavesIsDestroyed) {
  const u32 bomb = put_bomb(m, NukeKind::Hydrogen, silo_tile, at(m, 100, 50), 20);
  tick(m);
  ASSERT_TRUE(m.units[bomb].alive);
  tile_owner_change(m, silo_tile, 2);  // the silo is lost with its tile
  tick(m);
  EXPECT_FALSE(m.units[bomb].alive);
  EXPECT_EQ(collect<events::UnitDestroyed>(m),
            (std::vector<events::UnitDestroyed>{{.owner = 1, .kind = UnitKind::Nuke, .tile = silo_tile, .by = 0}}));
}

TEST_F(Flight, AMirvSplitsThreeHundredTilesShortOfItsTarget) {
  const struct {
    u32 distance;
    u32 split_tick;
    f64 split_x;
  } cases[] = {{250, 1, 5.5}, {305, 1, 10.5}, {311, 2, 16.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.distance);
    Match x = m;
    put_bomb(x, NukeKind::Mirv, silo_tile, at(x, 5 + c.distance, 50), 1);
    for (u32 t = 1; t <= c.split_tick; ++t) tick(x);
    const auto split = collect<events::MirvSplit>(x);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_EQ(split[0].tile, at(x, static_cast<u32>(c.split_x), 50));
    EXPECT_EQ(split[0].target_owner, 2);
    EXPECT_GT(split[0].placed, 0u);
    // Every warhead starts at the split point and waits at most 15 ticks.
    for (u32 w : live_units(x, UnitKind::Nuke)) {
      EXPECT_EQ(nuke_of(x, w).kind, NukeKind::Warhead);
      EXPECT_EQ(nuke_of(x, w).x, c.split_x);
      EXPECT_LE(nuke_of(x, w).launch_at, x.tick + 15);
      EXPECT_EQ(x.tile_owner[nuke_of(x, w).target], 2);
    }
  }
}

TEST_F(Flight, MirvPointsLieOnTheTargetsLandApart) {
  const u32 aim = at(m, 400, 50);
  mirv_split(m, 1, 400.5, 50.5, aim, 2);
  const auto split = collect<events::MirvSplit>(m);
  ASSERT_EQ(split.size(), 1u);
  const auto heads = live_units(m, UnitKind::Nuke);
  ASSERT_EQ(heads.size(), split[0].placed);
  EXPECT_EQ(nuke_of(m, heads[0]).target, aim);  // the aim itself first
  for (usize i = 0; i < heads.size(); ++i) {
    for (usize j = 0; j < i; ++j) {
      EXPECT_GE(sq_tile_distance(*m.map, nuke_of(m, heads[i]).target, nuke_of(m, heads[j]).target), 576u);
    }
    EXPECT_LE(sq_tile_distance(*m.map, nuke_of(m, heads[i]).target, aim), 90'000u);
  }
}

TEST_F(Flight, AMirvOverOpenSeaPlacesNothing) {
  Match sea = testing::war_match(testing::map_from_rows(std::vector<std::string>(50, std::string(700, '~'))), 1);
  mirv_split(sea, 1, 10.5, 10.5, at(sea, 10, 10), 0);
  EXPECT_EQ(collect<events::MirvSplit>(sea),
            (std::vector<events::MirvSplit>{{.owner = 1, .target_owner = 0, .tile = at(sea, 10, 10), .placed = 0, .stopped = 0}}));
  EXPECT_TRUE(live_units(sea, UnitKind::Nuke).empty());
}

TEST_F(Flight, EnemySamsNearTheSplitStopItsPoints) {
  const u32 a = put_structure(m, 2, UnitKind::SamLauncher, at(m, 400, 20));
  const u32 b = put_structure(m, 2, UnitKind::SamLauncher, at(m, 450, 80));
  mirv_split(m, 1, 400.5, 50.5, at(m, 400, 50), 2);
  const auto split = collect<events::MirvSplit>(m);
  ASSERT_EQ(split.size(), 1u);
  const auto shots = collect<events::SamFired>(m);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].tile, m.units[a].tile);
  EXPECT_EQ(shots[1].tile, m.units[b].tile);
  EXPECT_EQ(shots[0].aim, SamAim{SamAim::Nuke{NukeKind::Warhead}});
  EXPECT_GT(split[0].stopped, 1u);
  EXPECT_EQ(live_units(m, UnitKind::Nuke).size(), split[0].placed - split[0].stopped);
  for (u32 w : live_units(m, UnitKind::Nuke)) {
    EXPECT_GT(tile_distance(*m.map, nuke_of(m, w).target, m.units[a].tile), 50.0);
    EXPECT_GT(tile_distance(*m.map, nuke_of(m, w).target, m.units[b].tile), 50.0);
  }
}

// Realm 2's SAM Launcher fires at a bomb in flight.
struct Interception : Flight {
  u32 sam = 0;
  u32 fire_at(NukeKind kind, u32 sam_tile, u32 target, f64 draw) {
    sam = put_structure(m, 2, UnitKind::SamLauncher, sam_tile);
    const u32 bomb = put_bomb(m, kind, silo_tile, target, 0);
    m.rng = testing::rng_uniform(draw);
    return bomb;
  }
};

TEST_F(Interception, ALauncherInTheBlastZoneFiresBeyondItsReachAndAHitLandsOnTime) {
  // The bomb comes at a launcher 25 tiles from its target; a hit takes effect
  // when the interceptor arrives, before the bomb would.
  const u32 target = at(m, 200, 50);
  const u32 bomb = fire_at(NukeKind::Hydrogen, at(m, 225, 50), target, 0.1);
  u32 fired_at = 0;
  u32 ticks = 0;
  for (u32 t = 1; t <= 25 && fired_at == 0; ++t) {
    tick(m);
    for (const auto& s : collect<events::SamFired>(m)) {
      EXPECT_TRUE(s.hit);
      EXPECT_EQ(s.aim, SamAim{SamAim::Nuke{NukeKind::Hydrogen}});
      fired_at = m.tick;
      ticks = s.ticks;
    }
  }
  ASSERT_NE(fired_at, 0u);
  // It fired at the first tick the bomb came within 150 tiles of its target.
  EXPECT_LE(200.0 - nuke_of(m, bomb).x + 0.0, 150.0);
  EXPECT_EQ(nuke_of(m, bomb).doomed_at, fired_at + ticks);
  EXPECT_EQ(nuke_of(m, bomb).doomed_by, 2);
  while (m.tick + 1 < fired_at + ticks) {
    tick(m);
    ASSERT_TRUE(m.units[bomb].alive);
  }
  tick(m);
  EXPECT_FALSE(m.units[bomb].alive);
  EXPECT_EQ(collect<events::NukeIntercepted>(m),
            (std::vector<events::NukeIntercepted>{
                {.owner = 1, .by = 2, .tile = m.units[bomb].tile, .kind = NukeKind::Hydrogen}}));
  EXPECT_TRUE(collect<events::NukeExploded>(m).empty());
}

TEST_F(Interception, AMissIsNotRepeatedByTheSameLauncher) {
  const u32 bomb = fire_at(NukeKind::Atom, at(m, 240, 50), at(m, 230, 50), 0.95);
  u32 shots = 0;
  u32 blasts = 0;
  for (u32 t = 1; t <= 24; ++t) {
    tick(m);
    for (const auto& s : collect<events::SamFired>(m)) {
      EXPECT_FALSE(s.hit);
      ++shots;
    }
    blasts += static_cast<u32>(collect<events::NukeExploded>(m).size());
  }
  EXPECT_EQ(shots, 1u);
  EXPECT_EQ(nuke_of(m, bomb).rolled, std::vector<u32>{sam});
  EXPECT_EQ(blasts, 1u);
}

TEST_F(Interception, ALauncherOutsideTheBlastZoneFiresOnlyWhenItsShotArrivesInTime) {
  // The bomb is 36 tiles from its target: after this tick's move it lands in 3
  // ticks. An interceptor from 88 tiles away needs 4, from 66 tiles 3.
  for (const auto& [distance, fires] : {std::pair{88u, false}, std::pair{66u, true}}) {
    SCOPED_TRACE(distance);
    Match x = m;
    const u32 bomb = put_bomb(x, NukeKind::Atom, at(x, 264, 50), at(x, 300, 50), 0);
    x.units[bomb].data.get_if<UnitData::Nuke>()->from = at(x, 700, 50);
    put_structure(x, 2, UnitKind::SamLauncher, at(x, 274 + distance, 50));
    tick(x);
    const auto shots = collect<events::SamFired>(x);
    ASSERT_EQ(shots.size(), fires ? 1u : 0u);
    if (fires) {
      EXPECT_EQ(shots[0].ticks, 3u);
    }
  }
}

TEST_F(Interception, BombsAreSeenNearTheirSiloOrNearTheirTarget) {
  // A Hydrogen bomb 500 tiles from its target, and a launcher 45 tiles ahead of it.
  for (const auto& [x0, fires] : {std::pair{95u, true}, std::pair{195u, false}}) {
    SCOPED_TRACE(x0);
    Match x = m;
    const u32 bomb = put_bomb(x, NukeKind::Hydrogen, silo_tile, at(x, x0 + 500, 50), 0);
    x.units[bomb].data.get_if<UnitData::Nuke>()->x = static_cast<f64>(x0) + 0.5;
    put_structure(x, 2, UnitKind::SamLauncher, at(x, x0 + 55, 50));
    tick(x);
    EXPECT_EQ(collect<events::SamFired>(x).size(), fires ? 1u : 0u);
  }
}

TEST_F(Interception, ABombIsNearItsTargetOnlyBelowOneHundredAndFiftyTiles) {
  // An Atom far from its silo, 10 tiles behind a launcher, ends this tick's
  // step 149 or exactly 150 tiles short of its target.
  for (const auto& [short_of, fires] : {std::pair{149u, true}, std::pair{150u, false}}) {
    SCOPED_TRACE(short_of);
    Match x = m;
    const u32 bomb = put_bomb(x, NukeKind::Atom, at(x, 300, 50), at(x, 310 + short_of, 50), 0);
    x.units[bomb].data.get_if<UnitData::Nuke>()->from = at(x, 700, 50);
    put_structure(x, 2, UnitKind::SamLauncher, at(x, 320, 50));
    tick(x);
    EXPECT_EQ(collect<events::SamFired>(x).size(), fires ? 1u : 0u);
  }
}

TEST_F(Interception, HydrogenIsOfferedFirst) {
  // One launcher with one shot; an Atom and a Hydrogen bomb as far from their
  // targets.
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 300, 50));
  put_bomb(m, NukeKind::Atom, at(m, 280, 40), at(m, 380, 40), 0);
  put_bomb(m, NukeKind::Hydrogen, at(m, 280, 60), at(m, 380, 60), 0);
  m.rng = testing::rng_uniform(0.5);
  tick(m);
  const auto shots = collect<events::SamFired>(m);
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0].aim, SamAim{SamAim::Nuke{NukeKind::Hydrogen}});
}

}  // namespace
}  // namespace wq::sim
