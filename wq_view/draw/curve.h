#pragma once
// A point of a quadratic curve, shared by the overlays that fly along curves.

#include "wq_base/types.h"
#include "wq_render/camera.h"

namespace wq::view {

// u² P + 2 u s Q + s² R in the components i, j and k (each 0, 1 or 2): with
// u = 1 − s the point at s of the quadratic curve from P to R about Q.
render::Vec3 quadratic_curve_point(usize i, usize j, usize k, const f32& u, const render::Vec3& p, const f32& s,
                                   const render::Vec3& q, const render::Vec3& r);

}  // namespace wq::view
