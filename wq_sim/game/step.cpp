#include "wq_sim/game/step.h"

#include <chrono>

#include "wq_sim/prof.h"

namespace wq::sim {

const std::vector<Event>& step_match(Match& match, std::span<const Intent> intents) {
  if (!tick_profile_on()) {
    run_tick(match, intents);
    return match.events;
  }
  const auto start = std::chrono::steady_clock::now();
  run_tick(match, intents);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
  prof_tick_done(match.tick, static_cast<u64>(nanos));
  return match.events;
}

void prof_tick_done(u32 tick, u64 nanos) { end_tick_profile(tick, nanos); }

}  // namespace wq::sim
