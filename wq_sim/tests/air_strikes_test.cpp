// Blows from the air: one air strike on what stands on a tile, the Bomber Wing
// sorties an air focus sends, and the cables Seilbahn posts aim at each other.

#include <gtest/gtest.h>

#include "wq_sim/air/air.h"
#include "wq_sim/game/air_record.h"
#include "wq_sim/game/intent.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/testing/arms_fixtures.h"
#include "wq_sim/tests/bots_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::claim_rect;
using testing::collect;
using testing::put_structure;

TEST(AirStrike, LevelsBuildingsBreaksKeepsAndSparesThePass) {
  Match m = testing::arms_match(20, 10, 2);
  claim_rect(m, 2, 0, 0, 19, 9);
  const u32 factory = put_structure(m, 2, UnitKind::Factory, at(m, 1, 1), 3);
  const u32 small = put_structure(m, 2, UnitKind::Factory, at(m, 3, 1), 1);
  const u32 bunker = testing::put_unit(m, 2, UnitKind::Stronghold, at(m, 5, 1), UnitData::Stronghold{.keep = KeepKind::Bunker});
  testing::put_unit(m, 0, UnitKind::Stronghold, at(m, 7, 1), UnitData::Stronghold{.keep = KeepKind::Pass});
  struct Case {
    u32 tile;
    StrikeResult result;
  };
  const Case cases[] = {{at(m, 1, 1), {.hit = true}},      {at(m, 3, 1), {.destroyed = true}},
                        {at(m, 5, 1), {.hit = true}},      {at(m, 5, 1), {.destroyed = true}},
                        {at(m, 7, 1), {}},                 {at(m, 9, 1), {}}};
  for (const Case& c : cases) {
    const StrikeResult r = air_strike_unit(m, 1, c.tile);
    EXPECT_EQ(r.hit, c.result.hit) << c.tile;
    EXPECT_EQ(r.destroyed, c.result.destroyed) << c.tile;
  }
  EXPECT_EQ(m.units[factory].data.get_if<UnitData::Structure>()->level, 2u);
  EXPECT_FALSE(m.units[small].alive);
  EXPECT_EQ(collect<events::UnitDestroyed>(m).at(0).kind, UnitKind::Factory);
  EXPECT_EQ(collect<events::StrongholdHit>(m).at(0).left, 1u);
  EXPECT_FALSE(m.units[bunker].alive);
  EXPECT_EQ(collect<events::StrongholdFell>(m).size(), 1u);
}

// Realm 1 (columns 0-49) focuses its air on realm 2 (50-99), which attacks it;
// realm 1's Airport flies bombers.
struct Bombers : ::testing::Test {
  Match m = testing::arms_match(100, 40, 2);
  u32 airport = 0;

  void SetUp() override {
    claim_rect(m, 1, 0, 0, 49, 39);
    claim_rect(m, 2, 50, 0, 99, 39);
    const u32 slot = put_structure(m, 1, UnitKind::Airport, at(m, 20, 20));
    airport = m.units[slot].tile;
    testing::fit(m, slot, PickKind::BomberWing);
    m.air->airport_hangars[airport].stock = 15;
    m.players[1].air_focus = 2;
    TileSet front;
    for (u32 y = 15; y < 25; ++y) front.insert(at(m, 49, y));
    m.attacks.push_back(testing::attack_record(3, 2, 1, 1'000.0, front));
    m.tick = 1000;
  }
  void sortie_tick() {
    m.events.clear();
    bomber_sorties(m);
  }
};

TEST_F(Bombers, ASortieStrikesAHundredTicksAfterTakeOffAndRests) {
  sortie_tick();
  const auto launched = collect<events::BomberLaunched>(m);
  ASSERT_EQ(launched.size(), 1u);
  EXPECT_EQ(launched[0], (events::BomberLaunched{.owner = 1, .victim = 2, .from = airport, .tile = at(m, 49, 20), .at = 1100}));
  m.tick = 1099;
  sortie_tick();
  EXPECT_TRUE(m.events.empty());
  m.tick = 1100;
  sortie_tick();
  const auto hit = collect<events::BomberHit>(m);
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(hit[0].troops, 50.0);
  EXPECT_EQ(m.attacks[0].troops, 950.0);
  EXPECT_EQ(m.air->air_strikes.at(1).next_strike_at, 1700u);
  m.tick = 1699;
  sortie_tick();
  EXPECT_TRUE(collect<events::BomberLaunched>(m).empty());
  m.tick = 1700;
  sortie_tick();
  EXPECT_EQ(collect<events::BomberLaunched>(m).size(), 1u);
}

TEST_F(Bombers, ASamOfTheVictimsSideShootsTheBomberDown) {
  sortie_tick();
  // A level-1 launcher without Flak does not cover the target; a level-2 one does.
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 60, 20), 1);
  const u32 sam = put_structure(m, 2, UnitKind::SamLauncher, at(m, 70, 20), 2);
  m.tick = 1100;
  sortie_tick();
  const auto down = collect<events::BomberDown>(m);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0], (events::BomberDown{.owner = 1, .victim = 2, .from = airport, .tile = at(m, 49, 20),
                                         .sam = m.units[sam].tile, .lost = 5}));
  EXPECT_EQ(m.air->airport_hangars.at(airport).stock, 10u);
  EXPECT_EQ(m.attacks[0].troops, 1'000.0);
}

