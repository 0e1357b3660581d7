#pragma once
// The meshes that the set build makes itself: the ground marks and effects and the generic blocks
// (the same builder in both sets), the figures, and the low-detail meshes of structures, vehicles,
// the fortress and the invaders.

#include "wq_render/meshes.h"

namespace wq::render {

// Appends the kind's own low-set mesh and answers true, or answers false having appended nothing
// when the low set has none for it (the kinds that copy another's range or draw nothing). Obeys
// the builder's `skip_bottoms` as it stands, except for the fortress hull, turret and barrel, which
// set it themselves.
bool build_own_mesh(MeshBuilder& b, Mesh kind);

// Leader (`sister` false: a man in a dark suit) or Sister (true: a woman in a dark dress).
void build_figure_mesh(MeshBuilder& b, bool sister);

}  // namespace wq::render
