// Greece's Trojan Horse: the beach it may aim at, the port that reaches it,
// the AI's beach, and the landing 200 ticks after the play.
#include "wq_sim/cultures/horse.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/bots/nation.h"
#include "wq_sim/cultures/cultures.h"
#include "wq_sim/game/diplomacy_record.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/relations.h"
#include "wq_sim/testing/navy_fixtures.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::put_port;

// Realm 1, Greek, holds the west coast with a port at (7, 5); realm 2 the east.
struct HorseCoasts : ::testing::Test {
  Match m = testing::sea_match(testing::two_coasts(), 2);
  u32 beach = 0;

  void SetUp() override {
    m.settings.cultures = true;
    set_realm_culture(m, 1, Culture::Greece);
    put_port(m, 1, at(m, 7, 5));
    beach = at(m, 56, 5);
  }
};

TEST_F(HorseCoasts, TheBeachMustBeAnEnemyCoastThatAPortReachesBySea) {
  struct Case {
    const char* what;
    u16 realm;
    u32 tile;
    std::optional<std::string_view> refusal;
  };
  const Case cases[] = {
      {"enemy beach", 1, at(m, 56, 5), std::nullopt},
      {"not Greek", 2, at(m, 7, 5), "you have no Trojan Horse"},
      {"the sea", 1, at(m, 30, 5), "not an enemy coast"},
      {"inland", 1, at(m, 60, 5), "not an enemy coast"},
      {"own coast", 1, at(m, 7, 9), "not an enemy coast"},
  };
  for (const Case& c : cases) {
    const HorseAim aim = check_port_reach(m, c.realm, c.tile);
    EXPECT_EQ(aim.refusal, c.refusal) << c.what;
    if (!c.refusal) {
      EXPECT_EQ(aim.target, 2) << c.what;
      EXPECT_EQ(aim.port, at(m, 7, 5)) << c.what;
    }
  }
  m.diplomacy->alliances.push_back(Alliance{.since = 0, .until = 99999, .a = 1, .b = 2});
  EXPECT_EQ(check_trojan_horse(m, 1, beach).refusal, "not an enemy coast");
  m.diplomacy->alliances.clear();
  m.units.clear();
  m.tile_unit.assign(m.tile_unit.size(), 0);
  EXPECT_EQ(check_trojan_horse(m, 1, beach).target, 2);  // the beach alone asks for no port
  EXPECT_EQ(check_port_reach(m, 1, beach).refusal, "no port within reach by sea");
  m.settings.cultures = false;
  EXPECT_EQ(check_trojan_horse(m, 1, beach).refusal, "cultures are off in this match");
}