TEST_F(Bombers, WithoutARaidTheyStrikeABuildingNearTheirOwnStrongestFront) {
  m.attacks[0].troops = 0.0;  // realm 2's attack gives nothing to raid
  EXPECT_EQ(air_focus_strike(m, 1), std::nullopt);
  const auto column = [this](u32 y0) {
    TileSet front;
    for (u32 y = y0; y < y0 + 10; ++y) front.insert(at(m, 50, y));
    return front;
  };
  // Equal troops: the smaller id goes first whatever the list order; the
  // weaker attack never counts.
  m.attacks.push_back(testing::attack_record(6, 1, 2, 800.0, column(0)));
  m.attacks.push_back(testing::attack_record(5, 1, 2, 800.0, column(15)));
  m.attacks.push_back(testing::attack_record(4, 1, 2, 700.0, column(28)));
  const u32 factory = m.units[put_structure(m, 2, UnitKind::Factory, at(m, 55, 20))].tile;
  const u32 city = m.units[put_structure(m, 2, UnitKind::City, at(m, 55, 3))].tile;
  put_structure(m, 2, UnitKind::Port, at(m, 66, 20));  // 16 tiles from the front
  const auto strike_on = [this](u32 tile) {
    return Strike{.from = airport, .tile = tile, .at = 1100, .aim = StrikeAim::Structure{tile}, .victim = 2};
  };
  EXPECT_EQ(air_focus_strike(m, 1), strike_on(factory));
  // The factory gone, the city within 15 tiles of the same front is next.
  m.units[m.tile_unit[factory] - 1].alive = false;
  m.tile_unit[factory] = 0;
  EXPECT_EQ(air_focus_strike(m, 1), strike_on(city));
  // The sortie flies it and levels the city.
  sortie_tick();
  m.tick = 1100;
  sortie_tick();
  const auto hit = collect<events::BomberHit>(m);
  ASSERT_EQ(hit.size(), 1u);
  EXPECT_EQ(hit[0].tile, city);
  EXPECT_EQ(hit[0].destroyed, 1u);
  // Without ten planes at the airport no bomber flies.
  m.tick = 1000;
  m.air->air_strikes.clear();
  put_structure(m, 2, UnitKind::City, at(m, 56, 3));
  m.air->airport_hangars[airport].stock = 9;
  EXPECT_EQ(air_focus_strike(m, 1), std::nullopt);
}

TEST(Cables, AimedBetweenPostsEighteenToNinetyTilesApart) {
  Match m = testing::arms_match(120, 10, 2);
  claim_rect(m, 1, 0, 0, 119, 9);
  const auto post = [&m](u32 x) {
    const u32 slot = testing::put_post(m, 1, at(m, x, 5));
    testing::fit(m, slot, PickKind::Seilbahn);
    return m.units[slot].tile;
  };
  const u32 from = post(10);
  struct Case {
    u32 x;
    const char* refusal;
  };
  const Case cases[] = {{27, "posts are too close for a cable"},
                        {28, nullptr},
                        {100, nullptr},
                        {101, "post is beyond the cable's reach"}};
  for (const Case& c : cases) {
    const u32 partner = post(c.x);
    m.events.clear();
    apply_intent(m, Intent{1, Action{Action::AimCable{.post = from, .partner = partner}}});
    const auto refused = collect<events::Refused>(m);
    if (c.refusal == nullptr) {
      EXPECT_TRUE(refused.empty()) << c.x;
      EXPECT_EQ(m.cable_map.at(from), partner) << c.x;
    } else {
      ASSERT_EQ(refused.size(), 1u) << c.x;
      EXPECT_EQ(refused[0].reason, c.refusal);
    }
  }
}

}  // namespace
}  // namespace wq::sim
