#pragma once
// A point on the ground plane and the point at a distance along a polyline of
// them: what the front roads, the columns on them and the trucks walk by.

#include <span>

#include "wq_base/types.h"

namespace wq::view {

// A point on the ground plane, (x, z) in tiles.
struct Vec2 {
  f32 x = 0, z = 0;
  friend bool operator==(const Vec2&, const Vec2&) = default;
};

// The point at a distance along a polyline with its cumulative lengths, the
// distance clamped to the line (a NaN distance counts as 0); a zero-length
// piece counts as 0.001 long. (Defined with the overlays' helpers.)
Vec2 point_along_polyline(std::span<const Vec2> points, std::span<const f32> lengths, f32 distance);

}  // namespace wq::view
