#include <gtest/gtest.h>

#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_sim/space/space.h"
#include "wq_sim/space/stage.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::put_satellite;
using testing::satellite_of;

// Realm 1 holds x 0-99, realm 2 (a nation) x 100-199, realm 3 x 200-299; 1 and
// 2 are at war.
struct Beams : ::testing::Test {
  Match m = arms_match(300, 100, 3);
  void SetUp() override {
    claim_rect(m, 1, 0, 0, 99, 99);
    claim_rect(m, 2, 100, 0, 199, 99);
    claim_rect(m, 3, 200, 0, 299, 99);
    m.players[2].kind = RealmKind::Nation;
    testing::embargo(m, 1, 2);
    testing::embargo(m, 2, 1);
    m.tick = 1000;
  }
};

TEST_F(Beams, ABeamIsWarnedLandsJamsAndCoolsDown) {
  const u32 beam = put_satellite(m, 1, SatKind::Beam, 110.5, 50.5, SatOrder::Realm{2});
  // The victim's wings on patrol, and a third realm's.
  const auto wing = [&](u16 owner) {
    UnitData::Fighter f;
    f.planes = 5;
    f.job = FighterJob::Patrol{};
    return testing::put_unit(m, owner, UnitKind::Fighter, at(m, 150, 50), f);
  };
  const u32 victims = wing(2), others = wing(3);
  schedule_beam(m, beam);
  ASSERT_EQ(m.space->beam_assignments.size(), 1u);
  EXPECT_EQ(collect<events::BeamWarned>(m),
            (std::vector<events::BeamWarned>{{.owner = 1, .victim = 2, .unit = beam, .at = 1150}}));
  EXPECT_EQ(m.space->beam_assignments[0].tile, at(m, 110, 50));
  // The victim's cooldown already counts from the pending beam.
  EXPECT_EQ(beam_cooldown_until(m, 2), (std::pair{true, 1750u}));
  m.tick = 1150;
  m.events.clear();
  fire_due_beams(m);
  EXPECT_EQ(jammed_until(m, 2), (std::pair{true, 1250u}));
  EXPECT_EQ(m.space->realm_link_map_b.at(2), 1750u);
  EXPECT_EQ(satellite_of(m, beam).next_act, 2350u);
  // The beam sends the victim's wings home and no one else's.
  EXPECT_EQ(m.units[victims].data.get_if<UnitData::Fighter>()->job, FighterJob{FighterJob::Return{}});
  EXPECT_EQ(m.units[others].data.get_if<UnitData::Fighter>()->job, FighterJob{FighterJob::Patrol{}});
  const auto beamed = collect<events::Beamed>(m);
  ASSERT_EQ(beamed.size(), 1u);
  EXPECT_EQ(beamed[0].victim, 2);
  EXPECT_EQ(beamed[0].spots, std::vector<u32>{at(m, 100, 50)});  // no fronts: its border nearest the craft
  EXPECT_FALSE(beamed[0].auto_);
}

TEST_F(Beams, AVictimCannotBeWarnedAgainUntilItsCooldownEndsWithinTheLead) {
  m.space->realm_link_map_b[2] = 1600;  // beamed at tick 1000
  const u32 beam = put_satellite(m, 1, SatKind::Beam, 110.5, 50.5, SatOrder::Realm{2});
  m.tick = 1449;
  schedule_beam(m, beam);
  EXPECT_TRUE(m.space->beam_assignments.empty());
  m.tick = 1450;
  schedule_beam(m, beam);
  ASSERT_EQ(m.space->beam_assignments.size(), 1u);
  EXPECT_EQ(m.space->beam_assignments[0].due, 1600u);
  // A second craft of the same realm finds the victim cooling from the first.
  const u32 other = put_satellite(m, 1, SatKind::Beam, 110.5, 50.5, SatOrder::Realm{2});
  schedule_beam(m, other);
  EXPECT_EQ(m.space->beam_assignments.size(), 1u);
}

