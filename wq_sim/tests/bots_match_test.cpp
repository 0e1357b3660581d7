// Matches that play themselves: tribes and no humans, stepped with no orders.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "wq_sim/game/construct.h"
#include "wq_sim/game/hash.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace wq::sim {
namespace {

Match tribes_only(u64 seed) {
  Settings s;
  s.seed = seed;
  s.bots = 8;
  s.nations = 0;
  s.humans = {};
  s.spawn_phase_ticks = 0;
  Result<Match> built = build_match(std::make_shared<const TileMap>(synthetic_map(120, 90)), s);
  EXPECT_TRUE(built.has_value()) << (built ? "" : built.error().chained());
  return std::move(*built);
}

struct Played {
  std::vector<u64> hashes;
  std::vector<u32> start_tiles;  // per realm
  u32 taken_from_realms = 0;     // tiles that went from one realm to another
  std::vector<u32> end_tiles;
  u32 owned = 0;  // tiles held at the end
};

Played bots_match_play(u64 seed, u32 ticks) {
  Match m = tribes_only(seed);
  Played run;
  for (const Realm& r : m.players) run.start_tiles.push_back(r.tiles);
  std::vector<u16> owners = m.tile_owner;
  for (u32 t = 0; t < ticks; ++t) {
    step_match(m, {});
    run.hashes.push_back(match_state_hash(m));
    for (usize i = 0; i < owners.size(); ++i) {
      if (owners[i] != 0 && m.tile_owner[i] != 0 && owners[i] != m.tile_owner[i]) ++run.taken_from_realms;
    }
    owners = m.tile_owner;
  }
  for (const Realm& r : m.players) {
    run.end_tiles.push_back(r.tiles);
    if (r.id != 0) run.owned += r.tiles;
  }
  return run;
}

// Eight tribes on 120 × 90 fill the land within about 650 ticks and then fight
// over it; 1,200 ticks see both.
TEST(TribesMatch, TribesExpandFightAndReplayTheSameHashes) {
  const Played first = bots_match_play(7, 1200);
  EXPECT_GT(first.taken_from_realms, 0u) << "no tribe ever took land from another";
  EXPECT_EQ(first.owned, synthetic_map(120, 90).land_tiles) << "the tribes left free land";
  for (usize r = 1; r < first.start_tiles.size(); ++r) {
    // A tribe the map had no room for never started.
    if (first.start_tiles[r] == 0) continue;
    EXPECT_GT(first.end_tiles[r], first.start_tiles[r]) << "realm " << r << " never grew";
  }
  const Played second = bots_match_play(7, 1200);
  EXPECT_EQ(first.hashes, second.hashes);
  // Another seed places the tribes elsewhere: the sequence follows the match.
  const Played other = bots_match_play(8, 50);
  EXPECT_NE(std::vector<u64>(first.hashes.begin(), first.hashes.begin() + 50), other.hashes);
}

}  // namespace
}  // namespace wq::sim
