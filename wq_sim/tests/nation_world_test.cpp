// The named nations of the world map with 20 tribes, stepped with no orders
// for 3,000 ticks (by then more than half of the nations have fallen): most
// nations grow into the free land in the first thousand ticks, nations go to
// war with nations, and every nation still standing at the end holds more land
// than at its start.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <memory>
#include <set>

#include "wq_sim/event.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/land_war_record.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"

namespace wq::sim {
namespace {

// The world map with 20 tribes and no humans, its start placed.
Settings world_settings(u64 seed) {
  Settings s = default_settings();
  s.seed = seed;
  s.bots = 20;
  s.humans.clear();
  s.spawn_phase_ticks = 3;
  return s;
}

Result<Match> world_match(Resolution res, const Settings& s) {
  const std::filesystem::path maps = std::filesystem::path(WQ_TEST_DATA) / ".." / ".." / ".." / "assets" / "maps";
  Result<TileMap> map = load_map_grid(maps / "world", res);
  if (!map) return tl::unexpected(map.error());
  return build_match(std::make_shared<const TileMap>(std::move(*map)), s);
}

// At a quarter of the map's resolution: every nation of the world has its seat
// there too, on a quarter of the tiles.
TEST(NationWorld, NationsGrowAndFightEachOther) {
  Result<Match> built = world_match(Resolution::Quarter, world_settings(7));
  ASSERT_TRUE(built) << built.error().chained();
  Match m = std::move(*built);
  while (m.tick < 10) step_match(m, {});
  std::vector<u32> start;
  for (const Realm& r : m.players) start.push_back(r.tiles);
  std::set<u32> nation_wars;
  u32 grew_early = 0;
  while (m.tick < 3000 && !m.winner) {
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

// With cultures on and a strategy for a few nations, the nations build their
// cities, ports, airports, laboratories and SAM launchers and research (on the
// world map at a quarter of its resolution, to keep the run short).
TEST(NationWorld, NationsBuildAndResearchWithCulturesAndStrategies) {
  Settings s = world_settings(11);
  s.cultures = true;
  s.strategy_for = {{"China", Strategy::SamHeavy}, {"Brazil", Strategy::Air},      {"Australia", Strategy::Sea},
                    {"Germany", Strategy::Land},   {"Canada", Strategy::Economy},  {"Argentina", Strategy::Nukes}};
  Result<Match> built = world_match(Resolution::Quarter, s);
  ASSERT_TRUE(built) << built.error().chained();
  Match m = std::move(*built);
  const UnitKind wanted[] = {UnitKind::City, UnitKind::Port, UnitKind::Airport, UnitKind::Laboratory,
                             UnitKind::SamLauncher};
  std::set<UnitKind> kinds;
  u32 research_done = 0;
  // Until tick 3000, or until every wanted kind is built and a research done: the checks below
  // ask only whether each happened by then.
  auto all_seen = [&] {
    return research_done > 0 && std::all_of(std::begin(wanted), std::end(wanted), [&](UnitKind k) { return kinds.count(k) > 0; });
  };
  while (m.tick < 3000 && !m.winner && !all_seen()) {
    step_match(m, {});
    for (const Event& e : m.events) {
      if (const auto* b = e.get_if<events::UnitBuilt>()) {
        if (m.players[b->owner].kind == RealmKind::Nation) kinds.insert(b->kind);
      }
      if (const auto* r = e.get_if<events::ResearchDone>()) {
        if (m.players[r->owner].kind == RealmKind::Nation) ++research_done;
      }
    }
  }
  for (UnitKind k : wanted) {
    EXPECT_TRUE(kinds.count(k)) << "no nation built a " << static_cast<int>(k);
  }
  EXPECT_GT(research_done, 0u);
}

}  // namespace
}  // namespace wq::sim
