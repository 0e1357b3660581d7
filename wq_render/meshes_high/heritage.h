#pragma once
// The galley, the four-engined bomber and its hangar door.

#include "wq_render/meshes.h"

namespace wq::render {

// A galley with an owner-coloured hull, a gilded ram, ten oars and an eye on its bow (50 triangles
// with downward faces left out).
void build_trireme_mesh(MeshBuilder& b);
// A four-engined bomber with a blue-and-white star on its right wing (108 triangles, downward faces
// kept).
void build_bomber_mesh(MeshBuilder& b);
// A dark hangar door with five white stripes on its +z face.
void build_bomber_hangar_door_mesh(MeshBuilder& b);

}  // namespace wq::render
