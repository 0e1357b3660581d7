#pragma once
// The Wanderburg, drawn from four meshes: its hull, its moving track links, its turret and its gun
// barrel.

#include "wq_render/meshes.h"

namespace wq::render {

// The hull: two track boxes with wheels, the armoured body with its sloped bow, the superstructure
// and bridge, twin-gun sponsons, a helicopter pad, masts, searchlights and the turret seat.
void build_fortress_mesh(MeshBuilder& b);
// The track links of both tracks, 19 a track, each a top plate and two side plates; the plates above
// the axles run towards the bow and those below towards the stern (the instance program moves them).
void build_fortress_treads_mesh(MeshBuilder& b);
// The turret: an owner-coloured drum under a dome, and the two gun cheeks that hold the barrel.
void build_fortress_turret_mesh(MeshBuilder& b);
// The main gun: the breech on the pivot, the barrel along +x with three hoops and a red muzzle brake.
void build_fortress_barrel_mesh(MeshBuilder& b);

}  // namespace wq::render
