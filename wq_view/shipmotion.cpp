// Boats along their tile paths (see shipmotion.h).

#include "wq_view/shipmotion.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "wq_sim/map.h"

namespace wq::view {
namespace {

std::pair<f32, f32> shipmotion_centre_of(const sim::TileMap& map, u32 tile) {
  return {static_cast<f32>(tile % map.width) + 0.5f, static_cast<f32>(tile / map.width) + 0.5f};
}

// floor(v) as an i32, saturated; not-a-number gives 0.
i64 floor_saturated(f32 v) {
  if (std::isnan(v)) return 0;
  const f32 f = std::floor(v);
  if (f >= 2147483647.0f) return std::numeric_limits<i32>::max();
  if (f <= -2147483648.0f) return std::numeric_limits<i32>::min();
  return static_cast<i64>(f);
}

}  // namespace

bool open_water_at(const sim::TileMap& map, f32 x, f32 y) {
  const i64 ix = floor_saturated(x), iy = floor_saturated(y);
  for (i64 dy = -1; dy <= 1; ++dy)
    for (i64 dx = -1; dx <= 1; ++dx) {
      const i64 c = ix + dx, r = iy + dy;
      if (c < 0 || r < 0 || c >= i64{map.width} || r >= i64{map.height}) return false;
      if (map.terrain[static_cast<usize>(r * i64{map.width} + c)] & 0x80) return false;
    }
  return true;
}

std::pair<f32, f32> smoothed_path_point(std::span<const u32> path, const sim::TileMap& map, usize i) {
  const usize n = path.size();
  const auto p = shipmotion_centre_of(map, path[i]);
  if (i == 0 || i + 1 >= n || !open_water_at(map, p.first, p.second)) return p;
  static constexpr std::array<f32, 7> WEIGHTS{1, 2, 3, 4, 3, 2, 1};
  f32 sx = 0, sy = 0;
  for (i64 k = -3; k <= 3; ++k) {
    const i64 at = std::clamp<i64>(static_cast<i64>(i) + k, 0, static_cast<i64>(n) - 1);
    const auto c = shipmotion_centre_of(map, path[static_cast<usize>(at)]);
    sx += WEIGHTS[static_cast<usize>(k + 3)] * c.first;
    sy += WEIGHTS[static_cast<usize>(k + 3)] * c.second;
  }
  sx *= 0.0625f, sy *= 0.0625f;
  return open_water_at(map, sx, sy) ? std::pair{sx, sy} : p;
}

std::optional<ShipPose> ship_pose_on_path(const sim::TileMap& map, std::span<const u32> path, usize i) {
  const usize n = path.size();
  if (i >= n) return std::nullopt;
  const auto c = shipmotion_centre_of(map, path[i]);
  const auto prev = smoothed_path_point(path, map, i == 0 ? 0 : i - 1);
  const auto next = smoothed_path_point(path, map, std::min(i + 1, n - 1));
  const auto at = open_water_at(map, c.first, c.second) ? smoothed_path_point(path, map, i) : c;
  return ShipPose{at.first, at.second, std::atan2(next.second - prev.second, next.first - prev.first)};
}

ShipPose ship_pose_between(const sim::TileMap& map, ShipPose a, ShipPose b, f32 t) {
  t = std::clamp(t, 0.0f, 1.0f);
  const f32 dx = b.x - a.x, dy = b.y - a.y;
  const f32 len = std::hypot(dx, dy);
  if (len < 0.001f) return {b.x, b.y, a.heading};
  auto tangent = [&](f32 heading) -> std::pair<f32, f32> {
    const f32 ux = std::cos(heading), uy = std::sin(heading);
    if ((ux * dx + uy * dy) / len < 0.25f) return {dx, dy};
    return {len * ux, len * uy};
  };
  const auto [tax, tay] = tangent(a.heading);
  const auto [tbx, tby] = tangent(b.heading);
  const ShipPose straight{a.x + t * dx, a.y + t * dy, std::atan2(dy, dx)};
  if (std::abs(tax - tbx) + std::abs(tay - tby) < 0.01f) return straight;
  auto point = [&](f32 s) -> std::pair<f32, f32> {
    const f32 s2 = s * s, s3 = s2 * s;
    const f32 h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return {h00 * a.x + h10 * tax + h01 * b.x + h11 * tbx, h00 * a.y + h10 * tay + h01 * b.y + h11 * tby};
  };
  for (u32 k = 0; k <= 8; ++k) {
    const auto [px, py] = point(static_cast<f32>(k) / 8.0f);
    if (!open_water_at(map, px, py)) return straight;
  }
  const auto [px, py] = point(t);
  const f32 d00 = 6 * t * t - 6 * t, d10 = 3 * t * t - 4 * t + 1, d01 = 6 * t - 6 * t * t, d11 = 3 * t * t - 2 * t;
  const f32 vx = d00 * a.x + d10 * tax + d01 * b.x + d11 * tbx;
  const f32 vy = d00 * a.y + d10 * tay + d01 * b.y + d11 * tby;
  return {px, py, std::atan2(vy, vx)};
}

}  // namespace wq::view
