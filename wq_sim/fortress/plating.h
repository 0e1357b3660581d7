#pragma once
// The plating levels, in percent and falling, at which the owner of a pressed
// Wanderburg is warned: the alarm sounds there and the cards name them.

#include <array>

#include "wq_base/types.h"

namespace wq::sim {

inline constexpr std::array<u32, 3> PLATING_ALARM_LEVELS = {75, 50, 25};

}  // namespace wq::sim
