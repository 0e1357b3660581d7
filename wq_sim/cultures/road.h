#pragma once
// A culture's research road as its nations follow it: the culture's plan with
// its opener and Heritage placed, read by the help's culture pages.
#include <vector>

#include "wq_base/types.h"

namespace wq::sim {

// The first `steps` projects of culture `culture`'s road (1 to 6); empty for
// any other culture.
std::vector<u8> culture_road_plan(u8 culture, usize steps = 6);

}  // namespace wq::sim
