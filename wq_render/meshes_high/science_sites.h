#pragma once
// The research campus and the launch pad.

#include "wq_render/meshes.h"

namespace wq::render {

// A walled research campus: a main building, an observatory with a slit dome, a radio dish, two
// signal masts, a car park with two cars, supply cases and a wall with a gate facing +x.
void build_laboratory_mesh(MeshBuilder& b);
// A launch pad: a concrete pad with a flame trench toward +x, a launch mount with its clamps, a
// lattice service tower with two arms, a service building, three propellant tanks, a pipe and a
// flood-light mast.
void build_launch_pad_mesh(MeshBuilder& b);

}  // namespace wq::render
