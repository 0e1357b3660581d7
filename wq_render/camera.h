#pragma once
// The orbiting camera and the geometry between it and the screen: eye and axes, the
// view-projection matrix (infinite far plane, reverse depth), projection of world
// points to pixels, rays through pixels, the ground point under a pixel, the framing
// of a whole map and the size of a render target at a render scale.
//
// Pixel (0, 0) is the top-left corner; viewport sides of 0 count as 1.

#include <array>
#include <optional>

#include "wq_base/types.h"
#include "wq_render/heightfield.h"

namespace wq::render {

inline constexpr f32 CAMERA_MIN_DISTANCE = 8.0f;
inline constexpr f32 CAMERA_MAX_DISTANCE = 3000.0f;
inline constexpr f32 CAMERA_MIN_PITCH = 0.25f;
inline constexpr f32 CAMERA_MAX_PITCH = 1.5f;
inline constexpr f32 FRAMING_PITCH = 0.9599311f;  // 55 degrees
inline constexpr f32 FRAMING_FACTOR = 0.66f;      // of the map width
// 45 degree vertical field of view.
inline constexpr f32 FOCAL_FACTOR = 2.4142134f;     // 1 / tan(22.5 degrees)
inline constexpr f32 TAN_HALF_FOV = 0.41421357f;    // tan(22.5 degrees)
inline constexpr f32 NEAR_PLANE = 0.5f;
inline constexpr f32 MIN_ASPECT = 0.001f;

struct Vec3 {
  f32 x = 0.0f;
  f32 y = 0.0f;
  f32 z = 0.0f;
  friend bool operator==(const Vec3&, const Vec3&) = default;
};

struct Camera {
  Vec3 target;            // the point looked at
  f32 distance = 100.0f;  // target to eye, 8..3000
  f32 yaw = 0.0f;         // 0: the eye south of the target, looking north
  f32 pitch = 0.9599311f; // elevation of the eye above the target's horizon, 0.25..1.5

  Vec3 eye() const;
  // Keeps the target over the map at y = 0, the pitch and the distance within limits.
  void clamp_to_map(f32 map_width, f32 map_height);
  void tilt(f32 delta);
  void zoom(f32 factor);
};

// Unit vectors of the camera frame.
struct CameraAxes {
  Vec3 forward;
  Vec3 right;
  Vec3 up;
};

// The view-projection matrix (column-major, P x V) and the viewport size it was made for.
struct ViewProj {
  std::array<f32, 16> matrix{};
  f32 width = 1.0f;
  f32 height = 1.0f;
};

struct Ray {
  Vec3 origin;
  Vec3 direction;  // unit length
};

struct ScreenPoint {
  f32 x = 0.0f;
  f32 y = 0.0f;
};

struct GroundPoint {
  f32 x = 0.0f;
  f32 z = 0.0f;
};

struct TargetSize {
  u32 width = 1;
  u32 height = 1;
  friend bool operator==(const TargetSize&, const TargetSize&) = default;
};

// Frames a map of that many tiles: looks at its centre from the south at 55 degrees.
Camera fit_camera(f32 map_width, f32 map_height);
// World size of one pixel at the target's distance.
f32 units_per_pixel(const Camera& camera, u32 viewport_width, u32 viewport_height);
CameraAxes camera_axes(const Camera& camera);
ViewProj view_proj(const Camera& camera, u32 viewport_width, u32 viewport_height);
std::array<f32, 16> view_proj_for_aspect(const Camera& camera, f32 aspect);
Ray screen_ray(const Camera& camera, u32 viewport_width, u32 viewport_height, f32 pixel_x, f32 pixel_y);
// None for a point behind the eye or on its plane; points off the viewport are returned as they fall.
std::optional<ScreenPoint> project_to_screen(const Camera& camera, u32 viewport_width, u32 viewport_height, Vec3 point);
// The ground point under a pixel (clamped into the map), or none when the ray does not
// come down or lands more than one tile beyond the map.
std::optional<GroundPoint> pick_ground(const Heightfield& field, const Camera& camera, u32 viewport_width,
                                       u32 viewport_height, f32 pixel_x, f32 pixel_y);
// Size of a render target at a render scale (scales from 0.995 up, and non-finite ones,
// are full size; the smallest scale is 0.4).
TargetSize scaled_size(u32 width, u32 height, f32 scale);

}  // namespace wq::render
