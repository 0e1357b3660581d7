// Team and side names, the set-up preview of the teams, the land of each side,
// the goal card and the rule rows, on small hand-made matches.

#include <gtest/gtest.h>

#include <memory>

#include "wq_app/teamsides.h"
#include "wq_sim/map.h"

namespace wq::app {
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
  EXPECT_EQ(team_colour(5), ui::Color32::from_rgb(168, 108, 255));
  EXPECT_EQ(team_name_colour(teams, 2), ui::Color32::from_rgb(58, 190, 104));

  const sim::Match one = match_of({{RealmKind::Player, 0}, {RealmKind::Nation, 1}}, 0, true);
  const sim::Match two = match_of({{RealmKind::Player, 0}, {RealmKind::Player, 0}, {RealmKind::Nation, 1}}, 0, true);
  EXPECT_EQ(team_name(one, 0), "You");
  EXPECT_EQ(team_name(two, 0), "Humans");
  EXPECT_EQ(team_name(two, 1), "AI");
  EXPECT_EQ(team_name_colour(two, 0), ui::Color32::from_rgb(62, 130, 247));
  EXPECT_EQ(team_name_colour(two, 1), ui::Color32::from_rgb(232, 72, 78));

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

  EXPECT_EQ(clip_text("exactly twenty-four char"), "exactly twenty-four char");
  EXPECT_EQ(clip_text("twenty-five characters!!!"), "twenty-five characters!…");
  EXPECT_EQ(clip_text("ééééééééééééééééééééééééé"), "ééééééééééééééééééééééé…");
}

}  // namespace
}  // namespace wq::app
