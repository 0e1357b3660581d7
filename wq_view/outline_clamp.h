#pragma once
// Keeps the points of a ground outline on the map.

#include <algorithm>
#include <vector>

#include "wq_base/types.h"

namespace wq::view {

struct OutlinePoint {
  f32 x = 0, y = 0;
  friend bool operator==(const OutlinePoint&, const OutlinePoint&) = default;
};

// Every point clamped into (0, 0) to (width, height), in place.
inline std::vector<OutlinePoint> clamp_outline_points(std::vector<OutlinePoint> points, f32 width, f32 height) {
  for (OutlinePoint& p : points) {
    p.x = std::min(std::max(p.x, 0.0f), width);
    p.y = std::min(std::max(p.y, 0.0f), height);
  }
  return points;
}

}  // namespace wq::view
