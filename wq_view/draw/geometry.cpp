// Small pieces of overlay geometry (see geometry.h).

#include "wq_view/draw/geometry.h"

#include <algorithm>
#include <cmath>

#include "wq_base/panic.h"
#include "wq_render/meshes_high/shared_parts.h"

namespace wq::view {

f32 unit_hash(u32 x) { return static_cast<f32>(render::lowbias32(x) & 0xFFFFu) / 65535.0f; }

void spread_fragments(const FragmentSource& s, std::span<const u32> salts, std::span<Fragment> out) {
  constexpr u32 K = 0x27D4EB2Fu;
  WQ_ASSERT(out.size() == salts.size(), "one fragment a salt");
  for (usize i = 0; i < salts.size(); ++i) {
    const u32 n = salts[i];
    const f32 side = (unit_hash(s.seed ^ (n * K)) * 2.0f - 1.0f) * 6.0f * 1.4f;
    Fragment f{.x = s.x, .y = s.y, .z = s.z};
    f.vx = 0.15f * s.vx - s.dz * side;
    f.vy = 0.15f * s.vy + 4.0f;
    f.vz = 0.15f * s.vz + s.dx * side;
    const f32 t = std::max(unit_hash(s.seed ^ (n * K + K)) * 0.4f + 1.2f, 0.6f);
    const f32 g = (f.vy * t + (s.y - s.ground)) * 2.0f / (t * t);
    if (g > 0.5f) {
      f.gravity = g, f.flight = t;
    } else {
      f.gravity = 9.8f;
      f.flight = std::max((std::sqrt(std::max(s.y - s.ground, 0.0f) * 19.6f + f.vy * f.vy) + f.vy) / 9.8f, 0.6f);
    }
    out[i] = f;
  }
}

std::vector<WingCallout> wing_callouts(u32 a, u32 b, u32 n, Point2 base, Point2 d, std::span<const Point2> candidates,
                                       Point2 q, u32 k0, u32 colour) {
  std::vector<WingCallout> out;
  for (u32 i = a; i < b; ++i) {
    const f32 e = (static_cast<f32>(i) + (static_cast<f32>(n) - 1.0f) * -0.5f) * 36.0f;
    const Point2 p{base.x + e * d.x, base.y + e * d.y};
    Point2 f = p;
    f32 best = 0;
    for (usize c = 0; c < candidates.size(); ++c) {
      const f32 dx = candidates[c].x - p.x, dy = candidates[c].y - p.y, dd = dx * dx + dy * dy;
      if (c == 0 || dd < best) best = dd, f = candidates[c];
    }
    const u32 k = k0 + i;
    const f32 sign = (k & 2u) == 0 ? 1.0f : -1.0f;
    const Point2 u{sign * d.x, sign * d.y};
    WingCallout w{.anchor = f, .thickness = 12, .colour = colour};
    if (k % 2 == 0) {
      w.origin = {f.x - 26.0f * q.x, f.y - 26.0f * q.y};
      w.axis_a = q, w.axis_b = u;
      w.length = 40, w.offset = 26;
    } else {
      w.origin = {f.x + 5.0f * q.x - 17.0f * u.x, f.y + 5.0f * q.y - 17.0f * u.y};
      w.axis_a = u, w.axis_b = {-q.x, -q.y};
      w.length = 34, w.offset = 17;
    }
    out.push_back(w);
  }
  return out;
}

std::vector<Point2> tilted_ring_points(u32 a, u32 b, u32 n, f32 r, Point2 c, const TiltedCamera& cam) {
  std::vector<Point2> out;
  for (u32 i = a; i < b; ++i) {
    const f32 theta = static_cast<f32>(i) / static_cast<f32>(n) * 6.2831855f;
    const f32 px = std::cos(theta) * r + c.x - cam.pivot.x, py = std::sin(theta) * r + c.y - cam.pivot.y;
    const f32 depth = std::sin(cam.alpha) * py - std::sin(cam.beta) * px;
    const f32 k = cam.distance / std::max(cam.distance - depth, 1.0f);
    const f32 u = k * (std::cos(cam.beta) * px), v = k * (std::cos(cam.alpha) * py);
    out.push_back({std::cos(cam.gamma) * u - std::sin(cam.gamma) * v + cam.pivot.x + cam.offset.x,
                   std::cos(cam.gamma) * v + std::sin(cam.gamma) * u + cam.pivot.y + cam.offset.y});
  }
  return out;
}

std::vector<Point2> clip_to_map_rect(std::span<const Point2> polygon, f32 width, f32 height) {
  std::vector<Point2> points(polygon.begin(), polygon.end());
  // One half-plane: the coordinate `axis` (0 x, 1 y) on the kept side of g.
  auto clip = [&](int axis, f32 g, bool keep_above) {
    std::vector<Point2> out;
    auto coord = [&](const Point2& p) { return axis == 0 ? p.x : p.y; };
    auto inside = [&](const Point2& p) { return keep_above ? coord(p) >= g : coord(p) <= g; };
    for (usize i = 0; i < points.size(); ++i) {
      const Point2 o = points[i], t = points[(i + 1) % points.size()];
      if (inside(o)) out.push_back(o);
      if (inside(o) != inside(t)) {
        const f32 k = (g - coord(o)) / (coord(t) - coord(o));
        Point2 x{o.x + (t.x - o.x) * k, o.y + (t.y - o.y) * k};
        (axis == 0 ? x.x : x.y) = g;
        out.push_back(x);
      }
    }
    points = std::move(out);
  };
  clip(0, 0.0f, true);
  clip(0, width, false);
  clip(1, 0.0f, true);
  clip(1, height, false);
  auto close = [](Point2 a, Point2 b) { return std::hypot(a.x - b.x, a.y - b.y) < 0.001f; };
  std::vector<Point2> kept;
  for (const Point2& p : points)
    if (kept.empty() || !close(kept.back(), p)) kept.push_back(p);
  if (kept.size() > 1 && close(kept.back(), kept.front())) kept.pop_back();
  if (kept.size() <= 2) return {};
  return clamp_outline_points(std::move(kept), width, height);
}

std::vector<Point2> clamp_outline_points(std::vector<Point2> points, f32 width, f32 height) {
  for (Point2& p : points) {
    p.x = std::min(std::max(p.x, 0.0f), width);
    p.y = std::min(std::max(p.y, 0.0f), height);
  }
  return points;
}

}  // namespace wq::view
