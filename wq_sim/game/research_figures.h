#pragma once
// The figures that Logistics and Fortification change: read by the rules that
// apply them and by the texts that tell them.

#include "wq_base/types.h"

namespace wq::sim {

// A train's pay at its owner's own station; Logistics multiplies every stop's
// pay by this.
inline constexpr f64 TRAIN_PAY_OWN = 10'000.0;
inline constexpr f64 LOGISTICS_TRAIN_PAY = 1.5;
// The rail steps a train and a warhead convoy take in a tick, and with Logistics.
inline constexpr u32 TRAIN_STEPS = 2;
inline constexpr u32 LOGISTICS_TRAIN_STEPS = 4;
inline constexpr u32 CONVOY_STEPS = 1;
inline constexpr u32 LOGISTICS_CONVOY_STEPS = 2;
// A Defense Post's reach at level 1 and its gain a level; Fortification adds this.
inline constexpr f64 POST_REACH_LEVEL_1 = 30.0;
inline constexpr f64 POST_REACH_A_LEVEL = 8.0;
inline constexpr f64 FORTIFICATION_POST_REACH = 12.0;

}  // namespace wq::sim
