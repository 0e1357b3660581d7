#include <gtest/gtest.h>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/flow_record.h"
#include "wq_sim/nukes/nukes.h"
#include "wq_sim/picks/picks.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::fit;
using testing::put_structure;

// Realm 1 bombs realm 2, which holds the whole middle of the map.
struct Blast : ::testing::Test {
  Match m = arms_match(200, 200, 3);
  u32 centre = 0;
  void SetUp() override {
    claim_rect(m, 2, 20, 20, 179, 179);
    centre = at(m, 100, 100);
    m.tick = 1000;
  }
  void boom(NukeKind kind, u32 where = 0) {
    m.events.clear();
    nuke_blast(m, 1, kind, where == 0 ? centre : where, blast_figures(m, kind));
  }
};

TEST_F(Blast, AnAtomTakesTheInnerDiscAndARaggedRing) {
  Match twin = m;
  boom(NukeKind::Atom);
  u32 ring = 0, kept_in_ring = 0;
  for_tiles_within(*m.map, centre, 30, [&](u32 t) {
    const f64 d = tile_distance(*m.map, t, centre);
    if (d <= 12.0) {
      EXPECT_EQ(m.tile_owner[t], 0);
    } else {
      ++ring;
      kept_in_ring += m.tile_owner[t] == 2 ? 1 : 0;
    }
  });
  EXPECT_GT(kept_in_ring, 0u);
  EXPECT_LT(kept_in_ring, ring);
  // The same stream gives the same ground.
  nuke_blast(twin, 1, NukeKind::Atom, centre, blast_figures(twin, NukeKind::Atom));
  EXPECT_EQ(twin.tile_owner, m.tile_owner);
  EXPECT_EQ(twin.rng, m.rng);

  const auto report = collect<events::NukeExploded>(m);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].radius, 30);
  EXPECT_EQ(report[0].aimed.realm, 2);
  EXPECT_EQ(report[0].aimed.tiles_before, 160u * 160u);
  EXPECT_EQ(report[0].aimed.tiles_lost, 160u * 160u - m.players[2].tiles);
  EXPECT_EQ(report[0].aimed.home_before, 10'000.0);
  EXPECT_NEAR(report[0].killed, 10'000.0 - m.players[2].troops, 1e-6);
  EXPECT_GT(report[0].killed, 0.0);
}

TEST(BlastTroops, ALostTileCostsFiveTimesTheTroopsOverTheTilesHeld) {
  // One tile of twenty: 5 × 1000 / 20 troops.
  Match small = arms_match(40, 40, 2);
  claim_rect(small, 2, 10, 10, 14, 13);
  small.players[2].troops = 1000.0;
  nuke_blast(small, 1, NukeKind::Mirv, at(small, 10, 10), blast_figures(small, NukeKind::Mirv));
  EXPECT_EQ(small.tile_owner[at(small, 10, 10)], 0);
  EXPECT_EQ(small.players[2].tiles, 19u);
  EXPECT_EQ(small.players[2].troops, 750.0);
}

TEST_F(Blast, AMirvBlastTakesOnlyItsCentre) {
  const u32 unit = put_structure(m, 2, UnitKind::City, centre);
  const u32 next_door = put_structure(m, 2, UnitKind::City, at(m, 101, 100));
  boom(NukeKind::Mirv);
  EXPECT_EQ(m.players[2].tiles, 160u * 160u - 1);
  EXPECT_EQ(m.tile_owner[centre], 0);
  EXPECT_EQ(m.fallout[centre], 1);
  EXPECT_EQ(m.fallout_ends[centre], 1000u + 2400u);
  EXPECT_FALSE(m.units[unit].alive);
  EXPECT_TRUE(m.units[next_door].alive);
  EXPECT_TRUE(m.blast_scorch_ticks.empty());
}

TEST_F(Blast, HardenedBuildingsCrackOnceAndHydrogenIgnoresThem) {
  const u32 city = put_structure(m, 2, UnitKind::City, at(m, 110, 100));
  fit(m, city, PickKind::Shelter);
  boom(NukeKind::Atom);
  EXPECT_TRUE(m.units[city].alive);
  EXPECT_EQ(m.tile_owner[at(m, 110, 100)], 2);  // a hardened building keeps its tile
  EXPECT_EQ(m.blast_marks.at(at(m, 110, 100)), 1000u);
  EXPECT_EQ(collect<events::Cracked>(m), (std::vector<events::Cracked>{
                                             {.tile = at(m, 110, 100), .owner = 2, .kind = UnitKind::City, .by = 1}}));
  boom(NukeKind::Atom);
  EXPECT_FALSE(m.units[city].alive);

  const u32 silo = put_structure(m, 2, UnitKind::MissileSilo, at(m, 150, 100));
  fit(m, silo, PickKind::HardenedSilo);
  boom(NukeKind::Hydrogen);
  EXPECT_FALSE(m.units[silo].alive);
  EXPECT_TRUE(collect<events::Cracked>(m).empty());
}

TEST_F(Blast, AShelterHalvesTheStepsOfTheTilesItCovers) {
  // Realm 3: ten tiles at the centre and a sheltered City 15 tiles away, out of
  // the blast.
  Match s = arms_match(200, 200, 3);
  s.tick = 50;
  claim_rect(s, 3, 98, 100, 102, 101);  // 10 tiles
  claim_rect(s, 3, 100, 85, 100, 85);   // the City's tile
  const u32 city = put_structure(s, 3, UnitKind::City, at(s, 100, 85));
  fit(s, city, PickKind::Shelter);
  s.players[3].troops = 20'000.0;
  nuke_blast(s, 1, NukeKind::Hydrogen, at(s, 100, 100), blast_figures(s, NukeKind::Hydrogen));
  // The City stands 15 tiles from the centre, inside a Hydrogen bomb's reach: it
  // goes too, but it sheltered its land first.
  const auto kept = collect<events::Sheltered>(s);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].tile, at(s, 100, 85));
  EXPECT_EQ(kept[0].owner, 3);
  // 11 tiles lost, all within 20 tiles of the Shelter: 5 steps instead of 11.
  const auto steps = [](u32 n) {
    f64 troops = 20'000.0, killed = 0.0;
    for (u32 j = 0; j < n; ++j) {
      const f64 k = std::min(troops, troops * 5.0 / std::max(11.0 - j, 1.0));
      troops -= k;
      killed += k;
    }
    return std::pair{killed, troops};
  };
  EXPECT_EQ(kept[0].saved, steps(11).first - steps(5).first);
  EXPECT_EQ(s.players[3].troops, steps(5).second);
  EXPECT_FALSE(s.units[city].alive);
}

