#pragma once
// The hand of the culture deal: three of the six cultures (1 Egypt, 2 Poland,
// 3 Switzerland, 4 Greece, 5 USA, 6 North Korea), drawn from a seed. The
// culture screen deals the local player's hand with it, and a lobby's test
// player its own, so the same seed gives the same hand everywhere.

#include <array>

#include "wq_base/types.h"

namespace wq::game {

// The list 1..6 shuffled from the end (position i from 5 down to 1 swaps with
// draw mod (i + 1), each draw the SplitMix64 step of the one before, the first
// from the seed); its first three entries.
std::array<u8, 3> culture_hand(u64 seed);

}  // namespace wq::game
