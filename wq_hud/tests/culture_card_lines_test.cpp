// The culture card's six short lines, the item's sentence, the plains test of
// a Polish front and the attack badges over a front.
#include <gtest/gtest.h>

#include <vector>

#include "wq_hud/cultures/card_lines.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/leaders_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/leader.h"
#include "wq_ui/gui/text.h"
#include "wq_ui/testing/ui_harness.h"

namespace wq::hud {
namespace {

TEST(CultureCardLines, EveryCultureAndTheRandomCard) {
  struct Case {
    u8 culture;
    CultureCardLines lines;
  };
  const Case cases[] = {
      {0, {"Whichever item the dice deal", "The dice choose your card", "The drawn card's unique", "",
           "Its weakness comes too", "Its culture's own project"}},
      {1, {"+12% of max population", "Bread: item every 6 min", "+275K people a level", "", "Workers earn 10% less",
           "Your road starts with Engineering"}},
      {2, {"Attack ignores posts, 30 s", "Plains taken 15% faster", "Camp: attacks 20% faster", "", "Growth 3% slower",
           "Starts with Logistics"}},
      {3, {"Land under posts, 30 s", "Hills: attackers lose 5% more", "Gotthard: guns reach 40 tiles", "",
           "Your attacks lose 15% more", "Starts with Engineering"}},
      // Greece's two projects joined with "and" make 24 characters: within the limit.
      {4, {"Sea gift: 15% of troops", "5 landing boats, faster", "Free post at every landing", "",
           "Research 10% slower", "Starts with Rocketry and Engineering"}},
      {5, {"Bombers hit a 15-tile ring", "Fighters rebuilt 2x faster", "Free airfield, +50% fighters", "",
           "Budget: posts/paths +50%", "Starts with Aviation"}},
      // North Korea's would make 26, so a comma joins them.
      {6, {"2 bombs, Party pays", "+15% growth for 5 min", "Leader: Bunker 10%, near 20%", "Sister dies: you lose",
           "Trade, trains: 85%", "Starts with Enrichment, Engineering"}},
      {7, {"Whichever item the dice deal", "The dice choose your card", "The drawn card's unique", "",
           "Its weakness comes too", "Its culture's own project"}},
  };
  for (const Case& c : cases) EXPECT_EQ(culture_card_lines(c.culture), c.lines) << int(c.culture);
}

TEST(CultureCardLines, TheTrojanHorseIsWordedWithItsNumbersAndTheOthersKeepTheirText) {
  for (u8 id = 1; id <= 6; ++id) {
    const sim::CultureCard& card = *sim::culture_by_id(id);
    if (card.item == sim::ItemKind::TrojanHorse)
      EXPECT_EQ(culture_special_line(card),
                "Trojan Horse: a horse lands on an enemy coast with 15% of your home troops, 20 s after everyone is "
                "told");
    else
      EXPECT_EQ(culture_special_line(card), card.item_text) << int(id);
  }
  EXPECT_EQ(culture_special_line(*sim::culture_by_id(u8{1})),
            "Dates and Milk: at once, 12% of your maximum population, never past it");
}

// Terrain bytes: land is bit 7, the land height bits 1 to 4.
constexpr u8 PLAINS = 0x80 | (3 << 1);
constexpr u8 HILLS = 0x80 | (12 << 1);
constexpr u8 WATER = 0x00;

TEST(CultureCardLines, AFrontIsMostlyPlainsFromHalfItsSamples) {
  struct Case {
    std::vector<u8> front;
    bool plains;
  };
  const Case cases[] = {
      {{PLAINS, HILLS}, true},                 // exactly half
      {{PLAINS, HILLS, HILLS}, false},         // one fewer than half
      {{PLAINS, PLAINS, HILLS, WATER}, true},  // half, water counts against
      {{0x80 | (9 << 1)}, true},               // height 9 is still plains
      {{0x80 | (10 << 1)}, false},
      {{WATER}, false},
      {{}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(front_mostly_plains(c.front), c.plains) << c.front.size();
}

TEST(CultureCardLines, ALongFrontIsJudgedOnEveryKthTile) {
  // 1000 tiles: every fourth from the first, 250 samples. Plains only where a
  // sample falls, one short of half of them, then exactly half.
  std::vector<u8> front(1000, HILLS);
  for (usize i = 0; i < 124 * 4; i += 4) front[i] = PLAINS;
  for (usize i = 1; i < 1000; i += 4) front[i] = PLAINS;  // never sampled
  EXPECT_FALSE(front_mostly_plains(front));
  front[124 * 4] = PLAINS;
  EXPECT_TRUE(front_mostly_plains(front));
}

TEST(CultureCardLines, OnlyALivePolishAttackOnARealmWithCulturesOnIsJudged) {
  sim::Match m = test_support::three_realms_in_a_row();  // open plains
  m.settings.cultures = true;
  sim::set_realm_culture(m, 1, sim::Culture::Poland);
  sim::set_realm_culture(m, 3, sim::Culture::Greece);
  sim::AttackState polish;
  polish.attacker = 1;
  polish.target = 2;
  for (u32 x = 100; x < 110; ++x) polish.front.insert(x);
  struct Case {
    const char* what;
    u16 attacker;
    u16 target;
    bool finished;
    bool cultures;
    bool plains;
  };
  for (const Case& c : {Case{"a Polish attack", 1, 2, false, true, true}, Case{"on Nobody's land", 1, 0, false, true, false},
                        Case{"finished", 1, 2, true, true, false}, Case{"cultures off", 1, 2, false, false, false},
                        Case{"a Greek attack", 3, 2, false, true, false}}) {
    sim::AttackState a = polish;
    a.attacker = c.attacker;
    a.target = c.target;
    a.finished = c.finished;
    m.settings.cultures = c.cultures;
    EXPECT_EQ(attack_on_plains(m, a), c.plains) << c.what;
  }
}

TEST(CultureCardLines, TheBadgesStackOverTheAnchorWithTheLeaderFirst) {
  ui::testing::Harness h;
  h.frame_ctx([&](ui::Context& ctx) {
    const std::vector<AttackBadge> both = attack_badges(ctx, true, true, 100, 200, 300);
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0].text->text(), "DEAR LEADER");
    EXPECT_EQ(both[1].text->text(), "CAVALRY +15%");
    const f32 th = both[0].text->size().y;
    EXPECT_FLOAT_EQ(both[0].rect.width(), both[0].text->size().x + 8 + 0.8F * th + 3);
    EXPECT_FLOAT_EQ(both[0].rect.max.y, 199);
    EXPECT_FLOAT_EQ(both[1].rect.max.y, both[0].rect.min.y - 1);
    EXPECT_FLOAT_EQ(both[1].rect.center().x, 200);
    EXPECT_EQ(both[0].fill, ui::Color32::from_rgb(255, 205, 82));
    EXPECT_EQ(both[1].fill, ui::Color32::from_rgb(196, 48, 74));
    const std::vector<AttackBadge> cavalry = attack_badges(ctx, false, true, 100, 200, 300);
    ASSERT_EQ(cavalry.size(), 1u);
    EXPECT_FLOAT_EQ(cavalry[0].rect.max.y, 199);
    EXPECT_TRUE(attack_badges(ctx, false, false, 100, 200, 300).empty());
  });
}

// Which badges an attack gets: Cavalry for a Polish push over plains, Dear
// Leader only for the attacker's own Leader near the front.
TEST(CultureCardLines, AnAttackGetsTheBadgesOfItsAttackersUnique) {
  struct Case {
    const char* what;
    sim::Culture attacker, target;
    bool attacker_leader_near, target_leader_near;
    std::vector<std::string> badges;
  };
  const Case cases[] = {
      {"a Polish push over plains", sim::Culture::Poland, sim::Culture::None, false, false, {"CAVALRY +15%"}},
      {"the attacker's Leader near", sim::Culture::NorthKorea, sim::Culture::None, true, false, {"DEAR LEADER"}},
      {"only the target's Leader near", sim::Culture::Greece, sim::Culture::NorthKorea, false, true, {}},
      {"no unique at work", sim::Culture::Greece, sim::Culture::None, false, false, {}},
  };
  ui::testing::Harness h;
  for (const Case& c : cases) {
    sim::Match m = test_support::three_realms_in_a_row();  // open plains
    m.settings.cultures = true;
    sim::set_realm_culture(m, 1, c.attacker);
    sim::set_realm_culture(m, 2, c.target);
    const auto seat_leader = [&](u16 realm, u32 x) {
      m.leaders.push_back(sim::LeaderRecord{.realm = realm});
      sim::raise_leader(m, realm, 50 * m.map->width + x, false);
    };
    if (c.attacker_leader_near) seat_leader(1, 90);
    if (c.target_leader_near) seat_leader(2, 110);
    sim::AttackState a;
    a.attacker = 1;
    a.target = 2;
    a.front.insert(50 * m.map->width + 100);
    h.frame_ctx([&](ui::Context& ctx) {
      std::vector<std::string> texts;
      for (const AttackBadge& b : attack_badges(ctx, m, a, 100, 200, 300)) texts.push_back(b.text->text());
      EXPECT_EQ(texts, c.badges) << c.what;
    });
  }
}

}  // namespace
}  // namespace wq::hud
