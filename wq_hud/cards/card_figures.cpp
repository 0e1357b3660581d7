#include "wq_hud/cards/card_figures.h"

#include <algorithm>

namespace wq::hud {

u32 airport_fighters(u32 level) { return 15 * std::clamp<u32>(level, 1, 10); }

f64 wanderburg_plating(u32 level) {
  const u32 steps = level <= 1 ? 0 : std::min<u32>(level - 1, 2);
  return 40'000.0 + 15'000.0 * steps;
}

u32 silo_warhead_capacity(u32 level) { return 4 * std::max<u32>(level, 1); }

f64 sam_hit_chance(u32 level) { return std::min(0.35 + 0.1 * (std::max<u32>(level, 1) - 1), 0.85); }

f64 flak_hit_chance(u32 level) { return std::min(0.55 + 0.1 * (std::max<u32>(level, 1) - 1), 0.95); }

}  // namespace wq::hud
