#pragma once
// The ports: the small port, the large port and the harbour, all with their water side on +x, and
// the gantry crane that the two larger ones share.

#include "wq_render/meshes.h"

namespace wq::render {

// A quay with bollards, two timber piers, three warehouses, two cranes, stacked containers and a
// lighthouse; the water side is +x.
void build_port_mesh(MeshBuilder& b);
// A stone quay with three timber piers, a moored barge, four warehouses, two container yards, two
// gantry cranes on their rails, a harbour office and a lighthouse.
void build_port_large_mesh(MeshBuilder& b);
// A quay with a curved breakwater and its lighthouse, four jetties, two gantry cranes, an office
// with a clock tower, four tanks, a container yard, two warehouses and a small boat.
void build_harbour_mesh(MeshBuilder& b);

// A container crane on the quay (top at y 0.14) at (x, z): two leg frames `spread` apart along z,
// legs `leg_height` tall, a boom reaching `reach` east of x, a cabin, the hoist cable and its
// spreader; the steel takes most of the owner's colour.
void add_gantry_crane(MeshBuilder& b, f32 x, f32 z, f32 spread, f32 leg_height, f32 reach, Rgb steel);

}  // namespace wq::render
