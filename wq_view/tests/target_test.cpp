#include "wq_view/picking/target.h"

#include <gtest/gtest.h>

#include "wq_sim/testing/attack_fixtures.h"

namespace wq::view {
namespace {

using sim::UnitKind;
using sim::testing::at;
using sim::testing::claim_rect;
using sim::testing::put_unit;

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
  m.gate = sim::GateState{};
  for (const AimMode mode : {NORMAL, CABLE, BUILD}) {
    const AimVerdict v = aim_verdict(m, 1, mode, at(m, 3, 1), false, false);
    EXPECT_FALSE(v.confirm);
    EXPECT_FALSE(v.foreign);
  }
  EXPECT_TRUE(aim_verdict(m, 1, NORMAL, at(m, 5, 1), false, false).open_land);
}

TEST(AttackPreview, CarriesTheShareOfTroopsAndTheHoldersName) {
  const sim::Match m = strip();
  const AttackPreview all = attack_preview(m, 1, at(m, 3, 1), 1.0, true, 2.5f);
  EXPECT_EQ(all.target, std::optional<std::string>("R2"));
  EXPECT_DOUBLE_EQ(all.troops, 10'000.0);
  EXPECT_EQ(all.time, 2.5f);
  EXPECT_TRUE(all.by_sea);
  EXPECT_DOUBLE_EQ(attack_preview(m, 1, at(m, 3, 1), 0.01, false, 0).troops, 100.0);
  EXPECT_DOUBLE_EQ(attack_preview(m, 1, at(m, 3, 1), 0.3, false, 0).troops, 3'000.0);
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


// R1 holds x 4..17 of 20 x 12 tiles; x 18 and 19 are sea.
sim::Match builder() {
  std::vector<std::string> rows(12, std::string(18, '.') + "~~");
  sim::Match m = sim::testing::war_match(sim::testing::map_from_rows(rows), 2);
  claim_rect(m, 1, 4, 0, 17, 11);
  m.players[1].gold = 1e9;
  return m;
}

u32 target_put_structure(sim::Match& m, u16 owner, UnitKind kind, u32 tile, u32 level) {
  sim::UnitData::Structure st;
  st.level = level;
  return put_unit(m, owner, kind, tile, st);
}

TEST(BuildRefusalHint, TheTargetABuildClickStandsFor) {
  using K = BuildTargetKind;
  struct Building {
    u16 owner;
    u32 level;
  };
  struct Case {
    const char* what;
    UnitKind kind;
    u32 x, y;                      // hovered
    std::optional<Building> city;  // a City at (8, 5)
    BuildTarget want;              // an upgrade's unit is the City's
  };
  const sim::Match plain = builder();
  auto t = [&](u32 x, u32 y) { return at(plain, x, y); };
  const Case cases[] = {
      {"two tiles from an own City: its upgrade", UnitKind::City, 10, 5, Building{1, 1}, {K::Upgrade, 0, t(8, 5), true}},
      {"a City still being built is never upgraded", UnitKind::City, 10, 5, Building{1, 0}, {K::Build, 0, t(12, 5), true}},
      {"exactly 4 tiles off is no upgrade", UnitKind::City, 12, 5, Building{1, 1}, {K::Build, 0, t(12, 5), true}},
      {"buildable here", UnitKind::City, 10, 5, std::nullopt, {K::Build, 0, t(10, 5), true}},
      {"a Port inland goes to the nearest shore", UnitKind::Port, 14, 5, std::nullopt, {K::Build, 0, t(17, 5), true}},
      {"outside the realm: its nearest own tile", UnitKind::City, 1, 5, std::nullopt, {K::Build, 0, t(4, 5), true}},
      {"on another's building, equal distances: the lower index", UnitKind::City, 8, 5, Building{2, 1},
       {K::Build, 0, t(8, 1), true}},
      {"a refusal no tile near mends", UnitKind::LaunchPad, 10, 5, std::nullopt, {}},
      {"on the sea", UnitKind::City, 19, 5, std::nullopt, {}},
  };
  for (const Case& c : cases) {
    sim::Match m = builder();
    if (c.city) target_put_structure(m, c.city->owner, UnitKind::City, at(m, 8, 5), c.city->level);
    BuildTarget want = c.want;
    if (want.kind == K::Upgrade) want.unit = sim::unit_id_of(m, 0);
    EXPECT_EQ(build_refusal_hint(m, 1, c.kind, at(m, c.x, c.y)), want) << c.what;
  }
}

TEST(BuildRefusalHint, GoldDecidesOnlyWhetherTheTargetIsAffordable) {
  sim::Match m = builder();
  m.players[1].gold = 0;
  const u32 here = at(m, 10, 5);
  EXPECT_EQ(build_refusal_hint(m, 1, UnitKind::City, here), (BuildTarget{BuildTargetKind::Build, 0, here, false}));
  EXPECT_EQ(build_click(m, 1, UnitKind::City, here), (BuildClick{std::nullopt, "not enough gold"}));
  m.settings.infinite_gold = true;
  EXPECT_TRUE(build_refusal_hint(m, 1, UnitKind::City, here).affordable);
}

TEST(BuildClick, BuildsAtTheTargetOrSaysWhyNot) {
  sim::Match m = builder();
  EXPECT_EQ(build_click(m, 1, UnitKind::Port, at(m, 14, 5)), (BuildClick{at(m, 17, 5), {}}));
  EXPECT_EQ(build_click(m, 1, UnitKind::LaunchPad, at(m, 10, 5)), (BuildClick{std::nullopt, "needs research"}));
  // A City everywhere within reach: nothing to build, though the tile itself is not refused for itself.
  for (u32 y = 0; y < 12; y += 3)
    for (u32 x = 4; x < 18; x += 4) target_put_structure(m, 2, UnitKind::City, at(m, x, y), 1);
  EXPECT_EQ(build_click(m, 1, UnitKind::City, at(m, 6, 1)),
            (BuildClick{std::nullopt, "too close to another structure"}));
  // A Wanderburg stands exactly where clicked or nowhere.
  EXPECT_EQ(build_click(m, 1, UnitKind::Fortress, at(m, 6, 1)), (BuildClick{std::nullopt, "needs research"}));
}

// Starts around a coast tile (99, 40) of 101 x 80 tiles, the sea at x 100.
TEST(StartChip, CountsTheNationsAndTribesPlacedNear) {
  std::vector<std::string> rows(80, std::string(100, '.') + "~");
  sim::Match m = sim::testing::war_match(sim::testing::map_from_rows(rows), 7);
  m.spawn_phase = true;
  for (sim::Realm& r : m.players) r.start.reset();
  using R = sim::RealmKind;
  const std::tuple<u16, R, u32, u32> starts[] = {
      {2, R::Nation, 99, 75},  // 35 tiles: counted
      {3, R::Nation, 99, 5},   // 35 tiles: counted
      {4, R::Nation, 74, 40},  // 25, inside the seats' spacing: not counted
      {5, R::Tribe, 80, 40},   // 19: counted
      {6, R::Tribe, 58, 40},   // 41: too far
      {7, R::Player, 89, 40},  // players are never counted
  };
  for (const auto& [id, kind, x, y] : starts) {
    m.players[id].kind = kind;
    m.players[id].start = at(m, x, y);
  }
  EXPECT_EQ(start_chip(m, 1, at(m, 99, 40)), "2 nations, 1 tribe within 40 tiles \u00b7 coast");
  EXPECT_EQ(start_chip(m, 1, at(m, 90, 44)), "starting territory would overlap");  // 4 tiles from the player's
  EXPECT_EQ(start_chip(m, 1, at(m, 36, 40)), "1 nation, 1 tribe within 40 tiles");
  EXPECT_EQ(start_chip(m, 1, at(m, 10, 40)), "open ground");
}

}  // namespace
}  // namespace wq::view
