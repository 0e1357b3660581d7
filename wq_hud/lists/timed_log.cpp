#include "wq_hud/lists/timed_log.h"

namespace wq::hud {

u32 windowed_sum(std::span<const std::pair<u32, u32>> log, u32 at, u32 window) {
  u32 sum = 0;
  for (const auto& [tick, amount] : log)
    if (static_cast<u64>(tick) + window > at) sum += amount;
  return sum;
}

}  // namespace wq::hud
