// Freedom Delivery: where the bombers may be sent, the strike when the item
// comes due, the SAM that stops it, and where a computer realm sends them.

#include <gtest/gtest.h>

#include <functional>

#include "wq_sim/air/air.h"
#include "wq_sim/airlift.h"
#include "wq_sim/cultures/cultures.h"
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

// An American realm 1 (columns 0-49) with an Airport of 15 planes at (20, 20);
// realm 2 (50-179, rows 0-38) attacks it along column 49; realm 3 holds 180-199.
struct Delivery : ::testing::Test {
  Match m = testing::arms_match(200, 40, 3);
  u32 airport = 0;

  void SetUp() override {
    m = testing::arms_match(200, 40, 3);
    m.settings.cultures = true;
    claim_rect(m, 1, 0, 0, 49, 39);
    claim_rect(m, 2, 50, 0, 179, 38);
    claim_rect(m, 3, 180, 0, 199, 39);
    set_realm_culture(m, 1, Culture::Usa);
    airport = m.units[put_structure(m, 1, UnitKind::Airport, at(m, 20, 20))].tile;
    m.air->airport_hangars[airport].stock = 15;
    TileSet front;
    for (u32 y = 15; y < 25; ++y) front.insert(at(m, 49, y));
    m.attacks.push_back(testing::attack_record(0, 2, 1, 1'000.0, front));
    m.next_attack_id = 1;
    m.tick = 1000;
  }

  // Plays the item at the tile, then runs the culture clock until it ends.
  void play_and_wait(u32 tile) {
    m.events.clear();
    apply_intent(m, Intent{1, Action::UseItem{.target = ItemTarget::Tile{tile}}});
    ASSERT_TRUE(collect<events::Refused>(m).empty());
    ASSERT_EQ(collect<events::ItemUsed>(m).size(), 1u);
    for (u32 i = 0; i < 100; ++i) {
      ASSERT_TRUE(collect<events::ItemEnded>(m).empty()) << "ended early at " << m.tick;
      m.tick += 1;
      m.events.clear();
      culture_items_step(m);
    }
    ASSERT_EQ(collect<events::ItemEnded>(m).size(), 1u);
  }
};

TEST_F(Delivery, TheAimNeedsAnAttackableRealmAndAnAirportWithTenPlanesInReach) {
  const struct {
    const char* what;
    std::function<void(Match&)> change;
    ItemKind item;
    u32 x, y;
    std::string_view refusal;  // empty: accepted
  } cases[] = {
      {"exactly 150 tiles out", {}, ItemKind::FreedomDelivery, 170, 20, ""},
      {"own land", {}, ItemKind::FreedomDelivery, 30, 20, "that is your own land"},
      {"free land", {}, ItemKind::FreedomDelivery, 60, 39, "aim it at the land of a realm you may attack"},
      {"an ally", [](Match& x) { testing::ally(x, 1, 3); }, ItemKind::FreedomDelivery, 185, 5,
       "break the alliance first"},
      {"another item", {}, ItemKind::TrojanHorse, 60, 20, "that is not what this item is aimed at"},
      {"151 tiles out", {}, ItemKind::FreedomDelivery, 171, 20,
       "no airport of yours with 10 fighters is within 150 tiles"},
      {"nine planes", [](Match& x) { x.air->airport_hangars.begin()->second.stock = 9; }, ItemKind::FreedomDelivery, 60,
       20, "no airport of yours with 10 fighters is within 150 tiles"},
      {"no airport",
       [](Match& x) {
         for (Unit& u : x.units) u.alive = u.alive && u.kind != UnitKind::Airport;
       }, ItemKind::FreedomDelivery, 60, 20,
       "you have no airport for the bombers"},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.change) c.change(m);
    const DeliveryAim aim = check_item_aim(m, 1, c.item, at(m, c.x, c.y));
    EXPECT_EQ(aim.refusal.value_or(""), c.refusal) << c.what;
    if (!aim.refusal) {
      EXPECT_EQ(aim.victim, 2) << c.what;
      EXPECT_EQ(aim.airport, airport) << c.what;
    }
  }
  EXPECT_EQ(check_item_aim(m, 1, ItemKind::FreedomDelivery, m.map->tile_count()).refusal,
            "aim it at the land of a realm you may attack");
}

// Whom a realm may aim an item at, in the order the tests run.
TEST_F(Delivery, TheAimTargetsTestsInTheirOrder) {
  const auto team = [](Match& x, u16 a, u16 b) {
    x.players[a].in_team = x.players[b].in_team = true;
    x.players[a].team = x.players[b].team = 2;
  };
  const struct {
    const char* what;
    std::function<void(Match&)> change;
    u16 target;
    std::string_view refusal;  // empty: accepted
  } cases[] = {
      {"an enemy", {}, 2, ""},
      {"a fallen realm", [](Match& x) { x.players[2].alive = false; }, 2, "target is gone"},
      {"itself", {}, 1, "break the alliance first"},
      {"an ally", [](Match& x) { testing::ally(x, 1, 2); }, 2, "break the alliance first"},
      {"an allied teammate", [&](Match& x) {
         testing::ally(x, 1, 2);
         team(x, 1, 2);
       }, 2, "that is your teammate"},
      {"a teammate", [&](Match& x) { team(x, 1, 2); }, 2, "that is your teammate"},
      {"a human within the early grace",
       [](Match& x) {
         x.settings.early_grace_ticks = 600;
         x.players[2].kind = RealmKind::Player;
         x.players[2].entered_at = 500;
       },
       2, "nations and you are at peace"},
      {"just arrived, to a human",
       [](Match& x) {
         x.settings.spawn_immunity_ticks = 300;
         x.players[1].kind = RealmKind::Player;
         x.players[2].entered_at = 800;
       },
       2, "they have only just arrived"},
      {"just arrived, an outsider",
       [](Match& x) {
         x.settings.spawn_immunity_ticks = 300;
         x.players[1].kind = RealmKind::Player;
         x.players[2].entered_at = 800;
         x.players[2].outsider = true;
       },
       2, ""},
  };
  for (const auto& c : cases) {
    SetUp();
    if (c.change) c.change(m);
    EXPECT_EQ(check_aim_target(m, 1, c.target).value_or(""), c.refusal) << c.what;
  }
}

TEST_F(Delivery, TheBombersStrikeHostileFrontsAndBuildingsWithinFifteenTiles) {
  const u32 factory = put_structure(m, 2, UnitKind::Factory, at(m, 60, 20), 3);
  const u32 city = put_structure(m, 2, UnitKind::City, at(m, 55, 25), 1);
  const u32 far = put_structure(m, 2, UnitKind::Factory, at(m, 71, 20), 3);  // 16 tiles out
  const u32 neutral = put_structure(m, 3, UnitKind::City, at(m, 58, 22), 2);  // a third realm at peace
  const u32 tile = at(m, 55, 20);
  play_and_wait(tile);
  const auto struck = collect<events::DeliveryStruck>(m);
  ASSERT_EQ(struck.size(), 1u);
  EXPECT_EQ(struck[0], (events::DeliveryStruck{.player = 1, .victim = 2, .from = airport, .tile = tile, .attacks = 1,
                                               .killed = 250.0, .levelled = 1, .destroyed = 1}));
  EXPECT_EQ(m.attacks[0].troops, 750.0);
  EXPECT_EQ(m.units[factory].data.get_if<UnitData::Structure>()->level, 2u);
  EXPECT_FALSE(m.units[city].alive);
  EXPECT_EQ(m.units[far].data.get_if<UnitData::Structure>()->level, 3u);
  EXPECT_EQ(m.units[neutral].data.get_if<UnitData::Structure>()->level, 2u);
  EXPECT_FALSE(m.players[1].item_running);
}

TEST_F(Delivery, ASamOfTheVictimsSideStopsTheBombers) {
  const u32 sam = put_structure(m, 2, UnitKind::SamLauncher, at(m, 70, 20), 2);
  const u32 tile = at(m, 55, 20);
  play_and_wait(tile);
  EXPECT_EQ(collect<events::DeliveryShotDown>(m),
            (std::vector{events::DeliveryShotDown{
                .player = 1, .victim = 2, .from = airport, .tile = tile, .sam = m.units[sam].tile}}));
  EXPECT_TRUE(collect<events::DeliveryStruck>(m).empty());
  EXPECT_EQ(m.attacks[0].troops, 1'000.0);
}

// A delivery whose realm has left the match or fallen by its end strikes
// nothing and tells nothing but the item's end.
TEST_F(Delivery, ADeliveryOfARealmOutOfPlayEndsWithoutAStrike) {
  const u32 tile = at(m, 55, 20);
  for (const bool left : {true, false}) {
    SetUp();
    m.events.clear();
    apply_intent(m, Intent{1, Action::UseItem{.target = ItemTarget::Tile{tile}}});
    ASSERT_EQ(collect<events::ItemUsed>(m).size(), 1u);
    (left ? m.players[1].seated : m.players[1].alive) = false;
    bool ended = false;
    for (u32 i = 0; i < 100 && !ended; ++i) {
      m.tick += 1;
      m.events.clear();
      culture_items_step(m);
      ended = !collect<events::ItemEnded>(m).empty();
      EXPECT_TRUE(collect<events::DeliveryStruck>(m).empty()) << left;
      EXPECT_TRUE(collect<events::DeliveryShotDown>(m).empty()) << left;
    }
    EXPECT_TRUE(ended) << left;
    EXPECT_EQ(m.attacks[0].troops, 1'000.0) << left;
  }
}

TEST_F(Delivery, AComputerRealmAimsBehindTheEnemysFrontElseAtABuildingOutOfSamCover) {
  EXPECT_EQ(delivery_aim_choice(m, 1), at(m, 50, 15));
  // A level-2 SAM (reach about 101) covers the front; a Factory 105 tiles
  // from it and 145 from the airport is still open.
  put_structure(m, 2, UnitKind::SamLauncher, at(m, 60, 20), 2);
  put_structure(m, 2, UnitKind::Factory, at(m, 165, 20), 1);
  EXPECT_EQ(delivery_aim_choice(m, 1), at(m, 165, 20));
  m.attacks[0].finished = true;
  EXPECT_EQ(delivery_aim_choice(m, 1), std::nullopt);  // no enemy
}

}  // namespace
}  // namespace wq::sim
