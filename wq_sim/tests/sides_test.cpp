#include "wq_sim/sides.h"

#include <gtest/gtest.h>

#include "wq_sim/endgame.h"
#include "wq_sim/testing/game_fixtures.h"

namespace wq::sim {
namespace {

using testing::hand_built_match;

TEST(Sides, TribesContendOnlyInClassicAndOutsidersAndWardensNever) {
  for (Mode mode : {Mode::Classic, Mode::Doomsday, Mode::Whiteout, Mode::CaptureTheFlag, Mode::TourDeSuisse,
                    Mode::Neighbours}) {
    Match m = hand_built_match(10, 10, 4);
    m.settings.mode = mode;
    m.players[1].kind = RealmKind::Tribe;
    m.players[2].outsider = true;
    // The guard of a pass, whatever its kind.
    m.players[4].kind = RealmKind::Nation;
    m.flag = FlagState{.tile = 0, .wardens = 4};
    EXPECT_EQ(is_contender(m, 1), mode == Mode::Classic);
    EXPECT_FALSE(is_contender(m, 2));
    EXPECT_TRUE(is_contender(m, 3));
    EXPECT_FALSE(is_contender(m, 4)) << static_cast<int>(mode);
  }
}

TEST(Sides, TeamsSortBeforeSoloSides) {
  Match m = hand_built_match(10, 10, 3);
  m.players[2].outsider = true;
  m.players[2].in_team = m.players[3].in_team = true;
  m.players[2].team = m.players[3].team = 1;
  EXPECT_EQ(realm_side(m, 2), Side{Side::Solo{2}});
  EXPECT_EQ(realm_side(m, 3), Side{Side::Team{1}});
  EXPECT_EQ(realm_side(m, 40), Side{Side::Solo{40}});
  EXPECT_LT(Side{Side::Team{0}}, Side{Side::Team{1}});
  EXPECT_LT(Side{Side::Team{1}}, Side{Side::Solo{1}});
  EXPECT_LT(Side{Side::Solo{1}}, Side{Side::Solo{2}});
}

TEST(Sides, MembershipOfRealmsWithoutATeam) {
  Match m = hand_built_match(10, 10, 3);
  m.players[2].kind = RealmKind::Nation;
  m.players[3].in_team = true;
  m.players[3].team = 0;
  // Free for all: nobody without a team stands on a side.
  EXPECT_FALSE(realm_in_side(m, 1, Side{Side::Solo{1}}));
  EXPECT_FALSE(realm_in_side(m, 2, Side{Side::Solo{2}}));
  EXPECT_TRUE(realm_in_side(m, 3, Side{Side::Team{0}}));
  // Humans against the AI: a nation alone stands on its own side, a player does not.
  m.settings.vs_ai = true;
  EXPECT_FALSE(realm_in_side(m, 1, Side{Side::Solo{1}}));
  EXPECT_TRUE(realm_in_side(m, 2, Side{Side::Solo{2}}));
  EXPECT_FALSE(realm_in_side(m, 2, Side{Side::Solo{3}}));
}

TEST(Sides, TheTeamsChampionHasTheMostLandTheLaterOnTies) {
  Match m = hand_built_match(10, 10, 4);
  for (u16 id : {1, 2, 3}) {
    m.players[id].in_team = true;
    m.players[id].team = 2;
    m.players[id].tiles = 500;
  }
  m.players[3].seated = false;
  EXPECT_EQ(team_champion(m, 2), std::optional<u16>{2});
  m.players[1].tiles = 501;
  EXPECT_EQ(team_champion(m, 2), std::optional<u16>{1});
  EXPECT_EQ(team_champion(m, 0), std::nullopt);
}

}  // namespace
}  // namespace wq::sim