TEST_F(HorseCoasts, TheHorseLands200TicksAfterThePlayOrFizzles) {
  m.players[1].troops = 100'000.0;
  ASSERT_EQ(use_item(m, 1, ItemTarget{ItemTarget::Tile{beach}}), std::nullopt);
  ASSERT_TRUE(m.players[1].item_running);
  EXPECT_EQ(m.players[1].item_running->aim.d, 2);
  EXPECT_EQ(m.players[1].item_running->aim.c, at(m, 7, 5));
  m.tick += 199;
  m.events.clear();
  culture_items_step(m);
  EXPECT_TRUE(testing::collect<events::HorseLanded>(m).empty());
  m.tick += 1;
  culture_items_step(m);
  EXPECT_EQ(testing::collect<events::HorseLanded>(m),
            (std::vector<events::HorseLanded>{{.player = 1, .victim = 2, .tile = beach, .troops = 15'000.0, .posted = false}}));
  EXPECT_EQ(m.players[1].troops, 85'000.0);
  EXPECT_EQ(m.tile_owner[beach], 1);
  EXPECT_TRUE(std::any_of(m.attacks.begin(), m.attacks.end(),
                          [](const AttackState& a) { return a.attacker == 1 && a.target == 2 && !a.finished; }));
  EXPECT_FALSE(m.players[1].item_running);

  // A beach lost before the horse comes: it fizzles and takes nothing.
  const u32 other = at(m, 56, 15);
  m.tick += 6000;
  culture_items_step(m);  // a charge comes back
  ASSERT_EQ(use_item(m, 1, ItemTarget{ItemTarget::Tile{other}}), std::nullopt);
  tile_owner_change(m, other, 0);
  m.tick += 200;
  m.events.clear();
  const f64 troops = m.players[1].troops;
  culture_items_step(m);
  EXPECT_EQ(testing::collect<events::HorseFizzled>(m), (std::vector<events::HorseFizzled>{{.player = 1, .tile = other}}));
  EXPECT_EQ(m.players[1].troops, troops);
}

TEST_F(HorseCoasts, AReadyWanderburgNearTheBeachHalvesTheShare) {
  m.players[1].troops = 100'000.0;
  testing::put_unit(m, 2, UnitKind::Fortress, at(m, 60, 5), UnitData::Fortress{});
  EXPECT_TRUE(fortress_can_reach(m, 2, beach));
  land_trojan_horse(m, 1, 2, beach);
  ASSERT_EQ(testing::collect<events::HorseLanded>(m).size(), 1u);
  EXPECT_EQ(testing::collect<events::HorseLanded>(m)[0].troops, 7'500.0);
  EXPECT_TRUE(testing::collect<events::HorseLanded>(m)[0].posted);
  // Too few troops for a landing of one.
  m.events.clear();
  m.players[1].troops = 10.0;
  land_trojan_horse(m, 1, 2, at(m, 56, 9));
  EXPECT_EQ(testing::collect<events::HorseFizzled>(m).size(), 1u);
}

TEST_F(HorseCoasts, AGreekNationAtWarPlaysItsHorseOnThatBeachInItsTurn) {
  m.players[1].kind = RealmKind::Nation;
  testing::declare_war(m, 2, 1);
  std::vector<Intent> orders;
  nation_turn(m, 1, orders);
  const Intent play{1, Action::UseItem{.target = ItemTarget{ItemTarget::Tile{at(m, 56, 0)}}}};
  EXPECT_NE(std::find(orders.begin(), orders.end(), play), orders.end());
}

TEST_F(HorseCoasts, TheAiAimsAtTheWarsEnemyWhereItStandsThinnest) {
  EXPECT_FALSE(pick_horse_beach(m, 1));  // at peace
  testing::declare_war(m, 2, 1);
  // Every shore tile of realm 2 is a sample; a corner holds the fewest troops.
  EXPECT_EQ(pick_horse_beach(m, 1), at(m, 56, 0));
  m.players[1].item_running = CultureItem{.kind = ItemKind::TrojanHorse, .ends = 10};
  EXPECT_FALSE(pick_horse_beach(m, 1));
  m.players[1].item_running.reset();
  m.units.clear();
  m.tile_unit.assign(m.tile_unit.size(), 0);
  EXPECT_FALSE(pick_horse_beach(m, 1));  // no port
}

// Two seas split by a row of land; the beach (10, 2) on that row touches both.
// The port beside the beach is tried first, although the far port's water lies
// on the beach's own water: ports go by their own distance to the beach.
TEST(SeaReachPort, TheNearestPortToTheBeachComesFirst) {
  const std::vector<std::string> rows{
      "bbbbbbbbbbbbbbbbbbbb",
      "~~~~~~~~~~~~~~~~~~~~",
      "aaaaaaaaaaaaaaaaaaaa",
      "~~~~~~~~~~~~~~~~~~~~",
      "bbbbbbbbbbbbbbbbbbbb",
  };
  Match m = testing::sea_match(rows, 2);
  const u32 far = put_port(m, 1, at(m, 10, 0));   // 2 tiles off, its water right above the beach's
  const u32 near = put_port(m, 1, at(m, 11, 2));  // beside the beach
  EXPECT_EQ(sea_reach_port(m, at(m, 10, 2), {far, near}), at(m, 11, 2));
  EXPECT_EQ(sea_reach_port(m, at(m, 10, 2), {far}), at(m, 10, 0));
}

}  // namespace
}  // namespace wq::sim
