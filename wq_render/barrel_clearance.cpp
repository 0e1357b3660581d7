// The fortress barrel's clearance over its hull.

#include "wq_render/barrel_clearance.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace wq::render {

namespace {

struct Box {
  std::array<f32, 3> lo;
  std::array<f32, 3> hi;
};

// The hull of the detailed Wanderburg mesh as axis-aligned boxes, all standing on y 0.
constexpr std::array<Box, 18> HULL{{
    {{-1.01f, 0, -0.63f}, {0.45f, 1.86f, 0.63f}},
    {{0.05f, 0, -0.51f}, {0.47f, 2.17f, 0.51f}},
    {{-0.93f, 0, -0.27f}, {-0.79f, 2.15f, -0.13f}},
    {{-0.93f, 0, 0.13f}, {-0.79f, 2.15f, 0.27f}},
    {{-0.98f, 0, -0.54f}, {-0.9f, 2.31f, -0.46f}},
    {{-0.98f, 0, 0.46f}, {-0.9f, 2.23f, 0.54f}},
    {{-0.96f, 0, -0.66f}, {-0.92f, 2.14f, -0.34f}},
    {{-0.96f, 0, 0.34f}, {-0.92f, 2.09f, 0.66f}},
    {{0.43f, 0, -1.19f}, {1.01f, 1.77f, -0.67f}},
    {{0.43f, 0, 0.67f}, {1.01f, 1.77f, 1.19f}},
    {{0.81f, 0, -1.19f}, {1.46f, 1.69f, -0.67f}},
    {{0.81f, 0, 0.67f}, {1.46f, 1.69f, 1.19f}},
    {{1.27f, 0, -0.71f}, {1.45f, 1.66f, -0.53f}},
    {{1.27f, 0, 0.53f}, {1.45f, 1.66f, 0.71f}},
    {{-1.71f, 0, -0.73f}, {-1.53f, 1.66f, -0.55f}},
    {{-1.71f, 0, 0.55f}, {-1.53f, 1.66f, 0.73f}},
    {{-1.65f, 0, -0.55f}, {-0.99f, 1.4f, 0.55f}},
    {{-1.71f, 0, -0.72f}, {1.8f, 1.36f, 0.72f}},
}};

// A stretch of the barrel's axis from the hinge, grown by a radius: the breech, the tube and the
// three hoops.
struct Capsule {
  f32 from, to, radius;
};
constexpr std::array<Capsule, 5> BARREL{{
    {-0.15f, 0.15f, 0.18f},
    {0.03f, 1.51f, 0.08f},
    {0.365f, 0.435f, 0.1f},
    {0.725f, 0.795f, 0.1f},
    {1.085f, 1.155f, 0.1f},
}};

// Whether the segment p0..p1 meets the box from lo to hi: clipped one axis at a time.
bool segment_meets_box(const std::array<f32, 3>& p0, const std::array<f32, 3>& p1, const std::array<f32, 3>& lo,
                       const std::array<f32, 3>& hi) {
  f32 start = 0;
  f32 end = 1;
  for (usize axis = 0; axis < 3; ++axis) {
    const f32 span = p1[axis] - p0[axis];
    if (std::abs(span) < 1e-9f) {
      if (p0[axis] < lo[axis] || p0[axis] > hi[axis]) return false;
      continue;
    }
    const f32 t_lo = (lo[axis] - p0[axis]) / span;
    const f32 t_hi = (hi[axis] - p0[axis]) / span;
    start = std::max(start, std::min(t_lo, t_hi));
    end = std::min(end, std::max(t_lo, t_hi));
    if (start > end) return false;
  }
  return true;
}

}  // namespace

bool barrel_hits_hull(f32 yaw, f32 dip) {
  const f32 ca = std::cos(yaw);
  const f32 sa = std::sin(yaw);
  const std::array<f32, 3> hinge{-0.35f + 0.1f * ca, 2.45f, 0.1f * sa};
  const std::array<f32, 3> dir{ca * std::cos(dip), -std::sin(dip), sa * std::cos(dip)};
  for (const Capsule& c : BARREL) {
    std::array<f32, 3> p0{}, p1{};
    for (usize i = 0; i < 3; ++i) {
      p0[i] = hinge[i] + c.from * dir[i];
      p1[i] = hinge[i] + c.to * dir[i];
    }
    const f32 side = c.radius + 0.04f;
    const f32 vertical = c.radius + 0.025f;
    for (const Box& box : HULL) {
      const std::array<f32, 3> lo{box.lo[0] - side, box.lo[1] - vertical, box.lo[2] - side};
      const std::array<f32, 3> hi{box.hi[0] + side, box.hi[1] + vertical, box.hi[2] + side};
      if (segment_meets_box(p0, p1, lo, hi)) return true;
    }
  }
  return false;
}

f32 barrel_dip_limit(f32 yaw, f32 limit) {
  f32 free = 0;  // taken as free without a test
  f32 hit = limit;
  bool found = false;
  while (limit > free) {
    hit = std::min(free + 0.02f, limit);
    if (barrel_hits_hull(yaw, hit)) {
      found = true;
      break;
    }
    free = hit;
  }
  if (!found) return limit;
  // Fine steps from the last free dip towards the first hit.
  f32 last_free = free;
  for (u32 k = 1;; ++k) {
    const f32 x = free + 0.002f * static_cast<f32>(k);
    if (!(x < hit)) break;
    if (barrel_hits_hull(yaw, x)) return last_free;
    last_free = x;
  }
  return last_free;
}

}  // namespace wq::render
