#pragma once
// The large airport.

#include "wq_render/meshes.h"

namespace wq::render {

// An airfield: two marked and lit runways, taxiways, an apron with a vaulted terminal and two piers,
// a control tower, three vaulted hangars, two parked airliners, a small plane, a windsock and two
// fuel tanks.
void build_airport_large_mesh(MeshBuilder& b);
// A parked airliner of the large airport, placed by the transform with its nose
// along the transform's +x: `add_parked_jet`.
void add_parked_plane(MeshBuilder& b, const Transform& t);

}  // namespace wq::render
