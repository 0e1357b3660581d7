#include "wq_sim/war/landing.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "wq_sim/testing/drawn_realms.h"

namespace wq::sim {
namespace {

using testing::at;
using testing::drawn_realms;
using testing::put_unit;

// Realm 2 holds a 9 by 9 block with realm 1 beside it; troops land at its
// centre (5, 4).
Match block() {
  return drawn_realms({"abbbbbbbbb", "abbbbbbbbb", "abbbbbbbbb", "abbbbbbbbb", "abbbbbbbbb", "abbbbbbbbb",
                       "abbbbbbbbb", "abbbbbbbbb", "abbbbbbbbb"},
                      2);
}

bool in_region(const Seizure& s, u32 tile) { return std::find(s.region.begin(), s.region.end(), tile) != s.region.end(); }

TEST(SeizeLanding, TheRegionReachesThreeTilesAndStopsAtWhatCannotBeTaken) {
  struct Case {
    const char* what;
    u32 x, y;
    bool in;
    UnitKind blocker = UnitKind::City;  // placed on (6, 4) when `block` is set
    bool block = false;
    bool units_may_stand = true;
  };
  const std::vector<Case> cases{
      {"three along the row", 8, 4, true},
      {"three along the column", 5, 7, true},
      {"two across and three down, beyond 3.0", 7, 7, false},
      {"beside a Stronghold, reached around it", 7, 4, true, UnitKind::Stronghold, true},
      {"a Stronghold's own tile", 6, 4, false, UnitKind::Stronghold, true},
      {"a City's tile when a boat lands", 6, 4, true, UnitKind::City, true, true},
      {"a City's tile when an airlift lands", 6, 4, false, UnitKind::City, true, false},
  };
  for (const Case& c : cases) {
    Match m = block();
    if (c.block) {
      const UnitData data = c.blocker == UnitKind::Stronghold ? UnitData{UnitData::Stronghold{}} : UnitData{UnitData::Structure{}};
      put_unit(m, 2, c.blocker, at(m, 6, 4), data);
    }
    const Seizure s = seize_landing(m, 1, 2, at(m, 5, 4), 0.5, c.units_may_stand);
    ASSERT_FALSE(s.region.empty()) << c.what;
    EXPECT_EQ(s.region.front(), at(m, 5, 4)) << c.what;
    EXPECT_EQ(in_region(s, at(m, c.x, c.y)), c.in) << c.what;
    EXPECT_EQ(s.taken, 0u) << c.what << ": fewer than one troop takes nothing";
  }
  // Within reach, (8, 4) has (7, 4) as its only neighbour: a Stronghold there
  // cuts it off.
  Match m = block();
  put_unit(m, 2, UnitKind::Stronghold, at(m, 7, 4), UnitData::Stronghold{});
  const Seizure cut = seize_landing(m, 1, 2, at(m, 5, 4), 0.5, true);
  EXPECT_FALSE(in_region(cut, at(m, 8, 4)));
  EXPECT_TRUE(in_region(cut, at(m, 7, 3)));
}

TEST(SeizeLanding, ALandingOffTheVictimsLandTakesNothing) {
  Match m = block();
  put_unit(m, 2, UnitKind::Stronghold, at(m, 3, 3), UnitData::Stronghold{});
  for (const u32 tile : {at(m, 0, 4), at(m, 3, 3)}) {
    const Seizure s = seize_landing(m, 1, 2, tile, 500.0, true);
    EXPECT_TRUE(s.region.empty());
    EXPECT_EQ(s.troops_left, 500.0);
    EXPECT_EQ(s.taken, 0u);
  }
}

TEST(SeizeLanding, TheLandersCultureWeighsOnWhatEachTilePrices) {
  // One tile of realm 2 amid realm 1's land: the landing takes only it.
  const auto spent = [](bool cultures) {
    Match m = drawn_realms({"aaa", "aba", "aaa"}, 2);
    m.settings.cultures = cultures;
    m.players[1].culture = Culture::Switzerland;
    const Seizure s = seize_landing(m, 1, 2, at(m, 1, 1), 1'000.0, true);
    EXPECT_EQ(s.taken, 1u);
    return 1'000.0 - s.troops_left;
  };
  const f64 plain = spent(false);
  ASSERT_GT(plain, 0.0);
  EXPECT_NEAR(spent(true) / plain, 1.15, 1e-9);
}

}  // namespace
}  // namespace wq::sim
