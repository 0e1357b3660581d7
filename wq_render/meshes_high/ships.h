#pragma once
// The ships and the contrail: the trade ship, the transport boat, the warship and the streak that
// trails behind things that fly.

#include "wq_render/meshes.h"

namespace wq::render {

// A container ship: owner-coloured hull, seventeen containers, two deck cranes and a bridge aft.
void build_trade_ship_mesh(MeshBuilder& b);
// A landing craft with twelve troops under a canvas cover and its bow ramp lowered.
void build_transport_boat_mesh(MeshBuilder& b);
// A warship 2.78 long: two gun turrets forward, a bridge, a raked funnel and a helicopter pad aft.
void build_warship_mesh(MeshBuilder& b);
// A flat white streak from the origin back to x −2.5, facing up.
void build_contrail_mesh(MeshBuilder& b);

}  // namespace wq::render
