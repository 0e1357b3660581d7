#pragma once
// The small sites of the economy: the airport.

#include "wq_render/meshes.h"

namespace wq::render {

// A runway with its markings and lights, a taxiway, an apron, a terminal, a control tower, two
// hangars, a parked plane and a windsock.
void build_airport_mesh(MeshBuilder& b);

}  // namespace wq::render
