#include "wq_view/camera_gesture.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace wq::view {
namespace {

using render::GroundPoint;

f32 horizontal_distance(GroundPoint a, GroundPoint b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Every point's ground hit, or none when one of them has none.
std::optional<std::vector<GroundPoint>> hits_of(const render::Camera& c, u32 w, u32 h, std::span<const ScreenXY> pts) {
  std::vector<std::pair<f32, f32>> screen;
  screen.reserve(pts.size());
  for (ScreenXY p : pts) screen.emplace_back(p.x, p.y);
  const auto ground = touch_ground_points(screen, c, w, h);
  if (!ground) return std::nullopt;
  std::vector<GroundPoint> out;
  out.reserve(ground->size());
  for (const auto& [x, z] : *ground) out.push_back({x, z});
  return out;
}

GroundPoint centroid(const std::vector<GroundPoint>& pts) {
  GroundPoint sum;
  for (GroundPoint p : pts) sum.x += p.x, sum.z += p.z;
  const f32 n = static_cast<f32>(pts.size());
  return {sum.x / n, sum.z / n};
}

}  // namespace

std::optional<GroundPoint> ground_point_at(const render::Camera& camera, u32 width, u32 height, ScreenXY at) {
  const render::Ray ray = render::screen_ray(camera, width, height, at.x, at.y);
  if (!(ray.direction.y < -0.0001f)) return std::nullopt;
  const f32 t = (camera.target.y - ray.origin.y) / ray.direction.y;
  if (!(t > 0.0f)) return std::nullopt;
  return GroundPoint{ray.origin.x + t * ray.direction.x, ray.origin.z + t * ray.direction.z};
}

std::optional<std::vector<std::pair<f32, f32>>> touch_ground_points(std::span<const std::pair<f32, f32>> points,
                                                                    const render::Camera& camera, u32 width, u32 height) {
  std::vector<std::pair<f32, f32>> out;
  out.reserve(points.size());
  for (const auto& [x, y] : points) {
    const std::optional<GroundPoint> hit = ground_point_at(camera, width, height, ScreenXY{x, y});
    if (!hit) return std::nullopt;
    out.emplace_back(hit->x, hit->z);
  }
  return out;
}

GroundPoint ground_hit_within(const render::Camera& camera, u32 width, u32 height, ScreenXY at, GroundPoint centre,
                              f32 radius) {
  if (auto hit = ground_point_at(camera, width, height, at); hit && horizontal_distance(*hit, centre) <= radius)
    return *hit;
  const render::Ray ray = render::screen_ray(camera, width, height, at.x, at.y);
  f32 dx = ray.direction.x, dz = ray.direction.z;
  const f32 len = std::hypot(dx, dz);
  if (len > 0.0f && std::isfinite(len)) {
    dx /= len;
    dz /= len;
  } else {
    dx = dz = 0.0f;
  }
  const f32 ax = ray.origin.x - centre.x, az = ray.origin.z - centre.z;
  const f32 b = ax * dx + az * dz;
  const f32 s = std::sqrt(std::max(radius * radius + b * b - (ax * ax + az * az), 0.0f)) - b;
  return {ray.origin.x + s * dx, ray.origin.z + s * dz};
}

bool touch_gesture(render::Camera& camera, u32 width, u32 height, std::span<const ScreenXY> before,
                    std::span<const ScreenXY> after) {
  if (before.empty() || before.size() != after.size() || before.size() > 2) return false;
  if (before.size() == 1) {
    const auto a = ground_point_at(camera, width, height, before[0]);
    const auto b = ground_point_at(camera, width, height, after[0]);
    const GroundPoint target{camera.target.x, camera.target.z};
    const f32 reach = 5.0f * camera.distance;
    if (!a || !b || horizontal_distance(*a, target) > reach || horizontal_distance(*b, target) > reach) {
      // Drag by the screen centre.
      const ScreenXY centre{static_cast<f32>(width) / 2.0f, static_cast<f32>(height) / 2.0f};
      const ScreenXY moved{centre.x + after[0].x - before[0].x, centre.y + after[0].y - before[0].y};
      const auto c0 = ground_point_at(camera, width, height, centre);
      const auto c1 = ground_point_at(camera, width, height, moved);
      if (!c0 || !c1) return false;
      camera.target.x += c0->x - c1->x;
      camera.target.z += c0->z - c1->z;
      return true;
    }
  }
  const auto old_hits = hits_of(camera, width, height, before);
  const auto new_hits = hits_of(camera, width, height, after);
  if (!old_hits || !new_hits) return false;
  if (before.size() == 2) {
    const f32 a = horizontal_distance((*old_hits)[0], (*old_hits)[1]);
    const f32 b = horizontal_distance((*new_hits)[0], (*new_hits)[1]);
    if (a > 0.001f && b > 0.001f) {
      camera.zoom(a / b);
      const f32 alpha = std::atan2((*old_hits)[1].z - (*old_hits)[0].z, (*old_hits)[1].x - (*old_hits)[0].x);
      const f32 beta = std::atan2((*new_hits)[1].z - (*new_hits)[0].z, (*new_hits)[1].x - (*new_hits)[0].x);
      constexpr f32 GESTURE_TAU = 2.0f * std::numbers::pi_v<f32>;
      f32 yaw = std::fmod(camera.yaw - (alpha - beta), GESTURE_TAU);
      if (yaw < 0.0f) yaw += GESTURE_TAU;
      camera.yaw = yaw;
    }
  }
  const auto moved_hits = hits_of(camera, width, height, after);
  if (!moved_hits) return true;
  const GroundPoint from = centroid(*old_hits), to = centroid(*moved_hits);
  camera.target.x += from.x - to.x;
  camera.target.z += from.z - to.z;
  return true;
}

std::array<GroundPoint, 4> view_ground_corners(std::span<const ScreenXY, 4> at, const render::Camera& camera, u32 width,
                                               u32 height, GroundPoint centre, f32 radius) {
  std::array<GroundPoint, 4> out{};
  for (usize i = 0; i < 4; ++i) out[i] = ground_hit_within(camera, width, height, at[i], centre, radius);
  return out;
}

std::array<GroundPoint, 4> screen_points_to_ground(std::span<const ScreenXY, 4> at, const render::Camera& camera,
                                                   u32 width, u32 height) {
  std::array<GroundPoint, 4> out{};
  for (usize i = 0; i < 4; ++i) {
    const render::Ray ray = render::screen_ray(camera, width, height, at[i].x, at[i].y);
    const f32 t = ray.direction.y < -0.0001f ? -ray.origin.y / ray.direction.y : 10000.0f;
    out[i] = {ray.origin.x + t * ray.direction.x, ray.origin.z + t * ray.direction.z};
  }
  return out;
}

}  // namespace wq::view
