#include "wq_app/target.h"

#include <gtest/gtest.h>

#include "attack_fixtures.h"

namespace wq::app {
namespace {

using sim::testing::at;
using sim::testing::claim_rect;

// One row strip, west to east: R1 (x 0..2), R2 (x 3..4), open land (x 5), the
// tribe R3 (x 6..7), open land (x 8), ocean (x 9).
sim::Match strip() {
  sim::Match m = sim::testing::war_match(sim::testing::map_from_rows({".........~", ".........~", ".........~"}), 3);
  m.players[3].kind = sim::RealmKind::Tribe;
  claim_rect(m, 1, 0, 0, 2, 2);
  claim_rect(m, 2, 3, 0, 4, 2);
  claim_rect(m, 3, 6, 0, 7, 2);
  return m;
}

constexpr AimMode NORMAL{};
constexpr AimMode BOAT{AimKind::Boat, 0};
constexpr AimMode BUILD{AimKind::Build, 0};
constexpr AimMode CABLE{AimKind::Cable, 0};
constexpr AimMode ITEM{AimKind::Item, 0};

TEST(AimVerdict, AnswersForTheGroundUnderThePointer) {
  const sim::Match m = strip();
  struct Case {
    const char* what;
    std::optional<u16> local;
    AimMode mode;
    std::optional<u32> x;  // in row 1; none: off the map
    bool over_unit, quick;
    AimVerdict want;  // confirm, foreign, land_reach, open_land, rival
  };
  const Case cases[] = {
      {"a nation's land next to ours", 1, NORMAL, 3, false, false, {true, true, true, false, true}},
      {"its land reached over its border", 1, NORMAL, 4, false, false, {true, true, true, false, true}},
      {"quick attack sends at once", 1, NORMAL, 3, false, true, {false, true, true, false, true}},
      {"a tribe's land sends at once", 1, NORMAL, 6, false, false, {false, true, false, false, false}},
      {"open land out of reach", 1, NORMAL, 5, false, false, {false, true, false, true, false}},
      {"open land next to ours", 2, NORMAL, 5, false, false, {false, true, true, true, false}},
      {"our own land", 1, NORMAL, 1, false, false, {false, false, false, false, false}},
      {"water is never foreign nor open", 1, NORMAL, 9, false, false, {false, false, false, false, false}},
      {"over a foreign unit", 1, NORMAL, 3, true, false, {false, false, false, false, false}},
      {"a boat never reaches over land", 1, BOAT, 3, false, false, {true, true, false, false, true}},
      {"a build takes a second tap", 1, BUILD, 3, false, false, {true, false, false, false, false}},
      {"a build off the map too", 1, BUILD, std::nullopt, false, false, {true, false, false, false, false}},
      {"an attack off the map does not", 1, NORMAL, std::nullopt, false, false, {}},
      {"an item never asks twice", 1, ITEM, 3, false, false, {false, false, false, false, false}},
      {"a cable asks twice despite quick attack", 1, CABLE, 3, false, true, {true, false, false, false, false}},
      {"a spectator only sees open land", std::nullopt, NORMAL, 5, false, false, {false, false, false, true, false}},
      {"a spectator never confirms", std::nullopt, BUILD, 3, false, false, {}},
  };
  for (const Case& c : cases) {
    const std::optional<u32> tile = c.x ? std::optional<u32>(at(m, *c.x, 1)) : std::nullopt;
    EXPECT_EQ(aim_verdict(m, c.local, c.mode, tile, c.over_unit, c.quick), c.want) << c.what;
  }
}

TEST(AimVerdict, BeforeTheStartEveryTapPlacesTheStart) {
  sim::Match m = strip();
  m.start_gate_state = sim::StartGateState{};
  for (const AimMode mode : {NORMAL, CABLE, BUILD}) {
    const AimVerdict v = aim_verdict(m, 1, mode, at(m, 3, 1), false, false);
    EXPECT_FALSE(v.confirm);
    EXPECT_FALSE(v.foreign);
  }
  EXPECT_TRUE(aim_verdict(m, 1, NORMAL, at(m, 5, 1), false, false).open_land);
}

TEST(AttackPreview, CarriesTheShareOfTroopsAndTheHoldersName) {
  const sim::Match m = strip();
  const AttackPreview all = attack_preview(m, 1, at(m, 3, 1), shot_share(ShotKind::All, 0.3), true, 2.5f);
  EXPECT_EQ(all.target, std::optional<std::string>("R2"));
  EXPECT_DOUBLE_EQ(all.troops, 10'000.0);
  EXPECT_EQ(all.time, 2.5f);
  EXPECT_TRUE(all.by_sea);
  EXPECT_DOUBLE_EQ(attack_preview(m, 1, at(m, 3, 1), shot_share(ShotKind::Probe, 0.3), false, 0).troops, 100.0);
  EXPECT_DOUBLE_EQ(attack_preview(m, 1, at(m, 3, 1), shot_share(ShotKind::Share, 0.3), false, 0).troops, 3'000.0);
  for (const u32 x : {5u, 1u}) EXPECT_FALSE(attack_preview(m, 1, at(m, x, 1), 1.0, false, 0).target) << x;
  EXPECT_FALSE(attack_preview(m, 1, std::nullopt, 1.0, false, 0).target);
}

TEST(HostileOwner, OnlyAnotherRealmThatIsNotATribe) {
  const sim::Match m = strip();
  EXPECT_TRUE(hostile_owner(2, 1, m));
  EXPECT_FALSE(hostile_owner(1, 1, m));
  EXPECT_FALSE(hostile_owner(3, 1, m));  // a tribe
  EXPECT_FALSE(hostile_owner(0, 1, m));  // Nobody's record is a tribe's
  EXPECT_FALSE(hostile_owner(std::nullopt, 1, m));
  EXPECT_TRUE(hostile_owner(2, std::nullopt, m));
}

}  // namespace
}  // namespace wq::app
