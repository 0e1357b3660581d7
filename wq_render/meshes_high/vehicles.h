#pragma once
// The train, the transport plane, the army truck, the bunker, and the smoke puff and flash that
// every view draws its fire and steam with. Each has a fixed geometry (no layout draws).

#include "wq_render/meshes.h"

namespace wq::render {

// A steam locomotive with its tender and two carriages, front toward +x.
void build_train_mesh(MeshBuilder& b);
// A twin-propeller transport plane with a T-tail, nose toward +x; its origin is the fuselage axis.
void build_plane_mesh(MeshBuilder& b);
// An army truck with a covered bed, bonnet toward +x.
void build_truck_mesh(MeshBuilder& b);
// A stepped grassy mound with a concrete entrance facing +x.
void build_bunker_mesh(MeshBuilder& b);
// Four grey puffs whose colour the instance changes only in opacity.
void build_smoke_mesh(MeshBuilder& b);
// Crossed translucent diamonds round a bright core; the instance colour tints them.
void build_flash_mesh(MeshBuilder& b);

}  // namespace wq::render
