// The named nations of the world map with 20 tribes, stepped with no orders
// for 6,000 ticks: most nations grow into the free land in the first thousand
// ticks, nations go to war with nations, and every nation still standing at
// the end holds more land than at its start.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace wq::sim {
namespace {

TEST(NationWorld, NationsGrowAndFightEachOther) {
  const std::filesystem::path maps = std::filesystem::path(WQ_TEST_DATA) / ".." / ".." / ".." / "assets" / "maps";
  Result<TileMap> map = load_map_grid(maps / "world", Resolution::Full);
  ASSERT_TRUE(map) << map.error().chained();
  Settings s = default_settings();
  s.seed = 7;
  s.bots = 20;
  s.humans.clear();
  s.spawn_phase_ticks = 3;
  Result<Match> built = build_match(std::make_shared<const TileMap>(std::move(*map)), s);
  ASSERT_TRUE(built) << built.error().chained();
  Match m = std::move(*built);
  while (m.tick < 10) step_match(m, {});
  std::vector<u32> start;
  for (const Realm& r : m.players) start.push_back(r.tiles);
  std::set<u32> nation_wars;
  u32 grew_early = 0;
  while (m.tick < 6000 && !m.winner) {
    step_match(m, {});
    if (m.tick == 1000) {
      for (const Realm& r : m.players) {
        if (r.kind == RealmKind::Nation && start[r.id] != 0 && r.tiles > start[r.id]) ++grew_early;
      }
    }
    for (const AttackState& a : m.attacks) {
      if (a.target != 0 && m.players[a.attacker].kind == RealmKind::Nation &&
          m.players[a.target].kind == RealmKind::Nation) {
        nation_wars.insert(a.id);
      }
    }
  }
  u32 nations = 0, standing = 0, grew = 0;
  for (const Realm& r : m.players) {
    if (r.kind != RealmKind::Nation || start[r.id] == 0) continue;
    ++nations;
    if (!r.alive) continue;
    ++standing;
    if (r.tiles > start[r.id]) ++grew;
  }
  EXPECT_GT(nations, 100u);
  EXPECT_GT(2 * grew_early, nations) << grew_early << " of " << nations << " nations grew by tick 1000";
  EXPECT_GT(standing, 0u);
  EXPECT_EQ(grew, standing) << "a standing nation holds less than at its start";
  EXPECT_FALSE(nation_wars.empty()) << "no nation attacked a nation";
}

}  // namespace
}  // namespace wq::sim
