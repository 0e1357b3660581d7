// The relation word of the cards: how another realm stands to the viewer.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/cards/relation_word.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/land_war_record.h"

namespace wq::hud {
namespace {

TEST(RelationWord, HowAnotherRealmStandsToTheViewer) {
  const ui::Color32 red = ui::Color32::from_rgb(255, 92, 92);
  const ui::Color32 blue = ui::Color32::from_rgb(92, 196, 255);
  struct Case {
    std::string_view name;
    std::function<void(sim::Match&)> stage;
    std::optional<u16> viewer;
    u16 realm;
    std::string_view word;
    ui::Color32 tone;
  };
  const Case cases[] = {
      {"a spectator", [](sim::Match&) {}, std::nullopt, 2, "not allied", red},
      {"own, even allied", [](sim::Match& m) { sim::testing::ally(m, 1, 1); }, 1, 1, "yours",
       ui::Color32::from_rgb(94, 227, 111)},
      {"an ally that attacks", [](sim::Match& m) {
         sim::testing::ally(m, 2, 1);
         sim::AttackState a;
         a.attacker = 2;
         a.target = 1;
         a.troops = 10;
         m.attacks.push_back(a);
       }, 1, 2, "your ally", blue},
      {"a team", [](sim::Match& m) {
         m.players[1].in_team = m.players[3].in_team = true;
         m.players[1].team = m.players[3].team = 1;
       }, 1, 3, "your team", blue},
      {"at war", [](sim::Match& m) {
         sim::AttackState a;
         a.attacker = 1;
         a.target = 3;
         a.troops = 10;
         m.attacks.push_back(a);
       }, 1, 3, "at war with you", red},
      {"otherwise", [](sim::Match&) {}, 1, 3, "not allied", red},
  };
  for (const Case& c : cases) {
    sim::Match m = test_support::three_realms_in_a_row();
    c.stage(m);
    const auto [word, tone] = relation_of(m, c.viewer, c.realm);
    EXPECT_EQ(word, c.word) << c.name;
    EXPECT_EQ(tone, c.tone) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
