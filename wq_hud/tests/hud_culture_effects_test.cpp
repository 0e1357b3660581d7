// The culture powers on the map: the countdown text, where a Réduit's tag
// stands, and which running powers get a tag at all.
#include <gtest/gtest.h>

#include "wq_hud/frame/culture_effects.h"
#include "wq_hud/input.h"
#include "wq_hud/panels/culture_chips.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/cultures.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

TEST(CultureEffects, TheCountdownText) {
  struct Case {
    u32 ticks;
    const char* text;
  };
  const Case cases[] = {{1, "R\u00e9duit 0:01"}, {10, "R\u00e9duit 0:01"}, {11, "R\u00e9duit 0:02"}, {600, "R\u00e9duit 1:00"}};
  for (const Case& c : cases) EXPECT_EQ(power_countdown_text("R\u00e9duit", c.ticks), c.text) << c.ticks;
}

TEST(CultureEffects, TheReduitTagStandsOverTheMarkNearestTheCentre) {
  const ui::Pos2 centre{640, 360};
  const std::vector<CultureMark> marks = {
      {.kind = 6, .at = {100, 100}, .realm = 1},
      {.kind = 6, .at = {600, 350}, .realm = 2},  // another realm's
      {.kind = 3, .at = {640, 360}, .realm = 1},  // no Réduit mark
      {.kind = 6, .at = {700, 400}, .realm = 1},
      {.kind = 6, .at = {580, 320}, .realm = 1},  // as near as the one before: the first stays
  };
  EXPECT_EQ(reduit_tag_point(marks, 1, centre), (ui::Pos2{700, 380}));
  EXPECT_EQ(reduit_tag_point(marks, 3, centre), std::nullopt);
}

class CultureTags : public ::testing::Test {
 protected:
  void SetUp() override {
    m_.settings.cultures = true;
    m_.tick = 1000;
    sim::set_realm_culture(m_, 1, sim::Culture::Switzerland);
    sim::set_realm_culture(m_, 2, sim::Culture::Poland);
  }
  void run(u16 realm, sim::ItemKind kind, u32 ticks_left, sim::ItemAim aim = {}) {
    m_.players[realm].item_running = sim::CultureItem{m_.tick - 10, kind, m_.tick + ticks_left, aim};
  }
  std::vector<PowerTag> tags() { return culture_power_tags(m_, marks_, fronts_, screen_); }
  sim::Match m_ = test_support::three_named_realms();
  std::vector<CultureMark> marks_ = {{.kind = 6, .at = {300, 300}, .realm = 1}};
  std::vector<FrontLabel> fronts_;
  ui::Rect screen_{{0, 0}, {1280, 720}};
};

TEST_F(CultureTags, ARunningReduitIsTaggedOverItsLand) {
  EXPECT_TRUE(tags().empty());
  run(1, sim::ItemKind::Reduit, 600);
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].text, "R\u00e9duit 1:00");
  EXPECT_EQ(tags()[0].at, (ui::Pos2{300, 280}));
  // Without a mark of its land on screen there is no tag; nor after its end or without cultures.
  marks_.clear();
  EXPECT_TRUE(tags().empty());
  marks_ = {{.kind = 6, .at = {300, 300}, .realm = 1}};
  m_.players[1].item_running->ends = m_.tick;
  EXPECT_TRUE(tags().empty());
  run(1, sim::ItemKind::Reduit, 1);
  m_.settings.cultures = false;
  EXPECT_TRUE(tags().empty());
}

TEST_F(CultureTags, TheHussarsStandOverTheirAttacksFrontLabel) {
  sim::AttackState a;
  a.id = 9;
  a.attacker = 2;
  a.target = 1;
  m_.attacks.push_back(a);
  fronts_ = {{.troops = 100, .x = 500, .y = 200, .attacker = 2, .target = 3},
             {.troops = 100, .x = 400, .y = 300, .attacker = 2, .target = 1}};
  run(2, sim::ItemKind::GreatRaid, 95, sim::ItemAim{.variant = 1, .a = 9});
  ASSERT_EQ(tags().size(), 1u);
  EXPECT_EQ(tags()[0].text, "Winged Hussars 0:10");
  EXPECT_EQ(tags()[0].at, (ui::Pos2{400, 274}));
  EXPECT_TRUE(tags()[0].ring);
  // Not yet riding with an attack, or its label off screen: no tag.
  run(2, sim::ItemKind::GreatRaid, 95);
  EXPECT_TRUE(tags().empty());
  run(2, sim::ItemKind::GreatRaid, 95, sim::ItemAim{.variant = 1, .a = 9});
  fronts_.pop_back();
  EXPECT_TRUE(tags().empty());
}

}  // namespace
}  // namespace wq::hud
