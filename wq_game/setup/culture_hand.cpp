#include "wq_game/setup/culture_hand.h"

#include <utility>

#include "wq_sim/detmath.h"

namespace wq::game {

std::array<u8, 3> culture_hand(u64 seed) {
  std::array<u8, 6> all{1, 2, 3, 4, 5, 6};
  u64 draw = seed;
  for (usize i = 5; i >= 1; --i) {
    draw = sim::splitmix_finalise(draw + sim::GOLDEN_GAMMA);
    std::swap(all[i], all[draw % (i + 1)]);
  }
  return {all[0], all[1], all[2]};
}

}  // namespace wq::game
