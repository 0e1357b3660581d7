#pragma once
// The match that `velmora --headless --map world --bots N --seed 7` plays, built
// from the simulation alone for the benchmarks: the shipped world map at full
// resolution (read once), every nation of the map, no human seat and a spawn
// phase of three ticks.

#include <filesystem>
#include <memory>

#include "wq_base/panic.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_sim/settings.h"

namespace wq::bench {

inline std::shared_ptr<const sim::TileMap> world_map() {
  static const std::shared_ptr<const sim::TileMap> map = [] {
    Result<sim::TileMap> loaded =
        sim::load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "world", sim::Resolution::Full);
    if (!loaded) wq::panic(loaded.error().chained());
    return std::make_shared<const sim::TileMap>(std::move(*loaded));
  }();
  return map;
}

inline sim::Match world_match(u32 bots) {
  sim::Settings s = sim::default_settings();
  s.seed = 7;
  s.bots = bots;
  s.humans.clear();
  s.spawn_phase_ticks = 3;
  Result<sim::Match> built = sim::build_match(world_map(), s);
  if (!built) wq::panic(built.error().chained());
  return std::move(*built);
}

// Steps the match with no orders until its tick count reaches `tick` (or a
// realm wins).
inline void step_to(sim::Match& m, u32 tick) {
  while (m.tick < tick && !m.winner) sim::step_match(m, {});
}

}  // namespace wq::bench
