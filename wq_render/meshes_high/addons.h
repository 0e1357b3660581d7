#pragma once
// The add-ons that show a building's path: three for a City, three for a Port, three for an
// Airport and three for a Missile Silo.

#include "wq_render/meshes.h"

namespace wq::render {

// City paths.
void build_barracks_mesh(MeshBuilder& b);
void build_exchange_dome_mesh(MeshBuilder& b);
void build_blast_doors_mesh(MeshBuilder& b);
// Port paths.
void build_cranes_mesh(MeshBuilder& b);
void build_coast_guns_mesh(MeshBuilder& b);
void build_dry_dock_mesh(MeshBuilder& b);
// Airport paths.
void build_hangar_arches_mesh(MeshBuilder& b);
void build_second_runway_mesh(MeshBuilder& b);
void build_cargo_plane_mesh(MeshBuilder& b);
// Missile Silo paths.
void build_rail_loader_mesh(MeshBuilder& b);
void build_blast_cap_mesh(MeshBuilder& b);
void build_magazine_bunker_mesh(MeshBuilder& b);

}  // namespace wq::render
