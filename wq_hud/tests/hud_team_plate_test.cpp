// The side order of a team match, the headline of a side's win and the
// Outside Threat result line, on staged matches.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "wq_hud/orders/screen_orders.h"
#include "wq_hud/sides/result_lines.h"
#include "wq_hud/sides/team_plate.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/endgame.h"
#include "wq_sim/game/modes_record.h"

namespace wq::hud::team_plate_test {
namespace {

// Six realms on a 21 x 100 plain, realm r holding r columns of 100 tiles.
sim::Match six_realms() {
  sim::Match m = sim::testing::arms_match(21, 100, 6);
  u32 x = 0;
  for (u16 r = 1; r <= 6; ++r) {
    sim::testing::claim_rect(m, r, x, 0, x + r - 1, 99);
    x += r;
    m.players[r].name = std::array{"", "A", "B", "C", "D", "E", "F"}[r];
    m.players[r].kind = sim::RealmKind::Nation;
  }
  return m;
}

void join_team(sim::Match& m, u16 r, u8 t) {
  m.players[r].in_team = true;
  m.players[r].team = t;
}

TEST(TeamPlate, AFreeForAllKeepsItsOrderAndHasNoHeadline) {
  const sim::Match m = six_realms();
  const std::vector<u16> ids{3, 1, 6, 2};
  EXPECT_EQ(team_sorted_realms(m, ids), ids);
  EXPECT_EQ(team_win_headline(m, 6, false), std::nullopt);
  EXPECT_TRUE(team_sorted_realms(m, {}).empty());
}

TEST(TeamPlate, TeamsStandTogetherByTheirShare) {
  sim::Match m = six_realms();
  m.settings.teams = 2;
  // Team 0: 1 and 6 (7 columns); team 1: 2 and 5 (7 columns); 3 and 4 alone.
  join_team(m, 1, 0), join_team(m, 6, 0), join_team(m, 2, 1), join_team(m, 5, 1);
  EXPECT_EQ(team_sorted_realms(m, std::vector<u16>{1, 2, 3, 4, 5, 6}), (std::vector<u16>{6, 1, 5, 2, 4, 3}));
  // A teamless realm with the teams' score goes before them.
  sim::testing::claim_rect(m, 4, 10, 0, 12, 99);  // 4 takes 3 columns of 5: 7 columns
  EXPECT_EQ(team_sorted_realms(m, std::vector<u16>{1, 2, 3, 4, 5, 6}).front(), 4);
}

TEST(TeamPlate, SideHeadlines) {
  struct Case {
    std::string name;
    std::function<void(sim::Match&)> stage;
    u16 winner;
    bool bell;
    std::optional<std::string> want;
  };
  const auto teams = [](sim::Match& m) {
    m.settings.teams = 2;
    join_team(m, 1, 0), join_team(m, 6, 1), join_team(m, 2, 1);
  };
  const auto vs_ai = [](u32 humans) {
    return [humans](sim::Match& m) {
      m.settings.vs_ai = true;
      for (u16 r = 1; r <= 6; ++r) join_team(m, r, r <= humans ? 0 : 1);
      for (u16 r = 1; r <= humans; ++r) m.players[r].kind = sim::RealmKind::Player;
    };
  };
  // Team 1 holds 6 + 2 = 8 columns of 21: 38%.
  const std::vector<Case> cases{
      {"a team at the bell", teams, 2, true, "TEAM Blue wins at the bell · 38% of the land together"},
      {"a team", teams, 1, false, "TEAM Red wins · 4% of the land together"},
      {"a teamless winner", teams, 3, false, std::nullopt},
      {"one human", vs_ai(1), 1, false, "YOU WIN · 4% of the land"},
      {"two humans", vs_ai(2), 1, true, "HUMANS WIN at the bell · 14% of the land together"},
      {"the AI", vs_ai(2), 4, false, "THE AI WINS · 85% of the land together"},
      {"the AI, no human left",
       [&](sim::Match& m) {
         vs_ai(1)(m);
         m.end_reason = static_cast<u8>(sim::WinReason::NoneLeft);
       },
       4, false, "THE AI WINS · no human realm is left"},
      {"the humans, no nation left",
       [&](sim::Match& m) {
         vs_ai(1)(m);
         m.end_reason = static_cast<u8>(sim::WinReason::NoneLeft);
       },
       1, false, "YOU WIN · no nation is left"},
      {"a winner outside the realms", teams, 40, false, std::nullopt},
      // The share is the side tally's, which counts no tribe outside Classic: 2 columns of 21.
      {"a tribe on the team outside Classic",
       [&](sim::Match& m) {
         teams(m);
         m.settings.mode = sim::Mode::Doomsday;
         m.players[6].kind = sim::RealmKind::Tribe;
       },
       2, false, "TEAM Blue wins · 9% of the land together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = six_realms();
    c.stage(m);
    EXPECT_EQ(team_win_headline(m, c.winner, c.bell), c.want);
  }
}

TEST(OutsideThreat, TheResultLine) {
  sim::Match m = test_support::three_named_realms();
  m.settings.mode = sim::Mode::Neighbours;
  auto map = std::make_shared<sim::TileMap>(*m.map);
  map->name = "world";
  m.map = map;
  m.end_reason = static_cast<u8>(sim::WinReason::Land);
  EXPECT_EQ(outside_threat_win_line(m, 2), "Outside Threat · Zug reached 80% of the land");
  m.end_reason = static_cast<u8>(sim::WinReason::Bell);
  EXPECT_EQ(outside_threat_win_line(m, 2), "Outside Threat · Zug held the most land at the bell: 33%");
  m.end_reason = static_cast<u8>(sim::WinReason::Fell);
  EXPECT_EQ(outside_threat_win_line(m, 0), "Outside Threat · the world fell");
  m.modes->outsider_events.push_back(sim::OutsiderEvent{.tick = 900, .realm = 3});
  EXPECT_EQ(outside_threat_win_line(m, 0), "Outside Threat · the world fell · Uri held out longest");
  m.modes->outsider_events.clear();
  m.end_reason = static_cast<u8>(sim::WinReason::Land);
  m.settings.teams = 2;
  m.players[2].in_team = true;
  m.players[2].team = 1;
  EXPECT_EQ(outside_threat_win_line(m, 2), "Outside Threat · TEAM Blue wins · 33% of the land together");
}

}  // namespace
}  // namespace wq::hud::team_plate_test
