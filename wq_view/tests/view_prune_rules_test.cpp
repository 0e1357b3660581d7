// The rules that shrink the view's keyed drawing records: tracks of attacks
// and of realm pairs, the victims of airheads and the strikes' trail marks.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "wq_sim/game/air_record.h"
#include "wq_sim/game/space_record.h"
#include "wq_view/fronts/prune_rules.h"
#include "wq_view/orbit/orbit.h"

namespace wq::view {
namespace {

template <class Map>
std::vector<typename Map::key_type> kept_keys(const Map& map) {
  std::vector<typename Map::key_type> out;
  for (const auto& entry : map) out.push_back(entry.first);
  return out;
}

using PairKey = std::pair<u16, u16>;

TEST(ViewPruneRules, TracksByMembership) {
  struct Case {
    std::string name;
    std::set<u32> running;
    std::set<PairKey> fighting;
    std::vector<u32> attacks_left;
    std::vector<PairKey> pairs_left;
  };
  const std::vector<Case> cases = {
      {"(7, 3) stays while 3 and 7 fight", {11, 12}, {{3, 7}}, {11, 12}, {{3, 7}, {7, 3}}},
      {"one attack ended", {12}, {{2, 5}}, {12}, {{2, 5}}},
      {"no attack left", {}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<u32, int> attacks{{11, 0}, {12, 0}};
    std::map<PairKey, int> pairs{{{2, 5}, 0}, {{3, 7}, 0}, {{7, 3}, 0}};
    prune_attack_tracks(attacks, c.running);
    prune_pair_tracks(pairs, c.fighting);
    EXPECT_EQ(kept_keys(attacks), c.attacks_left);
    EXPECT_EQ(kept_keys(pairs), c.pairs_left);
  }
  std::map<u32, int> empty;
  prune_attack_tracks(empty, {});
  EXPECT_TRUE(empty.empty());
}

TEST(ViewPruneRules, AirheadVictimsGoWithTheirAirheads) {
  std::map<std::pair<u16, u32>, u16> victims{{{1, 40}, 2}, {{1, 41}, 3}, {{4, 40}, 2}};
  const std::vector<sim::Airhead> standing = {{.owner = 1, .victim = 2, .tile = 40}, {.owner = 4, .victim = 9, .tile = 41}};
  prune_airhead_victims(victims, standing);
  EXPECT_EQ(kept_keys(victims), (std::vector<std::pair<u16, u32>>{{1, 40}}));
  prune_airhead_victims(victims, {});
  EXPECT_TRUE(victims.empty());
}

TEST(ViewPruneRules, TrailMarksGoWhenTheirStrikesKeyChanges) {
  const auto sweep = [](u16 owner, u16 victim, bool high, std::vector<u32> path) {
    sim::Sweep s;
    s.owner = owner;
    s.victim = victim;
    s.from_high = high;
    s.path = std::move(path);
    return s;
  };
  const sim::Sweep laid = sweep(3, 7, true, {10, 11, 12});
  struct Case {
    std::string name;
    std::vector<sim::Sweep> strikes;
    bool kept;
  };
  const std::vector<Case> cases = {
      {"the same strike", {laid}, true},
      {"its path grew", {sweep(3, 7, true, {10, 11, 12, 13})}, false},
      {"its last tile changed", {sweep(3, 7, true, {10, 11, 14})}, false},
      {"a gun's sweep on the same path", {sweep(3, 7, false, {10, 11, 12})}, false},
      {"owner and victim swapped", {sweep(7, 3, true, {10, 11, 12})}, false},
      {"no strikes left", {}, false},
  };
  for (const Case& c : cases) {
    std::map<StrikeKey, f64> marks{{strike_key(laid), 40.0}};
    prune_trail_marks(marks, c.strikes);
    EXPECT_EQ(marks.size(), c.kept ? 1u : 0u) << c.name;
  }
  // An empty path keys on tile 0 and length 0.
  EXPECT_EQ(strike_key(sweep(1, 2, false, {})), (StrikeKey{1, 2, 0, 0, 0}));
  std::map<StrikeKey, f64> none;
  prune_trail_marks(none, std::vector<sim::Sweep>{laid});
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace wq::view
