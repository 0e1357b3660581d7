// The lists cut out of longer sources: the key table's tabs, chosen and left
// out help entries, glossary terms, the sound card, the first texts of a list,
// the attacks the Winged Hussars can ride with, the realms of a culture, the
// threat labels and file names joined to a folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "wq_hud/keys.h"
#include "wq_hud/panels/help_lists.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

TEST(ListBuilders, KeyTabsKeepTheTablesOrder) {
  const std::vector<HelpRow> orders = collect_key_help_rows(KEY_SHEET, 1);
  ASSERT_EQ(orders.size(), 13u);
  EXPECT_EQ(orders.front().label, "B");
  EXPECT_EQ(orders.back().label, "U") << "U sits late in the table and comes last under Orders";
  EXPECT_TRUE(collect_key_help_rows(KEY_SHEET, 4).empty());
  usize all = 0;
  for (u8 group = 0; group < 4; ++group) all += collect_key_help_rows(KEY_SHEET, group).size();
  EXPECT_EQ(all, KEY_SHEET.size());
}

TEST(ListBuilders, NamedAndUnnamedEntriesWithTheirDetails) {
  const auto entries = [] {
    return std::vector<HelpEntry>{{"Trench", "dug in"}, {"Cable", std::nullopt}, {"Tarp", "covered"}, {"Post", "held"}};
  };
  const std::vector<std::string_view> names{"Cable", "Tarp", "post"};
  EXPECT_EQ(collect_rows_except_named(entries(), names),
            (std::vector<HelpRow>{{"Trench", "dug in"}, {"Post", "held"}}));
  EXPECT_EQ(collect_rows_named(entries(), names), (std::vector<HelpRow>{{"Tarp", "covered"}}))
      << "a named entry without a detail is skipped, a name is matched with its case";
  EXPECT_EQ(collect_rows_except_named(entries(), {}).size(), 3u) << "every entry with a detail";
  EXPECT_TRUE(collect_rows_named(entries(), {}).empty());
  EXPECT_EQ(collect_all_rows({{"Muster", "troops wait"}, {"Push", ""}}),
            (std::vector<HelpRow>{{"Muster", "troops wait"}, {"Push", ""}}));
}

TEST(ListBuilders, TheSoundCardLeavesOnlyTheMusicOut) {
  const std::vector<HelpRow> table{{"Chime", "a gun ready"}, {"Music", "the anthem"}, {"music", "in lower case"},
                                   {"Horn", "arrived"}};
  EXPECT_EQ(collect_sound_help_rows(table),
            (std::vector<HelpRow>{{"Chime", "a gun ready"}, {"music", "in lower case"}, {"Horn", "arrived"}}));
  EXPECT_TRUE(collect_sound_help_rows({}).empty());
}

TEST(ListBuilders, TheFirstTexts) {
  const std::vector<std::string> texts{"a", "b", "c"};
  struct Case {
    usize n;
    std::vector<std::string> want;
  };
  for (const Case& c : {Case{2, {"a", "b"}}, Case{3, {"a", "b", "c"}}, Case{9, {"a", "b", "c"}}, Case{0, {}}})
    EXPECT_EQ(copy_first_texts(texts, c.n), c.want) << c.n;
}

TEST(ListBuilders, FileNamesJoinedToAFolder) {
  const std::filesystem::path folder = std::filesystem::path("old") / "Velmora";
  const std::vector<std::string> names{"settings.json", "lobby.json"};
  EXPECT_EQ(join_to_folder(names, folder),
            (std::vector<std::filesystem::path>{folder / "settings.json", folder / "lobby.json"}));
  EXPECT_TRUE(join_to_folder({}, folder).empty());
}

TEST(ListBuilders, GlossaryTermsInTheOrderAskedExactlyAndTwice) {
  const std::vector<HelpRow> glossary{{"Front", "where two realms meet"}, {"Push", "an attack"}};
  const std::vector<std::string_view> asked{"Push", "front", "Front", "Push", "Nothing"};
  EXPECT_EQ(collect_glossary_rows(asked, glossary),
            (std::vector<HelpRow>{{"Push", "an attack"}, {"Front", "where two realms meet"}, {"Push", "an attack"}}));
}

TEST(ListBuilders, TwoOptionalListsJoined) {
  EXPECT_EQ(join_row_lists<int>(std::vector<int>{1, 2}, std::nullopt), (std::vector<int>{1, 2}));
  EXPECT_EQ(join_row_lists<int>(std::nullopt, std::vector<int>{3}), (std::vector<int>{3}));
}

TEST(ListBuilders, OpenAttacksOnARealmOnly) {
  sim::Match m = test_support::three_named_realms();
  const auto attack = [&](u32 id, u16 attacker, u16 target, bool finished, bool retreating) {
    sim::AttackState a;
    a.id = id;
    a.attacker = attacker;
    a.target = target;
    a.finished = finished;
    a.retreating = retreating;
    m.attacks.push_back(a);
  };
  attack(10, 1, 2, false, false);
  attack(11, 1, 0, false, false);  // free land
  attack(12, 1, 3, true, false);   // over
  attack(13, 1, 2, false, true);   // pulling back: the item would be refused
  attack(14, 2, 1, false, false);  // someone else's
  attack(15, 1, 3, false, false);
  EXPECT_EQ(collect_open_attack_ids(m, 1), (std::vector<u32>{10, 15}));
  EXPECT_TRUE(collect_open_attack_ids(m, 3).empty());
}

TEST(ListBuilders, CultureRealmsAndThreatLabels) {
  sim::Match m = test_support::three_named_realms();
  m.players[1].culture = sim::Culture::Poland;
  m.players[3].culture = sim::Culture::Poland;
  m.players[2].culture = sim::Culture::Egypt;
  for (sim::Realm& r : m.players) r.seated = true;
  m.players[3].seated = false;
  const std::vector<u8> cultures{2, 1, 6};
  const auto names = collect_culture_realm_names(cultures, m);
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], (std::pair<u8, std::vector<std::string>>{2, {"Bern"}})) << "Uri is not seated";
  EXPECT_EQ(names[1].second, (std::vector<std::string>{"Zug"}));
  EXPECT_TRUE(names[2].second.empty());
  const std::vector<u16> attackers{2, 3};
  const auto labels = collect_under_attack_labels(attackers, m);
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].first, "under attack by Zug");
  EXPECT_EQ(labels[0].second, labels[0].first);
  EXPECT_EQ(labels[1].first, "under attack by Uri");
  EXPECT_EQ(under_attack_label_step(m, 1), (std::pair<std::string, std::string>{"under attack by Bern", "under attack by Bern"}));
  EXPECT_DEATH(under_attack_label_step(m, static_cast<u16>(m.players.size())), "past the realm list");
}

}  // namespace
}  // namespace wq::hud