TEST_F(Blast, FalloutIsHalvedNearAShelterAndDoomsdayFalloutIsShort) {
  const u32 city = put_structure(m, 2, UnitKind::City, at(m, 100, 140));
  fit(m, city, PickKind::Shelter);
  boom(NukeKind::Atom, at(m, 100, 125));
  EXPECT_EQ(m.fallout_ends[at(m, 100, 125)], 1000u + 1200u);  // 15 tiles from the Shelter
  EXPECT_EQ(m.fallout_ends[at(m, 100, 90)], 0u);               // beyond the outer radius

  Match dd = arms_match(200, 200, 3);
  dd.settings.mode = Mode::Doomsday;
  claim_rect(dd, 2, 20, 20, 179, 179);
  nuke_blast(dd, 1, NukeKind::Hydrogen, centre, blast_figures(dd, NukeKind::Hydrogen));
  EXPECT_EQ(dd.fallout_ends[centre], 600u);
}

TEST_F(Blast, CratersAndFalloutClearOnTime) {
  boom(NukeKind::Atom);
  ASSERT_EQ(m.scorched[centre], 1);
  EXPECT_EQ(m.blast_scorch_ticks.size(), tiles_within(*m.map, centre, 6).size());
  const u32 fallen = m.fallout_tiles;
  EXPECT_GT(fallen, 0u);
  m.tick = 1499;
  fallout_stage(m);
  EXPECT_EQ(m.scorched[centre], 1);
  m.tick = 1500;
  fallout_stage(m);
  EXPECT_EQ(m.scorched[centre], 0);
  EXPECT_TRUE(m.blast_scorch_queue.empty());
  m.tick = 3399;
  fallout_stage(m);
  EXPECT_EQ(m.fallout_tiles, fallen);
  m.tick = 3400;
  fallout_stage(m);
  EXPECT_EQ(m.fallout_tiles, 0u);
  EXPECT_TRUE(m.fallout_queue.empty());
}

