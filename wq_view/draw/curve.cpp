#include "wq_view/draw/curve.h"

#include <fmt/format.h>

#include "wq_base/panic.h"

namespace wq::view {

render::Vec3 quadratic_curve_point(usize i, usize j, usize k, const f32& u, const render::Vec3& p, const f32& s,
                                   const render::Vec3& q, const render::Vec3& r) {
  const auto component = [](const render::Vec3& v, usize n) {
    switch (n) {
      case 0: return v.x;
      case 1: return v.y;
      case 2: return v.z;
      default: panic(fmt::format("a curve point has three components, not component {}", n));
    }
  };
  const auto mix = [&](usize n) {
    return u * u * component(p, n) + 2.0f * u * s * component(q, n) + s * s * component(r, n);
  };
  return {mix(i), mix(j), mix(k)};
}

}  // namespace wq::view
