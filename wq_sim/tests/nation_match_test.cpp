// Six named nations and two tribes on an open plain, stepped with no orders:
// the nations keep their cadence, grow into free land, turn on the weakest
// tribe on their council turns, cry war at most once in 3000 ticks and probe
// a tribe's armed Scorched Earth post before they attack it in earnest.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "wq_sim/bots/bots.h"
#include "wq_sim/bots/nation.h"
#include "wq_sim/bots/neighbours.h"
#include "wq_sim/game/step.h"
#include "wq_sim/testing/arms_fixtures.h"

namespace wq::sim {
namespace {

using testing::arms_match;
using testing::at;
using testing::claim_rect;
using testing::fit;
using testing::put_structure;

constexpr u16 TRIBE_A = 7;
constexpr u16 TRIBE_B = 8;

// Nations 1-6 in two rows of three 6 × 6 blocks; tribes 7 and 8 between them.
// The seed is one whose stream brings a nation to war on another nation within
// the match's 3000 ticks (the nations' chance of a landing draws from it too).
Match six_nations() {
  Match m = arms_match(64, 32, 8, 1);
  const std::array<std::pair<u32, u32>, 6> corners{{{2, 3}, {26, 3}, {50, 3}, {2, 23}, {26, 23}, {50, 23}}};
  for (u16 r = 1; r <= 6; ++r) {
    const auto [x, y] = corners[r - 1];
    claim_rect(m, r, x, y, x + 5, y + 5);
    m.players[r].kind = RealmKind::Nation;
    m.players[r].troops = 40'000.0;
  }
  claim_rect(m, TRIBE_A, 14, 12, 19, 19);
  claim_rect(m, TRIBE_B, 40, 12, 45, 19);
  for (u16 r : {TRIBE_A, TRIBE_B}) {
    m.players[r].kind = RealmKind::Tribe;
    m.players[r].troops = 20'000.0;
  }
  for (usize r = 1; r < m.players.size(); ++r) m.players[r].gold = 0.0;
  // Armed Scorched Earth posts all along the edges of tribe A's land.
  for (u32 x : {14, 17, 19}) {
    for (u32 y : {12, 19}) fit(m, put_structure(m, TRIBE_A, UnitKind::DefensePost, at(m, x, y)), PickKind::Scorched);
  }
  for (u32 x : {14, 19}) {
    for (u32 y : {15, 17}) fit(m, put_structure(m, TRIBE_A, UnitKind::DefensePost, at(m, x, y)), PickKind::Scorched);
  }
  return m;
}

TEST(NationMatch, SixNationsAndTwoTribes) {
  Match m = six_nations();
  std::vector<u32> start_tiles;
  for (const Realm& r : m.players) start_tiles.push_back(r.tiles);
  std::map<std::pair<u16, u16>, u32> last_cry;
  std::map<u16, u16> first_realm_attacked;  // nation → the realm it first attacked
  std::vector<u32> most_tiles = start_tiles;
  bool probed_first = false;
  for (u32 step = 0; step < 3000 && !m.winner; ++step) {
    std::vector<f64> troops;
    for (const Realm& r : m.players) troops.push_back(r.troops);
    std::set<u16> facing_post;  // nations near tribe A's armed post as the tick begins
    std::set<u16> tribe_first;  // nations whose council must pick a tribe: no free land, a tribe beside
    for (u16 n = 1; n <= 6; ++n) {
      if (!armed_scorched_tiles(m, TRIBE_A, n).empty()) facing_post.insert(n);
      const std::vector<LandNeighbour> around = land_neighbours(m, n);
      const auto has = [&](auto&& pred) { return std::any_of(around.begin(), around.end(), pred); };
      if (!has([](const LandNeighbour& e) { return e.owner == 0; }) &&
          has([&](const LandNeighbour& e) { return m.players[e.owner].kind == RealmKind::Tribe; })) {
        tribe_first.insert(n);
      }
    }
    step_match(m, {});
    const u32 tick = m.tick;  // the tick the step ran
    for (u16 r = 1; r <= 6; ++r) most_tiles[r] = std::max(most_tiles[r], m.players[r].tiles);
    for (const Event& e : m.events) {
      if (const auto* said = e.get_if<events::Emote>()) {
        if (m.players[said->player].kind != RealmKind::Nation) continue;
        ASSERT_TRUE(said->to);
        const std::pair<u16, u16> pair{said->player, *said->to};
        if (const auto it = last_cry.find(pair); it != last_cry.end()) {
          EXPECT_GE(tick - it->second, 3000u) << "a second cry too soon";
        }
        last_cry[pair] = tick;
        EXPECT_NE(m.players[*said->to].kind, RealmKind::Tribe) << "a tribe was addressed";
        continue;
      }
      const auto* a = e.get_if<events::AttackStarted>();
      if (a == nullptr || m.players[a->attacker].kind != RealmKind::Nation) continue;
      const u16 n = a->attacker;
      EXPECT_EQ((tick + 3 * u32{n}) % 10, 0u) << "nation " << n << " acted off its phase at " << tick;
      if (a->target == 0) continue;
      EXPECT_TRUE(council_turn(tick, n, tribe_interval(m.settings.difficulty, n))) << n;
      if (tribe_first.count(n) != 0) {
        EXPECT_EQ(m.players[a->target].kind, RealmKind::Tribe) << "nation " << n << " passed over the tribe beside it";
      }
      if (first_realm_attacked.count(n) != 0) continue;
      first_realm_attacked[n] = a->target;
      if (a->target == TRIBE_A && facing_post.count(n) != 0) {
        EXPECT_LE(a->troops, std::max(troops[n] * 0.01, 5000.0) * 1.000001) << "nation " << n << " did not probe";
        probed_first = true;
      }
    }
  }
  u32 grew = 0;
  for (u16 r = 1; r <= 6; ++r) {
    if (most_tiles[r] > start_tiles[r]) ++grew;
  }
  EXPECT_EQ(grew, 6u) << "every nation grows into the free land";
  EXPECT_GE(m.tick, 3000u) << "the match ended early";
  EXPECT_FALSE(first_realm_attacked.empty()) << "no nation turned on a tribe";
  EXPECT_TRUE(probed_first) << "nobody probed tribe A's Scorched post";
  EXPECT_FALSE(last_cry.empty()) << "no nation cried war on a nation";
}

}  // namespace
}  // namespace wq::sim
