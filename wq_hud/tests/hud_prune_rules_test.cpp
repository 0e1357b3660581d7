// The rules that shrink the feed's keyed maps: the throttles' ages, the
// flashes' until-times, the Wanderburg marks and the realms warned of a
// rolling Wanderburg.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "wq_hud/feed/prune_rules.h"
#include "wq_hud/hud.h"
#include "wq_hud/msgbar/queue.h"
#include "wq_hud/tests/three_realms.h"
#include "wq_sim/game/match.h"

namespace wq::hud {
namespace {

constexpr f32 PRUNE_NAN = std::numeric_limits<f32>::quiet_NaN();

template <class Map>
std::vector<typename Map::key_type> keys(const Map& map) {
  std::vector<typename Map::key_type> out;
  for (const auto& entry : map) out.push_back(entry.first);
  return out;
}

TEST(PruneRules, TimesByAge) {
  struct Case {
    std::string name;
    f32 now;
    f32 stored;
    bool ship_stays;
    bool blockade_stays;
  };
  const std::vector<Case> cases = {
      {"30.0 s old", 130.0f, 100.0f, false, true},
      {"29.9 s old", 129.9f, 100.0f, true, true},
      {"60.0 s old", 160.0f, 100.0f, false, false},
      {"59.9 s old", 159.9f, 100.0f, false, true},
      {"stored at now", 100.0f, 100.0f, true, true},
      {"an age that is not a number", 100.0f, PRUNE_NAN, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::pair<u32, u16>, f32> ships{{{4, 2}, c.stored}};
    std::map<u32, f32> ports{{77, c.stored}};
    prune_ship_hit_times(ships, c.now);
    prune_blockade_times(ports, c.now);
    EXPECT_EQ(ships.size(), c.ship_stays ? 1u : 0u);
    EXPECT_EQ(ports.size(), c.blockade_stays ? 1u : 0u);
  }
}

TEST(PruneRules, FlashesLeaveWhenTheirSecondIsOver) {
  std::map<u32, FortressHitFlash> flashes{
      {1, {.until = 9.0f}}, {2, {.until = 10.0f}}, {3, {.until = 10.5f}}, {4, {.until = PRUNE_NAN}}};
  prune_wanderburg_flashes(flashes, 10.0f);
  EXPECT_EQ(keys(flashes), (std::vector<u32>{3}));
}

TEST(PruneRules, MarksOfLiveWanderburgsOnly) {
  std::map<u32, FortressHealthMarks> marks{{3, {}}, {5, {}}, {8, {}}};
  prune_wanderburg_marks(marks, {5, 9});
  EXPECT_EQ(keys(marks), (std::vector<u32>{5}));
  prune_wanderburg_marks(marks, {});
  EXPECT_TRUE(marks.empty());
  prune_wanderburg_marks(marks, {});
  EXPECT_TRUE(marks.empty());
}

TEST(PruneRules, WarnedRealmsLeaveAsFriendsOrWithoutAWanderburg) {
  struct Case {
    std::string name;
    void (*stage)(sim::Match&);
    std::vector<u16> left;
  };
  const std::vector<Case> cases = {
      {"both still own a Wanderburg", [](sim::Match&) {}, {2, 3}},
      {"Uri became an ally", [](sim::Match& m) { sim::testing::ally(m, 1, 3); }, {2}},
      {"Zug joined Bern's team",
       [](sim::Match& m) {
         for (const u16 r : {1, 2}) {
           m.players[r].in_team = true;
           m.players[r].team = 1;
         }
       },
       {3}},
      {"Zug's Wanderburg was destroyed", [](sim::Match& m) { m.units[0].alive = false; }, {3}},
      {"Zug's Wanderburg was taken by Uri", [](sim::Match& m) { m.units[0].owner = 3; }, {3}},
      {"Zug owns another", [](sim::Match& m) {
         m.units[0].alive = false;
         sim::testing::put_wanderburg(m, 2, 160);
       },
       {2, 3}},
      {"no units at all", [](sim::Match& m) { m.units.clear(); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::Match m = test_support::three_named_realms();
    sim::testing::put_wanderburg(m, 2, 150);
    sim::testing::put_wanderburg(m, 3, 250);
    c.stage(m);
    Hud hud = new_hud({}, {}, false);
    hud.feed_state.wanderburg_warned = {2, 3};
    prune_wanderburg_warned(hud, m, 1);
    EXPECT_EQ(std::vector<u16>(hud.feed_state.wanderburg_warned.begin(), hud.feed_state.wanderburg_warned.end()), c.left);
  }
  // An empty set stays empty: pruning never adds a realm.
  sim::Match m = test_support::three_named_realms();
  Hud hud = new_hud({}, {}, false);
  prune_wanderburg_warned(hud, m, 1);
  EXPECT_TRUE(hud.feed_state.wanderburg_warned.empty());
}

// The message an attack on the local realm starts as, before the bar stamps it.
TEST(AttackNotice, StartsWithOneAttackerForSixSeconds) {
  struct Case {
    bool plural;
    u8 flag;
  };
  for (const Case c : {Case{false, 0}, Case{true, 1}}) {
    SCOPED_TRACE(c.plural ? "the Aliens" : "a realm");
    const MsgBarEntry e = attack_message(7, "Zug", 1250.0, c.plural);
    const MsgBarEntry want{.body = msg::AttacksOnYou{{{"Zug", 1250.0, 7, c.flag}}},
                           .subject = {SubjectTag::Attack, 7},
                           .about_realm = u16{7},
                           .lifetime = 6,
                           .priority = 2};
    EXPECT_EQ(e, want);
    EXPECT_FALSE(e.override_text.has_value());
    EXPECT_EQ(e.shown_at, 0.0f);
    EXPECT_EQ(e.age, 0.0f);
  }
}

}  // namespace
}  // namespace wq::hud