TEST_F(Beams, AutoPicksTheEnemyWithMostLandNearbyButNeverForAHuman) {
  const u32 human = put_satellite(m, 1, SatKind::Beam, 110.5, 50.5, SatOrder::Auto{});
  schedule_beam(m, human);
  EXPECT_TRUE(m.space->beam_assignments.empty());
  // Realm 2 (a nation) at war with 1 and 3; its craft over realm 3's edge finds
  // more of 3's land near it than of 1's.
  testing::embargo(m, 2, 3);
  const u32 bot = put_satellite(m, 2, SatKind::Beam, 200.5, 50.5, SatOrder::Auto{});
  schedule_beam(m, bot);
  ASSERT_EQ(m.space->beam_assignments.size(), 1u);
  EXPECT_EQ(m.space->beam_assignments[0].victim, 3);
  EXPECT_TRUE(m.space->beam_assignments[0].auto_);
}

// The automatic victim counts the land of each realm on the disc of 120 tiles
// around the craft: every tile with dx² + dy² ≤ 120² counts, the disc is cut
// at the map's edge, and only realms the owner may beam compete.
TEST(AutoBeam, TheVictimIsWeighedOnExactlyTheDisc) {
  struct Claim {
    u16 realm;
    u32 x0, y0, x1, y1;
  };
  struct Case {
    const char* name;
    u32 x, y;  // the craft's tile
    std::vector<Claim> claims;
    u16 victim;  // 0: none, so no beam
  };
  const std::vector<Case> cases = {
      {"a tile on the rim counts, one row beyond does not", 150, 150,
       {{3, 270, 150, 270, 150}, {1, 150, 29, 151, 29}}, 3},
      {"the rim off the axes counts (72, 96)", 150, 150, {{4, 222, 246, 222, 246}}, 4},
      {"just beyond the rim off the axes does not (85, 85)", 150, 150,
       {{4, 235, 235, 236, 235}, {1, 150, 150, 150, 150}}, 1},
      {"equal land: the higher id", 150, 150, {{1, 100, 150, 100, 150}, {3, 200, 150, 200, 150}}, 3},
      {"more land wins over the higher id", 150, 150, {{1, 100, 150, 101, 150}, {3, 200, 150, 200, 150}}, 1},
      {"realms it may not beam are passed over, whatever their land", 150, 150,
       {{6, 140, 140, 159, 159}, {5, 160, 160, 179, 179}, {1, 30, 150, 30, 150}}, 1},
      {"nobody to beam: no beam", 150, 150, {{6, 140, 140, 159, 159}, {5, 160, 160, 179, 179}}, 0},
      {"cut at the top left corner", 0, 0, {{1, 120, 0, 120, 0}, {3, 0, 121, 1, 121}}, 1},
      {"cut at the bottom right corner", 299, 299, {{3, 179, 299, 179, 299}, {1, 299, 178, 299, 178}}, 3},
      {"the top row reaches 120 either way and no further", 150, 0,
       {{4, 0, 0, 29, 0}, {4, 271, 0, 299, 0}, {3, 140, 0, 150, 0}, {1, 30, 0, 30, 0}, {1, 270, 0, 270, 0}}, 3},
      // Land counts however far its border lies.
      {"a foe holding the whole map has no border at all", 150, 150, {{1, 0, 0, 299, 299}}, 1},
      {"a foe holding the whole disc, its border far beyond it", 150, 150, {{3, 20, 20, 280, 280}}, 3},
      {"a foe beyond the rim beside one within it", 150, 150, {{3, 0, 0, 29, 299}, {4, 260, 150, 260, 150}}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Match m = arms_match(300, 300, 6);
    m.players[2].kind = RealmKind::Nation;
    for (u16 foe : {1, 3, 4, 5}) testing::embargo(m, 2, foe);
    m.space->realm_link_map_b[5] = 100'000;  // cooling down long after the beam would land
    m.tick = 1000;
    for (const Claim& k : c.claims) claim_rect(m, k.realm, k.x0, k.y0, k.x1, k.y1);
    const u32 craft = put_satellite(m, 2, SatKind::Beam, c.x + 0.5, c.y + 0.5, SatOrder::Auto{});
    schedule_beam(m, craft);
    if (c.victim == 0) {
      EXPECT_TRUE(m.space->beam_assignments.empty());
      continue;
    }
    ASSERT_EQ(m.space->beam_assignments.size(), 1u);
    EXPECT_EQ(m.space->beam_assignments[0].victim, c.victim);
  }
}

TEST_F(Beams, ABeamOnARealmThatMadePeaceIsDropped) {
  const u32 beam = put_satellite(m, 1, SatKind::Beam, 110.5, 50.5, SatOrder::Realm{2});
  schedule_beam(m, beam);
  m.diplomacy->blocked_pairs.clear();
  m.tick = 1150;
  m.events.clear();
  fire_due_beams(m);
  EXPECT_TRUE(m.space->beam_assignments.empty());
  EXPECT_FALSE(jammed_until(m, 2).first);
  EXPECT_TRUE(m.events.empty());
  EXPECT_EQ(satellite_of(m, beam).next_act, 0u);
}

TEST_F(Beams, MartialLawEndsAJam) {
  EXPECT_EQ(declare_martial_law(m, 2), "there is no jam to end");
  m.jam_ends[2] = 1100;
  m.tick = 1050;
  EXPECT_EQ(declare_martial_law(m, 2), std::nullopt);
  EXPECT_FALSE(jammed_until(m, 2).first);
  EXPECT_EQ(jam_immune_until(m, 2), (std::pair{true, 1350u}));
  EXPECT_EQ(collect<events::MartialLawDeclared>(m),
            (std::vector<events::MartialLawDeclared>{{.realm = 2, .until = 1350}}));
}

TEST_F(Beams, SpotsOnTheStrongestFrontsAtLeast60TilesApart) {
  // Three attacks of realm 2 on realm 1, fronts along x 99: troops 300, 200, 100.
  auto front = [&](u32 id, f64 troops, u32 y) {
    AttackState a{.troops = troops, .front = {at(m, 99, y - 1), at(m, 99, y), at(m, 99, y + 1)}, .id = id};
    a.attacker = 2;
    a.target = 1;
    m.attacks.push_back(a);
  };
  front(1, 300.0, 10);
  front(2, 200.0, 60);  // 50 tiles from the first: no spot
  front(3, 100.0, 80);  // 70 tiles from the first: the second spot
  EXPECT_EQ(front_geometry(m, 2, 0.0, 0.0), (std::vector<u32>{at(m, 99, 10), at(m, 99, 80)}));
  // Without fronts, the victim's border nearest the point, within 120 tiles.
  m.attacks.clear();
  EXPECT_EQ(front_geometry(m, 2, 140.5, 50.5), (std::vector<u32>{at(m, 100, 50)}));
  EXPECT_TRUE(front_geometry(m, 2, 150.5, 300.5).empty());
}

TEST_F(Beams, FreePropagandaCraft) {
  EXPECT_EQ(free_propaganda_craft(m, 1, 2).error(), "no propaganda satellite in orbit");
  const u32 busy = put_satellite(m, 1, SatKind::Beam, 110.5, 50.5, SatOrder::Realm{2});
  const u32 idle = put_satellite(m, 1, SatKind::Beam, 110.5, 50.5, SatOrder::Hold{}, 1300);
  schedule_beam(m, busy);
  const auto order = free_propaganda_craft(m, 1, 2);
  ASSERT_TRUE(order);
  const Action expected = Action::UnitOrder{.unit = idle, .order = SatOrder::Realm{2}};
  EXPECT_EQ(*order, expected);
  EXPECT_EQ(free_propaganda_craft(m, 1, 3).error(), "you are not at war with them");
}

}  // namespace
}  // namespace wq::sim
