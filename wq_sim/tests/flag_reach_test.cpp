// The flag questions a nation asks: the rivals it tolerates, its reach, the
// frontier toward a realm near the flag, and whose land surrounds the flag.
#include "wq_sim/modes/flag_reach.h"

#include <gtest/gtest.h>

#include "wq_sim/fortress/stronghold.h"
#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;

TEST(FlagReach, TheCapRisesWithTheHoldersProgress) {
  Match m = drawn_realms({"aa......bb"}, 2);
  m.flag = FlagState{.tile = at(m, 4, 0)};
  EXPECT_EQ(flag_contender_cap(m), 3u);  // a free flag
  m.settings.difficulty = Difficulty::Impossible;
  EXPECT_EQ(flag_contender_cap(m), 5u);
  m.settings.difficulty = Difficulty::Hard;
  tile_owner_change(m, at(m, 4, 0), 1);
  const u32 half = flag_hold_target(m) / 2;
  m.flag->held[1] = half - 1;
  EXPECT_EQ(flag_contender_cap(m), 3u);
  m.flag->held[1] = half;  // exactly half way counts
  EXPECT_EQ(flag_contender_cap(m), 5u);
  m.flag.reset();
  EXPECT_EQ(flag_contender_cap(m), 3u);
}

TEST(FlagReach, ARealmIsInReachNearTheFlagOrWithFewNearerRivals) {
  // The flag at (20, 1); one column of land per realm at squared distances
  // 400 (a, b), 289 (c, d), 225 (e) and 144 (f); g holds nothing.
  std::string row(41, '.');
  row[0] = 'a';
  row[40] = 'b';
  row[3] = 'c';
  row[37] = 'd';
  row[5] = 'e';
  row[8] = 'f';
  Match m = drawn_realms({row, row, row}, 7);
  m.flag = FlagState{.tile = at(m, 20, 1)};
  EXPECT_EQ(nearest_border_distance(m, 20, 1, 3), 289u);
  EXPECT_FALSE(nearest_border_distance(m, 20, 1, 7));
  struct Case {
    Difficulty diff;
    u16 realm;
    bool in_reach;
  };
  const Case cases[] = {
      {Difficulty::Medium, 6, true},   // exactly 12 tiles
      {Difficulty::Medium, 3, true},   // e and f nearer; d ties with a higher id
      {Difficulty::Medium, 4, false},  // c ties with a lower id: three nearer
      {Difficulty::Medium, 1, false},
      {Difficulty::Medium, 7, false},  // no border
      {Difficulty::Impossible, 1, true},
      {Difficulty::Impossible, 2, false},  // a ties lower: five nearer
  };
  for (const Case& c : cases) {
    m.settings.difficulty = c.diff;
    EXPECT_EQ(flag_in_reach(m, c.realm), c.in_reach) << c.realm;
  }
  m.settings.difficulty = Difficulty::Medium;
  m.players[5].surrendered_at = 1;  // e no longer counts
  EXPECT_TRUE(flag_in_reach(m, 4));
  m.flag.reset();
  EXPECT_FALSE(flag_in_reach(m, 6));
}

TEST(FlagReach, FrontierAndAreaOwners) {
  Match m = drawn_realms({"aab", "abb", "..c"}, 3);
  // b's (1,1) touches a's border twice and counts once; both contacts lie
  // one step from (2,1), the lower tile first.
  FlagFrontier f = flag_frontier(m, 1, 2, at(m, 2, 1));
  EXPECT_EQ(f, (FlagFrontier{.count = 2, .near = 2, .nearest = at(m, 2, 0)}));
  EXPECT_EQ(flag_frontier(m, 1, 3, at(m, 2, 1)), FlagFrontier{});
  std::string far(40, '.');
  far[0] = 'a';
  far[1] = 'b';
  Match wide = drawn_realms({far}, 2);
  f = flag_frontier(wide, 1, 2, at(wide, 30, 0));
  EXPECT_EQ(f.count, 1u);
  EXPECT_EQ(f.near, 0u);  // 29 tiles away
  std::vector<std::pair<u16, u32>> tally{{3, 5}};
  flag_area_owners(m, at(m, 0, 0), 2, 1, at(m, 0, 0), tally);
  // The radius keeps (2,1) and (2,2) out; the tally keeps its order.
  EXPECT_EQ(tally, (std::vector<std::pair<u16, u32>>{{3, 5}, {2, 2}}));
  tally.clear();
  flag_area_owners(wide, at(wide, 0, 0), 20, 0, at(wide, 30, 0), tally);
  EXPECT_TRUE(tally.empty());  // nobody within 12 tiles of the point
}

TEST(FlagReach, TheHoldersStrengthNearTheFlagHasAFloor) {
  Match m = drawn_realms({"aaaaaaaaaa"}, 1);
  m.players[1].troops = 1000.0;
  EXPECT_DOUBLE_EQ(holder_strength_near(m, 2, 10.0, 1, at(m, 0, 0)), 300.0);  // 3 of 10 tiles
  EXPECT_DOUBLE_EQ(holder_strength_near(m, 2, 500.0, 1, at(m, 0, 0)), 500.0);
  Match empty = drawn_realms({"...."}, 1);
  EXPECT_DOUBLE_EQ(holder_strength_near(empty, 2, 100.0, 1, 0), 100.0);
}

}  // namespace
}  // namespace wq::sim