TEST_F(Blast, ACraterOverBurntGroundStaysScorched) {
  boom(NukeKind::Atom);
  m.space_scorch_ticks[centre] = 1400;
  m.tick = 1500;
  fallout_stage(m);
  EXPECT_EQ(m.scorched[centre], 1);
  EXPECT_FALSE(m.blast_scorch_ticks.contains(centre));
}

TEST(Fallout, ALaterEndWinsAndTheEarlierEntryExpiresQuietly) {
  Match m = arms_match(20, 20, 1);
  const u32 t = at(m, 3, 3);
  m.tick = 100;
  set_fallout(m, t, 500);   // ends 600
  m.tick = 200;
  set_fallout(m, t, 100);   // 300: earlier, kept at 600
  set_fallout(m, t, 1000);  // 1200: later
  EXPECT_EQ(m.fallout_ends[t], 1200u);
  EXPECT_EQ(m.fallout_since[t], 200u);
  EXPECT_EQ(m.fallout_tiles, 1u);
  EXPECT_EQ(m.fallout_queue.size(), 2u);
  m.tick = 600;
  fallout_stage(m);
  EXPECT_EQ(m.fallout[t], 1);
  EXPECT_EQ(m.fallout_queue.size(), 1u);
  m.tick = 1200;
  fallout_stage(m);
  EXPECT_EQ(m.fallout[t], 0);
  EXPECT_EQ(m.fallout_tiles, 0u);
  // The flag tile never takes fallout.
  m.flag = FlagState{.tile = t};
  set_fallout(m, t, 10);
  EXPECT_EQ(m.fallout[t], 0);
}

TEST_F(Blast, VictimsTurnOnTheBomberAndAlliancesBreak) {
  testing::ally(m, 1, 2);
  m.diplomacy->opinion[std::pair<u16, u16>{2, 1}] = 30.0;
  boom(NukeKind::Atom);
  EXPECT_TRUE(m.diplomacy->alliances.empty());
  EXPECT_EQ(m.diplomacy->opinion.at({2, 1}), -100.0);
  EXPECT_EQ(m.players[2].last_nuked_by, (LastAttacker{.attacker = 1, .tick = 1000}));
  EXPECT_EQ(collect<events::AllianceBroken>(m), (std::vector<events::AllianceBroken>{{.by = 1, .with = 2}}));

  // A realm that bombs itself bears itself no grudge.
  boom(NukeKind::Atom, at(m, 60, 60));
  nuke_blast(m, 2, NukeKind::Atom, at(m, 140, 140), blast_figures(m, NukeKind::Atom));
  EXPECT_FALSE(m.diplomacy->opinion.contains({2, 2}));
  EXPECT_EQ(m.players[2].last_nuked_by->attacker, 1);
}

TEST_F(Blast, OnUnownedGroundTheBiggerLoserIsAimedTheLowerIdOnATie) {
  Match s = arms_match(100, 100, 3);
  // Realms 2 and 3 each hold five tiles inside the inner disc; the centre is free.
  claim_rect(s, 3, 45, 50, 49, 50);
  claim_rect(s, 2, 51, 50, 55, 50);
  nuke_blast(s, 1, NukeKind::Atom, at(s, 50, 50), blast_figures(s, NukeKind::Atom));
  const auto report = collect<events::NukeExploded>(s);
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(report[0].aimed.realm, 2);
  EXPECT_EQ(report[0].aimed.tiles_lost, 5u);
}

