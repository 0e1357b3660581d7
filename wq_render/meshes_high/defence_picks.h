#pragma once
// The decorations of a Defense Post's picks: a ring of earth walls, a twin-barrelled gun and a
// banded charge drum.

#include "wq_render/meshes.h"

namespace wq::render {

// Twelve segments of earth wall around the post, topped with sandbags in the owner's colour.
void build_rampart_mesh(MeshBuilder& b);
// A twin-barrelled gun on a round pad, its barrels raised 5 degrees towards +x.
void build_gun_turret_mesh(MeshBuilder& b);
// An eight-sided drum in red and white bands with a knob on top.
void build_charge_drum_mesh(MeshBuilder& b);

}  // namespace wq::render
