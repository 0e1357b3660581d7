#pragma once
// The fort, the field camp and the citadel, and the battlemented curtain wall they share.

#include "wq_render/meshes.h"

namespace wq::render {

// A moated hexagonal fort with drum towers, a keep with the owner's flag and a drawbridge on +x.
void build_fort_mesh(MeshBuilder& b);
// Three tents inside a palisade left open on +x, a fire pit, crates and the owner's flag.
void build_camp_mesh(MeshBuilder& b);
// A five-pointed fortress: bastions with cannons, outer and inner walls, towers, a gate and road on
// +x, a keep with a tower and the owner's flag, and two barracks.
void build_citadel_mesh(MeshBuilder& b);

// A battlemented wall from (x0, z0) to (x1, z1) standing on `base_y`: its body and one merlon about
// every 0.16 along it, never fewer than two.
void add_curtain_wall(MeshBuilder& b, f32 x0, f32 z0, f32 x1, f32 z1, f32 base_y, f32 height, f32 thickness,
                      Rgb colour);

}  // namespace wq::render
