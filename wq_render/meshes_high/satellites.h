#pragma once
// The three satellites: one body with horn antennas, a laser or a propaganda scope hung under it.

#include "wq_render/meshes.h"

namespace wq::render {

// The intelligence satellite: two horn antennas of unequal size and a lens turret under its nose.
void build_sat_intel_mesh(MeshBuilder& b);
// The laser satellite: a barrel with two rings and a glowing red tip hung under the body.
void build_sat_laser_mesh(MeshBuilder& b);
// The propaganda satellite: a wide scope with a pale lining and a lens hung under the body.
void build_sat_beam_mesh(MeshBuilder& b);

}  // namespace wq::render
