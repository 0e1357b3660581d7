#pragma once
// How far the Wanderburg's gun barrel may dip before it sinks into its own hull: the hull as 18
// boxes, the barrel as five capsules from its hinge on the turret, and a stepped search for the
// largest free dip. The view that poses the barrel asks it with the barrel's yaw in the hull's frame.

#include "wq_base/types.h"

namespace wq::render {

// Whether the barrel, turned by `yaw` (radians, from +x towards +z in the hull's frame) and dipped
// by `dip` (radians, downward), touches any box of the hull. Each capsule is tested as its axis
// segment against the box grown by its radius (and a small margin) along each axis.
bool barrel_hits_hull(f32 yaw, f32 dip);

// The largest dip, at most `limit`, that leaves the barrel at `yaw` clear of the hull: coarse steps
// of 0.02 up to the first hit, then steps of 0.002 from the last free dip, so the answer is a dip that
// was tested free and lies within 0.002 of the first hit. A limit of 0 or below is answered as it is.
f32 barrel_dip_limit(f32 yaw, f32 limit);

}  // namespace wq::render
