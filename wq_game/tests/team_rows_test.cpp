// The lobby's team list helpers: team lines with worded and bare counts, the
// team picker, the AI team choice and the split of team numbers.

#include <gtest/gtest.h>

#include "wq_game/texts/team_rows.h"

namespace wq::game {
namespace {

TEST(LobbyTeamRows, TeamLinesWithWordedAndBareCounts) {
  const std::vector<TeamPlayer> players{{"A", 0}, {"B", 0}, {"C", 5}};
  const std::vector<u32> nations{2, 0, 1, 0, 0, 0};
  struct Case {
    usize team;
    bool hide;
    const char* worded;
    const char* bare;
  } cases[] = {{0, false, "Red: A + B + 2 nations", "Red: A + B + 2"},
               {1, false, "Blue: nobody", "Blue: 0"},
               {2, false, "Green: 1 nation", "Green: 1"},
               {5, false, "Purple: C", "Purple: C"},
               {0, true, "Red: 2 nations", "Red: 2"},
               {5, true, "Purple: nobody", "Purple: 0"}};
  for (const Case& c : cases) {
    EXPECT_EQ(team_roster_line(c.team, players, c.hide, nations, false), c.worded) << c.team;
    EXPECT_EQ(team_roster_line(c.team, players, c.hide, nations, true), c.bare) << c.team;
  }
}

TEST(LobbyTeamRows, ThePickerNamesEveryIndexFromThreeOnPurple) {
  const std::vector<TeamChoice> items = team_choices(0, 6, u8{4});
  ASSERT_EQ(items.size(), 6u);
  const char* labels[] = {"Red", "Blue", "Green", "Purple", "Purple", "Purple"};
  for (u8 i = 0; i < 6; ++i) {
    EXPECT_EQ(items[i].label, labels[i]);
    EXPECT_EQ(items[i].team, i);
    EXPECT_FALSE(items[i].hint);
    EXPECT_EQ(items[i].selected, i == 4);
  }
  EXPECT_TRUE(team_choices(2, 2, std::nullopt).empty());
  EXPECT_FALSE(team_choices(0, 2, std::nullopt)[0].selected);
}

TEST(LobbyTeamRows, TheAiTeamChoiceFollowsTheSettingExceptInWhiteout) {
  struct Case {
    bool whiteout;
    u8 setting;
    bool first_selected;
  } cases[] = {{false, 0, true}, {false, 1, false}, {true, 0, false}, {true, 1, false}};
  for (const Case& c : cases) {
    const std::vector<ChoiceItem> items = ai_team_choices(c.whiteout, c.setting);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, "AI joins teams");
    EXPECT_EQ(items[1].label, "AI on its own");
    EXPECT_EQ(items[0].value, 0u);
    EXPECT_EQ(items[1].value, 1u);
    EXPECT_EQ(items[0].selected, c.first_selected) << c.whiteout << int{c.setting};
    EXPECT_EQ(items[1].selected, !c.first_selected) << c.whiteout << int{c.setting};
    EXPECT_EQ(items[0].hint, c.whiteout ? std::optional<std::string>("In Whiteout the AI is always on its own")
                                        : std::nullopt);
    EXPECT_FALSE(items[1].hint);
    EXPECT_FALSE(items[0].unavailable || items[1].unavailable);
  }
  // A setting that names neither item selects none.
  const std::vector<ChoiceItem> odd = ai_team_choices(false, 7);
  EXPECT_FALSE(odd[0].selected || odd[1].selected);
}

TEST(LobbyTeamRows, SplitKeepsTheOrderOnEachSide) {
  const auto [below, others] = split_team_numbers({0, 3, 1, 7, 1}, 2);
  EXPECT_EQ(below, (std::vector<u8>{0, 1, 1}));
  EXPECT_EQ(others, (std::vector<u8>{3, 7}));
  const auto [none, all] = split_team_numbers({0, 1}, 0);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(all.size(), 2u);
}

// Four members, the listed teams covering the first three; the host's view,
// then member 3's view of the same lobby.
TEST(LobbyTeamRows, MembersTeamsByWhoViews) {
  const std::vector<u16> members{1, 2, 3, 4};
  MemberTeamSources in;
  in.listed_teams = {9, 0, 1, 1};  // the members start at position 1
  in.first_position = 1;
  in.team_count = 2;
  in.host_table = {{1, {true, 1}}, {2, {true, 5}}};  // 3 and 4 missing
  in.viewer_is_host = true;
  EXPECT_EQ(resolve_member_teams(members, in),
            (std::vector<MemberTeamRow>{{1, 0, true, 1, true},
                                        {2, 1, true, 5, false},   // team 5 is past the count
                                        {3, 1, true, 1, false},   // missing: no team flag
                                        {4, 1, false, 1, false}}));  // unlisted: the previous team

  in.viewer_is_host = false;
  in.viewer = 3;
  in.member_table = {{1, {0, 1}}, {2, {2, 0}}};
  struct Case {
    MemberPick own;
    bool keep;
    MemberTeamRow third;
  } cases[] = {{{1, 0}, false, {3, 1, true, 0, true}},
               {{0, 1}, false, {3, 1, true, 1, false}},
               {{2, 0}, false, {3, 1, true, 1, false}},
               {{0, 0}, true, {3, 1, true, 1, true}}};
  for (const Case& c : cases) {
    in.own = c.own;
    in.keep_listed = c.keep;
    const std::vector<MemberTeamRow> rows = resolve_member_teams(members, in);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], (MemberTeamRow{1, 0, true, 1, false}));  // chose no team
    EXPECT_EQ(rows[1], (MemberTeamRow{2, 1, true, 1, true}));   // no choice: the listed team
    EXPECT_EQ(rows[2], c.third) << int{c.own.state} << c.keep;
    // No entry: the listed flag (not listed here) and the previous member's team.
    EXPECT_EQ(rows[3], (MemberTeamRow{4, rows[2].team, false, rows[2].team, false}));
  }
}

}  // namespace
}  // namespace wq::game