TEST_F(Blast, UnitsInTheOuterRadiusGoWanderburgsTakeDamageStrongholdsStand) {
  const u32 post = put_structure(m, 2, UnitKind::DefensePost, at(m, 125, 100));
  const u32 far = put_structure(m, 2, UnitKind::DefensePost, at(m, 135, 100));
  const u32 hull = testing::put_wanderburg(m, 2, at(m, 190, 100));  // 90 tiles out
  UnitData::Stronghold keep;
  keep.keep = KeepKind::Gotthard;
  const u32 gotthard = testing::put_unit(m, 2, UnitKind::Stronghold, at(m, 150, 100), keep);
  // A satellite over the blast goes with the rest; one beyond it flies on.
  const u32 over = testing::put_unit(m, 2, UnitKind::Satellite, at(m, 110, 100), UnitData::Satellite{});
  const u32 beyond = testing::put_unit(m, 2, UnitKind::Satellite, at(m, 140, 100), UnitData::Satellite{});
  boom(NukeKind::Atom);
  EXPECT_FALSE(m.units[over].alive);
  EXPECT_TRUE(m.units[beyond].alive);
  EXPECT_FALSE(m.units[post].alive);
  EXPECT_TRUE(m.units[far].alive);
  EXPECT_EQ(m.tile_unit[at(m, 125, 100)], 0u);
  EXPECT_EQ(m.units[hull].data.get_if<UnitData::Fortress>()->health, 40'000.0);

  boom(NukeKind::Hydrogen);
  // A Hydrogen bomb at 90 tiles: 0.5 falling to 0.2 over 80 to 100, so 0.35.
  const auto hits = collect<events::FortressHit>(m);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].damage, 40'000.0 * (0.5 + (90.0 - 80.0) / 20.0 * (0.2 - 0.5)));
  EXPECT_EQ(hits[0].cause, FortressHitCause{FortressHitCause::Bomb{NukeKind::Hydrogen}});
  // The Gotthard 50 tiles out is in a Hydrogen bomb's 80: two hits fell it.
  EXPECT_FALSE(m.units[gotthard].alive);
  EXPECT_EQ(collect<events::StrongholdFell>(m).size(), 1u);
}

