#pragma once
// The small sites of the economy: the factory, the airport and the reactor.

#include "wq_render/meshes.h"

namespace wq::render {

// A runway with its markings and lights, a taxiway, an apron, a terminal, a control tower, two
// hangars, a parked plane and a windsock.
void build_airport_mesh(MeshBuilder& b);
// A concrete yard with two sawtooth halls, three banded chimneys, a tank on saddles and a fence.
void build_factory_mesh(MeshBuilder& b);
// A fenced plant with two cooling towers, a containment, a turbine block, a hall, a power line, a
// transformer, a stack and an office.
void build_reactor_mesh(MeshBuilder& b);

}  // namespace wq::render
