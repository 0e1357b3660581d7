#pragma once
// The props that mark a building's path and the culture landmarks: rail yard, arms hall, foundry
// stack, observatory dome, patent hall and scrap yard; pyramid, cable-car pylon and gondola, winged
// hall, parade square, wing banner and trireme sheds.

#include "wq_render/meshes.h"

namespace wq::render {

void build_rail_yard_mesh(MeshBuilder& b);
void build_arms_hall_mesh(MeshBuilder& b);
void build_foundry_stack_mesh(MeshBuilder& b);
void build_observatory_dome_mesh(MeshBuilder& b);
void build_patent_hall_mesh(MeshBuilder& b);
void build_scrap_yard_mesh(MeshBuilder& b);

void build_pyramid_mesh(MeshBuilder& b);
void build_pylon_mesh(MeshBuilder& b);
void build_gondola_mesh(MeshBuilder& b);
void build_winged_hall_mesh(MeshBuilder& b);
void build_parade_square_mesh(MeshBuilder& b);
void build_wing_banner_mesh(MeshBuilder& b);
void build_trireme_sheds_mesh(MeshBuilder& b);

}  // namespace wq::render
