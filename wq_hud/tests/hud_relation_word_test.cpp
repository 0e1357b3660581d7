// The relation word of the cards: how another realm stands to the viewer.
#include <gtest/gtest.h>

#include <functional>

#include "wq_hud/cards/owner_rows.h"
#include "wq_hud/cards/relation_word.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/testing/attack_fixtures.h"
#include "wq_ui/testing/ui_harness.h"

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

// The title line names the realm the row is for: the given realm, or the
// owner of the given unit; the word follows as its own tag.
TEST(RelationWord, TheTitleLineNamesTheRealmOrTheUnitsOwner) {
  sim::Match m = test_support::three_named_realms();
  const u32 bunker = sim::testing::put_unit(m, 2, sim::UnitKind::City, 50 * 300 + 50, {});
  ui::testing::Harness h;
  h.frame([&](ui::Ui& ui) { owner_title_row(ui, m, m.units[bunker], "your ally", ui::ALERT_RED); });
  EXPECT_TRUE(h.report(ui::WidgetType::Label, "Zug's"));
  EXPECT_TRUE(h.report(ui::WidgetType::Label, "your ally"));
  EXPECT_FALSE(h.report(ui::WidgetType::Label, "Bern's"));
  h.frame([&](ui::Ui& ui) { relation_title_row(ui, m, 1, "at war with you", ui::ALERT_RED); });
  EXPECT_TRUE(h.report(ui::WidgetType::Label, "Bern's"));
  EXPECT_TRUE(h.report(ui::WidgetType::Label, "at war with you"));
}

// The owner headings of the cards: the ship cards name the realm they are
// handed with their word; the leader and stronghold cards name the unit's owner
// with the word of how it stands to the viewer.
TEST(RelationWord, TheOwnerHeadingsNameTheOwnerAndTheWord) {
  sim::Match m = test_support::three_named_realms();
  const u32 unit = sim::testing::put_unit(m, 2, sim::UnitKind::City, 50 * 300 + 50, {});
  struct Case {
    std::string_view name;
    std::function<void(ui::Ui&)> draw;
    std::string_view owner, other, word;
  };
  const Case cases[] = {
      {"realm", [&](ui::Ui& ui) { realm_owner_heading(ui, m, 1, "your team", ui::SKY_BLUE); }, "Bern's", "Zug's",
       "your team"},
      {"unit", [&](ui::Ui& ui) { unit_owner_heading(ui, m, std::nullopt, m.units[unit]); }, "Zug's", "Bern's",
       "not allied"},
      {"stronghold", [&](ui::Ui& ui) { stronghold_owner_heading(ui, m, 2, m.units[unit]); }, "Zug's", "Bern's",
       "yours"},
  };
  for (const Case& c : cases) {
    ui::testing::Harness h;
    h.frame(c.draw);
    EXPECT_TRUE(h.report(ui::WidgetType::Label, c.owner)) << c.name;
    EXPECT_FALSE(h.report(ui::WidgetType::Label, c.other)) << c.name;
    EXPECT_TRUE(h.report(ui::WidgetType::Label, c.word)) << c.name;
  }
}

}  // namespace
}  // namespace wq::hud
