#pragma once
// The order in which the points of an area round a target tile run: the area
// previews and the drop spots of an airlift go round the tile in one turning
// sense. (Defined with the overlays' orderings.)

#include <array>
#include <vector>

#include "wq_base/types.h"

namespace wq::view {

// Points (x, z) round the centre of the tile (column, row) by their angle from
// −π up (IEEE total order), the nearer (|dx| + |dz|) first at one angle. Stable.
void outline_point_order(std::vector<std::array<f32, 2>>& points, u32 column, u32 row);

}  // namespace wq::view
