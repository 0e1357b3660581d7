#pragma once
// The burst of an impact as it plays out: a fiery ring on the ground that grows
// and fades, and with smoke a short flash and two soot puffs that rise.

#include <vector>

#include "wq_base/types.h"
#include "wq_render/instances.h"

namespace wq::view {

// Appends the burst at (x, y, z) for `progress` (0 to 1) of its life; `number`
// (the drawn event's number) places the puffs, `size` scales all of it.
void impact_burst(f32 x, f32 y, f32 z, f32 progress, u32 number, f32 size, bool smoke,
                  std::vector<render::Instance>& instances);

}  // namespace wq::view
