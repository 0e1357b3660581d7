// Team and side names, the set-up preview of the teams, the land of each side,
// the goal card and the rule rows, on small hand-made matches.

#include <gtest/gtest.h>

#include <memory>

#include "wq_game/texts/teamsides.h"
#include "wq_sim/game/modes_record.h"
#include "wq_sim/map.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::game {
namespace {

using sim::RealmKind;

struct RealmSpec {
  RealmKind kind = RealmKind::Player;
  std::optional<u8> team;
  u32 tiles = 0;
  std::string name;
  bool outsider = false;
};

// A match on 200 land tiles with realm 0 and the realms given, all seated and alive.
sim::Match match_of(const std::vector<RealmSpec>& realms, u8 teams, bool vs_ai) {
  sim::Match m;
  sim::TileMap map = sim::synthetic_map(20, 20);
  map.land_tiles = 200;
  m.map = std::make_shared<const sim::TileMap>(std::move(map));
  m.settings.teams = teams;
  m.settings.vs_ai = vs_ai;
  m.players.emplace_back();
  m.players[0].kind = RealmKind::Tribe;
  for (const RealmSpec& s : realms) {
    sim::Realm r;
    r.id = static_cast<u16>(m.players.size());
    r.kind = s.kind;
    r.in_team = s.team.has_value();
    r.team = s.team.value_or(0);
    r.tiles = s.tiles;
    r.name = s.name;
    r.outsider = s.outsider;
    r.seated = r.alive = true;
    m.players.push_back(std::move(r));
  }
  return m;
}

TEST(TeamSides, NamesAndColoursOfTeamsAndSides) {
  const sim::Match teams = match_of({{}, {}}, 4, false);
  EXPECT_EQ(team_name(teams, 0), "Red");
  EXPECT_EQ(team_name(teams, 5), "Purple");
  EXPECT_EQ(team_colour(5), Color32::from_rgb(168, 108, 255));
  EXPECT_EQ(team_name_colour(teams, 2), Color32::from_rgb(58, 190, 104));

  const sim::Match one = match_of({{RealmKind::Player, 0}, {RealmKind::Nation, 1}}, 0, true);
  const sim::Match two = match_of({{RealmKind::Player, 0}, {RealmKind::Player, 0}, {RealmKind::Nation, 1}}, 0, true);
  EXPECT_EQ(team_name(one, 0), "You");
  EXPECT_EQ(team_name(two, 0), "Humans");
  EXPECT_EQ(team_name(two, 1), "AI");
  EXPECT_EQ(team_name_colour(two, 0), Color32::from_rgb(62, 130, 247));
  EXPECT_EQ(team_name_colour(two, 1), Color32::from_rgb(232, 72, 78));

  const sim::Match named = match_of({{RealmKind::Nation, std::nullopt, 0, "Aria"}}, 2, false);
  EXPECT_EQ(side_display_name(named, sim::Side{sim::Side::Solo{1}}), "Aria");
  EXPECT_EQ(side_display_name(named, sim::Side{sim::Side::Solo{9}}), "");
  EXPECT_EQ(side_display_name(named, sim::Side{sim::Side::Team{1}}), "Blue");
}

TEST(TeamSides, PreviewRows) {
  const struct {
    const char* what;
    std::vector<PreviewSeat> seats;
    bool anonymous;
    u32 nations;
    bool tribes;
    u8 teams;
    bool join;
    std::vector<std::string> rows;
  } cases[] = {
      {"the unplaced seat goes to the smaller team, one nation to each",
       {{"A", 0}, {"B", 0}, {"C", 9}}, false, 2, true, 2, true,
       {"Red: A + B + 1 nation · Blue: C + 1 nation · tribes on no team", "Red: A + B + 1 nation · Blue: C + 1 nation",
        "Red: A + B + 1 · Blue: C + 1"}},
      {"no team count: everybody on Red", {{"A", 3}, {"B", 1}}, false, 0, false, 0, false,
       {"Red: A + B · nations on no team"}},
      {"nations on their own", {{"A", 1}}, false, 3, true, 2, false,
       {"Red: nobody · Blue: A · nations and tribes on no team", "Red: 0 · Blue: A · nations and tribes on no team"}},
      {"anonymous seats", {{"A", 0}, {"B", 9}}, true, 0, false, 2, true,
       {"Red: nobody · Blue: nobody · You join the smallest team", "Red: 0 · Blue: 0 · You join the smallest team"}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(team_preview_rows(c.seats, c.anonymous, c.nations, c.tribes, c.teams, c.join), c.rows) << c.what;
}

TEST(TeamSides, SummaryLine) {
  const std::vector<TeamPlayer> players{{"A", 0}, {"B", 1}};
  const std::vector<u32> nations{1, 0};
  const TeamSummaryTeams teams{&players, false, &nations};
  const std::optional<std::string> note = "nations on no team";
  const struct {
    const char* what;
    u8 count;
    std::optional<std::string> note;
    bool hide, join;
    u32 detail;
    bool force;
    std::string line;
  } cases[] = {
      {"two teams and the automatic place", 2, std::nullopt, false, true, 0, false,
       "Red: A + 1 nation · Blue: B · You join the smallest team"},
      {"a hidden note, forced", 2, note, true, false, 0, true, "Red: A + 1 nation · Blue: B · nations on no team"},
      {"a hidden note, not forced", 2, note, true, false, 0, false, "Red: A + 1 nation · Blue: B"},
      {"a shown note, bare counts", 2, note, false, false, 1, false, "Red: A + 1 · Blue: B · nations on no team"},
      {"no teams, no note, no automatic place", 0, std::nullopt, false, false, 0, false, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(team_summary_line(c.count, teams, c.note, c.hide, c.join, c.detail, c.force), c.line) << c.what;
}

TEST(TeamSides, StandingsAndShares) {
  // Two teams; a nation on its own counts as a solo side only when nations stay
  // on their own; an outsider never counts.
  sim::Match m = match_of({{RealmKind::Player, 0, 50},
                           {RealmKind::Player, 1, 30},
                           {RealmKind::Nation, 0, 20},
                           {RealmKind::Nation, std::nullopt, 10},
                           {RealmKind::Player, 1, 40, "", true}},
                          2, false);
  m.players[5].in_team = false;
  EXPECT_EQ(side_standings(m), (std::vector<SideTally>{{SideTally::Kind::Team, 0, 0, 70}, {SideTally::Kind::Team, 1, 0, 30}}));
  m.settings.ai_teams = sim::AiTeams::Own;
  EXPECT_EQ(side_standings(m).back(), (SideTally{SideTally::Kind::Solo, 0, 4, 10}));
  EXPECT_EQ(side_share(m, 0), (std::pair<f64, u64>{35.0, 70}));
  EXPECT_EQ(side_share(m, 3), (std::pair<f64, u64>{0.0, 0}));
  EXPECT_EQ(side_share_text(m, 1), "Blue · 15% together");
  EXPECT_EQ(team_shares(m, 0, 2), (std::vector<std::pair<u8, f64>>{{0, 35.0}, {1, 15.0}}));
  m.players[2].tiles = 70;  // equal shares: by team
  EXPECT_EQ(team_shares(m, 0, 2), (std::vector<std::pair<u8, f64>>{{0, 35.0}, {1, 35.0}}));
  m.players[2].alive = false;  // a team without a living member has no share
  EXPECT_EQ(team_shares(m, 0, 2), (std::vector<std::pair<u8, f64>>{{0, 35.0}}));

  // Outside Threat leaves its closed land out of the total.
  m.settings.mode = sim::Mode::Neighbours;
  m.closed_land_count = 60;
  EXPECT_EQ(side_land_total(m), 140u);
  m.closed_land_count = 500;
  EXPECT_EQ(side_land_total(m), 1u);
}

TEST(TeamSides, GoalCardsAndLines) {
  sim::Match teams = match_of({{RealmKind::Player, 0, 84}, {RealmKind::Player, 1, 60}, {RealmKind::Player}}, 2, false);
  const std::optional<GoalCard> red = team_goal_card(teams, 1);
  ASSERT_TRUE(red);
  EXPECT_EQ(*red, (GoalCard{"42% of 95%", "TEAM Red · 42% together · Blue 30% · 95% wins", "TEAM 42%", "TEAM", 42.0 / 95.0}));
  EXPECT_EQ(team_goal_card(teams, 3), std::nullopt);  // in no team
  EXPECT_EQ(team_goal_card(teams, 9), std::nullopt);
  teams.settings.side_win_percent = 70.0;
  EXPECT_EQ(team_goal_card(teams, 2)->main_line, "TEAM Blue · 30% together · Red 42% · 70% wins");

  sim::Match vs = match_of({{RealmKind::Player, 0, 50}, {RealmKind::Nation, 1, 24}}, 0, true);
  EXPECT_EQ(*team_goal_card(vs, 1), (GoalCard{"25% of 60%", "YOU 25% · AI 12% · 60% wins", "SIDE 25%", "SIDE", 25.0 / 60.0}));
  EXPECT_EQ(side_share_text(vs, 0), "You · 25%");
  vs.players[2].kind = RealmKind::Player;
  EXPECT_EQ(team_goal_card(vs, 1)->main_line, "HUMANS · 25% together · AI 12% · 60% wins");
  EXPECT_EQ(team_goal_card(match_of({{RealmKind::Player, 0}}, 0, false), 1), std::nullopt);  // free for all

  EXPECT_EQ(team_goal_line(2, 42.9, std::nullopt, 95), "TEAM Green · 42% together · 95% wins");
  EXPECT_EQ(team_win_line(1, 51.5, true), "TEAM Blue wins at the bell · 51% of the land together");
  EXPECT_EQ(team_win_line(7, 80, false), "TEAM Purple wins · 80% of the land together");
}

TEST(TeamSides, RuleRowsAndClippedTexts) {
  EXPECT_EQ(sides_rule_rows(sim::Mode::Classic, 0, true), std::nullopt);
  EXPECT_EQ(sides_rule_rows(sim::Mode::Classic, 1, false)->rows.back(), "Team land counts together: 75%");
  EXPECT_EQ(sides_rule_rows(sim::Mode::TourDeSuisse, 1, false)->heading, "TEAMS");
  EXPECT_EQ(sides_rule_rows(sim::Mode::Doomsday, 2, true)->rows[2], "Humans vs all AI: 60% wins");
  EXPECT_EQ(sides_rule_rows(sim::Mode::Classic, 2, false)->heading, "SIDES");
  EXPECT_EQ(sides_rule_rows(sim::Mode::Classic, 2, false)->rows[1], "You vs all AI nations together: 60% wins");

  EXPECT_EQ(clip24("exactly twenty-four char"), "exactly twenty-four char");
  EXPECT_EQ(clip24("twenty-five characters!!!"), "twenty-five characters!…");
  EXPECT_EQ(clip24("ééééééééééééééééééééééééé"), "ééééééééééééééééééééééé…");
}

// A tour over a 5 x 3 picture whose stages' circles hold all 15 land tiles:
// realm 1 ("Appenzell Innerrhoden") 4 tiles, realm 2 ("Bern") 2, realm 3 ("Chur") 3.
sim::Match tour_of(u8 teams, std::vector<u8> team_of) {
  sim::Match m = sim::testing::drawn_realms({"aabbc", "aa.cc", "....."}, 3);
  m.settings.mode = sim::Mode::TourDeSuisse;
  sim::Starts starts;
  starts.stages = {{"Zürich", 2, 1, 5}, {"Genève", 2, 1, 5}};
  m.settings.starts = starts;
  m.settings.teams = teams;
  const char* names[] = {"Appenzell Innerrhoden", "Bern", "Chur"};
  for (u16 id = 1; id <= 3; ++id) {
    m.players[id].name = names[id - 1];
    if (id <= team_of.size()) {
      m.players[id].in_team = true;
      m.players[id].team = team_of[id - 1];
    }
  }
  return m;
}

TEST(TeamSides, TourStageCardWhileTheStagesRun) {
  const struct {
    const char* what;
    u8 teams;
    std::vector<u8> team_of;
    u32 tick;
    u16 realm;
    StageCard card;
  } cases[] = {
      {"solo, third in the circle, the last five ticks round up to a second", 0, {}, 1195, 2,
       {"1",
        {"STAGE 1 · ZÜRICH · 0:01 · Appenzell I… 27% · you 13%", "ZÜRICH 0:01 · Appenzell I… 27% · you 13%",
         "ZÜRICH 0:01 · you 3rd"},
        0.5,
        true}},
      {"solo, first: the leader shown is the next side", 0, {}, 0, 1,
       {"1", {"STAGE 1 · ZÜRICH · 2:00 · Chur 20% · you 27%", "ZÜRICH 2:00 · Chur 20% · you 27%", "ZÜRICH 2:00 · you 1st"},
        1.0,
        false}},
      {"a team's land counts together", 2, {0, 1, 1}, 1199, 3,
       {"1",
        {"STAGE 1 · ZÜRICH · 0:01 · Red 27% · your team 33%", "ZÜRICH 0:01 · Red 27% · your team 33%",
         "ZÜRICH 0:01 · team 1st"},
        1.0,
        false}},
      {"the sixth stage lights the second place again", 0, {}, 6000, 2,
       {"6",
        {"STAGE 6 · GENÈVE · 2:00 · Appenzell I… 27% · you 13%", "GENÈVE 2:00 · Appenzell I… 27% · you 13%",
         "GENÈVE 2:00 · you 3rd"},
        0.5,
        true}},
  };
  for (const auto& c : cases) {
    sim::Match m = tour_of(c.teams, c.team_of);
    m.tick = c.tick;
    EXPECT_EQ(tour_stage_card(m, c.realm), c.card) << c.what;
  }

  // Nobody holds land in the circle: no leader, first place, no progress.
  sim::Match empty = tour_of(0, {});
  empty.settings.starts->stages = {{"Bern", 2, 2, 0}};
  EXPECT_EQ(tour_stage_card(empty, 2),
            (StageCard{"1", {"STAGE 1 · BERN · 2:00 · you 0%", "BERN 2:00 · you 0%", "BERN 2:00 · you 1st"}, 0.0, false}));

  sim::Match classic = tour_of(0, {});
  classic.settings.mode = sim::Mode::Classic;
  EXPECT_EQ(tour_stage_card(classic, 1), std::nullopt);
  sim::Match no_stages = tour_of(0, {});
  no_stages.settings.starts->stages.clear();
  EXPECT_EQ(tour_stage_card(no_stages, 1), std::nullopt);
}

TEST(TeamSides, TourStageCardAfterTheStages) {
  const struct {
    const char* what;
    std::vector<u16> winners;
    u16 realm;
    std::vector<std::string> lines;
    f64 progress;
  } cases[] = {
      {"behind the leader", {1, 3, 1, 0, 2}, 2, {"Appenzell I… 2 · you 1", "STAGES · Appenzell I… 2…", "STAGES · you 1"}, 1.0 / 3.0},
      {"the leader sees the next side, equal wins by realm", {1, 3, 1, 0, 2}, 1, {"Bern 1 · you 2", "STAGES · Bern 1 · you 2", "STAGES · you 2"}, 2.0 / 3.0},
      {"no stage won", {0, 0}, 3, {"you 0", "STAGES · you 0", "STAGES · you 0"}, 0.0},
      {"three and more fill the bar", {3, 3, 3, 3}, 3, {"you 4", "STAGES · you 4", "STAGES · you 4"}, 1.0},
  };
  for (const auto& c : cases) {
    sim::Match m = tour_of(0, {});
    m.tick = 9600;
    m.modes->stage_winners = c.winners;
    EXPECT_EQ(tour_stage_card(m, c.realm), (StageCard{"STAGE", c.lines, c.progress, false})) << c.what;
  }
  // A won tour ends the stage lines before the eighth bell.
  sim::Match won = tour_of(0, {});
  won.tick = 3700;
  won.modes->stage_winners = {1, 1, 1};
  won.winner = 1;
  EXPECT_EQ(tour_stage_card(won, 1)->heading, "STAGE");
}

}  // namespace
}  // namespace wq::game