TEST_F(Blast, AChargesSmallerRadiiSetAWanderburgsDamage) {
  const u32 hull = testing::put_wanderburg(m, 2, at(m, 114, 100));
  m.events.clear();
  nuke_blast(m, 1, NukeKind::Atom, centre,
             BlastFigures{.inner = CHARGE_INNER, .outer = CHARGE_OUTER, .fallout_ticks = 600, .crater = 3});
  // 14 tiles out, between the radii 8 and 20: 0.5 falling to 0.2, so 0.35.
  const auto hits = collect<events::FortressHit>(m);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_NEAR(hits[0].damage, 40'000.0 * 0.35, 1e-9);
  EXPECT_TRUE(m.units[hull].alive);
}

TEST_F(Blast, AStandingStrongholdKeepsItsTile) {
  UnitData::Stronghold keep;
  keep.keep = KeepKind::Gotthard;
  const u32 gotthard = testing::put_unit(m, 2, UnitKind::Stronghold, at(m, 105, 100), keep);
  boom(NukeKind::Atom);
  EXPECT_TRUE(m.units[gotthard].alive);
  EXPECT_EQ(m.tile_owner[at(m, 105, 100)], 2);
  EXPECT_EQ(collect<events::StrongholdHit>(m),
            (std::vector<events::StrongholdHit>{{.owner = 2,
                                                 .keep = KeepKind::Gotthard,
                                                 .tile = at(m, 105, 100),
                                                 .by = 1,
                                                 .blow = KeepBlow::Bomb{NukeKind::Atom},
                                                 .left = 1}}));
  boom(NukeKind::Atom);
  EXPECT_FALSE(m.units[gotthard].alive);
}

TEST(BlastFlowLog, OutsidersHitByABlastAreRecorded) {
  Match m = arms_match(100, 40, 3);
  m.settings.mode = Mode::Neighbours;
  m.players[3].outsider = true;
  claim_rect(m, 2, 0, 0, 49, 39);
  claim_rect(m, 3, 50, 0, 99, 39);
  m.tick = 40;
  // Off: nothing is written.
  nuke_blast(m, 1, NukeKind::Mirv, at(m, 60, 20), blast_figures(m, NukeKind::Mirv));
  EXPECT_TRUE(m.flow_log.empty());

  set_flow_log(m, true);
  m.flow_log.push_back(FlowRecord{});
  set_flow_log(m, true);  // on again: an empty log
  EXPECT_TRUE(m.flow_log.empty());
  const auto blasts = [&m] {
    std::vector<FlowRecord> out;
    for (const FlowRecord& r : m.flow_log)
      if (r.kind == 12) out.push_back(r);
    return out;
  };
  // A blast on realm 2's land far from the outsider writes only the tile's change.
  nuke_blast(m, 1, NukeKind::Mirv, at(m, 10, 20), blast_figures(m, NukeKind::Mirv));
  EXPECT_TRUE(blasts().empty());
  EXPECT_EQ(m.flow_log.size(), 1u);
  // One tile of the outsider's.
  const f64 before = m.players[3].troops;
  nuke_blast(m, 1, NukeKind::Mirv, at(m, 61, 20), blast_figures(m, NukeKind::Mirv));
  ASSERT_EQ(blasts().size(), 1u);
  const FlowRecord r = blasts()[0];
  EXPECT_EQ(r.kind, 12);
  EXPECT_EQ(r.a, 1);
  EXPECT_EQ(r.b, 3);
  EXPECT_EQ(r.words[0], 40u);
  EXPECT_EQ(r.words[1], 1u);
  EXPECT_EQ(r.amounts[0], before - m.players[3].troops);
  EXPECT_EQ(r.amounts[1], 0.0);
  EXPECT_EQ(r.amounts[2], 0.0);
  set_flow_log(m, false);
  EXPECT_FALSE(m.flow_log_on);
}

TEST(BlastFalloff, TheShareOfPlatingByKindAndDistance) {
  const struct {
    NukeKind kind;
    f64 distance;
    std::optional<f64> share;
  } cases[] = {
      {NukeKind::Atom, 0.0, 0.5},       {NukeKind::Atom, 12.0, 0.5},      {NukeKind::Atom, 21.0, 0.35},
      {NukeKind::Atom, 30.0, 0.2},      {NukeKind::Atom, 30.5, {}},       {NukeKind::Hydrogen, 80.0, 1.0},
      {NukeKind::Hydrogen, 80.000000001, 0.5}, {NukeKind::Hydrogen, 90.0, 0.35}, {NukeKind::Hydrogen, 100.1, {}},
      {NukeKind::Mirv, 0.0, {}},        {NukeKind::Warhead, 15.0, 0.175}, {NukeKind::Warhead, 18.5, {}},
  };
  for (const auto& c : cases) {
    const std::optional<f64> share = blast_falloff(c.kind, c.distance);
    ASSERT_EQ(share.has_value(), c.share.has_value()) << static_cast<int>(c.kind) << " at " << c.distance;
    if (share) {
      EXPECT_NEAR(*share, *c.share, 1e-8) << static_cast<int>(c.kind) << " at " << c.distance;
    }
  }
  // A Scorched Earth charge blows as an atom in radii 8 and 20: the shares
  // follow its own radii, not the bomb's.
  EXPECT_EQ(blast_falloff(NukeKind::Atom, 8.0, 8.0, 20.0), 0.5);
  EXPECT_NEAR(*blast_falloff(NukeKind::Atom, 14.0, 8.0, 20.0), 0.35, 1e-12);
  EXPECT_EQ(blast_falloff(NukeKind::Atom, 25.0, 8.0, 20.0), std::nullopt);
}

}  // namespace
}  // namespace wq::sim
