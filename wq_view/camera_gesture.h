#pragma once
// Screen points cast onto the ground plane of the 2.5D camera (the horizontal
// plane at the height of the camera's target), and the camera moved by one or
// two pointers so that the ground under them follows them: a drag pans, two
// fingers pinch to zoom and twist to turn.

#include <array>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "wq_base/types.h"
#include "wq_render/camera.h"

namespace wq::view {

struct ScreenXY {
  f32 x = 0;
  f32 y = 0;
  friend bool operator==(const ScreenXY&, const ScreenXY&) = default;
};

// The ground point under a screen point of a viewport of `width` × `height` (in
// the points' own units), or none when the ray goes level, up or backwards.
std::optional<render::GroundPoint> ground_point_at(const render::Camera& camera, u32 width, u32 height, ScreenXY at);

// The ground point under a screen point when it lies within `radius` of
// `centre`, else the point of that circle in the ray's horizontal direction.
render::GroundPoint ground_hit_within(const render::Camera& camera, u32 width, u32 height, ScreenXY at,
                                      render::GroundPoint centre, f32 radius);

// `ground_hit_within` for each of four screen points, in their order.
std::array<render::GroundPoint, 4> view_ground_corners(std::span<const ScreenXY, 4> at, const render::Camera& camera,
                                                       u32 width, u32 height, render::GroundPoint centre, f32 radius);
// Four screen points on the plane y = 0; a ray that runs level or upwards is
// taken 10000 units along its direction.
std::array<render::GroundPoint, 4> screen_points_to_ground(std::span<const ScreenXY, 4> at, const render::Camera& camera,
                                                           u32 width, u32 height);

// The ground points (x, z) under screen points, in their order; none at the
// first point whose ray does not come down onto the ground plane (an empty
// list gives an empty list). The two-finger gesture moves the camera by them.
std::optional<std::vector<std::pair<f32, f32>>> touch_ground_points(std::span<const std::pair<f32, f32>> points,
                                                                    const render::Camera& camera, u32 width, u32 height);

// Moves the camera so that the ground under the `before` points lies under the
// `after` points (one or two of each, the same number): one pans, two also
// pinch (distance within 8..3000) and twist (yaw kept in [0, 2π)). A single
// point whose ground lies farther than 5 × the distance from the target, or
// off the ground, pans by the screen centre instead. Returns whether the
// camera changed.
bool touch_gesture(render::Camera& camera, u32 width, u32 height, std::span<const ScreenXY> before,
                    std::span<const ScreenXY> after);

}  // namespace wq::view
