#pragma once
// The match that `velmora --headless --map world --bots N --seed 7` plays, built
// from the simulation alone for the benchmarks: the shipped world map at full
// resolution (read once), every nation of the map (or `nations` of them, as
// `--nations`), no human seat and a spawn phase of three ticks.

#include <time.h>

#include <filesystem>
#include <memory>

#include "wq_base/panic.h"
#include "wq_sim/game/construct.h"
#include "wq_sim/game/match.h"
#include "wq_sim/game/step.h"
#include "wq_sim/map.h"
#include "wq_sim/setup/settings.h"

namespace wq::bench {

// The CPU seconds this thread has used: on a shared machine the wall clock
// also counts the time the thread waited for a core.
inline f64 thread_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) + static_cast<f64>(t.tv_nsec) * 1e-9;
}

inline std::shared_ptr<const sim::TileMap> world_map() {
  static const std::shared_ptr<const sim::TileMap> map = [] {
    Result<sim::TileMap> loaded =
        sim::load_map_grid(std::filesystem::path(WQ_MAPS_DIR) / "world", sim::Resolution::Full);
    if (!loaded) wq::panic(loaded.error().chained());
    return std::make_shared<const sim::TileMap>(std::move(*loaded));
  }();
  return map;
}

inline sim::Match world_match(u32 bots, std::shared_ptr<const sim::TileMap> map = world_map(), u32 nations = 999) {
  sim::Settings s = sim::default_settings();
  s.seed = 7;
  s.bots = bots;
  s.nations = nations;
  s.humans.clear();
  s.spawn_phase_ticks = 3;
  Result<sim::Match> built = sim::build_match(std::move(map), s);
  if (!built) wq::panic(built.error().chained());
  return std::move(*built);
}

// The settings of a bot match in the Neighbours mode, as the benches of the
// invaders use it: seed 7, `bots` bots, no human seat, a three-tick spawn phase;
// the caller adds the invaders.
inline sim::Settings neighbours_settings(u32 bots) {
  sim::Settings s = sim::default_settings();
  s.seed = 7;
  s.bots = bots;
  s.humans.clear();
  s.spawn_phase_ticks = 3;
  s.mode = sim::Mode::Neighbours;
  return s;
}

// Steps the match with no orders until its tick count reaches `tick` (or a
// realm wins).
inline void step_to(sim::Match& m, u32 tick) {
  while (m.tick < tick && !m.winner) sim::step_match(m, {});
}

}  // namespace wq::bench
