// The rules that shrink the view's keyed drawing records: tracks of attacks
// and of realm pairs, and the victims of airheads.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "wq_sim/game/air_record.h"
#include "wq_view/fronts/prune_rules.h"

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

}  // namespace
}  // namespace wq::view
