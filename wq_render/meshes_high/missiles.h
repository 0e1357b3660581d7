#pragma once
// The missile sites and the missile truck.

#include "wq_render/meshes.h"

namespace wq::render {

// A fenced concrete yard with two silo hatches, the second open, and a control bunker.
void build_missile_silo_mesh(MeshBuilder& b);
// A larger fenced yard: four hatches behind blast walls (the second open), a missile standing in its
// service gantry, a control bunker and a guard hut.
void build_silo_complex_mesh(MeshBuilder& b);
// A wheeled launcher truck facing +x with its missile raised 30 degrees towards the front.
void build_missile_truck_mesh(MeshBuilder& b);

}  // namespace wq::render
