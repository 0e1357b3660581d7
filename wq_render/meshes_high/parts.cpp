// Fans of the detailed meshes.

#include "wq_render/meshes_high/parts.h"

namespace wq::render {

void add_fan(MeshBuilder& b, Point3 centre, std::span<const Point3> corners, Point3 away, Rgb colour, f32 tint) {
  const usize n = corners.size();
  for (usize k = 0; k < n; ++k) add_triangle(b, centre, corners[k], corners[(k + 1) % n], away, colour, tint);
}

}  // namespace wq::render
